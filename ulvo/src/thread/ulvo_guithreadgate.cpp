#include "ulvo_guithreadgate.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <wx/app.h>

namespace ulvo
{

namespace
{

struct GateState
{
    std::mutex mutex;
    std::condition_variable changed;
    int handOvers = 0;
    bool closed = false;
    // The thread replacing the application object, while it does.
    std::thread::id replacer;
};

// Never destroyed: threads that nobody stops still pass while the process exits.
GateState& state()
{
    static GateState* const gate = new GateState;
    return *gate;
}

// Counts one handover for the length of its scope.
class HandOver
{
public:
    explicit HandOver(GateState& gate) : m_gate(gate) {}
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;
    ~HandOver()
    {
        const std::lock_guard lock(m_gate.mutex);
        if (--m_gate.handOvers == 0)
            m_gate.changed.notify_all();
    }

private:
    GateState& m_gate;
};

} // namespace

bool GuiThreadGate::pass(const std::function<void()>& handOver)
{
    GateState& gate = state();
    {
        std::unique_lock lock(gate.mutex);
        const std::thread::id self = std::this_thread::get_id();
        gate.changed.wait(lock, [&] { return gate.replacer == std::thread::id() || gate.replacer == self; });
        if (gate.closed || !wxAppConsole::GetInstance())
            return false;
        ++gate.handOvers;
    }
    const HandOver counted(gate);
    handOver();
    return true;
}

void GuiThreadGate::closeForExit()
{
    GateState& gate = state();
    std::unique_lock lock(gate.mutex);
    gate.closed = true;
    gate.changed.wait(lock, [&] { return gate.handOvers == 0; });
}

void GuiThreadGate::replaceApplication(const std::function<void()>& change)
{
    GateState& gate = state();
    {
        std::unique_lock lock(gate.mutex);
        gate.changed.wait(lock, [&] { return gate.handOvers == 0 && gate.replacer == std::thread::id(); });
        gate.replacer = std::this_thread::get_id();
    }
    struct Done
    {
        GateState& gate;
        ~Done()
        {
            const std::lock_guard lock(gate.mutex);
            gate.replacer = std::thread::id();
            gate.changed.notify_all();
        }
    } done{gate};
    change();
}

} // namespace ulvo
