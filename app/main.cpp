#include "app/app.h"
#include "app/command_line_start.h"
#include "platform/posix/single_instance.h"
#include "platform/qt/qt_application.h"
#include "tray/menu_commands.h"

int main(int argc, char** argv) {
  const somorea::CommandLine command = somorea::ReadCommandLine(argc, argv);
  if (const auto code = somorea::AnswerBeforeWindows(command)) return *code;
  // Claimed first, before Qt or photo.ini: a copy that already runs on this directory's
  // photo.ini takes the request, and starts that come while this one starts wait until it
  // serves them.
  somorea::platform::qt::SingleInstance instance;
  if (const auto code = somorea::HandOverTo(instance, command)) return *code;
  somorea::platform::qt::QtApplication application(argc, argv);
  somorea::DisplayOpened();
  somorea::App app(application.desktop());
  application.decodeAhead(app.PhotosToHang());
  if (!app.RunGuarded([&app] { app.Main(); })) return 3;
  somorea::CarryOutAtStart(app, command);
  instance.serve(
      [&app](const std::string& request) { somorea::tray::AnswerRequest(app, request); });
  const int code = application.exec();
  instance.stopServing();
  return code;
}
