#pragma once
// LayerCollisionMatrix: which pairs of the 32 layers touch each other, symmetric, all of them at
// first. The physics world keeps one and leaves the pairs of two ignored layers out of its broad
// phase. Ray casts and overlap tests never read it: they have their own layer masks.
//
// A layer outside 0..31 has no row: it touches every layer, and cannot be set.

#include <array>
#include <cstdint>

class LayerCollisionMatrix {
public:
    static constexpr int LayerCount = 32;

    static bool isLayer(int layer) { return layer >= 0 && layer < LayerCount; }
    // The layer's bit in a set of layers, 0 for no layer of the matrix.
    static std::uint32_t bitOf(int layer) { return isLayer(layer) ? 1u << layer : 0u; }

    // Both directions at once. False (and nothing changes) for a layer outside 0..31.
    bool setIgnored(int a, int b, bool ignore);
    bool ignored(int a, int b) const { return !touches(a, b); }

    bool touches(int a, int b) const {
        if (!isLayer(a) || !isLayer(b)) return true;
        return (rows_[a] >> b) & 1u;
    }
    // Whether some layer of the one set touches some layer of the other.
    bool touches(std::uint32_t layersA, std::uint32_t layersB) const;
    // No pair is ignored: layers make no difference at all.
    bool allTouch() const { return ignoredPairs_ == 0; }

    // The layers whose rows changed since the last call; they start empty.
    std::uint32_t takeChangedLayers();
    bool hasChangedLayers() const { return changedLayers_ != 0; }

private:
    std::array<std::uint32_t, LayerCount> rows_ = filledRows();
    int ignoredPairs_ = 0;
    std::uint32_t changedLayers_ = 0;

    static constexpr std::array<std::uint32_t, LayerCount> filledRows() {
        std::array<std::uint32_t, LayerCount> rows{};
        rows.fill(~0u);
        return rows;
    }
};
