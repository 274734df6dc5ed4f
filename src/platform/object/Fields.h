// One declaration of a class's editor-data fields serves every use of them: copying an
// object tree (Instantiate), loading assets, templates and scenes from JSON, and the
// object-to-JSON utility. A class lists its fields once:
//
//     void Fields(FieldVisitor& v) override {
//         Base::Fields(v);
//         Field(v, "mass", mass);
//         Field(v, "wheels", wheels);   // std::vector<Ref<Wheel>>
//     }
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/InlineVector.h"
#include "platform/object/Object.h"

namespace engine {

class FieldVisitor;

// What a reference field accepts: used to check and pick the target when resolving.
struct RefTarget {
    const char* typeName;
    bool (*accepts)(const Object*);
    // Only data assets can be such a target (templates need not be built to look for one).
    bool dataAssetOnly;
};

template <class T>
const RefTarget& RefTargetOf() {
    static const RefTarget target{typeid(T).name(),
                                  [](const Object* o) { return o && dynamic_cast<const T*>(o) != nullptr; },
                                  std::is_base_of_v<Asset, T>};
    return target;
}

class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t n) = 0;
    virtual void Element(FieldVisitor& v, std::size_t index) = 0;
};

class StructAccess {
public:
    virtual ~StructAccess() = default;
    virtual void Visit(FieldVisitor& v) = 0;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Value(const char* name, bool& v) = 0;
    virtual void Value(const char* name, int& v) = 0;
    virtual void Value(const char* name, std::int64_t& v) = 0;
    virtual void Value(const char* name, float& v) = 0;
    virtual void Value(const char* name, double& v) = 0;
    virtual void Value(const char* name, std::string& v) = 0;
    virtual void Value(const char* name, Vector2& v) = 0;
    virtual void Value(const char* name, Vector3& v) = 0;
    virtual void Value(const char* name, Quaternion& v) = 0;
    virtual void Value(const char* name, Color& v) = 0;
    virtual void Reference(const char* name, RefBase& ref, const RefTarget& target) = 0;
    virtual void List(const char* name, ListAccess& list) = 0;
    virtual void Struct(const char* name, StructAccess& s) = 0;
};

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); };

template <class T>
void Field(FieldVisitor& v, const char* name, T& value);

namespace detail {
template <class List>
class VectorAccess final : public ListAccess {
public:
    explicit VectorAccess(List& list) : list_(list) {}
    std::size_t Size() const override { return list_.size(); }
    void Resize(std::size_t n) override { list_.resize(n); }
    void Element(FieldVisitor& v, std::size_t i) override { Field(v, nullptr, list_[i]); }

private:
    List& list_;
};

template <class T>
class StructOf final : public StructAccess {
public:
    explicit StructOf(T& s) : s_(s) {}
    void Visit(FieldVisitor& v) override { s_.Fields(v); }

private:
    T& s_;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T, std::size_t N>
struct IsVector<InlineVector<T, N>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
}  // namespace detail

template <class T>
void Field(FieldVisitor& v, const char* name, T& value) {
    if constexpr (std::is_enum_v<T>) {
        int i = static_cast<int>(value);
        v.Value(name, i);
        value = static_cast<T>(i);
    } else if constexpr (detail::IsRef<T>::value) {
        v.Reference(name, value, RefTargetOf<typename detail::IsRef<T>::Target>());
    } else if constexpr (detail::IsVector<T>::value) {
        if constexpr (std::is_same_v<T, std::vector<bool>>) {
            static_assert(!sizeof(T), "std::vector<bool> fields are not supported");
        } else {
            detail::VectorAccess<T> access(value);
            v.List(name, access);
        }
    } else if constexpr (HasFields<T> && !std::is_base_of_v<Object, T>) {
        detail::StructOf<T> access(value);
        v.Struct(name, access);
    } else {
        v.Value(name, value);
    }
}

}  // namespace engine
