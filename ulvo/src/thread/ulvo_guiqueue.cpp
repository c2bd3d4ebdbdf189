#include "ulvo_guiqueue.h"

#include "ulvo_guithreadgate.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include <wx/event.h>
#include <wx/thread.h>

namespace ulvo::gui::wx
{

namespace
{

using SignalRef = std::weak_ptr<Signal0::Impl>;

class PostedSignalQueue : public wxEvtHandler
{
public:
    // Never destroyed: threads that nobody stops, such as the animation clock's, and objects
    // with static storage still post while the process exits.
    static PostedSignalQueue& instance()
    {
        static PostedSignalQueue* const queue = new PostedSignalQueue;
        return *queue;
    }

    bool post(const Signal0& signal, bool once)
    {
        SignalRef ref(signal.impl());
        bool firstPost = false;
        {
            std::lock_guard lock(m_mutex);
            if (once && isPending(ref))
                return m_woken.load() || wake();
            m_pending.push_front(std::move(ref));
            firstPost = !m_posted.exchange(true);
        }
        return firstPost || !m_woken.load() ? wake() : true;
    }

    // On the GUI thread; a burst of posts costs one run.
    void runPosted()
    {
        m_woken.store(false);
        if (!m_posted.load())
            return;
        std::deque<SignalRef> run;
        {
            std::lock_guard lock(m_mutex);
            m_posted.store(false);
            run.swap(m_pending);
        }
        ++m_runDepth;
        try
        {
            emitAll(run);
            emitAfterRunSignals();
        }
        catch (...)
        {
            --m_runDepth;
            requeue(run);
            keepAfterRunSignals();
            throw;
        }
        --m_runDepth;
    }

    void emitAfterRun(const Signal0& signal)
    {
        // Runs are the GUI thread's: elsewhere nothing waits for one to end.
        if (!wxThread::IsMain() || m_runDepth == 0)
        {
            signal();
            return;
        }
        const Signal0::Impl* target = signal.impl().get();
        for (const SignalRef& queued : m_afterRun)
            if (queued.lock().get() == target)
                return;
        m_afterRun.emplace_back(signal.impl());
    }

private:
    PostedSignalQueue()
    {
        Bind(wxEVT_THREAD, [this](wxThreadEvent&) { runPosted(); });
    }

    // Takes each signal off the front before emitting it, so that a throw leaves the rest.
    static void emitAll(std::deque<SignalRef>& signals)
    {
        while (!signals.empty())
        {
            const SignalRef ref = std::move(signals.front());
            signals.pop_front();
            // A plain pointer, as SignalProxy does: a slot that destroys the signal's owner ends
            // the emission instead of our reference keeping the signal alive.
            if (Signal0::Impl* signal = ref.lock().get())
                signal->emit();
        }
    }

    // Those asked for while they ran are emitted too, each once more.
    void emitAfterRunSignals()
    {
        while (!m_afterRun.empty())
        {
            std::deque<SignalRef> due;
            due.swap(m_afterRun);
            try
            {
                emitAll(due);
            }
            catch (...)
            {
                m_afterRun.insert(m_afterRun.begin(), due.begin(), due.end());
                throw;
            }
        }
    }

    // After a throw the next run ends with those not yet emitted, so none is lost.
    void keepAfterRunSignals()
    {
        if (m_afterRun.empty())
            return;
        m_posted.store(true);
        wake();
    }

    bool isPending(const SignalRef& ref) const
    {
        const auto* target = ref.lock().get();
        for (const auto& queued : m_pending)
            if (queued.lock().get() == target)
                return true;
        return false;
    }

    // One event per wake-up, however many posts follow before the GUI thread runs.
    bool wake()
    {
        return GuiThreadGate::pass(
            [this]
            {
                if (!m_woken.exchange(true))
                    wxQueueEvent(this, new wxThreadEvent());
            });
    }

    // Emissions not yet made when a slot threw go first in the next run, so none is lost.
    void requeue(std::deque<SignalRef>& rest)
    {
        if (rest.empty())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_pending.insert(m_pending.begin(), rest.begin(), rest.end());
            m_posted.store(true);
        }
        wake();
    }

    std::mutex m_mutex;
    std::deque<SignalRef> m_pending;
    std::atomic<bool> m_posted{false};
    // Set while a wake-up event is on its way.
    std::atomic<bool> m_woken{false};
    // GUI thread only: the runs under way, and what is emitted once at the end of one.
    int m_runDepth = 0;
    std::deque<SignalRef> m_afterRun;
};

} // namespace

bool GuiThreadQueue::post(const Signal0& signal)
{
    return PostedSignalQueue::instance().post(signal, false);
}

bool GuiThreadQueue::postOnce(const Signal0& signal)
{
    return PostedSignalQueue::instance().post(signal, true);
}

void GuiThreadQueue::runPosted()
{
    PostedSignalQueue::instance().runPosted();
}

void GuiThreadQueue::emitAfterRun(const Signal0& signal)
{
    PostedSignalQueue::instance().emitAfterRun(signal);
}

void GuiThreadQueue::closeForExit()
{
    GuiThreadGate::closeForExit();
}

} // namespace ulvo::gui::wx
