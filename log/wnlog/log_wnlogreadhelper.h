#pragma once
// A thread that runs part of one cursor's long reads beside it: the cursor offers it a piece of
// work, does its own piece, then waits for the helper's, or runs the piece itself when the
// helper has not taken it yet (a busy machine may not give the helper a processor soon). The
// thread stays awake a little between pieces, since a reader stepping through a file offers the
// next one soon; it sleeps after. Stopped when destroyed.
#include <atomic>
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
    WnlogReadHelper();
    ~WnlogReadHelper();
    WnlogReadHelper(const WnlogReadHelper&) = delete;
    WnlogReadHelper& operator=(const WnlogReadHelper&) = delete;

    // Offers `run(context)` to the helper; at most one piece at a time.
    void offer(void (*run)(void*), void* context);
    // Runs the piece offered last here unless the helper took it, then waits for it; rethrows
    // what it threw.
    void finish();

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
    // Waits while the state is `state`.
    void waitWhile(State state, int spins);
    void setState(State state);

    void (*m_run)(void*) = nullptr;
    void* m_context = nullptr;
    std::exception_ptr m_error;
    std::atomic<std::uint32_t> m_state{kIdle};
    // The side that waited too long sleeps here.
    std::atomic<int> m_sleepers{0};
    std::mutex m_mutex;
    std::condition_variable m_woken;
    std::thread m_thread;
};

} // namespace ryn
