#pragma once
// Per-thread start and exit hooks. Services that keep state per thread (the crash reporter's
// handlers, maths evaluation buffers) register here, so thread code needs no link to them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace ulvo::thread
{

using HookId = std::uint64_t;

struct HookList;

// Registers a pair of hooks (either may be empty) for threads that start from now on.
HookId addHooks(std::function<void()> onStart, std::function<void()> onExit);
// Threads already running keep the hooks they started with; an unknown id changes nothing.
void removeHooks(HookId id);

// Runs the start hooks in registration order when made, and the exit hooks of the same
// registrations in reverse order when destroyed. A hook that throws is logged; the rest still run.
class HookScope
{
public:
    HookScope();
    ~HookScope();
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;

private:
    std::shared_ptr<const HookList> hooks_;
};

// Writes the exception being handled to the program log, `where` first.
void logCurrentException(std::string_view where) noexcept;

} // namespace ulvo::thread
