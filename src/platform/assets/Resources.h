// The resource store: the editor data under assets/ as JSON. Every file is one asset:
//   data asset: {"type": "LevelSignals", "name": "Level Signals", ...fields}
//   template:   {"template": <object>, "name": "Car"}       (an inactive-held object tree)
//   scene:      {"scene": [<object>, ...], "name": "Level"} (its root objects)
//   build list: build.json {"build": ["Boot", "Level", ...]}
// An object is {"name", "active", "layer", "position", "rotation" (Euler degrees), "scale",
// "components": [{"type": "Rigidbody", ...fields}], "children": [...]}. A reference field is
// null, an asset's name ("Level Signals", a template's name), or a path inside the same file
// ("./" its root, "./Wheel/Model" a descendant, "./Wheel:Collider" a component there).
// Every reference to one asset resolves to the same object. An asset's OnEnable runs when it
// is first loaded: by Load/LoadAll, or when something loaded refers to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/JsonFields.h"

namespace engine {

class Resources {
public:
    // Reads every *.json below `dir` (AssetException naming the file and the JSON path of the
    // bad member, whatever failed), and puts the scenes of build.json into the scene
    // manager's build list. Templates and scenes are only registered: CheckAll builds them.
    // A name that is already taken fails the load, unless `keepExisting`: then the asset
    // made before (in code, by a test fixture) stands and the file is skipped.
    static void LoadDirectory(const std::string& dir, bool keepExisting = false);
    // Parses one asset text as if it were a file of that name (tests, generated data), and
    // gives the name it was registered under (empty for a build list or a kept asset). The
    // text is read with the bounded JSON reader: too deep, too large, or a number past a
    // double (1e400) is not valid JSON.
    static std::string AddText(const std::string& fileName, const std::string& text, bool keepExisting = false);
    // The whole editor data, checked before the first scene: a build list is there and names
    // only scenes that exist; every data asset's fields are read, every template is built and
    // every scene is built once and dropped, so every reference is resolved. The first fault
    // is an AssetException naming the file and the JSON path of the member.
    static void CheckAll();
    static void AddAsset(std::unique_ptr<Asset> asset);                 // made in code
    static void AddTemplate(std::unique_ptr<GameObject> templateRoot);  // made in code
    static void Clear();
    // Forgets the asset of this name, whatever its kind (tests, the fuzzer).
    static void Remove(const std::string& name);

    // A data asset, a template's root object or a component on it, by name; null when there
    // is no asset of that name and type.
    template <class T>
    static T* Load(const std::string& name) {
        return dynamic_cast<T*>(LoadObject(name, RefTargetOf<T>()));
    }
    template <class T>
    static std::vector<T*> LoadAll() {
        std::vector<T*> out;
        for (Object* o : LoadAllObjects(RefTargetOf<T>())) out.push_back(dynamic_cast<T*>(o));
        return out;
    }
    static Object* LoadObject(const std::string& name, const RefTarget& target);
    static std::vector<Object*> LoadAllObjects(const RefTarget& target);

    // Builds a scene file's root objects (detached; the scene manager places them).
    static std::vector<std::unique_ptr<GameObject>> BuildScene(const std::string& name);
    static bool HasScene(const std::string& name);
};

}  // namespace engine
