// Contacts: Bullet's contact manifolds after a step turned into touching pairs, and the begin
// and end of each pair into collision and trigger events for the components of both sides.
#include <algorithm>
#include <exception>
#include <string>

#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/physics/PhysicsWorldState.h"

namespace engine::physics_detail {

namespace {

// A pair starts touching once a point is this close (or the solver pushed on it) and stays
// touching until no point is within the keep distance, so resting contacts do not flicker.
constexpr float kTouchDistance = 0.001f;
constexpr float kKeepDistance = 0.01f;

// Logs a std::exception thrown by one handler and carries on, so the remaining components and
// events still get their turn.
template <class Fn>
void Guard(const char* where, Component& c, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(std::string(where) + " of " + c.TypeName() + " on '" + c.gameObject().name() + "'", e);
    }
}

// A solid static collider counts as standing still, even when its transform is being moved. Bodies
// give the velocity saved before the step, because the solver has already changed the current one.
Vector3 StepVelocity(const ObjectTag& tag) {
    if (tag.collider && !tag.trigger) return Vector3::zero();
    if (tag.body) return Access::Of(*tag.body).stepStartVelocity;
    return Vector3::zero();
}

// The body comes first: contacts on any child of a compound are reported to the body's object, not
// the child's.
GameObject* TargetOf(const ObjectTag& tag) {
    if (const Rigidbody* b = tag.body) return b->owner();
    if (const Collider* c = tag.collider) return c->owner();
    return nullptr;
}

// With a point at distance 0.005, a new pair does not begin but an existing one goes on. A solver
// push counts at any distance, though not for triggers.
bool PointCounts(const btManifoldPoint& p, bool trigger, bool wasTouching) {
    float limit = wasTouching ? kKeepDistance : kTouchDistance;
    if (p.getDistance() <= limit) return true;
    return !trigger && p.getAppliedImpulse() > 0.0f;
}

// Describes the pair as seen from `self`. The entries from first to last must all belong to this
// pair; an ended pair passes an empty range, which leaves no contacts and zero impulse. The record
// may be a reused one, so every member is written, nulls included.
void FillRecord(Collision& rec, const btCollisionObject* self, const btCollisionObject* other,
                const PairEntry* first, const PairEntry* last, bool wasTouching) {
    const ObjectTag& st = *TagOf(self);
    const ObjectTag& ot = *TagOf(other);
    rec.contacts.clear();
    rec.impulse = Vector3::zero();
    bool trigger = st.trigger || ot.trigger;
    for (const PairEntry* e = first; e != last; ++e) {
        const btPersistentManifold& m = *e->manifold;
        bool selfIs0 = m.getBody0() == self;
        for (int i = 0; i < m.getNumContacts(); ++i) {
            const btManifoldPoint& p = m.getContactPoint(i);
            if (!PointCounts(p, trigger, wasTouching)) continue;
            ContactPoint cp;
            Vector3 n = FromBt(p.m_normalWorldOnB);
            // Bullet's normal points from body 1 toward body 0. With the ground as body 0 and a
            // crate on it as body 1 it points down, so the crate's record flips it to point up.
            cp.normal = selfIs0 ? n : -n;
            cp.point = (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
            cp.separation = p.getDistance();
            cp.thisCollider = ColliderAt(st, selfIs0 ? p.m_index0 : p.m_index1);
            cp.otherCollider = ColliderAt(ot, selfIs0 ? p.m_index1 : p.m_index0);
            // Adds up normal impulses only, without friction: two points with normal (0, 1, 0) and
            // impulses 3 and 5 give (0, 8, 0).
            rec.impulse += cp.normal * p.getAppliedImpulse();
            rec.contacts.push_back(cp);
        }
    }
    rec.contactCount = static_cast<int>(rec.contacts.size());
    // With no contacts to name the child that was hit, -1 makes a compound body answer with its
    // first child.
    Collider* hit = rec.contacts.empty() ? ColliderAt(ot, -1) : rec.contacts.front().otherCollider.Get();
    rec.collider = hit;
    rec.rigidbody = ot.body;
    if (ot.body) {
        rec.transform = &ot.body->transform();
        rec.gameObject = &ot.body->gameObject();
    } else if (hit) {
        rec.transform = &hit->transform();
        rec.gameObject = &hit->gameObject();
    } else {
        rec.transform = nullptr;
        rec.gameObject = nullptr;
    }
    rec.relativeVelocity = StepVelocity(ot) - StepVelocity(st);
}

void QueueEvents(PendingEvent::Kind kind, const PairKey& key, const PairEntry* first, const PairEntry* last,
                 bool wasTouching) {
    WorldState& w = W();
    const ObjectTag* ta = TagOf(key.a);
    const ObjectTag* tb = TagOf(key.b);
    if (!ta || !tb) return;
    bool trigger = ta->trigger || tb->trigger;
    const btCollisionObject* sides[2] = {key.a, key.b};
    if (trigger && kind != PendingEvent::Enter) return;  // a trigger reports entries only
    for (int s = 0; s < 2; ++s) {
        const btCollisionObject* self = sides[s];
        const btCollisionObject* other = sides[1 - s];
        // Slots outlive the step and eventCount tells how many are live, so the list grows only
        // when a step has more events than any before it, and used slots keep their contact
        // buffers.
        if (w.eventCount == w.events.size()) w.events.emplace_back().collision.contacts.reserve(8);
        PendingEvent& ev = w.events[w.eventCount++];
        ev.kind = trigger ? PendingEvent::Trigger : kind;
        ev.target = TargetOf(*(s == 0 ? ta : tb));
        FillRecord(ev.collision, self, other, first, last, wasTouching);
        // Trigger handlers receive just the other collider, held by handle because it may be
        // destroyed before delivery.
        ev.other = trigger ? ev.collision.collider : nullptr;
    }
}

}  // namespace

// Forgets every pair of an object without queuing an Exit. The keys are raw pointers, so a
// leftover pair could make a new object at the same address look as if it already touched. Erasing
// keeps the order that the binary searches rely on.
void PurgePairs(const btCollisionObject* o) {
    auto& t = W().touching;
    std::erase_if(t, [&](const PairKey& k) { return k.a == o || k.b == o; });
}

Collider* ColliderAt(const ObjectTag& tag, int child) {
    if (tag.collider) return tag.collider;
    if (!tag.body) return nullptr;
    const auto& children = Access::Of(*tag.body).children;
    if (children.empty()) return nullptr;
    if (child >= 0 && child < static_cast<int>(children.size())) return children[static_cast<std::size_t>(child)];
    return children.front();
}

// Compares this step's touching pairs with the last step's: pairs only in the new set begin, pairs
// only in the old set end. Both sets are sorted by key and free of duplicates.
void CollectContacts() {
    WorldState& w = W();
    w.entries.clear();
    int n = w.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        const ObjectTag* t0 = TagOf(m->getBody0());
        const ObjectTag* t1 = TagOf(m->getBody1());
        if (!t0 || !t1 || m->getNumContacts() == 0) continue;
        PairKey key = KeyOf(m->getBody0(), m->getBody1());
        // Looked up before the points are judged, since a pair that already touched gets the wider
        // keep distance.
        bool was = std::binary_search(w.touching.begin(), w.touching.end(), key);
        bool trigger = t0->trigger || t1->trigger;
        bool touch = false;
        for (int j = 0; j < m->getNumContacts() && !touch; ++j) touch = PointCounts(m->getContactPoint(j), trigger, was);
        if (touch) w.entries.push_back({key, m, i});
    }
    // In place (no buffer): the index makes every entry distinct, so the order is stable.
    std::sort(w.entries.begin(), w.entries.end(), [](const PairEntry& x, const PairEntry& y) {
        return x.key == y.key ? x.index < y.index : x.key < y.key;
    });
    w.nowTouching.clear();
    for (const PairEntry& e : w.entries)
        if (w.nowTouching.empty() || !(w.nowTouching.back() == e.key)) w.nowTouching.push_back(e.key);

    w.eventCount = 0;
    // Begins, in manifold-key order, with the contacts of the step.
    for (std::size_t i = 0; i < w.entries.size();) {
        // One pair can have several manifolds, for instance one per child of a compound. Sorted
        // keys P, P, Q give the runs 0 to 2 and 2 to 3, so P begins once with the contacts of both
        // its manifolds.
        std::size_t j = i;
        while (j < w.entries.size() && w.entries[j].key == w.entries[i].key) ++j;
        if (!std::binary_search(w.touching.begin(), w.touching.end(), w.entries[i].key))
            QueueEvents(PendingEvent::Enter, w.entries[i].key, &w.entries[i], &w.entries[0] + j, false);
        i = j;
    }
    // Ends: pairs that touched after the last step and no longer do.
    for (const PairKey& k : w.touching)
        if (!std::binary_search(w.nowTouching.begin(), w.nowTouching.end(), k))
            QueueEvents(PendingEvent::Exit, k, nullptr, nullptr, true);
    // Done last, as both loops above need the old set. Swapping also keeps both buffers for the
    // next step.
    w.touching.swap(w.nowTouching);
}

void DispatchEvents() {
    WorldState& w = W();
    // Handlers may add or destroy objects but queue no events (only the step does), so the
    // slots are read in place; each target's components are held by handle, as a handler may
    // destroy any of them.
    std::vector<Ref<Component>>& targets = w.dispatchTargets;
    for (std::size_t i = 0; i < w.eventCount; ++i) {
        const PendingEvent& ev = w.events[i];
        GameObject* g = ev.target.Get();
        // An earlier handler may have destroyed or deactivated the target, in which case its event
        // is dropped.
        if (!g || !g->activeInHierarchy()) continue;
        targets.clear();
        // The list is fixed before the first call, so a component added by a handler does not
        // receive the event in progress.
        for (auto& c : g->components()) targets.emplace_back(c.get());
        for (auto& ref : targets) {
            Component* c = ref.Get();
            // Checked right before each call, because a handler that just ran may have disabled or
            // destroyed this component.
            if (!c || !c->isActiveAndEnabled()) continue;
            switch (ev.kind) {
            case PendingEvent::Enter:
                Guard("OnCollisionEnter", *c, [&] { c->OnCollisionEnter(ev.collision); });
                break;
            case PendingEvent::Exit:
                Guard("OnCollisionExit", *c, [&] { c->OnCollisionExit(ev.collision); });
                break;
            case PendingEvent::Trigger:
                if (Collider* other = ev.other.Get()) Guard("OnTriggerEnter", *c, [&] { c->OnTriggerEnter(*other); });
                break;
            }
        }
    }
    targets.clear();
    // Delivered events are not sent again if this is called twice without a step between.
    w.eventCount = 0;
}

}  // namespace engine::physics_detail
