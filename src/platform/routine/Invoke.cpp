/*
 * Keeps a table of component methods callable by name and a list of delayed calls that a frame
 * stage counts down. Registration fills the table; calling by name and scheduling look methods up
 * there, and scheduling copies the found call into the list. Cancelling only marks entries dead,
 * and dead entries are erased together once no stage is walking the list.
 */
#include "platform/routine/Invoke.h"

#include <vector>

#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

namespace engine {

namespace {

constexpr double kTimeTolerance = 1e-5;

struct NamedMethod {
    std::type_index type;
    bool (*accepts)(const Component&);
    std::string name;
    detail::NamedCall call;
};

// Built on first use, because registrations may run from static initialisers of other sources
// before this one's.
std::vector<NamedMethod>& Table() {
    static std::vector<NamedMethod>* t = new std::vector<NamedMethod>;
    return *t;
}

// The method registered by the component's own class, else by the nearest class it derives
// from that registered the name (first registration wins among those).
const NamedMethod* Lookup(const Component& c, std::string_view name) {
    const NamedMethod* fallback = nullptr;
    const std::type_index exact(typeid(c));
    for (const NamedMethod& m : Table()) {
        if (m.name != name) continue;
        if (m.type == exact) return &m;
        if (!fallback && m.accepts(c)) fallback = &m;
    }
    return fallback;
}

struct DelayedCall {
    RefBase target;
    std::string name;
    detail::NamedCall call;
    double remaining;
    std::int64_t frame;
    bool live = true;
};

struct Calls {
    std::vector<DelayedCall> list;
    // Above 0 while UpdateDelayedCalls walks the list; dead entries then stay in place so that its
    // indices hold.
    int depth = 0;
};

Calls& C() {
    static Calls* c = new Calls;
    return *c;
}

void Compact() {
    if (C().depth > 0) return;
    std::erase_if(C().list, [](const DelayedCall& d) { return !d.live; });
}

}  // namespace

namespace detail {

bool RegisterNamedCall(std::type_index type, bool (*accepts)(const Component&), std::string name,
                       NamedCall call) {
    for (NamedMethod& m : Table())
        if (m.type == type && m.name == name) {
            // Registering a name again replaces the call in place; calls already scheduled keep
            // the copy they took.
            m.call = std::move(call);
            return true;
        }
    Table().push_back({type, accepts, std::move(name), std::move(call)});
    return true;
}

void UpdateDelayedCalls(float dt) {
    Calls& c = C();
    ++c.depth;
    const std::int64_t frame = Time::frameCount();
    const std::size_t count = c.list.size();  // calls scheduled by these calls wait for the next stage
    for (std::size_t i = 0; i < count; ++i) {
        DelayedCall& d = c.list[i];
        if (!d.live) continue;
        auto* target = static_cast<Component*>(d.target.GetObject());
        if (!target) {
            d.live = false;
            continue;
        }
        // The frame that scheduled the call does not count: a 0.3 s delay set in frame 10 at dt
        // 0.1 goes to 0.2, 0.1, about 0 and runs in frame 13. The tolerance absorbs the rounding
        // left at the end.
        if (d.frame != frame) d.remaining -= static_cast<double>(dt);
        if (d.remaining > kTimeTolerance) continue;
        // Marked dead before it runs, so IsInvoking no longer counts it and the method may
        // schedule itself again as a new entry.
        d.live = false;
        // Moved out of the entry because the method may schedule more calls, and a growing list
        // would relocate the entry under the running function. For the same reason d is not
        // touched once the call starts.
        NamedCall call = std::move(d.call);
        const std::string where = std::string("Delayed call ") + target->TypeName() + "." + d.name;
        try {
            call(*target);
        } catch (const std::exception& e) {
            Log::Exception(where, e);
        }
    }
    --c.depth;
    Compact();
}

void ClearDelayedCalls() {
    // The old entries are destroyed at the end of this function, when the shared list is already
    // empty.
    std::vector<DelayedCall> old = std::move(C().list);
    C().list.clear();
}

}  // namespace detail

bool CallByName(Component& target, std::string_view method) {
    const NamedMethod* m = Lookup(target, method);
    if (!m) return false;
    m->call(target);
    return true;
}

bool HasNamedMethod(const Component& target, std::string_view method) { return Lookup(target, method) != nullptr; }

void Invoke(Component& target, std::string_view method, float delaySeconds) {
    const NamedMethod* m = Lookup(target, method);
    if (!m) {
        Log::Message(std::string("Invoke: ") + target.TypeName() + " has no method '" + std::string(method) +
                     "' that can be called by name");
        return;
    }
    DelayedCall d;
    d.target.Set(&target);
    d.name = std::string(method);
    d.call = m->call;
    d.remaining = delaySeconds;
    d.frame = Time::frameCount();
    C().list.push_back(std::move(d));
}

void CancelInvoke(Component& target) {
    RefBase key(&target);
    for (auto& d : C().list)
        if (d.target == key) d.live = false;
    Compact();
}

void CancelInvoke(Component& target, std::string_view method) {
    RefBase key(&target);
    for (auto& d : C().list)
        if (d.target == key && d.name == method) d.live = false;
    Compact();
}

bool IsInvoking(const Component& target) {
    RefBase key(&target);
    for (auto& d : C().list)
        if (d.live && d.target == key) return true;
    return false;
}

bool IsInvoking(const Component& target, std::string_view method) {
    RefBase key(&target);
    for (auto& d : C().list)
        if (d.live && d.target == key && d.name == method) return true;
    return false;
}

}  // namespace engine
