#include "filebrowser_toolbarart.h"

#include "ulvo_gui_colours.h"

#include <wx/dc.h>

namespace
{

constexpr int kButtonFace = 15;
constexpr int kHighlight = 13;
constexpr int kButtonText = 18;

} // namespace

FileBrowserToolBarArt::FileBrowserToolBarArt()
{
    m_baseColour = ulvo::gui::wx::SystemColour(kButtonFace);
    wxAuiGenericToolBarArt::m_highlightColour = ulvo::gui::wx::SystemColour(kHighlight);
}

wxAuiToolBarArt* FileBrowserToolBarArt::Clone()
{
    return new FileBrowserToolBarArt;
}

void FileBrowserToolBarArt::DrawPlainBackground(wxDC& dc, wxWindow*, const wxRect& rect)
{
    dc.SetBrush(wxBrush(ulvo::gui::wx::SystemColour(kButtonFace)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

void FileBrowserToolBarArt::DrawLabel(wxDC& dc, wxWindow*, const wxAuiToolBarItem& item, const wxRect& rect)
{
    dc.SetFont(m_font);
    dc.SetTextForeground(ulvo::gui::wx::SystemColour(kButtonText));
    const int textHeight = dc.GetTextExtent(L"ABCDHgj").GetHeight();
    dc.SetClippingRegion(rect.x, rect.y, rect.width - 1, rect.height);
    dc.DrawText(item.GetLabel(), rect.x + 1, rect.y + (rect.height - textHeight) / 2);
    dc.DestroyClippingRegion();
}

void FileBrowserToolBarArt::DrawControlLabel(wxDC& dc, wxWindow*, const wxAuiToolBarItem& item,
                                             const wxRect& rect)
{
    if (!(m_flags & wxAUI_TB_TEXT) || m_textOrientation != wxAUI_TBTOOL_TEXT_BOTTOM)
        return;
    dc.SetFont(m_font);
    const int textHeight = dc.GetTextExtent(L"ABCDHgj").GetHeight();
    const int labelWidth = dc.GetTextExtent(item.GetLabel()).GetWidth();
    if (rect.width < labelWidth)
        return;
    dc.SetTextForeground(ulvo::gui::wx::SystemColour(kButtonText));
    if (!item.GetLabel().empty())
        dc.DrawText(item.GetLabel(), rect.x + rect.width / 2 - labelWidth / 2 + 1,
                    rect.y + rect.height - textHeight - 1);
}
