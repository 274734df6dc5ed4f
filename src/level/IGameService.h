// The level loop's switchboard: one operation per level event, each raising the matching
// signal of "Level Signals" with its record. No state, no guards.
#pragma once

#include "core/IService.h"

namespace brindlow {

class IGameService : public IService {
public:
    virtual void Start() = 0;
    virtual void Suspend() = 0;
    virtual void Continue() = 0;
    virtual void Fail() = 0;
    virtual void Success() = 0;
    virtual void Finish() = 0;
    virtual void Skip() = 0;
    virtual void LoadLevel() = 0;
};

}  // namespace brindlow
