#include "platform/render/gl/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "platform/image/SpriteTextures.h"

namespace {

constexpr int kCellsPerRow = SpriteAtlas::kSize / SpriteAtlas::kCell;
// The bottom quarter holds the picture slots.
constexpr int kCellCount = kCellsPerRow * (kCellsPerRow - SpriteAtlas::kPictureSide / SpriteAtlas::kCell);

constexpr std::size_t kCellBytes = std::size_t(SpriteAtlas::kCell) * SpriteAtlas::kCell * 4;

// An image, and its cell once painted ahead (kCell rows of kCell * 4 bytes), empty until then.
struct Entry {
    SpriteAtlas::Image image;
    std::shared_ptr<const std::vector<std::uint8_t>> painted;
};

// The registered images, by name in registration order, and the default.
struct Registry {
    std::mutex mutex;
    std::vector<std::pair<std::string, Entry>> images;
    Entry fallback;
    std::size_t nextAhead = 0;  // index into images; images.size() is the default
};

Registry& registry() {
    static Registry r;
    return r;
}

// A copy: the list may grow while a picture is painted.
Entry entryFor(std::string_view name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const auto& [known, entry] : r.images) {
        if (known == name) return entry;
    }
    return r.fallback;
}

// Paints the image into a cell of its own, cleared first.
void paintCell(const SpriteAtlas::Image& image, std::uint8_t* cell, std::size_t rowBytes) {
    for (int y = 0; y < SpriteAtlas::kCell; ++y)
        std::fill_n(cell + std::size_t(y) * rowBytes, SpriteAtlas::kCell * 4, 0);
    if (image.paint) {
        image.paint(cell, rowBytes);
    } else {
        for (int y = 0; y < SpriteAtlas::kCell; ++y)
            std::fill_n(cell + std::size_t(y) * rowBytes, SpriteAtlas::kCell * 4, 255);
    }
}

}  // namespace

bool SpriteAtlas::add(std::string name, Image image) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const auto& entry : r.images) {
        if (entry.first == name) return false;
    }
    r.images.emplace_back(std::move(name), Entry{std::move(image), nullptr});
    return true;
}

void SpriteAtlas::setDefault(Image image) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.fallback = Entry{std::move(image), nullptr};
}

bool SpriteAtlas::paintAhead() {
    Registry& r = registry();
    Image image;
    std::size_t index = 0;
    {
        std::lock_guard lock(r.mutex);
        while (r.nextAhead < r.images.size() && r.images[r.nextAhead].second.painted) ++r.nextAhead;
        if (r.nextAhead > r.images.size() || (r.nextAhead == r.images.size() && r.fallback.painted))
            return false;
        index = r.nextAhead;
        image = index < r.images.size() ? r.images[index].second.image : r.fallback.image;
    }
    // Painted outside the lock: a picture takes a while.
    auto cell = std::make_shared<std::vector<std::uint8_t>>(kCellBytes);
    paintCell(image, cell->data(), std::size_t(kCell) * 4);
    std::lock_guard lock(r.mutex);
    Entry& entry = index < r.images.size() ? r.images[index].second : r.fallback;
    entry.painted = std::move(cell);
    ++r.nextAhead;
    return true;
}

// Four bytes per pixel, all zero and therefore transparent until a cell or slot is filled.
SpriteAtlas::SpriteAtlas() : pixels_(std::size_t(kSize) * kSize * 4, 0) {
    sprites_.reserve(kCellCount);
}

// The reference points into sprites_, so use or copy it before another lookup, which may add or
// remove entries. Names already listed are tried first: one that was painted keeps its icon even
// if SpriteTextures has a picture for it later.
const SpriteAtlas::Sprite& SpriteAtlas::find(std::string_view name) {
    // lastHit_ is a shortcut for the same name asked for repeatedly. Both the bound and the name
    // are checked, so an outdated index just leads to the search below.
    if (lastHit_ < sprites_.size() && sprites_[lastHit_].first == name) return sprites_[lastHit_].second;
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        if (sprites_[i].first == name) {
            lastHit_ = i;
            return sprites_[i].second;
        }
    }
    if (TexturePtr picture = SpriteTextures::find(name))
        return copyPicture(name, picture->pixels().data(), picture->width(), picture->height());
    return paint(name);
}

const SpriteAtlas::Sprite& SpriteAtlas::copyPicture(std::string_view name, const std::uint8_t* rgba,
                                                    int width, int height) {
    const int slot = nextPicture_++ % kPictureSlots;
    const std::string old = std::exchange(pictureInSlot_[slot], std::string(name));
    if (!old.empty()) {
        std::erase_if(sprites_, [&](const auto& entry) { return entry.first == old; });
        lastHit_ = 0;
    }
    const int cx = slot * kPictureSide, cy = kSize - kPictureSide;
    // Each atlas pixel averages the picture's pixels under it (or takes the nearest when enlarging).
    for (int y = 0; y < kPictureSide; ++y) {
        const int y0 = y * height / kPictureSide, y1 = std::max(y0 + 1, (y + 1) * height / kPictureSide);
        for (int x = 0; x < kPictureSide; ++x) {
            const int x0 = x * width / kPictureSide, x1 = std::max(x0 + 1, (x + 1) * width / kPictureSide);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p =
                        rgba + (std::size_t(sy) * std::size_t(width) + std::size_t(sx)) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            }
            const unsigned n = unsigned((y1 - y0) * (x1 - x0));
            std::uint8_t* out = pixels_.data() + (std::size_t(cy + y) * kSize + std::size_t(cx + x)) * 4;
            for (int c = 0; c < 4; ++c) out[c] = std::uint8_t(sum[c] / n);
        }
    }
    Sprite s;
    s.uvMin = (glm::vec2(cx, cy) + 0.5f) / float(kSize);
    s.uvMax = (glm::vec2(cx + kPictureSide, cy + kPictureSide) - 0.5f) / float(kSize);
    sprites_.emplace_back(std::string(name), s);
    lastHit_ = sprites_.size() - 1;
    markDirty(cy, cy + kPictureSide);
    return sprites_.back().second;
}

namespace {

// Whether the cell's texels from `sideInset` to the opposite side across and from `endInset` along are
// all opaque, with two texels more around them for the filter's reach.
bool solidBand(const std::uint8_t* cell, std::size_t rowBytes, int sideInset, int endInset) {
    constexpr int kReach = 2;
    const int x0 = std::max(0, sideInset - kReach),
              x1 = std::min(SpriteAtlas::kCell, SpriteAtlas::kCell - sideInset + kReach);
    const int y0 = std::max(0, endInset - kReach),
              y1 = std::min(SpriteAtlas::kCell, SpriteAtlas::kCell - endInset + kReach);
    if (x0 >= x1 || y0 >= y1) return false;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = cell + std::size_t(y) * rowBytes;
        for (int x = x0; x < x1; ++x)
            if (row[std::size_t(x) * 4 + 3] != 255) return false;
    }
    return true;
}

// The smallest inset from the sides within the corners at which the picture is opaque both across and
// along (the band between the top corners and the one between the side corners), as a share of the cell.
float solidEdgeOf(const std::uint8_t* cell, std::size_t rowBytes, float border) {
    const int corner = int(std::floor(border * float(SpriteAtlas::kCell)));
    for (int inset = 0; inset <= corner; ++inset) {
        if (solidBand(cell, rowBytes, inset, corner) && solidBand(cell, rowBytes, corner, inset))
            return float(inset) / float(SpriteAtlas::kCell);
    }
    return 0.0f;
}

}  // namespace

const SpriteAtlas::Sprite& SpriteAtlas::paint(std::string_view name) {
    if (nextCell_ >= kCellCount) {
        // Full: the newcomer shares the first sprite painted, which is as good a panel as any.
        return sprites_.front().second;
    }
    int cell = nextCell_++;
    int cx = (cell % kCellsPerRow) * kCell, cy = (cell / kCellsPerRow) * kCell;
    const Entry entry = entryFor(name);
    std::uint8_t* cellPixels = pixels_.data() + (std::size_t(cy) * kSize + std::size_t(cx)) * 4;
    const std::size_t rowBytes = std::size_t(kSize) * 4;
    if (entry.painted) {
        const std::size_t cellRow = std::size_t(kCell) * 4;
        for (int y = 0; y < kCell; ++y)
            std::copy_n(entry.painted->data() + std::size_t(y) * cellRow, cellRow,
                        cellPixels + std::size_t(y) * rowBytes);
    } else {
        paintCell(entry.image, cellPixels, rowBytes);
    }
    const Image& image = entry.image;
    Sprite s;
    // Half a texel in, so neighbouring cells never bleed in when filtered.
    s.uvMin = (glm::vec2(cx, cy) + 0.5f) / float(kSize);
    s.uvMax = (glm::vec2(cx + kCell, cy + kCell) - 0.5f) / float(kSize);
    s.border = image.border;
    if (s.border > 0.0f) s.solidEdge = solidEdgeOf(cellPixels, rowBytes, s.border);
    sprites_.emplace_back(std::string(name), s);
    lastHit_ = sprites_.size() - 1;
    markDirty(cy, cy + kCell);
    return sprites_.back().second;
}

void SpriteAtlas::markDirty(int top, int bottom) {
    if (!dirty()) {
        dirtyTop_ = top;
        dirtyBottom_ = bottom;
        return;
    }
    dirtyTop_ = std::min(dirtyTop_, top);
    dirtyBottom_ = std::max(dirtyBottom_, bottom);
}
