// The backend's quiet fallbacks: silent unless the logging rules ask, then each said once.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>
#include <memory>

#include "platform/posix/fallback_log.h"
#include "platform/qt/qt_desktop.h"

namespace {

using somorea::platform::FrameDesign;
using somorea::platform::qt::FallbacksLogged;
using somorea::platform::qt::LogFallbackOnce;
using somorea::platform::qt::QtDesktop;

// Kept outside the test because qInstallMessageHandler takes a plain function pointer, so Keep can
// capture nothing.
QStringList g_lines;

void Keep(QtMsgType, const QMessageLogContext& context, const QString& text) {
  // Other categories are dropped, so an unrelated Qt warning cannot upset the exact list
  // comparison below.
  if (QLatin1String(context.category) == QLatin1String("somorea.platform")) g_lines << text;
}

TEST(FallbackLog, SilentByDefaultAndEachFallbackSaidOnceWhenAskedFor) {
  g_lines.clear();
  const QtMessageHandler previous = qInstallMessageHandler(Keep);
  QtDesktop desktop;
  FrameDesign design;
  design.caption = "Form2";

  // Off Qt's X11 platform every frame paints its own face: a fallback.
  EXPECT_FALSE(FallbacksLogged());
  // A fallback met while logging is off must not count as said: this frame and the tray line come
  // up again below and are expected then.
  auto quiet = desktop.createFrame(design);
  LogFallbackOnce("tray: test line");
  EXPECT_TRUE(g_lines.isEmpty()) << g_lines.join('\n').toStdString();

  QLoggingCategory::setFilterRules("somorea.platform=true");
  EXPECT_TRUE(FallbacksLogged());
  // Two frames and two tray calls make four occasions but two lines, in the order first met.
  auto first = desktop.createFrame(design);
  auto second = desktop.createFrame(design);
  LogFallbackOnce("tray: test line");
  LogFallbackOnce("tray: test line");
  EXPECT_EQ(g_lines,
            (QStringList{"frames: not on X11; each frame paints its face", "tray: test line"}));

  // Rules and handler are process-wide, so both are reset for whatever test runs next.
  QLoggingCategory::setFilterRules("");
  qInstallMessageHandler(previous);
}

}  // namespace
