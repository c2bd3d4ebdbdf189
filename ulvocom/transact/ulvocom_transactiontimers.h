#pragma once
// The timers of the ECU transactions: step handlers run on the engine thread, where no toolkit
// timer can be made, so the default hands each timer to the GUI thread's timer service.
#include <cstdint>
#include <functional>

namespace ulvocom
{

class TransactionTimers
{
public:
    virtual ~TransactionTimers() = default;
    // Calls `callback` once, `ms` milliseconds from now; may be called from any thread.
    virtual void singleShot(std::uint32_t ms, std::function<void()> callback);
    // Milliseconds on a clock that does not wrap.
    virtual std::uint64_t now();
};

} // namespace ulvocom
