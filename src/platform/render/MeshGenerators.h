// Procedural meshes, and the registry that turns a mesh filter's `generator` name and
// `parameters` (editor data) into a mesh. Every mesh comes with normals, uvs, triangles and
// bounds.
//
// Winding: seen from outside (the side the normal points to) every triangle runs clockwise,
// the front-face rule of our left-handed frame (x right, y up, z forward). Equivalently,
// Cross(b - a, c - a) of a triangle (a, b, c) points out of the surface, which is what
// Mesh::RecalculateNormals computes, so recalculated normals stay outward.
//
// Registered names and their parameters (missing ones take the defaults below):
//   "carBody"  width, height, length, subdivisions, roundness
//   "wheel"    radius, width, segments
//   "box"      size x, size y, size z
//   "cylinder" radius, height, segments
//   "plane"    width, length, subdivisions
//   "sphere"   radius, segments
// The registry hands out one shared mesh per name and parameter list; a mesh filter makes
// its own instance before anything writes to it (MeshFilter::mesh).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshGenerators {
public:
    // A rounded box shaped like a car: a lower body the full length, a cabin on its middle,
    // y up and z forward, centred on the origin. subdivisions^2 quads per box face (20 gives
    // 2646 vertices); roundness is the radius of the rounded edges.
    static std::shared_ptr<Mesh> CarBody(float width = 1.8f, float height = 1.3f, float length = 4.2f,
                                         int subdivisions = 20, float roundness = 0.25f);
    // A tyre: a closed cylinder whose axle is the x axis, centred on the origin.
    static std::shared_ptr<Mesh> Wheel(float radius = 0.35f, float width = 0.25f, int segments = 24);
    static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one());
    // A closed cylinder along y, centred on the origin.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // A flat grid in the x-z plane facing +y, centred on the origin.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float length = 10.0f, int subdivisions = 1);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24);

    using Generator = std::function<std::shared_ptr<Mesh>(const std::vector<float>& parameters)>;
    // Adds or replaces a generator by name (content code may add its own).
    static void Register(const std::string& name, Generator generator);
    static bool Has(const std::string& name);
    // The shared mesh for a name and parameters, made on first request; null (and one log
    // line per unknown name) when no generator has the name.
    static std::shared_ptr<Mesh> Create(const std::string& name, const std::vector<float>& parameters);
    // Gives the filter its generated mesh now (it would otherwise on first read); false when
    // the filter names no generator or an unknown one.
    static bool Resolve(MeshFilter& filter);
};

}  // namespace engine
