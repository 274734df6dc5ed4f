/*
 * Writes a log line for six of the level signals. RegisterLevelTrace adds a launch hook that
 * subscribes one handler per signal on a shared object, and each handler passes its signal's name
 * and level to a single formatter.
 */
#include "app/LevelTrace.h"

#include "level/LevelSignals.h"
#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"

namespace app {

namespace {
struct Trace {
    static void Line(const char* signal, const std::string& level) {
        std::string text = std::string("Level signal ") + signal;
        if (!level.empty()) text += ": Level " + level;
        engine::Log::Message(text);
    }
    void Load(brindlow::LevelLoadArgs a) { Line("OnLevelLoad", a.Level); }
    void Loaded(brindlow::LevelLoadedArgs a) { Line("OnLevelLoaded", a.Level); }
    void Start(brindlow::LevelStartArgs a) { Line("OnLevelStart", a.Level); }
    void Fail(brindlow::LevelFailArgs a) { Line("OnLevelFail", a.Level); }
    void Success(brindlow::LevelSuccessArgs a) { Line("OnLevelSuccess", a.Level); }
    void Finish(brindlow::LevelFinishArgs) { Line("OnLevelFinish", ""); }
};
// The callbacks hold a bare pointer to this object, which is no engine::Object and so has no
// handle to guard it; its static lifetime keeps that pointer valid.
Trace gTrace;
}  // namespace

void RegisterLevelTrace() {
    // main calls RegisterLevelTrace before it loads the editor data, so the lookup of the asset
    // has to wait inside the hook.
    engine::LaunchHooks::Register(engine::StartupPhase::BeforeFirstScene, "level trace", [] {
        auto* s = engine::Resources::Load<brindlow::LevelSignals>("Level Signals");
        if (!s) return;
        // Heard before every other listener, so the line precedes what the signal causes.
        s->OnLevelLoad->RegisterListener({&gTrace, &Trace::Load}, -1000);
        s->OnLevelLoaded->RegisterListener({&gTrace, &Trace::Loaded}, -1000);
        s->OnLevelStart->RegisterListener({&gTrace, &Trace::Start}, -1000);
        s->OnLevelFail->RegisterListener({&gTrace, &Trace::Fail}, -1000);
        s->OnLevelSuccess->RegisterListener({&gTrace, &Trace::Success}, -1000);
        s->OnLevelFinish->RegisterListener({&gTrace, &Trace::Finish}, -1000);
    });
}

}  // namespace app
