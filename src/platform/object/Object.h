// Object: the base of everything the engine owns and refers to (game objects, components,
// data assets). Each has a name and a unique instance id. Other code refers to objects
// through Ref<T>, a weak handle that reads as null once the object is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/exceptions/Exceptions.h"

namespace engine {

class FieldVisitor;
class Component;

// The per-frame hooks a class overrides, as bits: the frame loop calls a component's Update and
// FixedUpdate only when its class has its own.
enum FrameHook : unsigned { kUpdateHook = 1u, kFixedUpdateHook = 2u, kAllFrameHooks = 3u };

template <class T>
constexpr unsigned FrameHooksOf() {
    if constexpr (requires { &T::Update; &T::FixedUpdate; }) {
        using Base = void (Component::*)();
        return (std::is_same_v<decltype(&T::Update), Base> ? 0u : kUpdateHook) |
               (std::is_same_v<decltype(&T::FixedUpdate), Base> ? 0u : kFixedUpdateHook);
    } else {
        return kAllFrameHooks;  // not a component, or hooks that cannot be told apart
    }
}

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    // Unique per object for the life of the process; also the tween tag the game uses.
    int GetInstanceID() const { return instanceId_; }
    // The registered type name ("Rigidbody", "CarControl").
    virtual const char* TypeName() const { return "Object"; }
    // The editor-data fields of this class, declared once (see Fields.h).
    virtual void Fields(FieldVisitor&) {}
    // A new default object of the same concrete type (copies and data loading use it).
    virtual std::unique_ptr<Object> CreateEmpty() const { return nullptr; }
    // For a component, the frame hooks its class overrides (FrameHook bits); every hook for a
    // class that does not declare its type.
    virtual unsigned FrameHooks() const { return kAllFrameHooks; }

    // "<Type> '<name>'", for messages about this object.
    std::string Describe() const {
        std::string text;
        DescribeTo(text);
        return text;
    }
    // Appends the same text to `out` (into storage kept for it, on paths that must not allocate).
    virtual void DescribeTo(std::string& out) const { AppendDescription(out, TypeName(), name_); }
    // True from construction until destruction takes effect.
    bool IsAlive() const { return alive_; }

    // Handle data for Ref<T>.
    std::uint32_t RefSlot() const { return slot_; }
    std::uint32_t RefGeneration() const { return generation_; }

    // Resolves a handle; null once the object is destroyed.
    static Object* Resolve(std::uint32_t slot, std::uint32_t generation);
    // "<Type> '<name>'" of the object the slot last held (for missing-reference messages).
    static std::string DescribeSlot(std::uint32_t slot);
    // Looks an object up by instance id (null when destroyed).
    static Object* FindByInstanceId(int id);

protected:
    // Called by the owner just before the object is deleted; marks the handle dead.
    void MarkDead();
    static void AppendDescription(std::string& out, const char* type, const std::string& name) {
        out.append(type).append(" '").append(name).append("'");
    }
    friend struct WorldAccess;

private:
    std::string name_;
    int instanceId_;
    std::uint32_t slot_;
    std::uint32_t generation_;
    bool alive_ = true;
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) { Set(o); }
    void Set(const Object* o) {
        if (o) {
            slot_ = o->RefSlot();
            generation_ = o->RefGeneration();
        } else {
            slot_ = kNone;
            generation_ = 0;
        }
    }
    Object* GetObject() const { return slot_ == kNone ? nullptr : Object::Resolve(slot_, generation_); }
    bool IsSet() const { return slot_ != kNone; }
    void Reset() { slot_ = kNone; generation_ = 0; }
    bool operator==(const RefBase& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }

protected:
    [[noreturn]] void ThrowDead(const char* expected) const;
    static constexpr std::uint32_t kNone = 0xffffffffu;
    std::uint32_t slot_ = kNone;
    std::uint32_t generation_ = 0;
};

// A weak handle to an object of type T. Reads as null once the object is destroyed;
// dereferencing a destroyed one throws MissingReferenceException, an unset one
// NullReferenceException. Never undefined behaviour.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* o) : RefBase(AsObject(o)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : RefBase(o) {}

    // The object, or null when unset or destroyed. Handles are read in every frame: an object
    // of exactly type T (the usual case) is recognised by its type record alone.
    T* Get() const {
        Object* o = GetObject();
        if (!o) return nullptr;
        if constexpr (std::is_same_v<T, Object>) {
            return o;
        } else {
            if constexpr (std::is_base_of_v<Object, T>)
                if (typeid(*o) == typeid(T)) return static_cast<T*>(o);
            return dynamic_cast<T*>(o);
        }
    }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* o) const { return Get() == o; }
    bool operator==(const Ref& o) const { return RefBase::operator==(o) || (!Get() && !o.Get()); }

private:
    static const Object* AsObject(T* o) {
        if constexpr (std::is_base_of_v<Object, T>) return o;
        else return dynamic_cast<const Object*>(o);
    }
    T& Checked() const {
        T* t = Get();
        if (!t) ThrowDead(typeid(T).name());
        return *t;
    }
};

// Data assets: owned by the resource store for the whole process, shared by every
// reference. OnEnable runs when the asset is loaded.
class Asset : public Object {
public:
    const char* TypeName() const override { return "Asset"; }
    virtual void OnEnable() {}
    virtual void OnDisable() {}
};

// Declares the registered type name of a concrete class (used by the type registry, data
// loading, copies and messages). Abstract classes use ENGINE_ABSTRACT_TYPE.
#define ENGINE_ABSTRACT_TYPE(Name)                                  \
public:                                                             \
    static constexpr const char* StaticTypeName = #Name;            \
    const char* TypeName() const override { return StaticTypeName; }

// A subclass that does not declare its own type is not taken for this one: it may override
// hooks this class does not.
#define ENGINE_TYPE(Name)                                                                   \
    ENGINE_ABSTRACT_TYPE(Name)                                                              \
    std::unique_ptr<::engine::Object> CreateEmpty() const override {                        \
        return std::make_unique<Name>();                                                    \
    }                                                                                       \
    unsigned FrameHooks() const override {                                                  \
        return typeid(*this) == typeid(Name) ? ::engine::FrameHooksOf<Name>() : ::engine::kAllFrameHooks; \
    }

}  // namespace engine
