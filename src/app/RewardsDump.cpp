/*
 * Gathers the state of the reward screens into one JSON object by reading live singletons, named
 * scene objects and the save data. Each source may be absent, as when its screen is not loaded,
 * and then its keys are still written with an empty, zero, false or null value. A reader of the
 * dump can therefore rely on the same top-level keys each time.
 */
#include "app/RewardsDump.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenFader.h"
#include "rewards/carOnPercentageReward.h"
#include "rewards/carTypeSelection.h"
#include "rewards/carselection.h"
#include "rewards/chestboxScript.h"
#include "rewards/gameHander.h"
#include "rewards/singleboxchest.h"
#include "rewards/surpriseboxpanel.h"
#include "state/SaveData.h"

namespace {
// An unset reference counts as closed, so callers can pass panel fields without checking them.
bool open(const Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}
}  // namespace

JsonValue RewardsDump::json() {
    JsonValue j;
    gameHander* flow = gameHander::Instance();
    JsonValue screens = JsonValue::array();
    if (flow) {
        // Bottom to top, as they are drawn.
        for (const Ref<GameObject>* s :
             {&flow->result.GameCompletePanel, &flow->result.PercentageBasedRewardPanel,
              &flow->result.surpriseBoxPanel, &flow->result.CarGiftScreen,
              &flow->result.NewEnvironmentGiftScreen}) {
            if (open(*s)) screens.push((*s)->name);
        }
    }
    if (GameObject* settings = GameObject::find("SettingsPanel")) screens.push(settings->name);
    for (const char* name : {"carSelection", "ErrorMessage"}) {
        if (GameObject* o = GameObject::find(name)) screens.push(o->name);
    }
    j["screens"] = std::move(screens);
    j["coinsShown"] = flow && flow->TotalCoins ? flow->TotalCoins->text : "";
    j["earnedCoinsShown"] = flow && flow->result.showEarnedCoins ? flow->result.showEarnedCoins->text : "";
    // Each open star adds 1 as a bool, giving 0 to 3: with the first two showing, the sum is 2.
    j["stars"] = flow ? open(flow->result.star1) + open(flow->result.star2) + open(flow->result.star3) : 0;
    // This is the fill the bar has now, while progressSaved below comes from the save data, so the
    // two can be told apart when they differ.
    j["progressBar"] =
        flow && flow->result.PercentageofCar ? flow->result.PercentageofCar->fillAmount() : 0.0f;
    j["progressSaved"] = SaveData::Instance ? SaveData::Instance->userCarPercentage : 0.0f;
    JsonValue chests = JsonValue::array();
    if (auto* screen = chestboxScript::Instance()) {
        for (auto& box : screen->boxes) {
            // Empty slots are left out, so a position in the array need not equal the slot's index
            // in boxes.
            if (!box) continue;
            auto* button = box->getComponent<Button>();
            auto* chest = box->getComponent<singleboxchest>();
            // A chest counts as opened when its button no longer takes presses; a box without a
            // button is reported as unopened.
            chests.push(JsonValue::object(
                {{"opened", button && !button->interactable}, {"amount", chest ? chest->myAmount : 0}}));
        }
    }
    j["chests"] = std::move(chests);
    auto* offer = carOnPercentageReward::Instance();
    // Vehicle 0 is a real offer, so "none" has to be null and not 0; a negative rewardNumber means
    // none as well.
    j["offeredVehicle"] = offer && offer->rewardNumber >= 0 ? JsonValue(offer->rewardNumber) : JsonValue();
    auto* box = surpriseboxpanel::Instance();
    j["surpriseBoxCoins"] = box ? box->coinsamountint : 0;
    j["selectedVehicle"] = SaveData::Instance ? SaveData::Instance->selectedcar : 0;
    JsonValue unlocked = JsonValue::array();
    // Without save data the list stays empty, which differs from a list of false values, where
    // vehicles are known but locked.
    if (SaveData::Instance) {
        for (bool u : SaveData::Instance->isPlayerUnlocked) unlocked.push(u);
    }
    j["unlockedVehicles"] = std::move(unlocked);
    auto* selection = carselection::Instance();
    // shownAsSelected comes from the selection screen and selectedVehicle from the save, so the
    // two may differ.
    j["vehicleSelection"] = JsonValue::object({{"shownAsSelected", selection ? selection->currentcar : 0},
                                               {"unlocking", selection && selection->isUnlocking()}});
    JsonValue models = JsonValue::array();
    for (carTypeSelection* look : findObjectsOfType<carTypeSelection>()) models.push(look->shownModel());
    j["vehicleModels"] = std::move(models);
    auto* fader = findObjectOfType<ScreenFader>(true);
    j["fader"] =
        JsonValue::object({{"coverage", fader ? fader->coverage() : 0.0f}, {"busy", fader && fader->busy()}});
    return j;
}
