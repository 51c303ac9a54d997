// How the development log's rich-text tags read on a terminal and in a pipe or a file.

#include <gtest/gtest.h>

#include "platform/log/Log.h"

namespace {

// One input with its two expected outputs: plain for render(text, false), ansi for render(text,
// true).
struct Rendering {
    const char* name;
    const char* text;
    const char* plain;
    const char* ansi;
};

// A closing tag is rendered without regard to its opening one, so an unknown colour still leaves a
// reset: "x\x1b[0m". Italic and size tags vanish in both forms, having no escape code here, while
// text that is no known, complete tag passes through unchanged.
const Rendering kRenderings[] = {
    {"colour", "<color=Green>New Save Game File Created</color>/d/SaveFile.json",
     "New Save Game File Created/d/SaveFile.json",
     "\x1b[32mNew Save Game File Created\x1b[0m/d/SaveFile.json"},
    {"colour name in any case", "<color=RED>x</color>", "x", "\x1b[31mx\x1b[0m"},
    {"colour in the middle", "Loading Game :<color=Green> Successful</color>", "Loading Game : Successful",
     "Loading Game :\x1b[32m Successful\x1b[0m"},
    {"unknown colour loses its tag", "<color=#ff8800>x</color>", "x", "x\x1b[0m"},
    {"bold, italic and size", "<b>a</b> <i>b</i> <size=20>c</size>", "a b c", "\x1b[1ma\x1b[0m b c"},
    {"not a tag stays", "1 < 2 and 3 > 2, <unknown>", "1 < 2 and 3 > 2, <unknown>",
     "1 < 2 and 3 > 2, <unknown>"},
    {"unclosed tag stays", "<color=Red", "<color=Red", "<color=Red"},
    {"empty", "", "", ""},
};

TEST(TerminalLogSinkTest, TagsBecomeColoursOnATerminalAndGoInAPipe) {
    for (const auto& c : kRenderings) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TerminalLogSink::render(c.text, false), c.plain);
        EXPECT_EQ(TerminalLogSink::render(c.text, true), c.ansi);
    }
}

// Tags are turned into colours or dropped in TerminalLogSink::render, not when a line is logged,
// so other sinks get the text as it was written.
TEST(TerminalLogSinkTest, TheLogItselfKeepsTheTags) {
    LogCapture capture;
    Log::info("<color=Red>Changes Detected</color>");
    EXPECT_TRUE(capture.contains("<color=Red>Changes Detected</color>"));
}

}  // namespace
