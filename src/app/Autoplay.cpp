#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "game/crash/Car.h"
#include "game/crash/CarControl.h"
#include "game/crash/CarSignals.h"
#include "game/crash/Element.h"
#include "game/crash/GarageServices.h"
#include "game/crash/ILevelCreatorService.h"
#include "game/crash/LevelCreatorService.h"
#include "game/crash/Obstacle.h"
#include "game/crash/ObstacleData.h"
#include "level/IGameService.h"
#include "level/ILevelService.h"
#include "level/LevelSignals.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/SeededRandom.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "screens/DefaultFailUI.h"
#include "screens/DefaultMainMenuUI.h"

namespace app {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kListenerOrder = 1000;
// Four minutes of play per level when no frame limit is given.
constexpr long long kFramesPerLevel = 60LL * 240;
// Frames between a level's completion and the bot's start: the menu's gallery lays out its
// cards half a second after it opens.
constexpr int kSettleFrames = 40;
// Frames the bot waits for the level to start after tapping play (the menu starts it 0.3 s
// later), then starts it itself.
constexpr int kStartFrames = 120;
// A second between the end of a run and the bot's answer (the result screen opens).
constexpr int kPauseFrames = 60;
// How long a sale or a collection may take to finish the level.
constexpr int kFinishFrames = 60 * 20;
// Game seconds without a new farthest point before a car counts as stuck.
constexpr float kStallSeconds = 20.0f;
constexpr float kProgressMetres = 1.0f;
// The first try of every second level from level 8 on (where levels have three or four
// obstacles) is played carelessly.
constexpr int kCarelessEvery = 2;
constexpr int kFirstCareless = 8;
// Frames more that each retry of a level waits before tapping play, and the most a first try
// waits beyond the settling frames.
constexpr int kRetryDelayFrames = 37;
constexpr int kTapJitterFrames = 30;

template <class T>
T* TryService() {
    try {
        return &brindlow::ServiceLocator::Get<T>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::string Fixed(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

void Say(const std::string& text) { engine::Log::Message("Autoplay: " + text); }

// The careful driver. It watches the colliders of the level's obstacle elements as oriented
// boxes, learns the period of each one's motion from what it has seen, and learns how fast
// the car gains and loses speed. Approaching a stretch of road that an element sweeps, once it
// must decide, it plans the way through: if the car held on from now, would any element of
// that stretch (or of those right after it) meet the car? If so it lets go and the car stops
// with a run-up before the stretch, then waits until going is safe. Once it has chosen to go,
// or when it could no longer stop, it goes through. Glass, which costs little to break
// through, it does not wait for; after a long wait it drives on regardless, as an impatient
// player would.
class Pilot {
public:
    void Reset(game::CarControl& car) {
        car_ = &car;
        tracks_.clear();
        frame_ = 0;
        stillAt_ = std::numeric_limits<float>::infinity();
        stillFor_ = 0.0f;
        goFor_ = 0.0f;
        going_ = -std::numeric_limits<float>::infinity();
        lastSpeed_ = -1.0f;
        auto* creator = dynamic_cast<game::LevelCreatorService*>(TryService<game::ILevelCreatorService>());
        if (!creator) return;
        for (const auto& o : creator->ObstacleInstances()) {
            game::Obstacle* obstacle = o.Get();
            if (!obstacle) continue;
            for (game::Element* element : obstacle->GetComponentsInChildren<game::Element>()) {
                const game::ObstacleData* hit = element->obstacleData.Get();
                if (hit && hit->DamageAmount < kCheapHit) continue;
                for (engine::Collider* c : element->GetComponentsInChildren<engine::Collider>())
                    if (!c->isTrigger) tracks_.push_back(Track{c});
            }
        }
    }

    // Notes where every element is; the bot calls it once per frame, whatever it drives.
    void Watch() {
        for (Track& t : tracks_) {
            engine::Collider* c = t.collider.Get();
            const bool live = c && c->enabled() && c->gameObject().activeInHierarchy();
            t.history.push_back(live ? BoxOf(*c) : Box{});
            if (t.history.size() > kHistory) t.history.erase(t.history.begin());
            if (live) {
                const Box& b = t.history.back();
                const float reach = b.Reach(2);
                t.zlo = std::min(t.zlo, b.centre.z - reach);
                t.zhi = std::max(t.zhi, b.centre.z + reach);
            }
            if (frame_ % kPeriodEvery == 0) t.period = Period(t.history);
        }
        ++frame_;
    }

    // Whether to hold the pointer this frame.
    bool Hold() {
        game::CarControl* car = car_.Get();
        if (!car) return true;
        const float speed = std::max(car->Velocity().z, 0.0f);
        Learn(speed);
        held_ = Decide(*car, speed);
        return held_;
    }

    bool Holding() const { return held_; }

    // The element nearest the car, for telling where a car got stuck ("" when none).
    std::string Nearest() const {
        game::CarControl* car = car_.Get();
        std::string name;
        float best = std::numeric_limits<float>::infinity();
        if (!car) return name;
        for (const Track& t : tracks_) {
            engine::Collider* c = t.collider.Get();
            if (!c || !c->gameObject().activeInHierarchy()) continue;
            const float d = engine::Vector3::Distance(c->bounds().ClosestPoint(car->transform().position()),
                                                      car->transform().position());
            if (d < best) {
                best = d;
                name = c->gameObject().name();
            }
        }
        return name;
    }

private:
    static constexpr std::size_t kHistory = 60 * 9;  // frames of motion remembered
    static constexpr long long kPeriodEvery = 15;    // frames between period estimates
    static constexpr float kCheapHit = 2.0f;         // hits below this are driven through
    static constexpr float kMargin = 0.4f;           // metres kept clear around the car
    static constexpr float kRunUp = 6.0f;            // metres to stop short of a stretch
    static constexpr float kTopSpeed = 17.0f;        // m/s
    static constexpr float kHorizon = 5.0f;          // seconds planned ahead
    static constexpr float kPatienceSeconds = 5.0f;
    static constexpr float kImpatientSeconds = 3.0f;
    static constexpr float kStillMetres = 1.0f;      // less movement than this is standing

    // An oriented box: a collider's shape as the physics world places it.
    struct Box {
        engine::Vector3 centre;
        engine::Vector3 axis[3] = {engine::Vector3::right(), engine::Vector3::up(), engine::Vector3::forward()};
        engine::Vector3 half;
        bool live = false;
        // Half its extent along world axis `k`.
        float Reach(int k) const {
            return std::fabs(axis[0][k]) * half.x + std::fabs(axis[1][k]) * half.y + std::fabs(axis[2][k]) * half.z;
        }
        float Reach(engine::Vector3 d) const {
            return std::fabs(engine::Vector3::Dot(axis[0], d)) * half.x +
                   std::fabs(engine::Vector3::Dot(axis[1], d)) * half.y +
                   std::fabs(engine::Vector3::Dot(axis[2], d)) * half.z;
        }
    };
    struct Track {
        engine::Ref<engine::Collider> collider;
        std::vector<Box> history = {};  // oldest first, one per frame
        int period = 0;                 // frames; 0 while unknown
        float zlo = std::numeric_limits<float>::infinity();  // the stretch of road it sweeps
        float zhi = -std::numeric_limits<float>::infinity();
    };
    struct Zone {
        const Track* track;
        float zlo, zhi;
    };

    static Box BoxOf(engine::Collider& c) {
        Box b;
        b.live = true;
        if (auto* box = dynamic_cast<engine::BoxCollider*>(&c)) {
            const engine::Transform& t = box->transform();
            const engine::Vector3 scale = t.lossyScale();
            b.centre = t.TransformPoint(box->center);
            b.axis[0] = t.TransformDirection(engine::Vector3::right());
            b.axis[1] = t.TransformDirection(engine::Vector3::up());
            b.axis[2] = t.TransformDirection(engine::Vector3::forward());
            b.half = {std::fabs(box->size.x * scale.x) * 0.5f, std::fabs(box->size.y * scale.y) * 0.5f,
                      std::fabs(box->size.z * scale.z) * 0.5f};
            return b;
        }
        const engine::Bounds bounds = c.bounds();
        b.centre = bounds.center;
        b.half = bounds.extents;
        return b;
    }

    // Whether an oriented box meets the axis-aligned box from lo to hi (separating axes).
    static bool Meets(const Box& b, engine::Vector3 lo, engine::Vector3 hi) {
        const engine::Vector3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
        const engine::Vector3 d = b.centre - c;
        const engine::Vector3 world[3] = {engine::Vector3::right(), engine::Vector3::up(), engine::Vector3::forward()};
        auto separated = [&](engine::Vector3 axis) {
            if (axis.SqrMagnitude() < 1e-8f) return false;
            const float r = std::fabs(axis.x) * e.x + std::fabs(axis.y) * e.y + std::fabs(axis.z) * e.z;
            return std::fabs(engine::Vector3::Dot(d, axis)) > r + b.Reach(axis);
        };
        for (const auto& a : world)
            if (separated(a)) return false;
        for (const auto& a : b.axis)
            if (separated(a)) return false;
        for (const auto& a : world)
            for (const auto& o : b.axis)
                if (separated(engine::Vector3::Cross(a, o))) return false;
        return true;
    }

    // Speed gained while held and lost while let go, averaged over the frames seen.
    void Learn(float speed) {
        if (lastSpeed_ >= 0.0f) {
            const float change = (speed - lastSpeed_) / kFrameSeconds;
            if (held_ && speed > 0.5f && speed < kTopSpeed * 0.9f && change > 0.0f)
                acceleration_ += (change - acceleration_) * 0.05f;
            if (!held_ && speed > 1.0f && change < 0.0f) braking_ += (-change - braking_) * 0.05f;
        }
        lastSpeed_ = speed;
    }

    bool Decide(game::CarControl& car, float speed) {
        // Patience runs out when the car has stood in one place too long, however the wait
        // was broken up: an element that looks unsafe one frame and safe the next must not
        // keep the car waiting for ever.
        const float carZ = car.transform().position().z;
        if (std::fabs(carZ - stillAt_) > kStillMetres) {
            stillAt_ = carZ;
            stillFor_ = 0.0f;
        } else {
            stillFor_ += kFrameSeconds;
        }
        if (stillFor_ > kPatienceSeconds && goFor_ <= 0.0f) {
            stillFor_ = 0.0f;
            goFor_ = kImpatientSeconds;
        }
        if (goFor_ > 0.0f) {
            goFor_ -= kFrameSeconds;
            return true;
        }
        const engine::Bounds body = CarBounds(car);
        const engine::Vector3 lo = body.min(), hi = body.max();
        std::vector<Zone> zones;
        bool inside = false;
        for (const Track& t : tracks_) {
            if (!(t.zlo <= t.zhi)) continue;
            const Zone z{&t, t.zlo - kMargin, t.zhi + kMargin};
            if (z.zhi < lo.z) continue;  // behind the car
            if (z.zlo < hi.z) inside = true;
            else zones.push_back(z);
        }
        // In an element's stretch, or with nothing ahead: the way is forward.
        if (inside || zones.empty()) return true;
        std::sort(zones.begin(), zones.end(), [](const Zone& a, const Zone& b) { return a.zlo < b.zlo; });
        const float distance = zones.front().zlo - hi.z;
        const float stopping = speed * speed / (2.0f * braking_);
        // Far enough to stop with a run-up later: nothing to decide yet.
        if (distance > stopping + speed * kFrameSeconds + kRunUp + 0.5f) return true;
        // The stretch ahead and those that follow too closely to stop between them.
        const float carLength = hi.z - lo.z;
        float end = zones.front().zhi;
        bool unsafe = false;
        for (const Zone& z : zones) {
            if (z.zlo > end + carLength + 1.0f) break;
            end = std::max(end, z.zhi);
            if (Meets(z, lo, hi, speed)) {
                unsafe = true;
                break;
            }
        }
        if (!unsafe) {
            going_ = zones.front().zlo;
            return true;
        }
        // Chosen to go already, or too close to stop: go through.
        if (going_ == zones.front().zlo || distance < stopping) return true;
        return false;
    }

    // Whether the element of a zone would meet the car while the car, held from now, is in
    // its stretch.
    bool Meets(const Zone& z, engine::Vector3 lo, engine::Vector3 hi, float speed) const {
        constexpr int kSteps = static_cast<int>(kHorizon * 60.0f);
        const engine::Vector3 pad{kMargin, kMargin, kMargin};
        float v = speed, travelled = 0.0f;
        for (int step = 0; step <= kSteps && lo.z + travelled < z.zhi; ++step) {
            if (hi.z + travelled > z.zlo) {
                Box b;
                if (!Predict(*z.track, step, b)) return true;  // cannot tell: assume the worst
                const engine::Vector3 ahead{0.0f, 0.0f, travelled};
                if (b.live && Meets(b, lo + ahead - pad, hi + ahead + pad)) return true;
            }
            v = std::min(v + acceleration_ * kFrameSeconds, kTopSpeed);
            travelled += v * kFrameSeconds;
        }
        return false;
    }

    static engine::Bounds CarBounds(game::CarControl& car) {
        bool any = false;
        engine::Bounds all{car.transform().position(), engine::Vector3::zero()};
        for (engine::Collider* c : car.gameObject().GetComponents<engine::Collider>()) {
            const engine::Bounds b = c->bounds();
            if (!any) all = b;
            all.Encapsulate(b.min());
            all.Encapsulate(b.max());
            any = true;
        }
        return all;
    }

    // The lag (in frames) at which the motion best repeats itself, or 0 when it has not been
    // watched for two of its periods yet. A still element repeats at every lag.
    static int Period(const std::vector<Box>& h) {
        constexpr int kShortest = 30, kLongest = 60 * 4, kStride = 2;
        const int n = static_cast<int>(h.size());
        int best = 0;
        float bestError = std::numeric_limits<float>::infinity();
        for (int lag = kShortest; lag <= kLongest && 2 * lag <= n; lag += kStride) {
            float error = 0.0f;
            int count = 0;
            for (int i = n - lag; i < n; i += kStride) {
                const Box& a = h[static_cast<std::size_t>(i)];
                const Box& b = h[static_cast<std::size_t>(i - lag)];
                if (a.live != b.live) error += 100.0f;
                else if (a.live)
                    error += (a.centre - b.centre).SqrMagnitude() +
                             (a.axis[0] * a.half.x - b.axis[0] * b.half.x).SqrMagnitude() +
                             (a.axis[1] * a.half.y - b.axis[1] * b.half.y).SqrMagnitude();
                ++count;
            }
            error /= static_cast<float>(std::max(count, 1));
            // A slightly worse fit at a shorter lag wins: the true period, not a multiple.
            if (error < bestError * 0.8f) {
                bestError = error;
                best = lag;
            }
        }
        return best;
    }

    // Where a tracked collider will be `ahead` frames from now, from its motion one or more
    // periods ago; false when that cannot be told.
    static bool Predict(const Track& t, int ahead, Box& out) {
        const int n = static_cast<int>(t.history.size());
        if (n == 0) return false;
        if (ahead <= 0) {
            out = t.history.back();
            return true;
        }
        if (t.period <= 0) return false;
        int at = n - 1 + ahead;
        while (at >= n) at -= t.period;
        if (at < 0) return false;
        out = t.history[static_cast<std::size_t>(at)];
        return true;
    }

    engine::Ref<game::CarControl> car_;
    std::vector<Track> tracks_;
    long long frame_ = 0;
    float stillAt_ = 0.0f;   // where the car has stood since the time below
    float stillFor_ = 0.0f;  // seconds
    float goFor_ = 0.0f;
    float going_ = 0.0f;  // the start of the stretch the pilot chose to go through
    bool held_ = false;
    float lastSpeed_ = -1.0f;
    float acceleration_ = 2.5f;  // m/s^2, learnt
    float braking_ = 6.0f;       // m/s^2, learnt
};

class Bot {
public:
    explicit Bot(const AutoplayOptions& options) : options_(options) {}

    // Looks up the channels and starts (or stops) listening. The bot hears every channel
    // after the game's own listeners, so what it notes has already been acted on.
    void Listen(bool on) {
        if (on) {
            levelSignals_ = engine::Resources::Load<brindlow::LevelSignals>("Level Signals");
            carSignals_ = engine::Resources::Load<game::CarSignals>("Car Signals");
            if (!levelSignals_) {
                Say("there is no \"Level Signals\" asset: nothing to play");
                phase_ = Phase::Done;
            }
        }
        if (brindlow::LevelSignals* s = levelSignals_) {
            Hook(s->OnLevelLoad.Get(), &Bot::OnLoad, on);
            Hook(s->OnLevelLoaded.Get(), &Bot::OnLoaded, on);
            Hook(s->OnLevelStart.Get(), &Bot::OnStart, on);
            Hook(s->OnLevelSuccess.Get(), &Bot::OnSuccess, on);
            Hook(s->OnLevelFail.Get(), &Bot::OnFail, on);
            Hook(s->OnLevelFinish.Get(), &Bot::OnFinish, on);
        }
        if (game::CarSignals* c = carSignals_) {
            Hook(c->carDamageSignal.Get(), &Bot::OnDamage, on);
            Hook(c->contactSignal.Get(), &Bot::OnContact, on);
            Hook(c->carValueSignal.Get(), &Bot::OnValue, on);
            Hook(c->checkPointSignal.Get(), &Bot::OnCheckPoint, on);
            Hook(c->onReturnToCheckPointSignalSignal.Get(), &Bot::OnReturn, on);
        }
    }

    bool Done() const { return phase_ == Phase::Done; }

    // The bot's turn before each frame: it reads what the signals told it since the last
    // frame, acts, and sets the pointer for the frame. Acting between frames keeps the bot
    // out of the middle of any signal raise.
    void BeforeFrame() {
        try {
            Step();
        } catch (const std::exception& e) {
            engine::Log::Exception("Autoplay", e);
            GiveUpOnLevel("the bot's step failed");
        }
        if (click_ > 0) {
            // A tap on a button: down in one frame, up over it in the next.
            engine::Input::FeedPointer(click_ == 2, clickAt_);
            --click_;
            return;
        }
        if (options_.beforeThinking) options_.beforeThinking();
        pilot_.Watch();
        const bool hold = phase_ == Phase::Driving && (careless_ || pilot_.Hold());
        if (options_.afterThinking) options_.afterThinking();
        engine::Input::FeedPointer(hold, {static_cast<float>(engine::Screen::width()) * 0.5f,
                                          static_cast<float>(engine::Screen::height()) * 0.35f});
    }

    // Reads what the summary needs of the world while the last level scene is still loaded.
    AutoplaySummary Finish(long long frames) {
        summary_.frames = frames;
        summary_.completed = summary_.levelsFinished >= options_.levels;
        if (auto* economy = TryService<game::IPlayerEconomyService>()) {
            summary_.hasGold = true;
            summary_.gold = economy->Gold();
        }
        if (auto* levels = TryService<brindlow::ILevelService>()) summary_.finalLevel = levels->CurrentLevel();
        for (const auto& [level, trouble] : trouble_) {
            if (trouble.fails + trouble.stalls <= summary_.worstLevelFails + summary_.worstLevelStalls) continue;
            summary_.worstLevel = level;
            summary_.worstLevelFails = trouble.fails;
            summary_.worstLevelStalls = trouble.stalls;
        }
        return summary_;
    }

private:
    enum class Phase { WaitLevel, Settle, WaitStart, Driving, Succeeded, Ending, NextLevel, Failed, Done };

    template <class Channel, class Method>
    void Hook(Channel* channel, Method method, bool on) {
        if (!channel) return;
        if (on) channel->RegisterListener({this, method}, kListenerOrder);
        else channel->UnregisterListener({this, method});
    }

    // --- listeners: they only take note --------------------------------------------------
    void OnLoad(brindlow::LevelLoadArgs) { loaded_ = false; }
    void OnLoaded(brindlow::LevelLoadedArgs) { loaded_ = true; }
    void OnStart(brindlow::LevelStartArgs) { started_ = true; }
    void OnSuccess(brindlow::LevelSuccessArgs) { succeeded_ = true; }
    void OnFail(brindlow::LevelFailArgs) { failed_ = true; }
    void OnFinish(brindlow::LevelFinishArgs) { finished_ = true; }
    void OnDamage(game::CarDamageAmountData data) {
        attemptDamage_ = std::max(attemptDamage_, data.totalDamageTaken);
        summary_.highestDamage = std::max(summary_.highestDamage, data.totalDamageTaken);
    }
    // The bot only counts these events: it reads them without a copy of their lists.
    void OnContact(const game::ContactDamageData&) {
        ++attemptHits_;
        ++summary_.hits;
    }
    void OnValue(int value) { value_ = value; }
    void OnCheckPoint(const game::CheckPointData&) { ++summary_.checkPoints; }
    void OnReturn(const game::CheckPointData&) { ++summary_.returns; }

    // --- the level loop --------------------------------------------------------------------
    void Step() {
        switch (phase_) {
        case Phase::WaitLevel:
            // The start-up raises OnLevelLoaded once before the level scene exists; a level is
            // there when its level creator is.
            if (!loaded_) return;
            loaded_ = false;
            if (!TryService<game::ILevelCreatorService>()) return;
            Enter(Phase::Settle, kSettleFrames + RetryDelay());
            return;
        case Phase::Settle:
            if (--wait_ > 0) return;
            BeginLevel();
            return;
        case Phase::WaitStart:
            if (started_) {
                Enter(Phase::Driving, 0);
                farthest_ = -std::numeric_limits<float>::infinity();
                lastProgress_ = engine::Time::time();
                return;
            }
            if (--wait_ > 0) return;
            if (++startTries_ > 3) {
                GiveUpOnLevel("the level never started");
                return;
            }
            Game().Start();
            wait_ = kStartFrames;
            return;
        case Phase::Driving:
            Drive();
            return;
        case Phase::Succeeded:
            if (--wait_ > 0) return;
            EndLevel();
            return;
        case Phase::Ending:
            if (finished_) {
                ++summary_.levelsFinished;
                Say("level " + std::to_string(level_) + " finished (" + std::to_string(summary_.levelsFinished) + " of " +
                    std::to_string(options_.levels) + ")");
                if (summary_.levelsFinished >= options_.levels) {
                    Enter(Phase::Done, 0);
                    return;
                }
                Enter(Phase::NextLevel, kPauseFrames);
                return;
            }
            if (--wait_ > 0) return;
            GiveUpOnLevel("the level did not finish after the car was handed in");
            return;
        case Phase::NextLevel:
            if (--wait_ > 0) return;
            LoadLevel();
            return;
        case Phase::Failed:
            if (--wait_ > 0) return;
            Retry();
            return;
        case Phase::Done:
            return;
        }
    }

    void Enter(Phase phase, int frames) {
        phase_ = phase;
        wait_ = frames;
    }

    // A player who retries does not tap at the same moment again: each retry of a level waits
    // a little longer, so the obstacles meet the car in another phase of their motion.
    int RetryDelay() const {
        auto* levels = TryService<brindlow::ILevelService>();
        const int level = levels ? levels->CurrentLevel() : 0;
        auto it = trouble_.find(level);
        const int tries = it == trouble_.end() ? 0 : it->second.fails + it->second.stalls;
        engine::SeededRandom moment(options_.seed * 7919 + level);
        return (moment.Range(0, kTapJitterFrames) + tries * kRetryDelayFrames) % (4 * 60);
    }

    brindlow::IGameService& Game() { return brindlow::ServiceLocator::Get<brindlow::IGameService>(); }

    void LoadLevel() {
        loaded_ = started_ = succeeded_ = failed_ = finished_ = false;
        car_ = nullptr;
        Enter(Phase::WaitLevel, 0);
        Game().LoadLevel();
    }

    // After a fail the player taps the fail screen's retry button; a stuck level, which shows
    // no fail screen, is reloaded directly.
    void Retry() {
        engine::RectTransform* button = nullptr;
        if (auto* screen = engine::World::FindObjectOfType<game::DefaultFailUI>())
            if (engine::Transform* t = screen->transform().Find("Retry Button"))
                button = t->gameObject().GetComponent<engine::RectTransform>();
        if (!failed_ || !button) {
            LoadLevel();
            return;
        }
        loaded_ = started_ = succeeded_ = failed_ = finished_ = false;
        car_ = nullptr;
        Enter(Phase::WaitLevel, 0);
        clickAt_ = button->screenRect().center();
        click_ = 2;
        Say("tapped retry on the fail screen");
    }

    void BeginLevel() {
        level_ = brindlow::ServiceLocator::Get<brindlow::ILevelService>().CurrentLevel();
        if (summary_.firstLevel < 0) summary_.firstLevel = level_;
        ++summary_.attempts;
        attemptHits_ = 0;
        attemptDamage_ = 0.0f;
        startFrame_ = engine::Time::frameCount();
        started_ = succeeded_ = failed_ = finished_ = false;
        startTries_ = 0;
        // A level is played carelessly once; its retries, and every other level, carefully.
        careless_ = level_ >= kFirstCareless && level_ % kCarelessEvery == kCarelessEvery - 1 && level_ != lastCareless_;
        if (careless_) {
            lastCareless_ = level_;
            ++summary_.carelessLevels;
        }

        // With the screens in place the player taps play on the main menu, which readies the
        // gallery's car and starts the level a moment later.
        bool tapped = false;
        if (auto* menu = engine::World::FindObjectOfType<game::DefaultMainMenuUI>()) {
            try {
                menu->OnTapToPlayButton();
                tapped = true;
            } catch (const std::exception& e) {
                engine::Log::Exception("Autoplay: tap to play", e);
            }
        }
        if (tapped) Say("tapped play on the main menu");
        car_ = RunCar();
        if (!car_) car_ = PlaceCar();
        if (!car_) {
            Say("no car to drive: giving up");
            Enter(Phase::Done, 0);
            return;
        }
        pilot_.Reset(*car_);
        Say("playing level " + std::to_string(level_) + " with " + car_->Car()->name() +
            (careless_ ? ", carelessly" : ""));
        if (!tapped) Game().Start();
        Enter(Phase::WaitStart, kStartFrames);
    }

    // The car of the run: the one the gallery (or the bot) made at the level's car start.
    game::CarControl* RunCar() {
        engine::Transform& start = brindlow::ServiceLocator::Get<game::ILevelCreatorService>().CarStart();
        for (game::CarControl* car : start.gameObject().GetComponentsInChildren<game::CarControl>())
            if (car->Car()) return car;
        return nullptr;
    }

    // Without a gallery the bot does what the gallery would: a copy of a model's template at
    // the car start, set up as the car to drive. It takes the cheapest model the player may
    // drive on this level.
    game::CarControl* PlaceCar() {
        int parkLevel = std::numeric_limits<int>::max();
        if (auto* economy = TryService<game::IPlayerEconomyService>()) parkLevel = economy->CurrentCarParkDataData().Value;
        game::Car* model = nullptr;
        for (game::Car* car : engine::Resources::LoadAll<game::Car>()) {
            if (!car->carTemplate || car->requiredLevel > level_ || car->requiredCarParkLevel > parkLevel) continue;
            if (!model || car->cost < model->cost) model = car;
        }
        if (!model) return nullptr;
        engine::Transform& start = brindlow::ServiceLocator::Get<game::ILevelCreatorService>().CarStart();
        engine::GameObject& copy =
            engine::Instantiate(*model->carTemplate, start.position(), start.rotation(), &start);
        auto* car = copy.GetComponent<game::CarControl>();
        if (!car) throw engine::NullReferenceException("The template of " + model->Describe() + " has no CarControl");
        car->Init(*model, true);
        Say("placed a " + model->name() + " at the car start");
        return car;
    }

    void Drive() {
        if (succeeded_) {
            ++summary_.successes;
            Say("level " + std::to_string(level_) + " succeeded after " + Frames() + ", " + std::to_string(attemptHits_) +
                " hits, damage " + Fixed(attemptDamage_) + ", value " + std::to_string(value_));
            Enter(Phase::Succeeded, kPauseFrames);
            return;
        }
        if (failed_) {
            ++summary_.fails;
            ++trouble_[level_].fails;
            if (careless_) ++summary_.carelessFails;
            std::string why = "off the road";
            if (game::CarControl* car = car_.Get()) {
                if (!car->IsWheelsOkay()) {
                    why = "a wheel came off";
                    ++summary_.failsByWheel;
                } else if (car->GetCarDamage() > 90.0f) {
                    why = "damage";
                    ++summary_.failsByDamage;
                } else {
                    ++summary_.failsOffRoad;
                }
            }
            Say("level " + std::to_string(level_) + " failed (" + why + ") after " + Frames() + ", " +
                std::to_string(attemptHits_) + " hits, damage " + Fixed(attemptDamage_) + "; retrying");
            Enter(Phase::Failed, kPauseFrames);
            return;
        }
        game::CarControl* car = car_.Get();
        if (!car) {
            GiveUpOnLevel("the car is gone");
            return;
        }
        const float z = car->transform().position().z;
        if (z > farthest_ + kProgressMetres) {
            farthest_ = z;
            lastProgress_ = engine::Time::time();
        } else if (engine::Time::time() - lastProgress_ > kStallSeconds) {
            GiveUpOnLevel("the car is stuck at z " + Fixed(z) + " (upright " + Fixed(car->transform().up().y) + ", y " + Fixed(car->transform().position().y) + ", speed " + Fixed(car->Velocity().Magnitude()) +
                          (careless_ || pilot_.Holding() ? ", held" : ", waiting") + ", beside the " +
                          pilot_.Nearest() + ")");
        }
    }

    // Sells the car of the run, or collects it into the car park every second level while the
    // park has room, as the success screen's two buttons would.
    void EndLevel() {
        game::CarSignals* signals = carSignals_;
        if (!signals) {
            Say("there is no \"Car Signals\" asset to sell the car through: stopping");
            Enter(Phase::Done, 0);
            return;
        }
        bool collect = summary_.levelsFinished % 2 == 1 && signals->carCollectSignal;
        if (collect) {
            auto* collection = TryService<game::ICarCollectionService>();
            try {
                collect = collection && !collection->IsParkFull();
            } catch (const std::exception&) {
                collect = false;  // no car park in this level
            }
        }
        finished_ = false;
        if (collect) {
            ++summary_.collected;
            Say("collecting the car");
            signals->carCollectSignal->Raise();
        } else {
            ++summary_.sold;
            Say("selling the car for " + std::to_string(value_));
            signals->carSellSignal->Raise();
        }
        Enter(Phase::Ending, kFinishFrames);
    }

    void GiveUpOnLevel(const std::string& why) {
        ++summary_.stalls;
        ++trouble_[level_].stalls;
        failed_ = false;
        Say("level " + std::to_string(level_) + ": " + why + "; reloading it");
        Enter(Phase::Failed, kPauseFrames);
    }

    std::string Frames() const { return std::to_string(engine::Time::frameCount() - startFrame_) + " frames"; }

    struct Trouble {
        int fails = 0;
        int stalls = 0;
    };

    AutoplayOptions options_;
    AutoplaySummary summary_;
    std::map<int, Trouble> trouble_;  // by level
    Pilot pilot_;
    bool careless_ = false;
    int lastCareless_ = -1;
    int click_ = 0;  // frames of a tap still to feed
    engine::Vector2 clickAt_;
    brindlow::LevelSignals* levelSignals_ = nullptr;
    game::CarSignals* carSignals_ = nullptr;

    Phase phase_ = Phase::WaitLevel;
    int wait_ = 0;
    int startTries_ = 0;
    bool loaded_ = false, started_ = false, succeeded_ = false, failed_ = false, finished_ = false;

    int level_ = -1;
    engine::Ref<game::CarControl> car_;
    long long startFrame_ = 0;
    int attemptHits_ = 0;
    float attemptDamage_ = 0.0f;
    int value_ = 0;
    float farthest_ = 0.0f;
    float lastProgress_ = 0.0f;
};

}  // namespace

void WriteSummary(std::ostream& out, const AutoplaySummary& s) {
    out << "Autoplay summary\n";
    out << "levels finished: " << s.levelsFinished << "\n";
    out << "completed: " << (s.completed ? "yes" : "no") << "\n";
    out << "levels played: " << s.attempts << "\n";
    out << "successes: " << s.successes << "\n";
    out << "fails: " << s.fails << "\n";
    out << "fails by damage: " << s.failsByDamage << "\n";
    out << "fails by a lost wheel: " << s.failsByWheel << "\n";
    out << "fails off the road: " << s.failsOffRoad << "\n";
    out << "stalls: " << s.stalls << "\n";
    out << "careless levels: " << s.carelessLevels << "\n";
    out << "careless fails: " << s.carelessFails << "\n";
    out << "worst level: "
        << (s.worstLevel < 0 ? std::string("none")
                             : std::to_string(s.worstLevel) + " (" + std::to_string(s.worstLevelFails) + " fails, " +
                                   std::to_string(s.worstLevelStalls) + " stalls)")
        << "\n";
    out << "sold: " << s.sold << "\n";
    out << "collected: " << s.collected << "\n";
    out << "hits: " << s.hits << "\n";
    out << "checkpoints: " << s.checkPoints << "\n";
    out << "returns to checkpoint: " << s.returns << "\n";
    out << "highest damage: " << Fixed(s.highestDamage) << "\n";
    out << "gold: " << (s.hasGold ? std::to_string(s.gold) : std::string("none")) << "\n";
    out << "first level: " << s.firstLevel << "\n";
    out << "final level: " << s.finalLevel << "\n";
    out << "frames: " << s.frames << "\n";
}

AutoplaySummary RunAutoplay(const AutoplayOptions& options) {
    Bot bot(options);
    bot.Listen(true);
    engine::Engine::Launch();
    const long long limit = options.frameLimit > 0 ? options.frameLimit
                                                   : kFramesPerLevel * std::max(options.levels, 1);
    long long frames = 0;
    while (!bot.Done() && frames < limit) {
        if (options.beforeFrame) options.beforeFrame();
        bot.BeforeFrame();
        engine::Engine::Frame(kFrameSeconds);
        if (options.afterFrame) options.afterFrame();
        ++frames;
    }
    if (!bot.Done()) Say("stopped at the frame limit (" + std::to_string(limit) + ")");
    AutoplaySummary summary = bot.Finish(frames);
    engine::Input::FeedPointer(false, {});
    engine::Engine::Shutdown();
    bot.Listen(false);

    // Once, on the standard output: the log goes to the standard error as well, so a copy
    // there would show the summary twice.
    WriteSummary(std::cout, summary);
    std::cout << std::flush;
    return summary;
}

}  // namespace app
