// Hooks: callbacks through which a lower layer asks for what happens above
// it (a struct of them per asker, set by workbench/reset.h). A hook that is
// not set does nothing, so a layer used on its own never calls up.
#pragma once
#include <functional>

template <typename... Args>
void CallHook(const std::function<void(Args...)>& hook, Args... args) {
  if (hook) hook(args...);
}
