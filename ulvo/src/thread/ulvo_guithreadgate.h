#pragma once
// The one way from other threads into the toolkit's event queue: an event is handed over only
// while an application object exists and the program is not exiting. No lock is held while the
// toolkit queues it, so that its locks and ours are never taken in two orders; the exit and a
// replaced application object wait for the handovers under way instead.
#include <functional>

namespace ulvo
{

class GuiThreadGate
{
public:
    // Runs `handOver` and answers true while the gate is open; answers false without running it
    // when no application exists or the program is exiting.
    static bool pass(const std::function<void()>& handOver);
    // From the application's exit on, for good; returns once the handovers under way are done.
    static void closeForExit();
    // Runs `change`, which replaces the application object (tests do), on the GUI thread while no
    // other thread hands an event over; its own thread's handovers still pass.
    static void replaceApplication(const std::function<void()>& change);
};

} // namespace ulvo
