// The UI module's set-up: the input stage (the pointer's frame edges, then layouts and clicks)
// and the widget types that editor data can name.
#pragma once

namespace engine {

class UI {
public:
    // Adds the Input stage: Input::BeginFrame, then EventSystem::ProcessFrame. Resets the
    // input state. Call at launch and after every Engine::Reset.
    static void Install();
    // Registers RectTransform, Canvas, Image, Text, Button, GridLayoutGroup, Scrollbar and
    // EventSystem with the type registry.
    static void RegisterTypes();
};

}  // namespace engine
