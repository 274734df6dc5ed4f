// Sound out through SDL audio: a small mixer of one-shot clips made in code (a crash for the
// car's body and one for each kind of obstacle that hits it, glass, a click, a coin chime).
// Without a sound device the host runs silent.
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

// Crash: the car's own body crumpling; Hammer: a heavy, low thud; Bar: a struck metal bar
// ringing; Roller: a drum rolling over the body, a rattle of grinding knocks.
enum class Sound { Crash, Hammer, Bar, Roller, Glass, Click, Coin };
inline constexpr Sound kAllSounds[] = {Sound::Crash, Sound::Hammer, Sound::Bar,  Sound::Roller,
                                       Sound::Glass, Sound::Click,  Sound::Coin};

// The generated clips, at `rate` samples per second.
Clip MakeClip(Sound sound, int rate);
// The clip a sound name stands for, by the first word it holds (any case): "glass" shatters,
// "hammer" thuds, "bar" clangs, "roller" rumbles; then "crash", "hit" or "impact" is the
// body's crash; "coin", "gold", "money", "sell" or "reward" chimes; any other name clicks.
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
