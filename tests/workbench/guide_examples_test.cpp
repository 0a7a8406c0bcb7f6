// Every example of the equation chapter of the user guide, run through the
// Signal Panel and Evaluate as a user would run it, and checked against the
// result the guide states. The guide marks its examples up for this:
//
//   <tr class="vt-value" data-eq="-2^2" data-value="4" [data-x="2"]>
//       Y1 of a window whose X is the index i, read where x = data-x (0).
//   <tr class="vt-error" data-eq="sqrt(x)" [data-row="x"] [data-column="4"]
//       data-message="...">  the equation in Y1 (or X) is refused with a box
//       holding the message, the summary naming the column; nothing stored.
//   <section class="vt-example" data-name="...">  a worked example, run in a
//       fresh session; inside it, in order:
//     class="vt-step" data-window="1" [data-points="200"] [data-rule="Trim"]
//       data-x="..." data-y1="..." ...  the window (made through Window, Add
//       when it is free) gets these equations and is evaluated, no box shown.
//     class="vt-check" data-window="1" (data-signal, data-sample, data-value
//       [data-tol]) | data-points | (data-signal, data-maxabs [data-from])
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "workbench/equations_panel.h"
#include "core/numbers.h"
#include "workbench/signal_panel.h"
#include "core/window_data.h"
#include "support/fixture.h"
#include "workbench/reset.h"

namespace {

using Attributes = std::map<std::string, std::string>;

struct Element {
  std::string kind;  // vt-value, vt-error, vt-example, vt-step, vt-check
  Attributes data;
};

std::string Unescape(std::string s) {
  const std::pair<const char*, const char*> entities[] = {
      {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&#39;", "'"}, {"&#10;", "\n"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::string(from).size(), to);
  return s;
}

// The marked elements of the guide, in document order.
std::vector<Element> MarkedElements(const std::string& html) {
  std::vector<Element> out;
  static const std::regex tag(R"re(<[a-z0-9]+\s+class="(vt-[a-z]+)"([^>]*)>)re");
  static const std::regex attribute(R"re(data-([a-z0-9-]+)="([^"]*)")re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator(); ++it) {
    Element e{(*it)[1], {}};
    const std::string rest = (*it)[2];
    for (auto a = std::sregex_iterator(rest.begin(), rest.end(), attribute); a != std::sregex_iterator(); ++a)
      e.data[(*a)[1]] = Unescape((*a)[2]);
    out.push_back(std::move(e));
  }
  return out;
}

std::string Get(const Attributes& a, const std::string& key, const std::string& otherwise = "") {
  auto it = a.find(key);
  return it == a.end() ? otherwise : it->second;
}

class GuideExamples : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    // The guide of this source tree (tests/core/ -> docs/).
    std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "docs" /
                     "Vantorel.html");
    ASSERT_TRUE(in) << "the guide is missing";
    std::stringstream text;
    text << in.rdbuf();
    elements = MarkedElements(text.str());
  }
  // A fresh session: no windows, a new panel, every box recorded.
  void Fresh() {
    ResetGlobals();
    platform = std::make_unique<ScriptedPlatform>();
    platform->iniFolder = platform->programFolder = TempDir().string();
    platform->answerAllQuietly = true;
    c = SignalPanelControls{};
    PanelLoad(c);
  }
  // Shows `slot` in the panel, making it through Window, Add when it is
  // free; it gets `signals` Y signals.
  void Window(int slot, int signals) {
    if (!SlotInUse(slot)) {
      PanelOpenForNewWindow(c);
      platform->QueueInput("Example " + std::to_string(slot));
      PanelActivate(c);
      ASSERT_EQ(CurrentWindow, slot) << "windows are made in order of their numbers";
    } else {
      c.cboWindowTag = std::to_string(slot);
      PanelActivate(c);
    }
    while (WindowTable[slot].numSignals < signals) PanelAddSignal(c);
    while (WindowTable[slot].numSignals > signals) PanelDeleteSignal(c);
  }
  void SetRow(int row, const std::string& equation) {
    EqnCellSelected(c, row, kEqnColumn);
    EqnEditorChanged(c, equation);
  }
  // Evaluates the window with X row x and Y rows ys after choosing the
  // points rule and typing the count.
  void Evaluate(int slot, const std::string& x, const std::vector<std::string>& ys, const std::string& points,
                const std::string& rule) {
    Window(slot, static_cast<int>(ys.size()));
    if (!points.empty()) EqnNumSampTyped(c, points);
    EqnPointsRuleChosen(c, rule == "Trim" ? 1 : rule == "Pad" ? 2 : 0);
    SetRow(1, x);
    for (size_t k = 0; k < ys.size(); ++k) SetRow(static_cast<int>(k) + 2, ys[k]);
    EvaluateEquations(c);
  }
  double Sample(int slot, int signal, int sample) {
    const SampleMatrix& m = SlotSamples[slot];
    if (sample < 1 || sample > m.samples || signal < 0 || signal > m.signals) {
      ADD_FAILURE() << "no sample " << sample << " of signal " << signal << " in window " << slot;
      return NAN;
    }
    return m.at(sample, signal);
  }

  std::vector<Element> elements;
  SignalPanelControls c;
};

TEST_F(GuideExamples, ValuesStatedInTheGuide) {
  int checked = 0;
  for (const Element& e : elements) {
    if (e.kind != "vt-value") continue;
    const std::string eq = Get(e.data, "eq");
    SCOPED_TRACE(eq);
    Fresh();
    const int x = static_cast<int>(LeadingNumber(Get(e.data, "x", "0")));
    Evaluate(1, "i", {eq}, "10", "Hold");
    EXPECT_EQ(platform->BoxTexts(), std::vector<std::string>{});
    const double expected = LeadingNumber(Get(e.data, "value"));
    const double tol = LeadingNumber(Get(e.data, "tol", "1e-6")) * std::max(1.0, std::fabs(expected));
    EXPECT_NEAR(Sample(1, 1, x + 1), expected, tol);
    ++checked;
  }
  EXPECT_GT(checked, 0) << "the guide states no values";
}

TEST_F(GuideExamples, ErrorsStatedInTheGuide) {
  int checked = 0;
  for (const Element& e : elements) {
    if (e.kind != "vt-error") continue;
    const std::string eq = Get(e.data, "eq");
    SCOPED_TRACE(eq);
    Fresh();
    // A window with data, so that a refusal can be seen to change nothing.
    Evaluate(1, "i", {"x"}, "10", "Hold");
    ASSERT_EQ(platform->BoxTexts(), std::vector<std::string>{});
    const bool xRow = Get(e.data, "row") == "x";
    Evaluate(1, xRow ? eq : "i", {xRow ? "x" : eq}, "10", "Hold");
    const std::vector<std::string> boxes = platform->BoxTexts();
    ASSERT_FALSE(boxes.empty());
    const std::string message = Get(e.data, "message");
    bool found = false;
    for (const std::string& b : boxes) found = found || b.find(message) != std::string::npos;
    EXPECT_TRUE(found) << "boxes: " << testing::PrintToString(boxes);
    if (std::string column = Get(e.data, "column"); !column.empty()) {
      EXPECT_NE(boxes.back().find("in column " + column + "\n"), std::string::npos) << boxes.back();
    }
    EXPECT_EQ(platform->status, std::string(" ") + kBadEvalStatus);
    EXPECT_FLOAT_EQ(Sample(1, 1, 4), 3.0f);  // the stored samples are kept
    ++checked;
  }
  EXPECT_GT(checked, 0) << "the guide states no errors";
}

TEST_F(GuideExamples, WorkedExamples) {
  int examples = 0;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].kind != "vt-example") continue;
    SCOPED_TRACE(Get(elements[i].data, "name"));
    Fresh();
    ++examples;
    int checks = 0;
    for (size_t k = i + 1; k < elements.size() && elements[k].kind != "vt-example"; ++k) {
      const Attributes& a = elements[k].data;
      const int slot = static_cast<int>(LeadingNumber(Get(a, "window", "1")));
      if (elements[k].kind == "vt-step") {
        std::vector<std::string> ys;
        for (int s = 1; s <= kMaxSignals; ++s) {
          std::string key(1, 'y');
          key += std::to_string(s);
          if (!a.count(key)) break;
          ys.push_back(Get(a, key));
        }
        SCOPED_TRACE(Get(a, "x"));
        Evaluate(slot, Get(a, "x"), ys, Get(a, "points"), Get(a, "rule", "Hold"));
        EXPECT_EQ(platform->BoxTexts(), std::vector<std::string>{});
        EXPECT_EQ(platform->status.find("Error"), std::string::npos) << platform->status;
        platform->boxes.clear();
      } else if (elements[k].kind == "vt-check") {
        ++checks;
        const int signal = static_cast<int>(LeadingNumber(Get(a, "signal", "1")));
        if (a.count("points")) {
          EXPECT_EQ(WindowTable[slot].numSamples, LeadingNumber(Get(a, "points"))) << "window " << slot;
        } else if (a.count("maxabs")) {
          const int from = static_cast<int>(LeadingNumber(Get(a, "from", "1")));
          double worst = 0;
          for (int s = from; s <= WindowTable[slot].numSamples; ++s)
            worst = std::max(worst, std::fabs(Sample(slot, signal, s)));
          EXPECT_LE(worst, LeadingNumber(Get(a, "maxabs"))) << "window " << slot << " signal " << signal;
        } else {
          const int sample = static_cast<int>(LeadingNumber(Get(a, "sample")));
          const double expected = LeadingNumber(Get(a, "value"));
          const double tol = LeadingNumber(Get(a, "tol", "1e-5")) * std::max(1.0, std::fabs(expected));
          EXPECT_NEAR(Sample(slot, signal, sample), expected, tol)
              << "window " << slot << " signal " << signal << " sample " << sample;
        }
      }
    }
    EXPECT_GT(checks, 0) << "an example without a stated result";
  }
  EXPECT_GE(examples, 5) << "the guide's worked examples are missing";
}

}  // namespace
