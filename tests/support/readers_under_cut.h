#pragma once
// Files cut short under readers that are busy on them: `readLoop(seed, cutDone)` runs on eight
// threads, `cut` runs once `reads` has passed `readsBefore`, `cutDone` is set once it returned,
// and the threads are joined whatever `cut` did, so that a failed assertion in it still ends the
// test cleanly.
#include <atomic>
#include <thread>
#include <vector>

namespace ryn::testing
{

// Whether a read loop goes on: for at least `least` reads, and until `afterCut` of them began
// after the cut, so that fast readers cannot all finish before the cut bites.
class ReadsPastCut
{
public:
    ReadsPastCut(const std::atomic<bool>& cutDone, int least, int afterCut)
        : m_cutDone(cutDone), m_least(least), m_afterCut(afterCut)
    {
    }
    bool operator()()
    {
        if (m_cutDone.load())
            --m_afterCut;
        return m_done++ < m_least || m_afterCut >= 0;
    }

private:
    const std::atomic<bool>& m_cutDone;
    int m_least;
    int m_afterCut;
    int m_done = 0;
};

template<class ReadLoop, class Cut>
void cutUnderEightReaders(const ReadLoop& readLoop, unsigned firstSeed, const std::atomic<int>& reads,
                          int readsBefore, const Cut& cut)
{
    std::atomic<bool> cutDone{false};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 8; ++t)
        threads.emplace_back([&readLoop, &cutDone, seed = firstSeed + t] { readLoop(seed, cutDone); });
    while (reads.load() < readsBefore)
        std::this_thread::yield();
    cut();
    cutDone = true;
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace ryn::testing
