// Starts the program: splash, main window, start-up, event loop.
#pragma once

int RunVantorel(int argc, char** argv);
