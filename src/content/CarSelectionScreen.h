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
    // The vehicles' names, as catalogue keys.
    static constexpr std::array<const char*, 9> kNameKeys = {
        "vehicles.name.0", "vehicles.name.1", "vehicles.name.2", "vehicles.name.3", "vehicles.name.4",
        "vehicles.name.5", "vehicles.name.6", "vehicles.name.7", "vehicles.name.8"};
};
