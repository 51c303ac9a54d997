// The kit's play scene as built: what it carries beside its controller.

#include <gtest/gtest.h>

#include "shell/GDK_GameController.h"
#include "shell/GDK_NotificationManager.h"
#include "shell/KitFixture.h"

class KitPlaySceneTest : public KitFixture {};

TEST_F(KitPlaySceneTest, CarriesOneNotificationManagerBesideItsController) {
    openKit("GamePlay");
    EXPECT_NE(findObjectOfType<GDK_GameController>(), nullptr);
    EXPECT_EQ(findObjectsOfType<GDK_NotificationManager>().size(), 1u);
}
