/*
 * Turns the live particles of the scenes into one list of camera-facing squares and draws them in
 * a single call, the fragment shader shaping each square into a soft disc. Render runs Gather,
 * which refills and sorts the shared billboard list, then hands that list to Draw. Draw expands
 * each billboard into six vertices in a reused array and uploads it to the one vertex buffer,
 * whose layout the constructor fixed.
 */
#include "platform/desktop/ParticleRenderer.h"

#include <algorithm>

#include "platform/object/World.h"
#include "platform/render/ParticleSystem.h"

namespace engine {

namespace {
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
// The corner runs from -1 to 1 on both axes, so r is 0 at the centre, 1 at the middle of an edge
// and about 1.41 at a corner. Opacity is full up to 0.45 and gone at 1: at r = 0.725 half is left.
const char* kFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float alpha = vColor.a * (1.0 - smoothstep(0.45, 1.0, r));
    if (alpha <= 0.003) discard;
    fragColor = vec4(vColor.rgb, alpha);
}
)";
}  // namespace

// A vertex is nine floats: position, corner, colour. The buffer must be bound before the attribute
// pointers are set, since each pointer records the buffer bound at that moment.
ParticleRenderer::ParticleRenderer() : program_(kVertex, kFragment, "particles") {
    viewProjection_ = program_.Uniform("uViewProjection");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
    glBindVertexArray(0);
}

ParticleRenderer::~ParticleRenderer() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
}

// Skips disabled systems and particles with no size or opacity, so they cost no vertices.
void ParticleRenderer::Gather(Vector3 cameraPosition, Vector3 cameraForward) {
    billboards_.clear();
    auto visit = [&](const GameObject& g) {
        for (const auto& c : g.components()) {
            const auto* system = dynamic_cast<const ParticleSystem*>(c.get());
            if (!system || !system->enabled()) continue;
            for (const Particle& p : system->particles())
                if (p.size > 0.0f && p.color.a > 0.0f) billboards_.push_back({p.position, p.size, p.color});
        }
        return true;
    };
    for (const auto& scene : World::loadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) root->Walk(false, visit);
    for (GameObject* root : World::keptScene().GetRootGameObjects()) root->Walk(false, visit);
    // Blended back to front.
    std::sort(billboards_.begin(), billboards_.end(), [&](const Billboard& a, const Billboard& b) {
        // Compares distance along the view direction, larger first: a billboard 10 units ahead is
        // drawn before one 3 units ahead.
        return Vector3::Dot(a.position - cameraPosition, cameraForward) >
               Vector3::Dot(b.position - cameraPosition, cameraForward);
    });
}

void ParticleRenderer::Render(const Matrix4x4& viewProjection, Vector3 cameraPosition, Quaternion cameraRotation) {
    Gather(cameraPosition, cameraRotation * Vector3::forward());
    Draw(billboards_, viewProjection, cameraRotation);
}

// Keeps the order of the list it is given, so a caller that wants correct blending must sort it
// back to front.
void ParticleRenderer::Draw(const std::vector<Billboard>& billboards, const Matrix4x4& viewProjection,
                            Quaternion cameraRotation) {
    if (billboards.empty()) return;
    const Vector3 right = cameraRotation * Vector3::right();
    const Vector3 up = cameraRotation * Vector3::up();
    vertices_.clear();
    static constexpr float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const Billboard& b : billboards) {
        const float half = b.size * 0.5f;
        for (const auto& c : corners) {
            // Half the size goes each way from the centre: size 2 puts the corners 1 unit out
            // along the camera's right and up.
            const Vector3 p = b.position + right * (c[0] * half) + up * (c[1] * half);
            vertices_.insert(vertices_.end(), {p.x, p.y, p.z, c[0], c[1], b.color.r, b.color.g, b.color.b, b.color.a});
        }
    }
    program_.Use();
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, viewProjection.m);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    // The vertex array does not remember this binding, and glBufferData writes to whatever buffer
    // is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 9));
    glBindVertexArray(0);
    // Depth writes must come back on, or later depth clears and opaque draws would leave the depth
    // buffer unchanged.
    glDepthMask(GL_TRUE);
}

}  // namespace engine
