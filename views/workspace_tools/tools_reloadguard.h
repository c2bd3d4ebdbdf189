#pragma once
// Tells a configuration dialog's reload from the user's edits: while the dialog loads its
// controls from what it configures, the controls' change signals write nothing back.
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

namespace ryn
{

class ReloadGuard
{
public:
    bool reloading() const { return m_reloading; }

    // Runs `load` as a reload; false, and nothing run, while one runs already. The reload ends
    // also when `load` throws.
    template<class Load>
    bool reload(Load&& load)
    {
        if (m_reloading)
            return false;
        m_reloading = true;
        struct End
        {
            bool& flag;
            ~End() { flag = false; }
        } end{m_reloading};
        load();
        return true;
    }

    // Runs `write` for a change of the user's, not for a reload's, while `receiver` lives.
    template<class... Args, class Write>
    void whenEdited(ulvo::GuardedObject* receiver, ulvo::Signal<Args...>& signal, Write write)
    {
        signal.connect(receiver,
                       [this, write](ulvo::SignalArg<Args>... args)
                       {
                           if (!m_reloading)
                               write(args...);
                       });
    }

private:
    bool m_reloading = false;
};

} // namespace ryn
