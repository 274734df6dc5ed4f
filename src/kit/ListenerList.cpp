#include "kit/ListenerList.h"

#include "platform/routine/Invoke.h"

namespace quilo {

void ListenerList::Invoke() const {
    // Copies: a listener may change the list it was called from.
    const std::vector<engine::PersistentCall> calls = persistentCalls;
    const std::vector<std::function<void()>> listeners = listeners_;
    for (const engine::PersistentCall& call : calls) engine::CallSaved(call, &engine::CallByName, "");
    for (const auto& listener : listeners) listener();
}

}  // namespace quilo
