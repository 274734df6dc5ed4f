/*
 * Sources and the one-shot helpers turn a clip into a SoundRequest and push it onto one
 * process-wide queue, which Drain hands over oldest first. Nothing here plays sound or hears back
 * from the host, so a source's playing flag records only a loop it has asked for.
 */
#include "platform/render/Audio.h"

#include "platform/object/GameObject.h"

namespace engine {

namespace {
struct QueueState {
    std::vector<SoundRequest> pending;
    bool enabled = true;
};
QueueState& Q() {
    static QueueState q;
    return q;
}
}  // namespace

void AudioQueue::Push(SoundRequest request) {
    QueueState& q = Q();
    if (!q.enabled) return;
    // With 256 requests pending, the oldest is dropped to make room for the newest.
    if (q.pending.size() >= Capacity) q.pending.erase(q.pending.begin());
    q.pending.push_back(std::move(request));
}

void AudioQueue::Drain(std::vector<SoundRequest>& out) {
    QueueState& q = Q();
    for (auto& r : q.pending) out.push_back(std::move(r));
    q.pending.clear();
}

const std::vector<SoundRequest>& AudioQueue::pending() { return Q().pending; }
void AudioQueue::Clear() { Q().pending.clear(); }
void AudioQueue::SetEnabled(bool enabled) {
    Q().enabled = enabled;
    // Without this, requests queued earlier would still reach the next Drain.
    if (!enabled) Q().pending.clear();
}
bool AudioQueue::enabled() { return Q().enabled; }

void AudioSource::Fields(FieldVisitor& v) {
    Field(v, "clip", clip);
    Field(v, "volume", volume);
    Field(v, "loop", loop);
    Field(v, "playOnAwake", playOnAwake);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Only a looping source has the flag set, so disabling one after a one-shot queues no stop.
    if (playing_) Stop();
}

void AudioSource::Play() {
    AudioClip* c = clip.Get();
    if (!c) return;
    playing_ = loop;  // a one-shot is over as far as the game can tell
    // Position and volume are read now; later changes to either do not alter the queued request.
    AudioQueue::Push({c->file, transform().position(), volume * c->volume, loop, false, GetInstanceID()});
}

void AudioSource::Stop() {
    playing_ = false;
    AudioQueue::Push({"", transform().position(), 0.0f, false, true, GetInstanceID()});
}

void AudioSource::PlayClipAtPoint(const std::string& clipName, Vector3 point, float volume) {
    if (clipName.empty()) return;
    AudioQueue::Push({clipName, point, volume, false, false, 0});
}

void AudioSource::PlayUiClip(const std::string& clipName, float volume) {
    if (clipName.empty()) return;
    AudioQueue::Push({clipName, {}, volume, false, false, 0, false});
}

void AudioSource::PlayClipAtPoint(const AudioClip* clip, Vector3 point, float volume) {
    if (!clip) return;
    AudioQueue::Push({clip->file, point, volume * clip->volume, false, false, 0});
}

}  // namespace engine
