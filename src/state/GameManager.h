#pragma once
// GameManager: the run state that outlives scene loads (next scene, mode and state of play, flags between
// menu, play scene and results) and the one-time load of the save file. One instance per run (per engine;
// the process's default run when no engine lives), created on first use and kept until the run ends.

#include <functional>

#include "state/GameEnums.h"

class GameManager {
public:
    static GameManager& Instance();

    bool GameInitialized = false;  // set once the save file has been loaded this run
    bool FirstLaunch = true;
    int CurrentLevel = 1;   // level number from 1 of the kit's level-based play
    int CurrentPlayer = 1;  // chosen player's index plus 1
    int Objectives = 0;
    Scenes NextSceneToLoad = Scenes::SplashScreen;
    GameState CurrentGameState = GameState::None;
    bool Mute = false;
    bool ContinuesGame = false;
    bool ResultPending = false;  // a crash reset is running: no route may be drawn
    int ShowIngameAd = 1;
    int SelectedCar = 0;
    Scenes SessionStartScene = Scenes::GamePlay;
    GameMode CurrentGameMode = GameMode::LevelMode;

    // Loads the progress into a fresh SaveData::Instance, once per run; later calls do nothing.
    void InitializeGame();
    void InitializeGC();
    void ObjectiveComplete();
    void GameLoose(int reasonIndex);
    void SwitchPlayer(int index, bool active);
    void PauseTimer();
    void ResumeTimer();
    // Whether the sound controller exists; every sound request asks first, so scenes without one stay silent.
    bool IsSFXControllerAvailable() const;

    // The sound controller registers how to tell whether it is alive; unset means there is none.
    static void setSFXControllerProbe(std::function<bool()> probe);

private:
    GameManager() = default;
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;
};
