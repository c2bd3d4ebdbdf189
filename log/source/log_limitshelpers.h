#pragma once
// The helper threads of a limits pass: rounds of independent tasks as ulvo::HelperThreads runs
// them, but a helper that finds a round done keeps looking for the next one for a moment before
// it sleeps. A pass's rounds follow each other closely, and a helper woken from its sleep under
// load starts late, leaving the round's tasks to the threads already awake.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace ryn
{

class LimitsHelpers
{
public:
    explicit LimitsHelpers(std::size_t helpers);
    ~LimitsHelpers();
    LimitsHelpers(const LimitsHelpers&) = delete;
    LimitsHelpers& operator=(const LimitsHelpers&) = delete;

    // Runs task(0) to task(count - 1), on the helpers and the calling thread, and returns once all
    // have ended. Tasks must not throw.
    void run(std::size_t count, const std::function<void(std::size_t)>& task);
    // As run, each task also told the thread it runs on: 0 for the calling thread, 1 to
    // helpers() for the helpers. A thread runs one task at a time.
    void runOnThreads(std::size_t count,
                      const std::function<void(std::size_t task, std::size_t thread)>& task);
    std::size_t helpers() const { return m_threads.size(); }

private:
    void serve(std::size_t thread);
    // Runs tasks of round `round` until none is left or the round is over.
    void takeTasks(std::uint32_t round, std::size_t thread);
    // Waits until the word leaves `seen`: looks for a while, then sleeps.
    static void awaitChange(const std::atomic<std::uint64_t>& word, std::uint64_t seen,
                            std::atomic<std::uint32_t>& sleepers);

    // The round's number in the high half, the next task to take in the low half: a helper late
    // for a round can take no task of the next one.
    std::atomic<std::uint64_t> m_claims{0};
    // Tasks of the round that have ended, with the round's number in the high half.
    std::atomic<std::uint64_t> m_ended{0};
    std::atomic<std::uint32_t> m_helpersAsleep{0};
    std::atomic<std::uint32_t> m_callerAsleep{0};
    std::atomic<const std::function<void(std::size_t, std::size_t)>*> m_task{nullptr};
    // The round's number in the high half and its task count in the low half.
    std::atomic<std::uint64_t> m_roundCount{0};
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

} // namespace ryn
