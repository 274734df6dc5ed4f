// The bot asks for services that a scene may not have (a level without a level creator, a
// start-up without the economy): a missing one is null, not an exception.
#pragma once

#include <exception>

#include "core/ServiceLocator.h"

namespace app {

template <class T>
T* TryService() {
    try {
        return &brindlow::ServiceLocator::Get<T>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace app
