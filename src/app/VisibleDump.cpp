/*
 * Describes what the board and the screen show, as two JSON values. json() lists the panels,
 * texts, filled images, parking spots, hurdles, scenery and preferences, while layout() gives the
 * placed rectangles of texts, controls and ad banners in drawing order. For the layout, one
 * LayoutWalk goes down the root canvases in turn, passing placement and group effects from parent
 * to child and collecting the elements of all canvases in one list. layout() then keeps the part
 * of that list from firstOnTop on and numbers it. TextBlocks works out where the letters of a text
 * fall.
 */
#include "app/VisibleDump.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/LevelBuilder.h"
#include "content/art/GameSprites.h"
#include "gameplay/LevelManageeach.h"
#include "gameplay/Tags.h"
#include "gameplay/endPointHolder.h"
#include "gameplay/levelManagers.h"
#include "platform/ads/AdBannerCard.h"
#include "platform/core/Engine.h"
#include "platform/input/Screen.h"
#include "platform/render/gl/GlyphAtlas.h"
#include "platform/render/gl/SpriteAtlas.h"
#include "platform/render/gl/UiGeometry.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEventSystem.h"

namespace {
JsonValue vec3(const glm::vec3& v) {
    return JsonValue::array({v.x, v.y, v.z});
}

// The taken field is read from the tag alone: a spot whose tag is anything but Tags::endpoints
// counts as taken, so code that changes tags also changes this.
JsonValue spots() {
    JsonValue out = JsonValue::array();
    for (auto* spot : findObjectsOfType<endPointHolder>()) {
        GameObject& o = spot->gameObject();
        out.push(JsonValue::object({{"name", o.name},
                                    {"colour", LevelBuilder::nameOf(spot->endpointcolor)},
                                    {"position", vec3(o.transform().position())},
                                    // Lit while its vehicle stands on it; no longer a spot once it arrived.
                                    {"lit", spot->MyParticle && spot->MyParticle->activeInHierarchy()},
                                    {"taken", !o.compareTag(Tags::endpoints)}}));
    }
    return out;
}

// Hurdles are picked by tag and not by a component type, which is why all the engine's objects are
// searched. A new kind of hurdle tag has to be added to the test below to be listed.
JsonValue hurdles() {
    JsonValue out = JsonValue::array();
    for (auto& o : Engine::current().objects()) {
        if (!o || o->isDestroyed() || !o->activeInHierarchy()) continue;
        if (!o->compareTag(Tags::hurdle) && !o->compareTag(Tags::Editablehurdle) &&
            !o->compareTag(Tags::placeablehurdles))
            continue;
        out.push(JsonValue::object({{"name", o->name},
                                    {"tag", o->tag},
                                    {"position", vec3(o->transform().position())},
                                    {"heading", o->transform().eulerAngles().y}}));
    }
    return out;
}

// Reports the first active environment of the current level with its index in the list; further
// active ones are not mentioned. The value is empty when there is no level, the level has no
// LevelManageeach, or no environment is active.
JsonValue scenery() {
    levelManagers* manager = levelManagers::Instance();
    auto* each =
        manager && manager->Currentlevel ? manager->Currentlevel->getComponent<LevelManageeach>() : nullptr;
    if (!each) return JsonValue();
    for (std::size_t i = 0; i < each->Environments.size(); ++i) {
        const auto& e = each->Environments[i];
        if (e && e->activeInHierarchy())
            return JsonValue::object({{"index", static_cast<int>(i)}, {"name", e->name}});
    }
    return JsonValue();
}
// The renderer leaves out what is this faint; so does the layout.
constexpr float kInvisibleAlpha = 1.0f / 512.0f;

// Rounds to the nearest tenth: 10.26 becomes 102.6, then 103, then 10.3.
float tenths(float v) {
    return std::round(v * 10.0f) / 10.0f;
}

// The order is x, y, width, height, with y the lower edge, as y grows upwards here. Each number is
// rounded by itself, so x + width can miss the true right edge by up to a tenth: x 0.04 and width
// 10.04 give 0 and 10, for an edge at 10.08.
JsonValue rectJson(const Rect& r) {
    return JsonValue::array({JsonValue::shortestFloat(tenths(r.x)), JsonValue::shortestFloat(tenths(r.y)),
                             JsonValue::shortestFloat(tenths(r.width)),
                             JsonValue::shortestFloat(tenths(r.height))});
}

// Where a text's letters go: the same font, fit, wrapping and alignment as the window draws them, so a text
// that wraps past its rectangle shows where its lines really end. Headless runs have the font too.
class TextBlocks {
public:
    // A font that fails to load is no error here: loaded_ stays false and drawn() falls back to
    // the plain rectangle.
    TextBlocks() : geometry_(glyphs_, sprites_) {
        GameSprites::registerAll();
        loaded_ = glyphs_.load(GlyphAtlas::defaultFontPath());
    }

    // Gives the box of the laid out letters, placed in the rectangle by the alignment. In a
    // rectangle from x 100 to 300, a text 80 wide starts at 100 when left aligned, at 160 when
    // centred and at 220 when right aligned.
    Rect drawn(const Text& text, const Rect& rect, float pixelsPerUnit) {
        if (!loaded_) return rect;
        // Font size in screen pixels: size 40 at 1.5 pixels a unit is 60. The absolute value keeps
        // it positive under a negative scale.
        const float ownPixels = static_cast<float>(text.fontSize) * std::abs(pixelsPerUnit);
        const float fontPixels = geometry_.fit(text.text, ownPixels, text.richText, rect);
        // Lines wrap at the rectangle's width but the height is not cut off, so size.y may exceed
        // rect.height and the box then runs past the rectangle.
        const glm::vec2 size = geometry_.measure(text.text, fontPixels, text.richText, rect.width);
        // Relies on the alignment values running row by row from 0 for upper left: 5 gives column
        // 2 and row 1, which is right and middle.
        const int a = static_cast<int>(text.alignment);
        const int column = a % 3, row = a / 3;  // left, centre, right; upper, middle, lower
        const float x = column == 0   ? rect.xMin()
                        : column == 1 ? rect.center().x - size.x * 0.5f
                                      : rect.xMax() - size.x;
        // The top edge is found first because y grows upwards: upper text hangs from yMax and
        // lower text stands on yMin. With yMax 500 and a height of 120, upper text has its lower
        // edge at 380.
        const float top = row == 0   ? rect.yMax()
                          : row == 1 ? rect.center().y + size.y * 0.5f
                                     : rect.yMin() + size.y;
        return {x, top - size.y, size.x, size.y};
    }

private:
    // Both atlases must stay declared before geometry_, whose constructor is given them: members
    // are built in the order they are declared.
    GlyphAtlas glyphs_;
    SpriteAtlas sprites_;
    UiGeometry geometry_;
    bool loaded_ = false;
};

// Built on the first call and kept for the rest of the process, so the font is loaded once. The
// only caller is the text branch of the walk, so a layout that meets no visible text does not load
// it at all.
TextBlocks& textBlocks() {
    static std::unique_ptr<TextBlocks> blocks = std::make_unique<TextBlocks>();
    return *blocks;
}

// A control can be pressed only where something of it takes the pointer.
bool takesPresses(const Transform& t) {
    // An inactive object ends the search for its whole branch. Otherwise its own graphics are
    // tried first and then the children, so a button whose only clickable picture sits on a child
    // still counts.
    const GameObject& o = t.gameObject();
    if (o.isDestroyed() || !o.activeInHierarchy()) return false;
    for (auto& c : o.components()) {
        auto* g = c->as<Graphic>();
        if (g && !g->isDestroyed() && g->enabled() && g->raycastTarget) return true;
    }
    return std::any_of(t.children().begin(), t.children().end(),
                       [](const Transform* child) { return takesPresses(*child); });
}

// Walks the root canvases as they draw (sortingOrder, then creation; parents before children, siblings
// in order) with the rectangles placed on the way down and the canvas groups' effect carried along.
class LayoutWalk {
public:
    std::vector<JsonValue> elements;
    // Elements before this one lie under a full-screen layer that takes every press.
    std::size_t firstOnTop = 0;

    // Call this once for each root canvas, in drawing order. The elements and firstOnTop carry
    // over between calls, which is how a covering layer on a later canvas drops what earlier
    // canvases collected.
    void canvas(const Canvas& canvas) {
        canvasName_ = canvas.gameObject().name;
        sortingOrder_ = canvas.sortingOrder;
        visit(canvas.transform(), nullptr, {}, "", "");
    }

private:
    // What the canvas groups from the root down add up to. It is passed by value, so a group's
    // effect reaches its own descendants but not its siblings.
    struct Groups {
        float alpha = 1.0f;
        bool blocks = true;
    };

    // `above`: the parent rectangle's placement, null for the root canvas. Paths start below the root;
    // the panel is the object right under it.
    void visit(const Transform& t, const RectTransform::Placement* above, Groups groups,
               const std::string& path, const std::string& panel) {
        const GameObject& o = t.gameObject();
        if (o.isDestroyed() || !o.activeInHierarchy()) return;
        // Groups are applied before the object is visited, because a CanvasGroup also affects the
        // object it sits on. A disabled nested canvas ends the visit here, children included.
        for (auto& c : o.components()) {
            auto* canvas = c->as<Canvas>();
            if (canvas && !canvas->isDestroyed() && !canvas->enabled()) return;  // draws nothing
            auto* g = c->as<CanvasGroup>();
            if (!g || g->isDestroyed() || !g->enabled()) continue;
            // Alphas multiply on the way down: 0.5 above and 0.4 here give 0.2, or 0.4 when the
            // group ignores its parents.
            groups.alpha = (g->ignoreParentGroups ? 1.0f : groups.alpha) * g->alpha;
            groups.blocks = g->ignoreParentGroups ? g->blocksRaycasts : groups.blocks && g->blocksRaycasts;
        }
        auto* rect = o.getComponent<RectTransform>();
        RectTransform::Placement here{};
        if (rect) {
            here = above ? rect->placedIn(*above) : rect->placement();
        } else if (above) {
            // An object without a rectangle passes its parent's placement on, so children below it
            // are still placed.
            here = *above;
        } else {
            return;  // a canvas with no rectangle lays nothing out
        }
        // element() reads panel_, so it has to be set before visitObject(). The visits to the
        // children overwrite it, which does no harm because each visit sets it again before use.
        panel_ = panel;
        visitObject(t, here, groups, path);
        for (Transform* child : t.children()) {
            const std::string& name = child->gameObject().name;
            // The root's own name is left out: its child Menu gets the path Menu, and a Play below
            // that gets Menu/Play. Both carry the panel Menu, which is fixed at the first level
            // and handed down unchanged.
            std::string childPath = above ? path : std::string();
            if (above) childPath += '/';
            childPath += name;
            visit(*child, &here, groups, childPath, above ? panel : name);
        }
    }

    void visitObject(const Transform& t, const RectTransform::Placement& here, Groups groups,
                     const std::string& path) {
        const GameObject& o = t.gameObject();
        const Rect r = RectTransform::screenRectOf(here);
        const float width = static_cast<float>(Screen::width()),
                    height = static_cast<float>(Screen::height());
        // Half a pixel of slack on each side absorbs rounding: on a screen 1080 wide, a rectangle
        // from 0.3 to 1079.6 still covers it.
        const bool coversScreen =
            r.xMin() <= 0.5f && r.yMin() <= 0.5f && r.xMax() >= width - 0.5f && r.yMax() >= height - 0.5f;
        // This comes before the object's own elements are added, so a control or text on the
        // covering layer itself is kept. With 12 elements collected so far, firstOnTop becomes 12
        // and those 12 are dropped; a later covering layer moves it further. Alpha plays no part,
        // so a transparent layer that takes presses covers as well.
        if (coversScreen && groups.blocks) {
            for (auto& c : o.components()) {
                auto* graphic = c->as<Graphic>();
                if (graphic && !graphic->isDestroyed() && graphic->enabled() && graphic->raycastTarget)
                    firstOnTop = elements.size();
            }
        }
        // An ad banner takes every press on it (it leads to the ad, not to the game), so it counts as a
        // control: nothing of the game may lie under it.
        const Transform* parent = t.parent();
        // Only a direct child of the object holding the AdBannerCard is matched, not the card's
        // object or anything deeper.
        if (parent && parent->gameObject().getComponent<AdBannerCard>() && groups.blocks && takesPresses(t))
            elements.push_back(element("banner", o, path, r));
        for (auto& c : o.components()) {
            if (c->isDestroyed() || !c->enabled()) continue;
            if (auto* control = c->as<Selectable>()) {
                // A control is listed only if it could be pressed now: interactable, not shut off
                // or faded out by its groups, and with a graphic that takes the pointer. Failing
                // this skips the one component, so a text on the same object is still looked at.
                if (!control->isInteractable() || !groups.blocks || groups.alpha <= kInvisibleAlpha ||
                    !takesPresses(t))
                    continue;
                // Any Selectable that is not a Slider is reported as a button.
                elements.push_back(element(c->as<Slider>() ? "slider" : "button", o, path, r));
            } else if (auto* text = c->as<Text>()) {
                // The text's own alpha and the group's multiply: 0.01 times 0.1 is 0.001, below
                // the limit of about 0.002, so such a text is left out.
                if (text->text.empty() || text->fontSize <= 0 ||
                    text->color.a * groups.alpha <= kInvisibleAlpha)
                    continue;
                JsonValue e = element("text", o, path, r);
                e["text"] = text->text;
                e["drawn"] = rectJson(textBlocks().drawn(*text, r, here.pixelsPerUnit.y));
                elements.push_back(std::move(e));
            }
        }
    }

    // The order is set once the elements under a full-screen layer are known.
    JsonValue element(const char* kind, const GameObject& o, const std::string& path, const Rect& r) const {
        // The canvas name, sorting order and panel come from the state of the walk, so this is
        // right only for the object being visited.
        return JsonValue::object({{"order", 0},
                                  {"kind", kind},
                                  {"object", o.name},
                                  {"path", path},
                                  {"canvas", canvasName_},
                                  {"sortingOrder", sortingOrder_},
                                  {"panel", panel_},
                                  {"rect", rectJson(r)}});
    }

    std::string canvasName_;
    int sortingOrder_ = 0;
    std::string panel_;
};
}  // namespace

JsonValue VisibleDump::layout() {
    std::vector<Canvas*> roots;
    for (Canvas* c : findObjectsOfType<Canvas>()) {
        // Nested canvases are not roots; the walk reaches them through their parents, and starting
        // from them too would list their elements twice.
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    }
    // The order the canvases draw and take the pointer in.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        // std::sort may reorder equal elements, so the instance id settles ties and the result
        // stays the same from run to run for the same ids.
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->instanceId() < b->instanceId();
    });
    LayoutWalk walk;
    for (Canvas* c : roots) walk.canvas(*c);
    JsonValue elements = JsonValue::array();
    // Order counts from the first element kept: with firstOnTop at 12, element 12 gets 0 and
    // element 14 gets 2.
    for (std::size_t i = walk.firstOnTop; i < walk.elements.size(); ++i) {
        walk.elements[i]["order"] = static_cast<int>(i - walk.firstOnTop);
        elements.push(std::move(walk.elements[i]));
    }
    return JsonValue::object({{"screen", JsonValue::array({Screen::width(), Screen::height()})},
                              {"elements", std::move(elements)}});
}

// The lists here are filtered less strictly than the layout: a text needs only to be enabled and
// not empty, so one that is faded out or lies under a full-screen layer can appear here and be
// missing there.
JsonValue VisibleDump::json() {
    JsonValue j;
    JsonValue panels = JsonValue::array();
    if (auto* ui = Engine::current().findSystem<UiEventSystem>()) {
        for (GameObject* p : ui->shownPanels()) panels.push(p->name);
    }
    j["panels"] = std::move(panels);
    JsonValue texts = JsonValue::array();
    for (auto* t : findObjectsOfType<Text>()) {
        if (t->enabled() && !t->text.empty())
            texts.push(JsonValue::object({{"object", t->gameObject().name}, {"text", t->text}}));
    }
    j["texts"] = std::move(texts);
    JsonValue fills = JsonValue::array();
    for (auto* image : findObjectsOfType<Image>()) {
        // Only images of the Filled type are listed, since the fill amount is what is reported.
        if (image->enabled() && image->imageType == Image::Type::Filled)
            fills.push(
                JsonValue::object({{"object", image->gameObject().name}, {"fill", image->fillAmount()}}));
    }
    j["fills"] = std::move(fills);
    j["spots"] = spots();
    j["hurdles"] = hurdles();
    j["scenery"] = scenery();
    // Made an object from the start, so a run with no stored preferences still gives an object
    // with no keys.
    JsonValue prefs = JsonValue::object();
    for (const auto& [key, value] : Prefs::entries()) prefs[key] = value;
    j["prefs"] = std::move(prefs);
    return j;
}
