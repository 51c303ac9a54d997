#pragma once
// SaveWriter: writes files atomically (FileSystem::writeAtomic) on a worker thread, so that the frame that
// asks for a save does not wait for the disk. For each file the newest text wins: a request that comes
// while an older one for the same file still waits replaces its text, and both are answered by the one
// write. Answers come back on the main thread: the worker posts them to the run's main-thread queue, and
// flush() waits for every write asked for so far and answers what is done at once.
// One per run (current()); the run waits for its writes as it ends. waitForAll() waits for the writes of
// every run: the last thing a program does before it ends abruptly (its display gone).
// A request written and answered is kept with its room (path, text, list of answers) for the next one,
// so that a save in steady state, its write and its answer make no allocation here.
// Where there are no threads (MainThread::workersAllowed()), submit() writes the file itself before it
// returns; the answers still come at the next drain.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SaveWriter {
public:
    // Main thread: whether the file is on disk, and why not.
    using Answer = std::function<void(bool written, const std::string& reason)>;

    SaveWriter();
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    static SaveWriter& current();

    // Worker thread: puts the whole text of a file into `text` (empty, with the room of texts made before),
    // when it comes to be written.
    using Maker = std::function<void(std::string& text)>;

    // Any thread: `text` is to be the whole of `path`.
    void submit(const std::string& path, std::string text, Answer answer);
    // Any thread: what `make` gives, on the worker's thread just before the write, is to be the whole of
    // `path`. For a caller whose frame must not build the text; `make` must give the newest text then.
    void submitMade(const std::string& path, Maker make, Answer answer);
    // Any thread: waits until every file submitted so far is written or has failed (answers are not given).
    void waitUntilWritten() { waitUntilIdle(); }
    // Main thread: returns once every file submitted so far is written or has failed, and their answers
    // have been given.
    void flush();
    // Main thread: gives the answers of the writes done so far.
    void answer();
    // Any thread: waits for every run's writes to land (answers are not given).
    static void waitForAll();

private:
    struct Request {
        std::string path;
        std::string text;
        Maker make;  // when set, makes the text in place of `text`
        std::vector<Answer> answers;
    };
    void add(const std::string& path, std::string text, Maker make, Answer answer);
    struct Done {
        Request request;
        bool written;
        std::string reason;
    };
    void run();
    // Writes the first waiting request with the lock let go meanwhile; `lock` is held before and after.
    void writeFirst(std::unique_lock<std::mutex>& lock);
    void waitUntilIdle();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Request> waiting_;
    std::vector<Request> spare_;   // answered, kept for their room
    std::vector<Done> done_;       // written, waiting for the main thread
    std::vector<Done> answering_;  // being answered (main thread only)
    bool inAnswer_ = false;        // main thread only: an answer that flushes answers with a list of its own
    bool writing_ = false;
    bool stopping_ = false;
    std::thread worker_;
};
