#pragma once
// The column of two small arrow buttons beside a number edit.
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{

class Button;

class SpinButton : public Panel
{
public:
    SpinButton(wxWindow* parent, long style);

    // -1 counts as 0: accept the focus.
    void setFocusMode(int mode) override;

    Button& upButton() { return *m_up; }
    Button& downButton() { return *m_down; }

    // +1 for the up arrow, -1 for the down arrow.
    Signal<int> stepped;

private:
    Button* m_up;
    Button* m_down;
};

} // namespace ulvo::gui::wx
