// Starts the program: splash, main window, start-up, event loop.
#pragma once

int RunVantorel(int argc, char** argv);

class MainWindow;
// Installs the Qt platform services with main as the MDI (tests use it too).
void InstallQtPlatform(MainWindow* main);
