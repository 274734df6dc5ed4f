// The physics step's shortcut for a box handed over unchanged to Bullet's dbvt broadphase: the
// bookkeeping that the broadphase's setAabb would do with it, without the call. Private to the
// physics step (and its test); it includes Bullet's header.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine::physics_detail {

// What btDbvtBroadphase::setAabb does, bit for bit, when it is handed the box a proxy already
// holds while the proxy is in the tree of moving proxies and its leaf's (fattened) box contains
// that box: the tree stays as it is and no pairs are looked for, but the call is counted and the
// proxy moves to the head of the current stage's list. That list matters: a proxy left off it
// for a step goes into the tree of still proxies at the next collide, which reshapes both trees
// and so the order in which pairs are found. In any other case it does nothing and says so.
bool KeepBox(btDbvtBroadphase& bp, btBroadphaseProxy* handle, const btVector3& min, const btVector3& max);

}  // namespace engine::physics_detail
