/*
 * Connects the UI to the engine: a per-frame input handler and the component types available by
 * name.
 */
#include "platform/ui/UI.h"

#include "platform/input/Input.h"
#include "platform/object/TypeRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {
// Its address, not its value, identifies the stages added here.
const char kStageOwner = 0;
}

void UI::Install() {
    Input::Reset();
    // Clears this owner's earlier stage first, so that calling Install again does not leave two
    // handlers processing the same frame.
    Engine::RemoveStages(&kStageOwner);
    Engine::AddStage(FrameStage::Input, &kStageOwner, [](float) {
        Input::BeginFrame();
        EventSystem::ProcessFrame();
    });
}

// Graphic is absent because it is abstract; its fields are reached through Image and Text.
void UI::RegisterTypes() {
    TypeRegistry::Register<RectTransform>();
    TypeRegistry::Register<Canvas>();
    TypeRegistry::Register<Image>();
    TypeRegistry::Register<Text>();
    TypeRegistry::Register<Button>();
    TypeRegistry::Register<GridLayoutGroup>();
    TypeRegistry::Register<Scrollbar>();
    TypeRegistry::Register<EventSystem>();
}

}  // namespace engine
