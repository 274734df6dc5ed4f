// A list of listeners invoked without arguments: handlers saved with the editor data (a target
// component and a method it offers by name) run first, then the listeners added in code, each
// in the order added. A handler whose target is gone is skipped. Failures propagate to the
// caller of Invoke.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Button.h"

namespace quilo {

class ListenerList {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke() const;
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Editor data: saved as a list of {"target", "method"}.
    std::vector<engine::PersistentCall> persistentCalls;

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace quilo
