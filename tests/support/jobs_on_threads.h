#pragma once
// Runs job(0) to job(count - 1) each on a thread of its own, the last started first, and waits for
// them all: a stand-in for helper threads that finish in any order.
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

inline void runJobsOnThreads(std::size_t count, const std::function<void(std::size_t)>& job)
{
    std::vector<std::thread> threads;
    for (std::size_t i = count; i-- > 0;)
        threads.emplace_back(job, i);
    for (std::thread& thread : threads)
        thread.join();
}
