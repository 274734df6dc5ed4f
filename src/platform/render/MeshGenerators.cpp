/*
 * Builds meshes from a few numbers and hands them out by name. Each shape function fills a Builder
 * with points, normals, uvs and indices, largely through Grid, and Finish turns them into a Mesh.
 * A single registry maps names to generators; the built-in ones fill in missing parameters, limit
 * the counts and call the shape functions. Create looks in the registry's cache before it runs a
 * generator, so equal requests share one mesh, and Register drops the cached meshes of the name it
 * replaces.
 */
#include "platform/render/MeshGenerators.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/log/Log.h"

namespace engine {

namespace {

// Collects vertices and triangles. Grid(rows, cols) lays a (rows+1) x (cols+1) vertex grid
// whose row index runs along a direction `a` and column index along `b`; its triangles face
// Cross(a, b), so callers pick (a, b) with Cross(a, b) pointing outward.
struct Builder {
    // Vertices, normals and uvs run in parallel: one index addresses all three, so append through
    // Add to keep their lengths equal.
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    // 32-bit indices are needed: a plane of 512 subdivisions has 513 * 513 = 263169 vertices,
    // beyond the 16-bit range.
    std::vector<std::uint32_t> triangles;

    std::uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
        vertices.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
    }
    template <class PointAt>
    void Grid(int rows, int cols, PointAt&& pointAt) {
        // Taken before any vertex is added, so a builder can hold several grids, as the six faces
        // of a box do.
        auto base = static_cast<std::uint32_t>(vertices.size());
        for (int i = 0; i <= rows; ++i)
            for (int j = 0; j <= cols; ++j) {
                Vector3 p, n;
                pointAt(i, j, p, n);
                Add(p, n, {static_cast<float>(j) / static_cast<float>(cols), static_cast<float>(i) / static_cast<float>(rows)});
            }
        auto stride = static_cast<std::uint32_t>(cols + 1);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                // With base 0 and one row and column the stride is 2, so the corners are i00 = 0,
                // i10 = 2, i11 = 3, i01 = 1 and the triangles (0, 2, 3) and (0, 3, 1).
                std::uint32_t i00 = base + static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(j);
                std::uint32_t i10 = i00 + stride, i11 = i10 + 1, i01 = i00 + 1;
                Triangle(i00, i10, i11);
                Triangle(i00, i11, i01);
            }
    }
    std::shared_ptr<Mesh> Finish(std::string name, bool recalculateNormals) {
        auto m = std::make_shared<Mesh>();
        m->name = std::move(name);
        m->SetVertices(vertices);
        m->SetUV(uvs);
        m->SetTriangles(triangles);
        // Recalculation discards the collected normals and works from the triangles, so it has to
        // follow SetTriangles.
        if (recalculateNormals) m->RecalculateNormals();
        else m->SetNormals(normals);
        m->RecalculateBounds();
        return m;
    }
};

// The six faces of a cube: outward normal n and grid directions (a, b) with Cross(a, b) = n.
struct Face {
    Vector3 n, a, b;
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

// Falls back both when the list is too short and when the entry is NaN or infinite, so editor data
// may give just the leading parameters.
float Param(const std::vector<float>& p, std::size_t i, float fallback) {
    return i < p.size() && std::isfinite(p[i]) ? p[i] : fallback;
}

// Rounds to the nearest whole number before limiting it: a wheel asked for 2.4 segments gets 2,
// which is raised to 3.
int Count(float v, int lo, int hi) { return std::clamp(static_cast<int>(std::lround(v)), lo, hi); }

// Eases from 0 at e0 to 1 at e1, flat at both ends; e0 and e1 must differ because their difference
// is the divisor. Halfway, t = 0.5 gives 0.25 * 2 = 0.5.
float Smoothstep(float e0, float e1, float x) {
    float t = Mathf::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

struct Registry {
    std::map<std::string, MeshGenerators::Generator> generators;
    // Keyed by the parameters as given, before defaults apply: an empty list and one spelling out
    // the defaults get separate meshes. The cache owns a reference, so an entry outlives its users
    // until Register removes it.
    std::map<std::pair<std::string, std::vector<float>>, std::shared_ptr<Mesh>> cache;
    std::set<std::string> reported;

    // The fallbacks repeat the default arguments in the header, so change both together. The upper
    // limits apply only here; direct calls to the shape functions enforce just the lower ones.
    Registry() {
        generators["carBody"] = [](const std::vector<float>& p) {
            return MeshGenerators::CarBody(Param(p, 0, 1.8f), Param(p, 1, 1.3f), Param(p, 2, 4.2f),
                                           Count(Param(p, 3, 20), 1, 96), Param(p, 4, 0.25f));
        };
        generators["wheel"] = [](const std::vector<float>& p) {
            return MeshGenerators::Wheel(Param(p, 0, 0.35f), Param(p, 1, 0.25f), Count(Param(p, 2, 24), 3, 256));
        };
        generators["box"] = [](const std::vector<float>& p) {
            return MeshGenerators::Box({Param(p, 0, 1), Param(p, 1, 1), Param(p, 2, 1)});
        };
        generators["cylinder"] = [](const std::vector<float>& p) {
            return MeshGenerators::Cylinder(Param(p, 0, 0.5f), Param(p, 1, 2.0f), Count(Param(p, 2, 24), 3, 256));
        };
        generators["plane"] = [](const std::vector<float>& p) {
            return MeshGenerators::Plane(Param(p, 0, 10), Param(p, 1, 10), Count(Param(p, 2, 1), 1, 512));
        };
        generators["sphere"] = [](const std::vector<float>& p) {
            return MeshGenerators::Sphere(Param(p, 0, 0.5f), Count(Param(p, 1, 24), 3, 256));
        };
    }
};

// Built on first use, so the built-in generators are present before any caller's Register or
// Create takes effect.
Registry& R() {
    static Registry r;
    return r;
}

}  // namespace

std::shared_ptr<Mesh> MeshGenerators::CarBody(float width, float height, float length, int subdivisions,
                                              float roundness) {
    int n = std::max(subdivisions, 1);
    Vector3 half{std::fabs(width) * 0.5f, std::fabs(height) * 0.5f, std::fabs(length) * 0.5f};
    // A radius above the smallest half extent would turn the inner box inside out. The defaults
    // give half = (0.9, 0.65, 2.1), so 0.25 is kept and inner is (0.65, 0.4, 1.85).
    float r = std::clamp(roundness, 0.0f, std::fmin(half.x, std::fmin(half.y, half.z)));
    Vector3 inner = half - Vector3::one() * r;
    // Above the belt line the body narrows into the cabin; over the bonnet and the boot it
    // stays low. The reshaping keeps every triangle's orientation (it only scales y by a
    // positive factor that depends on z, and x by one that depends on y).
    float belt = -half.y + 0.55f * 2.0f * half.y;
    float top = half.y;
    Builder b;
    for (const Face& f : kFaces) {
        b.Grid(n, n, [&](int i, int j, Vector3& p, Vector3& normal) {
            float u = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n);
            float v = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(n);
            Vector3 c = f.n + f.a * u + f.b * v;
            Vector3 onBox = Vector3::Scale(c, half);
            // The nearest point of the inner box; pushing out from it by r rounds edges and
            // corners, while points over the flat part of a face stay where they were.
            Vector3 core = Vector3::Min(Vector3::Max(onBox, -inner), inner);
            Vector3 d = (onBox - core).Normalized();
            // With r = 0 the core equals the box point and d is zero, so the sharp box is used.
            p = r > 0.0f && d != Vector3::zero() ? core + d * r : onBox;
            if (p.y > belt) {
                float zn = half.z > 0 ? p.z / half.z : 0.0f;
                // 1 for zn from -0.55 to 0.25 (the cabin), 0 below -0.8 and above 0.5 (boot and
                // bonnet), with slopes between.
                float cabin = Smoothstep(-0.8f, -0.55f, zn) * (1.0f - Smoothstep(0.25f, 0.5f, zn));
                // Scaling the height above the belt leaves the belt itself in place, so no step
                // forms there. By default the belt is at 0.065 and the top at 0.65: outside the
                // cabin the top drops to 0.065 + 0.585 * 0.3 = 0.2405.
                p.y = belt + (p.y - belt) * (0.3f + 0.7f * cabin);
                // Uses the lowered y, so the roof narrows by the full 12% but the default bonnet,
                // at t = 0.3, by only 3.6%.
                float t = top > belt ? Mathf::Clamp01((p.y - belt) / (top - belt)) : 0.0f;
                p.x *= 1.0f - 0.12f * t;
            }
            normal = d;
        });
    }
    // The reshaping bends the surface away from d, so the normals are recalculated from the final
    // triangles.
    return b.Finish("carBody", true);
}

std::shared_ptr<Mesh> MeshGenerators::Box(Vector3 size) {
    Vector3 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    Builder b;
    // Each face has its own four vertices, 24 in all, so corners can carry three different normals
    // and the edges stay hard.
    for (const Face& f : kFaces)
        b.Grid(1, 1, [&](int i, int j, Vector3& p, Vector3& normal) {
            float u = -1.0f + 2.0f * static_cast<float>(i), v = -1.0f + 2.0f * static_cast<float>(j);
            p = Vector3::Scale(f.n + f.a * u + f.b * v, half);
            normal = f.n;
        });
    return b.Finish("box", false);
}

namespace {

// A closed cylinder along y: the side (rows along y, columns along the angle, whose
// tangent (-sin, 0, cos) with up gives Cross(up, tangent) = outward) and two fans.
void AddCylinder(Builder& b, float radius, float height, int segments) {
    float r = std::fabs(radius), h = std::fabs(height) * 0.5f;
    int s = std::max(segments, 3);
    auto angle = [s](int j) { return 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(s); };
    // Column s lies where column 0 does but has u = 1 instead of 0, which lets a texture wrap
    // round without running backwards in the last segment.
    b.Grid(1, s, [&](int i, int j, Vector3& p, Vector3& normal) {
        float a = angle(j);
        normal = {std::cos(a), 0.0f, std::sin(a)};
        p = {normal.x * r, i == 0 ? -h : h, normal.z * r};
    });
    for (int side = 0; side < 2; ++side) {
        float y = side == 0 ? h : -h;
        Vector3 n{0.0f, side == 0 ? 1.0f : -1.0f, 0.0f};
        // The caps repeat the rim positions because their normals point along y, not outward as on
        // the side.
        std::uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
        auto ring = static_cast<std::uint32_t>(b.vertices.size());
        for (int j = 0; j <= s; ++j) {
            float a = angle(j);
            b.Add({std::cos(a) * r, y, std::sin(a) * r}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int j = 0; j < s; ++j) {
            std::uint32_t k = ring + static_cast<std::uint32_t>(j);
            if (side == 0) b.Triangle(centre, k + 1, k);  // top: counter to the angle
            else b.Triangle(centre, k, k + 1);
        }
    }
}

}  // namespace

std::shared_ptr<Mesh> MeshGenerators::Cylinder(float radius, float height, int segments) {
    Builder b;
    AddCylinder(b, radius, height, segments);
    return b.Finish("cylinder", false);
}

std::shared_ptr<Mesh> MeshGenerators::Wheel(float radius, float width, int segments) {
    Builder b;
    AddCylinder(b, radius, width, segments);
    // Lay the axle along x: a quarter turn about z (a rotation keeps the winding).
    Quaternion q = Quaternion::AngleAxis(90.0f, Vector3::forward());
    // Positions and normals must turn together, since Finish keeps these normals, and before
    // Finish, which computes the bounds from the positions.
    for (auto& v : b.vertices) v = q * v;
    for (auto& n : b.normals) n = q * n;
    return b.Finish("wheel", false);
}

std::shared_ptr<Mesh> MeshGenerators::Plane(float width, float length, int subdivisions) {
    int n = std::max(subdivisions, 1);
    float w = std::fabs(width), l = std::fabs(length);
    Builder b;
    // Rows along z, columns along x: Cross(z, x) = +y.
    b.Grid(n, n, [&](int i, int j, Vector3& p, Vector3& normal) {
        p = {-w * 0.5f + w * static_cast<float>(j) / static_cast<float>(n), 0.0f,
             -l * 0.5f + l * static_cast<float>(i) / static_cast<float>(n)};
        normal = Vector3::up();
    });
    return b.Finish("plane", false);
}

std::shared_ptr<Mesh> MeshGenerators::Sphere(float radius, int segments) {
    int s = std::max(segments, 3);
    // Half as many latitude steps as segments, because latitude spans half a turn: 24 segments
    // give 12 steps of 15 degrees each.
    int rings = std::max(s / 2, 2);
    float r = std::fabs(radius);
    auto point = [&](int i, int j, Vector3& p, Vector3& normal) {
        float lat = -0.5f * Mathf::PI + Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);
        float lon = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(s);
        normal = {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
        p = normal * r;
    };
    Builder b;
    // The rings between the poles: rows upward (latitude), columns along the longitude.
    b.Grid(rings - 2, s, [&](int i, int j, Vector3& p, Vector3& normal) { point(i + 1, j, p, normal); });
    auto stride = static_cast<std::uint32_t>(s + 1);
    // First index of the top grid row, valid because the grid starts at vertex 0 of a new builder.
    // For 24 segments it is 10 * 25 = 250.
    std::uint32_t lastRing = static_cast<std::uint32_t>(rings - 2) * stride;
    // One pole vertex per segment (for its uv); the caps continue the grid's winding.
    for (int pole = 0; pole < 2; ++pole) {
        Vector3 n{0.0f, pole == 0 ? -1.0f : 1.0f, 0.0f};
        for (int j = 0; j < s; ++j) {
            std::uint32_t k = b.Add(n * r, n, {(static_cast<float>(j) + 0.5f) / static_cast<float>(s), pole == 0 ? 0.0f : 1.0f});
            auto jj = static_cast<std::uint32_t>(j);
            if (pole == 0) b.Triangle(k, jj, jj + 1);
            else b.Triangle(lastRing + jj, k, lastRing + jj + 1);
        }
    }
    return b.Finish("sphere", false);
}

void MeshGenerators::Register(const std::string& name, Generator generator) {
    Registry& r = R();
    r.generators[name] = std::move(generator);
    // Without this Create would go on returning meshes from the replaced generator. Meshes already
    // handed out live on with their holders.
    std::erase_if(r.cache, [&](const auto& entry) { return entry.first.first == name; });
}

bool MeshGenerators::Has(const std::string& name) { return R().generators.count(name) != 0; }

std::shared_ptr<Mesh> MeshGenerators::Create(const std::string& name, const std::vector<float>& parameters) {
    Registry& r = R();
    auto key = std::make_pair(name, parameters);
    if (auto it = r.cache.find(key); it != r.cache.end()) return it->second;
    auto gen = r.generators.find(name);
    if (gen == r.generators.end()) {
        // insert reports true only the first time a name is added, which keeps repeated requests
        // from filling the log.
        if (r.reported.insert(name).second) Log::Message("No mesh generator named '" + name + "'");
        return nullptr;
    }
    std::shared_ptr<Mesh> mesh = gen->second(parameters);
    // Whatever the generator returned is stored, a null result included, so it is not run again
    // for this key.
    r.cache.emplace(std::move(key), mesh);
    return mesh;
}

bool MeshGenerators::Resolve(MeshFilter& filter) {
    if (filter.generator.empty()) return false;
    // A mesh alone is not enough for success: the generator name must be registered too.
    return filter.sharedMesh() != nullptr && Has(filter.generator);
}

}  // namespace engine
