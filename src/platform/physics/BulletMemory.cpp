/*
 * Hands Bullet's allocations to the block pool where pooling is on.
 */
#include "platform/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include "platform/core/BlockPool.h"

void BulletMemory::install() {
    static const bool installed = [] {
        // Swapped in later, release would get blocks the pool never allocated.
        if (BlockPool::kPooled) btAlignedAllocSetCustom(BlockPool::allocate, BlockPool::release);
        return true;
    }();
    (void)installed;
}
