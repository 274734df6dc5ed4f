#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

namespace engine {

namespace {
// Each system draws from its own generator, so effects never disturb the global sequence
// (the damage model's dent tilts come from it).
std::int32_t NextSeed() {
    static std::int32_t seed = 0x5eed;
    return ++seed;
}

// The systems found under a root, kept between calls for their room; a call made while
// another walks them finds the list taken and makes its own.
std::vector<ParticleSystem*>& SpareSystems() {
    static std::vector<ParticleSystem*> spare;
    return spare;
}

template <class Fn>
void ForSystems(ParticleSystem& root, bool withChildren, Fn&& fn) {
    if (!withChildren) {
        fn(root);
        return;
    }
    std::vector<ParticleSystem*> systems = std::move(SpareSystems());
    root.gameObject().GetComponentsInChildren<ParticleSystem>(true, systems);
    for (ParticleSystem* p : systems) fn(*p);
    systems.clear();
    if (systems.capacity() > SpareSystems().capacity()) SpareSystems() = std::move(systems);
}
}  // namespace

ParticleSystem::ParticleSystem() : random_(NextSeed()) {}

void ParticleSystem::Fields(FieldVisitor& v) {
    Field(v, "playOnAwake", playOnAwake);
    Field(v, "looping", looping);
    Field(v, "duration", duration);
    Field(v, "emissionRate", emissionRate);
    Field(v, "burstCount", burstCount);
    Field(v, "startLifetime", startLifetime);
    Field(v, "startSize", startSize);
    Field(v, "endSize", endSize);
    Field(v, "startSpeed", startSpeed);
    Field(v, "startColor", startColor);
    Field(v, "endColor", endColor);
    Field(v, "direction", direction);
    Field(v, "spreadAngle", spreadAngle);
    Field(v, "shapeRadius", shapeRadius);
    Field(v, "gravityModifier", gravityModifier);
    Field(v, "maxParticles", maxParticles);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::OnCopied(const Component&) { ReserveParticles(); }

void ParticleSystem::ReserveParticles() {
    if (particles_.capacity() == 0) particles_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 0, 4096)));
}

void ParticleSystem::Play(bool withChildren) {
    ForSystems(*this, withChildren, [](ParticleSystem& p) {
        p.playing_ = true;
        p.playTime_ = 0.0f;
        p.emitDebt_ = 0.0f;
        p.Emit(p.burstCount);
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSystems(*this, withChildren, [clear](ParticleSystem& p) {
        p.playing_ = false;
        if (clear) p.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSystems(*this, withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // Room for the most it may hold at once (a system made in code takes it at its first
    // particle): emitting later allocates nothing.
    ReserveParticles();
    const Transform& t = transform();
    // A direction inside the cone: tilt the axis by a random angle up to the spread, about
    // a random perpendicular.
    Vector3 axis = t.TransformDirection(direction).Normalized();
    if (axis == Vector3::zero()) axis = Vector3::up();
    Vector3 side = Vector3::Cross(axis, std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right()).Normalized();
    float spin = random_.Range(0.0f, 360.0f);
    float tilt = random_.Range(0.0f, std::fabs(spreadAngle));
    Vector3 tiltAxis = Quaternion::AngleAxis(spin, axis) * side;
    Vector3 dir = Quaternion::AngleAxis(tilt, tiltAxis) * axis;
    Vector3 offset{random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f)};
    Particle p;
    p.position = t.position() + offset * shapeRadius;
    p.velocity = dir * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.lifetime = std::fmax(startLifetime, 1e-3f);
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    Vector3 g = Vector3{0.0f, -9.81f, 0.0f} * gravityModifier;
    std::size_t alive = 0;
    for (Particle& p : particles_) {
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        float k = p.age / p.lifetime;
        p.color = Color::Lerp(startColor, endColor, k);
        p.size = startSize + (endSize - startSize) * k;
        particles_[alive++] = p;
    }
    particles_.resize(alive);
    if (!playing_) return;
    playTime_ += dt;
    emitDebt_ += emissionRate * dt;
    while (emitDebt_ >= 1.0f) {
        emitDebt_ -= 1.0f;
        Spawn();
    }
    if (playTime_ >= duration) {
        if (looping && duration > 0.0f) playTime_ = std::fmod(playTime_, duration);
        else playing_ = false;
    }
}

}  // namespace engine
