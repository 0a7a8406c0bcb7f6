// The base of the form tests: the real main window as the window system's
// MDI side, with the scripted platform for everything else, so that boxes,
// status texts and the clipboard stay observable.
#pragma once
#include <memory>

#include "forms/main_window.h"
#include "support/fixture.h"

class GuiTest : public VtTest {
 protected:
  void CreateMainWindow() {
    main = std::make_unique<MainWindow>();
    PlatformServices s = Platform();
    s.mdi = main.get();
    InstallPlatform(s);
  }
  void TearDown() override {
    main.reset();
    VtTest::TearDown();
  }
  std::unique_ptr<MainWindow> main;
};
