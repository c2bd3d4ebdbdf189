/*
 * Paints the tool bar in flat colours. AuiToolBar handles the paint event itself: it lays down the
 * background, then the gripper, the tools and the overflow button, and picks an art method for
 * each tool by its kind. Inside the art, a button is measured, its picture and label are placed,
 * the state fill is drawn, and the content goes on top. The fill colour travels through the shared
 * member m_highlightColour, which is swapped for the length of one draw, so a fill needs a live
 * HighlightScope to get its tool's own colour.
 */
#include "ulvo_gui_wx_toolbarart.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconsourcesvg.h"

#include <wx/aui/framemanager.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace ulvo::gui::wx
{

namespace
{

// The tool bar's own item kinds for controls and labels, after the toolkit's kinds.
constexpr int controlToolKind = wxITEM_MAX;
// paintTools switches on these two values, so they must stay equal to the kinds that control and
// label items carry.
constexpr int labelToolKind = wxITEM_MAX + 1;

// A downward triangle: from (5,7) to the tip at (8,10), up to (11,7) and closed, so 6 wide and 3
// high.
constexpr const char* dropDownArrowPath = "m 5,7 3,3 3,-3 z";

bool hasState(const wxAuiToolBarItem& item, int state)
{
    return (item.GetState() & state) != 0;
}

wxBitmap toolBitmapFor(const wxAuiToolBarItem& item, wxWindow* window)
{
    return hasState(item, wxAUI_BUTTON_STATE_DISABLED) ? item.GetDisabledBitmapFor(window)
                                                       : item.GetBitmapFor(window);
}

// A missing picture counts as zero size, so the placement arithmetic needs no special case.
wxSize bitmapSize(const wxBitmap& bitmap)
{
    return bitmap.IsOk() ? bitmap.GetLogicalSize() : wxSize(0, 0);
}

} // namespace

// Puts one tool's fill colour into the art's m_highlightColour, where fillForState reads it, and
// puts the old colour back on every way out of the drawing method. The restore matters because
// itemHighlightColour derives its result from the same member: without it, each tool's colour
// would be computed from that of the tool drawn before.
class AuiToolbarArt::HighlightScope
{
public:
    HighlightScope(AuiToolbarArt& art, const wxAuiToolBarItem& item)
        : m_art(art), m_saved(art.m_highlightColour)
    {
        art.m_highlightColour = art.itemHighlightColour(item);
    }
    ~HighlightScope() { m_art.m_highlightColour = m_saved; }
    HighlightScope(const HighlightScope&) = delete;
    HighlightScope& operator=(const HighlightScope&) = delete;

private:
    AuiToolbarArt& m_art;
    wxColour m_saved;
};

AuiToolbarArt::AuiToolbarArt()
{
    // These two colours are mixed once, at construction, while pens and the background brush ask
    // for the system colours at each draw.
    const wxColour face = SystemColour(wxSYS_COLOUR_BTNFACE);
    m_checkedColour = mixColours(face, SystemColour(wxSYS_COLOUR_HIGHLIGHT), 0.6);
    m_highlightColour = mixColours(face, SystemColour(wxSYS_COLOUR_BTNTEXT), 0.2);
}

wxAuiToolBarArt* AuiToolbarArt::Clone()
{
    // The copy takes the arrow scale along with the arrow pictures, so it need not make them again
    // for the same scale.
    return new AuiToolbarArt(*this);
}

wxColour AuiToolbarArt::itemHighlightColour(const wxAuiToolBarItem& item) const
{
    // The order of the tests sets the priority: pressed beats checked, so a checked tool held down
    // shows the plain highlight. Checked and hovered gives the blend below, and checked alone
    // gives m_checkedColour.
    if (hasState(item, wxAUI_BUTTON_STATE_DISABLED) || hasState(item, wxAUI_BUTTON_STATE_PRESSED))
        return m_highlightColour;
    const bool checked = hasState(item, wxAUI_BUTTON_STATE_CHECKED);
    if (hasState(item, wxAUI_BUTTON_STATE_HOVER) || item.IsSticky())
    {
        if (!checked)
            return m_highlightColour;
        return mixColours(mixColours(m_highlightColour, m_checkedColour, 0.7),
                          SystemColour(wxSYS_COLOUR_BTNFACE), 0.2);
    }
    return checked ? m_checkedColour : m_highlightColour;
}

void AuiToolbarArt::DrawPlainBackground(wxDC& dc, wxWindow*, const wxRect& rect)
{
    dc.SetBrush(wxBrush(SystemColour(wxSYS_COLOUR_BTNFACE)));
    // Grown by one pixel on each side so that the outline falls outside the area: a 100 by 30 rect
    // at 0,0 is drawn from -1,-1 at 102 by 32, with its right edge at x = 100, just past the last
    // column.
    dc.DrawRectangle(rect.x - 1, rect.y - 1, rect.width + 2, rect.height + 2);
}

wxSize AuiToolbarArt::labelExtent(wxDC& dc, const wxAuiToolBarItem& item) const
{
    // With labels off the size is zero, so placeContent centres the picture over the full height.
    if ((m_flags & wxAUI_TB_TEXT) == 0)
        return wxSize(0, 0);
    dc.SetFont(m_font);
    int unused = 0;
    int height = 0;
    // The height comes from a fixed sample with tall and hanging letters, not from the label, so
    // labels line up whatever letters they contain.
    dc.GetTextExtent("ABCDHgj", &unused, &height);
    int width = 0;
    dc.GetTextExtent(item.GetLabel(), &width, &unused);
    return wxSize(width, height);
}

void AuiToolbarArt::fillForState(wxDC& dc, const wxAuiToolBarItem& item, const wxRect& button,
                                 const wxRect* dropDown) const
{
    // The outline takes the face colour, so a filled tool appears set off from its neighbours by a
    // thin gap.
    dc.SetPen(wxPen(SystemColour(wxSYS_COLOUR_BTNFACE), 1));
    if (hasState(item, wxAUI_BUTTON_STATE_DISABLED))
        return;
    const bool filled = hasState(item, wxAUI_BUTTON_STATE_PRESSED) ||
                        hasState(item, wxAUI_BUTTON_STATE_HOVER) || item.IsSticky() ||
                        hasState(item, wxAUI_BUTTON_STATE_CHECKED);
    if (!filled)
        return;
    dc.SetBrush(wxBrush(m_highlightColour));
    dc.DrawRectangle(button);
    if (dropDown != nullptr)
        dc.DrawRectangle(*dropDown);
}

void AuiToolbarArt::drawLabel(wxDC& dc, const wxAuiToolBarItem& item, const wxPoint& at) const
{
    const bool disabled = hasState(item, wxAUI_BUTTON_STATE_DISABLED);
    dc.SetTextForeground(
        wxSystemSettings::GetColour(disabled ? wxSYS_COLOUR_GRAYTEXT : wxSYS_COLOUR_BTNTEXT));
    if ((m_flags & wxAUI_TB_TEXT) != 0 && !item.GetLabel().empty())
        dc.DrawText(item.GetLabel(), at);
}

// The picture is centred in `bitmapBox` (the tool less any drop-down part); the label in `rect`.
void AuiToolbarArt::placeContent(wxWindow* window, const wxRect& bitmapBox, const wxRect& rect,
                                 const wxSize& picture, const wxSize& text, wxPoint* bitmapAt,
                                 wxPoint* textAt) const
{
    // With the text below, the picture is centred in the height the text leaves. In a 40 by 40
    // tool, a 16 by 16 picture and a 20 by 12 label give a picture at 12,6 and text at 11,27. With
    // the text at the right, the picture starts one scaled 3-pixel gap from the left edge and the
    // text follows after another; bitmapBox is not used then.
    if (m_textOrientation == wxAUI_TBTOOL_TEXT_BOTTOM)
    {
        *bitmapAt = wxPoint(bitmapBox.x + bitmapBox.width / 2 - picture.x / 2,
                            bitmapBox.y + (bitmapBox.height - text.y) / 2 - picture.y / 2);
        *textAt = wxPoint(rect.x + rect.width / 2 - text.x / 2 + 1, rect.y + rect.height - text.y - 1);
    }
    else if (m_textOrientation == wxAUI_TBTOOL_TEXT_RIGHT)
    {
        *bitmapAt = wxPoint(rect.x + static_cast<int>(ScaleForDpi(window, 3)),
                            rect.y + rect.height / 2 - picture.y / 2);
        *textAt = wxPoint(bitmapAt->x + static_cast<int>(ScaleForDpi(window, 3)) + picture.x,
                          rect.y + rect.height / 2 - text.y / 2);
    }
}

void AuiToolbarArt::DrawButton(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect)
{
    const HighlightScope highlight(*this, item);
    const wxSize text = labelExtent(dc, item);
    const wxBitmap bitmap = toolBitmapFor(item, window);
    const wxSize picture = bitmapSize(bitmap);
    wxPoint bitmapAt;
    wxPoint textAt;
    // There is no drop-down part to leave out, so the whole tool serves as both boxes.
    placeContent(window, rect, rect, picture, text, &bitmapAt, &textAt);
    fillForState(dc, item, rect, nullptr);
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, bitmapAt, true);
    drawLabel(dc, item, textAt);
}

void AuiToolbarArt::makeArrowsFor(wxWindow* window)
{
    const int scale = static_cast<int>(BitmapScalePercent(window));
    // The scale starts at 0, so the first call always builds the arrows; after that they are
    // rebuilt only when the window's scale differs from the last one.
    if (scale == m_arrowScale)
        return;
    m_arrowScale = scale;
    const Icon arrow = IconFromSvgPath(dropDownArrowPath, SystemColour(wxSYS_COLOUR_BTNTEXT));
    const Icon greyArrow = IconFromSvgPath(dropDownArrowPath, SystemColour(wxSYS_COLOUR_GRAYTEXT));
    m_buttonDropDownBmp = wxBitmapBundle::FromBitmap(arrow.source()->bitmap(scale));
    m_disabledButtonDropDownBmp = wxBitmapBundle::FromBitmap(greyArrow.source()->bitmap(scale));
}

void AuiToolbarArt::DrawDropDownButton(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item,
                                       const wxRect& rect)
{
    // Must come before the arrow bundles are read below, since it may replace them.
    makeArrowsFor(window);
    const HighlightScope highlight(*this, item);
    const int dropDownWidth = GetElementSize(wxAUI_TBART_DROPDOWN_SIZE);
    const wxRect button(rect.x, rect.y, rect.width - dropDownWidth, rect.height);
    // The arrow part begins one pixel early, on the button's last column. For a tool 60 wide at x
    // = 0 with a drop-down width of 10, the button covers 0 to 49 and the arrow part 49 to 59, so
    // the two outlines share one dividing line.
    const wxRect dropDown(rect.x + rect.width - dropDownWidth - 1, rect.y, dropDownWidth + 1, rect.height);
    const wxSize text = labelExtent(dc, item);
    const bool disabled = hasState(item, wxAUI_BUTTON_STATE_DISABLED);
    const wxBitmap arrow =
        (disabled ? m_disabledButtonDropDownBmp : m_buttonDropDownBmp).GetBitmapFor(window);
    // The normal arrow's size serves for the grey one too, as both come from the same path at the
    // same scale.
    const wxSize arrowSize = m_buttonDropDownBmp.GetPreferredLogicalSizeFor(window);
    const wxPoint arrowAt(dropDown.x + dropDown.width / 2 - arrowSize.x / 2,
                          dropDown.y + dropDown.height / 2 - arrowSize.y / 2);

    const wxBitmap bitmap = toolBitmapFor(item, window);
    const wxSize picture = bitmapSize(bitmap);
    wxPoint bitmapAt;
    wxPoint textAt;
    placeContent(window, button, rect, picture, text, &bitmapAt, &textAt);
    fillForState(dc, item, button, &dropDown);
    if (!bitmap.IsOk())
        return;
    dc.DrawBitmap(bitmap, bitmapAt, true);
    dc.DrawBitmap(arrow, arrowAt, true);
    drawLabel(dc, item, textAt);
}

AuiToolBar::AuiToolBar(wxWindow* parent)
    : wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                   wxAUI_TB_PLAIN_BACKGROUND | wxAUI_TB_NO_AUTORESIZE)
{
    // Dynamic handlers run before the base class's event table, and onPaint does not skip the
    // event, so the base class's own painting never runs.
    Bind(wxEVT_PAINT, &AuiToolBar::onPaint, this);
}

void AuiToolBar::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    const wxRect clientRect(0, 0, client.x, client.y);
    const bool horizontal = m_orientation == wxHORIZONTAL;
    if (HasFlag(wxAUI_TB_PLAIN_BACKGROUND))
        m_art->DrawPlainBackground(dc, this, clientRect);
    else
        m_art->DrawBackground(dc, this, clientRect);

    const int gripperSize = m_art->GetElementSize(wxAUI_TBART_GRIPPER_SIZE);
    const int overflowSize = m_art->GetElementSize(wxAUI_TBART_OVERFLOW_SIZE);
    if (gripperSize > 0 && m_gripperSizerItem != nullptr)
    {
        wxRect gripper = m_gripperSizerItem->GetRect();
        if (horizontal)
            gripper.width = gripperSize;
        else
            gripper.height = gripperSize;
        m_art->DrawGripper(dc, this, gripper);
    }

    // Tools must end before this limit: with a client width of 300 and a visible overflow button
    // of 16, it is 284.
    int lastExtent = horizontal ? client.x : client.y;
    const bool overflowShown = m_overflowVisible && m_overflowSizerItem != nullptr;
    if (overflowShown)
        lastExtent -= overflowSize;
    paintTools(dc, horizontal, lastExtent);

    if (overflowSize > 0 && overflowShown)
        m_art->DrawOverflowButton(dc, this, GetOverflowRect(), m_overflowState);
}

void AuiToolBar::paintTools(wxDC& dc, bool horizontal, int lastExtent)
{
    for (std::size_t i = 0; i < m_items.GetCount(); ++i)
    {
        wxAuiToolBarItem& item = m_items.Item(i);
        // Tools get a sizer item when the bar is laid out; without one there is no rectangle to
        // draw in.
        if (item.GetSizerItem() == nullptr)
            continue;
        const wxRect rect = item.GetSizerItem()->GetRect();
        // A tool that ends exactly at the limit is left out as well. The loop can stop here
        // because later tools lie further along the bar.
        if ((horizontal ? rect.x + rect.width : rect.y + rect.height) >= lastExtent)
            break;
        switch (item.GetKind())
        {
        case wxITEM_NORMAL:
            if (item.HasDropDown())
                m_art->DrawDropDownButton(dc, this, item, rect);
            else
                m_art->DrawButton(dc, this, item, rect);
            break;
        case wxITEM_CHECK:
        case wxITEM_RADIO:
            m_art->DrawButton(dc, this, item, rect);
            break;
        case wxITEM_SEPARATOR:
            m_art->DrawSeparator(dc, this, rect);
            break;
        case labelToolKind:
            m_art->DrawLabel(dc, this, item, rect);
            break;
        case controlToolKind:
            m_art->DrawControlLabel(dc, this, item, rect);
            break;
        default:
            break;
        }
        // Runs last for each tool reached, even of a kind not drawn above, so custom drawing lands
        // on top.
        OnCustomRender(dc, item, rect);
    }
}

} // namespace ulvo::gui::wx
