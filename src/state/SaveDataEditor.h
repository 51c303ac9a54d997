#pragma once
// SaveDataEditor: development shortcuts to load, save and wipe the save file by hand.

class SaveDataEditor {
public:
    static void LoadGameData();
    static void SaveGameData();
    static void DeleteGameData();
};
