// A settings window of the real backend, empty, for the tests to add controls to.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_form_window.h"

namespace somorea::testing {

class QtForm : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::FormDesign design;
    design.caption = "ソモレア";
    design.clientWidth = 2610;
    design.clientHeight = 3825;
    window = desktop.createForm(design);
    widget = &static_cast<platform::qt::QtFormWindow&>(*window).widget();
  }
  platform::qt::QtDesktop desktop;
  std::unique_ptr<platform::FormWindow> window;
  QWidget* widget = nullptr;
};

}  // namespace somorea::testing
