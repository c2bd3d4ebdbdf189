#include "ulvo_gui_wx_fontlists.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fontselection.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

namespace ulvo::gui::wx
{
namespace
{

// The name in the interface font on the left, a sample of the face from the middle of the cell
// on, or further right when the name is wider.
bool drawFaceCell(const String& face, FieldTraitsDrawParams& params)
{
    GridCellRenderInfo& info = params.state;
    wxDC& dc = info.dc;
    info.grid.cellColours(info, &info.backgroundColour, &info.textColour);
    const wxRect& cell = info.cellRect;
    const int border = static_cast<int>(ScaleForDpi(&info.grid, 2));
    const int inner = cell.height - 2 * border;
    const wxFont sample = fittedFaceFont(face, wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL, inner, dc);
    dc.SetBrush(wxBrush(info.backgroundColour));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(cell);
    dc.SetTextForeground(info.textColour);
    const String uiFace = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
    const wxFont name = fittedFaceFont(uiFace, wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL, 4 * inner / 5, dc);
    wxCoord w1 = 0;
    wxCoord h1 = 0;
    dc.GetTextExtent(face, &w1, &h1, nullptr, nullptr, &name);
    const wxDCClipper clip(dc, cell);
    dc.SetFont(name);
    dc.DrawText(face, cell.x + border, cell.y + (cell.height - h1) / 2);
    wxCoord h2 = 0;
    dc.GetTextExtent(face, nullptr, &h2, nullptr, nullptr, &sample);
    int offset = std::max(w1 + 3 * border - 1, cell.width / 2);
    if (cell.height > 0)
        offset = (offset + cell.height - 1) / cell.height * cell.height;
    dc.SetFont(sample);
    dc.DrawText(face, cell.x + offset, cell.y + (cell.height - h2) / 2);
    return true;
}

} // namespace

FontFaceTraits::FontFaceTraits()
{
    Column& column = addColumn(String());
    column.textFunction = [](const String& face) { return face; };
    column.drawFunction = [](String& face, FieldTraitsDrawParams& params)
    { return drawFaceCell(face, params); };
}

FontStyleTraits::FontStyleTraits()
{
    Column& column = addColumn(String());
    column.textFunction = [](const FontStyle& style) { return fontStyleText(style); };
    // Only the font is set here: the renderer draws the style name with it.
    column.drawFunction = [this](FontStyle& style, FieldTraitsDrawParams& params)
    {
        const String face = m_face ? m_face() : String();
        if (!face.empty())
        {
            GridCellRenderInfo& info = params.state;
            info.dc.SetFont(
                fittedFaceFont(face, style.weight, style.style, info.cellRect.height - 2, info.dc));
        }
        return false;
    };
}

wxFont fittedFaceFont(const String& face, int weight, int style, int height, const wxDC& dc)
{
    const wxFont font(wxFontInfo(12)
                          .Family(wxFONTFAMILY_DEFAULT)
                          .FaceName(face)
                          .Style(static_cast<wxFontStyle>(style))
                          .Weight(weight));
    return fitFontToHeight(font, height, dc);
}

} // namespace ulvo::gui::wx
