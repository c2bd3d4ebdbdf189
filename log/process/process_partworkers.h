#pragma once
// Helper threads that share one piece of work with the thread that asks for it: each takes its
// part, and the work returns once every part is done, so that the caller may go on with what
// the parts wrote as if it had written it itself.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ryn::logger
{

class PartWorkers
{
public:
    explicit PartWorkers(std::size_t helpers);
    ~PartWorkers();
    PartWorkers(const PartWorkers&) = delete;
    PartWorkers& operator=(const PartWorkers&) = delete;

    // The caller's part and the helpers'.
    std::size_t parts() const { return m_threads.size() + 1; }
    // Runs work(part) for every part, part 0 on the calling thread; throws what the first part
    // to fail threw, once all have ended.
    void run(const std::function<void(std::size_t)>& work);

private:
    void serve(std::size_t part);

    std::mutex m_mutex;
    std::condition_variable m_started;
    std::condition_variable m_finished;
    const std::function<void(std::size_t)>* m_work = nullptr;
    std::uint64_t m_round = 0;
    std::size_t m_pending = 0;
    bool m_stop = false;
    std::vector<std::exception_ptr> m_errors;
    std::vector<std::thread> m_threads;
};

} // namespace ryn::logger
