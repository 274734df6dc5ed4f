// Sound, data side: clips by name and a queue of sounds to start. Game code plays a one-shot
// clip at a world point (a crash) or through a source on an object; every request goes into
// the queue, which the desktop host drains and plays each frame. Headless hosts turn the queue
// off (requests are dropped); left on with nobody draining it keeps only the latest requests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace engine {

// A sound file the host can play, named by `file` (a name the host resolves).
class AudioClip : public Asset {
    ENGINE_TYPE(AudioClip)
public:
    void Fields(FieldVisitor& v) override {
        Field(v, "file", file);
        Field(v, "volume", volume);
    }
    std::string file;
    float volume = 1.0f;
};

// One request to the host.
struct SoundRequest {
    std::string clip;    // the clip's file name
    Vector3 position;    // world point of the sound
    float volume = 1.0f;
    bool loop = false;
    bool stop = false;   // stops what `source` plays instead of starting anything
    int source = 0;      // instance id of the playing AudioSource, 0 for one-shots
    bool spatial = true; // false: a sound of the screen, as loud wherever the camera is
};

class AudioQueue {
public:
    static constexpr std::size_t Capacity = 256;
    static void Push(SoundRequest request);
    // Moves every pending request into `out` (appended) and empties the queue.
    static void Drain(std::vector<SoundRequest>& out);
    static const std::vector<SoundRequest>& pending();
    static void Clear();
    static void SetEnabled(bool enabled);
    static bool enabled();
};

// Plays a clip from an object's position.
class AudioSource : public Component {
    ENGINE_TYPE(AudioSource)
public:
    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDisable() override;

    Ref<AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }

    // A one-shot sound at a world point: the clip's file name, or a clip asset (null plays
    // nothing).
    static void PlayClipAtPoint(const std::string& clipName, Vector3 point, float volume = 1.0f);
    static void PlayClipAtPoint(const AudioClip* clip, Vector3 point, float volume = 1.0f);
    // A one-shot sound of the screen (a button's click): no place in the world.
    static void PlayUiClip(const std::string& clipName, float volume = 1.0f);

private:
    bool playing_ = false;
};

}  // namespace engine
