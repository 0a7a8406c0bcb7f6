/*
 * Translates a keystroke text into xdotool argument lists in a single pass from left to right.
 * Plain characters gather in a buffer, while modifiers wait in a prefix for the next key. Each key
 * press first empties the buffer into a "type" call, so the calls keep the order of the text. For
 * example, "ab^v~" gives type "ab", key "ctrl+v", key "Return".
 */
#include "platform/send_keys.h"

#include <cctype>
#include <map>

namespace {

// Key names of the notation and their X key names.
const std::map<std::string, std::string>& KeyNames() {
  // Names must be entered in upper case, because the lookup converts the text with Upper first; a
  // lower-case entry would never be found.
  static const std::map<std::string, std::string> names = {
      {"ENTER", "Return"}, {"TAB", "Tab"},       {"ESC", "Escape"},     {"ESCAPE", "Escape"},
      {"END", "End"},      {"HOME", "Home"},     {"UP", "Up"},          {"DOWN", "Down"},
      {"LEFT", "Left"},    {"RIGHT", "Right"},   {"PGUP", "Prior"},     {"PGDN", "Next"},
      {"DEL", "Delete"},   {"DELETE", "Delete"}, {"INS", "Insert"},     {"INSERT", "Insert"},
      {"BS", "BackSpace"}, {"BKSP", "BackSpace"}, {"BACKSPACE", "BackSpace"},
      {"F1", "F1"},   {"F2", "F2"},   {"F3", "F3"},   {"F4", "F4"},   {"F5", "F5"},   {"F6", "F6"},
      {"F7", "F7"},   {"F8", "F8"},   {"F9", "F9"},   {"F10", "F10"}, {"F11", "F11"}, {"F12", "F12"}};
  return names;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// X key name of one plain character pressed with a modifier.
std::string CharKey(char c) {
  // Letters are lowered so that "^V" and "^v" both give "ctrl+v"; shift is pressed only when "+"
  // asks for it.
  if (std::isalnum(static_cast<unsigned char>(c))) return std::string(1, static_cast<char>(std::tolower(c)));
  switch (c) {
    case ' ': return "space";
    case '.': return "period";
    case ',': return "comma";
    case '-': return "minus";
    case '=': return "equal";
    case '/': return "slash";
    case ';': return "semicolon";
    default: return std::string(1, c);
  }
}

}  // namespace

std::vector<std::vector<std::string>> XdotoolCalls(const std::string& keys) {
  std::vector<std::vector<std::string>> calls;
  std::string text;
  auto flushText = [&] {
    // The "--" ends xdotool's options, so a text such as "-5" is typed and not read as a switch.
    if (!text.empty()) calls.push_back({"type", "--", text});
    text.clear();
  };
  auto press = [&](const std::string& combo) {
    flushText();
    calls.push_back({"key", "--", combo});
  };
  std::string modifiers;
  for (size_t i = 0; i < keys.size(); ++i) {
    char c = keys[i];
    if (c == '^' || c == '%' || c == '+') {
      // Modifiers add up until a key uses them: "^+{END}" becomes "ctrl+shift+End".
      modifiers += c == '^' ? "ctrl+" : c == '%' ? "alt+" : "shift+";
      continue;
    }
    std::string key;       // a key to press, empty for a character to type
    std::string literal;   // the character(s) to type
    if (c == '~') {
      key = "Return";
    } else if (c == '{') {
      size_t close = keys.find('}', i + 2);  // "{}}" names the brace itself
      // Without a closing brace the rest of the text is the name, so "{END" still presses End.
      if (close == std::string::npos) close = keys.size();
      std::string name = keys.substr(i + 1, close - i - 1);
      i = close;
      auto it = KeyNames().find(Upper(name));
      if (it != KeyNames().end())
        key = it->second;
      else if (name.size() == 1)
        literal = name;
      else
        literal = "{" + name + "}";
    } else {
      literal = std::string(1, c);
    }
    if (!modifiers.empty()) {
      press(modifiers + (key.empty() ? CharKey(literal.empty() ? ' ' : literal[0]) : key));
      // A prefix covers one key only: "%fs" presses alt+f, then types a plain "s".
      modifiers.clear();
    } else if (!key.empty()) {
      press(key);
    } else {
      text += literal;
    }
  }
  // Characters after the last key press are still in the buffer and would be lost without this.
  flushText();
  return calls;
}
