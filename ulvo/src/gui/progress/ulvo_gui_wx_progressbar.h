#pragma once
// The horizontal bar of the program's progress displays, drawn by the program so that its error
// and paused states keep their colours under every theme.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_panel.h"

#include <wx/timer.h>

namespace ulvo::gui::wx
{

class ProgressBar : public Panel
{
public:
    enum State
    {
        NoState = 0,
        Normal = 1,
        Error = 2,
        Paused = 3,
    };

    ProgressBar(wxWindow* parent, int id, int range);

    void SetRange(int range);
    int GetRange() const { return m_range; }
    // Held to [0, range]; ends a pulse.
    void SetValue(int value);
    int GetValue() const { return m_value; }
    // Shows work of unknown length until the next SetValue.
    void Pulse();
    bool isPulsing() const { return m_pulsing; }
    void setState(int state);
    int state() const { return m_state; }
    // The fill of the current state.
    wxColour barColour() const;

protected:
    wxSize DoGetBestSize() const override;

private:
    void paint(wxDC& dc);
    void onPulseTimer(wxTimerEvent& event);

    int m_range;
    int m_value = 0;
    int m_state = NoState;
    bool m_pulsing = false;
    int m_pulseOffset = 0;
    wxTimer m_pulseTimer;
};

} // namespace ulvo::gui::wx
