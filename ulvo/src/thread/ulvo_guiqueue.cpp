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

class GuiThreadQueue : public wxEvtHandler
{
public:
    static GuiThreadQueue& instance()
    {
        static GuiThreadQueue queue;
        return queue;
    }

    bool post(const Signal0& signal, bool once)
    {
        SignalRef ref(signal.impl());
        {
            std::lock_guard lock(mutex_);
            if (once && isPending(ref))
                return wake();
            pending_.push_back(std::move(ref));
            posted_.store(true);
        }
        return wake();
    }

private:
    bool isPending(const SignalRef& ref) const
    {
        const auto* target = ref.lock().get();
        for (const auto& queued : pending_)
            if (queued.lock().get() == target)
                return true;
        return false;
    }

    bool wake()
    {
        if (!wxAppConsole::GetInstance())
            return false;
        CallAfter(&GuiThreadQueue::runPosted);
        return true;
    }

    // On the GUI thread; a burst of posts costs one run.
    void runPosted()
    {
        if (!posted_.load())
            return;
        std::deque<SignalRef> run;
        {
            std::lock_guard lock(mutex_);
            posted_.store(false);
            run.swap(pending_);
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

    // Emissions not yet made when a slot threw go first in the next run.
    void requeue(std::deque<SignalRef>& rest)
    {
        if (rest.empty())
            return;
        {
            std::lock_guard lock(mutex_);
            pending_.insert(pending_.begin(), rest.begin(), rest.end());
            posted_.store(true);
        }
        wake();
    }

    std::mutex mutex_;
    std::deque<SignalRef> pending_;
    std::atomic<bool> posted_{false};
};

} // namespace

bool App::postToGuiThread(const Signal0& signal)
{
    return GuiThreadQueue::instance().post(signal, false);
}

bool App::postToGuiThreadOnce(const Signal0& signal)
{
    return GuiThreadQueue::instance().post(signal, true);
}

} // namespace ulvo::gui::wx
