/*
 * Keeps the registry of assets that come from JSON files or from code, and turns them into objects
 * in stages. Register sorts a file into data asset, template, scene or build list and checks its
 * outline; fields and object trees are read later. References by name go through LoadObject, which
 * may build or enable the target, so loading one asset can pull in others. The stages share the
 * one store behind S(), whose entries carry flags that stop repeated and circular work.
 */
#include "platform/assets/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/json/JsonText.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"
#include "platform/object/TypeRegistry.h"
#include "platform/scene/SceneManager.h"

namespace engine {

namespace {

// Moves through three states: created at registration, fields read, enabled. The JSON is kept
// because the fields are read after registration.
struct DataAsset {
    std::unique_ptr<Asset> asset;
    std::string file;
    Json json;
    bool fieldsRead = false;
    bool enabled = false;
    // The data assets its fields name, not owned here; EnableAsset walks them.
    std::vector<Asset*> dependencies;
};

struct TemplateEntry {
    std::string file;
    Json json;
    std::unique_ptr<GameObject> root;  // built on first use
    // True while the tree is being built, so a template that reaches itself through its references
    // is caught instead of recursing without end.
    bool building = false;
};

struct SceneEntry {
    std::string file;
    Json json;
    bool checked = false;  // built once by CheckAll
};

// The three maps share one name space when files are registered. The order list holds data assets
// and templates but no scenes.
struct Store {
    std::vector<std::string> order;  // asset names in load order (LoadAll order)
    std::map<std::string, DataAsset> data;
    std::map<std::string, TemplateEntry> templates;
    std::map<std::string, SceneEntry> scenes;
    std::string buildFile;           // the file that gave the build list, empty when none did
    std::vector<std::string> build;  // its scene names
};

// Never destroyed, like the world: assets live for the whole process.
Store& S() {
    static Store* s = new Store;
    return *s;
}

void EnableAsset(DataAsset& d);
// Finds the entry of a decoded reference by comparing addresses one by one; an object that is no
// registered data asset gives null.
DataAsset* DataByObject(const Object* o) {
    for (auto& [name, d] : S().data)
        if (d.asset.get() == o) return &d;
    return nullptr;
}
GameObject* TemplateRoot(TemplateEntry& t);

// The object itself is tried before its components, and among those the first accepted one wins.
Object* PickFrom(GameObject& g, const RefTarget& target) {
    if (target.accepts(&g)) return &g;
    for (auto& c : g.components())
        if (target.accepts(c.get())) return c.get();
    return nullptr;
}

// Resolves references while a file's objects are read.
class FileRefCodec final : public RefCodec {
public:
    // The tops are the roots where "./" paths start: none for a data asset, one for a template,
    // all roots for a scene.
    FileRefCodec(std::string file, std::vector<GameObject*> tops, bool sceneFile)
        : file_(std::move(file)), tops_(std::move(tops)), sceneFile_(sceneFile) {}
    std::vector<Asset*> dependencies;

    Json Encode(const Object* target) override { return Json(target->name()); }

    Object* Decode(const Json& value, const RefTarget& target, const std::string& path) override {
        if (!value.is_string()) Fail(path, "expected a reference: an asset name or a ./path");
        std::string text = value.get<std::string>();
        // A leading "./" means an object in the same file; other text is the name of an asset.
        if (text.rfind("./", 0) == 0) return Local(text.substr(2), target, path);
        // This enables a data asset or builds a template on the spot, so decoding one file can
        // recurse into others.
        Object* o = Resources::LoadObject(text, target);
        if (!o) {
            // The name may exist with another type: say so precisely.
            Fail(path, "no asset named '" + text + "' of the expected type");
        }
        // Only data assets are noted. A template has enabled its own dependencies by the time its
        // root is returned.
        if (auto* a = dynamic_cast<Asset*>(o)) dependencies.push_back(a);
        return o;
    }

private:
    // Splits off an optional type after the colon. In a scene, "./Car/Wheel:Light" gives the root
    // "Car", the path "Wheel" below it and the component type "Light".
    Object* Local(const std::string& pathText, const RefTarget& target, const std::string& path) {
        std::string objPath = pathText, type;
        if (auto colon = pathText.find(':'); colon != std::string::npos) {
            objPath = pathText.substr(0, colon);
            type = pathText.substr(colon + 1);
        }
        GameObject* g = nullptr;
        if (sceneFile_) {
            std::string head = objPath, rest;
            if (auto slash = objPath.find('/'); slash != std::string::npos) {
                head = objPath.substr(0, slash);
                rest = objPath.substr(slash + 1);
            }
            // The search ends at the first root of that name, even when the rest of the path is
            // not found below it, so roots that paths mention need unique names.
            for (GameObject* t : tops_)
                if (t->name() == head) {
                    g = rest.empty() ? t : (t->transform().Find(rest) ? &t->transform().Find(rest)->gameObject() : nullptr);
                    break;
                }
        } else if (!tops_.empty()) {
            // In a template the path starts below the root, whose name is not part of it: "./"
            // alone is the root and "./Wheel" is looked up under it.
            g = objPath.empty() ? tops_[0]
                                : (tops_[0]->transform().Find(objPath) ? &tops_[0]->transform().Find(objPath)->gameObject() : nullptr);
        }
        if (!g) Fail(path, "no object at './" + objPath + "'");
        // With a type given, the object itself is no candidate: a component must have exactly this
        // type name and also fit the field.
        if (!type.empty()) {
            for (auto& c : g->components())
                if (type == c->TypeName() && target.accepts(c.get())) return c.get();
            Fail(path, "no " + type + " at './" + objPath + "'");
        }
        Object* o = PickFrom(*g, target);
        if (!o) Fail(path, "nothing of the expected type at './" + objPath + "'");
        return o;
    }
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw AssetException(file_ + ": " + path + ": " + what);
    }
    std::string file_;
    std::vector<GameObject*> tops_;
    bool sceneFile_;
};

[[noreturn]] void FailAt(const std::string& file, const std::string& path, const std::string& what) {
    throw AssetException(file + ": " + path + ": " + what);
}

// Runs `body` on a member of `file` at `path`; whatever fails in it (the JSON library, an
// engine check, a component's own field code) leaves as one AssetException that names the
// file and, unless the message already says where, the path.
template <class F>
void Within(const std::string& file, const std::string& path, F&& body) {
    try {
        body();
    } catch (const AssetException& e) {
        const std::string msg = e.what();
        // A message that already starts with this file's name is passed on unchanged, so nested
        // calls do not repeat the prefix.
        if (msg.rfind(file + ":", 0) == 0) throw;
        throw AssetException(file + ": " + msg);
    } catch (const Json::exception& e) {
        FailAt(file, path, e.what());
    } catch (const Exception& e) {
        FailAt(file, path, e.what());
    }
}

std::string MemberPath(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }

// A member that must be a text, when present.
const Json* TextMember(const Json& j, const char* key, const std::string& file, const std::string& path) {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    if (!it->is_string()) FailAt(file, MemberPath(path, key), "expected a text");
    return &*it;
}

// The transform members of an object or of a template instance: "position", "rotation"
// (Euler degrees) and "scale", each a list of 3 numbers that fit 32-bit floats.
void ReadTransform(GameObject& g, const Json& j, const std::string& file, const std::string& path) {
    // Returns false and leaves the output alone when the member is absent, so that the object
    // keeps the value it has. For a template copy this is the template's own transform.
    auto read = [&](const char* key, Vector3& out) {
        auto it = j.find(key);
        if (it == j.end()) return false;
        const std::string where = path + "." + key;
        if (!it->is_array() || it->size() != 3) FailAt(file, where, "expected a list of 3 numbers");
        Within(file, where, [&] {
            out = {FloatFromJson((*it)[0], where + "[0]"), FloatFromJson((*it)[1], where + "[1]"),
                   FloatFromJson((*it)[2], where + "[2]")};
        });
        return true;
    };
    Vector3 v;
    if (read("position", v)) g.transform().SetLocalPosition(v);
    if (read("rotation", v)) g.transform().SetLocalRotation(Quaternion::Euler(v.x, v.y, v.z));
    if (read("scale", v)) g.transform().SetLocalScale(v);
}

// Links a placed component to its JSON for the second pass. The JSON pointer leads into the
// entry's document, which must stay unchanged until ReadAll is done.
struct Built {
    Object* object;
    const Json* json;
    std::string path;
};

// First pass: objects and components, no fields yet (references may point anywhere in the file).
std::unique_ptr<GameObject> BuildTree(const Json& j, const std::string& file, const std::string& path,
                                      std::vector<Built>& built) {
    if (!j.is_object()) FailAt(file, path, "expected an object");
    const Json* name = TextMember(j, "name", file, path);
    auto g = std::make_unique<GameObject>(name ? name->get<std::string>() : std::string("GameObject"));
    ReadTransform(*g, j, file, path);
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) FailAt(file, path + ".active", "expected a boolean");
        g->SetActive(it->get<bool>());
    }
    if (auto it = j.find("layer"); it != j.end()) {
        // The range is tested on the value as a double, so a number too large for an int is
        // refused before it is narrowed.
        if (!it->is_number_integer() || it->get<double>() < 0 || it->get<double>() > 31)
            FailAt(file, path + ".layer", "expected a layer from 0 to 31");
        g->SetLayer(it->get<int>());
    }
    if (auto comps = j.find("components"); comps != j.end()) {
        if (!comps->is_array()) FailAt(file, path + ".components", "expected a list");
        for (std::size_t i = 0; i < comps->size(); ++i) {
            std::string cpath = path + ".components[" + std::to_string(i) + "]";
            const Json& c = (*comps)[i];
            if (!c.is_object() || !TextMember(c, "type", file, cpath))
                FailAt(file, cpath, "expected an object with a \"type\"");
            std::unique_ptr<Component> comp;
            try {
                comp = TypeRegistry::CreateComponent(c.at("type").get<std::string>());
            } catch (const ArgumentException& e) {
                FailAt(file, cpath + ".type", e.what());
            }
            if (auto enabled = c.find("enabled"); enabled != c.end()) {
                if (!enabled->is_boolean()) FailAt(file, cpath + ".enabled", "expected a boolean");
                comp->SetEnabled(enabled->get<bool>());
            }
            // After the move comp is empty, so the record below uses the reference that
            // AddComponent returns.
            Component& placed = g->AddComponent(std::move(comp));
            built.push_back({&placed, &c, cpath});
        }
    }
    if (auto kids = j.find("children"); kids != j.end()) {
        if (!kids->is_array()) FailAt(file, path + ".children", "expected a list");
        for (std::size_t i = 0; i < kids->size(); ++i) {
            // The child's components join the same list after those of its parent, and ReadAll
            // reads them in that order.
            auto child = BuildTree((*kids)[i], file, path + ".children[" + std::to_string(i) + "]", built);
            World::Adopt(std::move(child), &g->transform(), nullptr);
        }
    }
    return g;
}

void ReadAll(std::vector<Built>& built, FileRefCodec& codec, const std::string& file) {
    for (auto& b : built) Within(file, b.path, [&] { ReadFields(*b.object, *b.json, codec, b.path); });
}

// Builds the tree on first use and returns the same root from then on. Decoding references can
// come back here for the same entry: if A names B and B names A, the second visit to A finds the
// building flag set and throws.
GameObject* TemplateRoot(TemplateEntry& t) {
    if (t.root) return t.root.get();
    if (t.building) throw AssetException(t.file + ": the template refers to itself");
    t.building = true;
    try {
        std::vector<Built> built;
        auto root = BuildTree(t.json.at("template"), t.file, "template", built);
        FileRefCodec codec(t.file, {root.get()}, false);
        ReadAll(built, codec, t.file);
        for (Asset* a : codec.dependencies)
            if (DataAsset* d = DataByObject(a)) EnableAsset(*d);
        // Stored only when everything has succeeded, so a half-read tree is never returned.
        t.root = std::move(root);
    } catch (...) {
        // Without this reset, the next call would report a self-reference instead of the real
        // failure.
        t.building = false;
        throw;
    }
    t.building = false;
    return t.root.get();
}

void ReadDataFields(DataAsset& d) {
    if (d.fieldsRead) return;
    // Set before the read so that circular references end: if A names B and B names A, the way
    // back to A returns at once.
    d.fieldsRead = true;
    FileRefCodec codec(d.file, {}, false);
    // The fields of a data asset lie at the top level of its file, hence the empty path.
    Within(d.file, "", [&] { ReadFields(*d.asset, d.json, codec, ""); });
    d.dependencies = std::move(codec.dependencies);
}

void EnableAsset(DataAsset& d) {
    if (d.enabled) return;
    ReadDataFields(d);
    // Set before the dependencies are visited, so a circle of assets stops at the one already
    // marked.
    d.enabled = true;
    // Dependencies go first, so that outside a circle an asset's OnEnable runs after theirs.
    for (Asset* dep : d.dependencies)
        if (DataAsset* dd = DataByObject(dep)) EnableAsset(*dd);
    try {
        d.asset->OnEnable();
    } catch (const std::exception& e) {
        // A failing OnEnable is logged and the load goes on. The asset still counts as enabled, so
        // the call is not repeated.
        Log::Exception("OnEnable of " + d.asset->Describe(), e);
    }
}

// The name the file's asset is registered under; empty for the build list, or when
// `keepExisting` kept an asset made before.
std::string Register(const std::string& file, Json j, bool keepExisting) {
    std::string stem = std::filesystem::path(file).stem().string();
    if (!j.is_object()) FailAt(file, "", "expected an object");
    if (j.contains("build")) {
        const Json& b = j["build"];
        if (!b.is_array()) FailAt(file, "build", "expected a list of scene names");
        std::vector<std::string> scenes;
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (!b[i].is_string()) FailAt(file, "build[" + std::to_string(i) + "]", "expected a scene name");
            scenes.push_back(b[i].get<std::string>());
        }
        // The old list is dropped only after the new one has passed its checks. A later build file
        // replaces an earlier one.
        SceneManager::ClearBuild();
        // The callback holds the scene's name and builds it when called, so the build list may be
        // registered before the scene files. CheckAll tests whether the names exist.
        for (const std::string& scene : scenes)
            SceneManager::AddToBuild(scene, [scene] { return Resources::BuildScene(scene); });
        S().buildFile = file;
        S().build = std::move(scenes);
        return "";
    }
    // The folder plays no part in the name: "cars/Red.json" becomes "Red" unless the file has its
    // own "name".
    std::string name = stem;
    if (const Json* n = TextMember(j, "name", file, "")) name = n->get<std::string>();
    Store& s = S();
    if (s.data.count(name) || s.templates.count(name) || s.scenes.count(name)) {
        if (keepExisting) return "";
        FailAt(file, "name", "an asset named '" + name + "' already exists");
    }
    if (j.contains("template")) {
        // Only stored for now; errors inside the template show when TemplateRoot first builds it.
        s.templates[name] = TemplateEntry{file, std::move(j), nullptr, false};
    } else if (j.contains("scene")) {
        if (!j["scene"].is_array()) FailAt(file, "scene", "expected a list of root objects");
        s.scenes[name] = SceneEntry{file, std::move(j), false};
        // Leaves before the name joins the order list, so LoadAllObjects does not visit scenes.
        return name;
    } else {
        if (!TextMember(j, "type", file, "")) FailAt(file, "type", "expected the asset's type name");
        std::unique_ptr<Object> o;
        try {
            o = TypeRegistry::Create(j["type"].get<std::string>());
        } catch (const ArgumentException& e) {
            FailAt(file, "type", e.what());
        }
        auto* a = dynamic_cast<Asset*>(o.get());
        if (!a) FailAt(file, "type", "not a data asset type");
        // Ownership is given up only after the type check, so an object of the wrong type is still
        // destroyed when FailAt throws.
        o.release();
        a->SetName(name);
        s.data[name] = DataAsset{std::unique_ptr<Asset>(a), file, std::move(j), false, false, {}};
    }
    s.order.push_back(name);
    return name;
}

}  // namespace

std::string Resources::AddText(const std::string& fileName, const std::string& text, bool keepExisting) {
    Json j;
    try {
        j = ParseJson(text);
    } catch (const JsonTextException& e) {
        // The failing path is searched only in text within the size limit; for larger text the
        // message names just the file.
        const std::string path = text.size() <= JsonLimits{}.maxBytes ? JsonPathAtFailure(text) : std::string();
        throw AssetException(fileName + ": " + (path.empty() ? "" : path + ": ") + "not valid JSON: " + e.what());
    }
    return Register(fileName, std::move(j), keepExisting);
}

void Resources::LoadDirectory(const std::string& dir, bool keepExisting) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(dir)) throw AssetException(dir + ": the assets folder does not exist");
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // The directory iterator promises no order. Sorting fixes the registration order, and with it
    // the order of LoadAllObjects and which of two equal names comes first.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        std::ifstream in(f);
        std::stringstream ss;
        ss << in.rdbuf();
        AddText(fs::relative(f, dir).string(), ss.str(), keepExisting);
    }
    // Read every data asset's fields now, so a malformed file fails at launch, not mid-game.
    for (auto& [name, d] : S().data) ReadDataFields(d);
}

void Resources::AddAsset(std::unique_ptr<Asset> asset) {
    std::string name = asset->name();
    // Marked as read, since there is no JSON to read from, but not as enabled: OnEnable runs at
    // the first load.
    S().data[name] = DataAsset{std::move(asset), "(code)", Json::object(), true, false, {}};
    S().order.push_back(name);
}

void Resources::AddTemplate(std::unique_ptr<GameObject> root) {
    std::string name = root->name();
    // With the root already present, TemplateRoot returns it at once and does not touch the empty
    // JSON.
    S().templates[name] = TemplateEntry{"(code)", Json(), std::move(root), false};
    S().order.push_back(name);
}

// Destroys the stored assets and template roots, so pointers obtained from LoadObject must not be
// used afterwards.
void Resources::Clear() {
    Store& s = S();
    s.order.clear();
    s.templates.clear();
    s.scenes.clear();
    s.data.clear();
    s.buildFile.clear();
    s.build.clear();
}

Object* Resources::LoadObject(const std::string& name, const RefTarget& target) {
    Store& s = S();
    if (auto it = s.data.find(name); it != s.data.end()) {
        // Tested before enabling, so a request for another type leaves the asset untouched and
        // gets null.
        if (!target.accepts(it->second.asset.get())) return nullptr;
        EnableAsset(it->second);
        return it->second.asset.get();
    }
    if (auto it = s.templates.find(name); it != s.templates.end() && !target.dataAssetOnly) {
        // The tree has to exist before the type can be matched, because the match may be one of
        // its components.
        GameObject* root = TemplateRoot(it->second);
        return PickFrom(*root, target);
    }
    return nullptr;
}

std::vector<Object*> Resources::LoadAllObjects(const RefTarget& target) {
    std::vector<Object*> out;
    // Data assets of another type are skipped without being enabled, while templates are built to
    // look for a match unless only data assets are wanted.
    for (const std::string& name : S().order)
        if (Object* o = LoadObject(name, target)) out.push_back(o);
    return out;
}

bool Resources::HasScene(const std::string& name) { return S().scenes.count(name) != 0; }

// Makes a new set of roots at each call and gives them to the caller. The roots are all in place
// before fields are read, so a component in the first root can refer to the last.
std::vector<std::unique_ptr<GameObject>> Resources::BuildScene(const std::string& name) {
    auto it = S().scenes.find(name);
    if (it == S().scenes.end()) throw AssetException("No scene asset named '" + name + "'");
    const SceneEntry& e = it->second;
    const Json& roots = e.json.at("scene");
    std::vector<Built> built;
    std::vector<std::unique_ptr<GameObject>> out;
    std::vector<GameObject*> tops;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const Json& r = roots[i];
        const std::string path = "scene[" + std::to_string(i) + "]";
        if (r.is_object() && r.contains("instance")) {
            // A root that is a copy of a template: {"instance": "Car", "position": [...]}
            const std::string where = path + ".instance";
            if (!r["instance"].is_string()) FailAt(e.file, where, "expected a template name");
            auto* tmpl = Resources::Load<GameObject>(r["instance"].get<std::string>());
            if (!tmpl) FailAt(e.file, where, "no template of that name");
            // The template's fields were read when it was built, so the copy is not added to the
            // built list; only its name and transform can be changed here.
            auto copy = CloneDetached(*tmpl);
            if (const Json* n = TextMember(r, "name", e.file, path)) copy->SetName(n->get<std::string>());
            ReadTransform(*copy, r, e.file, path);
            // Copies count as roots too, so "./" paths from other objects in the scene can reach
            // into them.
            tops.push_back(copy.get());
            out.push_back(std::move(copy));
            continue;
        }
        auto root = BuildTree(r, e.file, path, built);
        tops.push_back(root.get());
        out.push_back(std::move(root));
    }
    FileRefCodec codec(e.file, tops, true);
    ReadAll(built, codec, e.file);
    for (Asset* a : codec.dependencies)
        if (DataAsset* d = DataByObject(a)) EnableAsset(*d);
    return out;
}

// Reads and builds the registered content once, so that an error in a file shows here and not when
// the asset is first needed. The first error ends the check.
void Resources::CheckAll() {
    Store& s = S();
    if (s.buildFile.empty())
        throw AssetException("No build list: none of the editor data's files is a build.json naming the scenes");
    // Register accepts names of scenes not yet registered, so this test belongs after the files
    // are loaded.
    for (std::size_t i = 0; i < s.build.size(); ++i)
        if (!s.scenes.count(s.build[i]))
            FailAt(s.buildFile, "build[" + std::to_string(i) + "]", "no scene named '" + s.build[i] + "'");
    for (auto& [name, d] : s.data) ReadDataFields(d);
    for (auto& [name, t] : s.templates) TemplateRoot(t);
    for (auto& [name, e] : s.scenes) {
        // A repeated check skips scenes that passed before, as BuildScene would build them anew
        // each time.
        if (e.checked) continue;
        BuildScene(name);  // built, resolved and dropped: the scene manager builds its own
        e.checked = true;
    }
}

// The name is erased from each map, so the caller need not know the kind, and an unknown name
// changes nothing. The stored object is destroyed, so earlier pointers to it must no longer be
// used.
void Resources::Remove(const std::string& name) {
    Store& s = S();
    s.data.erase(name);
    s.templates.erase(name);
    s.scenes.erase(name);
    s.order.erase(std::remove(s.order.begin(), s.order.end(), name), s.order.end());
}

}  // namespace engine
