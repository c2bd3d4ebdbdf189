#include "workspace_loadinglayer.h"

#include "ulvo_gui_wx_label.h"
#include "ulvo_string.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace
{

wxFont loadingFont()
{
    wxFont font(wxFontInfo(18).FaceName("Segoe UI SemiLight"));
    if (font.IsOk() && font.GetFaceName() == "Segoe UI SemiLight")
        return font;
    return wxFont(wxFontInfo(18).Family(wxFONTFAMILY_SWISS));
}

// A fifth of the way from the button face towards the button text.
wxColour faintText()
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    const auto blend = [](int from, int to) { return static_cast<unsigned char>(from + (to - from) * 0.2); };
    return wxColour(blend(face.Red(), text.Red()), blend(face.Green(), text.Green()), blend(face.Blue(), text.Blue()));
}

} // namespace

LoadingLayer::LoadingLayer(wxWindow* parent) : Panel(parent, wxBORDER_NONE, "LoadingLayer")
{
    setBackground(ulvo::gui::wx::SmartColour(int(wxSYS_COLOUR_BTNFACE)));
    auto* label = new ulvo::gui::wx::Label(this, ulvo::translate(L"Loading..."));
    label->SetFont(loadingFont());
    label->SetForegroundColour(faintText());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddStretchSpacer(1);
    sizer->Add(label, 0, wxALIGN_CENTER_HORIZONTAL);
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);
}
