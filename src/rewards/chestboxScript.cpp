/*
 * Runs a screen of chests opened with the keys in the saved record. openchestBox() pays a chest's
 * amount and, once no keys remain, shows the claim and no-thanks buttons. A watched video comes
 * back through CompleteMethod(), which closes the boxes and refills the keys for another round.
 */
#include "rewards/chestboxScript.h"

#include "kit/GDK_SoundController.h"
#include "kit/TextCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneInstance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenNotice.h"
#include "rewards/gameHander.h"
#include "rewards/singleboxchest.h"
#include "services/admanager.h"
#include "state/GameManager.h"
#include "state/Progress.h"

namespace {
// Child 0 is the opened look and child 1 the closed one; a box with fewer children yields null,
// which setLook() skips.
GameObject* look(GameObject& box, std::size_t child) {
    const auto& children = box.transform().children();
    return child < children.size() ? &children[child]->gameObject() : nullptr;
}

void setLook(GameObject& box, bool opened, const std::string& background) {
    if (GameObject* open = look(box, 0)) open->setActive(opened);
    if (GameObject* closed = look(box, 1)) closed->setActive(!opened);
    if (auto* image = box.getComponent<Image>()) image->sprite = background;
    // This also serves as the mark of an opened chest: openchestBox() reads it back, so other code
    // must not switch it freely.
    if (auto* button = box.getComponent<Button>()) button->interactable = !opened;
}

void playSound(SoundType sound) {
    // Instance() is dereferenced without a null check, so the availability test has to come first.
    if (GameManager::Instance().IsSFXControllerAvailable())
        GDK_SoundController::Instance()->PlaySingleSFX(sound);
}
}  // namespace

chestboxScript* chestboxScript::Instance() {
    return sceneInstance<chestboxScript>(true);
}

void chestboxScript::start() {
    resetAllBoxes();
}

void chestboxScript::resetAllBoxes() {
    for (auto& box : boxes) {
        if (box) setLook(*box, false, whitebg);
    }
    if (claimbutton) claimbutton->setActive(false);
    if (nothanksbutton) nothanksbutton->setActive(false);
}

void chestboxScript::openchestBox(int i) {
    // An index outside the list becomes a null box, so nothing opens, but the key check at the end
    // still runs.
    GameObject* box =
        i >= 0 && i < static_cast<int>(boxes.size()) ? boxes[static_cast<std::size_t>(i)].get() : nullptr;
    auto* chest = box ? box->getComponent<singleboxchest>() : nullptr;
    // An opened chest's button is off; a call for it all the same opens nothing twice.
    bool closed = box && !(box->getComponent<Button>() && !box->getComponent<Button>()->interactable);
    if (Progress::record().userKeys >= 1 && chest && closed) {
        OpenChestbox();
        // Must run before the save, which reads myAmount.
        chest->generatereward();
        // Saved at once: coins on the screen are never lost to a closed game.
        Progress::openChestWithKey(chest->myAmount);
        setLook(*box, true, yellowbg);
    }
    // Reads the record afresh, so the chest that uses the last key brings up the offer in the same
    // call. A press with 0 keys opens nothing and comes straight here.
    if (Progress::record().userKeys <= 0) {
        ButtonPressed();
        if (claimbutton) claimbutton->setActive(true);
        if (nothanksbutton) nothanksbutton->setActive(true);
    }
}

void chestboxScript::GetFreeKeysTheRewardVideo() {
    ButtonPressed();
    if (auto* ads = admanager::instance()) ads->ShowRewardedVideAdGeneric(kReward);
}

void chestboxScript::CompleteMethod() {
    GetTheReward();
}

void chestboxScript::GetTheReward() {
    resetAllBoxes();
    // Sets the count instead of adding to it: whatever was left, the player now has kFreeKeys.
    Progress::setKeys(kFreeKeys);
    ScreenNotice::show(TextCatalog::number("message.free_keys", kFreeKeys));
}

void chestboxScript::OpenChestbox() {
    playSound(SoundType::CurrencyItemPurchase);
}

void chestboxScript::ButtonPressed() {
    playSound(SoundType::ButtonPressed);
}

// Only hides the panel after the wait; the boxes keep their looks, as resetAllBoxes() is not
// called here.
Routine chestboxScript::startquitingChestBox() {
    co_await seconds(kQuitSeconds);
    gameObject().setActive(false);
}
