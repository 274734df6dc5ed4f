// The framework's level service. The level number lives only in the store under "Level" and
// is read on every use; the loader is the resource "Level Loader" when there is one. A stored
// counter that is no level (a text, a negative number) is kept aside under "Level_UNREADABLE"
// and the counter starts again at 0.
#pragma once

#include <memory>

#include "level/ILevelService.h"

namespace brindlow {

class DefaultLevelService final : public ILevelService {
public:
    static constexpr const char* LevelKey = "Level";
    static constexpr const char* LoaderName = "Level Loader";

    // Launch hooks: AfterCodeLoad creates and registers the service; BeforeFirstScene starts
    // loading the saved level.
    static void Bootstrap();
    static void OnBeforeSceneLoad();

    void OnGet() override {}
    void OnRegister() override;
    void OnUnregister() override {}

    int CurrentLevel() const override;
    void SetCurrentLevel(int level);
    std::string CurrentLevelName() const override;
    float CurrentLevelScore() const override { return score_; }
    void SetCurrentLevelScore(float score) override { score_ = score; }
    void LoadLevel(int level) override;
    // The counter + 1; at the largest int it stays there.
    void IncrementLevel() override;
    ILevelLoader* GetLoader() override { return loader_; }
    void SetLoader(ILevelLoader* loader) override { loader_ = loader; }

private:
    engine::Task Run(int level);

    ILevelLoader* loader_ = nullptr;
    std::unique_ptr<ILevelLoader> ownLoader_;  // the fallback loader; assets belong to the store
    float score_ = 0;
};

}  // namespace brindlow
