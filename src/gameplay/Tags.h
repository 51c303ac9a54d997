#pragma once
// Tags: the scene tags that the level builders set and the gameplay asks for. Each constant is named
// after its text, letter for letter, so a tag reads the same in code, in a dump and in a scene.
// tests/gameplay/TagsTest.cpp checks that every tag the builders set is asked for and the reverse.

#include <string_view>

namespace Tags {
// The engine's default: an object with no tag. A parking spot whose vehicle has arrived takes it.
inline constexpr std::string_view Untagged = "Untagged";

// A vehicle that can crash and be hurt by hurdles.
inline constexpr std::string_view Player = "Player";
// A vehicle's start point: pressing on it begins the vehicle's route.
inline constexpr std::string_view StartPoint = "StartPoint";
// Ground on which the finger's drawing ends.
inline constexpr std::string_view sand = "sand";
inline constexpr std::string_view coins = "coins";
inline constexpr std::string_view goldkey = "goldkey";
// A hurdle that stays where it is built.
inline constexpr std::string_view hurdle = "hurdle";
// A hurdle with a body, put back in its first pose after each attempt.
inline constexpr std::string_view Editablehurdle = "Editablehurdle";
// A hurdle only the truck's extra volume notices.
inline constexpr std::string_view placeablehurdles = "placeablehurdles";
// A parking spot that still accepts its vehicle.
inline constexpr std::string_view endpoints = "endpoints";
}  // namespace Tags
