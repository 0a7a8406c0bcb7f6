/*
 * Sets the status text, then opens one critical OK box; it returns no result, so callers must
 * leave their failed step themselves.
 */
#include "core/report.h"

#include "core/status.h"
#include "platform/platform.h"

void ReportOperationError(const std::string& errorText, const std::string& what) {
  SetStatusText("Operation Error");
  PUi().MessageBox("Error:[" + errorText + "] during: " + what +
                       ".  Selections or operations may not be valid.  If errors persist please report them.",
                   MsgIcon::Critical, MsgButtons::Ok, "");
}
