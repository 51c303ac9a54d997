// Every input a fuzz run ever found, and every seed, through its fuzz target in the plain test run: a
// fault once found stays fixed, and the targets' promises hold for the game's own files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace {

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzRegressionTest, KeptInputsAndSeedsPassEveryTarget) {
    const std::filesystem::path root = WAYMARK_REPO_ROOT;
    for (const auto& target : FuzzTargets::kTargets) {
        std::vector<std::filesystem::path> inputs = filesIn(root / target.seeds);
        EXPECT_FALSE(inputs.empty()) << target.name << ": no seeds in " << target.seeds;
        for (const auto& kept : filesIn(root / "tests/fuzz/regressions" / target.name))
            inputs.push_back(kept);
        for (const auto& input : inputs) {
            SCOPED_TRACE(input.string());
            std::ifstream in(input, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
            // A broken promise aborts, which fails this test with the input named above.
            EXPECT_EQ(target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        }
    }
}

}  // namespace
