// Button: takes clicks while interactable. A click runs the handlers bound in the template
// (a target component and a method name, called through the method caller the host installs)
// and then the listeners added in code, each in the order added; a failing one is logged and
// the rest still run.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"

namespace engine {

// A click handler saved with the template: `method` of `target`.
struct PersistentCall {
    Ref<Component> target;
    std::string method;
    void Fields(FieldVisitor& v) {
        Field(v, "target", target);
        Field(v, "method", method);
    }
};

// Calls a saved handler through `caller` (the by-name call table the host installs). A gone
// target or an empty method does nothing; a method the caller does not know is logged as
// `prefix` + "<Type> has no method '<method>' that can be called by name". Failures of the
// handler propagate.
void CallSaved(const PersistentCall& call, bool (*caller)(Component& target, std::string_view method),
               const std::string& prefix);

// The clip a tap on an interactable button plays (the host makes it in code).
inline constexpr const char* kButtonClickClip = "click";

class ButtonClickedEvent {
public:
    // Returns a key for RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int key);
    void RemoveAllListeners();  // code listeners only; the saved handlers stay
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    // Runs the saved handlers, then the listeners; `where` names the button in failure lines.
    void Invoke(const std::string& where);

    std::vector<PersistentCall> persistentCalls;

    // How saved handlers reach their methods (the host installs the by-name call table);
    // false when the method is unknown.
    using MethodCaller = bool (*)(Component& target, std::string_view method);
    static void SetMethodCaller(MethodCaller caller);

private:
    struct Listener {
        int key;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    int nextKey_ = 1;
};

class Button : public Component {
    ENGINE_TYPE(Button)
public:
    void Fields(FieldVisitor& v) override;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // Active, enabled and interactable.
    bool IsInteractable() const;
    // A click: runs onClick when the button is interactable; nothing otherwise.
    void Press();

    ButtonClickedEvent onClick;

private:
    bool interactable_ = true;
};

}  // namespace engine
