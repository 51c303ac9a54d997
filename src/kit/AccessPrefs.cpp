/*
 * Keeps each switch in two places, the preference store and the live UI layer. The setters write
 * both, store first; applyStored() only carries stored values over to the UI.
 */
#include "kit/AccessPrefs.h"

#include "platform/storage/Prefs.h"
#include "platform/ui/UiMotion.h"
#include "platform/ui/UiScale.h"

namespace {

bool storedOn(std::string_view key) {
    return Prefs::getInt(key, 0) == 1;
}

void store(std::string_view key, bool on) {
    const int value = on ? 1 : 0;
    // An unchanged value is not written again. The hasKey() test makes a first switch-off store a
    // real 0.
    if (!Prefs::hasKey(key) || Prefs::getInt(key) != value) Prefs::setInt(key, value);
}

}  // namespace

void AccessPrefs::applyStored() {
    UiScale::setLarge(storedLargeText());
    UiMotion::setReduced(storedReducedMotion());
}

bool AccessPrefs::storedLargeText() {
    return storedOn(kLargeTextKey);
}

bool AccessPrefs::storedReducedMotion() {
    return storedOn(kReducedMotionKey);
}

bool AccessPrefs::largeText() {
    return UiScale::large();
}

bool AccessPrefs::reducedMotion() {
    return UiMotion::reduced();
}

void AccessPrefs::setLargeText(bool on) {
    store(kLargeTextKey, on);
    UiScale::setLarge(on);
}

void AccessPrefs::setReducedMotion(bool on) {
    store(kReducedMotionKey, on);
    UiMotion::setReduced(on);
}
