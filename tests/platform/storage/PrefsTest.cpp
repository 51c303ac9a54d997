#include "platform/storage/Prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/storage/FaultyFileOps.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"
#include "platform/storage/SaveWriter.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = FileSystem::createTempDirectory("waymark-prefs");
        ASSERT_TRUE(dir);
        dir_ = *dir;
        restart();
    }
    void TearDown() override {
        // The engine goes before the folder, so nothing it does while shutting down meets a
        // deleted directory.
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::string file() const { return FileSystem::join(dir_, "prefs.json"); }

    // What the game sees after a restart: a new run on the same folder reads the file afresh.
    void restart() {
        // Assigning the new engine alone would build it while the old one still lived. The reset
        // ends the old run first; on the first call, from SetUp, there is none and it does
        // nothing.
        engine_.reset();
        engine_ = std::make_unique<Engine>(Engine::Options{.dataDir = dir_});
    }

    std::string dir_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
    EXPECT_EQ(Prefs::getInt("UserConsent"), 0);
    EXPECT_EQ(Prefs::getInt("UserConsent", 7), 7);
    // Reading with a fallback must not create the key.
    EXPECT_FALSE(Prefs::hasKey("UserConsent"));

    Prefs::setInt("UserConsent", 1);
    Prefs::setInt("RewardKey", 5);
    Prefs::setInt("RewardKey", -3);
    restart();

    EXPECT_TRUE(Prefs::hasKey("UserConsent"));
    EXPECT_EQ(Prefs::getInt("UserConsent", 7), 1);
    EXPECT_EQ(Prefs::getInt("RewardKey"), -3);
    auto text = FileSystem::readText(file());
    ASSERT_TRUE(text);
    // Object equality depends on key order, so this also needs the sorted order, although
    // UserConsent was set first.
    EXPECT_EQ(JsonDocument::parse(*text).value(), JsonValue::object({{"RewardKey", -3}, {"UserConsent", 1}}));
    // Sorted and pretty-printed, as every version of the game has written it.
    EXPECT_EQ(*text, "{\n  \"RewardKey\": -3,\n  \"UserConsent\": 1\n}");
}

TEST_F(PrefsTest, DeletionsSurviveARestart) {
    Prefs::setInt("UserConsent", 1);
    Prefs::setInt("CcpaConsent", 2);
    Prefs::deleteKey("UserConsent");
    // Deleting a key that was never set must leave the others alone.
    Prefs::deleteKey("never-set");
    restart();
    EXPECT_FALSE(Prefs::hasKey("UserConsent"));
    EXPECT_EQ(Prefs::getInt("CcpaConsent"), 2);

    Prefs::deleteAll();
    restart();
    EXPECT_FALSE(Prefs::hasKey("CcpaConsent"));
}

// The kept entry, or -1.
int keptOr(const JsonValue& kept, const char* key) {
    const JsonValue* value = kept.find(key);
    return value ? static_cast<int>(value->intValue()) : -1;
}

TEST_F(PrefsTest, DamagedFileKeepsTheValidEntriesAndARejectedCopy) {
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
        JsonValue kept;
    };
    // A value of the wrong type or range costs only its own entry. A text the parser refuses costs
    // them all, which is why 1e999 loses the valid RewardKey too. 4294967296 is 2 to the power 32:
    // cut to 32 bits it would pass for 0, so it has to be refused. The object is level 1 and the
    // list in RewardKey level 2, so seven steps of [0] lead to the refused level 9.
    const Case cases[] = {
        {"not JSON", R"({"UserConsent": 1,)", "not valid JSON at byte ", JsonValue::object()},
        {"not an object", "[1, 2]", "expected a JSON object, got [1,2]", JsonValue::object()},
        {"text value", R"({"UserConsent": 1, "RewardKey": "five"})",
         R"(RewardKey: expected an integer, got "five")", JsonValue::object({{"UserConsent", 1}})},
        {"fraction", R"({"UserConsent": 1.5, "RewardKey": 2})", "UserConsent: expected an integer, got 1.5",
         JsonValue::object({{"RewardKey", 2}})},
        {"too big", R"({"RewardKey": 4294967296})",
         "RewardKey: expected an integer from -2147483648 to 2147483647, got 4294967296",
         JsonValue::object()},
        {"beyond a double", R"({"UserConsent": 1e999, "RewardKey": 2})",
         "UserConsent: expected a finite number, got 1e999", JsonValue::object()},
        // Refused as the parser meets it, without recursion.
        {"nested 100000 deep", R"({"UserConsent": 1, "RewardKey": )" + std::string(100000, '['),
         "RewardKey[0][0][0][0][0][0][0]: expected at most 8 levels of nesting, got more",
         JsonValue::object()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(FileSystem::writeAtomic(file(), c.text));
        restart();
        // Set up after the restart and before the first read, because it is that read which loads
        // the file and logs the warning.
        LogCapture log;

        EXPECT_EQ(Prefs::getInt("UserConsent", -1), keptOr(c.kept, "UserConsent"));
        EXPECT_EQ(Prefs::getInt("RewardKey", -1), keptOr(c.kept, "RewardKey"));

        // Two reads but one line: the file is loaded, and its fault logged, once.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        EXPECT_THAT(log.lines()[0].text, StartsWith(file() + ": "));
        EXPECT_THAT(log.lines()[0].text, HasSubstr(c.fault));
        EXPECT_THAT(log.lines()[0].text, HasSubstr("kept as prefs.json.rejected"));
        // The copy holds the damaged text byte for byte, and replaces the one left by the case
        // before.
        EXPECT_EQ(FileSystem::readText(file() + ".rejected"), c.text);

        // The next change writes a clean file with what was valid.
        Prefs::setInt("Other", 4);
        restart();
        EXPECT_EQ(Prefs::getInt("Other"), 4);
        // The entries that survived must have been written along with the new one, since this run
        // reads only the new file.
        EXPECT_EQ(Prefs::getInt("UserConsent", -1), keptOr(c.kept, "UserConsent"));
    }
}

TEST_F(PrefsTest, UnreadableFileIsMovedAsideAndTheStoreStillWorks) {
    // Creating a folder inside prefs.json makes prefs.json itself a directory, and one that is not
    // empty, so it cannot simply be opened or overwritten as a file.
    std::filesystem::create_directories(FileSystem::join(file(), "inside"));
    LogCapture log;
    EXPECT_EQ(Prefs::getInt("UserConsent", 9), 9);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0].text, StartsWith(file() + ": cannot be read (Is a directory)"));
    EXPECT_TRUE(std::filesystem::is_directory(file() + ".rejected"));

    // Works only because the directory was moved away whole, which leaves the path free for a
    // regular file.
    Prefs::setInt("UserConsent", 2);
    restart();
    EXPECT_EQ(Prefs::getInt("UserConsent"), 2);
}

// A full disk: each change still tries the disk, one line says the first failure, and the store knows
// the latest change is not there until a write lands again.
TEST_F(PrefsTest, ChangesThatCannotBeWrittenAreSaidOnceAndKnownUnsaved) {
    Prefs::setInt("UserConsent", 1);
    EXPECT_FALSE(Prefs::unsaved());
    {
        LogCapture log;
        auto disk = std::make_unique<FaultyFileOps>(FaultyFileOps::Fault{.error = ENOSPC});
        Prefs::setInt("UserConsent", 2);
        Prefs::setInt("RewardKey", 3);
        Prefs::deleteKey("UserConsent");
        disk.reset();
        EXPECT_TRUE(Prefs::unsaved());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_THAT(log.lines()[0].text, StartsWith(file() + ": preferences not saved: "));
        EXPECT_THAT(log.lines()[0].text, HasSubstr("No space left on device"));
    }
    Prefs::setInt("RewardKey", 4);
    EXPECT_FALSE(Prefs::unsaved());
    restart();
    EXPECT_EQ(Prefs::entries(), (std::vector<std::pair<std::string, int>>{{"RewardKey", 4}}));
}

// The game's own runs: what a frame changes is written by the save writer after the frame, in one write,
// and what changed just before the game closed is on the disk all the same.
class PrefsInBackgroundTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        FileSystem::setChangeListener([this] { writes_.fetch_add(1); });
        Prefs::writeInBackground(true);
    }
    void TearDown() override {
        PrefsTest::TearDown();
        FileSystem::setChangeListener(nullptr);
    }
    void frame() { engine_->tick(1.0f / 60.0f); }
    std::optional<JsonValue> onDisk() const {
        auto text = FileSystem::readText(file());
        if (!text) return std::nullopt;
        return JsonDocument::parse(*text).value();
    }

    std::atomic<int> writes_{0};
};

TEST_F(PrefsInBackgroundTest, TheChangesOfAFrameAreWrittenOnceAfterIt) {
    Prefs::setInt("UserConsent", 1);
    Prefs::setInt("CcpaConsent", 1);
    EXPECT_FALSE(FileSystem::exists(file())) << "written in the frame that made the change";
    frame();
    SaveWriter::current().waitUntilWritten();
    EXPECT_EQ(writes_.load(), 1);
    EXPECT_EQ(onDisk(), JsonValue::object({{"CcpaConsent", 1}, {"UserConsent", 1}}));
    EXPECT_FALSE(Prefs::unsaved());

    Prefs::deleteKey("CcpaConsent");
    frame();
    SaveWriter::current().waitUntilWritten();
    EXPECT_EQ(writes_.load(), 2);
    EXPECT_EQ(onDisk(), JsonValue::object({{"UserConsent", 1}}));
}

// Closed in the frame of the change (no drain came), or with an older write still on its way: the newest
// values are what the next run reads.
TEST_F(PrefsInBackgroundTest, ChangesJustBeforeTheGameClosesReachTheDisk) {
    for (const bool olderOnItsWay : {false, true}) {
        SCOPED_TRACE(olderOnItsWay ? "an older write on its way" : "nothing else written");
        Prefs::writeInBackground(true);
        if (olderOnItsWay) {
            Prefs::setInt("RewardKey", 1);
            frame();
        }
        Prefs::setInt("RewardKey", 2);
        Prefs::setInt("UserConsent", 1);
        restart();
        EXPECT_EQ(Prefs::getInt("RewardKey"), 2);
        EXPECT_EQ(Prefs::getInt("UserConsent"), 1);
        Prefs::deleteAll();
    }
}

// unsaved() waits for the writes on their way, so a run that ends on a full disk still says so.
TEST_F(PrefsInBackgroundTest, AWriteThatFailsOffTheFrameIsKnownUnsaved) {
    LogCapture log;
    {
        auto disk = std::make_unique<FaultyFileOps>(FaultyFileOps::Fault{.error = ENOSPC});
        Prefs::setInt("UserConsent", 2);
        Prefs::setInt("RewardKey", 3);
        EXPECT_TRUE(Prefs::unsaved());
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0].text, StartsWith(file() + ": preferences not saved: "));
    Prefs::setInt("RewardKey", 4);
    EXPECT_FALSE(Prefs::unsaved());
    restart();
    EXPECT_EQ(Prefs::entries(),
              (std::vector<std::pair<std::string, int>>{{"RewardKey", 4}, {"UserConsent", 2}}));
}

}  // namespace
