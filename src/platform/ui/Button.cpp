/*
 * Press drops the click unless the button is usable, then gives Invoke a name for the log lines;
 * Invoke runs the saved handlers through CallSaved, then the code listeners. All buttons share one
 * method caller: until it is set, saved handlers reach no method, while listeners still run.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/object/GameObject.h"

namespace engine {

namespace {
ButtonClickedEvent::MethodCaller gCaller = nullptr;
}

int ButtonClickedEvent::AddListener(std::function<void()> listener) {
    // Keys count up from 1 and are not reused, so a stale key removes nothing.
    const int key = nextKey_++;
    listeners_.push_back({key, std::move(listener)});
    return key;
}

void ButtonClickedEvent::RemoveListener(int key) {
    std::erase_if(listeners_, [key](const Listener& l) { return l.key == key; });
}

void ButtonClickedEvent::RemoveAllListeners() { listeners_.clear(); }

void ButtonClickedEvent::SetMethodCaller(MethodCaller caller) { gCaller = caller; }

void CallSaved(const PersistentCall& call, bool (*caller)(Component& target, std::string_view method),
               const std::string& prefix) {
    Component* target = call.target.Get();
    if (!target || call.method.empty()) return;
    // With no caller installed, the call is logged like an unknown method.
    if (!caller || !caller(*target, call.method))
        Log::Message(prefix + target->TypeName() + " has no method '" + call.method + "' that can be called by name");
}

void ButtonClickedEvent::Invoke(const std::string& where) {
    // Copies: a handler may add or remove listeners, or destroy the button.
    const std::vector<PersistentCall> calls = persistentCalls;
    // A listener removed during the click still runs this time; one added waits for the next
    // click.
    const std::vector<Listener> listeners = listeners_;
    for (const PersistentCall& call : calls) {
        try {
            CallSaved(call, gCaller, where + ": ");
        } catch (const std::exception& e) {
            // Looked up again, since the handler may have destroyed its target before throwing;
            // the line then shows "?".
            Component* target = call.target.Get();
            Log::Exception(where + " handler " + (target ? target->TypeName() : "?") + "." + call.method, e);
        }
    }
    for (const Listener& l : listeners) {
        try {
            l.fn();
        } catch (const std::exception& e) {
            Log::Exception(where + " listener", e);
        }
    }
}

void Button::Fields(FieldVisitor& v) {
    Field(v, "interactable", interactable_);
    Field(v, "onClick", onClick.persistentCalls);
}

bool Button::IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke("Click on button '" + gameObject().name() + "'");
}

}  // namespace engine
