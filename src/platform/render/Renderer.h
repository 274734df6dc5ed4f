// What the renderer draws: materials (colour, texture name and tiling of "_BaseMap"),
// mesh renderers and the camera. The desktop host reads these; headless runs ignore them.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/object/Component.h"

namespace engine {

class Material {
public:
    std::string name;
    Color color = Color::white();
    // Texture names are resolved by the host ("road" is a procedural road texture).
    std::string texture;
    // Per texture property: (scale x, scale y). The game sets "_BaseMap".
    void SetTextureScale(const std::string& property, Vector2 scale) { scales_[property] = scale; }
    Vector2 GetTextureScale(const std::string& property) const {
        auto it = scales_.find(property);
        return it == scales_.end() ? Vector2{1, 1} : it->second;
    }
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

private:
    std::map<std::string, Vector2> scales_;
};

// Draws the object's mesh filter with a material. `material()` is the renderer's own
// instance (made on first access), `sharedMaterial` the one it was given.
class MeshRenderer : public Component {
    ENGINE_TYPE(MeshRenderer)
public:
    void Fields(FieldVisitor& v) override {
        Field(v, "color", color_);
        Field(v, "texture", texture_);
        Field(v, "tiling", tiling_);
    }
    void Awake() override { EnsureMaterial(); }
    void OnCopied(const Component& source) override {
        // A copy shows the material of the renderer it was copied from (made now for a
        // template's renderer, from the same editor data) until it asks for its own: the cars
        // of one model share their materials, and a piece shown in the middle of play (a
        // shard) allocates nothing.
        auto& src = static_cast<const MeshRenderer&>(source);
        src.EnsureMaterial();
        shared_ = src.shared_;
        owned_ = false;
    }

    std::shared_ptr<Material> sharedMaterial() {
        EnsureMaterial();
        return shared_;
    }
    void SetSharedMaterial(std::shared_ptr<Material> m) { shared_ = std::move(m); owned_ = false; }
    Material& material() {
        EnsureMaterial();
        if (!owned_) {
            shared_ = shared_->Clone();
            owned_ = true;
        }
        return *shared_;
    }
    bool visible = true;

private:
    void EnsureMaterial() const {
        if (shared_) return;
        shared_ = std::make_shared<Material>();
        shared_->color = color_;
        shared_->texture = texture_;
        shared_->SetTextureScale("_BaseMap", tiling_);
        owned_ = true;
    }
    Color color_ = Color::white();
    std::string texture_;
    Vector2 tiling_{1, 1};
    mutable std::shared_ptr<Material> shared_;
    mutable bool owned_ = false;
};

// A perspective camera; the renderer uses the first active one (the follow rig moves it).
class Camera : public Component {
    ENGINE_TYPE(Camera)
public:
    void Fields(FieldVisitor& v) override {
        Field(v, "fieldOfView", fieldOfView);
        Field(v, "nearClip", nearClip);
        Field(v, "farClip", farClip);
        Field(v, "background", background);
    }
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color background{0.53f, 0.75f, 0.92f, 1.0f};
    // The width over the height of the picture drawn through it: the renderer sets it as it
    // draws (not editor data); 0 until then.
    float aspect = 0.0f;

    // How far from the eye the near plane's corners are at `aspect` (a 16:9 landscape picture
    // before the first one is drawn): geometry nearer than this may be cut open on screen.
    float NearPlaneReach() const {
        const float wide = aspect > 0.0f ? aspect : 16.0f / 9.0f;
        const float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
        return nearClip * std::sqrt(1.0f + t * t * (1.0f + wide * wide));
    }
};

// The scene's directional light (direction = the object's forward) and ambient level.
class Light : public Component {
    ENGINE_TYPE(Light)
public:
    void Fields(FieldVisitor& v) override {
        Field(v, "color", color);
        Field(v, "intensity", intensity);
        Field(v, "ambient", ambient);
    }
    Color color = Color::white();
    float intensity = 1.0f;
    Color ambient{0.4f, 0.4f, 0.45f, 1.0f};
};

}  // namespace engine
