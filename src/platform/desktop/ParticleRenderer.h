// Draws particles as camera-facing soft discs, blended over the lit scene (depth tested,
// not written, so smoke does not cut holes in what is behind it).
#pragma once

#include <vector>

#include "platform/desktop/GlProgram.h"
#include "platform/math/Math.h"

namespace engine {

class ParticleRenderer {
public:
    ParticleRenderer();
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    // One billboard: world centre, edge length in metres, colour with opacity.
    struct Billboard {
        Vector3 position;
        float size;
        Color color;
    };
    // Draws the live particles of every active particle system.
    void Render(const Matrix4x4& viewProjection, Vector3 cameraPosition, Quaternion cameraRotation);
    // Draws the given billboards (the systems' particles go through here).
    void Draw(const std::vector<Billboard>& billboards, const Matrix4x4& viewProjection, Quaternion cameraRotation);

private:
    void Gather(Vector3 cameraPosition, Vector3 cameraForward);
    GlProgram program_;
    GLint viewProjection_ = -1;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Billboard> billboards_;  // reused every frame
    std::vector<float> vertices_;
};

}  // namespace engine
