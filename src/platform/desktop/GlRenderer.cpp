/*
 * Draws a frame: the meshes of the loaded and kept scenes with one lit shader, then particles,
 * then the UI. Render finds the camera, and Collect walks the scenes, brings each visible mesh's
 * GPU copy up to date through Prepare and Upload, and sorts the shapes into an opaque and a
 * transparent list that Draw then issues. GPU copies live in a cache keyed by mesh address and are
 * uploaded again when the mesh's version changes. The draw lists point into that cache, so dead
 * entries are evicted at the end of the frame, after drawing.
 */
#include "platform/desktop/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/ParticleRenderer.h"
#include "platform/desktop/UiRenderer.h"
#include "platform/object/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace engine {

namespace {

// The attribute locations 0, 1 and 2 must match the pointers set in Upload. The world position is
// passed on because the fog is measured from the camera per fragment.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec2 uTiling;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uTiling;
    vWorld = (uModel * vec4(aPosition, 1.0)).xyz;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// A normal too short to normalise becomes straight up, which avoids a division by zero. Fog grows
// with the square of the way through its range: with a range of 140 to 400, a fragment at 270 is
// halfway and takes 0.25 of the fog colour.
const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
uniform int uUseTexture;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;      // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;        // start, end
out vec4 fragColor;
void main() {
    vec3 n = vNormal;
    float len = length(n);
    n = len > 1e-6 ? n / len : vec3(0.0, 1.0, 0.0);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec4 base = uColor;
    if (uUseTexture != 0) base *= texture(uTexture, vUv);
    vec3 lit = base.rgb * (uAmbient + uLightColor * diffuse);
    float distance = length(vWorld - uCameraPosition);
    float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog * fog), base.a);
}
)";

// Shapes nobody set a direction for are lit from above and slightly in front.
constexpr Vector3 kDefaultLightDirection{0.3f, -0.8f, 0.5f};

Vector3 Rgb(Color c) { return {c.r, c.g, c.b}; }

void NormalMatrix(const Matrix4x4& model, float out[9]) {
    // Inverse transpose of the upper 3x3, so scaled shapes keep their normals upright.
    const Matrix4x4 inv = model.InverseAffine();
    // Reading the inverse with row and column swapped is the transpose, and out is filled column
    // by column as GL expects. A model stretched by 2 along x gives out[0] = 0.5.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.at(c, r);
}

}  // namespace

GlRenderer::GlRenderer()
    : lit_(kLitVertex, kLitFragment, "lit"),
      particles_(std::make_unique<ParticleRenderer>()),
      ui_(std::make_unique<UiRenderer>(textures_)) {
    // A uniform the linker dropped has location -1, which the glUniform calls ignore.
    u_.mvp = lit_.Uniform("uMvp");
    u_.model = lit_.Uniform("uModel");
    u_.normalMatrix = lit_.Uniform("uNormalMatrix");
    u_.tiling = lit_.Uniform("uTiling");
    u_.color = lit_.Uniform("uColor");
    u_.useTexture = lit_.Uniform("uUseTexture");
    u_.texture = lit_.Uniform("uTexture");
    u_.lightDirection = lit_.Uniform("uLightDirection");
    u_.lightColor = lit_.Uniform("uLightColor");
    u_.ambient = lit_.Uniform("uAmbient");
    u_.cameraPosition = lit_.Uniform("uCameraPosition");
    u_.fogColor = lit_.Uniform("uFogColor");
    u_.fogRange = lit_.Uniform("uFogRange");
}

// Needs the GL context still current, as it deletes the cached buffers.
GlRenderer::~GlRenderer() {
    for (auto& [mesh, gpu] : cache_) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ebo);
    }
}

// The address alone does not identify a mesh: a new one may be allocated where a dead one was. The
// weak owner tells them apart, since it locks to null or to another mesh, and the entry's GL
// objects are then reused with new contents.
GlRenderer::GpuMesh& GlRenderer::Prepare(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& gpu = cache_[mesh.get()];
    const std::shared_ptr<const Mesh> owner = gpu.owner.lock();
    if (gpu.vao == 0 || owner != mesh || gpu.version != mesh->version()) {
        const bool newMesh = owner != mesh;
        gpu.owner = mesh;
        Upload(gpu, *mesh, newMesh);
    }
    return gpu;
}

// Refills one cache entry from the mesh: vertices on every call, indices when the mesh is new to
// the entry or its topology version moved. A change of positions alone therefore costs no index
// upload.
void GlRenderer::Upload(GpuMesh& gpu, const Mesh& mesh, bool newMesh) {
    const auto& vertices = mesh.vertices();
    const auto& uv = mesh.uv();
    const auto& triangles = mesh.triangles();
    const std::size_t count = vertices.size();

    // Meshes made without normals still get shaded: the mesh's own recalculation, into
    // scratch so the mesh itself is not touched.
    const std::vector<Vector3>* normals = &mesh.normals();
    if (normals->size() != count) {
        Mesh::ComputeNormals(vertices, triangles, normalScratch_);
        normals = &normalScratch_;
    }

    // Eight floats a vertex, interleaved as position, normal, uv; vertex 2 starts at float 16.
    vertexScratch_.resize(count * 8);
    for (std::size_t i = 0; i < count; ++i) {
        float* v = &vertexScratch_[i * 8];
        v[0] = vertices[i].x;
        v[1] = vertices[i].y;
        v[2] = vertices[i].z;
        v[3] = (*normals)[i].x;
        v[4] = (*normals)[i].y;
        v[5] = (*normals)[i].z;
        // A uv list shorter than the vertices leaves the rest at 0, 0.
        v[6] = i < uv.size() ? uv[i].x : 0.0f;
        v[7] = i < uv.size() ? uv[i].y : 0.0f;
    }
    const bool indicesChanged = newMesh || gpu.topologyVersion != mesh.topologyVersion();
    if (indicesChanged) {
        // A triangle that names a vertex the mesh does not have is dropped, not drawn from
        // whatever memory lies past the buffer.
        indexScratch_.clear();
        // Leftover indices that make no whole triangle are ignored: 7 indices give 2 triangles.
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            if (triangles[i] >= count || triangles[i + 1] >= count || triangles[i + 2] >= count) continue;
            indexScratch_.insert(indexScratch_.end(), {triangles[i], triangles[i + 1], triangles[i + 2]});
        }
    }

    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        // This binding is recorded in the vertex array, so later uploads get the index buffer back
        // by binding the array. The GL_ARRAY_BUFFER binding is not recorded there, hence the
        // explicit bind in the other branch.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    } else {
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    }
    // A dent keeps the array sizes: overwrite in place instead of reallocating the buffer.
    const auto vertexBytes = static_cast<GLsizeiptr>(vertexScratch_.size() * sizeof(float));
    if (vertexScratch_.size() == gpu.vertexFloats && !vertexScratch_.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, vertexScratch_.data());
    else
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, vertexScratch_.data(), GL_DYNAMIC_DRAW);
    gpu.vertexFloats = vertexScratch_.size();
    if (indicesChanged) {
        const auto indexBytes = static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(std::uint32_t));
        // Compared with the count kept after dropping bad triangles, which is what the buffer was
        // last sized for.
        if (indexScratch_.size() == gpu.indexCapacity && !indexScratch_.empty())
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, indexScratch_.data());
        else
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indexScratch_.data(), GL_STATIC_DRAW);
        gpu.indexCapacity = indexScratch_.size();
        gpu.indexCount = static_cast<GLsizei>(indexScratch_.size());
        gpu.topologyVersion = mesh.topologyVersion();
    }
    gpu.version = mesh.version();
    // Unbound so that a later element buffer binding cannot change this mesh's array.
    glBindVertexArray(0);
    ++uploads_;
}

// Rebuilds both lists from nothing. Nothing is culled against the view here, so shapes behind the
// camera are collected too, with a negative depth.
void GlRenderer::Collect(Vector3 cameraPosition, Vector3 cameraForward) {
    opaque_.clear();
    transparent_.clear();
    auto visit = [&](const GameObject& g) {
        auto* renderer = g.GetComponent<MeshRenderer>();
        if (!renderer || !renderer->enabled() || !renderer->visible) return true;
        auto* filter = g.GetComponent<MeshFilter>();
        if (!filter) return true;
        std::shared_ptr<Mesh> mesh = filter->sharedMesh();
        if (!mesh || mesh->vertexCount() == 0) return true;
        Material* material = renderer->sharedMaterial().get();
        const Matrix4x4 model = g.transform().localToWorldMatrix();
        const Vector3 at{model.at(0, 3), model.at(1, 3), model.at(2, 3)};
        // The depth is measured along the view direction, not as a straight distance: an eye at z
        // 10 looking along +z gives 15 for a shape whose origin is at z 25. The item borrows the
        // cache entry and the material, so both must outlast the frame's drawing. An alpha below
        // 0.999 sends it to the blended list.
        DrawItem item{&Prepare(mesh), model, material, Vector3::Dot(at - cameraPosition, cameraForward)};
        (material->color.a < 0.999f ? transparent_ : opaque_).push_back(item);
        return true;
    };
    for (const auto& scene : World::loadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) root->Walk(false, visit);
    for (GameObject* root : World::keptScene().GetRootGameObjects()) root->Walk(false, visit);
}

// Relies on Render having put the lit shader in use, made texture unit 0 active and set the light,
// camera and fog uniforms; it sets just what differs between shapes.
void GlRenderer::Draw(const DrawItem& item, const Matrix4x4& viewProjection) {
    // A mesh with vertices can still have no triangles, or have had them all dropped in Upload.
    if (item.mesh->indexCount == 0) return;
    const Matrix4x4 mvp = viewProjection * item.model;
    float normal[9];
    NormalMatrix(item.model, normal);
    glUniformMatrix4fv(u_.mvp, 1, GL_FALSE, mvp.m);
    glUniformMatrix4fv(u_.model, 1, GL_FALSE, item.model.m);
    glUniformMatrix3fv(u_.normalMatrix, 1, GL_FALSE, normal);
    const Material& m = *item.material;
    glUniform4f(u_.color, m.color.r, m.color.g, m.color.b, m.color.a);
    const GLuint texture = textures_.Get(m.texture);
    const Vector2 tiling = m.GetTextureScale("_BaseMap");
    glUniform2f(u_.tiling, tiling.x, tiling.y);
    glUniform1i(u_.useTexture, texture != 0 ? 1 : 0);
    // Without a texture the shader skips sampling, but a plain white one is bound so that the
    // previous shape's texture does not stay on the unit.
    glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : textures_.White());
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
}

// A weak owner that has expired means nobody holds the mesh any more, so its GL objects are freed
// and the entry goes.
void GlRenderer::EvictDeadMeshes() {
    std::erase_if(cache_, [](const auto& entry) {
        const GpuMesh& gpu = entry.second;
        if (!gpu.owner.expired()) return false;
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ebo);
        return true;
    });
}

void GlRenderer::Render(int width, int height) {
    glViewport(0, 0, width, height);
    Camera* camera = World::FindObjectOfType<Camera>();
    const Color sky = camera ? camera->background : Color{0.08f, 0.08f, 0.1f, 1.0f};
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClearDepth(1.0);
    // glClear obeys the depth mask, so writing must be on or the old depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Without a camera, or with an empty surface, the 3D part is skipped; the check also keeps the
    // aspect from dividing by a zero height.
    if (camera && width > 0 && height > 0) {
        const Transform& eye = camera->transform();
        const Vector3 eyePosition = eye.position();
        const Quaternion eyeRotation = eye.rotation();
        const Vector3 forward = eyeRotation * Vector3::forward();
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        camera->aspect = aspect;  // what the follow rig keeps clear depends on it
        const Matrix4x4 view = Matrix4x4::View(eyePosition, eyeRotation);
        const Matrix4x4 projection =
            Matrix4x4::Perspective(camera->fieldOfView, aspect, camera->nearClip, camera->farClip);
        // The view is applied to a point first, then the projection.
        const Matrix4x4 viewProjection = projection * view;

        Collect(eyePosition, forward);

        // The shader takes a dot product with this vector, so it must have unit length; the
        // defaults here serve a world without a light.
        Vector3 lightDirection = kDefaultLightDirection.Normalized();
        Vector3 lightColor{0.8f, 0.8f, 0.8f};
        Vector3 ambient{0.35f, 0.35f, 0.4f};
        if (Light* light = World::FindObjectOfType<Light>()) {
            lightDirection = light->transform().forward().Normalized();
            lightColor = Rgb(light->color) * light->intensity;
            ambient = Rgb(light->ambient);
        }

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Generated and dented meshes are not trusted to keep one winding: draw both sides.
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        lit_.Use();
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(u_.texture, 0);
        glUniform3f(u_.lightDirection, lightDirection.x, lightDirection.y, lightDirection.z);
        glUniform3f(u_.lightColor, lightColor.x, lightColor.y, lightColor.z);
        glUniform3f(u_.ambient, ambient.x, ambient.y, ambient.z);
        glUniform3f(u_.cameraPosition, eyePosition.x, eyePosition.y, eyePosition.z);
        // Fog takes the background's colour, so distant shapes fade into the sky.
        glUniform3f(u_.fogColor, sky.r, sky.g, sky.b);
        // Fog is complete at the far clip or at 400, whichever is nearer, which hides the cut at
        // the far plane. A far clip of 1000 gives 140 to 400, one of 200 gives 70 to 200.
        const float fogEnd = std::min(camera->farClip, 400.0f);
        glUniform2f(u_.fogRange, fogEnd * 0.35f, fogEnd);
        for (const DrawItem& item : opaque_) Draw(item, viewProjection);

        // Transparent shapes last, far to near, reading depth without writing it.
        std::sort(transparent_.begin(), transparent_.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const DrawItem& item : transparent_) Draw(item, viewProjection);
        glBindVertexArray(0);

        // Drawn while blending is on and depth writing off, as the transparent pass left them.
        particles_->Render(viewProjection, eyePosition, eyeRotation);
        glDepthMask(GL_TRUE);
    }

    // The UI goes over the whole picture whatever its depth, and is drawn even without a camera.
    glDisable(GL_DEPTH_TEST);
    ui_->Render(width, height);
    EvictDeadMeshes();
}

}  // namespace engine
