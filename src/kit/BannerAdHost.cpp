#include "kit/BannerAdHost.h"

#include "platform/object/World.h"

namespace quilo {

void BannerAdHost::Awake() {
    if (!persist) return;
    if (BannerAdHost* live = _instance.Get(); live && live != this) {
        engine::World::Destroy(&gameObject());
        return;
    }
    _instance = this;
    engine::World::DontDestroyOnLoad(gameObject());
}

void BannerAdHost::Start() {
    // A kept host's newcomer is on its way out and shows nothing.
    if (persist && _instance.Get() != this) return;
    adUnit->Show();
}

}  // namespace quilo
