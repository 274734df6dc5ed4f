/*
 * Keeps one live copy of each screen per role and shows or hides it by switching its game object
 * on and off. Two maps carry the state: allUIs_ holds what is registered, openUIs_ what an
 * exclusive open has to close first. UIManager fills the registry from the first UIConfig asset,
 * then turns level signals into TryOpen calls, which go through IUIService to the screen itself.
 * The UI service has to be registered before UIManager's OnRegister runs, because that looks it up
 * and keeps a raw pointer to it.
 */
#include <algorithm>

#include "level/GameService.h"
#include "platform/assets/Resources.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"
#include "screens/UIManager.h"

namespace brindlow {

// ---- BaseUI -------------------------------------------------------------------------

void BaseUI::Open(UIOpenArgs) { gameObject().SetActive(true); }

// Closing only deactivates the object; the screen stays registered and can be opened again without
// a new copy.
void BaseUI::Close(UICloseArgs) { gameObject().SetActive(false); }

BaseUI& BaseUI::CreateInstance() {
    // Straight into the kept scene: screens are built before the first scene exists.
    auto copy = engine::CloneDetached(gameObject());
    // The copy is matched to this screen by component position, not by type, so an object with
    // several components still yields the right one: if this is component 2 of the template,
    // component 2 of the copy is returned. This relies on cloning keeping the component order.
    const auto& mine = gameObject().components();
    std::size_t index = 0;
    while (index < mine.size() && mine[index].get() != this) ++index;
    // The world takes ownership here, so the reference returned below stays valid only as long as
    // the placed object lives.
    engine::GameObject& placed = engine::World::Adopt(std::move(copy), nullptr, &engine::World::keptScene());
    auto* ui = dynamic_cast<BaseUI*>(placed.components().at(index).get());
    if (!ui) throw engine::InvalidOperationException("The copy of '" + gameObject().name() + "' has no screen");
    return *ui;
}

// ---- ScreenMap -------------------------------------------------------------------------

bool ScreenMap::Contains(std::type_index role) const {
    // Looks at the key alone, so a role whose screen has been destroyed still counts as present.
    return std::any_of(entries_.begin(), entries_.end(), [&](auto& e) { return e.first == role; });
}

// Null has two meanings: the role has no entry, or its screen is gone. Callers that must tell them
// apart ask Contains first, as Get does.
BaseUI* ScreenMap::Find(std::type_index role) const {
    for (auto& e : entries_)
        if (e.first == role) return e.second.Get();
    return nullptr;
}

void ScreenMap::Add(std::type_index role, BaseUI& ui) {
    if (Contains(role)) throw engine::DuplicateKeyException(std::string("A screen is already open under ") + role.name());
    entries_.emplace_back(role, &ui);
}

// Unlike Add, replaces the screen of a role that is already present, which keeps each role to a
// single entry.
void ScreenMap::Set(std::type_index role, BaseUI& ui) {
    for (auto& e : entries_)
        if (e.first == role) {
            e.second = &ui;
            return;
        }
    entries_.emplace_back(role, &ui);
}

void ScreenMap::Remove(std::type_index role) {
    std::erase_if(entries_, [&](auto& e) { return e.first == role; });
}

// ---- DefaultUIService ----------------------------------------------------------------

void DefaultUIService::Bootstrap() { ServiceLocator::Register<IUIService>(std::make_shared<DefaultUIService>()); }

void DefaultUIService::OnAfterSceneLoad() { ServiceLocator::Get<IUIService>().UpdateEventSystem(); }

IUIService& DefaultUIService::Open(std::type_index uiType, UIOpenArgs openArgs) {
    auto open = openUIs_.entries();  // closing may run hooks that open others
    for (auto& [role, screen] : open)
        if (BaseUI* ui = screen.Get()) ui->Close(UICloseArgs{0});
    // Emptying the list before the additive open lets the role that is already showing be opened
    // again: it is closed, then added afresh, where Add would otherwise throw on the duplicate.
    openUIs_.Clear();
    return OpenAdditive(uiType, openArgs);
}

IUIService& DefaultUIService::OpenAdditive(std::type_index uiType, UIOpenArgs openArgs) {
    // Looked up before the map is touched, so an unknown role throws without leaving an entry in
    // openUIs_.
    BaseUI& ui = Get(uiType);
    openUIs_.Add(uiType, ui);
    ui.Open(openArgs);
    return *this;
}

IUIService& DefaultUIService::Close(std::type_index uiType, UICloseArgs closeArgs) {
    Get(uiType).Close(closeArgs);
    return *this;
}

BaseUI& DefaultUIService::Get(std::type_index uiType) {
    if (!allUIs_.Contains(uiType))
        throw engine::KeyNotFoundException(std::string("No screen is registered under ") + uiType.name());
    BaseUI* ui = allUIs_.Find(uiType);
    if (!ui) throw engine::MissingReferenceException(std::string("The screen registered under ") + uiType.name() + " was destroyed");
    return *ui;
}

IUIService& DefaultUIService::Register(std::type_index uiType, BaseUI& ui) {
    if (allUIs_.Contains(uiType)) {
        BaseUI& old = Get(uiType);
        // The old screen leaves the open list before it closes, so a later Open won't close it a
        // second time.
        openUIs_.Remove(uiType);
        old.Close(UICloseArgs{0});
    }
    allUIs_.Set(uiType, ui);
    return *this;
}

IUIService& DefaultUIService::Unregister(std::type_index uiType) {
    if (!allUIs_.Contains(uiType))
        throw engine::KeyNotFoundException(std::string("No screen is registered under ") + uiType.name());
    if (BaseUI* ui = allUIs_.Find(uiType)) {
        // Both entries go before Close runs, so code triggered by the closing no longer finds the
        // role.
        allUIs_.Remove(uiType);
        openUIs_.Remove(uiType);
        ui->Close(UICloseArgs{0});
    }
    return *this;
}

void DefaultUIService::UpdateEventSystem() {
    // An event system already in the world wins; a template is copied only when there is none.
    // With no template either, eventSystem_ keeps its previous value.
    if (auto* found = engine::World::FindObjectOfType<engine::EventSystem>()) {
        eventSystem_ = found;
        return;
    }
    auto templates = engine::Resources::LoadAll<engine::EventSystem>();
    if (templates.empty()) return;
    engine::GameObject& copy =
        engine::World::Adopt(engine::CloneDetached(templates.front()->gameObject()), nullptr, &engine::World::keptScene());
    eventSystem_ = copy.GetComponent<engine::EventSystem>();
}

// ---- UIManager -------------------------------------------------------------------------

void UIManager::Bootstrap() { ServiceLocator::Register<UIManager>(std::make_shared<UIManager>()); }

void UIManager::OnRegister() {
    uiService_ = &ServiceLocator::Get<IUIService>();
    levelSignals_ = engine::Resources::Load<LevelSignals>(GameService::SignalsName);
    auto configs = engine::Resources::LoadAll<UIConfig>();
    if (!configs.empty()) {
        for (const UIConfig::ScreenField& field : configs.front()->ScreenFields()) {
            auto* screen = dynamic_cast<BaseUI*>(field.value);
            // An empty config field is skipped, leaving its role unregistered; TryOpen then loads
            // that screen by path on first use.
            if (!screen) continue;
            BaseUI& copy = screen->CreateInstance();
            uiService_->Register(field.role, copy).Close(field.role, UICloseArgs{0});
        }
    }
    // Checked only after the screens are built, so they are already registered when this throws.
    if (!levelSignals_) throw engine::NullReferenceException(std::string("The asset \"") + GameService::SignalsName + "\" is missing");
    LevelSignals& s = *levelSignals_;
    s.OnLevelContinue->RegisterListener({this, &UIManager::OnLevelContinue}, 0);
    s.OnLevelFail->RegisterListener({this, &UIManager::OnLevelFail}, 0);
    s.OnLevelFinish->RegisterListener({this, &UIManager::OnLevelFinish}, 0);
    s.OnLevelLoad->RegisterListener({this, &UIManager::OnLevelLoad}, 0);
    s.OnLevelLoaded->RegisterListener({this, &UIManager::OnLevelLoaded}, 0);
    s.OnLevelSkip->RegisterListener({this, &UIManager::OnLevelSkip}, 0);
    s.OnLevelStart->RegisterListener({this, &UIManager::OnLevelStart}, 0);
    s.OnLevelSuccess->RegisterListener({this, &UIManager::OnLevelSuccess}, 0);
    s.OnLevelSuspend->RegisterListener({this, &UIManager::OnLevelSuspend}, 0);
}

void UIManager::OnUnregister() {
    // Without the signals asset OnRegister threw before adding any listener, so there is nothing
    // to take off.
    if (!levelSignals_) return;
    LevelSignals& s = *levelSignals_;
    s.OnLevelContinue->UnregisterListener({this, &UIManager::OnLevelContinue});
    s.OnLevelFail->UnregisterListener({this, &UIManager::OnLevelFail});
    s.OnLevelFinish->UnregisterListener({this, &UIManager::OnLevelFinish});
    s.OnLevelLoad->UnregisterListener({this, &UIManager::OnLevelLoad});
    s.OnLevelLoaded->UnregisterListener({this, &UIManager::OnLevelLoaded});
    s.OnLevelSkip->UnregisterListener({this, &UIManager::OnLevelSkip});
    s.OnLevelStart->UnregisterListener({this, &UIManager::OnLevelStart});
    s.OnLevelSuccess->UnregisterListener({this, &UIManager::OnLevelSuccess});
    s.OnLevelSuspend->UnregisterListener({this, &UIManager::OnLevelSuspend});
}

// The path matters only while the role is unregistered. On level start, for example, a configured
// BaseInGameUI is opened directly and "[UI] In Game" is never loaded; without one, the template
// there is copied and registered once, and later calls reuse that copy.
void UIManager::TryOpen(std::type_index role, const std::string& path) {
    IUIService* service = uiService_;
    if (!service->IsRegistered(role)) {
        auto* screenTemplate = engine::Resources::Load<BaseUI>(path);
        if (!screenTemplate) throw engine::NullReferenceException("No screen template at \"" + path + "\"");
        BaseUI& copy = screenTemplate->CreateInstance();
        service = &service->Register(role, copy);
    }
    service->Open(role, UIOpenArgs{0});
}

void RegisterScreenLaunchHooks() {
    using engine::LaunchHooks;
    using engine::StartupPhase;
    // The phases carry the dependency: UIManager's OnRegister gets IUIService, so the service's
    // hook has to sit in the earlier phase.
    LaunchHooks::Register(StartupPhase::AfterCodeLoad, "DefaultUIService::Bootstrap", &DefaultUIService::Bootstrap);
    LaunchHooks::Register(StartupPhase::BeforeFirstScene, "UIManager::Bootstrap", &UIManager::Bootstrap);
    LaunchHooks::Register(StartupPhase::AfterFirstScene, "DefaultUIService::OnAfterSceneLoad", &DefaultUIService::OnAfterSceneLoad);
}

}  // namespace brindlow
