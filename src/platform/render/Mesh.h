// Meshes: vertex, normal and index arrays that game code reads and writes (the damage model
// dents them), with normals and bounds recalculated on request. A mesh filter hands out a
// per-object instance on first write access, so one car's dents never reach another car.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace engine {

// A recalculation of normals or bounds is done when they are next read, not when it is asked
// for: a mesh the damage model rewrites every frame costs nothing more in frames where nobody
// reads them (the headless host never draws), and once per frame where the renderer does.
// What a reader sees is always what recalculating at the time of the request would have given.
//
// A writer that moves only some vertices (a dent's region) names them: the normals owed are
// then recalculated around those vertices only, with the same sums in the same order as a
// whole recalculation, so a reader sees the same normals either way.
//
// The triangles and texture coordinates are shared between a mesh and its copies until one
// of them sets new ones: the per-object instances of one model keep one index array.
class Mesh {
public:
    std::string name;
    // False for meshes whose data may not be read or written (the damage model refuses them).
    bool isReadable = true;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const;
    const std::vector<Vector2>& uv() const { return uv_ ? *uv_ : NoUV(); }
    const std::vector<std::uint32_t>& triangles() const;
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const Bounds& bounds() const;

    // Copies the array in (no reallocation when the size is unchanged).
    void SetVertices(const std::vector<Vector3>& v);
    void SetNormals(const std::vector<Vector3>& n);
    void SetUV(const std::vector<Vector2>& uv);
    void SetTriangles(const std::vector<std::uint32_t>& t);
    // The vertices, to be overwritten in place by a writer that changes them every frame (the
    // array keeps its size; the version moves). With `normalsFollow` / `boundsFollow` the
    // normals / bounds are those of the written vertices, as RecalculateNormals /
    // RecalculateBounds right after the write would make them; without, they stay as they were.
    std::span<Vector3> EditVertices(bool normalsFollow, bool boundsFollow);
    // The same for a writer that moves only some vertices: it writes them into the array that
    // BeginVertexEdit hands out, names them with MarkVerticesMoved (64 at a time: bit b of
    // `moved` names vertex 64 x word + b), and ends with EndVertexEdit. Vertices it did not
    // name must keep their values. The version moves only when a vertex was named, so a mesh
    // nothing moved in is not uploaded again.
    std::span<Vector3> BeginVertexEdit(bool normalsFollow, bool boundsFollow);
    void MarkVerticesMoved(std::size_t word, std::uint64_t moved) {
        std::uint64_t& bits = movedBits_[word];
        movedCount_ += static_cast<std::size_t>(std::popcount(moved & ~bits));
        bits |= moved;
        editMoved_ = editMoved_ || moved != 0;
    }
    void EndVertexEdit();
    // Copies the current vertices into `out` (reusing its storage).
    void GetVertices(std::vector<Vector3>& out) const { out.assign(vertices_.begin(), vertices_.end()); }
    void RecalculateNormals();
    void RecalculateBounds();

    // Area-weighted vertex normals of the triangles, winding clockwise seen from the front
    // (+z forward, y up), into `out` (reusing its storage). Triangles naming a vertex that
    // does not exist are left out.
    static void ComputeNormals(const std::vector<Vector3>& vertices, const std::vector<std::uint32_t>& triangles,
                               std::vector<Vector3>& out);

    // Increases on every change of the arrays: the renderer re-uploads only when it moved.
    std::uint64_t version() const { return version_; }
    // Increases when the triangles or the number of vertices change: the renderer re-uploads
    // the index array only when it moved.
    std::uint64_t topologyVersion() const { return topologyVersion_; }

    std::shared_ptr<Mesh> Clone() const;

private:
    struct Topology;
    static const std::vector<Vector2>& NoUV();

    // Runs the recalculations still owed, on the vertices they were asked for.
    void SettleNormals() const;
    void SettleBounds() const;
    void SettleMovedNormals() const;
    void ForgetMoved() const;
    void VertexCountMayChange(std::size_t count);

    std::vector<Vector3> vertices_;
    mutable std::vector<Vector3> normals_;
    std::shared_ptr<const std::vector<Vector2>> uv_;
    std::shared_ptr<const Topology> topology_;
    mutable Bounds bounds_;
    mutable bool normalsOwed_ = false;
    mutable bool boundsOwed_ = false;
    // The normals are those a whole recalculation gives for the current vertices, except
    // around the vertices named in movedBits_: only then can a recalculation be partial.
    mutable bool normalsWhole_ = false;
    // The vertices moved since the normals were last settled (one bit each), and how many.
    mutable std::vector<std::uint64_t> movedBits_;
    mutable std::size_t movedCount_ = 0;
    bool editNormalsFollow_ = false;
    bool editBoundsFollow_ = false;
    bool editMoved_ = false;
    std::uint64_t version_ = 0;
    std::uint64_t topologyVersion_ = 0;
};

// Holds the mesh an object shows. `sharedMesh` may be shared by many objects (never write
// through it); `mesh()` makes the object's own instance the first time it is asked for and
// returns it after.
//
// Editor data names the mesh by `generator` and `parameters` (see MeshGenerators.h). The
// filter asks the generator registry for it the first time its mesh is read, whether the
// object was ever activated or not, so a template's inactive parts have their meshes too.
// Setting a mesh in code replaces the generated one.
class MeshFilter : public Component {
    ENGINE_TYPE(MeshFilter)
public:
    void Fields(FieldVisitor& v) override;
    void OnCopied(const Component& source) override;

    std::shared_ptr<Mesh> sharedMesh() const {
        ResolveGenerator();
        return shared_;
    }
    void SetSharedMesh(std::shared_ptr<Mesh> m) {
        shared_ = std::move(m);
        owned_ = false;
        resolved_ = true;
    }
    Mesh* mesh();  // the per-object instance (null when there is no mesh)

    // The procedural generator that makes the mesh, as named in editor data ("carBody",
    // "box", ...) with its parameters.
    std::string generator;
    std::vector<float> parameters;

private:
    void ResolveGenerator() const;
    mutable std::shared_ptr<Mesh> shared_;
    bool owned_ = false;
    mutable bool resolved_ = false;
};

}  // namespace engine
