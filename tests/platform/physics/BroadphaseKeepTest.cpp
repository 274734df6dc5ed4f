// The physics step's shortcut for a box handed over unchanged (KeepBox) must leave Bullet's dbvt
// broadphase exactly as its own setAabb leaves it: the same stage lists, trees, counts and pairs
// in the same order, step after step, or the pairs of a later step come in another order and the
// game plays differently.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/physics/BroadphaseKeep.h"

namespace engine::physics_detail {
namespace {

using Bits = std::vector<std::uint32_t>;

void Add(Bits& out, const btVector3& v) {
    std::uint32_t b[3];
    std::memcpy(b, &v[0], sizeof b);
    out.insert(out.end(), b, b + 3);
}

void AddTree(Bits& out, const btDbvtNode* n) {
    if (!n) {
        out.push_back(~0u);
        return;
    }
    Add(out, n->volume.Mins());
    Add(out, n->volume.Maxs());
    if (n->isleaf()) {
        out.push_back(static_cast<std::uint32_t>(static_cast<const btBroadphaseProxy*>(n->data)->m_uniqueId));
        return;
    }
    AddTree(out, n->childs[0]);
    AddTree(out, n->childs[1]);
}

// Everything of the broadphase that later steps, and the pairs they find, depend on.
Bits Snapshot(btDbvtBroadphase& bp) {
    Bits out;
    for (int set = 0; set < 2; ++set) {
        AddTree(out, bp.m_sets[set].m_root);
        out.push_back(static_cast<std::uint32_t>(bp.m_sets[set].m_leaves));
        out.push_back(bp.m_sets[set].m_opath);
    }
    for (int stage = 0; stage <= btDbvtBroadphase::STAGECOUNT; ++stage) {
        for (const btDbvtProxy* p = bp.m_stageRoots[stage]; p; p = p->links[1]) {
            out.push_back(static_cast<std::uint32_t>(p->m_uniqueId));
            out.push_back(static_cast<std::uint32_t>(p->stage));
            Add(out, p->m_aabbMin);
            Add(out, p->m_aabbMax);
        }
        out.push_back(~0u);
    }
    out.push_back(static_cast<std::uint32_t>(bp.m_stageCurrent));
    out.push_back(bp.m_updates_call);
    out.push_back(bp.m_updates_done);
    out.push_back(static_cast<std::uint32_t>(bp.m_cid));
    const btBroadphasePairArray& pairs = bp.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        out.push_back(static_cast<std::uint32_t>(pairs[i].m_pProxy0->m_uniqueId));
        out.push_back(static_cast<std::uint32_t>(pairs[i].m_pProxy1->m_uniqueId));
    }
    return out;
}

// Two broadphases with the same proxies live through the same steps: each proxy stands still
// (handed the box it holds), moves a little (inside its leaf's margin), jumps, or is handed
// nothing for a while (so that it moves to the tree of still proxies). One is handed every box
// by setAabb, the other takes the shortcut for the boxes handed over unchanged.
TEST(BroadphaseKeep, LeavesTheBroadphaseAsSetAabbWould) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase bySetAabb, byKeepBox;
    constexpr int kProxies = 24;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-6.0f, 6.0f), size(0.2f, 1.5f), nudge(-0.02f, 0.02f);
    std::vector<btBroadphaseProxy*> a, b;
    for (int i = 0; i < kProxies; ++i) {
        const btVector3 lo(place(random), place(random), place(random));
        const btVector3 hi = lo + btVector3(size(random), size(random), size(random));
        a.push_back(bySetAabb.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
        b.push_back(byKeepBox.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
    }
    std::uniform_int_distribution<int> what(0, 99);
    int kept = 0, handedOn = 0;
    for (int step = 0; step < 400; ++step) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            const int roll = what(random);
            if (roll < 15) continue;  // handed nothing this step
            btVector3 lo = a[i]->m_aabbMin, hi = a[i]->m_aabbMax;
            if (roll < 80) {
                // Handed the box it holds.
                const bool shortcut = KeepBox(byKeepBox, b[i], lo, hi);
                (shortcut ? kept : handedOn) += 1;
                bySetAabb.setAabb(a[i], lo, hi, &dispatcher);
                if (!shortcut) byKeepBox.setAabb(b[i], lo, hi, &dispatcher);
                continue;
            }
            if (roll < 85) {
                const btVector3 to(place(random), place(random), place(random));
                hi = to + (hi - lo);
                lo = to;
            } else {
                const btVector3 by(nudge(random), nudge(random), nudge(random));
                lo += by;
                hi += by;
            }
            bySetAabb.setAabb(a[i], lo, hi, &dispatcher);
            byKeepBox.setAabb(b[i], lo, hi, &dispatcher);
        }
        ASSERT_EQ(Snapshot(bySetAabb), Snapshot(byKeepBox)) << "after the boxes of step " << step;
        bySetAabb.calculateOverlappingPairs(&dispatcher);
        byKeepBox.calculateOverlappingPairs(&dispatcher);
        ASSERT_EQ(Snapshot(bySetAabb), Snapshot(byKeepBox)) << "after the pairs of step " << step;
    }
    // Both ways were taken: the shortcut, and setAabb where it does more (a proxy back from the
    // tree of still ones).
    EXPECT_GT(kept, 1000);
    EXPECT_GT(handedOn, 100);
    EXPECT_GT(byKeepBox.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        bySetAabb.destroyProxy(a[i], &dispatcher);
        byKeepBox.destroyProxy(b[i], &dispatcher);
    }
}

}  // namespace
}  // namespace engine::physics_detail
