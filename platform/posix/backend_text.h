// The backend's own texts in the user's language, for the parts that know no window.
#pragma once

#include <string>

namespace somorea::platform::qt {

// A text of the backend's own (context "platform", marked with QT_TRANSLATE_NOOP), as the
// translation installed at start-up gives it.
std::string BackendText(const char* source);

}  // namespace somorea::platform::qt
