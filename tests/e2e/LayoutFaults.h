#pragma once
// Test helper: what is wrong with a screen's layout as the dump's "layout" part gives it. A finger must
// be able to tell every control from the next and read every text: no two pressable controls overlap,
// no control overlaps a text that is not its own label, no text runs off the screen and no text's
// letters leave its own box (a longer language must shrink or wrap to fit, not spill over).
// Elements meant to lie on each other are told apart by rule:
// - what lies inside a control (its label, its icon, a part of it) belongs to it;
// - a control that covers the whole screen is a backdrop (a full-screen ad, a tap-anywhere screen): the
//   controls and texts drawn over it take the taps they cover, so it is not compared with them.
// The shades, cards and pictures behind a screen's controls are not elements at all.

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/JsonValue.h"

struct LayoutBox {
    float x = 0, y = 0, width = 0, height = 0;
    float right() const { return x + width; }
    float top() const { return y + height; }
};

struct LayoutElement {
    int order = 0;
    std::string kind;  // "button", "slider", "banner" (an ad's, which takes its presses), "text"
    std::string object, path, panel, canvas, text;
    LayoutBox rect;
    LayoutBox drawn;  // texts: where the letters go; controls: the rectangle
    bool isText() const { return kind == "text"; }
};

inline LayoutBox layoutBox(const JsonValue& a) {
    return {float(a[0].numberValue()), float(a[1].numberValue()), float(a[2].numberValue()),
            float(a[3].numberValue())};
}

inline std::vector<LayoutElement> layoutElements(const JsonValue& layout) {
    std::vector<LayoutElement> out;
    const JsonValue& list = layout["elements"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonValue& e = list[i];
        LayoutElement el;
        el.order = int(e["order"].intValue());
        el.kind = e["kind"].stringValue();
        el.object = e["object"].stringValue();
        el.path = e["path"].stringValue();
        el.panel = e["panel"].stringValue();
        el.canvas = e["canvas"].stringValue();
        el.text = e["text"].stringValue();
        el.rect = layoutBox(e["rect"]);
        el.drawn = el.isText() ? layoutBox(e["drawn"]) : el.rect;
        out.push_back(el);
    }
    return out;
}

// Overlaps of a pixel or less are rounding, or edges that touch.
constexpr float kLayoutSlackPixels = 1.0f;

inline bool layoutOverlap(const LayoutBox& a, const LayoutBox& b) {
    const float w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
    const float h = std::min(a.top(), b.top()) - std::max(a.y, b.y);
    return w > kLayoutSlackPixels && h > kLayoutSlackPixels;
}

inline bool layoutInside(const LayoutElement& inner, const LayoutElement& outer) {
    return inner.path == outer.path || inner.path.rfind(outer.path + "/", 0) == 0;
}

inline std::string layoutNumbers(const LayoutBox& b) {
    std::ostringstream s;
    s << b.x << ", " << b.y << ", " << b.width << " x " << b.height;
    return s.str();
}

inline std::string layoutDescribe(const LayoutElement& e) {
    std::ostringstream s;
    const LayoutBox& b = e.drawn;
    s << e.kind << " " << e.path;
    if (e.isText()) s << " \"" << e.text << "\"";
    s << " at [" << b.x << ", " << b.y << ", " << b.width << " x " << b.height << "]";
    return s.str();
}

// One line per fault, naming both elements and their rectangles (x, y from the bottom-left, in pixels).
inline std::vector<std::string> layoutFaults(const JsonValue& layout) {
    const std::vector<LayoutElement> all = layoutElements(layout);
    const float screenWidth = float(layout["screen"][0].numberValue());
    const float screenHeight = float(layout["screen"][1].numberValue());
    auto backdrop = [&](const LayoutElement& e) {
        return !e.isText() && e.rect.x <= 0.5f && e.rect.y <= 0.5f && e.rect.right() >= screenWidth - 0.5f &&
               e.rect.top() >= screenHeight - 0.5f;
    };
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const LayoutElement& a = all[i];
        if (a.isText()) {
            const LayoutBox& b = a.drawn;
            if (b.x < -kLayoutSlackPixels || b.y < -kLayoutSlackPixels ||
                b.right() > screenWidth + kLayoutSlackPixels || b.top() > screenHeight + kLayoutSlackPixels)
                faults.push_back(layoutDescribe(a) + " runs off the screen");
            const LayoutBox& r = a.rect;
            if (b.x < r.x - kLayoutSlackPixels || b.y < r.y - kLayoutSlackPixels ||
                b.right() > r.right() + kLayoutSlackPixels || b.top() > r.top() + kLayoutSlackPixels)
                faults.push_back(layoutDescribe(a) + " leaves its box [" + layoutNumbers(r) + "]");
        }
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const LayoutElement& b = all[j];
            if (a.isText() && b.isText()) continue;
            if (layoutInside(a, b) || layoutInside(b, a)) continue;
            if (backdrop(a) || backdrop(b)) continue;
            if (layoutOverlap(a.drawn, b.drawn))
                faults.push_back(layoutDescribe(a) + " overlaps " + layoutDescribe(b));
        }
    }
    return faults;
}
