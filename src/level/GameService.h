// The framework's game service: raises the level signals and keeps the level loop going
// (advances the counter on finish, loads the current level when a load is announced, and
// raises OnLevelLoaded when the loader completes).
#pragma once

#include <memory>

#include "level/IGameService.h"
#include "level/ILevelService.h"
#include "level/LevelSignals.h"

namespace brindlow {

class GameService final : public IGameService {
public:
    static constexpr const char* SignalsName = "Level Signals";
    // Launch hook (AfterFirstScene): creates and registers the service.
    static void Bootstrap();

    void OnGet() override {}
    void OnRegister() override;
    void OnUnregister() override {}

    void Start() override;
    void Suspend() override;
    void Continue() override;
    void Fail() override;
    void Success() override;
    void Finish() override;
    void Skip() override;
    void LoadLevel() override;

    void InitLevelLoop(ILevelService& levelService);
    void LevelLoaded();

private:
    LevelSignals& Signals() const;
    // Throws NullReferenceException naming ILevelService when set-up found none.
    ILevelService& LevelService() const;
    std::string LevelText() const;
    void OnLevelFinished(LevelFinishArgs);
    void OnLevelLoadAnnounced(LevelLoadArgs);

    engine::Ref<LevelSignals> levelSignals_;
    ILevelService* levelService_ = nullptr;  // held by the registry for the whole process
};

// Registers the framework's level hooks in their launch phases.
void RegisterLevelLaunchHooks();

}  // namespace brindlow
