/*
 * Runs every tween from one pool of reusable slots. A factory takes a free slot through Make,
 * fills in the goal and returns a handle of index and generation; settings and kills go back
 * through Resolve, which turns stale handles away. Update steps the slots in creation order: Step
 * waits out the delay, Startup captures the start value, Apply writes the eased value, and End
 * runs the callbacks and frees the slot. Callbacks may start or kill tweens meanwhile, so the
 * active list is compacted only when no such loop is running. Install must run before frames drive
 * any of this.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exceptions/Exceptions.h"
#include "platform/log/Log.h"
#include "platform/object/Fields.h"
#include "platform/object/Transform.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/tween/BodyMove.h"

namespace engine {

namespace {

// A wait or a play that is a whole number of frames long must not slip a frame to rounding.
constexpr double kTimeTolerance = 1e-5;
constexpr std::uint32_t kChunk = 256;

enum class Kind : std::uint8_t {
    Move, LocalAxis, BodyAxis, Rotate, PunchRotation, PunchScale, ShakeScale, Float, Vector2,
};

struct Slot {
    // Raised by Free, so a handle or list entry made with generation 1 no longer resolves once the
    // slot has moved on to 2.
    std::uint32_t generation = 1;
    bool live = false;
    bool dying = false;    // its end is being run: Kill passes it by
    bool started = false;  // start value captured
    bool hasId = false;
    Kind kind = Kind::Move;
    RefBase target;  // the transform, or the owner of a getter/setter pair
    RefBase link;
    int id = 0;
    int axis = 0;
    int loops = 1;  // -1 endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float duration = 0;
    float delay = 0;
    // Seconds stepped since creation, delay included; a double, so that many small frame times add
    // up with little error.
    double clock = 0;
    Vector3 from, to;  // a float uses x, a 2D vector x and y
    Quaternion qFrom, qTo;
    Vector3 punch;  // punch vector, or the shake's strength in x
    // Make leaves these four settings as the last tween had them; the punch and shake factories
    // set the ones their kind reads.
    int vibrato = 10;
    float elasticity = 1;
    float randomness = 90;
    bool fadeOut = true;
    std::vector<Vector3> path;  // shake offsets; capacity kept when the slot is reused
    SmallFunction<float()> getFloat;
    SmallFunction<void(float)> setFloat;
    SmallFunction<Vector2()> getVector;
    SmallFunction<void(Vector2)> setVector;
    TweenCallback onComplete;
    TweenCallback onKill;
};

// Names a tween rather than a slot: when the slot is freed or reused the generations differ, and
// the entry is skipped until Compact removes it.
struct ActiveEntry {
    std::uint32_t index;
    std::uint32_t generation;
};

struct Pool {
    std::vector<std::unique_ptr<Slot[]>> chunks;  // chunks never move, so a slot's address is stable
    std::vector<std::uint32_t> free;
    std::vector<ActiveEntry> active;  // in creation order: the update order
    int depth = 0;                    // > 0 while updating or killing: the active list is only appended to
    int live = 0;
    Ease defaultEase = Ease::OutQuad;
};

Pool& P() {
    static Pool* p = new Pool;  // never destroyed: callbacks may outlive static destruction
    return *p;
}

// Only its address matters: it identifies this library's frame stage to the engine.
const char kStageOwner = 0;

std::uint32_t Capacity() { return static_cast<std::uint32_t>(P().chunks.size()) * kChunk; }

// Index 300 is slot 44 of chunk 1. The index must be below Capacity().
Slot& At(std::uint32_t index) { return P().chunks[index / kChunk][index % kChunk]; }

void Grow() {
    Pool& p = P();
    const std::uint32_t first = Capacity();
    p.chunks.push_back(std::make_unique<Slot[]>(kChunk));
    // The free list holds an index at most once, so with room for all of them the push in Free
    // does not allocate. The active list gets double, as entries of ended tweens stay in it until
    // Compact.
    p.free.reserve(Capacity());
    p.active.reserve(Capacity() * 2);
    for (std::uint32_t i = kChunk; i-- > 0;) p.free.push_back(first + i);  // lowest index first
}

// Ends a tween without running its callbacks. A slot already free is left alone, which lets Clear
// run this over the whole pool. Dropping the callables here also releases what they captured, and
// Make relies on finding them empty.
void Free(Slot& s, std::uint32_t index) {
    if (!s.live) return;
    s.live = false;
    s.dying = false;
    ++s.generation;
    s.target.Reset();
    s.link.Reset();
    s.path.clear();
    s.getFloat = nullptr;
    s.setFloat = nullptr;
    s.getVector = nullptr;
    s.setVector = nullptr;
    s.onComplete = nullptr;
    s.onKill = nullptr;
    P().free.push_back(index);
    --P().live;
}

void Compact() {
    Pool& p = P();
    // A loop further up the stack is walking the list by index; erasing now would shift entries
    // under it and make it skip some.
    if (p.depth > 0) return;
    std::erase_if(p.active, [](const ActiveEntry& a) {
        const Slot& s = At(a.index);
        return !s.live || s.generation != a.generation;
    });
}

// Gives the slot only while the handle's own tween is in it and not yet ending. A tween therefore
// counts as inactive inside its own callbacks, and killing it there does nothing.
Slot* Resolve(std::uint32_t index, std::uint32_t generation) {
    if (index >= Capacity()) return nullptr;
    Slot& s = At(index);
    return s.live && !s.dying && s.generation == generation ? &s : nullptr;
}

// A reference that was never set does not count as gone, so a tween without a link depends on its
// target alone.
bool TargetGone(const Slot& s) {
    return (s.target.IsSet() && !s.target.GetObject()) || (s.link.IsSet() && !s.link.GetObject());
}

Transform& TargetTransform(const Slot& s) {
    // The cast holds because the factories of the kinds that come here pass a Transform as target;
    // Float and Vector2 tweens may have another kind of owner and must not use this.
    auto* t = static_cast<Transform*>(s.target.GetObject());
    if (!t) throw MissingReferenceException("The target of a tween has been destroyed");
    return *t;
}

float LerpExact(float a, float b, float e) {
    // The ends are returned as they are because the formula can miss them: from 100000000 to 0.3,
    // b - a rounds to -100000000 and the sum at e = 1 would be 0.
    if (e == 0.0f) return a;
    if (e == 1.0f) return b;
    return a + (b - a) * e;
}

Vector3 LerpExact(Vector3 a, Vector3 b, float e) {
    return {LerpExact(a.x, b.x, e), LerpExact(a.y, b.y, e), LerpExact(a.z, b.z, e)};
}

// Writes a local rotation as given: the transform's setter normalises, which may move an
// already-unit quaternion by a bit, and a punch must end exactly where it began.
class LocalRotationWriter final : public FieldVisitor {
public:
    explicit LocalRotationWriter(Quaternion q) : q_(q) {}
    void Value(const char* name, Quaternion& v) override {
        // Fields hands over its values by reference, so assigning here changes the transform
        // itself. The match is by name: if the field were called something else, the write would
        // silently not happen.
        if (name && std::string_view(name) == "localRotation") v = q_;
    }
    void Value(const char*, bool&) override {}
    void Value(const char*, int&) override {}
    void Value(const char*, std::int64_t&) override {}
    void Value(const char*, float&) override {}
    void Value(const char*, double&) override {}
    void Value(const char*, std::string&) override {}
    void Value(const char*, Vector2&) override {}
    void Value(const char*, Vector3&) override {}
    void Value(const char*, Color&) override {}
    void Reference(const char*, RefBase&, const RefTarget&) override {}
    void List(const char*, ListAccess&) override {}
    void Struct(const char*, StructAccess&) override {}

private:
    Quaternion q_;
};

void SetLocalRotationExact(Transform& t, Quaternion q) {
    LocalRotationWriter writer(q);
    t.Fields(writer);
}

// The punch's swing at progress t: `swings` half-waves whose height falls off linearly; every
// other one swings back, scaled by the elasticity. Zero at both ends.
float PunchWave(float t, int swings, float elasticity) {
    if (t <= 0.0f || t >= 1.0f) return 0.0f;
    // With 4 swings, t = 0.375 gives x = 1.5: swing 1, halfway through, height 0.75, side
    // -elasticity, so the result is -0.75 * elasticity.
    const float x = t * static_cast<float>(swings);
    // Just below t = 1 the product can round up to `swings`; the cap keeps k on the last swing.
    const int k = std::min(static_cast<int>(x), swings - 1);
    const float local = x - static_cast<float>(k);
    const float height = 1.0f - static_cast<float>(k) / static_cast<float>(swings);
    const float side = (k % 2 == 0) ? 1.0f : -elasticity;
    return side * height * std::sin(Mathf::PI * local);
}

// Vibrato counts swings per second: 10 over 0.35 s gives 3.5, cut to 3. The minimum keeps divisors
// above zero: PunchWave divides by the count, BuildShakePath by the count less one.
int Swings(const Slot& s, int minimum) {
    return std::max(minimum, static_cast<int>(static_cast<float>(s.vibrato) * s.duration));
}

Vector3 RandomDirection() {
    // An even height together with an even angle spreads directions evenly over the sphere. The
    // max below keeps rounding from putting a negative number under the root.
    const float z = Random::Range(-1.0f, 1.0f);
    const float a = Random::Range(0.0f, 2.0f * Mathf::PI);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// Offsets 0, p1 ... p(n-1), 0: each shake heads roughly back the way the last one came, turned
// by up to `randomness` degrees, and shrinks toward the end when fading out.
void BuildShakePath(Slot& s) {
    const int n = Swings(s, 2);
    const float strength = s.punch.x;
    s.path.assign(static_cast<std::size_t>(n) + 1, Vector3::zero());
    Vector3 dir = RandomDirection();
    for (int k = 1; k < n; ++k) {
        if (k > 1) {
            // The turning axis must be perpendicular to dir. The cross product vanishes when the
            // random direction is parallel to it, so up is tried next, and right serves when dir
            // is itself vertical.
            Vector3 axis = Vector3::Cross(dir, RandomDirection()).Normalized();
            if (axis == Vector3::zero()) axis = Vector3::Cross(dir, Vector3::up()).Normalized();
            if (axis == Vector3::zero()) axis = Vector3::right();
            dir = Quaternion::AngleAxis(Random::Range(-s.randomness, s.randomness), axis) * -dir;
        }
        // With n = 5 the four shakes have strengths 1, 0.75, 0.5 and 0.25 of the full one.
        const float fall = s.fadeOut ? 1.0f - static_cast<float>(k - 1) / static_cast<float>(n - 1) : 1.0f;
        s.path[static_cast<std::size_t>(k)] = dir * (strength * fall);
    }
}

Vector3 ShakeOffset(const Slot& s, float t) {
    if (t <= 0.0f || t >= 1.0f || s.path.size() < 2) return Vector3::zero();
    const int n = static_cast<int>(s.path.size()) - 1;
    // With 5 segments, t = 0.3 gives x = 1.5, the midpoint between offsets 1 and 2.
    const float x = t * static_cast<float>(n);
    const int k = std::min(static_cast<int>(x), n - 1);
    const auto i = static_cast<std::size_t>(k);
    return Vector3::LerpUnclamped(s.path[i], s.path[i + 1], x - static_cast<float>(k));
}

// Captures the start value when play begins, not when the tween is made, so a delayed tween sets
// off from wherever its target is by then. The shake path is also drawn here, once, and serves all
// loops.
void Startup(Slot& s) {
    switch (s.kind) {
        case Kind::Move: s.from = TargetTransform(s).position(); break;
        case Kind::LocalAxis: s.from.x = TargetTransform(s).localPosition()[s.axis]; break;
        case Kind::BodyAxis: s.from.x = BodyPosition(TargetTransform(s))[s.axis]; break;
        case Kind::Rotate: s.qFrom = TargetTransform(s).rotation(); break;
        case Kind::PunchRotation: s.qFrom = TargetTransform(s).localRotation(); break;
        case Kind::PunchScale: s.from = TargetTransform(s).localScale(); break;
        case Kind::ShakeScale:
            s.from = TargetTransform(s).localScale();
            BuildShakePath(s);
            break;
        case Kind::Float: s.from.x = s.getFloat(); break;
        case Kind::Vector2: {
            Vector2 v = s.getVector();
            s.from.x = v.x;
            s.from.y = v.y;
            break;
        }
    }
    s.started = true;
}

// Sets the target to eased progress e; `atEnd` places punches and shakes exactly on their start.
void Apply(Slot& s, float e, bool atEnd) {
    switch (s.kind) {
        case Kind::Move: TargetTransform(s).SetPosition(LerpExact(s.from, s.to, e)); break;
        case Kind::LocalAxis: {
            Transform& t = TargetTransform(s);
            // The position is read anew each step and only one component replaced, so tweens on
            // other axes of the same transform can run alongside.
            Vector3 p = t.localPosition();
            p[s.axis] = LerpExact(s.from.x, s.to.x, e);
            t.SetLocalPosition(p);
            break;
        }
        case Kind::BodyAxis: {
            Transform& t = TargetTransform(s);
            Vector3 p = BodyPosition(t);
            p[s.axis] = LerpExact(s.from.x, s.to.x, e);
            MoveBodyPosition(t, p);
            break;
        }
        case Kind::Rotate: {
            // The ends bypass the slerp for the same reason as in LerpExact: the last step must
            // land on the goal itself.
            Quaternion q = e == 0.0f ? s.qFrom : (e == 1.0f ? s.qTo : Quaternion::SlerpUnclamped(s.qFrom, s.qTo, e));
            TargetTransform(s).SetRotation(q);
            break;
        }
        case Kind::PunchRotation: {
            // Back and elastic eases go outside 0 to 1; clamped, they give a wave of zero, which
            // means the start rotation.
            const float w = atEnd ? 0.0f : PunchWave(Mathf::Clamp01(e), Swings(s, 1), s.elasticity);
            if (w == 0.0f) SetLocalRotationExact(TargetTransform(s), s.qFrom);
            else TargetTransform(s).SetLocalRotation(s.qFrom * Quaternion::Euler(s.punch * w));
            break;
        }
        case Kind::PunchScale: {
            const float w = atEnd ? 0.0f : PunchWave(Mathf::Clamp01(e), Swings(s, 1), s.elasticity);
            TargetTransform(s).SetLocalScale(w == 0.0f ? s.from : s.from + s.punch * w);
            break;
        }
        case Kind::ShakeScale:
            TargetTransform(s).SetLocalScale(atEnd ? s.from : s.from + ShakeOffset(s, Mathf::Clamp01(e)));
            break;
        case Kind::Float: s.setFloat(LerpExact(s.from.x, s.to.x, e)); break;
        case Kind::Vector2: s.setVector({LerpExact(s.from.x, s.to.x, e), LerpExact(s.from.y, s.to.y, e)}); break;
    }
}

// The end value: the last loop's end (back at the start after an even number of yo-yo plays).
void ApplyEnd(Slot& s) {
    // Two yo-yo plays end at the start, three at the goal. An endless tween has no last loop, so
    // completing it goes to the goal.
    const bool backAtStart = s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0;
    Apply(s, backAtStart ? 0.0f : 1.0f, true);
}

// A callback's std::exception is logged and goes no further, so a failing completion callback
// still lets the kill callback run and the slot be freed.
void Guarded(TweenCallback& fn, const char* where) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(where, e);
    }
}

// Runs the end of a tween: OnComplete (when completing), then OnKill, then frees the slot.
// The callbacks are taken out first, so they may kill and start tweens freely.
void End(Slot& s, std::uint32_t index, bool completed) {
    s.dying = true;
    TweenCallback complete = std::move(s.onComplete);
    TweenCallback kill = std::move(s.onKill);
    s.onComplete = nullptr;
    s.onKill = nullptr;
    if (completed) Guarded(complete, "Tween completion callback");
    Guarded(kill, "Tween kill callback");
    // Freed last: while the callbacks run the slot is still live, so a tween they start takes
    // another one. The reference stays good even if that makes the pool grow.
    Free(s, index);
}

// When the target or link is gone there is nothing to complete, and the tween goes without either
// callback, since these may use the destroyed object.
void KillSlot(Slot& s, std::uint32_t index, bool complete) {
    if (TargetGone(s)) {
        Free(s, index);
        return;
    }
    if (complete) {
        try {
            // A tween killed during its delay has no start value yet, and punches, shakes and even
            // yo-yo counts end on it.
            if (!s.started) Startup(s);
            ApplyEnd(s);
        } catch (const std::exception& e) {
            Log::Exception("Tween", e);
        }
    }
    End(s, index, complete);
}

// Advances one tween by dt. Any exception from reading or writing the value drops the tween with a
// log line and without callbacks, so one bad target does not stop the others in the same update.
void Step(Slot& s, std::uint32_t index, float dt) {
    if (TargetGone(s)) {
        Free(s, index);
        return;
    }
    s.clock += static_cast<double>(dt);
    // Time past the delay counts as play: with a delay of 0.1 and the clock at 0.12, the tween is
    // already 0.02 s in. A negative delay counts as none.
    double pos = s.clock - static_cast<double>(std::max(0.0f, s.delay));
    if (pos < -kTimeTolerance) return;
    pos = std::max(0.0, pos);
    bool finished = false;
    try {
        if (!s.started) Startup(s);
        const double duration = s.duration;
        // A duration of zero or less finishes at once, even with endless loops, which also keeps
        // the divisions below away from zero.
        if (s.duration <= 0.0f || (s.loops > 0 && pos >= duration * s.loops - kTimeTolerance)) {
            ApplyEnd(s);
            finished = true;
        } else {
            // With a duration of 0.5, pos 0.8 is loop 1 at u = 0.6. As a yo-yo that odd loop runs
            // backwards, so the ease is taken at 0.4 and the outward curve is retraced.
            const double loop = std::floor(pos / duration);
            const auto u = static_cast<float>((pos - loop * duration) / duration);
            const bool backwards = s.loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0;
            Apply(s, EaseValue(s.ease, backwards ? 1.0f - u : u), false);
        }
    } catch (const std::exception& e) {
        Log::Exception("Tween", e);
        Free(s, index);  // a tween that cannot set its value is dropped
        return;
    }
    if (finished) End(s, index, true);
}

}  // namespace

// The link between the public handle and the slots, whose type is local to this source file.
struct TweenAccess {
    static Tween Handle(std::uint32_t index, std::uint32_t generation) { return Tween(index, generation); }
    static Slot* Get(const Tween& t) { return Resolve(t.index_, t.generation_); }
};

namespace {
struct Made {
    Tween handle;
    Slot& slot;
};

// Takes a slot and resets what the factories do not set themselves. The entry goes at the end of
// the active list, so a tween made inside a callback of Update waits for the next one. The
// returned reference stays valid because chunks do not move.
Made Make(Kind kind, const Object& target, float duration) {
    Pool& p = P();
    if (p.free.empty()) Grow();
    const std::uint32_t index = p.free.back();
    p.free.pop_back();
    Slot& s = At(index);
    s.live = true;
    s.dying = false;
    s.started = false;
    s.hasId = false;
    s.kind = kind;
    s.target.Set(&target);
    s.link.Reset();
    s.id = 0;
    s.axis = 0;
    s.loops = 1;
    s.loopType = LoopType::Restart;
    s.ease = p.defaultEase;
    s.duration = duration;
    s.delay = 0;
    s.clock = 0;
    s.from = s.to = s.punch = Vector3::zero();
    s.qFrom = s.qTo = Quaternion::identity();
    p.active.push_back({index, s.generation});
    ++p.live;
    return {TweenAccess::Handle(index, s.generation), s};
}
}  // namespace

// --- factories ---------------------------------------------------------------------------------

Tween Tween::Move(Transform& target, Vector3 to, float duration) {
    auto [t, s] = Make(Kind::Move, target, duration);
    s.to = to;
    return t;
}

Tween Tween::MoveLocalAxis(Transform& target, int axis, float to, float duration) {
    auto [t, s] = Make(Kind::LocalAxis, target, duration);
    // The axis indexes a vector's components, so it is held to 0, 1 or 2.
    s.axis = std::clamp(axis, 0, 2);
    s.to.x = to;
    return t;
}

Tween Tween::MoveBodyAxis(Transform& body, int axis, float to, float duration) {
    auto [t, s] = Make(Kind::BodyAxis, body, duration);
    s.axis = std::clamp(axis, 0, 2);
    s.to.x = to;
    return t;
}

Tween Tween::Rotate(Transform& target, Vector3 toEulerDegrees, float duration) {
    // A quaternion does not count turns: a goal of 360 degrees is the same orientation as 0.
    return Rotate(target, Quaternion::Euler(toEulerDegrees), duration);
}

Tween Tween::Rotate(Transform& target, Quaternion to, float duration) {
    auto [t, s] = Make(Kind::Rotate, target, duration);
    s.qTo = to.Normalized();
    return t;
}

Tween Tween::PunchRotation(Transform& target, Vector3 punchDegrees, float duration, int vibrato, float elasticity) {
    auto [t, s] = Make(Kind::PunchRotation, target, duration);
    s.punch = punchDegrees;
    s.vibrato = std::max(0, vibrato);
    s.elasticity = Mathf::Clamp01(elasticity);
    return t;
}

Tween Tween::PunchScale(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    auto [t, s] = Make(Kind::PunchScale, target, duration);
    s.punch = punch;
    s.vibrato = std::max(0, vibrato);
    s.elasticity = Mathf::Clamp01(elasticity);
    return t;
}

Tween Tween::ShakeScale(Transform& target, float duration, float strength, int vibrato, float randomness,
                        bool fadeOut) {
    auto [t, s] = Make(Kind::ShakeScale, target, duration);
    s.punch = {strength, strength, strength};
    s.vibrato = std::max(0, vibrato);
    s.randomness = Mathf::Clamp(randomness, 0.0f, 180.0f);
    s.fadeOut = fadeOut;
    return t;
}

// The owner is only watched, not written: once it is destroyed the tween is dropped before the
// getter or setter is called again, so both may safely capture it.
Tween Tween::ToFloat(const Object& owner, SmallFunction<float()> getter, SmallFunction<void(float)> setter, float to,
                     float duration) {
    auto [t, s] = Make(Kind::Float, owner, duration);
    s.getFloat = std::move(getter);
    s.setFloat = std::move(setter);
    s.to.x = to;
    return t;
}

Tween Tween::ToVector2(const Object& owner, SmallFunction<Vector2()> getter, SmallFunction<void(Vector2)> setter,
                       Vector2 to, float duration) {
    auto [t, s] = Make(Kind::Vector2, owner, duration);
    s.getVector = std::move(getter);
    s.setVector = std::move(setter);
    s.to.x = to.x;
    s.to.y = to.y;
    return t;
}

// --- settings ----------------------------------------------------------------------------------

Tween Tween::SetDelay(float seconds) const {
    // On a handle whose tween has ended this and the other settings do nothing and still return
    // the handle, so chains need no check.
    if (Slot* s = TweenAccess::Get(*this)) s->delay = seconds;
    return *this;
}

Tween Tween::SetEase(Ease ease) const {
    // Default is resolved now; a later SetDefaultEase does not change tweens already made.
    if (Slot* s = TweenAccess::Get(*this)) s->ease = ease == Ease::Default ? P().defaultEase : ease;
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (Slot* s = TweenAccess::Get(*this)) {
        // Zero becomes one play, and any negative count means endless.
        s->loops = loops < 0 ? -1 : std::max(1, loops);
        s->loopType = type;
    }
    return *this;
}

Tween Tween::SetId(int id) const {
    if (Slot* s = TweenAccess::Get(*this)) {
        s->id = id;
        // A separate flag, so that 0 is a usable id and tweens without one do not match it.
        s->hasId = true;
    }
    return *this;
}

Tween Tween::SetLink(const Object& object) const {
    if (Slot* s = TweenAccess::Get(*this)) s->link.Set(&object);
    return *this;
}

Tween Tween::OnComplete(TweenCallback callback) const {
    if (Slot* s = TweenAccess::Get(*this)) s->onComplete = std::move(callback);
    return *this;
}

Tween Tween::OnKill(TweenCallback callback) const {
    if (Slot* s = TweenAccess::Get(*this)) s->onKill = std::move(callback);
    return *this;
}

bool Tween::IsActive() const { return TweenAccess::Get(*this) != nullptr; }

void Tween::Kill(bool complete) const {
    // The list entry stays behind and is skipped as stale until the next Update or kill by id
    // compacts the list.
    if (Slot* s = TweenAccess::Get(*this)) KillSlot(*s, index_, complete);
}

// --- the library -------------------------------------------------------------------------------

int Tween::Kill(int id, bool complete) {
    Pool& p = P();
    // Holds off Compact in any Update or Kill that a callback makes while this loop walks the
    // list.
    ++p.depth;
    int killed = 0;
    const std::size_t count = p.active.size();  // tweens started by the callbacks stay alive
    // The size is tested again on each pass because a callback may call Clear, which empties the
    // list.
    for (std::size_t i = 0; i < count && i < p.active.size(); ++i) {
        // A copy, since a callback that starts a tween may make the vector reallocate.
        const ActiveEntry a = p.active[i];
        Slot* s = Resolve(a.index, a.generation);
        if (!s || !s->hasId || s->id != id) continue;
        KillSlot(*s, a.index, complete);
        ++killed;
    }
    --p.depth;
    Compact();
    return killed;
}

bool Tween::IsTweening(int id) {
    for (const ActiveEntry& a : P().active)
        if (Slot* s = Resolve(a.index, a.generation); s && s->hasId && s->id == id) return true;
    return false;
}

// A tween whose callbacks are running still counts, as Free lowers the number afterwards.
int Tween::ActiveCount() { return P().live; }

void Tween::SetDefaultEase(Ease ease) { P().defaultEase = ease == Ease::Default ? Ease::OutQuad : ease; }

Ease Tween::DefaultEase() { return P().defaultEase; }

void Tween::Update(float dt) {
    Pool& p = P();
    ++p.depth;
    const std::size_t count = p.active.size();  // tweens started during this update wait for the next
    for (std::size_t i = 0; i < count && i < p.active.size(); ++i) {
        const ActiveEntry a = p.active[i];
        if (Slot* s = Resolve(a.index, a.generation)) Step(*s, a.index, dt);
    }
    --p.depth;
    Compact();
}

// Drops the tweens without running callbacks or setting end values. Chunks are kept for reuse, and
// old handles stop resolving.
void Tween::Clear() {
    Pool& p = P();
    for (std::uint32_t i = 0; i < Capacity(); ++i) Free(At(i), i);
    p.active.clear();
}

// Grows by whole chunks and never shrinks: asking for 300 gives 512 slots.
void Tween::Reserve(int count) {
    while (Capacity() < static_cast<std::uint32_t>(std::max(0, count))) Grow();
}

void Tween::Install() {
    Clear();
    P().defaultEase = Ease::OutQuad;
    Reserve(static_cast<int>(kChunk));
    // Removed before being added, so installing again does not leave two stages stepping each
    // tween twice a frame.
    Engine::RemoveStages(&kStageOwner);
    Engine::AddStage(FrameStage::Tweens, &kStageOwner, [](float dt) { Update(dt); });
}

}  // namespace engine
