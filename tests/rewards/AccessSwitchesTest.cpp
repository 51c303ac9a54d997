// The large-text and reduced-motion switches of the settings panel: kept in the preferences at once,
// reduced motion seen at once and large text from the next screen built, and with reduced motion the
// result screen throws no confetti and panels fade without shrinking, while the win plays out the same.

#include <gtest/gtest.h>

#include "ResultFixture.h"
#include "kit/AccessPrefs.h"
#include "platform/render/ParticleSystem.h"
#include "platform/storage/Application.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenNotice.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiConfetti.h"
#include "platform/ui/UiMotion.h"
#include "platform/ui/UiScale.h"
#include "rewards/AccessSwitches.h"
#include "shell/GDK_MainMenu.h"

namespace {

// Neither pointer is checked here, so the object must be on screen and carry an Image when this is
// called.
std::string sprite(const char* name) {
    return GameObject::find(name)->getComponent<Image>()->sprite;
}

// Takes the first Text found under the object, which for a whole panel is its title. A missing
// object or one without text gives 0, so the comparison fails and the test doesn't stop on a null
// pointer.
int fontOf(const char* name) {
    GameObject* o = GameObject::find(name);
    if (!o) return 0;
    Text* t = o->getComponentInChildren<Text>();
    return t ? t->fontSize : 0;
}

// The preference as the file holds it, as the next run reads it.
JsonValue prefsOnDisk() {
    // Read from the file and not from the preferences in memory, so a switch that only changed
    // memory would fail. A file not yet written counts as an empty object.
    const std::string path = FileSystem::join(Application::persistentDataPath(), "prefs.json");
    return JsonDocument::parse(FileSystem::readText(path).value_or("{}")).value();
}

}  // namespace

// The tests press the switches as a player would and compare the button's sprite, the stored
// preference and what later screens do.
class AccessSwitchesTest : public ResultFixture {};

// Needs two builds of the play scene: the caption is 46 in the first, stays 46 after the press,
// and is 60 only once the win and NEXT have built the scene again.
TEST_F(AccessSwitchesTest, LargeTextIsKeptAtOnceAndShowsFromTheNextLevel) {
    openAt(0, 0);
    pressButton("SettingsButton");
    ASSERT_TRUE(shown("SettingsPanel"));
    EXPECT_EQ(sprite("LargeTextButton"), "largetext_off_grey");
    EXPECT_EQ(fontOf("SoundButtonCaption"), 46);

    pressButton("LargeTextButton");
    EXPECT_EQ(sprite("LargeTextButton"), "largetext");
    EXPECT_EQ(prefsOnDisk()["LargeText"].intValue(), 1);
    ASSERT_NE(ScreenNotice::find(), nullptr);
    EXPECT_EQ(ScreenNotice::find()->line(), "LARGE TEXT FROM THE NEXT LEVEL");
    EXPECT_EQ(fontOf("SoundButtonCaption"), 46) << "the screen on keeps the size it was built with";

    pressButton("SettingsCloseButton");
    // The panel stays up until its closing animation has run, so that time must pass before the
    // route is drawn.
    seconds(GDK_MainMenu::kCloseSeconds);
    ASSERT_TRUE(win());
    seconds(1.0f);
    pressAndReload("nothanksButton");
    pressButton("SettingsButton");
    EXPECT_EQ(fontOf("SoundButtonCaption"), 60);
    EXPECT_EQ(fontOf("SettingsPanel"), 84) << "its title grows no further than the largest size";
    EXPECT_EQ(fontOf("SettingsCloseButton"), 70);
    EXPECT_EQ(sprite("LargeTextButton"), "largetext");

    pressButton("LargeTextButton");
    EXPECT_EQ(prefsOnDisk()["LargeText"].intValue(), 0);
    EXPECT_EQ(ScreenNotice::find()->line(), "PLAIN TEXT FROM THE NEXT LEVEL");
    EXPECT_EQ(sprite("LargeTextButton"), "largetext_off_grey");
}

TEST_F(AccessSwitchesTest, ReducedMotionIsKeptAndTheClosingPanelFadesWithoutShrinking) {
    struct Case {
        const char* name;
        bool reduce;
    };
    for (const Case& c : {Case{"with motion", false}, Case{"reduced motion", true}}) {
        SCOPED_TRACE(c.name);
        openAt(0, 0);
        pressButton("SettingsButton");
        // The button toggles. The first case leaves it alone and expects the off state, the second
        // presses it once.
        if (c.reduce) pressButton("ReducedMotionButton");
        EXPECT_EQ(sprite("ReducedMotionButton"), c.reduce ? "reducedmotion" : "reducedmotion_off_grey");
        EXPECT_EQ(UiMotion::reduced(), c.reduce) << "seen at once";
        EXPECT_EQ(prefsOnDisk()["ReducedMotion"].intValue(), c.reduce ? 1 : 0);

        // Taken while the panel is open, because the scale and alpha are read halfway through
        // closing. The name check guards the child index.
        GameObject* card = &GameObject::find("SettingsPanel")->transform().child(0)->gameObject();
        ASSERT_EQ(card->name, "Card");
        pressButton("SettingsCloseButton");
        seconds(GDK_MainMenu::kCloseSeconds * 0.5f);
        EXPECT_LT(card->getComponent<CanvasGroup>()->alpha, 0.9f) << "it fades either way";
        const float scale = card->transform().localScale().x;
        if (c.reduce) {
            EXPECT_EQ(scale, 1.0f);
        } else {
            EXPECT_LT(scale, 0.9f);
        }
        // Half the closing time has passed already; the other half plus 0.1 s of margin must hide
        // the panel in both cases.
        seconds(GDK_MainMenu::kCloseSeconds * 0.5f + 0.1f);
        EXPECT_FALSE(shown("SettingsPanel")) << "closed at the same time";
    }
}

TEST_F(AccessSwitchesTest, WithReducedMotionTheResultScreenThrowsNoConfettiAndPaysTheSame) {
    struct Seen {
        bool blastOn;
        int particles, paper, coins;
    };
    std::vector<Seen> seen;
    for (bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "with motion");
        openAt(0, 2, 10);
        // Set in both rounds, after the scene is open and before the win, so the result screen
        // meets the value under test.
        AccessPrefs::setReducedMotion(reduce);
        ASSERT_TRUE(win());
        seconds(0.1f);
        // Zeroed, so a missing blast leaves no particles and blastOn false, which the checks after
        // the loop catch.
        Seen s{};
        GameObject* blast = flow().result.ConfettiParticle.at(0).get();
        s.blastOn = blast && blast->activeInHierarchy();
        if (blast) s.particles = blast->getComponent<ParticleSystem>()->particleCount();
        for (Transform* piece : GameObject::find("ResultConfettiPaper")->transform().children())
            s.paper += piece->gameObject().activeSelf();
        s.coins = saveOnDisk()["UserCoins"].intValue();
        seen.push_back(s);
    }
    EXPECT_TRUE(seen[0].blastOn);
    EXPECT_GT(seen[0].particles, 0);
    EXPECT_GT(seen[0].paper, 0);
    EXPECT_TRUE(seen[1].blastOn) << "the blast comes and goes as before";
    EXPECT_EQ(seen[1].particles, 0);
    EXPECT_EQ(seen[1].paper, 0);
    // 10 coins in the save and 2 on the road.
    EXPECT_EQ(seen[0].coins, 12);
    EXPECT_EQ(seen[1].coins, seen[0].coins);
}
