// The layout view of the dash display page: drawing the current page's gauges in their cells and
// selecting them with clicks, drags and a rubber band.
#include "kpspages_pidashids.h"
#include "kpspages_pidashpage.h"

#include "setup_dashformat.h"
#include "setup_item.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_resourceicons.h"

#include <wx/dcclient.h>
#include <wx/dcgraph.h>

#include <cmath>
#include <cstring>

namespace ryn
{
namespace
{

// Only the lowest bit of the integer counts: 3 is on, 2 is off. An item whose value cannot be read
// is off as well.
bool bitIsOn(BL5_Item item)
{
    std::uint64_t value = 0;
    return kps::Item::readValue(item, dash::kVidFixedInteger, value) && (value & 1) != 0;
}

// Text for an item without a channel. An integer value takes precedence over the floating one, and
// a format string takes precedence over the plain output. Without a format, 3.14159 with two
// decimals gives 3.14, and a missing decimals value means none.
ulvo::String fixedValueText(BL5_Item item)
{
    double value = kps::Item::valueOr<double>(item, dash::kVidFixedValue, 0.0);
    const bool integer = kps::Item::hasValue(item, dash::kVidFixedInteger);
    const std::uint64_t whole = kps::Item::valueOr<std::uint64_t>(item, dash::kVidFixedInteger, 0);
    if (integer)
        value = static_cast<double>(whole);
    const std::string format = kps::Item(item).utf8(dash::kVidFormat);
    if (!format.empty())
    {
        // The text sits in a fixed-size array, so strnlen stops at the terminator or at the
        // array's end, whichever comes first.
        const DashValueText text = formatDashValue(format, value);
        return ulvo::String(std::string(text.data(), strnlen(text.data(), text.size())));
    }
    // Printed from the integer itself rather than from the double, which cannot hold each whole
    // number above 2^53 exactly.
    if (integer)
        return ulvo::String(std::to_string(whole));
    ulvo::String text;
    text.setNum(value, 'f', kps::Item::valueOr<std::uint8_t>(item, dash::kVidDecimals, 0));
    return text;
}

// The checks go from the general to the special: without a channel the item shows fixed text
// whatever its type, and the kind is read just for gauges with a channel. A missing kind reads as
// 255 and so gets the value icon; only a stored 0 gets the bar and tacho icon.
const char* gaugeIconOf(BL5_Item item, bool hasChannel)
{
    if (!hasChannel)
        return "gauge-text.png";
    if (kps::Item(item).type() == dash::kTidBit)
        return "gauge-bit.png";
    return kps::Item::valueOr<std::uint16_t>(item, dash::kVidKind, 255) != 0 ? "gauge-value.png"
                                                                             : "gauge-bar-tacho.png";
}

} // namespace

void SetupPageKpsPiDash::bindView()
{
    m_view->setPaintHandler([this](wxDC& dc) { paint(dc); });
    m_view->Bind(wxEVT_SIZE,
                 [this](wxSizeEvent& event)
                 {
                     // A relayout of the frame sends sizes that did not change: those need no paint.
                     if (event.GetSize() != m_laidOutSize)
                     {
                         // Stored before the layout so that a repeated event with the same size
                         // ends at the check above.
                         m_laidOutSize = event.GetSize();
                         m_layout.layoutCells(layoutMetrics());
                         m_view->Refresh();
                     }
                     // Skipped in either case so that the default size handling still runs.
                     event.Skip();
                 });
    m_view->Bind(wxEVT_MOTION, &SetupPageKpsPiDash::onMotion, this);
    m_view->Bind(wxEVT_LEFT_DOWN, &SetupPageKpsPiDash::onLeftDown, this);
    m_view->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { editSelection(); });
}

// Measured afresh on each call, so a changed font, view size or display scaling takes effect at
// the next layout. The column width and the gap are scaled for the view's DPI, and the font has to
// be set on the DC before its height is read.
PiDashLayout::Metrics SetupPageKpsPiDash::layoutMetrics() const
{
    PiDashLayout::Metrics metrics;
    wxClientDC dc(m_view);
    dc.SetFont(m_view->GetFont());
    metrics.fontHeight = dc.GetFontMetrics().height;
    metrics.client = m_view->GetClientSize();
    metrics.minColumnWidth = static_cast<int>(ulvo::gui::wx::ScaleForDpi(m_view, 120));
    metrics.denseGap = static_cast<int>(ulvo::gui::wx::ScaleForDpi(m_view, 2));
    return metrics;
}

void SetupPageKpsPiDash::collectItems()
{
    // A detached page is dropped first, so the layout is given either a live page or null. The
    // layout's answer decides whether the view needs a repaint.
    if (!kps::Item::isAttached(m_currentPage))
        m_currentPage = nullptr;
    if (m_layout.collectItems(m_currentPage, layoutMetrics()))
        m_view->Refresh();
}

BL5_Item SetupPageKpsPiDash::itemAt(const wxPoint& point) const
{
    // The layout's boxes were built from the current page, so they are not searched once that page
    // is detached.
    if (!kps::Item::isAttached(m_currentPage))
        return nullptr;
    return m_layout.itemAt(point);
}

wxRect SetupPageKpsPiDash::itemRect(BL5_Item item) const
{
    return m_layout.itemRect(item);
}

// What every item of one paint shares: colours, fonts and their line heights.
struct SetupPageKpsPiDash::PaintStyle
{
    wxColour window, highlight, highlightText, dimmedHighlightText, face, grayText, buttonText;
    wxFont plain, small, bold;
    int smallHeight = 0;
    int pad = 0;
    const wxFont* current = nullptr;

    // Sets the font only when it differs from the last one, compared by address: pass the fonts of
    // this struct, not copies. A font set on the DC directly goes unnoticed here.
    void use(wxDC& dc, const wxFont& font)
    {
        if (current != &font)
            dc.SetFont(font);
        current = &font;
    }
};

// Draws the background first, then either the notice for no page or each item that has a box. It
// draws only on the DC it is given, but takes font, scaling and icons from the view.
void SetupPageKpsPiDash::paint(wxDC& dc)
{
    using ulvo::gui::wx::SystemColour;
    dc.SetBackground(wxBrush(SystemColour(dash::kColourAppWorkspace)));
    dc.SetTextForeground(SystemColour(dash::kColourButtonText));
    dc.Clear();
    dc.SetFont(m_view->GetFont());
    if (!kps::Item::isAttached(m_currentPage))
    {
        paintNoPage(dc);
        return;
    }
    PaintStyle style;
    style.window = SystemColour(dash::kColourWindow);
    style.highlight = SystemColour(dash::kColourHighlight);
    style.highlightText = SystemColour(dash::kColourHighlightText);
    style.dimmedHighlightText = ulvo::gui::wx::mixColours(style.highlightText, style.highlight, 0.5);
    style.face = SystemColour(dash::kColourButtonFace);
    style.grayText = SystemColour(dash::kColourGrayText);
    style.buttonText = SystemColour(dash::kColourButtonText);
    style.plain = m_view->GetFont();
    style.small = style.plain;
    style.small.SetPointSize(style.plain.GetPointSize() - 1);
    style.bold = style.plain.Bold();
    style.pad = static_cast<int>(ulvo::gui::wx::ScaleForDpi(m_view, 5));
    // Label sizes depend on the font, so a new view font makes the remembered ones useless.
    if (m_extentFont != style.plain)
        m_labelExtents.clear();
    m_extentFont = style.plain;
    // Set directly, just to read the line height. The style's current font is still null here, so
    // the first item sets its own font in any case.
    dc.SetFont(style.small);
    style.smallHeight = dc.GetCharHeight();
    // Without a pen the item rectangles are filled with no outline.
    dc.SetPen(*wxTRANSPARENT_PEN);
    // An item that is to be drawn but has no box is passed over.
    for (BL5_Item item : m_layout.drawnItems())
        if (const LayoutItem* box = m_layout.box(item))
            paintItem(dc, *box, style);
}

void SetupPageKpsPiDash::paintNoPage(wxDC& dc)
{
    const wxSize size = m_view->GetClientSize();
    const wxString text = ulvo::translate("No Page Selected");
    const wxSize extent = dc.GetTextExtent(text);
    const wxBitmap icon = ulvo::gui::wx::ThemedPngIcon("info.png").getBitmap(m_view);
    const wxSize iconSize = icon.IsOk() ? icon.GetSize() : wxSize();
    // Centres icon and text as one block: a view 400 wide with an icon of 16 and a text of 100
    // starts at 142, and the text follows at 158. Without an icon its size is zero and the text is
    // centred alone.
    const int left = (size.x - iconSize.x - extent.x) / 2;
    const int top = (size.y - iconSize.y - extent.y) / 2;
    if (icon.IsOk())
        dc.DrawBitmap(icon, left, top, true);
    dc.DrawText(text, left + iconSize.x, top);
}

// A box that is not compact gets a small label at the top with an icon and a value below; a
// compact one gets just its centred label. For compact boxes the state of the bit shows in the
// text: bold on the button face when on, gray on the window colour when off, and a dimmed
// highlight text when selected and off.
void SetupPageKpsPiDash::paintItem(wxDC& dc, const LayoutItem& box, PaintStyle& style)
{
    const wxRect& r = box.rect;
    // Nothing can be seen of an empty cell, so the rest is not worked out for it.
    if (r.width <= 0 || r.height <= 0)
        return;
    const bool selected = m_selection.contains(box.item);
    const wxFont* labelFont = &style.plain;
    wxColour fill;
    wxColour text;
    if (!box.compact)
    {
        fill = selected ? style.highlight : style.face;
        text = selected ? style.highlightText : style.buttonText;
        labelFont = &style.small;
    }
    else if (selected)
    {
        fill = style.highlight;
        text = bitIsOn(box.item) ? style.highlightText : style.dimmedHighlightText;
    }
    else if (bitIsOn(box.item))
    {
        fill = style.face;
        text = style.buttonText;
        labelFont = &style.bold;
    }
    else
    {
        fill = style.window;
        text = style.grayText;
    }
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(r);
    dc.SetTextForeground(text);
    // Cuts long labels and values off at the cell's edge. The clipping ends with this scope, so
    // the next item is not limited by it.
    wxDCClipper clip(dc, r);
    const kps::Item item(box.item);
    const wxString label = ulvo::String(item.name());
    // The font must be on the DC before labelExtent measures with it.
    style.use(dc, *labelFont);
    if (box.compact)
    {
        const wxSize extent = labelExtent(dc, box.item, label, labelFont == &style.bold);
        dc.DrawText(label, r.x + (r.width - extent.x) / 2, r.y + (r.height - extent.y) / 2);
        return;
    }
    const int pad = style.pad;
    dc.DrawText(label, r.x + pad, r.y + pad);
    // The second line starts below the label: with the box at 10, a padding of 5 and a line height
    // of 12 this is 32.
    const int y2 = r.y + pad + style.smallHeight + pad;
    const kps::Item channel = item.reference(1);
    // With a channel its name is shown, otherwise the item's own fixed value.
    const wxString value = channel ? ulvo::String(channel.name()) : fixedValueText(box.item);
    if (value.empty())
        return;
    style.use(dc, style.bold);
    const wxBitmap& icon = gaugeIcon(gaugeIconOf(box.item, static_cast<bool>(channel)));
    if (icon.IsOk())
    {
        // The value is centred on the icon's height: an icon 16 high at 32 with a line height of
        // 12 puts the text at 34.
        dc.DrawBitmap(icon, r.x + pad, y2, true);
        dc.DrawText(value, r.x + pad + icon.GetWidth() + pad,
                    static_cast<int>(y2 + icon.GetHeight() * 0.5 - style.smallHeight * 0.5));
    }
    else
        dc.DrawText(value, r.x + pad, y2);
}

// Measuring text is most of a paint: a bit's label is measured once until the page is read again.
wxSize SetupPageKpsPiDash::labelExtent(wxDC& dc, BL5_Item item, const wxString& label, bool bold)
{
    // A missing entry is created here with a negative width, which makes the check below measure
    // it.
    LabelExtent& known = m_labelExtents[item];
    if (known.size.x < 0 || known.bold != bold || known.label != label)
        known = {label, bold, dc.GetTextExtent(label)};
    return known.size;
}

const wxBitmap& SetupPageKpsPiDash::gaugeIcon(const char* name)
{
    // A bitmap that could not be loaded is remembered too, so the caller checks it with IsOk and
    // the load is not tried again at each paint.
    auto found = m_icons.find(name);
    if (found == m_icons.end())
        found = m_icons.emplace(name, ulvo::gui::wx::ThemedPngIcon(name).getBitmap(m_view)).first;
    return found->second;
}

void SetupPageKpsPiDash::onMotion(wxMouseEvent& event)
{
    event.Skip();
    const BL5_Item item = itemAt(event.GetPosition());
    m_view->SetCursor(wxCursor(item != nullptr ? wxCURSOR_HAND : wxCURSOR_ARROW));
    // Moving with the button held adds the items passed over. It never removes one, and an item
    // that is already selected causes no update.
    if (item != nullptr && event.LeftIsDown() && !m_selection.contains(item))
    {
        m_selection.add(item);
        selectionChangedByView();
    }
}

// The press alone selects nothing: it is handed to the drag driver, which calls back through the
// IDragHandler methods for a band or a click. The driver is given the point in screen coordinates.
void SetupPageKpsPiDash::onLeftDown(wxMouseEvent& event)
{
    m_pressControl = event.ControlDown();
    ulvo::gui::wx::DragEventHandler::instance().beginDrag(
        this, 1, m_view->ClientToScreen(event.GetPosition()), nullptr, m_view);
}

void SetupPageKpsPiDash::selectionChangedByView()
{
    // Comes before the display so that the normalised selection is what gets shown.
    normaliseSelection();
    showSelection();
    m_view->Refresh();
}

// With A and B selected, a plain click on C leaves just C, a plain click on A keeps both, so a
// group survives a double click to edit it, and a click with Control on A leaves B. A click on
// empty space clears the selection unless Control is held.
void SetupPageKpsPiDash::onClick(const wxPoint& point, bool control)
{
    const BL5_Item item = itemAt(point);
    bool changed = false;
    if (item != nullptr && control)
        changed = m_selection.contains(item) ? m_selection.remove(item) : m_selection.add(item);
    else if (item != nullptr && !m_selection.contains(item))
    {
        m_selection.assign({item});
        changed = true;
    }
    else if (item == nullptr && !control && !m_selection.empty())
    {
        m_selection.clear();
        changed = true;
    }
    if (changed)
        selectionChangedByView();
}

// Makes the selection of the page's gauges and bits match the band: touched ones are added and the
// others removed, so a band replaces rather than extends. The band comes in page coordinates and
// is moved to those of the view, where the boxes are.
void SetupPageKpsPiDash::onRubberBand(const wxRect& rect)
{
    if (!kps::Item::isAttached(m_currentPage))
        return;
    const wxRect band(m_view->ScreenToClient(ClientToScreen(rect.GetTopLeft())), rect.GetSize());
    bool changed = false;
    const kps::Item page(m_currentPage);
    // The selection is changed on the left of each "or", so the call is made even when an earlier
    // item has already set the flag.
    const auto treat = [&](BL5_Item item)
    {
        if (m_layout.itemRect(item).Intersects(band))
            changed = m_selection.add(item) || changed;
        else
            changed = m_selection.remove(item) || changed;
    };
    for (int i = 0; i < page.childCount(dash::kTidGauge); ++i)
    {
        const kps::Item gauge = page.child(dash::kTidGauge, i);
        if (!gauge)
            continue;
        if (gauge.childCount(dash::kTidBit) == 0)
        {
            treat(gauge.handle());
            continue;
        }
        // A gauge with bits is never selected itself by the band; its bits are tested one by one
        // instead.
        changed = m_selection.remove(gauge.handle()) || changed;
        for (int b = 0; b < gauge.childCount(dash::kTidBit); ++b)
            if (const kps::Item bit = gauge.child(dash::kTidBit, b))
                treat(bit.handle());
    }
    if (changed)
        selectionChangedByView();
}

// Sorts the corners, so a drag up or to the left gives a valid rectangle too. Both corner points
// belong to it: from (10,10) to (30,20) it is 21 by 11.
wxRect SetupPageKpsPiDash::bandRect(const wxPoint& screen) const
{
    const wxPoint a = ScreenToClient(m_bandStart);
    const wxPoint b = ScreenToClient(screen);
    return wxRect(wxPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                  wxPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
}

void SetupPageKpsPiDash::drawBand(const wxPoint& screen)
{
    wxRect rect = bandRect(screen);
    rect.SetPosition(m_view->ScreenToClient(ClientToScreen(rect.GetPosition())));
    wxClientDC dc(m_view);
    wxDCOverlay overlay(m_overlay, &dc);
    // Puts back the pixels under the previous band, so only the new one is seen. The overlay is
    // declared after the DC it works on and is therefore destroyed before it.
    overlay.Clear();
    // GTK has no XOR drawing: the overlay keeps the view's pixels under a translucent band.
    wxGCDC gc(dc);
    const wxColour highlight = ulvo::gui::wx::SystemColour(dash::kColourHighlight);
    gc.SetPen(wxPen(highlight));
    // An alpha of 64 out of 255 lets about three quarters of the view show through.
    gc.SetBrush(wxBrush(wxColour(highlight.Red(), highlight.Green(), highlight.Blue(), 64)));
    gc.DrawRectangle(rect);
}

// Can be called without a band, when it does nothing. The saved pixels are dropped before the
// repaint, so the next band starts from a fresh copy.
void SetupPageKpsPiDash::endBand()
{
    if (!m_bandActive)
        return;
    m_bandActive = false;
    m_overlay.Reset();
    if (m_view != nullptr && !m_closing)
        m_view->Refresh();
}

void SetupPageKpsPiDash::dragStarted(ulvo::gui::wx::DragInfo& info)
{
    m_bandActive = true;
    m_bandStart = info.start;
    drawBand(info.current);
}

void SetupPageKpsPiDash::dragMoved(ulvo::gui::wx::DragInfo& info)
{
    if (!m_bandActive)
        return;
    drawBand(info.current);
    // Carries out pending repaints of the view now instead of leaving them to the event loop.
    m_view->Update();
}

// Applies the band but leaves it active; finished removes it. Without a band the result just tells
// whether the drag was carried through.
bool SetupPageKpsPiDash::drop(bool cancelled, ulvo::gui::wx::DragInfo& info)
{
    if (!m_bandActive)
        return !cancelled;
    // An Esc-cancelled band selects nothing.
    if (!cancelled)
        onRubberBand(bandRect(info.current));
    return true;
}

void SetupPageKpsPiDash::finished(bool, ulvo::gui::wx::DragInfo&)
{
    endBand();
}

bool SetupPageKpsPiDash::startsAtOnce(ulvo::gui::wx::DragInfo&)
{
    return false;
}

// Uses the Control state stored by onLeftDown, as the drag information is all that arrives here.
void SetupPageKpsPiDash::clicked(ulvo::gui::wx::DragInfo& info)
{
    onClick(m_view->ScreenToClient(info.current), m_pressControl);
}

} // namespace ryn
