// Component: behaviour and data attached to a game object. The engine calls its hooks:
//   Awake      once, the first time its object is active (inside the SetActive, Instantiate
//              or scene activation that makes it so), even when the component is disabled;
//   OnEnable   after Awake, and at every later activation or enabling;
//   Start      once, in the frame loop's start stage, before the first Update;
//   Update, FixedUpdate, collision and trigger hooks while active and enabled (the frame
//              loop calls Update and FixedUpdate only on components whose class overrides
//              them: see FrameHooks in Object.h);
//   OnDisable  when the object is deactivated, the component disabled, or it is unloaded;
//   OnDestroy  when it is destroyed (if it was awoken).
// A failure inside Awake, OnEnable or OnDisable is logged and does not reach the code that
// activated, deactivated or copied the object; failures in frame hooks are logged and the
// frame goes on.
#pragma once

#include <vector>

#include "platform/object/Fields.h"
#include "platform/object/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    const char* TypeName() const override { return "Component"; }

    GameObject& gameObject() const { return *owner_; }
    // The owning object as a pointer (null only while a component is being built).
    GameObject* owner() const { return owner_; }
    // Named by its object: "<Type> '<object name>'".
    void DescribeTo(std::string& out) const override;
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Lower runs first among components of the same frame stage; default 0.
    virtual int ExecutionOrder() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnDestroy() {}
    // Called on the copy made by Instantiate after its fields were copied, for state that
    // is not editor data (a mesh instance, a runtime list).
    virtual void OnCopied(const Component& /*source*/) {}

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Engine bookkeeping (the World reads and writes these).
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    // Places in the World's frame lists (every active component, those with an Update, those
    // with a FixedUpdate), -1 when absent.
    int listIndex_[3] = {-1, -1, -1};
    bool asleep_ = false;         // out of the Update and FixedUpdate lists (World::Sleep)
    std::uint64_t sequence_ = 0;  // creation order, breaks execution-order ties

private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
};

}  // namespace engine
