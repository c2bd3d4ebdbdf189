#pragma once
// The event loop of a benchmark without windows, for work that completes through posted events.
#include <functional>

class wxEventLoopBase;

namespace ryn::bench
{

// Made once, after the toolkit's console start.
wxEventLoopBase& consoleEventLoop();

// Runs the loop until `done`, looking at least every millisecond.
void runEventsUntil(const std::function<bool()>& done);

} // namespace ryn::bench
