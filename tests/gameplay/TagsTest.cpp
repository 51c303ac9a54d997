// Tags join the level builders to the gameplay: a builder marks an object, the gameplay asks for the
// mark. A tag set that nothing asks for, or asked for and never set, is a rule that silently never
// fires. The tags set come from building every level through the builders; the tags asked for come
// from the game's sources, so neither side is a list kept by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "content/LevelCatalog.h"
#include "gameplay/PlayFixture.h"
#include "gameplay/Tags.h"
#include "platform/render/Camera.h"

namespace {
namespace fs = std::filesystem;

const fs::path kSourceRoot = WAYMARK_SOURCE_ROOT;

// Tags the engine itself gives a meaning to: the default of every object, which nothing asks for by
// name, and the camera's.
const std::set<std::string> kEngineTags = {std::string(Tags::Untagged), Camera::kMainCameraTag};

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string where(const fs::path& file, const std::string& text, std::ptrdiff_t at) {
    auto line = 1 + std::count(text.begin(), text.begin() + at, '\n');
    return fs::relative(file, kSourceRoot).string() + ":" + std::to_string(line);
}

// The game's own code: every source folder but the engine layer, whose tags are its own.
std::vector<fs::path> gameSources() {
    std::vector<fs::path> out;
    for (auto& entry : fs::recursive_directory_iterator(kSourceRoot)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
        if (fs::relative(p, kSourceRoot).begin()->string() == "platform") continue;
        out.push_back(p);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Each Tags::Name with its text, as Tags.h defines them.
std::map<std::string, std::string> tagConstants() {
    const std::string text = readFile(kSourceRoot / "gameplay" / "Tags.h");
    const std::string type = "std::string_view ";
    std::map<std::string, std::string> out;
    for (auto at = text.find(type); at != std::string::npos; at = text.find(type, at + 1)) {
        auto nameBegin = at + type.size(), nameEnd = nameBegin;
        while (nameEnd < text.size() && isWordChar(text[nameEnd])) ++nameEnd;
        auto open = text.find('"', nameEnd), close = text.find('"', open + 1);
        out[text.substr(nameBegin, nameEnd - nameBegin)] = text.substr(open + 1, close - open - 1);
    }
    return out;
}

// From `begin` to the first of `stops` outside brackets.
std::string expressionFrom(const std::string& text, std::size_t begin, std::string_view stops) {
    int depth = 0;
    std::size_t i = begin;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (depth == 0 && stops.find(c) != std::string_view::npos) break;
        if (c == '(') ++depth;
        if (c == ')') --depth;
    }
    return text.substr(begin, i - begin);
}

// Where the game's code asks for a tag and where it sets one, by tag text, and every tag expression
// the scan cannot follow (a string literal, a variable).
struct SourceTags {
    std::map<std::string, std::vector<std::string>> asked, set;
    std::vector<std::string> unfollowed;
};

SourceTags scanSources() {
    const auto constants = tagConstants();
    SourceTags out;
    auto record = [&](std::map<std::string, std::vector<std::string>>& into, const std::string& expression,
                      const std::string& at) {
        const std::string prefix = "Tags::";
        bool followed = false;
        for (auto c = expression.find(prefix); c != std::string::npos; c = expression.find(prefix, c + 1)) {
            auto nameEnd = c + prefix.size();
            while (nameEnd < expression.size() && isWordChar(expression[nameEnd])) ++nameEnd;
            auto found = constants.find(expression.substr(c + prefix.size(), nameEnd - c - prefix.size()));
            if (found == constants.end()) continue;
            into[found->second].push_back(at);
            followed = true;
        }
        if (expression.find("Camera::kMainCameraTag") != std::string::npos) {
            into[Camera::kMainCameraTag].push_back(at);
            followed = true;
        }
        if (!followed || expression.find('"') != std::string::npos) {
            out.unfollowed.push_back(at + ": " + expression);
        }
    };
    for (const fs::path& file : gameSources()) {
        const std::string text = readFile(file);
        for (std::string_view call : {"compareTag(", "findWithTag(", "findObjectsWithTag("}) {
            for (auto at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
                if (at > 0 && isWordChar(text[at - 1])) continue;
                record(out.asked, expressionFrom(text, at + call.size(), ")"), where(file, text, at));
            }
        }
        // `tag == x` and `tag != x` ask; `tag = x` sets.
        for (auto at = text.find("tag"); at != std::string::npos; at = text.find("tag", at + 1)) {
            auto next = at + 3;
            if ((at > 0 && isWordChar(text[at - 1])) || (next < text.size() && isWordChar(text[next])))
                continue;
            while (next < text.size() && text[next] == ' ') ++next;
            if (text.compare(next, 2, "==") == 0 || text.compare(next, 2, "!=") == 0) {
                record(out.asked, expressionFrom(text, next + 2, ";)&|"), where(file, text, at));
            } else if (next < text.size() && text[next] == '=') {
                record(out.set, expressionFrom(text, next + 1, ";"), where(file, text, at));
            }
        }
    }
    return out;
}

}  // namespace

class TagsTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        sources_ = scanSources();
        auto catalog = LevelCatalog::loadAll(std::string(WAYMARK_DATA_ROOT) + "/levels");
        ASSERT_FALSE(catalog.error) << *catalog.error;
        // The play scene, then a copy of every level in it.
        open(catalog.levels);
        for (const Template& level : manager().Levels) instantiate(level);
        for (auto& o : Engine::current().objects()) {
            if (o && !o->isDestroyed()) built_.emplace(o->tag, o->name);
        }
    }

    SourceTags sources_;
    std::map<std::string, std::string> built_;  // each tag on a built object, with one object's name
};

TEST_F(TagsTest, TheGameNamesTagsOnlyThroughTheirConstants) {
    // What the scan cannot follow, the two checks below cannot see.
    EXPECT_TRUE(sources_.unfollowed.empty()) << ::testing::PrintToString(sources_.unfollowed);
    EXPECT_FALSE(sources_.asked.empty()) << "the scan found no tag asked for: it no longer reads the code";
}

TEST_F(TagsTest, EveryTagSetIsAskedFor) {
    for (const auto& [tag, object] : built_) {
        if (kEngineTags.count(tag)) continue;
        EXPECT_TRUE(sources_.asked.count(tag))
            << "\"" << tag << "\" is set on " << object << " but nothing asks for it";
    }
    for (const auto& [tag, places] : sources_.set) {
        if (kEngineTags.count(tag)) continue;
        EXPECT_TRUE(sources_.asked.count(tag))
            << "\"" << tag << "\" is set at " << places.front() << " but nothing asks for it";
    }
}

TEST_F(TagsTest, EveryTagAskedForIsSetByABuilder) {
    for (const auto& [tag, places] : sources_.asked) {
        EXPECT_TRUE(built_.count(tag))
            << "\"" << tag << "\" is asked for at " << places.front() << " but no level's objects carry it";
    }
}
