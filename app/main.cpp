#include "app/app.h"
#include "platform/qt/qt_application.h"

int main(int argc, char** argv) {
  somorea::platform::qt::QtApplication application(argc, argv);
  somorea::App app(application.desktop());
  app.Main();
  return application.exec();
}
