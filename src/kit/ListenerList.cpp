#include "kit/ListenerList.h"

#include "platform/log/Log.h"
#include "platform/routine/Invoke.h"

namespace quilo {

void ListenerList::Invoke() const {
    // Copies: a listener may change the list it was called from.
    const std::vector<engine::PersistentCall> calls = persistentCalls;
    const std::vector<std::function<void()>> listeners = listeners_;
    for (const engine::PersistentCall& call : calls) {
        engine::Component* target = call.target.Get();
        if (!target || call.method.empty()) continue;
        if (!engine::CallByName(*target, call.method))
            engine::Log::Message(std::string(target->TypeName()) + " has no method '" + call.method +
                                 "' that can be called by name");
    }
    for (const auto& listener : listeners) listener();
}

}  // namespace quilo
