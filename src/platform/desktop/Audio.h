// Sound out through SDL audio: a small mixer of one-shot clips made in code (a crash thud, a
// click, a coin chime). Without a sound device the host runs silent.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Mono samples in [-1, 1] at the mixer's rate.
struct Clip {
    std::vector<float> samples;
};

enum class Sound { Crash, Glass, Click, Coin };

// The generated clips, at `rate` samples per second.
Clip MakeClip(Sound sound, int rate);
// The clip a sound name stands for: names with "glass" shatter; names with "crash", "hit",
// "hammer" or "impact" thud,
// "coin", "gold", "money", "sell" or "reward" chime, any other clicks.
Sound SoundForName(const std::string& name);

class AudioOut {
public:
    AudioOut();  // opens the default device; see ok()
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    bool ok() const { return device_ != 0; }
    // Starts a clip at `volume` (0..1); a no-op without a device.
    void Play(Sound sound, float volume = 1.0f);

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    void Mix(float* out, int frames);
    struct Voice {
        const Clip* clip;
        std::size_t at;
        float volume;
    };
    std::uint32_t device_ = 0;
    int rate_ = 44100;
    std::map<Sound, Clip> clips_;
    std::vector<Voice> voices_;  // touched under the device lock
};

}  // namespace engine
