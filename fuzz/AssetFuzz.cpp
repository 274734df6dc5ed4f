// The asset loader: one editor file of any content, added to the game's own editor data and
// checked whole as at launch. It either passes or fails with an AssetException that names
// that file; nothing else may escape, crash or hang.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "FuzzCheck.h"
#include "content/Content.h"
#include "platform/assets/Resources.h"
#include "platform/json/JsonText.h"
#include "platform/storage/Store.h"

namespace {

constexpr const char* kFile = "fuzz/input.json";

std::set<std::string> gameNames;  // the names of the game's own assets
std::string buildText;            // the game's build list, put back after an input replaced it

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Store::Use(engine::KeyValueStore::OpenInMemory());
    content::InstallModules();
    content::RegisterTypes();
    engine::Resources::LoadDirectory(CRASH_ASSETS_DIR);
    engine::Resources::CheckAll();
    for (const auto& e : std::filesystem::recursive_directory_iterator(CRASH_ASSETS_DIR)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string text = ReadFile(e.path());
        const auto json = engine::ParseJson(text);
        if (json.contains("build")) buildText = text;
        gameNames.insert(json.contains("name") ? json["name"].get<std::string>() : e.path().stem().string());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = fuzz::Text(data, size);
    // A seed copied from the game's own files names an asset that exists already: it is
    // loaded under a new name, so its members are read rather than refused as a duplicate.
    std::optional<engine::Json> parsed = engine::TryParseJson(text);
    const bool buildList = parsed && parsed->is_object() && parsed->contains("build");
    if (parsed && parsed->is_object()) {
        const auto name = parsed->find("name");
        if (name != parsed->end() && name->is_string() && gameNames.count(name->get<std::string>())) {
            *name = name->get<std::string>() + " (fuzz)";
            text = parsed->dump();
        }
    }
    std::string registered;
    try {
        registered = engine::Resources::AddText(kFile, text);
        engine::Resources::CheckAll();
    } catch (const engine::AssetException& e) {
        const std::string message = e.what();
        fuzz::Expect(message.rfind(std::string(kFile) + ": ", 0) == 0, "the failure names the file", message);
    }
    if (!registered.empty()) engine::Resources::Remove(registered);
    if (buildList) engine::Resources::AddText("build.json", buildText);
    return 0;
}
