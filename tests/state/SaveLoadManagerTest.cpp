/*
 * Checks the save file from writing to recovery. A save writes the record as JSON with a hash of
 * that JSON, its hash field empty, followed by the Password; a load works the hash out again and
 * compares. A file that is refused is kept beside the original as ".rejected" and replaced by
 * defaults, or left alone for the whole run if no copy can be kept. The tests edit the file
 * directly or put a faulty disk underneath, then load again with startRun() or, for a new run as
 * well, restart(). Log lines are mostly compared whole and in order, which also shows how many
 * saves took place.
 */
#include "state/SaveLoadManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/core/RunContext.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/FaultyFileOps.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"
#include "platform/storage/Sha256.h"
#include "state/SaveData.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using Json = JsonValue;

const std::string kChangesDetected = "<color=Red>Changes Detected</color>";
const std::string kCreatingNewFile = "<color=Yellow>Creating New File</color>";
const std::string kLoaded = "Loading Game :<color=Green> Successful</color>";

// The path follows the closing tag without a space, as it does in the next two lines as well.
std::string createdLine(const std::string& path) {
    return "<color=Green>New Save Game File Created</color>" + path;
}
// Logged once for each save that landed, so counting these lines counts the writes.
std::string savingLine(const std::string& path) {
    return "Saving Contents: <color=Green>Successful</color>" + path;
}
std::string resetLine(const std::string& path) {
    return "<color=Green>Save File Is Set To Default Values, Saving New Default Contents </color>" + path;
}

// The stored hash form worked out by hand: each byte in uppercase hex, the high digit only when not zero.
std::string handHash(const std::string& text) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Byte 10 gives "A" and byte 171 gives "AB". The 32 bytes of a digest therefore make 32 to 64
    // characters.
    for (std::uint8_t byte : Sha256::digest(text)) {
        if (byte >= 16) out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

// Some progress worth losing: every field away from its default, the vehicle list longer than nine.
SaveData progress() {
    // Several tests lean on these values: the edits to level, vehicle 8, progress bar and sound
    // each have to differ from them, and one case finds the coins in the file by the text 120.
    return SaveData(120, 4, {true, true, false, false, false, false, false, false, true, false, true}, 2, 1,
                    0.33f, false, true);
}

// There is no engine here, so the fixture itself sets the run context, data path and record that
// the save code uses.
class SaveLoadManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A run of its own: what one test's saves met (a failed disk, a held file) must not reach the next.
        context_ = std::make_unique<RunContext>();
        // The path is set after the context is made current, in the same order as restart(), which
        // has to set it again for its new context.
        RunContext::setCurrent(context_.get());
        auto dir = FileSystem::createTempDirectory("waymark-save");
        ASSERT_TRUE(dir);
        dir_ = *dir;
        file_ = FileSystem::join(dir_, "SaveFile.json");
        Application::setPersistentDataPath(dir_);
        SaveData::Instance = std::make_shared<SaveData>();
    }
    void TearDown() override {
        SaveData::Instance = std::make_shared<SaveData>();
        Application::setPersistentDataPath("");
        // Clears the current run before the fixture's members are destroyed, so the pointer never
        // refers to a context that is gone.
        RunContext::setCurrent(nullptr);
        std::filesystem::remove_all(dir_);
    }

    // A new start of the game: a fresh run, then the file.
    void restart() {
        context_ = std::make_unique<RunContext>();
        RunContext::setCurrent(context_.get());
        Application::setPersistentDataPath(dir_);
        startRun();
    }

    // The fixture owns the context; setCurrent is only given a bare pointer to it.
    std::unique_ptr<RunContext> context_;

    // What the game does when a run starts: a fresh record, then the file.
    static void startRun() {
        // Starting from a fresh record means that whatever progress is found after the load came
        // from the file.
        SaveData::Instance = std::make_shared<SaveData>();
        SaveLoadManager::LoadGame();
    }

    // Leaves the same progress in memory and on disk, with the hash filled in, as a known start
    // for the tests.
    static void saveProgress() {
        SaveData::Instance = std::make_shared<SaveData>(progress());
        SaveLoadManager::SaveGame();
    }

    // One save that lands and says so, once, whether it was written at once or in the background.
    void expectSaveLands() const {
        LogCapture log;
        EXPECT_TRUE(SaveLoadManager::SaveGame());
        // In the background the success line appears only once the writer is done, so the log is
        // read after this wait.
        SaveLoadManager::FinishSaving();
        EXPECT_THAT(log.texts(), ElementsAre(savingLine(file_)));
    }

    std::string fileText() const { return FileSystem::readText(file_).value_or("<missing>"); }
    Json fileJson() const { return JsonDocument::parse(fileText()).value(); }
    // Goes round SaveLoadManager, so no new hash is worked out: to the next load this is an edit
    // by hand.
    void writeFile(const std::string& text) const { ASSERT_TRUE(FileSystem::writeAtomic(file_, text)); }

    // A saved record carries a hash while a new SaveData has none, so the hash is cleared in a
    // copy before the two are compared.
    static SaveData withoutHash(SaveData data) {
        data.hashedSaveData.clear();
        return data;
    }

    // After a refused file: defaults in memory and on disk, and the new file passes the next start's check.
    void expectDefaultsThatVerify() {
        // The record must equal the defaults and carry a hash, which shows it has been through a
        // save. A second start then has to log the loaded line alone, as a refusal or a new save
        // would add others.
        EXPECT_EQ(withoutHash(*SaveData::Instance), SaveData());
        EXPECT_FALSE(SaveData::Instance->hashedSaveData.empty());
        LogCapture log;
        startRun();
        EXPECT_THAT(log.texts(), ElementsAre(kLoaded));
        EXPECT_EQ(withoutHash(*SaveData::Instance), SaveData());
    }

    void expectHandChangedCoinsReplaced(bool background);

    std::string dir_;
    std::string file_;
};

// With no file present, the start logs the new file and exactly one save, and nothing about
// loading.
TEST_F(SaveLoadManagerTest, FirstStartWritesTheDefaultsWithAHashThatVerifies) {
    LogCapture log;
    startRun();
    EXPECT_THAT(log.texts(), ElementsAre(createdLine(file_), savingLine(file_)));

    const Json json = fileJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.members()) keys.push_back(key);
    // The hash is taken over text with the fields in this order, so moving or renaming one would
    // make files already saved fail the check.
    EXPECT_THAT(keys,
                ElementsAre("Password", "UserCoins", "LevelUnlocked", "isPlayerUnlocked", "userKeys",
                            "selectedcar", "userCarPercentage", "sound", "vibration", "hashedSaveData"));
    EXPECT_EQ(json["Password"], SaveData::PasswordConstant());
    EXPECT_EQ(SaveData::PasswordConstant().size(), 8u);
    EXPECT_EQ(json["UserCoins"], 0);
    EXPECT_EQ(json["LevelUnlocked"], 0);
    EXPECT_EQ(json["isPlayerUnlocked"],
              Json::array({true, false, false, false, false, false, false, false, false}));
    EXPECT_EQ(json["userKeys"], 0);
    EXPECT_EQ(json["selectedcar"], 0);
    // Checked apart from the value, because 0 and 0.0 are equal as numbers but differ as text, and
    // the hash covers the text.
    EXPECT_TRUE(json["userCarPercentage"].isFloat());
    EXPECT_EQ(json["userCarPercentage"], 0.0);
    EXPECT_EQ(json["sound"], true);
    EXPECT_EQ(json["vibration"], true);
    // The save puts the hash into the record in memory as well as into the file.
    EXPECT_EQ(json["hashedSaveData"], SaveData::Instance->hashedSaveData);

    expectDefaultsThatVerify();
}

TEST_F(SaveLoadManagerTest, SaveThenLoadRestoresEveryFieldAndLeavesTheFileAlone) {
    saveProgress();
    const SaveData saved = *SaveData::Instance;
    const std::string text = fileText();

    LogCapture log;
    startRun();
    EXPECT_THAT(log.texts(), ElementsAre(kLoaded));
    // Compares the hash too, so the load keeps the stored one.
    EXPECT_EQ(*SaveData::Instance, saved);
    EXPECT_EQ(SaveData::Instance->isPlayerUnlocked, progress().isPlayerUnlocked);
    // Loading a good file writes nothing: the text is the same byte for byte.
    EXPECT_EQ(fileText(), text);
}

TEST_F(SaveLoadManagerTest, HashByteBelowSixteenIsWrittenAsOneDigitAndVerifies) {
    // Most digests hold such a byte; step through records until one does.
    for (int coins = 0;; ++coins) {
        // Stops a search that finds nothing. A random digest lacks a byte below 16 in about 1.6 of
        // 100 cases, since (240/256)^64 would be the share for 64 bytes and 32 bytes give roughly
        // 13 in 100, so a few steps are enough.
        ASSERT_LT(coins, 100);
        SaveData::Instance = std::make_shared<SaveData>();
        SaveData::Instance->UserCoins = coins;
        // The same input as a save uses: the JSON with an empty hash field, then the Password.
        auto digest = Sha256::digest(SaveLoadManager::JsonConvertor() + SaveData::PasswordConstant());
        if (std::any_of(digest.begin(), digest.end(), [](std::uint8_t byte) { return byte < 16; })) break;
    }
    const int coins = SaveData::Instance->UserCoins;
    SaveLoadManager::SaveGame();

    // The hash covers the file's own record with an empty hash field, followed by the Password.
    Json json = fileJson();
    const std::string stored = json["hashedSaveData"].stringValue();
    json["hashedSaveData"] = "";
    // Worked out from the file alone, without GetHashedData, so a mistake made alike in saving and
    // loading would still show.
    EXPECT_EQ(stored, handHash(json.pretty() + SaveData::PasswordConstant()));
    // At least one byte takes a single digit, so the hash is shorter than 64; each of the 32 bytes
    // gives at least one digit, so it cannot be shorter than 32.
    EXPECT_LT(stored.size(), 64u);
    EXPECT_GE(stored.size(), 32u);

    LogCapture log;
    startRun();
    EXPECT_THAT(log.texts(), ElementsAre(kLoaded));
    EXPECT_EQ(SaveData::Instance->UserCoins, coins);
}

TEST_F(SaveLoadManagerTest, RecordsThatDifferOnlyInTheirHashHashTheSame) {
    SaveData::Instance = std::make_shared<SaveData>(progress());
    const std::string first = SaveLoadManager::GetHashedData(SaveLoadManager::JsonConvertor());
    SaveData::Instance->hashedSaveData = "ABC123";
    // The old hash must stay out of the new one. A loaded record already carries its hash, so it
    // could not match otherwise.
    EXPECT_EQ(SaveLoadManager::GetHashedData(SaveLoadManager::JsonConvertor()), first);

    // The copy that is written out always carries the constant; the record's own Password is appended.
    SaveData::Instance->Password = "changed!";
    EXPECT_EQ(JsonDocument::parse(SaveLoadManager::JsonConvertor()).value()["Password"],
              SaveData::PasswordConstant());
    // The JSON still holds the constant, so the difference comes only from the changed Password
    // appended to it.
    EXPECT_NE(SaveLoadManager::GetHashedData(SaveLoadManager::JsonConvertor()), first);
}

TEST_F(SaveLoadManagerTest, WhitespaceAndKeyOrderInTheFileDoNotFailTheCheck) {
    saveProgress();
    const SaveData saved = *SaveData::Instance;
    const Json json = fileJson();
    Json reordered = Json::object();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.members()) keys.push_back(key);
    // Writes the fields back to front; the values and the stored hash stay as they were.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) reordered[*it] = json[*it];
    writeFile("\n\t " + reordered.compact() + "   \n");

    LogCapture log;
    startRun();
    // Accepted because the check runs over the record written out afresh and not over the bytes of
    // the file.
    EXPECT_THAT(log.texts(), ElementsAre(kLoaded));
    EXPECT_EQ(*SaveData::Instance, saved);
}

TEST_F(SaveLoadManagerTest, HandChangedCoinsAreDetectedAndReplacedByDefaults) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "at once");
        expectHandChangedCoinsReplaced(background);
    }
}

void SaveLoadManagerTest::expectHandChangedCoinsReplaced(bool background) {
    // Saving at once makes sure the file is complete before it is read back and edited.
    SaveLoadManager::SaveInBackground(false);
    saveProgress();
    Json json = fileJson();
    json["UserCoins"] = 999999;
    // Kept to compare with the copy set aside, which must hold exactly what was refused.
    const std::string edited = json.pretty();
    writeFile(edited);

    // Saving in the background, the defaults' file lands before the load says it is done, just as when
    // saving at once.
    SaveLoadManager::SaveInBackground(background);
    LogCapture log;
    startRun();
    SaveLoadManager::SaveInBackground(false);
    const auto lines = log.lines();
    // One line for the refusal and six for the recovery. The count is checked first because the
    // lines are then read by index.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(
        lines[0].text,
        file_ +
            ": the hash does not match the contents; kept as SaveFile.json.rejected; starting from defaults");
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    const auto texts = log.texts();
    // The first line has its own check above, so it is skipped. Of the two saving lines, the first
    // belongs to the reset, which overwrites the file still in place, and the second to the
    // creation of the new file.
    EXPECT_THAT(std::vector<std::string>(texts.begin() + 1, texts.end()),
                ElementsAre(kChangesDetected, kCreatingNewFile, resetLine(file_), savingLine(file_),
                            savingLine(file_), kLoaded));
    EXPECT_EQ(FileSystem::readText(file_ + ".rejected"), edited);
    expectDefaultsThatVerify();
}

// Each edit leaves the file readable with its fields in the right form or, in one case, takes the
// hash away, so it is the hash check that has to refuse it.
TEST_F(SaveLoadManagerTest, AnyOtherEditFailsTheCheck) {
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
    };
    const Case cases[] = {
        {"level", [](Json& j) { j["LevelUnlocked"] = 29; }},
        {"one vehicle", [](Json& j) { j["isPlayerUnlocked"][8] = false; }},
        {"progress bar", [](Json& j) { j["userCarPercentage"] = 0.34; }},
        {"sound", [](Json& j) { j["sound"] = true; }},
        {"only the Password",
         [](Json& j) {
             std::string password = j["Password"].stringValue();
             // Picks a letter that differs from the present one whatever that is, so the edit is
             // never without effect.
             password[0] = password[0] == 'A' ? 'B' : 'A';
             j["Password"] = password;
         }},
        {"no hashedSaveData", [](Json& j) { j.erase("hashedSaveData"); }},
        {"hash in lower case",
         [](Json& j) {
             std::string hash = j["hashedSaveData"].stringValue();
             std::transform(hash.begin(), hash.end(), hash.begin(),
                            [](unsigned char c) { return std::tolower(c); });
             // A hash made of digits alone would not change in lower case, and the case would then
             // prove nothing.
             ASSERT_NE(hash, j["hashedSaveData"]);
             j["hashedSaveData"] = hash;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saveProgress();
        Json json = fileJson();
        c.edit(json);
        const std::string edited = json.pretty();
        writeFile(edited);

        LogCapture log;
        startRun();
        // The order of the lines is covered by the test above; here one detection and a finished
        // load are enough.
        EXPECT_EQ(log.count(kChangesDetected), 1u);
        EXPECT_EQ(log.texts().back(), kLoaded);
        EXPECT_EQ(FileSystem::readText(file_ + ".rejected"), edited);
        expectDefaultsThatVerify();
    }
}

TEST_F(SaveLoadManagerTest, UnusableFileIsKeptAsideAndReplacedByDefaults) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& saved)> contents;  // unused for the folder
        // Part of the warning, matched as a fragment. The truncated file leaves out the byte
        // number, which depends on where the cut falls.
        const char* fault;
        bool folder = false;
        // Decides which log to expect: a file moved away leaves nothing to reset, whereas a copied
        // one is still there and is reset first.
        bool movedAside = false;  // not read, so the file itself is kept
    };
    const Case cases[] = {
        {"a folder in its place", nullptr, "cannot be read (Is a directory)", true, true},
        {"larger than any save file", [](const std::string& s) { return s + std::string(300 << 10, ' '); },
         "expected at most 262144 bytes", false, true},
        {"nested 100000 deep",
         [](const std::string&) { return R"({"isPlayerUnlocked": )" + std::string(100000, '['); },
         "isPlayerUnlocked[0][0][0][0][0][0][0]: expected at most 8 levels of nesting"},
        {"garbage", [](const std::string&) { return std::string("\x01\x02 garbage"); },
         "not valid JSON at byte 1"},
        {"truncated", [](const std::string& s) { return s.substr(0, s.size() / 2); },
         "not valid JSON at byte "},
        {"empty", [](const std::string&) { return std::string(); }, "not valid JSON at byte 1"},
        {"not an object", [](const std::string&) { return std::string("[1, 2, 3]"); },
         "top level: expected a JSON object, got [1,2,3]"},
        {"wrong type",
         [](const std::string& s) {
             Json j = JsonDocument::parse(s).value();
             // The stored hash no longer fits either, yet the warning names the field, so types
             // and ranges are checked before the hash.
             j["UserCoins"] = "abc";
             return j.pretty();
         },
         R"(UserCoins: expected an integer, got "abc")"},
        {"beyond 32 bits",
         [](const std::string& s) {
             Json j = JsonDocument::parse(s).value();
             // Fits an unsigned 32-bit number but not a signed one, whose largest value is
             // 2147483647.
             j["UserCoins"] = 3000000000u;
             return j.pretty();
         },
         "UserCoins: expected an integer from -2147483648 to 2147483647, got 3000000000"},
        {"a number beyond a double",
         [](const std::string& s) {
             std::string t = s;
             // Replaced in the text because 1e999 is beyond a double and could not be put in as a
             // number. The 120 is the coins of progress().
             t.replace(t.find("120"), 3, "1e999");
             return t;
         },
         "UserCoins: expected a finite number, got 1e999"},
        {"wrong list entry",
         [](const std::string& s) {
             Json j = JsonDocument::parse(s).value();
             j["isPlayerUnlocked"][2] = "yes";
             return j.pretty();
         },
         R"(isPlayerUnlocked[2]: expected true or false, got "yes")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves a folder with contents under this name, which would stop the next
        // case from keeping its copy.
        std::filesystem::remove_all(file_ + ".rejected");
        saveProgress();
        std::string contents;
        if (c.folder) {
            std::filesystem::remove(file_);
            // The inner folder makes the outer one non-empty, so it cannot be dealt with like an
            // empty one.
            std::filesystem::create_directories(FileSystem::join(file_, "inside"));
        } else {
            contents = c.contents(fileText());
            writeFile(contents);
        }

        LogCapture log;
        startRun();
        const auto lines = log.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        EXPECT_THAT(lines[0].text, StartsWith(file_ + ": "));
        EXPECT_THAT(lines[0].text, HasSubstr(c.fault));
        EXPECT_THAT(lines[0].text, HasSubstr("; kept as SaveFile.json.rejected; starting from defaults"));
        const auto texts = log.texts();
        // What follows the warning, which has been checked on its own above.
        const std::vector<std::string> rest(texts.begin() + 1, texts.end());
        if (c.movedAside) {
            // Moved aside, so the reset finds nothing to delete.
            EXPECT_THAT(rest, ElementsAre(kChangesDetected, kCreatingNewFile, savingLine(file_), kLoaded));
            if (c.folder) {
                // The folder itself was renamed, so there is no text to compare.
                EXPECT_TRUE(std::filesystem::is_directory(file_ + ".rejected"));
            } else {
                EXPECT_EQ(FileSystem::readText(file_ + ".rejected"), contents);
            }
        } else {
            // The copy leaves the original in place, so the reset finds it and saves defaults, and
            // creating the new file saves a second time.
            EXPECT_THAT(rest, ElementsAre(kChangesDetected, kCreatingNewFile, resetLine(file_),
                                          savingLine(file_), savingLine(file_), kLoaded));
            EXPECT_EQ(FileSystem::readText(file_ + ".rejected"), contents);
        }
        expectDefaultsThatVerify();
    }
}

TEST_F(SaveLoadManagerTest, CrashDuringASaveKeepsTheOldFileWhichStillVerifies) {
    saveProgress();
    const std::string before = fileText();
    SaveData::Instance->UserCoins = 5000;
    {
        // The faulty disk is in force as long as this object lives; the block ends it before the
        // file is read again.
        FaultyFileOps disk;
        disk.dieAtByte(64);
        SaveLoadManager::SaveGame();
    }
    // The new contents go to a temporary file that is renamed at the end, so dying at byte 64
    // never touches the old file.
    EXPECT_EQ(fileText(), before);

    LogCapture log;
    startRun();
    EXPECT_THAT(log.texts(), ElementsAre(kLoaded));
    // The coins are the saved 120 and not the 5000 that were being written.
    EXPECT_EQ(SaveData::Instance->UserCoins, progress().UserCoins);
}

TEST_F(SaveLoadManagerTest, FailedSaveIsNeverReportedAsSuccessAndTheNextGoodSaveGoesThrough) {
    saveProgress();
    const std::string before = fileText();
    struct Fault {
        const char* name;
        FaultyFileOps::Fault fault;
        const char* reason;
    };
    using Step = FaultyFileOps::Step;
    using Kind = FaultyFileOps::Kind;
    // The rows fail each step of a save in turn: creating the temporary, writing it in full or in
    // part, syncing it and renaming it over the old file.
    const Fault faults[] = {
        {"disk full", {Step::Write, Kind::Fail, ENOSPC}, "No space left on device"},
        {"read-only", {Step::Create, Kind::Fail, EROFS}, "Read-only file system"},
        {"failing disk", {Step::Sync, Kind::Fail, EIO}, "Input/output error"},
        {"full mid-write", {Step::Write, Kind::ShortWrite, ENOSPC}, "No space left on device"},
        {"cannot rename", {Step::Rename, Kind::Fail, EIO}, "Input/output error"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        // A new run has reported nothing yet, so each fault can be expected to log its one line.
        restart();
        SaveData::Instance->UserCoins = 7000;
        // Held by pointer so that the disk can recover in the middle of the case.
        auto disk = std::make_unique<FaultyFileOps>(f.fault);
        LogCapture log;
        EXPECT_FALSE(SaveLoadManager::SaveGame());
        EXPECT_FALSE(SaveLoadManager::SaveGame()) << "the same fault again";
        disk.reset();
        ASSERT_EQ(log.lines().size(), 1u) << "said once while it lasts, and never \"Successful\"";
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_THAT(log.lines()[0].text, StartsWith(file_ + ": not saved: "));
        EXPECT_THAT(log.lines()[0].text, HasSubstr(f.reason));
        EXPECT_TRUE(SaveLoadManager::AnySaveFailed());
        EXPECT_EQ(fileText(), before) << "the old file, byte for byte";
        EXPECT_EQ(SaveData::Instance->UserCoins, 7000) << "progress stays in memory";

        // The disk recovers: the next save goes through and says so.
        EXPECT_TRUE(SaveLoadManager::SaveGame());
        EXPECT_EQ(log.texts().back(), savingLine(file_));
        restart();
        EXPECT_EQ(SaveData::Instance->UserCoins, 7000);
        // Puts the starting file back for the next fault. The same record gives the same text and
        // hash, so `before` still matches byte for byte.
        saveProgress();
    }
}

TEST_F(SaveLoadManagerTest, SavesInTheBackgroundSayOnlyWhatLandedAndTheFailureOnce) {
    saveProgress();
    const std::string before = fileText();
    SaveLoadManager::SaveInBackground(true);
    SaveData::Instance->UserCoins = 7000;
    {
        LogCapture log;
        auto disk = std::make_unique<FaultyFileOps>(FaultyFileOps::Fault{.error = ENOSPC});
        // In the background, true means that the save was accepted, not that it landed; the
        // failure shows only in the log and in AnySaveFailed().
        EXPECT_TRUE(SaveLoadManager::SaveGame()) << "handed to the writer; the frame goes on";
        EXPECT_TRUE(SaveLoadManager::SaveGame());
        // Must come before the disk recovers, or the writer could finish its work on a good disk
        // and the fault would never be met.
        SaveLoadManager::FinishSaving();
        disk.reset();
        ASSERT_EQ(log.lines().size(), 1u) << "said once, and never \"Successful\"";
        EXPECT_THAT(log.lines()[0].text, StartsWith(file_ + ": not saved: "));
        EXPECT_TRUE(SaveLoadManager::AnySaveFailed());
        EXPECT_EQ(fileText(), before) << "the old file, byte for byte";
    }
    // After a failure that was reported, the next good save has to announce itself again, with one
    // line.
    expectSaveLands();
    SaveLoadManager::SaveInBackground(false);
    restart();
    EXPECT_EQ(SaveData::Instance->UserCoins, 7000) << "the save that landed is the one that loads";
}

TEST_F(SaveLoadManagerTest, ASaveAfterTheDataFolderWasRemovedMakesItAgainAndLands) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "at once");
        startRun();
        SaveLoadManager::SaveInBackground(background);
        SaveData::Instance->UserCoins = 10;
        ASSERT_TRUE(SaveLoadManager::SaveGame());
        // Waits until no write is under way, so the folder is removed between two saves and not
        // during one.
        SaveLoadManager::FinishSaving();
        std::filesystem::remove_all(dir_);
        SaveData::Instance->UserCoins = 20;
        // The first save found the folder in place; this one has to create it again before it can
        // write.
        expectSaveLands();
        SaveLoadManager::SaveInBackground(false);
        restart();
        EXPECT_EQ(SaveData::Instance->UserCoins, 20);
    }
}

TEST_F(SaveLoadManagerTest, RefusedFileThatCannotBeKeptAsideIsNeverDeletedNorReplaced) {
    saveProgress();
    Json j = fileJson();
    j["UserCoins"] = 999999;  // edited by hand: the hash no longer matches
    writeFile(j.pretty());
    const std::string edited = fileText();
    // Nowhere to keep a copy: a folder with contents holds the name.
    std::filesystem::create_directories(file_ + ".rejected/inside");

    LogCapture log;
    // A full restart, since the ban on overwriting the file belongs to one run.
    restart();
    // No reset, new file or saving line appears: the run goes on from defaults in memory only.
    EXPECT_THAT(log.texts(),
                ElementsAre(file_ + ".rejected: cannot replace the file: Is a directory; the old "
                                    "contents are kept",
                            file_ + ": the hash does not match the contents; no copy could be kept; "
                                    "the file stays as it is and this run saves nothing over it; "
                                    "starting from defaults",
                            kChangesDetected, kLoaded));
    EXPECT_EQ(fileText(), edited);
    EXPECT_EQ(withoutHash(*SaveData::Instance), SaveData()) << "the run plays from defaults";

    // Play goes on; its saves never replace the only copy of the player's file.
    SaveData::Instance->UserCoins = 5;
    EXPECT_FALSE(SaveLoadManager::SaveGame());
    EXPECT_FALSE(SaveLoadManager::SaveGame());
    // Even an explicit reset leaves the file alone, because it is the only copy.
    SaveLoadManager::ResetSavedGame();
    EXPECT_EQ(fileText(), edited);
    EXPECT_TRUE(SaveLoadManager::AnySaveFailed());

    // Once there is room for the copy, the next start keeps it and starts afresh as usual.
    std::filesystem::remove_all(file_ + ".rejected");
    // The ban ended with the old run, so with the name free again the recovery goes its usual way.
    restart();
    EXPECT_EQ(FileSystem::readText(file_ + ".rejected"), edited);
    expectDefaultsThatVerify();
}

TEST_F(SaveLoadManagerTest, StartClearsTemporariesOfASaveThatWasKilled) {
    saveProgress();
    const std::string before = fileText();
    SaveData::Instance->UserCoins = 1;
    {
        // Stops at the sync, after the temporary was written and before the rename, so the
        // temporary stays behind.
        FaultyFileOps disk(FaultyFileOps::Fault{FaultyFileOps::Step::Sync, FaultyFileOps::Kind::Crash, 0});
        SaveLoadManager::SaveGame();
    }
    // Makes sure there is something to clear; without it the count of one below would prove
    // nothing.
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2) << "the file and a temporary";
    restart();
    EXPECT_EQ(SaveData::Instance->UserCoins, progress().UserCoins);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
    EXPECT_EQ(fileText(), before);
}

TEST_F(SaveLoadManagerTest, ResetWithoutAFileChangesNothing) {
    auto record = std::make_shared<SaveData>(progress());
    SaveData::Instance = record;
    LogCapture log;
    SaveLoadManager::ResetSavedGame();
    // Compares the pointers, so replacing the record with an equal one would fail too. The next
    // line checks that its contents were not altered.
    EXPECT_EQ(SaveData::Instance, record);
    EXPECT_EQ(*record, progress());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(SaveLoadManagerTest, MenuResetWritesDefaultsThatTheNextLoadAccepts) {
    saveProgress();
    // The menu's reset clears the shared record first, then resets, installs a fresh record and loads.
    SaveData::Instance.reset();
    LogCapture log;
    SaveLoadManager::ResetSavedGame();
    EXPECT_THAT(log.texts(), ElementsAre(resetLine(file_), savingLine(file_)));
    // Fatal if empty, because the following check dereferences the record.
    ASSERT_TRUE(SaveData::Instance);
    expectDefaultsThatVerify();
}

using SaveLoadManagerDeathTest = SaveLoadManagerTest;

// Googletest runs suites whose names end in DeathTest before the others, which is why the fixture
// has this second name.
TEST_F(SaveLoadManagerDeathTest, PasswordConstantCanBeSetOnceAtStart) {
    // Runs in a child process: the constant may be set only once per run.
    auto run = [this] {
        saveProgress();  // written with the default constant
        // The order within the chain matters: the value that is too short must be refused without
        // using up the one permitted change, the next is accepted and reaches the existing record
        // as well as new ones, and the last comes too late.
        bool ok = !SaveData::setPasswordConstant("short") && SaveData::setPasswordConstant("Zz9Yy8Xx") &&
                  SaveData::PasswordConstant() == "Zz9Yy8Xx" && SaveData::Instance->Password == "Zz9Yy8Xx" &&
                  SaveData().Password == "Zz9Yy8Xx" && !SaveData::setPasswordConstant("Aa1Bb2Cc");
        LogCapture log;
        startRun();  // the old file no longer verifies
        // The old file was hashed with the former constant, so it is refused once and replaced by
        // defaults under the new one.
        ok = ok && log.count(kChangesDetected) == 1 && SaveData::Instance->Password == "Zz9Yy8Xx";
        log.clear();
        // The defaults were written with the new constant, so this second start must find nothing
        // wrong.
        startRun();
        ok = ok && log.count(kChangesDetected) == 0;
        ::_exit(ok ? 0 : 1);
    };
    // The parent sees only how the child ended, so the checks are gathered in one flag and
    // returned as the exit code.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
