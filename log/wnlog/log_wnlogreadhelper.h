#pragma once
// A thread that shares one cursor's long reads: the cursor offers a read as numbered pieces, and
// it and the helper each take the next piece not yet taken until none is left, so neither waits
// long for the other and a busy machine that gives the helper no processor leaves the cursor to
// run them all. The thread stays awake a little between reads, since a reader stepping through a
// file offers the next one soon; it sleeps after. Stopped when destroyed.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

namespace ryn
{

class WnlogReadHelper
{
public:
    // Runs piece `piece` of a read; `worker` is 0 on the cursor's thread and 1 on the helper's.
    using Run = void (*)(void* context, std::uint32_t piece, std::uint32_t worker);

    WnlogReadHelper();
    ~WnlogReadHelper();
    WnlogReadHelper(const WnlogReadHelper&) = delete;
    WnlogReadHelper& operator=(const WnlogReadHelper&) = delete;

    // Runs pieces 0 to pieces - 1 of `run` here and on the helper, returning once all ran; then
    // rethrows what one of them threw.
    void runPieces(Run run, void* context, std::uint32_t pieces);

private:
    enum State : std::uint32_t
    {
        kIdle,
        kOffered,
        kTaken,
        kDone,
        kStopped,
    };

    void serve();
    // Takes and runs pieces until none is left: the first exception met.
    std::exception_ptr takePieces(std::uint32_t worker);
    // Waits while the state is `state`.
    void waitWhile(State state, std::chrono::microseconds spin);
    void setState(State state);

    Run m_run = nullptr;
    void* m_context = nullptr;
    std::uint32_t m_pieces = 0;
    std::atomic<std::uint32_t> m_next{0};
    std::exception_ptr m_error;
    std::atomic<std::uint32_t> m_state{kIdle};
    // The side that waited too long sleeps here.
    std::atomic<int> m_sleepers{0};
    std::mutex m_mutex;
    std::condition_variable m_woken;
    std::thread m_thread;
};

} // namespace ryn
