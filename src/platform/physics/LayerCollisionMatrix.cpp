/*
 * Edits and tests the symmetric bit rows of the layer matrix. A real change also moves the count
 * of ignored pairs and marks both layers until takeChangedLayers() collects and clears them.
 */
#include "platform/physics/LayerCollisionMatrix.h"

#include <bit>

bool LayerCollisionMatrix::setIgnored(int a, int b, bool ignore) {
    if (!isLayer(a) || !isLayer(b)) return false;
    // Setting what already holds must stop here, or the pair would be counted twice.
    if (ignored(a, b) == ignore) return true;
    // A layer against itself is one pair, kept in one bit.
    ignoredPairs_ += ignore ? 1 : -1;
    if (ignore) {
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    } else {
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    }
    changedLayers_ |= (1u << a) | (1u << b);
    return true;
}

bool LayerCollisionMatrix::touches(std::uint32_t layersA, std::uint32_t layersB) const {
    // rest &= rest - 1 drops the lowest set bit: layersA 0b1010 tests rows 1 and 3.
    for (std::uint32_t rest = layersA; rest != 0; rest &= rest - 1) {
        if (rows_[std::countr_zero(rest)] & layersB) return true;
    }
    return false;
}

std::uint32_t LayerCollisionMatrix::takeChangedLayers() {
    const std::uint32_t changed = changedLayers_;
    changedLayers_ = 0;
    return changed;
}
