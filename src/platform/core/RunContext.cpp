/*
 * Makes, finds and ends the per-run store of records, and switches which run is current; with none
 * set, callers fall back to one process-wide context.
 */
#include "platform/core/RunContext.h"

#include <atomic>
#include <utility>

namespace {

RunContext* currentContext = nullptr;

}  // namespace

RunContext& RunContext::processDefault() {
    static RunContext context;
    return context;
}

RunContext::RunContext(Options options)
    : options_(std::move(options)), queue_(std::make_shared<MainThread::Queue>()) {}

RunContext::~RunContext() {
    queue_->close();
    // Records end newest first: one made later may lean on one made earlier.
    slots_.clear();
    while (!made_.empty()) made_.pop_back();
}

RunContext& RunContext::current() {
    return currentContext ? *currentContext : processDefault();
}

void RunContext::setCurrent(RunContext* context) {
    currentContext = context;
    // Goes through current(), so a null context makes the main thread follow the default context's
    // queue.
    MainThread::followRun(current().queue_);
}

std::size_t RunContext::nextSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void RunContext::keep(std::size_t slot, std::unique_ptr<Entry> entry) {
    // Slot numbers are shared by all contexts, so gaps are filled with null, meaning not made:
    // slot 5 in an empty store gives six places.
    if (slot >= slots_.size()) slots_.resize(slot + 1, nullptr);
    slots_[slot] = entry.get();
    made_.push_back(std::move(entry));
}
