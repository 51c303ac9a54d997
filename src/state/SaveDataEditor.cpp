/*
 * Forwards each shortcut to SaveLoadManager, so its hash check and file-replacement rules apply
 * here too.
 */
#include "state/SaveDataEditor.h"

#include "state/SaveLoadManager.h"

void SaveDataEditor::LoadGameData() {
    SaveLoadManager::LoadGame();
}
void SaveDataEditor::SaveGameData() {
    SaveLoadManager::SaveGame();
}
void SaveDataEditor::DeleteGameData() {
    SaveLoadManager::ResetSavedGame();
}
