/*
 * Keeps a fed copy of the pointer and touch state, which the feed calls update as events arrive,
 * and a frame copy, which the getters read. BeginFrame moves the first into the second, so a feed
 * in the middle of a frame shows only after the next BeginFrame.
 */
#include "platform/input/Input.h"

#include <stdexcept>
#include <string>

namespace engine {

void Input::FeedPointer(bool down, Vector2 position) {
    // Only a change of state makes an edge: feeding down twice moves the position but keeps the
    // first press position.
    if (down && !fedDown_) {
        fedPressed_ = true;
        fedPressPosition_ = position;
    } else if (!down && fedDown_) {
        fedReleased_ = true;
        fedReleasePosition_ = position;
    }
    fedDown_ = down;
    fedPosition_ = position;
}

void Input::FeedTouches(const std::vector<Touch>& touches) { fedTouches_ = touches; }

void Input::BeginFrame() {
    held_ = fedDown_;
    pressed_ = fedPressed_;
    released_ = fedReleased_;
    position_ = fedPosition_;
    pressPosition_ = fedPressed_ ? fedPressPosition_ : position_;
    releasePosition_ = fedReleased_ ? fedReleasePosition_ : position_;
    // The edges last one frame; fedDown_ stays, so a held pointer needs no new feeds.
    fedPressed_ = fedReleased_ = false;
    touches_ = fedTouches_;
}

void Input::Reset() {
    fedDown_ = fedPressed_ = fedReleased_ = false;
    held_ = pressed_ = released_ = false;
    fedPosition_ = fedPressPosition_ = fedReleasePosition_ = Vector2{};
    position_ = pressPosition_ = releasePosition_ = Vector2{};
    fedTouches_.clear();
    touches_.clear();
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("Touch index " + std::to_string(index) + " is out of range (count " +
                                std::to_string(touchCount()) + ")");
    return touches_[static_cast<std::size_t>(index)];
}

}  // namespace engine
