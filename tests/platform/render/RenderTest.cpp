/*
 * Checks generated meshes, the recalculation of mesh normals and bounds, mesh sharing between
 * filters, particles and queued sounds. The recalculation tests work by comparison: a result that
 * the mesh works out late, or from only the moved vertices, must equal one computed whole from the
 * same input. The version number is watched alongside, since it must move when uploaded data
 * changes and stay still on a read. The filter, particle and sound tests run in a fixture with a
 * scene, and the sound test uses a static queue, which it clears first and leaves enabled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <string>

#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/render/Audio.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshGenerators.h"
#include "platform/render/ParticleSystem.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

// make is a function rather than a mesh, so the mesh is built when its test runs, not when the
// cases are registered. The vertex limits are inclusive; equal limits pin an exact count, as for
// the box and the plane.
struct MeshCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vector3 size;  // expected bounds
    int minVertices, maxVertices;
    bool closed;   // a closed surface around its centre (every face looks away from it)
};
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class GeneratedMesh : public ::testing::TestWithParam<MeshCase> {};

TEST_P(GeneratedMesh, HasConsistentOutwardWindingNormalsAndBounds) {
    const MeshCase& c = GetParam();
    std::shared_ptr<Mesh> m = c.make();
    ASSERT_NE(m, nullptr);
    const auto& v = m->vertices();
    const auto& n = m->normals();
    const auto& t = m->triangles();
    EXPECT_GE(m->vertexCount(), c.minVertices);
    EXPECT_LE(m->vertexCount(), c.maxVertices);
    // These are ASSERTs because the loops below index vertices and normals with the triangle
    // indices; going on after a failure could read past the arrays.
    ASSERT_EQ(n.size(), v.size());
    ASSERT_EQ(m->uv().size(), v.size());
    ASSERT_EQ(t.size() % 3, 0u);
    ASSERT_GT(t.size(), 0u);
    for (std::uint32_t i : t) ASSERT_LT(i, v.size());
    for (const Vector3& nn : n) EXPECT_NEAR(nn.Magnitude(), 1.0f, 1e-3f);

    Bounds b = m->bounds();
    EXPECT_NEAR(b.size().x, c.size.x, 1e-3f);
    EXPECT_NEAR(b.size().y, c.size.y, 1e-3f);
    EXPECT_NEAR(b.size().z, c.size.z, 1e-3f);

    // Each triangle's winding (Cross(b - a, c - a)) agrees with the normals of its corners,
    // and on a closed surface faces away from the centre.
    int against = 0, inward = 0, faces = 0;
    for (std::size_t i = 0; i < t.size(); i += 3) {
        Vector3 a = v[t[i]], bb = v[t[i + 1]], cc = v[t[i + 2]];
        Vector3 face = Vector3::Cross(bb - a, cc - a);
        if (face.Magnitude() < 1e-9f) continue;  // the poles of a sphere
        ++faces;
        Vector3 corners = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
        if (Vector3::Dot(face, corners) <= 0.0f) ++against;
        Vector3 centroid = (a + bb + cc) / 3.0f;
        // On a box one unit high, the top faces have centroids 0.5 above the centre and a normal
        // pointing up, so the dot product is positive; reversed winding makes it negative.
        if (c.closed && Vector3::Dot(face, centroid - b.center) <= 0.0f) ++inward;
    }
    EXPECT_GT(faces, 0);
    EXPECT_EQ(against, 0);
    EXPECT_EQ(inward, 0);

    // Recalculating the normals from the triangles keeps them pointing the same way.
    auto copy = m->Clone();
    copy->RecalculateNormals();
    // A copy is recalculated so that n, a reference into m, still holds the generator's normals. A
    // positive dot product asks for less than a right angle between the two, not for equality.
    for (std::size_t i = 0; i < n.size(); ++i) EXPECT_GT(Vector3::Dot(copy->normals()[i], n[i]), 0.0f) << "vertex " << i;
}

// The plane is not marked closed: its centre lies in its own surface, so each centroid offset is
// perpendicular to the face normal and the inward check would count every triangle.
INSTANTIATE_TEST_SUITE_P(
    Generators, GeneratedMesh,
    ::testing::Values(
        MeshCase{"CarBody", [] { return MeshGenerators::CarBody(); }, {1.8f, 1.3f, 4.2f}, 2000, 5000, true},
        MeshCase{"CoarseCarBody", [] { return MeshGenerators::CarBody(2.0f, 1.5f, 4.6f, 6, 0.3f); },
                 {2.0f, 1.5f, 4.6f}, 200, 400, true},
        MeshCase{"Wheel", [] { return MeshGenerators::Wheel(0.35f, 0.25f, 24); }, {0.25f, 0.7f, 0.7f}, 100, 120, true},
        MeshCase{"Box", [] { return MeshGenerators::Box({2, 1, 3}); }, {2, 1, 3}, 24, 24, true},
        MeshCase{"Cylinder", [] { return MeshGenerators::Cylinder(0.5f, 2.0f, 16); }, {1, 2, 1}, 60, 80, true},
        MeshCase{"Plane", [] { return MeshGenerators::Plane(10, 4, 5); }, {10, 0, 4}, 36, 36, false},
        MeshCase{"Sphere", [] { return MeshGenerators::Sphere(1.0f, 16); }, {2, 2, 2}, 100, 200, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MeshGeneratorsRegistry, PlaneFacesUpAndCarBodyIsTallerInItsCabin) {
    auto plane = MeshGenerators::Plane(2, 2, 1);
    const auto& t = plane->triangles();
    const auto& v = plane->vertices();
    Vector3 face = Vector3::Cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]);
    EXPECT_GT(face.y, 0.0f);
    // The roof over the middle stands higher than the bonnet near the front.
    auto body = MeshGenerators::CarBody();
    float roof = -1e9f, bonnet = -1e9f;
    for (const Vector3& p : body->vertices()) {
        if (std::fabs(p.z) < 0.3f) roof = std::fmax(roof, p.y);
        if (p.z > 1.7f) bonnet = std::fmax(bonnet, p.y);
    }
    EXPECT_GT(roof - bonnet, 0.3f);
}

// Normals and bounds are recalculated when read, yet every reader sees what recalculating at
// the moment of the request would have given: each case changes a mesh in steps and names
// the vertices and triangles its normals and bounds must be those of.
struct DeferredCase {
    const char* name;
    std::function<void(Mesh&)> change;
    int normalsOf;  // index into the case's vertex sets; -1: the normals set by hand
    int boundsOf;
    bool firstTriangles;  // the normals are of the first triangle list
};
void PrintTo(const DeferredCase& c, std::ostream* os) { *os << c.name; }

// Three shapes of a four-vertex mesh (a tent), and two triangle lists.
const std::vector<Vector3>& Shape(int i) {
    // The shapes differ so that stale results cannot pass for fresh ones: the tip is at y = 1, -1
    // and 2, and the bounds are centred at (0.5, 0.5, 0.5), (1, -0.5, 0.5) and (0, 1, 1.5). The
    // statics live until exit, so the returned reference stays valid.
    static const std::vector<std::vector<Vector3>> shapes = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0.3f, 1, 0.3f}},
        {{0, 0, 0}, {2, 0, 0}, {0, 0, 1}, {0.3f, -1, 0.3f}},
        {{-1, 0, 0}, {1, 0.5f, 0}, {0, 0, 3}, {0.5f, 2, 0.5f}},
    };
    return shapes[static_cast<std::size_t>(i)];
}
const std::vector<std::uint32_t>& Triangles(bool first) {
    // The second list winds its triangles the other way and leaves out one side, so normals taken
    // from the wrong list come out different.
    static const std::vector<std::uint32_t> a = {0, 3, 1, 1, 3, 2, 2, 3, 0};
    static const std::vector<std::uint32_t> b = {0, 1, 3, 1, 2, 3};
    return first ? a : b;
}
void Write(Mesh& m, int shape, bool normalsFollow, bool boundsFollow) {
    std::span<Vector3> v = m.EditVertices(normalsFollow, boundsFollow);
    ASSERT_EQ(v.size(), Shape(shape).size());
    std::copy(Shape(shape).begin(), Shape(shape).end(), v.begin());
}
// Shape 1 written in place, then shape 2, each with whether normals and bounds follow.
std::function<void(Mesh&)> TwoWrites(bool normals1, bool bounds1, bool normals2, bool bounds2) {
    // Captured by value, because the returned function runs after the parameters are gone.
    return [=](Mesh& m) {
        Write(m, 1, normals1, bounds1);
        Write(m, 2, normals2, bounds2);
    };
}
Bounds BoundsOf(const std::vector<Vector3>& v) {
    // Starting at the first vertex rather than at the origin keeps the origin out of bounds that
    // do not reach it. v must not be empty.
    Bounds b{v[0], Vector3::zero()};
    for (const Vector3& p : v) b.Encapsulate(p);
    return b;
}

class DeferredRecalculation : public ::testing::TestWithParam<DeferredCase> {};

TEST_P(DeferredRecalculation, EveryReaderSeesWhatRecalculatingWhenAskedWouldHaveGiven) {
    const DeferredCase& c = GetParam();
    // The mesh as the case leaves it: read directly, or through a copy made before any read.
    auto changed = [&c] {
        auto m = std::make_shared<Mesh>();
        m->SetVertices(Shape(0));
        m->SetTriangles(Triangles(true));
        m->SetNormals(std::vector<Vector3>(4, Vector3::up()));
        m->RecalculateBounds();
        c.change(*m);
        return m;
    };
    std::vector<Vector3> expected(4, Vector3::up());
    // With normalsOf at -1 the expected normals stay the ones set by hand. Otherwise they are
    // computed here at once from the named shape and triangle list, whenever the mesh does its own
    // work.
    if (c.normalsOf >= 0) Mesh::ComputeNormals(Shape(c.normalsOf), Triangles(c.firstTriangles), expected);
    const Bounds want = BoundsOf(Shape(c.boundsOf));
    for (const bool copied : {false, true}) {
        // Each pass builds a new mesh, because reading settles whatever was pending and the copy
        // has to be taken before that.
        std::shared_ptr<Mesh> m = changed();
        if (copied) m = m->Clone();
        const std::uint64_t version = m->version();
        EXPECT_EQ(m->normals(), expected) << (copied ? "copy" : "mesh");
        EXPECT_EQ(m->bounds().center, want.center) << (copied ? "copy" : "mesh");
        EXPECT_EQ(m->bounds().extents, want.extents) << (copied ? "copy" : "mesh");
        EXPECT_EQ(m->version(), version) << "reading is no change the renderer would upload";
    }
}

// The two numbers name the shape that normals and bounds must come from. With TwoWrites(true,
// true, false, false) both follow the write of shape 1 and not that of shape 2, so the case
// expects 1 and 1, although the vertices end as shape 2.
INSTANTIATE_TEST_SUITE_P(
    Mesh, DeferredRecalculation,
    ::testing::Values(
        DeferredCase{"NothingAskedKeepsTheNormalsSet", [](Mesh&) {}, -1, 0, true},
        DeferredCase{"RecalculatedAfterAWrite",
                     [](Mesh& m) {
                         m.SetVertices(Shape(1));
                         m.RecalculateNormals();
                         m.RecalculateBounds();
                     },
                     1, 1, true},
        DeferredCase{"AWriteAfterTheRequestDoesNotReachTheNormals",
                     [](Mesh& m) {
                         // The vertices change after the request and before any read, so a mesh
                         // that merely noted that work was due would use shape 1; the case expects
                         // shape 0.
                         m.RecalculateNormals();
                         m.RecalculateBounds();
                         m.SetVertices(Shape(1));
                     },
                     0, 0, true},
        DeferredCase{"InPlaceWritesTheNormalsFollowAreOfTheLastWrite", TwoWrites(true, true, true, true),
                     2, 2, true},
        DeferredCase{"AnInPlaceWriteThatTheyDoNotFollowLeavesThemAtThePreviousRequest", TwoWrites(true, true, false, false),
                     1, 1, true},
        DeferredCase{"NormalsFollowButBoundsDoNot", TwoWrites(true, false, true, false),
                     2, 0, true},
        DeferredCase{"NewTrianglesAfterTheRequestDoNotReachTheNormals",
                     [](Mesh& m) {
                         m.RecalculateNormals();
                         m.SetTriangles(Triangles(false));
                     },
                     0, 0, true},
        DeferredCase{"RecalculatedAfterNewTriangles",
                     [](Mesh& m) {
                         m.SetTriangles(Triangles(false));
                         // No explicit request follows the new triangles; the in-place write that
                         // normals follow acts as the request, and it uses the second list.
                         Write(m, 1, true, true);
                     },
                     1, 1, false},
        DeferredCase{"NormalsSetByHandReplaceARequest",
                     [](Mesh& m) {
                         Write(m, 1, true, true);
                         m.SetNormals(std::vector<Vector3>(4, Vector3::up()));
                     },
                     -1, 1, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DeferredRecalculationVersion, MovesWithEveryChangeTheRendererUploads) {
    Mesh m;
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m.SetTriangles({0, 1, 2});
    std::uint64_t v = m.version();
    m.RecalculateNormals();
    EXPECT_GT(m.version(), v);
    v = m.version();
    // Even an edit that neither normals nor bounds follow moves the version, as the vertices
    // themselves are uploaded.
    m.EditVertices(false, false)[0].z = 0.5f;
    EXPECT_GT(m.version(), v);
    v = m.version();
    m.RecalculateBounds();  // bounds are not uploaded
    (void)m.normals();
    (void)m.bounds();
    EXPECT_EQ(m.version(), v);
    // The request came after the edit, so z runs from 0 to 0.5 and the centre is at 0.25.
    EXPECT_EQ(m.bounds().center, (Vector3{0.5f, 0.5f, 0.25f}));

    Mesh empty;
    empty.RecalculateBounds();
    empty.RecalculateNormals();
    EXPECT_TRUE(empty.normals().empty());
    EXPECT_EQ(empty.bounds().extents, Vector3::zero());
}

// A writer that names the vertices it moves gets the normals and bounds of a whole
// recalculation, bit for bit: each case dents a carBody in steps, naming the moved vertices,
// with reads between some steps, and compares with the same mesh recalculated whole.
struct PartialCase {
    const char* name;
    // Changes made to both meshes before the partial edits begin.
    std::function<void(Mesh&)> before;
    int reads;  // read normals and bounds after every this many edits (0: only at the end)
    bool normalsFollow;
};
void PrintTo(const PartialCase& c, std::ostream* os) { *os << c.name; }

class PartialEdits : public ::testing::TestWithParam<PartialCase> {};

TEST_P(PartialEdits, GiveWhatAWholeRecalculationGives) {
    const PartialCase& c = GetParam();
    std::shared_ptr<Mesh> partial = MeshGenerators::CarBody(1.8f, 1.3f, 4.2f, 9, 0.25f)->Clone();
    // Cases without preparation hold an empty std::function, and calling that would throw.
    if (c.before) c.before(*partial);
    // Copied after the preparation so that both meshes start equal. Reading the normals of both
    // then leaves none pending before the edits.
    std::shared_ptr<Mesh> whole = partial->Clone();
    (void)partial->normals();
    (void)whole->normals();
    EXPECT_EQ(partial->triangles().data(), whole->triangles().data()) << "a copy keeps the one index array";

    const std::size_t n = partial->vertices().size();
    std::uint64_t version = partial->version();
    for (int edit = 0; edit < 24; ++edit) {
        // A dent around a vertex that walks over the body; every third edit moves nothing.
        const Vector3 centre = partial->vertices()[(static_cast<std::size_t>(edit) * 97) % n];
        const bool none = edit % 3 == 2;
        std::span<Vector3> v = partial->BeginVertexEdit(c.normalsFollow, true);
        std::span<Vector3> w = whole->EditVertices(c.normalsFollow, true);
        // centre is a copy of the position; a reference would move as soon as the loop dented that
        // vertex, and the later distances would be off.
        for (std::size_t k = 0; k < n && !none; ++k) {
            const float d = Vector3::Distance(v[k], centre);
            if (d > 0.6f) continue;
            v[k] = v[k] + Vector3{0.01f, -0.05f * (0.6f - d), 0.02f};
            w[k] = v[k];
            // Moved vertices are named in 64-bit words: vertex 130 is bit 2 of word 2. The one
            // being shifted is 64 bits wide because the shift goes up to 63, too far for an int.
            partial->MarkVerticesMoved(k / 64, std::uint64_t{1} << (k % 64));
        }
        partial->EndVertexEdit();
        if (none) EXPECT_EQ(partial->version(), version) << "a mesh nothing moved in is not uploaded again";
        else EXPECT_GT(partial->version(), version);
        version = partial->version();
        // Zero is tested first, which also keeps the remainder from dividing by zero. With 5,
        // reads come after edits 0, 5, 10, 15 and 20, so the marks of several edits have to add up
        // between reads.
        if (c.reads > 0 && edit % c.reads == 0) {
            ASSERT_EQ(partial->normals(), whole->normals()) << "edit " << edit;
            EXPECT_EQ(partial->bounds().center, whole->bounds().center) << "edit " << edit;
            EXPECT_EQ(partial->bounds().extents, whole->bounds().extents) << "edit " << edit;
        }
    }
    EXPECT_EQ(partial->vertices(), whole->vertices());
    EXPECT_EQ(partial->normals(), whole->normals());
    EXPECT_EQ(partial->bounds().center, whole->bounds().center);
    EXPECT_EQ(partial->bounds().extents, whole->bounds().extents);
}

INSTANTIATE_TEST_SUITE_P(
    Mesh, PartialEdits,
    ::testing::Values(
        PartialCase{"ReadAfterEveryEdit", {}, 1, true},
        PartialCase{"ReadEveryFifthEdit", {}, 5, true},
        PartialCase{"ReadOnlyAtTheEnd", {}, 0, true},
        PartialCase{"NormalsThatDoNotFollowStayAsTheyWere", {}, 1, false},
        // A triangle naming a vertex twice adds its face to it twice; one naming a vertex the
        // mesh lacks is left out.
        PartialCase{"TrianglesNamingAVertexTwiceOrAMissingOne",
                    [](Mesh& m) {
                        std::vector<std::uint32_t> tris = m.triangles();
                        // The braced list holds copies of the values, made before insert can move
                        // the vector's storage. The first new triangle names tris[0] twice, the
                        // second names a vertex the mesh does not have.
                        tris.insert(tris.end(), {tris[0], tris[0], tris[5], tris[1], 1000000, tris[2]});
                        m.SetTriangles(tris);
                    },
                    1, true},
        PartialCase{"NormalsSetByHandAreRecalculatedWhole",
                    [](Mesh& m) { m.SetNormals(std::vector<Vector3>(m.vertices().size(), Vector3::up())); }, 1, true}),
    [](const auto& p) { return std::string(p.param.name); });

class MeshFilterTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        MakeScene();
    }
};

TEST_F(MeshFilterTest, ANamedGeneratorGivesTheFilterItsMeshEvenOnAnInactiveObject) {
    GameObject& parent = GameObject::Create("Car");
    parent.SetActive(false);
    GameObject& body = GameObject::Create("Body", &parent.transform());
    auto& filter = body.AddComponent<MeshFilter>();
    filter.generator = "box";
    filter.parameters = {2, 1, 4};
    // The mesh is made on request from the generator name and parameters, so it does not depend on
    // the inactive object ever waking up.
    ASSERT_NE(filter.sharedMesh(), nullptr);
    EXPECT_NEAR(filter.sharedMesh()->bounds().size().z, 4.0f, 1e-4f);
    // The registry shares one mesh per name and parameters.
    EXPECT_EQ(filter.sharedMesh(), MeshGenerators::Create("box", {2, 1, 4}));
    EXPECT_NE(filter.sharedMesh(), MeshGenerators::Create("box", {2, 1, 5}));
    EXPECT_TRUE(MeshGenerators::Resolve(filter));
}

TEST_F(MeshFilterTest, AnUnknownGeneratorLeavesNoMeshAndIsLoggedOnce) {
    GameObject& g = GameObject::Create("Thing");
    auto& a = g.AddComponent<MeshFilter>();
    a.generator = "teapot";
    auto& b = GameObject::Create("Other").AddComponent<MeshFilter>();
    b.generator = "teapot";
    EXPECT_EQ(a.sharedMesh(), nullptr);
    EXPECT_EQ(b.mesh(), nullptr);
    EXPECT_FALSE(MeshGenerators::Resolve(a));
    int lines = 0;
    for (const auto& e : log->Lines())
        if (e.text.find("teapot") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(MeshFilterTest, WritingOneObjectsMeshLeavesEveryOtherObjectsMeshAlone) {
    auto& a = GameObject::Create("A").AddComponent<MeshFilter>();
    a.generator = "carBody";
    auto& b = GameObject::Create("B").AddComponent<MeshFilter>();
    b.generator = "carBody";
    ASSERT_EQ(a.sharedMesh(), b.sharedMesh());
    const std::vector<Vector3> original = b.sharedMesh()->vertices();

    // mesh() gives the filter an instance of its own and sharedMesh() returns that one from then
    // on, while b keeps the registry's mesh. The pointer is not owned here.
    Mesh* mine = a.mesh();
    ASSERT_NE(mine, nullptr);
    std::vector<Vector3> dented = mine->vertices();
    dented[0] = dented[0] + Vector3{0, -0.3f, 0};
    mine->SetVertices(dented);
    mine->RecalculateNormals();
    mine->RecalculateBounds();

    EXPECT_NE(a.sharedMesh(), b.sharedMesh());
    EXPECT_EQ(a.mesh(), mine);  // the same instance from now on
    EXPECT_EQ(b.sharedMesh()->vertices(), original);
    EXPECT_EQ(b.mesh()->vertices(), original);
    EXPECT_NE(b.mesh(), mine);
    // The registry's mesh has to stay unedited, since later filters with the same name and
    // parameters receive it.
    EXPECT_EQ(MeshGenerators::Create("carBody", {})->vertices(), original);

    // A copy of the dented object starts from its dents with an instance of its own.
    GameObject& copy = Instantiate(a.gameObject());
    auto* copied = copy.GetComponent<MeshFilter>();
    EXPECT_EQ(copied->sharedMesh()->vertices(), dented);
    copied->mesh()->SetVertices(original);
    EXPECT_EQ(a.mesh()->vertices(), dented);
}

TEST_F(MeshFilterTest, AParticleSystemPlaysOnCreationEmitsAndStops) {
    GameObject& g = GameObject::Create("Smoke");
    g.transform().SetPosition({0, 1, 0});
    auto& ps = g.AddComponent<ParticleSystem>();
    ps.emissionRate = 20.0f;
    ps.startLifetime = 1.0f;
    ps.startSpeed = 2.0f;
    ps.spreadAngle = 0.0f;
    ps.shapeRadius = 0.0f;
    EXPECT_TRUE(ps.isPlaying());
    Frames(30);  // half a second
    // 20 particles a second for half a second gives 10, with one either way for frame timing.
    EXPECT_NEAR(ps.particleCount(), 10, 1);
    for (const Particle& p : ps.particles()) EXPECT_GE(p.position.y, 1.0f);  // rising along up
    // The front particle is the oldest: at speed 2 for nearly half a second it has climbed almost
    // 1 from y = 1.
    EXPECT_GT(ps.particles().front().position.y, 1.8f);
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.IsAlive());
    // 70 frames are about 1.17 seconds, longer than the one-second lifetime, so the last particle
    // has expired.
    Frames(70);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());

    ps.burstCount = 5;
    ps.Play();
    // The burst comes out in Play itself, with no frame run in between. Stop(true, true) then
    // removes the particles at once, where the plain Stop let them live out their time.
    EXPECT_EQ(ps.particleCount(), 5);
    ps.Stop(true, true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(MeshFilterTest, OneShotSoundsAreQueuedForTheHostOrDropped) {
    AudioQueue::SetEnabled(true);
    AudioQueue::Clear();
    AudioSource::PlayClipAtPoint("crash", {1, 2, 3}, 0.5f);
    AudioSource::PlayClipAtPoint("", {1, 2, 3});
    AudioSource::PlayClipAtPoint(static_cast<const AudioClip*>(nullptr), {1, 2, 3});
    ASSERT_EQ(AudioQueue::pending().size(), 1u);
    EXPECT_EQ(AudioQueue::pending()[0].clip, "crash");
    EXPECT_EQ(AudioQueue::pending()[0].position, (Vector3{1, 2, 3}));
    std::vector<SoundRequest> drained;
    AudioQueue::Drain(drained);
    EXPECT_EQ(drained.size(), 1u);
    EXPECT_TRUE(AudioQueue::pending().empty());
    for (std::size_t i = 0; i < AudioQueue::Capacity + 10; ++i) AudioSource::PlayClipAtPoint("tick", {});
    EXPECT_EQ(AudioQueue::pending().size(), AudioQueue::Capacity);
    AudioQueue::SetEnabled(false);
    AudioSource::PlayClipAtPoint("crash", {});
    // The queue was full before it was disabled, so this shows both that the waiting requests are
    // gone and that the new one was not taken.
    EXPECT_TRUE(AudioQueue::pending().empty());
    AudioQueue::SetEnabled(true);
}

}  // namespace
}  // namespace engine
