/*
 * Keeps a queue of named textures in the current run's context. create() numbers and appends one
 * and drops the oldest beyond the limit; find() searches the same queue.
 */
#include "platform/image/SpriteTextures.h"

#include <deque>
#include <utility>

#include "platform/core/RunContext.h"

namespace {

struct RunSpriteTextures {
    std::deque<std::pair<std::string, TexturePtr>> kept;
    unsigned long next = 0;
};

}  // namespace

std::string SpriteTextures::create(TexturePtr texture) {
    auto& run = RunContext::current().get<RunSpriteTextures>();
    // The counter is not lowered when pictures drop out, so a name is not reused within a run: the
    // 17th create() returns "texture:16" and evicts "texture:0".
    std::string name = std::string(kPrefix) + std::to_string(run.next++);
    run.kept.emplace_back(name, std::move(texture));
    while (run.kept.size() > kKept) run.kept.pop_front();
    return name;
}

TexturePtr SpriteTextures::find(std::string_view name) {
    if (name.substr(0, kPrefix.size()) != kPrefix) return nullptr;
    auto* run = RunContext::current().find<RunSpriteTextures>();
    if (!run) return nullptr;
    for (const auto& [n, texture] : run->kept) {
        if (n == name) return texture;
    }
    return nullptr;
}
