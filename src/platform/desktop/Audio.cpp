/*
 * Computes every clip as samples in memory and mixes the running ones into SDL's output. The
 * constructor opens the device, renders the clips at the rate it was granted and only then starts
 * playback; from there SDL calls Callback on its own thread, which hands the buffer to Mix. Play
 * adds voices from the caller's thread, so both sides touch `voices_` under the device lock.
 * Voices point into `clips_`, which must therefore stay unchanged once playback runs.
 */
#include "platform/desktop/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr std::size_t kMaxVoices = 16;

// Only `text` is lowered, so `word` has to be given in lower case.
bool Has(const std::string& text, const char* word) {
    std::string lower(text);
    // The unsigned char matters: std::tolower is undefined for negative values, which bytes beyond
    // ASCII can be in a plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(word) != std::string::npos;
}
}  // namespace

Sound SoundForName(const std::string& name) {
    // The obstacle kinds come before the plain crash words, which their clip names also hold.
    struct Word {
        const char* word;
        Sound sound;
    };
    static constexpr Word kWords[] = {
        {"glass", Sound::Glass}, {"hammer", Sound::Hammer}, {"bar", Sound::Bar},   {"roller", Sound::Roller},
        {"crash", Sound::Crash}, {"hit", Sound::Crash},     {"impact", Sound::Crash}, {"coin", Sound::Coin},
        {"gold", Sound::Coin},   {"money", Sound::Coin},    {"sell", Sound::Coin},  {"reward", Sound::Coin},
    };
    // The first match in table order wins: "hammer_hit" gives Hammer, though it also holds "hit".
    for (const Word& w : kWords)
        if (Has(name, w.word)) return w.sound;
    return Sound::Click;
}

// Each case renders its length in seconds times `rate` samples and works in seconds through `t`,
// so length and pitch stay the same at any rate. The exp(-t * k) factors are the fade-outs; a
// larger k dies sooner.
Clip MakeClip(Sound sound, int rate) {
    Clip clip;
    const float r = static_cast<float>(rate);
    // A fixed start makes the noise, and so every clip, the same on each run. It must not be zero,
    // since the shifts and xors below would then yield zero for ever.
    std::uint32_t noise = 0x9E3779B9u;
    auto next = [&] {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // The low 16 bits map to the full range: 0 gives -1 and 65535 gives 1.
        return static_cast<float>(noise & 0xFFFFu) / 32767.5f - 1.0f;
    };
    switch (sound) {
    case Sound::Crash: {
        // The car's body: a falling low tone under a burst of filtered noise, metal crumpling.
        const int n = static_cast<int>(r * 0.45f);
        float low = 0;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / r;
            // As this multiplies the whole of `t` in the sine, the tone heard falls twice as fast
            // as the value: from 90 Hz to 45 Hz by the end of the clip.
            const float pitch = 90.0f - 50.0f * t;
            // A simple low-pass filter: each sample goes 8% of the way to the new noise value.
            // That also makes it quieter, hence the factor of 3 below.
            low += (next() - low) * 0.08f;
            const float body = std::sin(kTwoPi * pitch * t) * std::exp(-t * 9.0f);
            const float grit = low * 3.0f * std::exp(-t * 14.0f);
            clip.samples.push_back(std::clamp(body * 0.65f + grit * 0.45f, -1.0f, 1.0f));
        }
        break;
    }
    case Sound::Hammer: {
        // A heavy head landing: a deep tone sagging in pitch, a dull knock on top, and a
        // rumble of low noise under both.
        const int n = static_cast<int>(r * 0.55f);
        float low = 0, phase = 0;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / r;
            // The phase is summed sample by sample because the pitch changes and then holds: it
            // sags from 62 to 38 Hz in the first quarter second, and the wave stays unbroken where
            // the fall ends.
            phase += kTwoPi * (62.0f - 24.0f * std::min(t * 4.0f, 1.0f)) / r;
            // A smaller share than the crash's 8% leaves only deeper noise, and less of it, so it
            // is raised by 6 below.
            low += (next() - low) * 0.02f;
            const float body = std::sin(phase) * std::exp(-t * 6.5f);
            const float knock = std::sin(kTwoPi * 140.0f * t) * std::exp(-t * 45.0f);
            const float rumble = low * 6.0f * std::exp(-t * 9.0f);
            clip.samples.push_back(std::clamp(body * 0.7f + knock * 0.3f + rumble * 0.25f, -1.0f, 1.0f));
        }
        break;
    }
    case Sound::Bar: {
        // A struck steel bar: the inharmonic modes of a free bar (1 : 2.76 : 5.40 : 8.93), the
        // higher ones dying sooner, after a short scrape of the strike.
        constexpr float kModes[] = {1.0f, 2.76f, 5.40f, 8.93f};
        // These add up to 0.8, and the scrape adds at most 0.2, so the sum stays within 1.
        constexpr float kLevels[] = {0.3f, 0.25f, 0.15f, 0.1f};
        constexpr float kDecays[] = {1.6f, 2.4f, 5.0f, 9.0f};
        const int n = static_cast<int>(r * 0.9f);
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / r;
            float s = next() * std::exp(-t * 90.0f) * 0.2f;
            for (int k = 0; k < 4; ++k)
                s += std::sin(kTwoPi * 330.0f * kModes[k] * t) * std::exp(-t * kDecays[k]) * kLevels[k];
            clip.samples.push_back(std::clamp(s, -1.0f, 1.0f));
        }
        break;
    }
    case Sound::Roller: {
        // A heavy drum rolling over sheet metal: a low grinding rumble beaten by knocks about
        // fifteen times a second, each a little louder or softer than the last.
        const int n = static_cast<int>(r * 0.75f);
        // 2940 samples at 44100. The rate must be at least 15, as a spacing of 0 would make the
        // modulo below divide by zero.
        const int knockEvery = static_cast<int>(r / 15.0f);
        float low = 0, grit = 0, knockLevel = 1.0f;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / r;
            // Drawn once at the start of a knock and held through it, between 0.6 and 1. The first
            // sample already draws one, replacing the initial level.
            if (i % knockEvery == 0) knockLevel = 0.6f + 0.4f * std::fabs(next());
            const float sinceKnock = static_cast<float>(i % knockEvery) / r;
            low += (next() - low) * 0.03f;
            grit += (next() - grit) * 0.3f;
            const float knock = (grit * 1.6f + std::sin(kTwoPi * 95.0f * sinceKnock)) * std::exp(-sinceKnock * 60.0f);
            // The rise over the first 20 ms keeps the clip from starting with a click.
            const float envelope = std::min(t / 0.02f, 1.0f) * std::exp(-t * 2.5f);
            const float s = (low * 5.0f * 0.45f + knock * knockLevel * 0.55f) * envelope;
            clip.samples.push_back(std::clamp(s, -1.0f, 1.0f));
        }
        break;
    }
    case Sound::Glass: {
        // A bright crack and a shower of high tinkles, each a short decaying ping.
        const int n = static_cast<int>(r * 0.6f);
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / r;
            float s = next() * std::exp(-t * 30.0f) * 0.6f;
            for (int k = 0; k < 5; ++k) {
                // The five pings start at 0.02, 0.09, 0.16, 0.23 and 0.30 s and climb from 2600 to
                // 4720 Hz. Each runs on its own clock `u`, so it begins at the zero of its sine
                // and at full level.
                const float start = 0.02f + 0.07f * static_cast<float>(k);
                if (t < start) continue;
                const float u = t - start;
                s += std::sin(kTwoPi * (2600.0f + 530.0f * static_cast<float>(k)) * u) * std::exp(-u * 40.0f) * 0.25f;
            }
            clip.samples.push_back(std::clamp(s, -1.0f, 1.0f));
        }
        break;
    }
    case Sound::Click: {
        const int n = static_cast<int>(r * 0.04f);
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / r;
            clip.samples.push_back(std::sin(kTwoPi * 1800.0f * t) * std::exp(-t * 120.0f) * 0.6f);
        }
        break;
    }
    case Sound::Coin: {
        // Two bell tones, the second a fourth above and starting a little later.
        const int n = static_cast<int>(r * 0.5f);
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / r;
            float s = std::sin(kTwoPi * 988.0f * t) * std::exp(-t * 10.0f);
            if (t > 0.08f) {
                const float u = t - 0.08f;
                s += std::sin(kTwoPi * 1319.0f * u) * std::exp(-u * 6.0f);
            }
            // The two tones together reach at most 2, so this factor keeps the sum within 0.7 and
            // no clamp is needed.
            clip.samples.push_back(s * 0.35f);
        }
        break;
    }
    }
    return clip;
}

AudioOut::AudioOut() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Message(std::string("No sound: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &AudioOut::Callback;
    want.userdata = this;
    // Only the rate may differ from what was asked; SDL converts the rest, so Mix can count on
    // mono floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        Log::Message(std::string("No sound: ") + SDL_GetError());
        // Undone here because the destructor returns early when there is no device.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Must come before the clips are made: rendered at another rate they would play at the wrong
    // pitch and speed.
    rate_ = have.freq;
    for (Sound s : kAllSounds) clips_[s] = MakeClip(s, rate_);
    // SDL opens a device paused, so no callback has run up to here and `clips_` could be filled
    // without the lock.
    SDL_PauseAudioDevice(device_, 0);
}

AudioOut::~AudioOut() {
    if (device_ == 0) return;
    // Closing ends the callbacks, so none can still read the voices and clips when the members are
    // destroyed afterwards.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOut::Play(Sound sound, float volume) {
    if (device_ == 0) return;
    // Needs no lock, as the map is only read after construction. Its elements do not move, so a
    // voice may keep the clip's address.
    auto it = clips_.find(sound);
    if (it == clips_.end()) return;
    SDL_LockAudioDevice(device_);
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());  // the oldest gives way
    voices_.push_back({&it->second, 0, std::clamp(volume, 0.0f, 1.0f)});
    SDL_UnlockAudioDevice(device_);
}

void AudioOut::Callback(void* self, std::uint8_t* stream, int bytes) {
    static_cast<AudioOut*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void AudioOut::Mix(float* out, int frames) {
    // Voices are added on top of what the buffer holds, so it has to start as silence.
    std::fill(out, out + frames, 0.0f);
    for (Voice& v : voices_) {
        const auto& s = v.clip->samples;
        // `at` lives on between calls, so a clip longer than one buffer goes on where it stopped;
        // one that ends midway leaves the rest to the other voices.
        for (int i = 0; i < frames && v.at < s.size(); ++i, ++v.at) out[i] += s[v.at] * v.volume;
    }
    // Keeps the order of the remaining voices, so the front one is still the oldest when Play
    // needs room.
    std::erase_if(voices_, [](const Voice& v) { return v.at >= v.clip->samples.size(); });
    // Clamped after all voices are in: two at 0.8 add up to 1.6 and go out as 1.
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
