/*
 * Serves as five platform services at once: the constructor installs the same object as ui, clock,
 * text, system and mdi, so they share its public fields. Message and input boxes take the front
 * entry of their queue, or else a fixed reply, reported through onUnexpected unless
 * answerAllQuietly is set. The other calls leave counters, last values and logs for a test to read
 * back.
 */
#include "platform/testing/scripted_platform.h"

ScriptedPlatform::ScriptedPlatform() {
  PlatformServices s;
  s.ui = this;
  s.clock = this;
  s.text = this;
  s.system = this;
  s.mdi = this;
  InstallPlatform(s);
}

ScriptedPlatform::~ScriptedPlatform() = default;

std::vector<std::string> ScriptedPlatform::BoxTexts() const {
  std::vector<std::string> r;
  for (const auto& b : boxes) r.push_back(b.text);
  return r;
}

namespace {
MsgAnswer DefaultAnswer(MsgButtons b) {
  switch (b) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: return MsgAnswer::Ok;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo: return MsgAnswer::Yes;
    case MsgButtons::RetryCancel: return MsgAnswer::Retry;
  }
  // Reached only by a value outside the enumeration, since the cases cover all six named ones.
  return MsgAnswer::Ok;
}
}  // namespace

MsgAnswer ScriptedPlatform::MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                                       const std::string& title) {
  // Starts with the default answer, which a queued one overwrites, so the record holds exactly
  // what the caller gets back.
  BoxRecord r{text, icon, buttons, title, DefaultAnswer(buttons)};
  if (!answers.empty()) {
    r.answer = answers.front();
    answers.pop_front();
  } else if (!answerAllQuietly && onUnexpected) {
    // Runs before the box is recorded: inside the handler, boxes holds only the earlier ones.
    onUnexpected("unexpected message box: " + text);
  }
  boxes.push_back(r);
  return r.answer;
}

bool ScriptedPlatform::InputBox(const std::string& prompt, const std::string&, std::string& value) {
  inputPrompts.push_back(prompt);
  if (inputs.empty()) {
    if (!answerAllQuietly && onUnexpected) onUnexpected("unexpected input box: " + prompt);
    return false;
  }
  auto [ok, text] = inputs.front();
  inputs.pop_front();
  // On a cancel the caller's default text stays in value.
  if (ok) value = text;
  return ok;
}

void ScriptedPlatform::SetStatusCaption(const std::string& caption) {
  status = caption;
  statusHistory.push_back(caption);
}

void ScriptedPlatform::SetProgress(int percent, bool visible) {
  progress = percent;
  progressVisible = visible;
  progressHistory.push_back(percent);
}

void ScriptedPlatform::DoEvents() {
  ++doEventsCount;
  if (onDoEvents) onDoEvents();
}

int64_t ScriptedPlatform::TickCount() {
  // Steps first, then reads: with now 0 and tickStep 10 the first call returns 10. With tickStep 0
  // time stands still unless a test changes now.
  now += tickStep;
  return now;
}

TextSize ScriptedPlatform::Measure(const FontSpec& font, const std::string& text, double dpi) {
  if (dpi <= 0) dpi = ScreenDpi();
  // At 8 points and 96 dpi the scale is 96 / 72 = 1.333, so "abc" measures 5 x 1.333 x 3 = 20 wide
  // and 12 high.
  double scale = font.pointSize / 8.0 * dpi / 72.0;
  return {charWidthPt * scale * static_cast<double>(text.size()), lineHeightPt * scale};
}

bool ScriptedPlatform::StartProgram(const std::string& program, const std::vector<std::string>& args,
                                    std::string& error) {
  // Recorded even when the start is set to fail, unlike SendKeys, which records nothing when it
  // refuses.
  started.push_back({program, args});
  if (!startSucceeds) error = "File not found";
  return startSucceeds;
}

bool ScriptedPlatform::SendKeys(const std::string& keys) {
  if (!canSendKeys) return false;
  sentKeys.push_back(keys);
  return true;
}

void ScriptedPlatform::ShowPlotWindow(int slot, const std::string& tag, const std::string& caption) {
  // Showing a slot again reuses its record and raises showCount; only a release makes it start
  // over.
  auto& w = plotWindows[slot];
  w.tag = tag;
  w.caption = caption;
  ++w.showCount;
  mdiLog.push_back("show " + std::to_string(slot));
}

void ScriptedPlatform::SetPlotCaption(int slot, const std::string& caption) {
  // Creates the entry when the slot has none, so HasPlotWindow then answers true with showCount
  // still 0.
  plotWindows[slot].caption = caption;
}

void ScriptedPlatform::ReleasePlotWindow(int slot) {
  plotWindows.erase(slot);
  mdiLog.push_back("release " + std::to_string(slot));
}

void ScriptedPlatform::FocusPlotWindow(int slot) {
  activeSlot = slot;
  mdiLog.push_back("focus " + std::to_string(slot));
}

void ScriptedPlatform::RepaintPlot(int slot) { mdiLog.push_back("repaint " + std::to_string(slot)); }

void ScriptedPlatform::Quit() {
  quit = true;
  mdiLog.push_back("quit");
}

void ScriptedPlatform::PlaceMainWindow(MainPlacement how, int left, int top, int width, int height) {
  switch (how) {
    case MainPlacement::Maximized: mdiLog.push_back("main max"); break;
    case MainPlacement::Minimized: mdiLog.push_back("main icon"); break;
    case MainPlacement::Smallest: mdiLog.push_back("main smallest"); break;
    case MainPlacement::Bounds:
      mdiLog.push_back("main " + std::to_string(left) + " " + std::to_string(top) + " " +
                       std::to_string(width) + " " + std::to_string(height));
      break;
  }
}
