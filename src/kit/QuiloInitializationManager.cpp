/*
 * Holds back ad mediation until remote configuration calls back: Awake starts the waiting routine,
 * Start issues the request, and one flag joins them.
 */
#include "kit/QuiloInitializationManager.h"

#include "kit/QuiloAds.h"
#include "platform/log/Log.h"
#include "platform/sdk/Analytics.h"

namespace quilo {

void QuiloInitializationManager::Awake() { engine::StartRoutine(*this, WaitForRemoteConfig()); }

void QuiloInitializationManager::Start() {
    // The callback may outlive this component, so it goes through a Ref it can test.
    engine::Ref<QuiloInitializationManager> self(this);
    remoteConfig->Initialize([self] {
        if (QuiloInitializationManager* m = self.Get()) m->_remoteConfigInitialized = true;
    });
    engine::GameplayAnalytics::Initialize();
}

engine::Routine QuiloInitializationManager::WaitForRemoteConfig() {
    engine::Log::Message("Waiting for remote config initialization");
    // A failed fetch still sets the flag, so ads start regardless.
    co_await engine::WaitUntil{[this] { return _remoteConfigInitialized; }};
    engine::Log::Message("Remote config initialization completed");
    QuiloAds::Initialize();
}

}  // namespace quilo
