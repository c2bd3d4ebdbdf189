#pragma once
// A text edit with a small push button at its right: the base of the file, folder and unit
// pickers. Derived classes connect the button themselves.
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/sizer.h>

namespace ulvo::gui::wx
{

class ButtonEdit : public Panel
{
public:
    ButtonEdit(wxWindow* parent, const String& text, const String& buttonLabel, long style = 0);

    virtual void setValue(const String& text);
    String value() const;

    TextEdit* edit() const { return m_edit; }
    Button* button() const { return m_button; }

    bool SetFont(const wxFont& font) override;

protected:
    // The edit shows the panel's tip as well.
    void DoSetToolTip(wxToolTip* tip) override;

    wxBoxSizer* m_sizer;
    TextEdit* m_edit;
    Button* m_button;
};

} // namespace ulvo::gui::wx
