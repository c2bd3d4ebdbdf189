#pragma once
// The auto-repeat of a held scroll bar button: a timer that runs a closure on every tick.
#include <wx/timer.h>

#include <functional>

namespace ulvo::gui::wx
{

class ScrollTimer : public wxTimer
{
public:
    explicit ScrollTimer(std::function<void()> tick) : m_tick(std::move(tick)) {}

    // An empty closure throws std::bad_function_call.
    void Notify() override { m_tick(); }

private:
    std::function<void()> m_tick;
};

} // namespace ulvo::gui::wx
