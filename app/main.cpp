#include "app/app.h"
#include "platform/qt/command_line_start.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/single_instance.h"
#include "tray/menu_commands.h"

int main(int argc, char** argv) {
  const somorea::CommandLine command = somorea::platform::qt::ReadCommandLine(argc, argv);
  if (const auto code = somorea::platform::qt::AnswerBeforeWindows(command)) return *code;
  somorea::platform::qt::QtApplication application(argc, argv);
  somorea::platform::qt::SingleInstance instance(application.desktop().currentDirectory());
  // A copy already runs on this start directory's photo.ini: it takes the request.
  if (const auto code = somorea::platform::qt::HandOverTo(instance, command)) return *code;
  somorea::App app(application.desktop());
  if (!application.guard([&app] { app.Main(); })) return 3;
  somorea::platform::qt::CarryOutAtStart(app, command);
  instance.listen(
      [&app](const std::string& request) { somorea::tray::AnswerRequest(app, request); });
  return application.exec();
}
