// The fault sequence: an error that no handler caught, in the Qt and the Windows program alike.
#include "app/app.h"

namespace somorea {

namespace {

std::string WhatOf(const platform::Desktop& desktop, std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return desktop.text(platform::Ui("app", "不明なエラー"));
}

}  // namespace

void App::Fault(std::exception_ptr error) {
  if (faulted_) return;
  faulted_ = true;
  // No orderly end after this: the program's state is not to be trusted. What it still knows
  // truly is kept: the frames' places, and the records start-up had not yet reached as read.
  ended_ = true;
  exitCode_ = 3;
  saveTimer_->setEnabled(false);
  const std::string what = WhatOf(desktop, error);
  std::string saveError;
  try {
    if (layoutRead_) saveError = SaveLayout();
  } catch (...) {
    saveError = WhatOf(desktop, std::current_exception());
  }
  if (!saveError.empty()) {
    desktop.logError(
        platform::FillIn(desktop.text(platform::Ui("app", "配置を保存できませんでした。 %1: %2")),
                         {photoIniPath(), saveError}));
  }
  desktop.logError(what);
  // An end request while the box waits (a log-out, SIGTERM) ends the program at once.
  // %1: the error.
  desktop.messageBox(
      platform::FillIn(
          desktop.text(platform::Ui("app", "予期しないエラーが起きたため、終了します。\n\n%1")),
          {what}),
      platform::kMessageBoxCritical | platform::kMessageBoxSystemModal,
      desktop.text(kProgramTitle));
  desktop.endProcess(exitCode_);
}

bool App::RunGuarded(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (...) {
    Fault(std::current_exception());
  }
  return false;
}

}  // namespace somorea
