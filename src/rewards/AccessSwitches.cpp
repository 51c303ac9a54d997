/*
 * Each press flips the value held in AccessPrefs and then repaints both buttons from it, so no
 * copy of the state is kept here that could drift from the stored one.
 */
#include "rewards/AccessSwitches.h"

#include "kit/AccessPrefs.h"
#include "kit/GDK_SoundController.h"
#include "kit/TextCatalog.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenNotice.h"
#include "platform/ui/UiScale.h"
#include "state/GameManager.h"

namespace {

// A button that is unset, or has no Image, is skipped.
void picture(const Ref<Button>& button, const std::string& sprite) {
    if (!button) return;
    if (auto* image = button->gameObject().getComponent<Image>()) image->sprite = sprite;
}

void click() {
    if (GameManager::Instance().IsSFXControllerAvailable())
        GDK_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
}

}  // namespace

void AccessSwitches::start() {
    showStates();
}

void AccessSwitches::onEnable() {
    // An enable before start() paints nothing; start() does that first painting itself.
    if (hasStarted()) showStates();
}

void AccessSwitches::showStates() {
    picture(largeText, AccessPrefs::largeText() ? largeTextOn : largeTextOff);
    picture(reducedMotion, AccessPrefs::reducedMotion() ? reducedMotionOn : reducedMotionOff);
}

void AccessSwitches::LargeTextOnOff() {
    click();
    // The new value, kept because it also picks the notice: from off, on is true and
    // kLargeTextNotice shows.
    const bool on = !AccessPrefs::largeText();
    AccessPrefs::setLargeText(on);
    showStates();
    ScreenNotice::show(TextCatalog::text(on ? kLargeTextNotice : kPlainTextNotice));
}

void AccessSwitches::ReducedMotionOnOff() {
    click();
    AccessPrefs::setReducedMotion(!AccessPrefs::reducedMotion());
    showStates();
}
