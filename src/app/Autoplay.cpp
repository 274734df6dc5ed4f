#include "app/Autoplay.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <limits>
#include <map>
#include <string>

#include "app/AutoplayPlanner.h"
#include "app/AutoplayServices.h"
#include "game/crash/Car.h"
#include "game/crash/CarControl.h"
#include "game/crash/CarSignals.h"
#include "game/crash/GarageServices.h"
#include "game/crash/ILevelCreatorService.h"
#include "level/IGameService.h"
#include "level/ILevelService.h"
#include "level/LevelSignals.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"
#include "platform/random/SeededRandom.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "screens/DefaultFailUI.h"
#include "screens/DefaultMainMenuUI.h"

namespace app {

namespace {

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

void Say(const std::string& text) { engine::Log::Message("Autoplay: " + text); }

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
                " hits, damage " + AutoplayFixed(attemptDamage_) + ", value " + std::to_string(value_));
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
                std::to_string(attemptHits_) + " hits, damage " + AutoplayFixed(attemptDamage_) + "; retrying");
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
            GiveUpOnLevel("the car is stuck at z " + AutoplayFixed(z) + " (upright " + AutoplayFixed(car->transform().up().y) + ", y " + AutoplayFixed(car->transform().position().y) + ", speed " + AutoplayFixed(car->Velocity().Magnitude()) +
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
    AutoplayPlanner pilot_;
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
        engine::Engine::Frame(kAutoplayFrameSeconds);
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
