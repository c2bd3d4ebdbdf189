/*
 * Draws the tab row, finds the tab under the mouse and turns a press on a tab into a drag of that
 * view. Painting is what computes the tab rectangles: paintTabs stores them in m_tabRects, and
 * tabAt reads them on the next click, index by index with the record list. A press activates the
 * record, and startDrag then hands the strip to the drag handler as both source and draggable.
 * From beginDrag to dragDone, m_draggedInfo holds the record in flight, which stays in the list
 * without a tab until the drop is known. Colours come from one of two shared style tables.
 */
#include "dock_tabstrip.h"

#include "dock_dockedwindow.h"
#include "dock_maindockpanel.h"
#include "dock_tabgeometry.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_bufferedpaintdc.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdriver.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace
{

// One row per colour: the preference to follow when binding, and the system colour used otherwise.
// A negative systemColour selects the mixed colour in makeTabStyle.
struct StyleSource
{
    const wchar_t* reference;
    int systemColour;
};

// In the order of DockTabStyle::Colour; the text colour has no system colour of its own.
const StyleSource kStyleSources[DockTabStyle::Count] = {
    {L"Preferences/ViewTabsBackground", wxSYS_COLOUR_BTNFACE},
    {L"Preferences/ViewTabsOutline", wxSYS_COLOUR_BTNSHADOW},
    {L"Preferences/ViewTabsInactive1", wxSYS_COLOUR_BTNFACE},
    {L"Preferences/ViewTabsInactive2", wxSYS_COLOUR_BTNFACE},
    {L"Preferences/ViewTabsTopLine", wxSYS_COLOUR_WINDOW},
    {L"Preferences/ViewTabsActive", wxSYS_COLOUR_BTNFACE},
    {L"Preferences/ViewTabsActiveLine1", wxSYS_COLOUR_HIGHLIGHT},
    {L"Preferences/ViewTabsActiveLine2", wxSYS_COLOUR_HIGHLIGHT},
    {L"Preferences/ViewTabsText", -1},
    {L"Preferences/ViewTabsTextInactive", wxSYS_COLOUR_BTNTEXT},
};

// One bitmap serves the strips in turn, since painting runs on the GUI thread, one paint event
// after another. Nothing may rely on its content after onPaint returns.
wxBitmap& sharedTabStripBuffer()
{
    static wxBitmap buffer;
    return buffer;
}

// Null for a null component and when the main dock panel is not a MainDockPanel, so callers test
// the result before use.
MainDockPanel* mainPanelOf(const DockComponent* component)
{
    return component ? dynamic_cast<MainDockPanel*>(component->mainDockPanel()) : nullptr;
}

} // namespace

wxColour DockTabStyle::colour(Colour which) const
{
    return ulvo::gui::wx::toWxColour(colours[which].colour());
}

std::unique_ptr<DockTabStyle> makeTabStyle(bool bindToPreferences)
{
    auto style = std::make_unique<DockTabStyle>();
    for (int i = 0; i < DockTabStyle::Count; ++i)
    {
        // A reference into the style, so the assignments below change the table entry itself.
        ulvo::gui::wx::SmartColour& colour = style->colours[i];
        if (kStyleSources[i].systemColour >= 0)
            colour = ulvo::gui::wx::SmartColour(kStyleSources[i].systemColour);
        else
            colour = ulvo::gui::wx::SmartColour(
                ulvo::gui::wx::mixColours(ulvo::gui::wx::SystemColour(wxSYS_COLOUR_HIGHLIGHT),
                                          ulvo::gui::wx::SystemColour(wxSYS_COLOUR_BTNTEXT), 0.8));
        if (bindToPreferences)
        {
            // Parsed into a separate object, so that a reference that cannot be resolved leaves
            // the system colour in place.
            ulvo::gui::wx::SmartColour preference;
            if (ulvo::gui::wx::SmartColour::parse(kStyleSources[i].reference, preference))
                colour = preference;
        }
        // Whatever the colour follows now is what a reset returns to.
        colour.makeDefault();
    }
    return style;
}

// Built at the first call and kept until the process ends, so the returned reference may be held.
const DockTabStyle& dockingTabStyle()
{
    static const std::unique_ptr<DockTabStyle> style = makeTabStyle(false);
    return *style;
}

const DockTabStyle& placedTabStyle()
{
    static const std::unique_ptr<DockTabStyle> style = makeTabStyle(true);
    return *style;
}

// The mode is read at each call, so a component gets the other style once its main panel changes
// mode. Without a main panel the docking style applies.
const DockTabStyle& tabStyleOf(const DockComponent* component)
{
    const MainDockPanel* main = mainPanelOf(component);
    return main && main->mode() == MainDockPanel::Placed ? placedTabStyle() : dockingTabStyle();
}

DockTabStrip::DockTabStrip(wxWindow* parent, DockedWindowInfoList& infos, DockedWindow* dockedWindow)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel"), m_dockedWindow(dockedWindow),
      m_infos(infos)
{
    // The width stays free; the height is a standard bar plus the gap, which paintTabs subtracts
    // again when it centres icons and text.
    SetMinSize(wxSize(-1, ulvo::gui::wx::StandardBarHeight(this) + m_bottomGap));
    // The list is held by reference and must outlive the strip. A change of the active record made
    // elsewhere, such as by the pane, repaints the tabs through this connection.
    m_infos.activeChanged().connect(this, [this] { Refresh(); });
    Bind(wxEVT_SIZE, &DockTabStrip::onSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &DockTabStrip::onEraseBackground, this);
    Bind(wxEVT_PAINT, &DockTabStrip::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &DockTabStrip::onLeftDown, this);
}

DockTabStrip::~DockTabStrip() = default;

DockedWindow* DockTabStrip::dockedWindow() const
{
    return m_dockedWindow ? m_dockedWindow->asDockedWindow() : nullptr;
}

// Works on the rectangles of the last paint. A tab that was not drawn has an empty rectangle,
// which contains no point, so a hidden or dragged record is not found. The second bound covers
// records added since that paint.
DockedWindowInfo* DockTabStrip::tabAt(const wxPoint& point) const
{
    const DockedWindowInfoRefs& infos = m_infos.infos();
    for (std::size_t i = 0; i < infos.size() && i < m_tabRects.size(); ++i)
        if (m_tabRects[i].Contains(point))
            return infos[i].get();
    return nullptr;
}

// A dragDone that follows finds no record and only repaints: it neither reactivates the view nor
// removes it from the list.
void DockTabStrip::resetDrag()
{
    m_draggedInfo = nullptr;
}

const DockTabStyle& DockTabStrip::tabStyle() const
{
    return m_dockedWindow ? m_dockedWindow->tabStyle() : dockingTabStyle();
}

void DockTabStrip::startDrag(int button, const wxPoint& start)
{
    // Without a main dock panel no drag begins, and the press has only activated the tab.
    if (MainDockPanel* main = mainPanelOf(m_dockedWindow.get()))
        ulvo::gui::wx::DragEventHandler::instance().beginDrag(main, button, start, this, this);
}

DragFrame* DockTabStrip::beginDrag()
{
    // The dragged view is the active one, which is why onLeftDown activates the pressed tab before
    // it starts the drag.
    m_draggedInfo = m_infos.active();
    for (const DockedWindowInfoRef& info : m_infos.infos())
        if (info != m_draggedInfo)
        {
            // Another view takes over, so that the pane still shows something while the dragged
            // one is away. A lone record has no substitute and stays active.
            m_infos.setActive(info.get());
            break;
        }
    // Refresh only marks the strip as dirty; Update paints it at once, so the dragged tab is gone
    // before the drag goes on.
    Refresh();
    Update();
    MainDockPanel* main = mainPanelOf(m_dockedWindow.get());
    if (!m_draggedInfo || !main)
        return nullptr;
    return main->dragFrameFor(m_draggedInfo->title(), m_draggedInfo->icon());
}

void DockTabStrip::dragDone(bool nothingDropped)
{
    // The local reference keeps the record alive once the member is cleared. The member is cleared
    // first, so that the next paint gives the record its tab back if it stays here.
    const DockedWindowInfoRef info = m_draggedInfo;
    m_draggedInfo = nullptr;
    Refresh();
    if (!info)
        return;
    if (nothingDropped)
        m_infos.setActive(info.get());
    else
        // It lives in another pane now.
        m_infos.remove(info.get());
}

void DockTabStrip::draggedComponents(DockComponent*, int flags, DockComponentList& list)
{
    // Nothing is offered for other flags or after resetDrag. The new pane wraps the same record,
    // not a copy, and this list drops it only in dragDone.
    if (flags != 0 || !m_draggedInfo)
        return;
    // The new pane starts with the geometry the hint was computed from, so that it lands where the
    // hint showed; its limits follow its views again at the next layout.
    DockComponentRef pane(new DockedWindow(m_draggedInfo.get()));
    pane->geometry() = dragGeometry();
    list.push_back(pane);
}

DockGeometry DockTabStrip::dragGeometry()
{
    return m_draggedInfo ? m_draggedInfo->initialGeometry() : DockGeometry();
}

// Clears the rectangles before anything else, so that an empty list leaves no old tab to click. It
// first measures all records, then lays them out, then draws.
void DockTabStrip::paintTabs(wxDC& dc)
{
    const DockTabStyle& style = tabStyle();
    dc.SetBackground(wxBrush(style.colour(DockTabStyle::Background)));
    dc.Clear();
    m_tabRects.clear();
    const DockedWindowInfoRefs& infos = m_infos.infos();
    if (infos.empty())
        return;
    const wxPoint origin = GetClientAreaOrigin();
    const wxSize client = GetClientSize();
    const auto scaled = [this](unsigned n) { return static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, n)); };
    const int pad3 = scaled(3);
    const int pad4 = scaled(4);

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(style.colour(DockTabStyle::TopLine)));
    dc.DrawRectangle(0, 0, client.x + 1, 0);
    dc.SetPen(wxPen(style.colour(DockTabStyle::Outline)));
    dc.DrawLine(0, 0, origin.x + client.x, 0);

    // The band in which icons and text are centred. With a client height of 30, a gap of 5 and
    // pad4 of 4 it starts at 4 and is 21 high, so an icon 16 high is drawn at 4 + 5 / 2 = 6.
    const int bandTop = origin.y + pad4;
    const int bandHeight = client.y - m_bottomGap - pad4;
    dc.SetFont(GetFont());

    // Both vectors get one entry per record, also for those without a tab, so that one index fits
    // records, measures, bitmaps and rectangles.
    std::vector<DockTabMeasure> measures;
    std::vector<wxBitmap> bitmaps;
    measures.reserve(infos.size());
    for (const DockedWindowInfoRef& info : infos)
    {
        DockTabMeasure measure;
        measure.drawn = !info->hidden() && info != m_draggedInfo;
        measure.active = info.get() == m_infos.active();
        wxBitmap bitmap = info->icon().getBitmap(this);
        measure.iconWidth = bitmap.IsOk() ? bitmap.GetWidth() : 0;
        // Measured with the font set above; setting the font later would give widths that do not
        // match the drawn titles.
        measure.textWidth = dc.GetTextExtent(info->title()).x;
        measures.push_back(measure);
        bitmaps.push_back(bitmap);
    }
    m_tabRects = layoutDockTabs(measures, origin, client, pad3, pad4);

    for (std::size_t i = 0; i < infos.size(); ++i)
    {
        if (!measures[i].drawn)
            continue;
        const wxRect& tab = m_tabRects[i];
        const bool active = measures[i].active;
        // Leaves the outline's pixels free: a tab at x 10 with width 60 and height 20 is filled
        // from x 11, 58 wide and 19 high.
        const wxRect fill(tab.x + 1, tab.y, tab.width - 2, tab.height - 1);
        if (active)
        {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(style.colour(DockTabStyle::Active)));
            dc.DrawRectangle(fill);
            dc.SetBrush(wxBrush(style.colour(DockTabStyle::ActiveLine1)));
            // A bar two pixels high near the lower edge: with the origin at 0 and a client height
            // of 30 it covers rows 27 and 28.
            dc.DrawRectangle(tab.x + 1, origin.y + client.y - 3, tab.width - 2, 2);
        }
        else
            dc.GradientFillLinear(fill, style.colour(DockTabStyle::Inactive1),
                                  style.colour(DockTabStyle::Inactive2), wxSOUTH);
        const std::array<wxPoint, 6> outline = dockTabOutline(tab);
        dc.SetPen(wxPen(style.colour(DockTabStyle::Outline)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawPolygon(6, outline.data(), 0, 0, wxODDEVEN_RULE);
        if (active)
        {
            dc.SetPen(wxPen(style.colour(DockTabStyle::ActiveLine2)));
            // Drawn after the polygon, so that the accent covers the plain outline along the lower
            // edge.
            dc.DrawLines(4, outline.data() + 2);
        }
        // Follows the sum in dockTabContentWidth: with tab.x 10, pads 3 and 4 and an icon 16 wide,
        // the icon starts at 13 and the text at 13 + 16 + 4 = 33.
        int textX = tab.x + pad3;
        if (bitmaps[i].IsOk())
        {
            dc.DrawBitmap(bitmaps[i], textX, bandTop + (bandHeight - bitmaps[i].GetHeight()) / 2, true);
            textX += bitmaps[i].GetWidth() + pad4;
        }
        const wxString title = infos[i]->title();
        dc.SetTextForeground(style.colour(active ? DockTabStyle::Text : DockTabStyle::InactiveText));
        dc.DrawText(title, textX, bandTop + (bandHeight - dc.GetTextExtent(title).y) / 2);
    }
}

void DockTabStrip::onSize(wxSizeEvent& event)
{
    // Skipping lets the default size handling run as well.
    event.Skip();
    Refresh(true);
}

void DockTabStrip::onEraseBackground(wxEraseEvent& event)
{
    if (wxDC* dc = event.GetDC())
    {
        dc->SetBackground(wxBrush(GetBackgroundColour()));
        dc->Clear();
    }
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void DockTabStrip::onPaint(wxPaintEvent&)
{
    ulvo::gui::wx::BufferedPaintDC dc(sharedTabStripBuffer(), this);
    paintTabs(dc);
}

void DockTabStrip::onLeftDown(wxMouseEvent& event)
{
    DockedWindowInfo* info = tabAt(event.GetPosition());
    if (!info)
        return;
    if (info != m_infos.active())
        m_infos.setActive(info);
    // The drag works in screen coordinates, because the mouse leaves this strip on the way.
    startDrag(event.GetButton(), ClientToScreen(event.GetPosition()));
    Refresh(true);
}
