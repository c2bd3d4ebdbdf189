#pragma once
// Runs a function on a thread with a small stack, so that code which must not recurse over deep
// data fails loudly (a crash) instead of passing on the main thread's large stack.
#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <stdexcept>

namespace ryn::test
{

inline void runOnSmallStack(const std::function<void()>& work, std::size_t stackBytes = 256 * 1024)
{
    struct Job
    {
        const std::function<void()>* work;
        std::exception_ptr failure;
    } job{&work, nullptr};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    const int created = pthread_create(
        &thread, &attributes,
        [](void* context) -> void*
        {
            auto* running = static_cast<Job*>(context);
            try
            {
                (*running->work)();
            }
            catch (...)
            {
                running->failure = std::current_exception();
            }
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attributes);
    if (created != 0)
        throw std::runtime_error("cannot start a thread");
    pthread_join(thread, nullptr);
    if (job.failure)
        std::rethrow_exception(job.failure);
}

} // namespace ryn::test
