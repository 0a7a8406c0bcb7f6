// A test-only window into the running program for the end-to-end tests.
// When the environment names a socket path in VT_E2E_PROBE, the program
// listens there and answers one-line commands with one line of JSON:
//   state                 status text, busy code, current window, Active,
//                         every plot window's geometry on the screen, the
//                         visible top-level windows (message boxes too)
//   widget NAME           geometry, text and state of the first visible
//                         widget with that object name
//   compare SLOT DIR [bare]
//                         grabs the plot area from the screen, replays the
//                         slot's recording afresh at the same size with the
//                         marker and zoom box over it (bare: without them),
//                         writes both as DIR/slot-N-screen.png and
//                         -expected.png and counts the pixels that differ
//   grab SLOT PATH        the plot area as the screen shows it, as a PNG
// Nothing of it exists unless the variable is set.
#pragma once

class MainWindow;

void StartE2eProbe(MainWindow* main);
