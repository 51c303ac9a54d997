#pragma once
// BulletMemory: the physics library's heap. Bullet allocates a few small blocks whenever two
// volumes start or stop overlapping (a compound's list of child pair algorithms, manifold lists);
// here freed blocks are kept by size and handed out again, so that play that forms and breaks
// pairs all the time stops reaching the heap once the pool has grown to what the scene needs.
// Internal: only platform/physics .cpp files include this header. Sanitizer builds keep Bullet on
// the plain heap, where the sanitizer can see its blocks.

namespace BulletMemory {

// Points Bullet at the pool; the first physics world calls it before making anything of Bullet's.
// Later calls do nothing.
void install();

}  // namespace BulletMemory
