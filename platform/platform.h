// The platform services the logic reaches the window system through. One
// set is installed at start (the Qt one by the program, a scripted one by
// each test) and replaced only by another complete set.
#pragma once
#include "platform/clock.h"
#include "platform/mdi.h"
#include "platform/system.h"
#include "platform/text_metrics.h"
#include "platform/ui.h"

struct PlatformServices {
  Ui* ui = nullptr;
  Clock* clock = nullptr;
  TextMetrics* text = nullptr;
  System* system = nullptr;
  Mdi* mdi = nullptr;
};

// Installs the services; every pointer must be set.
void InstallPlatform(const PlatformServices& services);
PlatformServices& Platform();
// True once a set of services is installed.
bool HasPlatform();

inline Ui& PUi() { return *Platform().ui; }
inline Clock& PClock() { return *Platform().clock; }
inline TextMetrics& PText() { return *Platform().text; }
inline System& PSystem() { return *Platform().system; }
inline Mdi& PMdi() { return *Platform().mdi; }
