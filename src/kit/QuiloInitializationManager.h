// QuiloInitializationManager: the kit's start-up. Created with the first scene, it waits,
// testing once per frame, for the remote configuration to report that its fetch has been
// requested; then it lets the ad-mediation SDK initialise. At its first frame it starts the
// remote configuration and the game-analytics SDK.
#pragma once

#include "kit/RemoteConfig.h"
#include "platform/object/Component.h"
#include "platform/routine/Routine.h"

namespace quilo {

class QuiloInitializationManager final : public engine::Component {
    ENGINE_TYPE(QuiloInitializationManager)
public:
    void Fields(engine::FieldVisitor& v) override { engine::Field(v, "remoteConfig", remoteConfig); }

    void Awake() override;
    void Start() override;

    engine::Routine WaitForRemoteConfig();

    bool remoteConfigInitialized() const { return _remoteConfigInitialized; }

    engine::Ref<RemoteConfig> remoteConfig;

private:
    bool _remoteConfigInitialized = false;
};

}  // namespace quilo
