// The kit's three level events and their payloads: one public text, `levelID`.
// Editor menu entries: "Create LevelStartEvent", "Create LevelFailEvent",
// "Create LevelSuccessEvent"; default asset names "LevelStartEvent", "LevelFailEvent",
// "LevelSuccessEvent".
#pragma once

#include "kit/Event.h"
#include "kit/Payload.h"

namespace quilo {

// Each use makes a distinct type, so the payload of one level event cannot be raised on another,
// and the explicit constructor keeps a bare text from converting into one. Members lists the
// fields for the payload helpers, while operator== compares the data members themselves: a new
// field must be added to both the struct and Members.
#define QUILO_LEVEL_EVENT_DATA(Record)                                                         \
    struct Record {                                                                            \
        explicit Record(Text id) : levelID(std::move(id)) {}                                   \
        Text levelID;                                                                          \
        template <class V>                                                                     \
        void Members(V&& v) const {                                                            \
            v("levelID", levelID);                                                             \
        }                                                                                      \
        bool operator==(const Record&) const = default;                                        \
        Record Clone() const { return *this; }                                                 \
        std::string ToString() const { return PayloadToString("Data", *this); }                \
        std::size_t GetHashCode() const { return PayloadHashCode(*this); }                     \
    }

// With the id "12", the record's JSON is {"levelID":"12"}.
QUILO_LEVEL_EVENT_DATA(LevelStartEventData);
QUILO_LEVEL_EVENT_DATA(LevelFailEventData);
QUILO_LEVEL_EVENT_DATA(LevelSuccessEventData);

#undef QUILO_LEVEL_EVENT_DATA

// Data lets callers name the payload through the event, as in Raise(LevelStartEvent::Data(id)).
// The record goes through the payload writer, so isJsonString stays false.
class LevelStartEvent final : public Event<LevelStartEventData> {
    ENGINE_TYPE(LevelStartEvent)
public:
    using Data = LevelStartEventData;
};

// The class does not fix the published name: that is the asset's eventType.
class LevelFailEvent final : public Event<LevelFailEventData> {
    ENGINE_TYPE(LevelFailEvent)
public:
    using Data = LevelFailEventData;
};

class LevelSuccessEvent final : public Event<LevelSuccessEventData> {
    ENGINE_TYPE(LevelSuccessEvent)
public:
    using Data = LevelSuccessEventData;
};

}  // namespace quilo
