#pragma once
// The GUI-thread queue of argument-less signals: posted from any thread, emitted on the GUI
// thread from its event loop, oldest first. Only weak references are queued, so a signal whose
// owner dies before its turn is skipped. The application base takes this over.
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{

class App
{
public:
    // Queues an emission of `signal`; never waits for the GUI thread. False when no application
    // exists to wake; the emission then waits for the next post that finds one.
    static bool postToGuiThread(const Signal0& signal);
    // The same, unless an emission of that signal is already waiting.
    static bool postToGuiThreadOnce(const Signal0& signal);
};

} // namespace ulvo::gui::wx
