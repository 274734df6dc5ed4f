// The level service: the current level (0-based, kept in the store under "Level"), its
// name and score, and asynchronous level loading through the chosen loader.
#pragma once

#include <string>

#include "core/IService.h"
#include "level/ILevelLoader.h"

namespace brindlow {

class ILevelService : public IService {
public:
    virtual int CurrentLevel() const = 0;
    virtual std::string CurrentLevelName() const = 0;
    virtual float CurrentLevelScore() const = 0;
    virtual void SetCurrentLevelScore(float score) = 0;
    // -1 loads the current level. Returns once the loader reached its first one-frame wait.
    virtual void LoadLevel(int level) = 0;
    virtual void IncrementLevel() = 0;
    virtual ILevelLoader* GetLoader() = 0;
    virtual void SetLoader(ILevelLoader* loader) = 0;
};

}  // namespace brindlow
