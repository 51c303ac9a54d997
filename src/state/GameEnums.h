#pragma once
// The enumerations shared across the game's components; the values are the integers stored and compared.

enum class Scenes : int {
    SplashScreen = 0,
    // Equals GDK_SplashScreen::kNextBuildIndex, so the two must change together.
    LoadingScreen = 1,
    MainMenu = 2,
    LevelSelection = 3,
    PlayerSelection = 4,
    GamePlay = 5,
};

enum class GameMode : int {
    LevelMode = 0,
    SurvivalMode = 1,
};

enum class GameState : int {
    None = 0,
    GamePaused = 1,
    GameResumed = 2,
    GameWin = 3,
    GameLoose = 4,
};

// Music and effects share this list: PlayMusicLoop acts on MenuMusic and GamePlayMusic,
// PlaySingleSFX picks a clip for the other seven. A new effect needs a case there too.
enum class SoundType : int {
    GameSplash = 0,
    MenuMusic = 1,
    GamePlayMusic = 2,
    LevelComplete = 3,
    LevelFailed = 4,
    ButtonPressed = 5,
    CountDown = 6,
    VirtualItemPurchased = 7,
    CurrencyItemPurchase = 8,
};

enum class ItemPurchaseTypes : int {
    None = 0,
    LevelBased = 1,
    VirtualItem = 2,
};

enum class CurrencyTypes : int {
    Coins = 0,
    Other = 1,
};

enum class planecolors : int {
    blue = 0,
    green = 1,
    yellow = 2,
    red = 3,
};

enum class UserConsent : int {
    Unset = 0,
    Accept = 1,
    Deny = 2,
};

enum class BannerBoxPos : int {
    bottomleft = 0,
    bottomRight = 1,
    TopLeft = 2,
    TopRight = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    CenterLeft = 7,
    CenterRight = 8,
};

// What a rewarded video pays; the values are the integers stored under "RewardKey" and counted per run.
enum class Reward : int {
    SurpriseBox = 0,     // the surprise box's coins
    Vehicle = 1,         // the vehicle chosen on the selection screen
    KeyChests = 2,       // the chests' free keys
    OfferedVehicle = 3,  // the vehicle the unlock bar offers
    SkipLevel = 4,       // the level skipped
    FiveFoldCoins = 5,   // the won level's coins five times
};

constexpr int rewardKey(Reward reward) {
    return static_cast<int>(reward);
}
