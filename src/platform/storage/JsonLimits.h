#pragma once
// JsonLimits: how much JSON a reader accepts before it refuses the text. Each reader of a game file keeps
// its own constant, sized well above what the game itself writes, so a damaged or hostile file is refused
// with a message instead of costing memory, time or the stack.

#include <cstddef>

struct JsonLimits {
    std::size_t maxBytes = 4u << 20;        // the whole text
    std::size_t maxDepth = 64;              // lists and objects inside each other; the top level counts 1
    std::size_t maxEntries = 100000;        // entries of any one list or object
    std::size_t maxStringBytes = 4u << 20;  // any one text or key
};
