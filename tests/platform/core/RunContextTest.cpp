// Per-run state: each engine is a fresh world, the one made before it is untouched and current again
// when the newer one ends, and code with no engine has a world of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/RunContext.h"
#include "platform/device/Device.h"
#include "platform/input/Screen.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"

namespace {

// Declared before the engine that uses it, so the folder is removed only after that engine has
// ended. Removal takes an error code because an exception leaving a destructor would end the
// program.
struct TempFolder {
    std::string path = FileSystem::createTempDirectory("waymark-run").value_or("");
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// What a player's run changes, set to values no fresh run has.
void changeEverything(const std::string& dataDir) {
    Screen::setSize(640, 480);
    Device::vibrate();
    Device::openUrl("https://example.com/store");
    Device::setModelNameSource([] { return std::string("Amazon Fire"); });
    Application::setPersistentDataPath(dataDir);
    Application::quit();
}

// Goes together with changeEverything and expectChanged: a new kind of per-run state needs a line
// in all three, with a changed value that differs from the fresh one.
void expectFresh() {
    EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
    EXPECT_EQ(Screen::height(), Screen::kDefaultHeight);
    EXPECT_EQ(Device::vibrationCount(), 0);
    EXPECT_TRUE(Device::openedUrls().empty());
    EXPECT_EQ(Device::modelName(), "Desktop");
    EXPECT_FALSE(Application::quitRequested());
}

void expectChanged(const std::string& dataDir) {
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Device::vibrationCount(), 1);
    EXPECT_EQ(Device::openedUrls(), std::vector<std::string>{"https://example.com/store"});
    EXPECT_EQ(Device::modelName(), "Amazon Fire");
    EXPECT_EQ(Application::persistentDataPath(), dataDir);
    EXPECT_TRUE(Application::quitRequested());
}

TEST(RunContextTest, ANewEngineIsAFreshWorldAndTheOlderOneComesBackIntact) {
    TempFolder dir;
    {
        Engine first;
        changeEverything(dir.path);
        {
            SCOPED_TRACE("a second engine while the first lives");
            Engine second;
            expectFresh();
            // Changes the newer world only. If the two shared a screen, the width checked below
            // would be 100 and not 640.
            Screen::setSize(100, 100);
        }
        SCOPED_TRACE("the first again");
        expectChanged(dir.path);
    }
    SCOPED_TRACE("after both");
    Engine third;
    expectFresh();
}

TEST(RunContextTest, WithNoEngineTheProcessDefaultWorldServesAndEnginesLeaveItAlone) {
    // Read rather than taken as 0, because the default world lasts as long as the process and
    // other tests may have used it. This test itself leaves the count one higher.
    const int before = Device::vibrationCount();
    {
        Engine engine;
        Device::vibrate();
        EXPECT_EQ(Device::vibrationCount(), 1);
    }
    EXPECT_EQ(Device::vibrationCount(), before);
    Device::vibrate();
    EXPECT_EQ(Device::vibrationCount(), before + 1) << "the default world keeps what it is given";
    EXPECT_EQ(&RunContext::current(), &RunContext::processDefault());
}

TEST(RunContextTest, OptionsGiveTheFoldersBeforeAnythingAsks) {
    TempFolder save, data;
    Engine engine({.dataDir = save.path, .dataRoot = data.path});
    EXPECT_EQ(Application::persistentDataPath(), save.path);
    EXPECT_EQ(Application::dataRoot(), data.path);
    Application::setDataRoot("");
    EXPECT_NE(Application::dataRoot(), data.path) << "the setter still overrides";
}

// Writes its name to the list as it is destroyed, so the list must outlive the run. A record that
// was given no list ends without a trace.
struct Ender {
    std::vector<std::string>* ended = nullptr;
    std::string name;
    ~Ender() {
        if (ended) ended->push_back(name);
    }
};
// Records are looked up by type, so two separate types are needed to get two records in one run.
struct FirstRecord : Ender {};
struct SecondRecord : Ender {};

TEST(RunContextTest, RecordsAreMadeOnceAndEndNewestFirst) {
    std::vector<std::string> ended;
    {
        RunContext run;
        // Asking with find does not make the record; the first get does.
        EXPECT_EQ(run.find<FirstRecord>(), nullptr);
        FirstRecord& first = run.get<FirstRecord>();
        first.ended = &ended;
        first.name = "first";
        EXPECT_EQ(&run.get<FirstRecord>(), &first);
        EXPECT_EQ(run.find<FirstRecord>(), &first);
        SecondRecord& second = run.get<SecondRecord>();
        second.ended = &ended;
        second.name = "second";
    }
    // The run ended with the block above. The second record was made last, so its name comes
    // first.
    EXPECT_EQ(ended, (std::vector<std::string>{"second", "first"}));
}

}  // namespace
