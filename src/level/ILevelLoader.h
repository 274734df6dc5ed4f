// Turns a level number into loaded content: starts the work, checks once per frame until it
// is done, then calls the OnLoaded handlers (in the order they were added) and completes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/routine/Task.h"
#include "platform/scene/SceneManager.h"

namespace brindlow {

class ILevelLoader {
public:
    virtual ~ILevelLoader() = default;
    // The name of the level last started.
    virtual const std::string& CurrentLevelName() const = 0;
    // The completion handlers; callers append to it.
    virtual std::vector<std::function<void()>>& OnLoaded() = 0;
    virtual engine::Task Load(int level) = 0;
};

// The state every loader keeps at run time (not asset content), and the shared steps.
class LevelLoaderBase : public ILevelLoader {
public:
    const std::string& CurrentLevelName() const override { return currentLevelName_; }
    std::vector<std::function<void()>>& OnLoaded() override { return onLoaded_; }

protected:
    // index = level mod count, truncating; an empty list has no index to give.
    static int IndexOf(int level, int count);
    // Tests the operation at once, then once per frame until it is done. No operation (the
    // scene manager refused the load) fails with a null-reference failure.
    static engine::Task WaitForLoad(std::shared_ptr<engine::AsyncOperation> op);
    void CallOnLoaded();

    std::string currentLevelName_;
    std::vector<std::function<void()>> onLoaded_;
};

}  // namespace brindlow
