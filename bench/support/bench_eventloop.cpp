/*
 * Blocks the caller by running one shared event loop, which a 1 ms timer leaves once the caller's
 * condition holds.
 */
#include "bench_eventloop.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

namespace ryn::bench
{

wxEventLoopBase& consoleEventLoop()
{
    static wxEventLoopBase* const loop = wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop();
    return *loop;
}

void runEventsUntil(const std::function<bool()>& done)
{
    class Watch : public wxTimer
    {
    public:
        explicit Watch(const std::function<bool()>& done) : m_done(done) {}
        void Notify() override
        {
            if (m_done())
                consoleEventLoop().Exit();
        }

    private:
        const std::function<bool()>& m_done;
    };
    Watch watch(done);
    watch.Start(1);
    // Tested before the first Run, so finished work never enters the loop; an Exit called by
    // someone else merely leads to another Run.
    while (!done())
        consoleEventLoop().Run();
}

} // namespace ryn::bench
