// The contract between the vehicle controller and the car's damage component. The damage
// model itself is game code (game::VehicleDamage); the controller only owns one through
// this interface, forwards the crashes that pass its gate, steps it once per frame and
// passes on repair requests. What the damage component reads back from the controller
// (transform, wheels, lights, parts, wheel models, flags) is VehicleController's own API.
//
// The controller's part, per frame and per crash:
//   crash on the body: at least one contact, |relative velocity| >= 5 and
//       AcceptsLayer(other object's layer); then, when the use-damage flag is set:
//       Initialize(*this) unless IsInitialized(), then ProcessCollision(collision).
//   every frame, when the use-damage flag is set: UpdateRepair(), then UpdateDamage().
//   Repair(): RequestRepair() and nothing else.
// A parked car's controller leaves the frame loop while its car stands and Settled() holds;
// whatever gives the component work from outside the controller (a dent) wakes the
// controller (VehicleController::WakeUp).
#pragma once

#include <memory>

namespace engine {

class VehicleController;
class FieldVisitor;
struct Collision;

class IVehicleDamage {
public:
    virtual ~IVehicleDamage() = default;

    // True once Initialize has bound a controller.
    virtual bool IsInitialized() const = 0;
    // Binds the controller and collects its meshes, wheels, lights and parts. A second
    // call keeps the dents already made.
    virtual void Initialize(VehicleController& controller) = 0;
    // The layer filter: whether an object on `layer` can damage the car.
    virtual bool AcceptsLayer(int layer) const = 0;
    // A crash that passed the controller's gate.
    virtual void ProcessCollision(const Collision& collision) = 0;
    // The repair step, then the deform step; both do nothing when nothing is due.
    virtual void UpdateRepair() = 0;
    virtual void UpdateDamage() = 0;
    // The controller's repair request (the component ignores it when nothing is damaged).
    virtual void RequestRepair() = 0;
    // True while its repair and deform steps would do nothing at all.
    virtual bool Settled() const = 0;
    // The component's editor-data fields; the controller lists them with its own so that
    // templates load them and Instantiate copies them.
    virtual void Fields(FieldVisitor& v) = 0;
};

// Who makes the damage component: the game registers its factory once at start-up; a
// controller created before that, or in a build without the game, has no damage component.
using VehicleDamageFactory = std::unique_ptr<IVehicleDamage> (*)();

inline VehicleDamageFactory& VehicleDamageFactorySlot() {
    static VehicleDamageFactory factory = nullptr;
    return factory;
}
inline void SetVehicleDamageFactory(VehicleDamageFactory factory) { VehicleDamageFactorySlot() = factory; }
// A new damage component with its defaults, or null when no factory is registered.
inline std::unique_ptr<IVehicleDamage> CreateVehicleDamage() {
    VehicleDamageFactory factory = VehicleDamageFactorySlot();
    return factory ? factory() : nullptr;
}

}  // namespace engine
