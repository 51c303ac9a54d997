/*
 * Sorts frame times by the screen the player was looking at and sums them up as percentiles. The
 * screen is found by searching the root canvases for the topmost full-size panel that shows
 * something, with the active scene's name when there is none. Times are then filed under that name
 * in milliseconds, and the summary gives one line for each name in the order first seen.
 */
#include "app/ScreenStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// As faint as the renderer leaves out.
constexpr float kInvisibleAlpha = 1.0f / 512.0f;

// Opacity multiplies down the tree: 0.5 from above and a group of 0.5 give 0.25. A group that
// ignores its parents starts again from 1, giving 0.5 here.
float groupAlpha(GameObject& object, float above) {
    float alpha = above;
    for (const auto& c : object.components()) {
        auto* group = c->as<CanvasGroup>();
        if (!group || group->isDestroyed() || !group->enabled()) continue;
        alpha = (group->ignoreParentGroups ? 1.0f : alpha) * group->alpha;
    }
    return alpha;
}

// Whether anything under `t` reaches the screen: a picture or a text not faded out.
bool showsAnything(const Transform& t, float above) {
    GameObject& object = t.gameObject();
    if (object.isDestroyed() || !object.activeInHierarchy()) return false;
    const float alpha = groupAlpha(object, above);
    for (const auto& c : object.components()) {
        if (c->isDestroyed() || !c->enabled()) continue;
        if (auto* image = c->as<Image>()) {
            if (image->color.a * alpha > kInvisibleAlpha) return true;
        } else if (auto* text = c->as<Text>()) {
            if (!text->text.empty() && text->color.a * alpha > kInvisibleAlpha) return true;
        }
    }
    // The alpha worked out here is handed down, so each child needs to apply only its own groups.
    return std::any_of(t.children().begin(), t.children().end(),
                       [alpha](const Transform* child) { return showsAnything(*child, alpha); });
}

// Judged by anchors alone: stretched from corner to corner of the parent. Offsets are not looked
// at.
bool coversTheScreen(GameObject& panel) {
    auto* rect = panel.getComponent<RectTransform>();
    return rect && rect->anchorMin == glm::vec2(0.0f) && rect->anchorMax == glm::vec2(1.0f);
}

}  // namespace

std::string_view ScreenStats::screenOnTop(Engine& engine) {
    const Canvas* top = nullptr;
    std::string_view name;
    for (const auto& object : engine.objects()) {
        if (!object || object->isDestroyed() || !object->activeInHierarchy()) continue;
        auto* canvas = object->getComponent<Canvas>();
        if (!canvas || !canvas->enabled() || !canvas->isRootCanvas()) continue;
        // Objects come in creation order: a later canvas of the same order draws over an earlier one.
        if (top && canvas->sortingOrder < top->sortingOrder) continue;
        const float alpha = groupAlpha(*object, 1.0f);
        const auto& panels = object->transform().children();
        // Later children draw over earlier ones, so the search runs backwards and stops at the
        // first panel that qualifies.
        for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
            GameObject& panel = (*it)->gameObject();
            if (!coversTheScreen(panel) || !showsAnything(**it, alpha)) continue;
            // Set only once a panel is found, so a high canvas showing no full-size panel does not
            // hide the screens beneath it.
            top = canvas;
            // A canvas at device overlay order is reported by its own object's name, whichever of
            // its panels matched.
            name = canvas->sortingOrder >= Canvas::kDeviceOverlayOrder ? std::string_view(object->name)
                                                                       : std::string_view(panel.name);
            break;
        }
    }
    if (top) return name;
    return engine.scenes().activeSceneName();
}

void ScreenStats::add(std::string_view screen, double seconds) {
    // Consecutive frames mostly share a screen, so the last index is tried before the search. The
    // bounds test covers the first call, when the list is empty.
    if (last_ >= screens_.size() || screens_[last_].name != screen) {
        auto it = std::find_if(screens_.begin(), screens_.end(),
                               [screen](const Screen& s) { return s.name == screen; });
        if (it == screens_.end()) {
            it = screens_.insert(screens_.end(), Screen{std::string(screen), {}});
            // Room for 4096 frames up front, so the list seldom has to grow while frames are being
            // timed.
            it->ms.reserve(4096);
        }
        last_ = std::size_t(it - screens_.begin());
    }
    screens_[last_].ms.push_back(float(seconds * 1000.0));
}

std::vector<std::string> ScreenStats::summary() const {
    std::vector<std::string> lines;
    for (const Screen& s : screens_) {
        // A copy is sorted because s.ms must keep its recording order: its front is the screen's
        // first frame, printed below.
        std::vector<float> sorted = s.ms;
        std::sort(sorted.begin(), sorted.end());
        // The nearest rank: the smallest time that this share of the frames does not exceed.
        auto at = [&sorted](double share) {
            // With 10 frames, p50 has rank 5 and reads index 4, while p99 rounds 9.9 up to rank 10
            // and reads index 9, the slowest.
            const auto rank = std::size_t(std::ceil(share * double(sorted.size())));
            return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
        };
        char line[256];
        // front() and back() are valid here because add stores a time in each screen it creates. A
        // very long name is cut to fit the buffer.
        std::snprintf(
            line, sizeof line,
            "waymark: screen %s: %zu frames, p50 %.1f ms, p99 %.1f ms, slowest %.1f ms, first %.1f ms",
            s.name.c_str(), sorted.size(), double(at(0.5)), double(at(0.99)), double(sorted.back()),
            double(s.ms.front()));
        lines.emplace_back(line);
    }
    return lines;
}
