#include "app/app.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/single_instance.h"
#include "tray/tray_menu.h"

int main(int argc, char** argv) {
  somorea::platform::qt::QtApplication application(argc, argv);
  somorea::platform::qt::SingleInstance instance(application.desktop().currentDirectory());
  // A copy already runs on this start directory's photo.ini: it shows its settings window.
  if (instance.handOver()) return 0;
  somorea::App app(application.desktop());
  if (!application.guard([&app] { app.Main(); })) return 3;
  instance.listen([&app] {
    if (!app.ended()) somorea::tray::m1_Click(app);
  });
  return application.exec();
}
