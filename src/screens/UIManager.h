// The screen manager: builds a kept copy of every configured screen at start-up, registers
// it under its role and hides it; afterwards every level signal opens one screen exclusively.
#pragma once

#include <string>

#include "core/IService.h"
#include "core/ServiceLocator.h"
#include "level/IGameService.h"
#include "level/LevelSignals.h"
#include "screens/IUIService.h"

namespace brindlow {

// The game shell's screens; GameService() looks the game service up on every read.
class BaseUHCUI : public BaseUI {
    ENGINE_ABSTRACT_TYPE(BaseUHCUI)
public:
    IGameService& GameService() const { return ServiceLocator::Get<IGameService>(); }
};

// The seven roles: the keys screens are registered and opened under.
class BaseLoadingUI : public BaseUHCUI { ENGINE_ABSTRACT_TYPE(BaseLoadingUI) };
class BaseMainMenuUI : public BaseUHCUI { ENGINE_ABSTRACT_TYPE(BaseMainMenuUI) };
class BaseInGameUI : public BaseUHCUI { ENGINE_ABSTRACT_TYPE(BaseInGameUI) };
class BaseSuspendUI : public BaseUHCUI { ENGINE_ABSTRACT_TYPE(BaseSuspendUI) };
class BaseSuccessUI : public BaseUHCUI { ENGINE_ABSTRACT_TYPE(BaseSuccessUI) };
class BaseFailUI : public BaseUHCUI { ENGINE_ABSTRACT_TYPE(BaseFailUI) };
class BaseFinishUI : public BaseUHCUI { ENGINE_ABSTRACT_TYPE(BaseFinishUI) };

class UHCUIConfig final : public UIConfig {
    ENGINE_TYPE(UHCUIConfig)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "MainMenuUI", MainMenuUI);
        engine::Field(v, "InGameUI", InGameUI);
        engine::Field(v, "SuccessUI", SuccessUI);
        engine::Field(v, "SuspendUI", SuspendUI);
        engine::Field(v, "FinishUI", FinishUI);
        engine::Field(v, "FailUI", FailUI);
        engine::Field(v, "LoadingUI", LoadingUI);
        UIConfig::Fields(v);
    }
    std::vector<ScreenField> ScreenFields() override {
        std::vector<ScreenField> out{{typeid(BaseMainMenuUI), MainMenuUI.Get()}, {typeid(BaseInGameUI), InGameUI.Get()},
                                     {typeid(BaseSuccessUI), SuccessUI.Get()},   {typeid(BaseSuspendUI), SuspendUI.Get()},
                                     {typeid(BaseFinishUI), FinishUI.Get()},     {typeid(BaseFailUI), FailUI.Get()},
                                     {typeid(BaseLoadingUI), LoadingUI.Get()}};
        for (auto& f : UIConfig::ScreenFields()) out.push_back(f);
        return out;
    }

    engine::Ref<BaseMainMenuUI> MainMenuUI;
    engine::Ref<BaseInGameUI> InGameUI;
    engine::Ref<BaseSuccessUI> SuccessUI;
    engine::Ref<BaseSuspendUI> SuspendUI;
    engine::Ref<BaseFinishUI> FinishUI;
    engine::Ref<BaseFailUI> FailUI;
    engine::Ref<BaseLoadingUI> LoadingUI;
};

class UIManager final : public IService {
public:
    static void Bootstrap();  // BeforeFirstScene

    void OnGet() override {}
    void OnRegister() override;
    void OnUnregister() override;

    // Opens the screen of role T, registering a kept copy of the template at `path` first
    // when the role has none.
    template <class T>
    void TryOpen(const std::string& path) {
        TryOpen(typeid(T), path);
    }
    void TryOpen(std::type_index role, const std::string& path);

private:
    void OnLevelContinue(LevelContinueArgs) { TryOpen<BaseInGameUI>("[UI] In Game"); }
    void OnLevelFail(LevelFailArgs) { TryOpen<BaseFailUI>("[UI] Fail"); }
    void OnLevelFinish(LevelFinishArgs) { TryOpen<BaseFinishUI>("[UI] Finish"); }
    void OnLevelLoad(LevelLoadArgs) { TryOpen<BaseLoadingUI>("[UI] Loading"); }
    void OnLevelLoaded(LevelLoadedArgs) { TryOpen<BaseMainMenuUI>("[UI] Main Menu"); }
    void OnLevelSkip(LevelSkipArgs) { TryOpen<BaseMainMenuUI>("[UI] Main Menu"); }
    void OnLevelStart(LevelStartArgs) { TryOpen<BaseInGameUI>("[UI] In Game"); }
    void OnLevelSuccess(LevelSuccessArgs) { TryOpen<BaseSuccessUI>("[UI] Success"); }
    void OnLevelSuspend(LevelSuspendArgs) { TryOpen<BaseSuspendUI>("[UI] Suspend"); }

    IUIService* uiService_ = nullptr;
    engine::Ref<LevelSignals> levelSignals_;
};

// The screen registry's and the screen manager's launch hooks.
void RegisterScreenLaunchHooks();

}  // namespace brindlow
