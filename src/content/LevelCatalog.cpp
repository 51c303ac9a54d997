/*
 * Reads the numbered level files from one folder in order, stopping at the first that fails, so a
 * caller gets either the whole list or an error.
 */
#include "content/LevelCatalog.h"

#include <cstdio>

#include "content/LevelFile.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"

std::string LevelCatalog::folder() {
    return FileSystem::join(Application::dataRoot(), "levels");
}

std::string LevelCatalog::fileName(int levelNumber) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.json", levelNumber);
    return name;
}

LevelCatalog::Loaded LevelCatalog::loadAll() {
    return loadAll(folder());
}

LevelCatalog::Loaded LevelCatalog::loadAll(const std::string& dir) {
    Loaded out;
    for (int n = 1; n <= kLevelCount; ++n) {
        auto result = LevelFile::load(FileSystem::join(dir, fileName(n)));
        if (!result.ok()) {
            out.error = result.error();
            // Levels read before the bad one are dropped, so an error never comes with a partial
            // list.
            out.levels.clear();
            return out;
        }
        out.levels.push_back(result.spec());
    }
    return out;
}
