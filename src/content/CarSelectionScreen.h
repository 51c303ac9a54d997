#pragma once
// CarSelectionScreen: builds the vehicle selection panel of the play screen (nine vehicle buttons, the
// purchase for coins and for a video, a close button), the message that the coins are too few, and the
// button beside the settings that opens the panel; the menu opens and closes them.

#include <array>

class GameObject;
class GDK_MainMenu;

class CarSelectionScreen {
public:
    static void build(GameObject& canvas, GDK_MainMenu& menu);

    // One picture and one name per vehicle index.
    static constexpr std::array<const char*, 9> kPictures = {
        "car_blue",      "sportscar_red", "pickup_green",   "van_yellow",        "offroader_orange",
        "estate_purple", "racer_pink",    "bubblecar_grey", "monstertruck_black"};
    static constexpr std::array<const char*, 9> kNames = {"SEDAN",  "SPORTS", "PICKUP", "VAN",    "OFF-ROAD",
                                                          "ESTATE", "RACER",  "BUBBLE", "MONSTER"};
};
