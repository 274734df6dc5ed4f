// Copies of the game's own templates and scene objects: every field of every component is
// copied, and every reference into the copied tree points at the copy's object in the same
// place, exactly as the former copy through JSON text did. That copy is kept here as the
// reference: each field written to JSON from the original and read back into the copy, with
// references into the tree written as their place in it.
#include <gtest/gtest.h>

#include <bit>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "content/Content.h"
#include "platform/assets/Resources.h"
#include "platform/object/Instantiate.h"
#include "platform/object/JsonFields.h"
#include "platform/object/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Store.h"
#include "support/EngineFixture.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Json;
using engine::Object;

// The objects of a tree in a fixed order: each object, its components, then its children.
std::vector<Object*> TreeObjects(const GameObject& root) {
    std::vector<Object*> out;
    auto walk = [&](auto& self, const GameObject& g) -> void {
        out.push_back(const_cast<GameObject*>(&g));
        for (auto& c : g.components()) out.push_back(c.get());
        for (auto& child : g.children()) self(self, *child);
    };
    walk(walk, root);
    return out;
}

long PlaceIn(const std::vector<Object*>& tree, const Object* o) {
    for (std::size_t i = 0; i < tree.size(); ++i)
        if (tree[i] == o) return static_cast<long>(i);
    return -1;
}

// References into the tree by place, others by instance id.
class TreeRefCodec final : public engine::RefCodec {
public:
    TreeRefCodec(std::vector<Object*> sources, std::vector<Object*> copies)
        : sources_(std::move(sources)), copies_(std::move(copies)) {}
    Json Encode(const Object* target) override {
        const long at = PlaceIn(sources_, target);
        if (at >= 0) return Json{{"$copy", at}};
        return Json{{"$id", target->GetInstanceID()}};
    }
    Object* Decode(const Json& value, const engine::RefTarget&, const std::string&) override {
        if (value.contains("$copy")) return copies_.at(value["$copy"].get<std::size_t>());
        return Object::FindByInstanceId(value["$id"].get<int>());
    }

private:
    std::vector<Object*> sources_, copies_;
};

// Rewrites every component field of `copy` (a tree of the same shape) from `original`
// through JSON text.
void CopyFieldsThroughJson(const GameObject& original, GameObject& copy) {
    const auto sources = TreeObjects(original);
    const auto copies = TreeObjects(copy);
    ASSERT_EQ(sources.size(), copies.size());
    TreeRefCodec codec(sources, copies);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!dynamic_cast<Component*>(sources[i])) continue;
        engine::ReadFields(*copies[i], engine::WriteFields(*sources[i], codec), codec, sources[i]->TypeName());
    }
}

// Every field as text, in visiting order: floats by their bits, references by place in the
// tree (or "out" and the instance id for objects outside it). Texts are appended piece by
// piece (GCC 12 at -O3 reports a false overlap in "text" + string).
class FieldText final : public engine::FieldVisitor {
public:
    FieldText(std::string& out, const std::vector<Object*>& tree) : out_(out), tree_(tree) {}
    void Value(const char* n, bool& v) override { Put(n, {v ? "true" : "false"}); }
    void Value(const char* n, int& v) override { Put(n, {std::to_string(v)}); }
    void Value(const char* n, std::int64_t& v) override { Put(n, {std::to_string(v)}); }
    void Value(const char* n, float& v) override { Put(n, {Bits(v)}); }
    void Value(const char* n, double& v) override { Put(n, {std::to_string(std::bit_cast<std::uint64_t>(v))}); }
    void Value(const char* n, std::string& v) override { Put(n, {"'", v, "'"}); }
    void Value(const char* n, engine::Vector2& v) override { Put(n, {Bits(v.x), ",", Bits(v.y)}); }
    void Value(const char* n, engine::Vector3& v) override { Put(n, {Bits(v.x), ",", Bits(v.y), ",", Bits(v.z)}); }
    void Value(const char* n, engine::Quaternion& v) override {
        Put(n, {Bits(v.x), ",", Bits(v.y), ",", Bits(v.z), ",", Bits(v.w)});
    }
    void Value(const char* n, engine::Color& v) override {
        Put(n, {Bits(v.r), ",", Bits(v.g), ",", Bits(v.b), ",", Bits(v.a)});
    }
    void Reference(const char* n, engine::RefBase& ref, const engine::RefTarget&) override {
        Object* o = ref.GetObject();
        if (!o) return Put(n, {"null"});
        const long at = PlaceIn(tree_, o);
        if (at >= 0) Put(n, {"@", std::to_string(at)});
        else Put(n, {"out ", std::to_string(o->GetInstanceID())});
    }
    void List(const char* n, engine::ListAccess& list) override {
        Put(n, {"[", std::to_string(list.Size())});
        for (std::size_t i = 0; i < list.Size(); ++i) list.Element(*this, i);
        out_ += "] ";
    }
    void Struct(const char* n, engine::StructAccess& s) override {
        Put(n, {"{"});
        s.Visit(*this);
        out_ += "} ";
    }

private:
    static std::string Bits(float f) { return std::to_string(std::bit_cast<std::uint32_t>(f)); }
    void Put(const char* n, std::initializer_list<std::string_view> parts) {
        out_ += n ? n : "-";
        out_ += "=";
        for (std::string_view part : parts) out_ += part;
        out_ += " ";
    }
    std::string& out_;
    const std::vector<Object*>& tree_;
};

// One text per component of the tree, prefixed with its place, object name and type.
std::vector<std::string> ComponentTexts(const GameObject& root) {
    const auto tree = TreeObjects(root);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        auto* c = dynamic_cast<Component*>(tree[i]);
        if (!c) continue;
        std::string text = std::to_string(i);
        text.append(" ").append(c->gameObject().name()).append(" ").append(c->TypeName()).append(": ");
        FieldText visitor(text, tree);
        c->Fields(visitor);
        out.push_back(std::move(text));
    }
    return out;
}

class TemplateCopyTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Store::Use(engine::KeyValueStore::OpenInMemory());
        engine::Resources::Clear();
        content::RegisterTypes();
        engine::Resources::LoadDirectory(CRASH_ASSETS_DIR);
        content::AfterAssetsLoaded();
        MakeScene();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Resources::Clear();
    }

    // The copy made by CloneDetached has the original's fields, and the same fields as the
    // copy through JSON, reference places included.
    static void ExpectCopiesAlike(const GameObject& original, const std::string& what) {
        const auto expected = ComponentTexts(original);
        auto direct = engine::CloneDetached(original);
        auto throughJson = engine::CloneDetached(original);
        CopyFieldsThroughJson(original, *throughJson);
        const auto directTexts = ComponentTexts(*direct);
        const auto jsonTexts = ComponentTexts(*throughJson);
        ASSERT_EQ(directTexts.size(), expected.size()) << what;
        ASSERT_EQ(jsonTexts.size(), expected.size()) << what;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(directTexts[i], jsonTexts[i]) << what;
            EXPECT_EQ(directTexts[i], expected[i]) << what;
        }
    }
};

TEST_F(TemplateCopyTest, EveryTemplateCopiesAsThroughJson) {
    const auto templates = engine::Resources::LoadAll<GameObject>();
    ASSERT_GT(templates.size(), 10u);
    for (const GameObject* t : templates) ExpectCopiesAlike(*t, std::string("template ").append(t->name()));
}

// Live objects carry what their hooks set up (a copy of a live car is how a collected car
// is made): the same rule holds for the copies of placed copies and of built scenes.
TEST_F(TemplateCopyTest, PlacedCopiesAndSceneObjectsCopyAsThroughJson) {
    for (const GameObject* t : engine::Resources::LoadAll<GameObject>()) {
        GameObject& placed = engine::Instantiate(*t);
        ExpectCopiesAlike(placed, std::string("placed copy of ").append(t->name()));
    }
    int scenes = 0;
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i) {
        const std::string name = engine::SceneManager::GetSceneNameByBuildIndex(i);
        for (const auto& root : engine::Resources::BuildScene(name))
            ExpectCopiesAlike(*root, std::string("scene ").append(name));
        ++scenes;
    }
    EXPECT_GT(scenes, 1);
}

}  // namespace
