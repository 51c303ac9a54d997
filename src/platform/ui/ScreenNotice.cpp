/*
 * Shows one line at a time on a canvas of its own. show() finds or makes the single notice and
 * hands it to display(), which restarts the clock and activates the object; update() then counts,
 * fades and finally deactivates it. An empty line_ is the mark that nothing is showing, and the
 * built objects stay for the next notice.
 */
#include "platform/ui/ScreenNotice.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/log/Trace.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScale.h"

ScreenNotice* ScreenNotice::find() {
    return singleInstance<ScreenNotice>();
}

namespace {
// Held outside the component so that the name can be set before a notice exists; awake() reads it
// once, so a later change does not reach a band already built.
std::string& bandSprite() {
    static std::string name;
    return name;
}
}  // namespace

void ScreenNotice::setBandSprite(std::string name) {
    bandSprite() = std::move(name);
}

void ScreenNotice::prepare() {
    if (find()) return;
    GameObject& o = GameObject::create(kObjectName);
    o.addComponent<ScreenNotice>();
    o.setActive(false);
}

void ScreenNotice::show(std::string_view line) {
    // An empty line would read as "not showing", so it is ignored and a notice already up stays.
    if (line.empty()) return;
    ScreenNotice* notice = find();
    if (!notice) {
        GameObject& o = GameObject::create(kObjectName);
        notice = &o.addComponent<ScreenNotice>();
    }
    notice->display(line);
}

void ScreenNotice::awake() {
    // A notice that a scene brings when the run has one already gives way to it (at the end of the
    // frame: its maker may still hold it).
    if (!claimSingleInstance(*this, Keep::AcrossLoads, LaterCopy::DestroyedAtFrameEnd)) return;
    GameObject& o = gameObject();
    o.layer = Layers::UI;
    RectTransform::of(o);
    o.addComponent<Canvas>().sortingOrder = kSortingOrder;
    auto& group = o.addComponent<CanvasGroup>();
    group.interactable = false;
    group.blocksRaycasts = false;
    group_ = &group;
    // Anchored to the bottom centre. At the canvas's default width of 1080 units, the 960 wide
    // band leaves 60 on each side.
    GameObject& band =
        RectTransform::createChild(o, "NoticeBand", {0.5f, 0.0f}, {0, 330}, {960, UiScale::grow(120.0f)});
    auto& shade = band.addComponent<Image>();
    shade.sprite = bandSprite();
    shade.color = {0.07f, 0.1f, 0.18f, 0.88f};
    shade.raycastTarget = false;
    GameObject& label =
        RectTransform::createChild(band, "NoticeText", {0.5f, 0.5f}, {0, 0}, {900, UiScale::grow(110.0f)});
    auto& text = label.addComponent<Text>();
    text.fontSize = UiScale::font(42);
    text.alignment = TextAnchor::MiddleCenter;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    text.raycastTarget = false;
    text_ = &text;
}

// Restarting the clock and the alpha gives a line that arrives in mid-fade its full time. A copy
// that gave way in awake() has no text_ or group_, hence the tests.
void ScreenNotice::display(std::string_view line) {
    line_.assign(line);
    shownSeconds_ = 0.0f;
    if (text_) text_->text = line_;
    if (group_) group_->alpha = 1.0f;
    gameObject().setActive(true);
    Trace::event("notice.shown", {{"text", std::string_view(line_)}});
}

void ScreenNotice::update() {
    if (line_.empty()) return;
    // Game time may stand still under a pause screen; the notice is read in real time.
    shownSeconds_ += Time::unscaledDeltaTime();
    // Negative until the fade starts, which the clamp turns into full alpha. At 2.8 s it is 0.2,
    // so alpha is 0.5; at 3.0 s alpha reaches 0 and the notice ends.
    float fading = shownSeconds_ - kShowSeconds;
    if (group_) group_->alpha = std::clamp(1.0f - fading / kFadeSeconds, 0.0f, 1.0f);
    if (fading < kFadeSeconds) return;
    line_.clear();
    if (text_) text_->text.clear();
    gameObject().setActive(false);
}
