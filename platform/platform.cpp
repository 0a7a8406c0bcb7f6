/*
 * Keeps the program-wide set of platform services and the unattended flag, and picks a message
 * box's answer from its buttons. InstallPlatform must come before the first call of Platform,
 * which otherwise aborts.
 */
#include "platform/platform.h"

#include <cstdlib>

namespace {
PlatformServices g_services;
bool g_unattended = false;
}

bool Unattended() { return g_unattended; }
void SetUnattended(bool unattended) { g_unattended = unattended; }

void InstallPlatform(const PlatformServices& services) { g_services = services; }

// Tests `ui` alone; the other pointers are not checked.
bool HasPlatform() { return g_services.ui != nullptr; }

PlatformServices& Platform() {
  if (!g_services.ui) {
    // A logic call before any platform was installed is a programming error
    // that must not pass silently.
    std::abort();
  }
  return g_services;
}

MsgAnswer UnattendedAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    // Retry is not chosen here or below, as it could repeat a failing step without end.
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    case MsgButtons::RetryCancel: return MsgAnswer::Cancel;
  }
  return MsgAnswer::Ok;
}
