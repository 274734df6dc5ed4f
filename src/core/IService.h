// The contract of every service kept in the ServiceLocator. The registry calls OnRegister
// right after storing a service, OnGet on every lookup and OnUnregister after removing it.
#pragma once

namespace brindlow {

class IService {
public:
    virtual ~IService() = default;
    virtual void OnGet() = 0;
    virtual void OnRegister() = 0;
    virtual void OnUnregister() = 0;
};

}  // namespace brindlow
