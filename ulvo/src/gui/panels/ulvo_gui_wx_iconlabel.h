#pragma once
// An icon followed by a text, for hints, notes and warnings in dialogs and pages. A click
// anywhere on it is announced.
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"

#include <wx/sizer.h>

namespace ulvo::gui::wx
{

class IconLabel : public Panel
{
public:
    IconLabel(wxWindow* parent, const Icon& icon, const String& text);

    // Fixed colours for the panel and both children alike.
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    bool SetFont(const wxFont& font) override;
    void setToolTipText(const String& text);

    ImageWidget* image() const { return m_image; }
    Label* label() const { return m_label; }

    // The left button went down on the panel, the icon or the text.
    Signal0 clicked;

private:
    void onLeftDown(wxMouseEvent& event);

    ImageWidget* m_image;
    Label* m_label;
    wxBoxSizer* m_sizer;
};

} // namespace ulvo::gui::wx
