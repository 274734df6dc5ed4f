#include "platform/sdk/Sdk.h"

#include <algorithm>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/NativeBridge.h"
#include "platform/sdk/NativeEventStream.h"
#include "platform/sdk/RemoteConfigClient.h"
#include "platform/time/Time.h"

namespace engine {

namespace {

struct Delivery {
    std::int64_t due;
    const char* what;
    std::function<void()> fn;
};

// Room for the deliveries of several ads at once, so that posting one allocates nothing.
constexpr std::size_t kDeliveryRoom = 32;

struct State {
    State() {
        pending.reserve(kDeliveryRoom);
        spare.reserve(kDeliveryRoom);
    }
    SdkSettings settings;
    SdkJournal journal;
    std::vector<Delivery> pending;  // in posting order
    std::vector<Delivery> spare;    // the room the delivery stage takes what is due into
};

State& S() {
    static State s;
    return s;
}

const char kStageOwner = 0;

void ResetStandIns() {
    S().pending.clear();
    S().journal.Clear();
    AdMediation::Reset();
    Attribution::Reset();
    RemoteConfigClient::Reset();
    AppAnalytics::Reset();
    GameplayAnalytics::Reset();
    NativeEventStream::Reset();
    NativeBridge::Clear();
}

}  // namespace

SdkJournal& CurrentSdkJournal() { return S().journal; }

void Sdk::Install(SdkSettings settings) {
    ResetStandIns();
    S().settings = std::move(settings);
    RemoteConfigClient::Reset();  // takes the values activated in an earlier run from the new settings
    NativeEventStream::Register();
    Engine::RemoveStages(&kStageOwner);
    Engine::AddStage(FrameStage::Input, &kStageOwner, [](float) { Update(); });
    // A named journal file receives every entry as it happens: memory keeps only the latest.
    if (!S().settings.journalFile.empty()) {
        try {
            S().journal.StreamTo(S().settings.journalFile);
        } catch (const std::exception& e) {
            Log::Exception("SDK journal", e);
        }
    }
}

void Sdk::Reset() {
    ResetStandIns();
    S().settings = SdkSettings{};
    Engine::RemoveStages(&kStageOwner);
}

SdkSettings& Sdk::Settings() { return S().settings; }

SdkJournal& Sdk::Journal() { return S().journal; }

bool Sdk::WriteJournal() {
    if (S().journal.streaming()) {
        S().journal.Flush();
        return true;
    }
    if (S().settings.journalFile.empty()) return false;
    S().journal.WriteToFile(S().settings.journalFile);
    return true;
}

void Sdk::Post(int frames, const char* what, std::function<void()> fn) {
    if (!fn) return;
    S().pending.push_back({Time::frameCount() + std::max(1, frames), what, std::move(fn)});
}

int Sdk::PendingCount() { return static_cast<int>(S().pending.size()); }

void Sdk::Update() {
    const std::int64_t now = Time::frameCount();
    // Taken out first: a delivery may post more (they are due in a later frame). The list
    // they are taken into keeps its room from frame to frame; a delivery that runs the stage
    // itself finds it taken and uses a list of its own.
    std::vector<Delivery> due = std::move(S().spare);
    auto& pending = S().pending;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& d : due) {
        try {
            d.fn();
        } catch (const std::exception& e) {
            Log::Exception(std::string("SDK delivery ") + d.what, e);
        }
    }
    due.clear();
    if (due.capacity() > S().spare.capacity()) S().spare = std::move(due);
}

Task ContinueWithOnMainThread(const Task& task, std::function<void(const Task&)> fn) {
    TaskSource source;
    task.ContinueWith([source, fn = std::move(fn)](const Task& ended) mutable {
        Sdk::Post(1, "main-thread continuation", [source, fn, ended]() mutable {
            try {
                if (fn) fn(ended);
            } catch (...) {
                source.SetException(std::current_exception());
                return;
            }
            source.SetResult();
        });
    });
    return source.task();
}

}  // namespace engine
