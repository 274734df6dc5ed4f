#include "platform/object/Object.h"

#include <unordered_map>
#include <vector>

namespace engine {

namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
    std::string lastDescription;  // kept after death for missing-reference messages
};

struct Registry {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> free;
    std::unordered_map<int, Object*> byId;
    int nextId = 1;
};

// Never destroyed: objects owned by other statics may die after it at process exit.
Registry& Objects() {
    static Registry* r = new Registry;
    return *r;
}
}  // namespace

Object::Object() {
    Registry& r = Objects();
    instanceId_ = r.nextId++;
    if (!r.free.empty()) {
        slot_ = r.free.back();
        r.free.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(r.slots.size());
        // Room for the usual description, so that a death written into a reused slot seldom
        // allocates.
        r.slots.emplace_back().lastDescription.reserve(64);
    }
    Slot& s = r.slots[slot_];
    s.object = this;
    generation_ = ++s.generation;
    r.byId.emplace(instanceId_, this);
}

Object::~Object() { MarkDead(); }

void Object::MarkDead() {
    if (!alive_) return;
    alive_ = false;
    Registry& r = Objects();
    Slot& s = r.slots[slot_];
    s.object = nullptr;
    // Written over the slot's former text: once slots are reused, destroying allocates nothing.
    s.lastDescription.clear();
    DescribeTo(s.lastDescription);
    r.byId.erase(instanceId_);
    r.free.push_back(slot_);
}

Object* Object::Resolve(std::uint32_t slot, std::uint32_t generation) {
    Registry& r = Objects();
    if (slot >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

std::string Object::DescribeSlot(std::uint32_t slot) {
    Registry& r = Objects();
    return slot < r.slots.size() ? r.slots[slot].lastDescription : std::string("object");
}

Object* Object::FindByInstanceId(int id) {
    auto& m = Objects().byId;
    auto it = m.find(id);
    return it == m.end() ? nullptr : it->second;
}

void RefBase::ThrowDead(const char* expected) const {
    if (slot_ == kNone)
        throw NullReferenceException(std::string("The reference to a ") + expected + " is not set");
    throw MissingReferenceException("The object of type " + Object::DescribeSlot(slot_) +
                                    " has been destroyed but you are still trying to access it");
}

}  // namespace engine
