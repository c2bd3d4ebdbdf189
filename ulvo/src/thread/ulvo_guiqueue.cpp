#include "ulvo_guiqueue.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include <wx/app.h>
#include <wx/event.h>

namespace ulvo::gui::wx
{

namespace
{

using SignalRef = std::weak_ptr<Signal0::Impl>;

class PostedSignalQueue : public wxEvtHandler
{
public:
    static PostedSignalQueue& instance()
    {
        static PostedSignalQueue queue;
        return queue;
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
        while (!run.empty())
        {
            const SignalRef ref = std::move(run.front());
            run.pop_front();
            try
            {
                // A plain pointer, as SignalProxy does: a slot that destroys the signal's owner
                // ends the emission instead of our reference keeping the signal alive.
                if (Signal0::Impl* signal = ref.lock().get())
                    signal->emit();
            }
            catch (...)
            {
                requeue(run);
                throw;
            }
        }
    }

private:
    PostedSignalQueue()
    {
        Bind(wxEVT_THREAD, [this](wxThreadEvent&) { runPosted(); });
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
        if (!wxAppConsole::GetInstance())
            return false;
        if (!m_woken.exchange(true))
            wxQueueEvent(this, new wxThreadEvent());
        return true;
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

} // namespace ulvo::gui::wx
