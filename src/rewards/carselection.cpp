#include "rewards/carselection.h"

#include <string>
#include <utility>

#include "kit/TextCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/RunContext.h"
#include "platform/core/SceneInstance.h"
#include "platform/log/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenNotice.h"
#include "rewards/gameHander.h"
#include "services/admanager.h"
#include "state/Progress.h"
#include "state/SaveData.h"

namespace {

// The parts of a vehicle button, by child position: 0 the frame, 1 the picture, 2 the lock.
GameObject* part(const Ref<Button>& button, std::size_t child) {
    // An unset button or a missing child gives null, which imageOf() and setScale() accept, so
    // calls can be chained without checks.
    if (!button) return nullptr;
    const auto& children = button->transform().children();
    return child < children.size() ? &children[child]->gameObject() : nullptr;
}

Image* imageOf(GameObject* o) {
    return o ? o->getComponent<Image>() : nullptr;
}

void setScale(GameObject* o, float s) {
    if (o) o->transform().setLocalScale(glm::vec3(s));
}

const glm::vec4 kFlashTint{130.0f / 255.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kPlainTint{1.0f, 1.0f, 1.0f, 1.0f};

// The run's opener of the too-few-coins message.
struct TooFewCoinsOpener {
    carselection::MessageOpener open;
};

}  // namespace

carselection* carselection::Instance() {
    return sceneInstance<carselection>(true);
}

void carselection::SetTooFewCoinsOpener(MessageOpener opener) {
    RunContext::current().get<TooFewCoinsOpener>().open = std::move(opener);
}

void carselection::start() {
    UpdateCarLocks();
    // selectCurrentCar() needs this to know which button loses its highlight at the first change.
    currentcar = SaveData::Instance->selectedcar;
}

bool carselection::locked(std::size_t i) const {
    const auto& unlocked = SaveData::Instance->isPlayerUnlocked;
    // A vehicle the record has no entry for cannot be unlocked, so it shows locked.
    return i >= unlocked.size() || !unlocked[i];
}

int carselection::lockedCount() const {
    // Only the record's entries can be opened.
    const auto& unlocked = SaveData::Instance->isPlayerUnlocked;
    int n = 0;
    // With six buttons and a record of five entries, two of them open, this gives 3, although
    // locked(5) is true as well.
    for (std::size_t i = 0; i < cars.size() && i < unlocked.size(); ++i) n += unlocked[i] ? 0 : 1;
    return n;
}

int carselection::lockedLeft() const {
    // With two vehicles locked and one unlock under way this is 1, so one more can still be
    // started; after that it is 0.
    return lockedCount() - pendingUnlocks_;
}

void carselection::UpdateCarLocks() {
    const int selected = SaveData::Instance->selectedcar;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        if (!cars[i]) continue;
        GameObject* frame = part(cars[i], 0);
        GameObject* lock = part(cars[i], 2);
        if (!locked(i)) {
            if (lock) lock->setActive(false);
            cars[i]->interactable = true;
            if (frame) frame->setActive(true);
            // Compares with the saved selection rather than currentcar, so start() may call this
            // before currentcar is set.
            const bool isSelected = static_cast<int>(i) == selected;
            if (Image* f = imageOf(frame)) f->sprite = isSelected ? greenBorder : blueborder;
            setScale(part(cars[i], 1), isSelected ? kSelectedScale : 1.0f);
        } else {
            if (lock) lock->setActive(true);
            cars[i]->interactable = false;
            if (frame) frame->setActive(false);
        }
    }
    // Nothing left to open, nothing to buy.
    const bool anyLeft = lockedLeft() > 0;
    if (buyButton) buyButton->gameObject().setActive(anyLeft);
    if (videoButton) videoButton->gameObject().setActive(anyLeft);
}

void carselection::selectCurrentCar(int i) {
    // Locked vehicles cannot be pressed; a call for one, or for no vehicle, changes nothing.
    if (i < 0 || i >= static_cast<int>(cars.size()) || locked(static_cast<std::size_t>(i))) return;
    if (auto* flow = gameHander::Instance()) flow->ButtonPressed();
    if (i != currentcar) {
        if (Image* f = imageOf(part(cars[static_cast<std::size_t>(i)], 0))) f->sprite = greenBorder;
        setScale(part(cars[static_cast<std::size_t>(i)], 1), kSelectedScale);
        if (currentcar >= 0 && currentcar < static_cast<int>(cars.size())) {
            const auto old = static_cast<std::size_t>(currentcar);
            if (Image* f = imageOf(part(cars[old], 0))) f->sprite = blueborder;
            setScale(part(cars[old], 1), 1.0f);
        }
        currentcar = i;
    }
    Progress::selectVehicle(i);
}

void carselection::Unlockrandom() {
    if (auto* flow = gameHander::Instance()) flow->ButtonPressed();
    // Every vehicle open (or about to be): the coins would buy nothing.
    if (lockedLeft() <= 0) {
        Log::info("No locked vehicle left to buy");
        return;
    }
    if (Progress::canAfford(kPrice)) {
        ++pendingUnlocks_;
        startRoutine(unlocking());
        // The payment is kept at once; the vehicle when its locks have flashed. The counter follows the
        // balance in this frame.
        Progress::spendCoins(kPrice);
        ScreenNotice::show(TextCatalog::number(kBoughtNotice, kPrice));
        return;
    }
    Log::info(kNotEnoughCoins);
    gameHander* flow = gameHander::Instance();
    const MessageOpener& open = RunContext::current().get<TooFewCoinsOpener>().open;
    if (flow && flow->canva && open) open(flow->canva->gameObject());
}

void carselection::unlockwithvideo() {
    if (lockedLeft() <= 0) return;
    if (auto* ads = admanager::instance()) ads->ShowRewardedVideAdGeneric(kReward);
}

void carselection::CompleteMethod() {
    if (lockedLeft() <= 0) return;
    ++pendingUnlocks_;
    ScreenNotice::show(TextCatalog::text(kVideoNotice));
    // A screen closed under the video cannot flash its locks; the video was watched, so the vehicle opens.
    if (!gameObject().activeInHierarchy()) {
        unlockFirstLocked();
        return;
    }
    startRoutine(unlocking());
}

// Flashes one lock at a time, so the length depends on how many are locked: three locks take 3 x
// 0.1 s per sweep, about 0.6 s for both.
Routine carselection::unlocking() {
    setControlsInteractable(false);
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        for (std::size_t j = 0; j < cars.size(); ++j) {
            if (!locked(j)) continue;
            Image* lock = imageOf(part(cars[j], 2));
            if (lock) lock->color = kFlashTint;
            co_await seconds(kFlashSeconds);
            // Looked up again after the wait, since the button or its children may have changed
            // meanwhile and the earlier pointer may no longer be valid.
            lock = imageOf(part(cars[j], 2));
            if (lock) lock->color = kPlainTint;
        }
    }
    // No wait lies between this and the unlock, which then hides the buy and video buttons if
    // nothing is left.
    setControlsInteractable(true);
    unlockFirstLocked();
}

void carselection::unlockFirstLocked() {
    if (pendingUnlocks_ > 0) --pendingUnlocks_;
    Progress::unlockFirstLocked(static_cast<int>(cars.size()));
    UpdateCarLocks();
}

void carselection::setControlsInteractable(bool interactable) {
    for (Ref<Button>* b : {&buyButton, &videoButton, &closeButton}) {
        if (*b) (*b)->interactable = interactable;
    }
}
