#include "level/DefaultLevelService.h"

#include "core/ServiceLocator.h"
#include "level/LevelLoaders.h"
#include "platform/assets/Resources.h"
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
    auto* loader = dynamic_cast<ILevelLoader*>(resource);
    if (!loader)
        throw engine::InvalidCastException(std::string("The resource \"") + LoaderName + "\" (" + resource->TypeName() +
                                           ") is not a level loader");
    loader_ = loader;
}

int DefaultLevelService::CurrentLevel() const { return engine::Store::Get().GetInt(LevelKey, 0); }

void DefaultLevelService::SetCurrentLevel(int level) { engine::Store::Get().SetInt(LevelKey, level); }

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
