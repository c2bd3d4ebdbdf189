#pragma once
// The GUI-thread queue of argument-less signals: posted from any thread, emitted on the GUI
// thread from its event loop. Signals posted between two runs are emitted newest first; callers
// that need order use message delegates. Only weak references are queued, so a signal whose
// owner dies before its turn is skipped. The queue lasts until the process ends, so posts made
// during exit are safe. The application object (ulvo_gui_app.h) forwards to it.
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{

class GuiThreadQueue
{
public:
    // Queues an emission of `signal`; never waits for the GUI thread. False when no application
    // exists to wake; the emission then waits for the next post that finds one.
    static bool post(const Signal0& signal);
    // The same, unless an emission of that signal is already waiting.
    static bool postOnce(const Signal0& signal);
    // Emits what was posted; the event loop calls it, tests and benchmarks may too.
    static void runPosted();
    // Inside a run, emits `signal` once after the run's last posted signal, however often it is
    // asked for until then: work that many signals of one run each start is done once for all of
    // them. Outside a run, and on other threads, it is emitted at once.
    static void emitAfterRun(const Signal0& signal);
    // From the application's exit on, posts are queued without waking it and message delegates
    // are refused, so that no thread is inside the toolkit's event queue while the application
    // object is destroyed.
    static void closeForExit();
};

} // namespace ulvo::gui::wx
