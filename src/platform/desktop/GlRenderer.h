// Draws what the engine runs: every loaded scene and the kept scene through the first active
// camera, lit by the first light (directional plus ambient), then the particles as
// billboards, then the UI canvases and the ad stand-in's views on top. Needs a current
// OpenGL 3.3 core context.
//
// Meshes live on the GPU in a cache keyed by the Mesh with the version it was uploaded at:
// a mesh is sent again only in a frame where its data changed (a dent), and its buffers are
// freed once the mesh itself is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/desktop/GlProgram.h"
#include "platform/desktop/Textures.h"
#include "platform/math/Math.h"

namespace engine {

class Mesh;
class Material;
class ParticleRenderer;
class UiRenderer;

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // One frame into the current framebuffer of `width` x `height` pixels.
    void Render(int width, int height);

    // Mesh uploads to the GPU since this renderer was made.
    std::uint64_t uploadCount() const { return uploads_; }
    // Meshes that have buffers on the GPU now.
    std::size_t cachedMeshCount() const { return cache_.size(); }
    TextureLibrary& textures() { return textures_; }

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> owner;  // tells a new mesh at a reused address apart
        std::uint64_t version = 0;
        std::uint64_t topologyVersion = 0;
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        std::size_t vertexFloats = 0, indexCapacity = 0;
    };
    struct DrawItem {
        GpuMesh* mesh;
        Matrix4x4 model;
        Material* material;
        float depth;  // distance along the camera's forward, for the transparent pass
    };

    GpuMesh& Prepare(const std::shared_ptr<Mesh>& mesh);
    // Uploads the vertex data, and the index data when the triangles changed (a dent moves
    // vertices only).
    void Upload(GpuMesh& gpu, const Mesh& mesh, bool newMesh);
    void Collect(Vector3 cameraPosition, Vector3 cameraForward);
    void Draw(const DrawItem& item, const Matrix4x4& viewProjection);
    void EvictDeadMeshes();

    GlProgram lit_;
    TextureLibrary textures_;
    std::unique_ptr<ParticleRenderer> particles_;
    std::unique_ptr<UiRenderer> ui_;
    std::unordered_map<const Mesh*, GpuMesh> cache_;
    std::uint64_t uploads_ = 0;
    // Reused every frame.
    std::vector<DrawItem> opaque_, transparent_;
    std::vector<float> vertexScratch_;
    std::vector<std::uint32_t> indexScratch_;
    std::vector<Vector3> normalScratch_;
    struct Uniforms {
        GLint mvp, model, normalMatrix, tiling, color, useTexture, texture, lightDirection,
            lightColor, ambient, cameraPosition, fogColor, fogRange;
    } u_{};
};

}  // namespace engine
