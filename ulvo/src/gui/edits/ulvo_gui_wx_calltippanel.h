#pragma once
// The box of a call tip: wrapped text on a pale box with a one-pixel frame, in the dark
// theme's colours under any theme but the system one.
#include "ulvo_gui_wx_panel.h"
#include "ulvo_string.h"

namespace ulvo::gui::wx
{

class Label;

class CallTipPanel : public Panel
{
public:
    CallTipPanel(wxWindow* parent, const String& text);

    Label* label() const { return m_label; }

private:
    Label* m_label;
};

} // namespace ulvo::gui::wx
