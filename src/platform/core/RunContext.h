#pragma once
// RunContext: what one run of the game owns besides its objects: the random source, the main-thread
// queue, the screen, the device record, the data paths, the prefs and the game's own run-wide records
// and scene singletons. Each piece keeps its state in the context's store, so a new engine (each owns
// one) is a fresh world and no reset hooks are needed.
// Needs: the static entry points (Random, Screen, Prefs, ...) keep working with no engine at all, as
//   storage-only tests and tools use them.
// How: a store of records keyed by type, made on first use and ended with the context in reverse
//   order of making. current() is the current engine's context; with no engine it is the process's
//   default context, which lives until the program ends and is never reset. Main thread only, except
//   the main-thread queue (see MainThread).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/MainThread.h"

// How a run starts; read when each piece first makes its state, so give it before the first scene
// builds.
struct RunOptions {
    std::string dataDir = {};                // the save folder; empty: $WAYMARK_DATA_DIR and on
    std::string dataRoot = {};               // levels and resources; empty: $WAYMARK_DATA_ROOT and on
    std::optional<std::uint64_t> seed = {};  // the random source's seed; unset: Random::kDefaultSeed
};

class RunContext {
public:
    using Options = RunOptions;

    explicit RunContext(Options options = {});
    ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    // The current engine's context, else the process's default one.
    static RunContext& current();
    // The context of code that runs with no engine: made on first use (from any thread) and kept
    // until the program ends.
    static RunContext& processDefault();
    // The engine calls this when its current engine changes; nullptr goes back to the default context.
    static void setCurrent(RunContext* context);

    const Options& options() const { return options_; }
    MainThread::Queue& mainThreadQueue() { return *queue_; }
    const std::shared_ptr<MainThread::Queue>& sharedMainThreadQueue() const { return queue_; }

    // The context's record of type T, made on first use: T(RunContext&) when T has such a
    // constructor, else T().
    template <class T>
    T& get();
    // The record of type T if it has been made.
    template <class T>
    T* find() const;

private:
    struct Entry {
        virtual ~Entry() = default;
    };
    template <class T>
    struct Holder final : Entry {
        template <class... Args>
        explicit Holder(Args&&... args) : value(std::forward<Args>(args)...) {}
        T value;
    };

    // A small number for each type, the same in every context: the record's place in slots_.
    static std::size_t nextSlot();
    template <class T>
    static std::size_t slotOf() {
        static const std::size_t slot = nextSlot();
        return slot;
    }
    void keep(std::size_t slot, std::unique_ptr<Entry> entry);

    Options options_;
    std::shared_ptr<MainThread::Queue> queue_;
    std::vector<Entry*> slots_;                 // by slot, for look-ups
    std::vector<std::unique_ptr<Entry>> made_;  // in order of making, ended in reverse
};

template <class T>
T& RunContext::get() {
    const std::size_t slot = slotOf<T>();
    if (slot < slots_.size() && slots_[slot]) return static_cast<Holder<T>*>(slots_[slot])->value;
    std::unique_ptr<Holder<T>> made;
    if constexpr (std::is_constructible_v<T, RunContext&>) {
        made = std::make_unique<Holder<T>>(*this);
    } else {
        made = std::make_unique<Holder<T>>();
    }
    T& value = made->value;
    keep(slot, std::move(made));
    return value;
}

template <class T>
T* RunContext::find() const {
    const std::size_t slot = slotOf<T>();
    if (slot >= slots_.size() || !slots_[slot]) return nullptr;
    return &static_cast<Holder<T>*>(slots_[slot])->value;
}
