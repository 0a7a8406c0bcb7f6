// The Qt implementation of the platform services (Ui, Clock, TextMetrics,
// System). The main window plugs its status panel in through the sinks and
// is itself the Mdi.
#pragma once
#include <QElapsedTimer>
#include <ctime>
#include <QWidget>
#include <functional>

#include "platform/platform.h"

class QtUi : public Ui {
 public:
  MsgAnswer MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                       const std::string& title) override;
  MsgAnswer MessageBoxDefault(const std::string& text, MsgIcon icon, MsgButtons buttons,
                              const std::string& title, MsgAnswer defaultButton) override;
  bool InputBox(const std::string& prompt, const std::string& title, std::string& value) override;
  void Beep() override;
  void SetStatusCaption(const std::string& caption) override;
  std::string StatusCaption() const override { return caption_; }
  void SetProgress(int percent, bool visible) override;
  void SetProgressColor(int32_t rgb) override {
    if (progressColorSink) progressColorSink(rgb);
  }
  void SetBusyPointer(bool busy) override;
  void DoEvents() override;

  // Set by the main window: where the status caption and progress go, and
  // the parent of message boxes.
  std::function<void(const std::string&)> statusSink;
  std::function<void(int, bool)> progressSink;
  std::function<void(int32_t)> progressColorSink;
  QWidget* parent = nullptr;

 private:
  std::string caption_;
  int busyDepth_ = 0;
};

class QtClock : public Clock {
 public:
  QtClock() : start_(Now()) {}
  // Long loops ask for it once per sample to throttle their progress: the
  // coarse monotonic clock (a few milliseconds' resolution) answers without
  // the cost of reading the precise one.
  int64_t TickCount() override { return Now() - start_; }
  std::string DateText() override;
  std::string TimeText() override;

 private:
  static int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  }
  int64_t start_;
};

class QtTextMetrics : public TextMetrics {
 public:
  TextSize Measure(const FontSpec& font, const std::string& text, double dpi) override;
  std::string ResolvedFontName(const FontSpec& font) override;
  bool IsMetricSubstitute(const std::string& chosen, const std::string& resolved) override;
  double ScreenDpi() override;
};

class QtSystem : public System {
 public:
  std::string IniFolder() override;
  std::string ProgramFolder() override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& args,
                    std::string& error) override;
  bool SendKeys(const std::string& keys) override;
};

// The folder rules on their own, for tests: $windir when set, else
// $XDG_CONFIG_HOME/vantorel or ~/.config/vantorel; created when missing.
std::string IniFolderFromEnvironment();
