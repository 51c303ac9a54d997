#include "platform/ui/UiConfetti.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMotion.h"

namespace {
const glm::vec4 kDefaultColours[] = {{1.0f, 0.3f, 0.3f, 1.0f},
                                     {0.3f, 0.55f, 1.0f, 1.0f},
                                     {1.0f, 0.8f, 0.2f, 1.0f},
                                     {0.3f, 0.85f, 0.45f, 1.0f},
                                     {0.85f, 0.4f, 0.95f, 1.0f}};
const std::vector<glm::vec4>& defaultColours() {
    // A vector built once, so that burst() can refer to this palette and to a custom one in the
    // same way.
    static const std::vector<glm::vec4> palette(std::begin(kDefaultColours), std::end(kDefaultColours));
    return palette;
}
}  // namespace

float UiConfetti::next() {
    // splitmix64: small, fast and good enough for where paper lands.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The shift leaves 24 bits, which a float holds exactly, so the result runs from 0 to just
    // under 1.
    return float(z >> 40) / float(1 << 24);
}

void UiConfetti::onEnable() {
    burst();
}

void UiConfetti::prepare() {
    // Paper that no frame can show is not made at all; a burst then only keeps the time.
    if (!Engine::current().framesDrawn()) return;
    // Only tops up the pool: a larger count adds pieces at the next burst, a smaller one removes
    // none.
    while (static_cast<int>(pieces_.size()) < count) {
        GameObject& o = RectTransform::createChild(gameObject(), "Piece" + std::to_string(pieces_.size()),
                                                   {0.5f, 0.0f}, {0, 0}, {pieceSize, pieceSize * 0.6f});
        auto& image = o.addComponent<Image>();
        // Paper must not take presses meant for the controls beneath it.
        image.raycastTarget = false;
        o.setActive(false);
        pieces_.push_back({&o, &RectTransform::of(o), &image});
    }
}

void UiConfetti::burst() {
    if (UiMotion::reduced()) {
        // Nothing is thrown; the burst still keeps its time, as one that no frame shows does.
        for (Piece& p : pieces_) {
            if (p.object) p.object->setActive(false);
        }
        age_ = 0.0f;
        return;
    }
    const glm::vec2 size = RectTransform::of(gameObject()).rect().size();
    prepare();
    const std::vector<glm::vec4>& palette = colours.empty() ? defaultColours() : colours;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        if (!p.object) continue;
        // From the two lower corners and the middle, fanned upwards.
        const float from = (float(i % 3) - 1.0f) * 0.42f * size.x;
        const float angle = glm::radians(90.0f - (float(i % 3) - 1.0f) * 18.0f + (next() - 0.5f) * 50.0f);
        const float speed = speedMin + (speedMax - speedMin) * next();
        p.position = {from, 0.0f};
        p.velocity = speed * glm::vec2(std::cos(angle), std::sin(angle));
        p.spinPerSecond = 4.0f + 8.0f * next();
        p.phase = 6.2832f * next();
        if (Image* image = p.image.get()) image->color = palette[i % palette.size()];
        p.object->setActive(true);
        place(p);
    }
    age_ = 0.0f;
}

void UiConfetti::place(Piece& p) {
    if (RectTransform* rt = p.rect.get()) {
        rt->anchoredPosition = p.position;
        // The width swings between 0.2 and 1 times pieceSize as the cosine turns, so flat paper
        // seems to tumble without ever vanishing.
        const float turn = std::abs(std::cos(p.phase + p.spinPerSecond * age_));
        rt->sizeDelta = {pieceSize * (0.2f + 0.8f * turn), pieceSize * 0.6f};
    }
    if (Image* image = p.image.get()) {
        // Above 1 before the clamp for the first third of the lifetime, so the paper stays opaque
        // until then; at half the lifetime alpha is 0.75, at the end 0.
        image->color.a = std::clamp(1.5f * (1.0f - age_ / lifetimeSeconds), 0.0f, 1.0f);
    }
}

void UiConfetti::lateUpdate() {
    if (!playing()) return;
    const float dt = Time::deltaTime();
    // Advanced before the checks below, so the frame that ends the burst still reaches the loop
    // and hides the pieces.
    age_ += dt;
    // Where no frame is drawn nobody sees where the paper is: the pieces only show and hide on time.
    if (playing() && !Engine::current().framesDrawn()) return;
    // The exponential makes the slowing independent of frame rate: two steps of 0.01 multiply to
    // the same factor as one of 0.02.
    const float slowing = std::exp(-drag * dt);  // air slows the paper down to a flutter
    for (Piece& p : pieces_) {
        if (!p.object) continue;
        if (!playing()) {
            p.object->setActive(false);
            continue;
        }
        p.velocity.y -= gravity * dt;
        p.velocity *= slowing;
        p.position += p.velocity * dt;
        place(p);
    }
}
