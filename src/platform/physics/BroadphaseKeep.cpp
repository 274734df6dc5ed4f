/*
 * Refiles a proxy whose box has not changed under the broadphase's current stage, after checking
 * that the full update would leave its trees alone.
 */
#include "platform/physics/BroadphaseKeep.h"

#include "platform/physics/PhysicsInternal.h"

namespace engine::physics_detail {

bool KeepBox(btDbvtBroadphase& bp, btBroadphaseProxy* handle, const btVector3& min, const btVector3& max) {
    static_assert(DBVT_BP_PREVENTFALSEUPDATE == 0, "setAabb as followed here");
    auto* proxy = static_cast<btDbvtProxy*>(handle);
    if (proxy->stage == btDbvtBroadphase::STAGECOUNT || !SameBits(proxy->m_aabbMin, min) || !SameBits(proxy->m_aabbMax, max))
        return false;
    const btDbvtVolume box = btDbvtVolume::FromMM(min, max);
    if (!Intersect(proxy->leaf->volume, box) || !proxy->leaf->volume.Contain(box)) return false;
    // Every refusal comes before this first write, so a false return leaves the broadphase
    // untouched.
    ++bp.m_updates_call;
    // Out of its stage's list and in at the head of the current one, as the broadphase does it.
    btDbvtProxy*& from = bp.m_stageRoots[proxy->stage];
    if (proxy->links[0]) proxy->links[0]->links[1] = proxy->links[1];
    else from = proxy->links[1];
    if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
    btDbvtProxy*& to = bp.m_stageRoots[bp.m_stageCurrent];
    proxy->links[0] = nullptr;
    // Read only after the unlinking: a proxy already heading this list would otherwise be linked
    // to itself.
    proxy->links[1] = to;
    if (to) to->links[0] = proxy;
    to = proxy;
    proxy->stage = bp.m_stageCurrent;
    return true;
}

}  // namespace engine::physics_detail
