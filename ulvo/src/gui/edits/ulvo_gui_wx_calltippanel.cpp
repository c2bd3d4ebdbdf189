#include "ulvo_gui_wx_calltippanel.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"

#include <wx/sizer.h>

namespace ulvo::gui::wx
{

CallTipPanel::CallTipPanel(wxWindow* parent, const String& text) : Panel(parent, 0L)
{
    const bool themed = App::themeMode() != 0;
    SetBackgroundColour(themed ? wxColour(77, 77, 80) : wxColour(100, 100, 100));
    auto* box = new Panel(this, 0L);
    box->SetBackgroundColour(themed ? wxColour(66, 66, 69) : wxColour(255, 255, 225));
    m_label = new Label(box, text);
    m_label->SetForegroundColour(themed ? wxColour(241, 241, 241) : *wxBLACK);
    m_label->SetBackgroundColour(box->GetBackgroundColour());
    m_label->Wrap(static_cast<int>(ScaleForDpi(this, 400)));
    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(m_label, 1, wxEXPAND | wxALL, static_cast<int>(ScaleForDpi(this, 10)));
    box->SetSizer(inner);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(box, 1, wxEXPAND | wxALL, static_cast<int>(ScaleForDpi(this, 1)));
    SetSizerAndFit(outer);
}

} // namespace ulvo::gui::wx
