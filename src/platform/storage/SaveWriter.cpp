#include "platform/storage/SaveWriter.h"

#include <algorithm>
#include <utility>

#include "platform/core/MainThread.h"
#include "platform/core/RunContext.h"
#include "platform/storage/FileSystem.h"

namespace {

// Every live writer, so that waitForAll() can reach them from anywhere.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::vector<SaveWriter*>& registry() {
    static std::vector<SaveWriter*> all;
    return all;
}

}  // namespace

SaveWriter::SaveWriter() {
    // Room for the few requests a run has on their way at once (a save waiting while one is written, a
    // preference file beside it), made with the writer rather than in the frame of the first save.
    constexpr std::size_t kRequests = 4, kPathRoom = 256, kTextRoom = 4096, kAnswers = 4;
    waiting_.reserve(kRequests);
    done_.reserve(kRequests);
    answering_.reserve(kRequests);
    spare_.resize(kRequests);
    for (Request& r : spare_) {
        r.path.reserve(kPathRoom);
        r.text.reserve(kTextRoom);
        r.answers.reserve(kAnswers);
    }
    std::lock_guard lock(registryMutex());
    registry().push_back(this);
}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(registryMutex());
        std::erase(registry(), this);
    }
    waitUntilIdle();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

SaveWriter& SaveWriter::current() {
    return RunContext::current().get<SaveWriter>();
}

void SaveWriter::submit(const std::string& path, std::string text, Answer answer) {
    add(path, std::move(text), {}, std::move(answer));
}

void SaveWriter::submitMade(const std::string& path, Maker make, Answer answer) {
    add(path, {}, std::move(make), std::move(answer));
}

void SaveWriter::add(const std::string& path, std::string text, Maker make, Answer answer) {
    {
        std::unique_lock lock(mutex_);
        auto same =
            std::find_if(waiting_.begin(), waiting_.end(), [&](const Request& r) { return r.path == path; });
        if (same != waiting_.end()) {
            same->text = std::move(text);
            same->make = std::move(make);
            same->answers.push_back(std::move(answer));
        } else {
            Request r;
            if (!spare_.empty()) {
                r = std::move(spare_.back());
                spare_.pop_back();
            }
            r.path.assign(path);
            if (make) {
                r.text.clear();  // the maker fills it, in the room of the texts before
            } else {
                r.text = std::move(text);
            }
            r.make = std::move(make);
            r.answers.push_back(std::move(answer));
            waiting_.push_back(std::move(r));
        }
        if (!worker_.joinable() && !MainThread::workersAllowed()) {
            // No thread to write it: it is written now, and answered at the next drain as the worker's are.
            while (!waiting_.empty()) writeFirst(lock);
            return;
        }
        if (!worker_.joinable()) worker_ = MainThread::startWorker([this] { run(); });
    }
    wake_.notify_one();
}

void SaveWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping, and nothing is left to write
        writeFirst(lock);
    }
}

void SaveWriter::writeFirst(std::unique_lock<std::mutex>& lock) {
    Request r = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    writing_ = true;
    lock.unlock();
    if (r.make) {
        r.text.clear();
        r.make(r.text);
    }
    std::string reason;
    const bool written = FileSystem::writeAtomic(r.path, r.text, &reason);
    lock.lock();
    writing_ = false;
    done_.push_back({std::move(r), written, std::move(reason)});
    // The answers wait for the main thread; the frame loop gives them at its next drain. The run's
    // own writer is asked there: the queue belongs to this writer's run.
    MainThread::post([] { SaveWriter::current().answer(); });
    idle_.notify_all();
}

void SaveWriter::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

void SaveWriter::flush() {
    waitUntilIdle();
    answer();
}

void SaveWriter::answer() {
    // An answer may flush the writer again (a save that waits for the one before it): that inner call
    // answers with a list of its own, so the outer one's is left alone.
    std::vector<Done> own;
    std::vector<Done>& done = inAnswer_ ? own : answering_;
    {
        std::lock_guard lock(mutex_);
        if (done_.empty()) return;
        done.swap(done_);
    }
    const bool outer = !inAnswer_;
    inAnswer_ = true;
    for (Done& d : done) {
        for (Answer& a : d.request.answers) a(d.written, d.reason);
    }
    if (outer) inAnswer_ = false;
    std::lock_guard lock(mutex_);
    for (Done& d : done) {
        d.request.answers.clear();
        d.request.make = nullptr;
        spare_.push_back(std::move(d.request));
    }
    done.clear();  // keeps its room for the next answers
}

void SaveWriter::waitForAll() {
    std::lock_guard lock(registryMutex());
    for (SaveWriter* w : registry()) w->waitUntilIdle();
}
