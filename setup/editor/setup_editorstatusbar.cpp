/*
 * Lays a label over the bar's single field and copies the field's text into it, while onPaint
 * paints nothing but the background. Text changes arrive through DoUpdateStatusText and size
 * changes through onSize, and both end at that one label.
 */
#include "setup_editorstatusbar.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"

#include <wx/dcclient.h>

namespace ryn
{

namespace
{
constexpr int kButtonFace = 15;
constexpr int kButtonText = 18;
constexpr int kInsetDip = 5;
} // namespace

SetupEditorStatusBar::SetupEditorStatusBar(wxWindow* frame)
    : wxStatusBar(frame, wxID_ANY, wxSTB_DEFAULT_STYLE, "statusBar"),
      m_label(new ulvo::gui::wx::Label(this, ulvo::String()))
{
    // With this style the toolkit leaves the background to onPaint; the empty erase handler below
    // keeps it from being filled twice, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFieldsCount(1);
    m_label->SetForegroundColour(ulvo::gui::wx::SystemColour(kButtonText));
    if (ulvo::gui::wx::App::themeMode() == 1)
    {
        SetBackgroundColour(ulvo::gui::wx::SystemColour(kButtonFace));
        SetForegroundColour(ulvo::gui::wx::SystemColour(kButtonText));
    }
    m_label->SetBackgroundColour(GetBackgroundColour());
    Bind(wxEVT_SIZE, &SetupEditorStatusBar::onSize, this);
    Bind(wxEVT_PAINT, &SetupEditorStatusBar::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

void SetupEditorStatusBar::DoUpdateStatusText(int field)
{
    wxStatusBar::DoUpdateStatusText(field);
    if (field == 0)
        m_label->SetLabel(GetStatusText(0));
}

void SetupEditorStatusBar::placeLabel()
{
    const int inset = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, kInsetDip));
    wxRect field;
    if (!GetFieldRect(0, field) || field.width <= inset || field.height <= 0)
        return;
    // With an inset of 5 and a field 200 wide at x 2, the label starts at 7 and is 195 wide, so
    // both end at 202.
    m_label->SetSize(field.x + inset, field.y, field.width - inset, field.height);
}

// The toolkit lays the fields out after this handler, so the label follows once it has.
void SetupEditorStatusBar::onSize(wxSizeEvent& event)
{
    placeLabel();
    CallAfter([this] { placeLabel(); });
    // Without Skip the base class would not see the size event.
    event.Skip();
}

void SetupEditorStatusBar::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
}

} // namespace ryn
