// The tweening library: values animated over scaled game time, advanced once per frame in the
// Tweens stage. A factory starts a tween and returns its handle; the settings chain:
//
//     Tween::Move(transform, to, 2).SetDelay(0.5f).SetEase(Ease::Linear)
//         .SetLoops(-1, LoopType::Yoyo).SetId(GetInstanceID()).OnComplete([this] { ... });
//
// Timeline: a tween's clock advances by each Tweens stage's scaled delta, starting with the
// first stage after it was made. It waits out its delay (<= 0: none), then captures its start
// value (the target's value at that moment) and plays its duration once per loop. A duration
// of 0 or less reaches the end at the first update. At the end it runs OnComplete, then OnKill.
// Kill(id) stops tweens at once: OnKill runs, OnComplete only when killed with complete=true,
// which first jumps to the end value. Callbacks may kill and create tweens, also with the id of
// the tween whose callback runs. A tween whose target (or linked object) has been destroyed
// ends silently: no callbacks. A failing callback is logged and the frame goes on.
// Tweens live in a pool; a steady frame allocates nothing.
#pragma once

#include <cstdint>

#include "platform/math/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/SmallFunction.h"

namespace engine {

class Object;
class Transform;

enum class LoopType {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every other loop plays backwards
};

// Callbacks, getters and setters keep their captures in place (see SmallFunction.h).
using TweenCallback = SmallFunction<void()>;

class Tween {
public:
    // --- tweens of a transform --------------------------------------------------------------
    // World position.
    static Tween Move(Transform& target, Vector3 to, float duration);
    // One axis (0 x, 1 y, 2 z) of the local position.
    static Tween MoveLocalAxis(Transform& target, int axis, float to, float duration);
    static Tween MoveLocalX(Transform& t, float to, float d) { return MoveLocalAxis(t, 0, to, d); }
    static Tween MoveLocalY(Transform& t, float to, float d) { return MoveLocalAxis(t, 1, to, d); }
    static Tween MoveLocalZ(Transform& t, float to, float d) { return MoveLocalAxis(t, 2, to, d); }
    // One axis of a rigid body's world position, moved through physics moves: `body` is the
    // transform of the body's object (see MoveBodyPosition in BodyMove.h).
    static Tween MoveBodyAxis(Transform& body, int axis, float to, float duration);
    static Tween MoveBodyX(Transform& b, float to, float d) { return MoveBodyAxis(b, 0, to, d); }
    static Tween MoveBodyY(Transform& b, float to, float d) { return MoveBodyAxis(b, 1, to, d); }
    static Tween MoveBodyZ(Transform& b, float to, float d) { return MoveBodyAxis(b, 2, to, d); }
    // World rotation to Euler angles in degrees (or a rotation), along the shortest path.
    static Tween Rotate(Transform& target, Vector3 toEulerDegrees, float duration);
    static Tween Rotate(Transform& target, Quaternion to, float duration);
    // A kick of the local rotation by `punchDegrees` (Euler, about the object's own axes) that
    // swings back and forth and settles exactly where it began. `vibrato`: swings per second
    // (vibrato x duration swings, at least one); `elasticity` in [0, 1]: how far each swing
    // back passes the start (0: not at all, 1: as far as the swing out).
    static Tween PunchRotation(Transform& target, Vector3 punchDegrees, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    // The same for the local scale.
    static Tween PunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    // Shakes the local scale along random directions up to `strength` and settles back on the
    // start. `vibrato`: shakes per second; `randomness` (degrees, 0 to 180): how far each shake
    // turns from the opposite of the previous one; `fadeOut`: shakes shrink toward the end.
    static Tween ShakeScale(Transform& target, float duration, float strength = 1.0f, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true);

    // --- tweens between a getter and a setter -----------------------------------------------
    // The tween ends silently once `owner` (whose state the getter and setter reach) is destroyed.
    static Tween ToFloat(const Object& owner, SmallFunction<float()> getter, SmallFunction<void(float)> setter,
                         float to, float duration);
    static Tween ToVector2(const Object& owner, SmallFunction<Vector2()> getter,
                           SmallFunction<void(Vector2)> setter, Vector2 to, float duration);

    // --- settings (each returns the handle; no effect once the tween has ended) --------------
    Tween SetDelay(float seconds) const;
    Tween SetEase(Ease ease) const;
    // loops: -1 endless, n >= 1 plays n times in all.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    Tween SetId(int id) const;
    // Ends the tween silently once `object` is destroyed (for callbacks that reach it).
    Tween SetLink(const Object& object) const;
    Tween OnComplete(TweenCallback callback) const;
    Tween OnKill(TweenCallback callback) const;

    // True until the tween has ended or been killed.
    bool IsActive() const;
    void Kill(bool complete = false) const;

    // --- the whole library -------------------------------------------------------------------
    // Kills every live tween carrying `id`; returns how many.
    static int Kill(int id, bool complete = false);
    static bool IsTweening(int id);
    static int ActiveCount();
    static void SetDefaultEase(Ease ease);  // OutQuad unless changed
    static Ease DefaultEase();
    // One Tweens stage (the engine calls it; tests may too).
    static void Update(float dt);
    // Starts the library afresh (drops every tween without callbacks, default ease back to
    // OutQuad) and adds its Tweens stage. Call at launch and after every Engine::Reset.
    static void Install();
    // Drops every tween without running callbacks.
    static void Clear();
    // Makes room for `count` tweens so that starting them later allocates no pool memory.
    static void Reserve(int count);

    Tween() = default;

private:
    Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
    friend struct TweenAccess;
    std::uint32_t index_ = 0xffffffffu;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
