#pragma once
// Threads that share one cursor's long reads: the cursor offers a read as numbered pieces, and
// it and the helpers each take the next piece not yet taken until none is left, so none waits
// long for another, and a busy machine that gives the helpers no processor leaves the cursor to
// run them all. The helpers sleep once a read is done: one woken late leaves its pieces to the
// cursor, while one kept awake takes a processor the readers' callers want. Stopped when
// destroyed.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ryn
{

class WnlogReadHelpers
{
public:
    // Runs piece `piece` of a read; `worker` is 0 on the cursor's thread and 1 to the number of
    // helpers on theirs.
    using Run = void (*)(void* context, std::uint32_t piece, std::uint32_t worker);

    explicit WnlogReadHelpers(std::uint32_t helpers);
    ~WnlogReadHelpers();
    WnlogReadHelpers(const WnlogReadHelpers&) = delete;
    WnlogReadHelpers& operator=(const WnlogReadHelpers&) = delete;

    std::uint32_t helperCount() const { return static_cast<std::uint32_t>(m_threads.size()); }
    // Runs pieces 0 to pieces - 1 of `run` here and on the helpers, returning once all ran; then
    // rethrows the first exception one of them threw.
    void runPieces(Run run, void* context, std::uint32_t pieces);

private:
    void serve(std::uint32_t worker);
    // Takes and runs pieces until none is left, keeping the first exception met.
    void takePieces(std::uint32_t worker);
    // Returns once `done()` holds: spinning a while, then sleeping until told.
    void waitFor(const std::function<bool()>& done, std::chrono::microseconds spin);
    void wakeSleepers();

    Run m_run = nullptr;
    void* m_context = nullptr;
    std::uint32_t m_pieces = 0;
    std::atomic<std::uint32_t> m_next{0};
    // Counts the reads offered; the read open to helpers (0 once its cursor took the last piece
    // and waits for them), and the helpers inside it.
    std::atomic<std::uint32_t> m_offered{0};
    std::atomic<std::uint32_t> m_open{0};
    std::atomic<std::uint32_t> m_inside{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_errorMutex;
    std::exception_ptr m_error;
    // Threads that waited too long sleep here.
    std::atomic<int> m_sleepers{0};
    std::mutex m_mutex;
    std::condition_variable m_woken;
    std::vector<std::thread> m_threads;
};

} // namespace ryn
