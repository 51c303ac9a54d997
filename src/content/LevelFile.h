#pragma once
// LevelFile: reads one level file (data/levels/NN.json) into a LevelSpec and checks every field on
// the way in. An error names the file, the field and what was expected:
//   07.json: vehicles[2].colour: expected one of "blue", "green", "yellow", "red", got "teal"

#include <string>
#include <string_view>
#include <variant>

#include "content/LevelSpec.h"

class LevelFile {
public:
    struct Result {
        std::variant<LevelSpec, std::string> value;
        bool ok() const { return value.index() == 0; }
        const LevelSpec& spec() const { return std::get<0>(value); }
        const std::string& error() const { return std::get<1>(value); }
    };

    static Result parse(std::string_view fileName, std::string_view text);
    static Result load(const std::string& path);
    // The JSON text of a level; reading it back gives the same level.
    static std::string write(const LevelSpec& spec);

    // The board is at most this big either way, in world units.
    static constexpr float kMaxBoardSide = 60.0f;
};
