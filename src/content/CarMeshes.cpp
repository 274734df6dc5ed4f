/*
 * Cuts one region out of a generated car body and returns it as a mesh of its own. CarPanel builds
 * the whole body, keeps the triangles whose centre falls in the region and copies the vertices
 * they use; the registered generator reads the arguments for it from a list of floats.
 */
#include "content/CarMeshes.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/render/MeshGenerators.h"

namespace content {

namespace {

using engine::Vector3;

// A missing, NaN or infinite entry gives the fallback, so the generator passes on finite numbers
// only.
float Param(const std::vector<float>& p, std::size_t i, float fallback) {
    return i < p.size() && std::isfinite(p[i]) ? p[i] : fallback;
}

// A bound at or past the body's side leaves the region open on that side, so a region that
// reaches the side keeps every triangle there, also those that the rounding pushes a little
// past the half extent.
bool Within(float v, float low, float high) {
    // Low is inclusive and high exclusive: of two regions that meet at 0.2, a centre at 0.2
    // belongs to the one starting there, so no triangle is in both.
    return (low <= -1.0f || v >= low) && (high >= 1.0f || v < high);
}

}  // namespace

std::shared_ptr<engine::Mesh> CarPanel(float width, float height, float length, int subdivisions, float roundness,
                                       Vector3 low, Vector3 high) {
    const std::shared_ptr<engine::Mesh> body =
        engine::MeshGenerators::CarBody(width, height, length, subdivisions, roundness);
    const Vector3 half{std::fabs(width) * 0.5f, std::fabs(height) * 0.5f, std::fabs(length) * 0.5f};
    // For a width of 1.8 the half is 0.9, so a centre at x = 0.45 becomes 0.5. An axis of no size
    // gives 0 instead of a division by zero.
    auto scaled = [](float v, float h) { return h > 0.0f ? v / h : 0.0f; };

    const auto& vertices = body->vertices();
    const auto& uvs = body->uv();
    const auto& triangles = body->triangles();
    constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> index(vertices.size(), kUnused);
    std::vector<Vector3> panelVertices;
    std::vector<engine::Vector2> panelUvs;
    std::vector<std::uint32_t> panelTriangles;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vector3 centre = (vertices[triangles[t]] + vertices[triangles[t + 1]] + vertices[triangles[t + 2]]) / 3.0f;
        if (!Within(scaled(centre.x, half.x), low.x, high.x) || !Within(scaled(centre.y, half.y), low.y, high.y) ||
            !Within(scaled(centre.z, half.z), low.z, high.z))
            continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t v = triangles[t + k];
            // The first use of a body vertex gives it the next panel index: 7, 9, 7 become 0, 1,
            // 0, so triangles go on sharing vertices within the panel.
            if (index[v] == kUnused) {
                index[v] = static_cast<std::uint32_t>(panelVertices.size());
                panelVertices.push_back(vertices[v]);
                panelUvs.push_back(v < uvs.size() ? uvs[v] : engine::Vector2{});
            }
            panelTriangles.push_back(index[v]);
        }
    }

    auto panel = std::make_shared<engine::Mesh>();
    panel->name = "carPanel";
    panel->SetVertices(panelVertices);
    panel->SetUV(panelUvs);
    panel->SetTriangles(panelTriangles);
    panel->RecalculateNormals();
    panel->RecalculateBounds();
    return panel;
}

void RegisterCarMeshes() {
    engine::MeshGenerators::Register("carPanel", [](const std::vector<float>& p) {
        // Clamped before rounding, so the cast to int cannot overflow: 200 becomes 96 and 0
        // becomes 1.
        const int subdivisions = static_cast<int>(std::lround(std::fmin(std::fmax(Param(p, 3, 16), 1.0f), 96.0f)));
        return CarPanel(Param(p, 0, 1.8f), Param(p, 1, 1.3f), Param(p, 2, 4.2f), subdivisions, Param(p, 4, 0.25f),
                        {Param(p, 5, -1), Param(p, 7, -1), Param(p, 9, -1)},
                        {Param(p, 6, 1), Param(p, 8, 1), Param(p, 10, 1)});
    });
}

}  // namespace content
