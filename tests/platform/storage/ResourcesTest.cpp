/*
 * Builds a temporary data root on disk and checks what Resources::load returns and logs against
 * it. SetUp points Application at the folder before a test loads anything, and TearDown undoes
 * that before deleting the folder, because the root is set through a static call and outlasts the
 * fixture. A load that fails must give nullopt and leave one log line, which LogCapture collects.
 */
#include "platform/storage/Resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = FileSystem::createTempDirectory("waymark-resources");
        ASSERT_TRUE(dir);
        root_ = *dir;
        Application::setDataRoot(root_);
        ASSERT_TRUE(FileSystem::createDirectories(FileSystem::join(root_, "resources/TalvikDevKit")));
        ASSERT_TRUE(
            FileSystem::writeAtomic(FileSystem::join(root_, "resources/TalvikDevKit/TalvikDevKitMaster.json"),
                                    R"({"rateUs": "link"})"));
        // What an escaping path would reach if it were let through.
        ASSERT_TRUE(FileSystem::writeAtomic(FileSystem::join(root_, "secret.json"), "secret"));
    }
    void TearDown() override {
        Application::setDataRoot("");
        std::filesystem::remove_all(root_);
    }

    std::string root_;
};

TEST_F(ResourcesTest, LoadsByPathWithoutExtension) {
    EXPECT_EQ(Resources::load("TalvikDevKit/TalvikDevKitMaster"), R"({"rateUs": "link"})");
}

TEST_F(ResourcesTest, RefusesPathsThatCouldLeaveTheResourcesFolder) {
    // The last entry has a NUL inside it: 12 + 1 + 18 = 31 characters of a name that does load,
    // then \0 and x. The length 33 is passed so that the string does not end at the NUL.
    const std::string paths[] = {
        "../secret",
        "TalvikDevKit/../../secret",
        "/etc/passwd",
        "TalvikDevKit\\TalvikDevKitMaster",
        "..\\secret",
        "",
        std::string("TalvikDevKit/TalvikDevKitMaster\0x", 33),
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        // A new capture for each path, so that the count of one line starts from zero.
        LogCapture log;
        EXPECT_EQ(Resources::load(path), std::nullopt);
        // Stops the test here if nothing was logged, since lines()[0] is read next.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_THAT(log.lines()[0].text, StartsWith("Resources::load(\"" + path + "\"): "));
    }
}

TEST_F(ResourcesTest, MissingResourceLogsTheFileAndTheReason) {
    LogCapture log;
    EXPECT_EQ(Resources::load("TalvikDevKit/Missing"), std::nullopt);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0].text,
                StartsWith(FileSystem::join(root_, "resources/TalvikDevKit/Missing.json")));
    EXPECT_THAT(log.lines()[0].text, HasSubstr("No such file or directory"));
}

}  // namespace
