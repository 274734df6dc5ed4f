#include "platform/object/Instantiate.h"

#include <unordered_map>

#include "platform/object/JsonFields.h"
#include "platform/object/World.h"

namespace engine {

namespace {

// References into the copied tree become the copy's objects; others stay as they are.
class CopyRefCodec final : public RefCodec {
public:
    std::unordered_map<const Object*, std::size_t> index;
    std::vector<Object*> copies;

    Json Encode(const Object* target) override {
        auto it = index.find(target);
        if (it != index.end()) return Json{{"$copy", it->second}};
        return Json{{"$id", target->GetInstanceID()}};
    }
    Object* Decode(const Json& value, const RefTarget& target, const std::string& path) override {
        Object* o = nullptr;
        if (value.contains("$copy")) o = copies.at(value["$copy"].get<std::size_t>());
        else o = Object::FindByInstanceId(value["$id"].get<int>());
        if (o && !target.accepts(o)) throw AssetException(path + ": the referenced object has the wrong type");
        return o;
    }
};

struct Pair {
    Object* source;
    Object* copy;
};

std::unique_ptr<GameObject> CloneTree(const GameObject& src, CopyRefCodec& codec, std::vector<Pair>& pairs) {
    auto dst = std::make_unique<GameObject>(src.name());
    dst->SetLayer(src.layer());
    dst->SetActive(src.activeSelf());
    codec.index[&src] = codec.copies.size();
    codec.copies.push_back(dst.get());
    for (auto& c : src.components()) {
        Component* copy = nullptr;
        if (c.get() == &src.transform()) {
            copy = &dst->transform();
        } else {
            std::unique_ptr<Object> made = c->CreateEmpty();
            auto* asComponent = dynamic_cast<Component*>(made.get());
            if (!asComponent)
                throw InvalidOperationException(std::string("Cannot copy a component of type ") + c->TypeName());
            made.release();
            copy = &dst->AddComponent(std::unique_ptr<Component>(asComponent));
            copy->SetEnabled(c->enabled());
        }
        copy->SetName(c->name());
        codec.index[c.get()] = codec.copies.size();
        codec.copies.push_back(copy);
        pairs.push_back({c.get(), copy});
    }
    for (auto& child : src.children()) {
        auto childCopy = CloneTree(*child, codec, pairs);
        World::Adopt(std::move(childCopy), &dst->transform(), nullptr);
    }
    return dst;
}

void PlaceAt(GameObject& copy, Vector3 worldPos, Quaternion worldRot, Transform* parent) {
    Transform& t = copy.transform();
    if (parent) {
        t.SetLocalPosition(parent->InverseTransformPoint(worldPos));
        t.SetLocalRotation(Quaternion::Inverse(parent->rotation()) * worldRot);
    } else {
        t.SetLocalPosition(worldPos);
        t.SetLocalRotation(worldRot);
    }
}

Scene& TargetScene(Transform* parent) {
    Scene* s = parent ? parent->gameObject().scene() : World::activeScene();
    if (!s) throw InvalidOperationException("No scene is loaded to instantiate into");
    return *s;
}

}  // namespace

std::unique_ptr<GameObject> CloneDetached(const GameObject& original) {
    CopyRefCodec codec;
    std::vector<Pair> pairs;
    auto root = CloneTree(original, codec, pairs);
    for (auto& p : pairs) {
        Json fields = WriteFields(*p.source, codec);
        ReadFields(*p.copy, fields, codec, p.source->TypeName());
    }
    for (auto& p : pairs) static_cast<Component*>(p.copy)->OnCopied(*static_cast<Component*>(p.source));
    return root;
}

GameObject& Instantiate(const GameObject& original) {
    Scene& scene = TargetScene(nullptr);
    auto copy = CloneDetached(original);
    if (original.scene()) PlaceAt(*copy, original.transform().position(), original.transform().rotation(), nullptr);
    return World::Adopt(std::move(copy), nullptr, &scene);
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    Scene& scene = TargetScene(parent);
    auto copy = CloneDetached(original);
    PlaceAt(*copy, position, rotation, parent);
    return World::Adopt(std::move(copy), parent, &scene);
}

GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    Scene& scene = TargetScene(parent);
    auto copy = CloneDetached(original);
    if (worldPositionStays) PlaceAt(*copy, original.transform().position(), original.transform().rotation(), parent);
    return World::Adopt(std::move(copy), parent, &scene);
}

}  // namespace engine
