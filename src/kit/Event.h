// Event<T>: a kit event asset. It names one event type (`eventType`, editor data) and
// publishes payloads of type T to the native event stream as (name, JSON text): a payload
// record written as compact JSON, or a ready JSON text passed through unchanged. An optional
// suffix names a variant of the event: "<eventType>.<suffix>". The name and the data are
// written into texts the asset keeps, so a raise allocates nothing once they have grown.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "kit/NativeEventStreamProxy.h"
#include "kit/Payload.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/object/Fields.h"

namespace quilo {

template <class T>
class Event : public engine::Asset {
    ENGINE_ABSTRACT_TYPE(Event)
public:
    void Fields(engine::FieldVisitor& v) override { engine::Field(v, "eventType", eventType); }

    // Every enable makes a fresh device proxy, replacing any earlier one, and gives the data
    // text its room (an ad impression's JSON), so that no raise in play has to grow it.
    void OnEnable() override {
        eventStreamProxy = std::make_shared<AndroidEventStreamProxy>();
        if (!data_) data_.emplace();
        data_->reserve(kDataRoom);
    }

    // A payload record is raised with the defaults; a ready JSON text (T = text) with
    // isJsonString true. With isJsonString true a payload that is not a text is published as
    // absent data.
    void Raise(const T& eventData, bool isJsonString = false, const std::string& eventTypeSuffix = "") {
        const std::string* name = &eventType;
        if (!eventTypeSuffix.empty()) {
            name_.assign(eventType);
            name_ += '.';
            name_ += eventTypeSuffix;
            name = &name_;
        }
        if (!data_) data_.emplace();
        std::string& text = *data_;
        bool present = true;
        if (isJsonString) {
            if constexpr (std::is_same_v<T, std::string>) text.assign(eventData);
            else present = false;
        } else if constexpr (std::is_same_v<T, std::string>) {
            text.clear();
            engine::AppendJsonString(text, eventData);
        } else {
            WritePayloadJson(text, eventData);
        }
        if (!eventStreamProxy)
            throw engine::NullReferenceException(Describe() + " has no event stream proxy: the asset was never enabled");
        static const std::optional<std::string> absent;
        eventStreamProxy->Publish(*name, present ? data_ : absent);
    }

    std::string eventType;
    // Not editor data: made at every enable.
    std::shared_ptr<INativeEventStreamProxy> eventStreamProxy;

private:
    static constexpr std::size_t kDataRoom = 160;
    // The texts every raise writes its name (when suffixed) and data into.
    std::string name_;
    std::optional<std::string> data_;
};

}  // namespace quilo
