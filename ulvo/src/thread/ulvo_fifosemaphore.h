#pragma once
// A counting semaphore that serves its waiters in the order they came, handing a released permit
// to the first of them. std::counting_semaphore lets the thread that released a permit take it
// straight back, which starves a writer of RwMutex behind a reader that locks once per block.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace ulvo
{

class FifoSemaphore
{
public:
    explicit FifoSemaphore(std::int32_t permits) : m_free(permits) {}
    FifoSemaphore(const FifoSemaphore&) = delete;
    FifoSemaphore& operator=(const FifoSemaphore&) = delete;

    // One permit, after every caller that started waiting earlier.
    void acquire();
    // A permit now, when one is free and nobody is in line; false otherwise.
    bool tryAcquire() noexcept { return m_waiting.load() == 0 && takeFree(); }
    // A free permit now, ahead of anyone in line; for callers that know nobody in line needs
    // more than one permit.
    bool tryAcquireAhead() noexcept { return takeFree(); }
    void release(std::int32_t permits = 1);

private:
    bool takeFree() noexcept;

    std::mutex m_mutex;
    std::condition_variable m_turn;
    std::atomic<std::int32_t> m_free;
    // Callers in line. While there are none, permits are taken and given back without the mutex,
    // so that readers locking once per block do not meet on it.
    std::atomic<std::uint32_t> m_waiting{0};
    // Tickets of waiting callers, under the mutex: m_serving is the first in line, m_nextTicket
    // the next to come.
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_serving = 0;
};

} // namespace ulvo
