// User-interface services the logic needs: message and input boxes, beep,
// the status label with its progress fill, the hourglass pointer and "let
// pending events run". Qt implementation in platform/qt, scripted one in
// platform/testing.
#pragma once
#include <cstdint>
#include <string>

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

class Ui {
 public:
  virtual ~Ui() = default;
  // A modal message box; returns the button the user chose.
  virtual MsgAnswer MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                               const std::string& title) = 0;
  // The same with the button that Enter chooses (Cancel for a question
  // whose OK destroys something). A platform that cannot choose it shows
  // the box as MessageBox does.
  virtual MsgAnswer MessageBoxDefault(const std::string& text, MsgIcon icon, MsgButtons buttons,
                                      const std::string& title, MsgAnswer defaultButton) {
    (void)defaultButton;
    return MessageBox(text, icon, buttons, title);
  }
  // A modal input box. Returns false when the user cancelled; on OK `value`
  // holds the typed text (it starts with the default text).
  virtual bool InputBox(const std::string& prompt, const std::string& title, std::string& value) = 0;
  virtual void Beep() = 0;
  // The status label's caption exactly as given, repainted at once.
  virtual void SetStatusCaption(const std::string& caption) = 0;
  virtual std::string StatusCaption() const = 0;
  // The status panel's progress fill, 0..100.
  virtual void SetProgress(int percent, bool visible) = 0;
  // The colour of the progress fill (0x00BBGGRR) for the operation that
  // starts now; each long operation has its own.
  virtual void SetProgressColor(int32_t rgb) { (void)rgb; }
  virtual void SetBusyPointer(bool busy) = 0;
  // Lets pending window events run (paints, key presses such as Escape).
  virtual void DoEvents() = 0;
};

// True while no person is there to answer (a command from another program
// runs): the window system's own dialogs, such as the choice of a PDF file,
// take their default answer too.
bool Unattended();
void SetUnattended(bool unattended);
// The answer a box gets when no person is asked: the button Enter picks
// (OK, Yes, Abort), and Cancel where the box would only ask again.
MsgAnswer UnattendedAnswer(MsgButtons buttons);
