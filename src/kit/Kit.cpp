/*
 * Holds the two calls that act on the kit as a whole: one hands its types to the engine's type
 * registry, the other empties the state its classes keep in statics. Neither calls the other.
 */
#include "kit/Kit.h"

#include "kit/AdEvents.h"
#include "kit/AttributionTracker.h"
#include "kit/BannerAdHost.h"
#include "kit/BannerAdUnit.h"
#include "kit/InterstitialAdHost.h"
#include "kit/InterstitialAdUnit.h"
#include "kit/LevelEvents.h"
#include "kit/QuiloAds.h"
#include "kit/QuiloEventManager.h"
#include "kit/QuiloInitializationManager.h"
#include "kit/RemoteConfig.h"
#include "kit/RemoteConfigTracker.h"
#include "kit/RewardedAdHost.h"
#include "kit/RewardedAdUnit.h"
#include "kit/Settings.h"
#include "platform/object/TypeRegistry.h"

namespace quilo {

void RegisterKitTypes() {
    using engine::TypeRegistry;
    // The concrete types are listed one by one; the abstract bases Event and FullScreenAdUnit are
    // not. A new component or asset type needs its own line here.
    TypeRegistry::Register<LevelStartEvent>();
    TypeRegistry::Register<LevelFailEvent>();
    TypeRegistry::Register<LevelSuccessEvent>();
    TypeRegistry::Register<VariableGroupLoadedEvent>();
    TypeRegistry::Register<UserAttributedEvent>();
    TypeRegistry::Register<AdImpressionEvent>();
    TypeRegistry::Register<AdImpressionMissedEvent>();
    TypeRegistry::Register<AdImpressionSkippedEvent>();
    TypeRegistry::Register<QuiloEventManager>();

    TypeRegistry::Register<Settings>();
    TypeRegistry::Register<RemoteConfig>();
    TypeRegistry::Register<RemoteConfigTracker>();
    TypeRegistry::Register<QuiloInitializationManager>();
    TypeRegistry::Register<AttributionTracker>();

    TypeRegistry::Register<QuiloAds>();
    TypeRegistry::Register<InterstitialSettings>();
    TypeRegistry::Register<InterstitialAdUnit>();
    TypeRegistry::Register<InterstitialAdHost>();
    TypeRegistry::Register<RewardedAdUnit>();
    TypeRegistry::Register<RewardedAdHost>();
    TypeRegistry::Register<BannerSettings>();
    TypeRegistry::Register<BannerAdUnit>();
    TypeRegistry::Register<BannerAdHost>();
}

// A class that gains process-wide state needs its reset added here, or one test's values carry
// over into the next.
void ResetKitStatics() {
    RemoteConfig::ResetLoaded();
    RemoteConfigTracker::ResetInstance();
    QuiloAds::ResetInstance();
    // If an old host were still alive and held here, a new persistent host would destroy its own
    // object in Awake.
    BannerAdHost::ResetInstance();
    AndroidEventStreamProxy::ResetNativeClass();
}

}  // namespace quilo
