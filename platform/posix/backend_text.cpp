/*
 * Looks texts up in Qt's translations; one without a translation comes back unchanged.
 */
#include "platform/posix/backend_text.h"

#include <QCoreApplication>

namespace somorea::platform::qt {

std::string BackendText(const char* source) {
  return QCoreApplication::translate("platform", source).toStdString();
}

}  // namespace somorea::platform::qt
