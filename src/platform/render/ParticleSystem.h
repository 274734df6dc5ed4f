// Particle effects (smoke, fire, sparks, celebrations) simulated as plain data every frame;
// the desktop host draws the particles as camera-facing billboards, headless runs only
// simulate them. Particles live in world space: moving the effect's object (the game makes
// an effect follow a dented vertex that way) moves where new particles are born, not the ones
// already out. A system with playOnAwake starts when its object is first activated, so a
// copied effect template plays at once.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/random/SeededRandom.h"

namespace engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color color;
    float size = 0.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public Component {
    ENGINE_TYPE(ParticleSystem)
public:
    ParticleSystem();
    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    // A copy takes the room for its particles when it is made (at a level load, or ahead of
    // need), so the frames that play it allocate nothing.
    void OnCopied(const Component& source) override;

    // --- emission data (editor data) ------------------------------------------------------
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;       // seconds of emission per cycle
    float emissionRate = 10.0f;  // particles per second while emitting
    int burstCount = 0;          // particles emitted at once when playing starts
    float startLifetime = 2.0f;  // seconds
    float startSize = 0.5f;      // metres, billboard edge
    float endSize = 1.0f;
    float startSpeed = 1.0f;     // m/s
    Color startColor = Color::white();
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    // Direction of emission in the object's frame and the half-angle of its cone, degrees.
    Vector3 direction = Vector3::up();
    float spreadAngle = 25.0f;
    // Radius of the sphere around the object's position where particles are born.
    float shapeRadius = 0.1f;
    // Multiple of world gravity (negative rises, like smoke).
    float gravityModifier = 0.0f;
    int maxParticles = 200;

    // --- control --------------------------------------------------------------------------
    // Starts emitting (from the beginning of a cycle); with children, also the particle
    // systems of descendants.
    void Play(bool withChildren = true);
    // Stops emitting; the particles out live on unless cleared.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    // Playing, or still showing particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }

    // Advances the simulation by `dt` seconds (Update calls it with the frame time).
    void Simulate(float dt);

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

private:
    void Spawn();
    void ReserveParticles();
    std::vector<Particle> particles_;
    SeededRandom random_;
    bool playing_ = false;
    float playTime_ = 0.0f;
    float emitDebt_ = 0.0f;
};

}  // namespace engine
