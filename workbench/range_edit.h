// Set X & Y: the range boxes of the current window shown over its plot for
// typing a range (a typed range is a zoom that can be undone).
#pragma once

// Shows (placing them) or hides the four boxes of the current window.
void ShowRangeBoxes(bool show);
// Set X & Y and the key 187: shows the boxes when hidden, hides them when shown.
void ToggleRangeBoxes();
