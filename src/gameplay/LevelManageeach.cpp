/*
 * Sets up a level's scenery and confetti at start, then hides the tutorial hint at the first
 * press. The confetti is made ahead and kept inactive in `particle`, from where levelManagers
 * passes it to the level flow after a win.
 */
#include "gameplay/LevelManageeach.h"

#include "gameplay/levelManagers.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "shell/GDK_MainMenu.h"

void LevelManageeach::start() {
    if (SpawnableConfetti.valid()) {
        GameObject& confetti = instantiate(SpawnableConfetti);
        particle = &confetti;
        confetti.setActive(false);
        levelManagers* manager = levelManagers::Instance();
        if (manager && manager->mainmenu && manager->mainmenu->cam) {
            confetti.transform().setParent(&manager->mainmenu->cam->transform());
        }
        // Set after the parent, so that the offset is measured from the camera when there is one.
        confetti.transform().setLocalPosition(kConfettiOffset);
    }
    // Every scenery is hidden first, so the one drawn below shows alone whatever the template left
    // active.
    for (auto& e : Environments) {
        if (e) e->setActive(false);
    }
    if (!Environments.empty()) {
        auto& chosen = Environments[Random::range(0, static_cast<int>(Environments.size()))];
        if (chosen) chosen->setActive(true);
    }
}

void LevelManageeach::update() {
    if (Tutorial && Input::buttonDown("Fire1")) Tutorial->setActive(false);
}
