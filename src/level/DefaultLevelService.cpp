/*
 * Connects the stored level counter to a level loader: registration picks the loader, and a load
 * request resolves the level number and starts the loader's task without waiting for it. The
 * loader must be set, by OnRegister or SetLoader, before a load or a name request.
 */
#include "level/DefaultLevelService.h"

#include <limits>
#include <optional>

#include "core/ServiceLocator.h"
#include "core/UnreadableText.h"
#include "level/LevelLoaders.h"
#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/storage/Store.h"

namespace brindlow {

void DefaultLevelService::Bootstrap() { ServiceLocator::Register<ILevelService>(std::make_shared<DefaultLevelService>()); }

void DefaultLevelService::OnBeforeSceneLoad() { ServiceLocator::Get<ILevelService>().LoadLevel(-1); }

void DefaultLevelService::OnRegister() {
    engine::Object* resource = engine::Resources::Load<engine::Object>(LoaderName);
    if (!resource) {
        ownLoader_ = std::make_unique<DefaultLevelLoader>();
        loader_ = ownLoader_.get();
        return;
    }
    // The resource is loaded as a plain object, so this cast decides. A resource of another type
    // throws instead of giving way to the default loader.
    auto* loader = dynamic_cast<ILevelLoader*>(resource);
    if (!loader)
        throw engine::InvalidCastException(std::string("The resource \"") + LoaderName + "\" (" + resource->TypeName() +
                                           ") is not a level loader");
    loader_ = loader;
}

int DefaultLevelService::CurrentLevel() const {
    engine::KeyValueStore& store = engine::Store::Get();
    const int level = store.GetInt(LevelKey, -1);
    // With -1 as the default, a missing counter and a stored negative one look alike here; the
    // stored text below tells them apart.
    if (level >= 0) return level;
    if (const std::optional<std::string> stored = store.GetStoredText(LevelKey)) {
        // One transaction covers both keeping the text and deleting the key, so the counter is not
        // removed without its copy.
        engine::StoreTransaction keep(store);
        const KeptText kept = KeepUnreadableText(store, LevelKey, *stored);
        store.DeleteKey(LevelKey);
        keep.Commit();
        engine::Log::Message(std::string("The level counter \"") + LevelKey + "\" holds '" + *stored +
                             "', which is no level; the game starts again at level 0" + DescribeKept(kept));
    }
    return 0;
}

void DefaultLevelService::SetCurrentLevel(int level) { engine::Store::Get().SetInt(LevelKey, level); }

void DefaultLevelService::IncrementLevel() {
    const int level = CurrentLevel();
    // Adding 1 to the largest int would overflow, which is undefined for signed numbers.
    SetCurrentLevel(level == std::numeric_limits<int>::max() ? level : level + 1);
}

std::string DefaultLevelService::CurrentLevelName() const {
    if (!loader_) throw engine::NullReferenceException("The level service has no loader");
    return loader_->CurrentLevelName();
}

void DefaultLevelService::LoadLevel(int level) {
    if (level == -1) level = CurrentLevel();
    // Nobody awaits the load: a failure reaches the log as an unhandled failure.
    (void)Run(level);
}

engine::Task DefaultLevelService::Run(int level) {
    if (!loader_) throw engine::NullReferenceException("The level service has no loader");
    co_await loader_->Load(level);
}

}  // namespace brindlow
