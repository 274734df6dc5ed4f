/*
 * Builds a small drivable scene and returns its root objects, which the caller then owns. The
 * order matters: the car has to exist before the camera, which follows its transform, and before
 * the HUD, which hands its label and fuel bar to the car's driver. From then on the driver's
 * Update turns the pointer and the car's pose into throttle, brake and steering, and shows the
 * result through smoke, label and bar. The reset button and the end of the road both lead to the
 * same Restart.
 */
#include "platform/desktop/DemoScene.h"

#include <algorithm>

#include "platform/camera/FollowCameraRig.h"
#include "platform/input/Input.h"
#include "platform/object/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Audio.h"
#include "platform/render/MeshGenerators.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleWheel.h"

namespace engine {

namespace {

// The driver of the demo's car: full throttle while the pointer is held (not over the UI),
// a light brake when it is not, and a little steering back to the road's centre line. Smoke
// comes out of the exhaust while it speeds up, the label shows the speed and the bar the
// fuel left.
class DemoDriver : public Component {
    ENGINE_TYPE(DemoDriver)
public:
    // Filled in by BuildCar, the two below by BuildHud. Update tests each before use, so the car
    // also drives without smoke or HUD.
    Ref<ParticleSystem> exhaust;
    Ref<Image> fuelBar;
    Ref<Text> label;

    void Update() override {
        VehicleController* car = GetComponent<VehicleController>();
        if (!car) return;
        const EventSystem* events = EventSystem::current();
        // A press on the reset button must not open the throttle as well. With no event system
        // every press counts as driving.
        const bool held = Input::PointerHeld() && !(events && events->IsPointerOverUI());
        // A copy from before a possible Restart below, so in the frame of the restart the bar is
        // still worked out from the old place. Halfway to the restart point it stands at half of
        // `barFill`; behind the start it stays at `barFill`.
        const Vector3 p = transform().position();
        const Vector3 forward = transform().forward();
        car->inputs.throttle = held ? 1.0f : 0.0f;
        car->inputs.brake = held ? 0.0f : 0.25f;
        // The first term pulls towards x = 0, the second works against the heading. At x = 2 and
        // facing straight ahead this gives -0.5; once `forward.x` is -0.25 the two cancel, so the
        // car straightens out before it reaches the centre line and does not swing across it.
        car->inputs.steer = Mathf::Clamp(-p.x * 0.25f - forward.x * 2.0f, -1.0f, 1.0f);
        // Back to the start before the road ends (or after leaving it), so the demo runs for ever.
        if (p.z > DemoLayout::roadLength - 80.0f || p.y < -5.0f) Restart();

        // Play and Stop are called only when the state has to change, not on every frame of a long
        // press.
        if (ParticleSystem* smoke = exhaust.Get()) {
            if (held && !smoke->isPlaying()) smoke->Play();
            if (!held && smoke->isPlaying()) smoke->Stop();
        }
        // The bar is the fuel left: it drains along the road and fills again at the start.
        if (Image* bar = fuelBar.Get())
            bar->SetFillAmount(DemoLayout::barFill * (1.0f - std::max(p.z, 0.0f) / (DemoLayout::roadLength - 80.0f)));
        // Speed along the road, km/h (settling on the springs is no driving).
        const Rigidbody* body = GetComponent<Rigidbody>();
        // Only the part of the velocity along the car's nose counts, so dropping onto the springs
        // shows almost nothing; 10 m/s ahead reads 36. Rolling backwards is negative and brings up
        // the hint instead of a speed.
        const float kmh = body ? Vector3::Dot(body->velocity(), forward) * 3.6f : 0.0f;
        if (Text* text = label.Get())
            text->SetText(kmh >= 1.0f ? "<color=white>" + std::to_string(static_cast<int>(kmh)) + "</color> KM/H"
                                      : "HOLD TO <color=white>DRIVE</color>");
    }
    void Restart() {
        // Both velocities are cleared along with the pose, or the car would go on from the start
        // with its old speed and spin. Without a body only the sound plays.
        if (Rigidbody* body = GetComponent<Rigidbody>()) {
            body->SetPosition({0, 0, 0});
            body->SetRotation(Quaternion::identity());
            body->SetVelocity(Vector3::zero());
            body->SetAngularVelocity(Vector3::zero());
        }
        AudioSource::PlayClipAtPoint("coin", transform().position());
    }
};

// --- building ----------------------------------------------------------------------------

GameObject& AddChild(GameObject& parent, const std::string& name) {
    // Ownership goes to the world at once; callers get a reference to use while building, not
    // something to keep alive or delete.
    return World::Adopt(std::make_unique<GameObject>(name), &parent.transform(), nullptr);
}

// A child drawn with `mesh` in a material of its own; the renderer is returned for the callers
// that change that material.
MeshRenderer& Shape(GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh, Color color,
                    Vector3 position) {
    GameObject& g = AddChild(parent, name);
    g.transform().SetLocalPosition(position);
    g.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    auto material = std::make_shared<Material>();
    material->color = color;
    MeshRenderer& renderer = g.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(material);
    return renderer;
}

// Anchors and pivot are one and the same point, so `position` is measured from that point of the
// parent to the same point of the element, and `size` is its whole size. Anchor {0.5, 1} with
// position {0, -110} puts the top edge 110 below the parent's top, centred.
RectTransform& Element(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject& g = AddChild(parent, name);
    auto& rt = g.AddComponent<RectTransform>();
    rt.SetAnchorMin(anchor);
    rt.SetAnchorMax(anchor);
    rt.SetPivot(anchor);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return rt;
}

void BuildWorld(GameObject& world) {
    // Shifts the road so that it begins 30 behind the start at z = 0 and ends at `roadLength` -
    // 30, which leaves 50 of road beyond the point where the driver restarts.
    constexpr float roadMiddle = DemoLayout::roadLength * 0.5f - 30.0f;
    MeshRenderer& road = Shape(world, "Road", MeshGenerators::Plane(DemoLayout::roadWidth, DemoLayout::roadLength, 1),
                               Color::white(), {0, 0, roadMiddle});
    Material& roadMaterial = road.material();
    roadMaterial.texture = "road";
    // One repeat of the texture for every 20 units of length, so the markings keep their
    // proportions if the road's length is changed.
    roadMaterial.SetTextureScale("_BaseMap", {1, DemoLayout::roadLength / 20.0f});
    // Lies 0.02 under the road, as two surfaces at the same height would flicker through each
    // other.
    GameObject& ground = Shape(world, "Ground", MeshGenerators::Plane(300, 800, 1), Color{0.32f, 0.55f, 0.25f, 1},
                               {0, -0.02f, roadMiddle}).gameObject();
    // The car drives on a slab under the road and the grass.
    auto& slab = ground.AddComponent<BoxCollider>();
    // Half the thickness down, so the slab's top is level with the grass. The road has no
    // collider, so this slab carries the car on both.
    slab.center = {0, -0.5f, 0};
    slab.size = {300, 1, 800};

    // Boxes beside the road and two in the lanes ahead.
    struct BoxPlace {
        Vector3 position, size;
        Color color;
    };
    // Each y is half the box's height, which stands the box on y = 0; keep the two in step when
    // changing a size.
    const BoxPlace boxes[] = {
        {{-7.0f, 1.0f, 12.0f}, {2, 2, 2}, {0.2f, 0.4f, 0.9f, 1}},
        {{7.5f, 1.5f, 22.0f}, {3, 3, 3}, {0.95f, 0.55f, 0.1f, 1}},
        {{-8.0f, 1.25f, 36.0f}, {2.5f, 2.5f, 2.5f}, {0.6f, 0.3f, 0.8f, 1}},
        {{1.8f, 0.6f, 30.0f}, {1.2f, 1.2f, 1.2f}, {0.95f, 0.95f, 0.95f, 1}},
        {{-1.8f, 0.75f, 48.0f}, {1.5f, 1.5f, 1.5f}, {0.1f, 0.75f, 0.8f, 1}},
    };
    int index = 0;
    for (const BoxPlace& b : boxes) {
        GameObject& box =
            Shape(world, "Box " + std::to_string(++index), MeshGenerators::Box(b.size), b.color, b.position).gameObject();
        // The same size as the mesh, so the car hits exactly what is drawn.
        box.AddComponent<BoxCollider>().size = b.size;
    }

    // Sparks rising from the top of the orange box.
    GameObject& sparks = AddChild(world, "Sparks");
    // The orange box is 3 high, so this is just above its top.
    sparks.transform().SetLocalPosition({7.5f, 3.1f, 22.0f});
    auto& fountain = sparks.AddComponent<ParticleSystem>();
    fountain.emissionRate = 30;
    fountain.burstCount = 20;
    fountain.startLifetime = 1.2f;
    fountain.startSize = 0.35f;
    fountain.endSize = 0.1f;
    fountain.startSpeed = 4.0f;
    fountain.spreadAngle = 30.0f;
    fountain.gravityModifier = 0.5f;
    fountain.startColor = {1.0f, 0.9f, 0.3f, 1.0f};
    fountain.endColor = {1.0f, 0.3f, 0.1f, 0.0f};

    GameObject& sun = AddChild(world, "Sun");
    sun.transform().SetLocalRotation(Quaternion::Euler(50, -30, 0));
    sun.AddComponent<Light>();
}

GameObject& BuildCar(GameObject& car) {
    car.transform().SetLocalPosition({0, 0, 0});
    auto& body = car.AddComponent<Rigidbody>();
    body.mass = 1200.0f;
    // Below the chassis collider, whose underside is at 0.95 - 0.4 = 0.55. The low weight keeps
    // the car from tipping over in turns.
    body.centerOfMass = {0, 0.45f, 0};
    auto& chassis = car.AddComponent<BoxCollider>();
    chassis.center = {0, 0.95f, 0};
    chassis.size = {1.8f, 0.8f, 4.2f};
    auto& controller = car.AddComponent<VehicleController>();
    controller.useDamage = false;

    Shape(car, "Body", MeshGenerators::CarBody(1.8f, 1.3f, 4.2f, 8, 0.2f), DemoLayout::carColor, {0, 0.95f, 0});
    // One mesh shared by the four tyres; Shape still gives each its own material.
    auto wheelMesh = MeshGenerators::Wheel(0.38f, 0.3f, 24);
    for (float x : {-0.85f, 0.85f})
        for (float z : {-1.35f, 1.35f}) {
            // The wheel's object is the top of its suspension; the tyre hangs below it.
            GameObject& mount = AddChild(car, "Wheel");
            // The tyre hangs 0.3 below this, at 0.38, which is its radius: at the start it just
            // touches y = 0.
            mount.transform().SetLocalPosition({x, 0.68f, z});
            auto& wheel = mount.AddComponent<VehicleWheel>();
            wheel.radius = 0.38f;
            wheel.width = 0.3f;
            wheel.suspensionDistance = 0.3f;
            wheel.model = &Shape(mount, "Tyre", wheelMesh, Color{0.08f, 0.08f, 0.08f, 1}, {0, -0.3f, 0}).transform();
        }
    GameObject& exhaust = AddChild(car, "Exhaust");
    // Just behind the body, whose rear end is at z = -2.1, and to one side.
    exhaust.transform().SetLocalPosition({0.55f, 0.35f, -2.2f});
    auto& smoke = exhaust.AddComponent<ParticleSystem>();
    // Off until the driver sees the pointer held.
    smoke.playOnAwake = false;
    smoke.direction = {0, 0.4f, -1};
    smoke.emissionRate = 25;
    smoke.startLifetime = 1.0f;
    smoke.startSize = 0.3f;
    smoke.endSize = 1.4f;
    smoke.startSpeed = 1.5f;
    // A slightly negative share of gravity lets the smoke drift upwards while it grows and fades
    // out.
    smoke.gravityModifier = -0.05f;
    smoke.startColor = {0.75f, 0.75f, 0.75f, 0.6f};
    smoke.endColor = {0.9f, 0.9f, 0.9f, 0.0f};
    // Added after the smoke exists, so that it can be handed over right away.
    auto& driver = car.AddComponent<DemoDriver>();
    driver.exhaust = &smoke;
    return car;
}

// Needs a driver that is already built, and gives it the label and the bar it updates each frame.
void BuildHud(GameObject& hud, DemoDriver& driver) {
    hud.AddComponent<RectTransform>();
    hud.AddComponent<Canvas>();
    hud.AddComponent<EventSystem>();

    RectTransform& label = Element(hud, "Label", {0.5f, 1}, {0, -110}, {1000, 150});
    auto& text = label.gameObject().AddComponent<Text>();
    // The same words the driver shows at a standstill, so the text does not jump at its first
    // update.
    text.SetText("HOLD TO <color=white>DRIVE</color>");
    text.SetFontSize(96);
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetColor(DemoLayout::labelColor);
    // Without this a press on the label would count as over the UI and the car would not drive.
    // The bar and its fill are left out of the pointer's hits for the same reason.
    text.SetRaycastTarget(false);
    driver.label = &text;

    RectTransform& back = Element(hud, "Bar", {0.5f, 1}, {0, -300}, {800, 70});
    auto& backImage = back.gameObject().AddComponent<Image>();
    backImage.SetColor({0, 0, 0, 0.55f});
    backImage.SetRaycastTarget(false);
    GameObject& fillObject = AddChild(back.gameObject(), "Fill");
    auto& fill = fillObject.AddComponent<RectTransform>();
    fill.SetAnchorMin({0, 0});
    fill.SetAnchorMax({1, 1});
    // With the anchors at the parent's corners the size is relative to the parent: 7 less on each
    // side, so 786 x 56 inside the 800 x 70 bar.
    fill.SetSizeDelta({-14, -14});
    auto& fillImage = fillObject.AddComponent<Image>();
    fillImage.SetColor(DemoLayout::barColor);
    fillImage.SetType(Image::Type::Filled);
    fillImage.SetFillAmount(DemoLayout::barFill);
    fillImage.SetRaycastTarget(false);
    driver.fuelBar = &fillImage;

    // A button that puts the car back at the start.
    RectTransform& reset = Element(hud, "Reset", {0.5f, 0}, {0, 90}, {420, 130});
    reset.gameObject().AddComponent<Image>().SetColor({0.12f, 0.45f, 0.95f, 1});
    auto& button = reset.gameObject().AddComponent<Button>();
    // The listener holds a Ref and not the plain reference, and asks it at each click, so a click
    // after the driver is gone does nothing.
    Ref<DemoDriver> target(&driver);
    button.onClick.AddListener([target] {
        if (DemoDriver* d = target.Get()) d->Restart();
    });
    GameObject& caption = AddChild(reset.gameObject(), "Text");
    auto& captionRect = caption.AddComponent<RectTransform>();
    captionRect.SetAnchorMin({0, 0});
    captionRect.SetAnchorMax({1, 1});
    captionRect.SetSizeDelta({0, 0});
    auto& captionText = caption.AddComponent<Text>();
    captionText.SetText("RESET");
    captionText.SetFontSize(64);
    captionText.SetAlignment(TextAnchor::MiddleCenter);
    // The caption covers the whole button, so it must let presses through to the button's own
    // image.
    captionText.SetRaycastTarget(false);
}

}  // namespace

std::vector<std::unique_ptr<GameObject>> BuildDemoScene() {
    // The demo may run without the game's start-up: make sure physics steps with the frame.
    PhysicsWorld::Install();
    std::vector<std::unique_ptr<GameObject>> roots;

    auto world = std::make_unique<GameObject>("World");
    BuildWorld(*world);
    roots.push_back(std::move(world));

    auto car = std::make_unique<GameObject>("Car");
    BuildCar(*car);
    // Taken before `car` is moved into the list, which leaves that pointer empty. The object
    // itself stays where it is, so both references remain good for the camera and the HUD.
    Transform& carTransform = car->transform();
    DemoDriver& driver = *car->GetComponent<DemoDriver>();
    roots.push_back(std::move(car));

    auto eye = std::make_unique<GameObject>("Main Camera");
    eye->AddComponent<Camera>();
    auto& rig = eye->AddComponent<FollowCameraRig>();
    // `cameraTransform` is left unset, so the rig moves its own object, which carries the Camera.
    // `obstacleLayers` also keeps its default of none, so the boxes do not push the camera aside.
    rig.follow = &carTransform;
    rig.lookAt = &carTransform;
    // 6 above the car and 11 behind it, looking at a point 8 further along the road, so that the
    // way ahead fills the picture and not the car.
    rig.followOffset = {0, 6.0f, -11.0f};
    rig.lookAtOffset = {0, 0.5f, 8.0f};
    roots.push_back(std::move(eye));

    auto hud = std::make_unique<GameObject>("HUD");
    BuildHud(*hud, driver);
    roots.push_back(std::move(hud));
    return roots;
}

}  // namespace engine
