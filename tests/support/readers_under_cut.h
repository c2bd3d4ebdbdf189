#pragma once
// Files cut short under readers that are busy on them: `readLoop(seed)` runs on eight threads,
// `cut` runs once `reads` has passed `readsBefore`, and the threads are joined whatever `cut`
// did, so that a failed assertion in it still ends the test cleanly.
#include <atomic>
#include <thread>
#include <vector>

namespace ryn::testing
{

template<class ReadLoop, class Cut>
void cutUnderEightReaders(const ReadLoop& readLoop, unsigned firstSeed, const std::atomic<int>& reads,
                          int readsBefore, const Cut& cut)
{
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 8; ++t)
        threads.emplace_back(readLoop, firstSeed + t);
    while (reads.load() < readsBefore)
        std::this_thread::yield();
    cut();
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace ryn::testing
