/*
 * Runs the level loop through signals: the public operations raise them, and two listeners turn
 * the finish and load signals into a counter step and a load. When the loader completes, it calls
 * back into LevelLoaded, which announces the level. Finishing advances the counter but loads
 * nothing; the next level needs a load signal of its own. Registration does the wiring, so the
 * signals asset and the level service with its loader must exist by then.
 */
#include "level/GameService.h"

#include "core/SerializableIdentity.h"
#include "core/ServiceLocator.h"
#include "level/DefaultLevelService.h"
#include "platform/assets/Resources.h"
#include "platform/scene/Engine.h"

namespace brindlow {

void GameService::Bootstrap() { ServiceLocator::Register<IGameService>(std::make_shared<GameService>()); }

void GameService::OnRegister() {
    levelSignals_ = engine::Resources::Load<LevelSignals>(SignalsName);
    levelService_ = &ServiceLocator::Get<ILevelService>();
    InitLevelLoop(*levelService_);
}

LevelSignals& GameService::Signals() const {
    if (!levelSignals_) throw engine::NullReferenceException(std::string("The asset \"") + SignalsName + "\" is missing");
    return *levelSignals_;
}

ILevelService& GameService::LevelService() const {
    if (!levelService_)
        throw engine::NullReferenceException("The game service has no level service: (" + ServiceName<ILevelService>() +
                                             ") was missing when it registered");
    return *levelService_;
}

std::string GameService::LevelText() const { return std::to_string(LevelService().CurrentLevel()); }

void GameService::InitLevelLoop(ILevelService& levelService) {
    levelService_ = &levelService;
    LevelSignals& s = Signals();
    s.OnLevelFinish->RegisterListener({this, &GameService::OnLevelFinished}, 0);
    ILevelLoader* loader = levelService.GetLoader();
    if (!loader) throw engine::NullReferenceException("The level service has no loader");
    // The handler holds a bare pointer to this service, and each call of InitLevelLoop appends
    // another one, so set-up belongs once per loader.
    loader->OnLoaded().push_back([this] { LevelLoaded(); });
    // The launch hook before the first scene has already started this level's load, so both
    // signals are raised here on its behalf.
    s.OnLevelLoad->Raise(LevelLoadArgs{LevelText()});
    s.OnLevelLoaded->Raise(LevelLoadedArgs{LevelText()});
    // Registered only after the raise above; otherwise that raise would come back through
    // OnLevelLoadAnnounced and load the level a second time.
    s.OnLevelLoad->RegisterListener({this, &GameService::OnLevelLoadAnnounced}, 0);
}

// The end of a level is one commit: the records of the running scene (the gold and the car
// just earned) and the advanced counter are stored together, so a level never counts as done
// without its earnings.
void GameService::OnLevelFinished(LevelFinishArgs) {
    SerializableIdentity::SaveAllWith([this] { levelService_->IncrementLevel(); });
}
// The level text in the record is ignored. With -1 the level service reads the counter, so a load
// after a finish gets the advanced level.
void GameService::OnLevelLoadAnnounced(LevelLoadArgs) { levelService_->LoadLevel(-1); }

void GameService::LevelLoaded() { Signals().OnLevelLoaded->Raise(LevelLoadedArgs{LevelText()}); }

void GameService::Start() { Signals().OnLevelStart->Raise(LevelStartArgs{LevelText()}); }
void GameService::Suspend() { Signals().OnLevelSuspend->Raise(LevelSuspendArgs{}); }
void GameService::Continue() { Signals().OnLevelContinue->Raise(LevelContinueArgs{}); }
void GameService::Fail() {
    LevelFailArgs args;
    args.Level = LevelText();
    args.Score = LevelService().CurrentLevelScore();
    args.Progression = 0;
    Signals().OnLevelFail->Raise(args);
}
void GameService::Success() {
    LevelSuccessArgs args;
    args.Level = LevelText();
    args.Score = LevelService().CurrentLevelScore();
    Signals().OnLevelSuccess->Raise(args);
}
void GameService::Finish() { Signals().OnLevelFinish->Raise(LevelFinishArgs{}); }
void GameService::Skip() { Signals().OnLevelSkip->Raise(LevelSkipArgs{}); }
// Only announces the load; the work starts in OnLevelLoadAnnounced.
void GameService::LoadLevel() { Signals().OnLevelLoad->Raise(LevelLoadArgs{LevelText()}); }

// The level service has to be registered first, because both later hooks lead to a lookup of it in
// the ServiceLocator.
void RegisterLevelLaunchHooks() {
    using engine::LaunchHooks;
    using engine::StartupPhase;
    LaunchHooks::Register(StartupPhase::AfterCodeLoad, "DefaultLevelService::Bootstrap", &DefaultLevelService::Bootstrap);
    LaunchHooks::Register(StartupPhase::BeforeFirstScene, "DefaultLevelService::OnBeforeSceneLoad",
                          &DefaultLevelService::OnBeforeSceneLoad);
    LaunchHooks::Register(StartupPhase::AfterFirstScene, "GameService::Bootstrap", &GameService::Bootstrap);
}

}  // namespace brindlow
