/*
 * Keeps the stacked lanes of a log view and turns data changes, mouse and keys into what they
 * show. redraw() asks the lanes for plots, then refreshes the window or holds back for a limited
 * time while plots are on their way. On a paint, the canvas calls paintImage() for background and
 * traces and paintOverlay() for legends and view box, and the cursor line goes straight into the
 * window on top. An image pass keeps its steps, so a pass that would repeat them over the same
 * pixels is skipped. A mouse press records what was grabbed in members, and the drag callbacks go
 * on from those.
 */
#include "tracegraph_tracepanel.h"

#include "tracegraph_lanepaint.h"
#include "tracegraph_lanestrokes.h"
#include "tracegraph_logviewimpl.h"

#include "log_channelsmodel.h"
#include "log_layericondrawing.h"
#include "ruler_ruler.h"

#include "ulvo_aggsurface.h"
#include "ulvo_animtimer.h"
#include "ulvo_gui_wx_dcpixels.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_namelistdata.h"
#include "ulvo_gui_wx_zoomscrollbar2.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <utility>

namespace ryn
{

namespace
{

// The order is that of the colour index and of the fallbacks below, so a new name needs the same
// place in both. The 11 names belong to the first 11 of the 16 fallbacks; rgbaOf() gives the other
// five their fallback alone.
const wchar_t* const kPanelColourNames[] = {
    L"Preferences/GraphBackground",       L"Preferences/GraphText",
    L"Preferences/GraphMinorGrid",        L"Preferences/GraphMajorGrid",
    L"Preferences/GraphZeroGrid",         L"Preferences/GraphAxis",
    L"Preferences/GraphLaneHighlight",    L"Preferences/GraphSeparatorLine",
    L"Preferences/GraphViewBox",          L"Preferences/GraphCursor",
    L"Preferences/GraphMarginBackground",
};

// What each colour shows where no theme provides it, as red, green, blue, alpha.
constexpr LaneRgba kPanelFallbacks[] = {
    {255, 255, 255, 255}, {0, 0, 0, 255},   {235, 235, 235, 255}, {210, 210, 210, 255},
    {128, 128, 128, 255}, {0, 0, 0, 255},   {255, 255, 160, 255}, {160, 160, 160, 255},
    {0, 120, 215, 255},   {255, 0, 0, 255}, {240, 240, 240, 255}, {255, 0, 0, 255},
    {51, 153, 255, 128},  {255, 0, 0, 96},  {255, 255, 255, 255}, {0, 160, 0, 255},
};

// What of a lane's rectangle right of the margin lies outside its drawing rectangle: up to four
// strips, some of them empty.
std::array<wxRect, 4> laneBorders(const wxRect& outer, const wxRect& draw, int margin)
{
    // With a lane of 500 by 100 at 0, 0, a margin of 60 and a drawing rectangle of 440 by 90 at
    // 60, 5, the strips are rows 0 to 4 and rows 95 to 99 right of the margin, and the two side
    // strips have width 0.
    const int left = std::max(outer.x, margin);
    const int right = outer.GetRight() + 1;
    const wxRect inner =
        draw.width > 0 && draw.height > 0 ? draw.Intersect(outer) : wxRect(left, outer.y, 0, 0);
    // Without a drawing area, top and bottom both lie below the lane: the first strip then covers
    // the lane right of the margin and the other three have no height.
    const int top = inner.height > 0 ? inner.y : outer.GetBottom() + 1;
    const int bottom = inner.height > 0 ? inner.GetBottom() + 1 : outer.GetBottom() + 1;
    return {wxRect(left, outer.y, right - left, top - outer.y),
            wxRect(left, bottom, right - left, outer.GetBottom() + 1 - bottom),
            wxRect(left, top, std::max(0, inner.x - left), bottom - top),
            wxRect(inner.GetRight() + 1, top, std::max(0, right - inner.GetRight() - 1), bottom - top)};
}

// Upper bound of the layer icon cache; layerIcon() empties the whole cache when it is reached.
constexpr std::size_t kMaxLayerIcons = 256;

// The steady clock does not jump when the system time is set, so the flash and the auto-scroll
// measure true spans with it.
std::int64_t steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The painter of every lane's image pass, made once.
ulvo::gui::AggSurface& lanePainter()
{
    static ulvo::gui::AggSurface painter(ulvo::gui::AggSurface::Format::Bgrx32);
    return painter;
}

// Shared by every panel, GUI thread only: a new view finds the threads and their painters ready.
LaneStrokeWorkers& strokeWorkers()
{
    static LaneStrokeWorkers workers;
    return workers;
}

// Painter of the legends in the overlay, made at the first use and shared by the panels like the
// lane painter.
ulvo::gui::AggSurface& legendPainter()
{
    static ulvo::gui::AggSurface painter(ulvo::gui::AggSurface::Format::Bgrx32);
    return painter;
}

// The number a cursor is ordered by: its time count if time leads, else its distance. Two cursors
// compare sensibly only if the same one leads in both.
double cursorValueOf(const LogCursor& c)
{
    return c.timeLeads ? static_cast<double>(c.time.count()) : c.distance;
}

bool cursorBefore(const LogCursor& a, const LogCursor& b)
{
    return cursorValueOf(a) < cursorValueOf(b);
}

// Strictly between, for positions of one kind.
bool strictlyBetween(const AxisValue& lo, const AxisValue& v, const AxisValue& hi)
{
    // A position exactly on either end is not between, and a mix of times and distances gives
    // false before values are compared.
    return lo.index() == v.index() && v.index() == hi.index() && lo < v && v < hi;
}

AxisValue cursorAxisValue(const LogCursor& c)
{
    return c.timeLeads ? AxisValue(c.time) : AxisValue(c.distance);
}

// Sorts the two ends, so dragging either way gives a forward range: an anchor at 8 s and a cursor
// at 5 s give 5 s to 8 s. The same cursor twice gives a range without length at its place.
RangeVariant rangeOfCursors(const LogCursor& a, const LogCursor& b, bool distance)
{
    if (distance)
        return RangeVariant(AxisValue(std::min(a.distance, b.distance)),
                            AxisValue(std::max(a.distance, b.distance)));
    return RangeVariant(AxisValue(std::min(a.time, b.time)), AxisValue(std::max(a.time, b.time)));
}

} // namespace

// wxWANTS_CHARS brings Tab and the arrow keys to onKeyDown(), which must then pass Tab on for
// focus travel itself. The view is held as a plain pointer and used by nearly all handlers, so it
// has to outlive their calls.
LogTracePanel::LogTracePanel(wxWindow* parent, LogViewImpl* view, int margin)
    : ulvo::gui::wx::Panel(parent, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE), m_view(view), m_margin(margin)
{
    for (const wchar_t* name : kPanelColourNames)
        m_colours.emplace_back(name);
    SetBackgroundColour(colourOf(MarginBackground));
    m_canvas.attach(
        this,
        [this](ulvo::gui::wx::OffscreenBitmap& image)
        {
            // The pass takes the plots it draws as it goes.
            paintImage(image);
            // Noted after the pass, when the lanes have taken their plots: onPlotsFinished()
            // compares against it to see whether the image is behind.
            m_plotTakenDrawn = lastPlotTaken();
        },
        [this](ulvo::gui::wx::OffscreenBitmap& image) { paintOverlay(image); },
        [this] { return overlayKept(); });
    // overlayExtent() also leaves the legend marks it worked out for the paintOverlay() that
    // follows.
    m_canvas.limitOverlayTo([this] { return overlayExtent(); });
    // A background drawn anew is kept, and a whole frame written into the screen store, on the
    // stroke helpers too: they are idle before the traces are stroked and after.
    const auto runEach = [](std::size_t count, const std::function<void(std::size_t)>& job)
    { strokeWorkers().runEach(count, job); };
    m_backdrop.setRunEach(runEach);
    m_canvas.setUploadRunEach(runEach);
    Bind(wxEVT_PAINT, &LogTracePanel::onPaint, this);
    Bind(wxEVT_SIZE, &LogTracePanel::onSize, this);
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN,
                             wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_LEAVE_WINDOW, wxEVT_ENTER_WINDOW})
        Bind(type, &LogTracePanel::onMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &LogTracePanel::onMouseWheel, this);
    // A one-shot timer started by holdForPlots(): when it fires, the window is refreshed with
    // whatever plots are there.
    m_plotWait.SetOwner(this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { Refresh(false); }, m_plotWait.GetId());
    Bind(wxEVT_KEY_DOWN, &LogTracePanel::onKeyDown, this);
    Bind(wxEVT_KEY_UP, &LogTracePanel::onKeyUp, this);
    Bind(ulvo::gui::wx::EVT_DRAG_OVER, &LogTracePanel::onDragOver, this);
    Bind(ulvo::gui::wx::EVT_DRAG_DROP, &LogTracePanel::onDrop, this);
    Bind(ulvo::gui::wx::EVT_DRAG_LEAVE, &LogTracePanel::onDragLeave, this);
    // The timer object is shared and lives on after the panel, so the connection must be taken off
    // in the destructor.
    ulvo::gui::wx::AnimTimer::instance().tick.connect(this, [this] { onAutoScrollTick(); });
}

// The ticks are taken off first, so none can reach a panel being destroyed; this removes the flash
// tick too, if it runs. The lanes hold a pointer to the panel and go while its other members still
// exist.
LogTracePanel::~LogTracePanel()
{
    m_plotWait.Stop();
    ulvo::gui::wx::AnimTimer::instance().tick.disconnectReceiver(this);
    m_lanes.clear();
}

wxColour LogTracePanel::colourOf(ColourIndex which) const
{
    const LaneRgba c = rgbaOf(which);
    return wxColour(c[0], c[1], c[2], c[3]);
}

LaneRgba LogTracePanel::rgbaOf(ColourIndex which) const
{
    // The alarm, selection, flash and marker colours have no theme names: only their fallbacks.
    if (static_cast<std::size_t>(which) >= m_colours.size())
        return kPanelFallbacks[which];
    return m_colours[which].rgba(kPanelFallbacks[which]);
}

// A clock that has been set replaces the steady one and must count milliseconds as well, since the
// flash and the auto-scroll take differences as such.
std::int64_t LogTracePanel::now() const
{
    return m_clock ? m_clock() : steadyMilliseconds();
}

// Many lane changes within one event lead to a single lanesChanged(), made once that event has
// been handled.
void LogTracePanel::postLanesChanged()
{
    if (m_lanesChangedPosted)
        return;
    m_lanesChangedPosted = true;
    CallAfter(
        [this]
        {
            // Reset before the call, so that a lane change made by lanesChanged() itself is posted
            // again and not lost.
            m_lanesChangedPosted = false;
            lanesChanged();
        });
}

// Appends a lane, a new one if null is passed, and keeps ownership; the returned pointer holds
// until the lane is removed, cleared or taken. Unlike the two insert methods it does not call the
// view's lanesChanged() directly.
LogLane* LogTracePanel::addLane(std::unique_ptr<LogLane> lane)
{
    if (!lane)
        lane = std::make_unique<LogLane>(this);
    LogLane* added = lane.get();
    m_lanes.push_back(std::move(lane));
    layoutLanes();
    redraw();
    markModified();
    postLanesChanged();
    return added;
}

// A lane the panel does not have, null included, has index -1, and the new one is then appended.
LogLane* LogTracePanel::insertLaneBefore(LogLane* lane)
{
    const int at = laneIndex(lane);
    auto it = at < 0 ? m_lanes.end() : m_lanes.begin() + at;
    LogLane* added = m_lanes.insert(it, std::make_unique<LogLane>(this))->get();
    layoutLanes();
    redraw();
    markModified();
    postLanesChanged();
    m_view->lanesChanged();
    return added;
}

LogLane* LogTracePanel::insertLaneAfter(LogLane* lane)
{
    // An index of 1 inserts at 2, directly below that lane; an unknown lane again means the end.
    const int at = laneIndex(lane);
    auto it = at < 0 ? m_lanes.end() : m_lanes.begin() + at + 1;
    LogLane* added = m_lanes.insert(it, std::make_unique<LogLane>(this))->get();
    layoutLanes();
    redraw();
    markModified();
    postLanesChanged();
    m_view->lanesChanged();
    return added;
}

// Destroys the lane, so pointers to it are dead on return. Removing the last one puts a fresh lane
// in its place, which leaves the user something to drop channels on.
void LogTracePanel::removeLane(LogLane* lane)
{
    std::erase_if(m_lanes, [lane](const std::unique_ptr<LogLane>& l) { return l.get() == lane; });
    layoutLanes();
    m_view->lanesChanged();
    if (m_lanes.empty())
        addLane();
    redraw();
    markModified();
    postLanesChanged();
}

// Unlike removeLane(), this leaves the panel empty and neither lays out nor repaints; reading an
// archive uses it just before adding the stored lanes.
void LogTracePanel::clearLanes()
{
    m_lanes.clear();
}

// The exchange hands over ownership and leaves an empty list behind, so the panel can go on being
// used.
std::vector<std::unique_ptr<LogLane>> LogTracePanel::takeLanes()
{
    return std::exchange(m_lanes, {});
}

int LogTracePanel::laneIndex(const LogLane* lane) const
{
    for (std::size_t i = 0; i < m_lanes.size(); ++i)
        if (m_lanes[i].get() == lane)
            return static_cast<int>(i);
    return -1;
}

// Null past the end, so a drag can ask for the lane below a separator and just test the result.
LogLane* LogTracePanel::lane(std::size_t index) const
{
    return index < m_lanes.size() ? m_lanes[index].get() : nullptr;
}

LogLane* LogTracePanel::laneAt(const wxPoint& client) const
{
    const int i = laneIndexAt(client);
    return i < 0 ? nullptr : m_lanes[i].get();
}

// Tests the plot rectangle and not the whole lane, so a point in the margin hits no lane.
int LogTracePanel::laneIndexAt(const wxPoint& client) const
{
    if (!wxRect(GetClientSize()).Contains(client))
        return -1;
    for (std::size_t i = 0; i < m_lanes.size(); ++i)
        if (m_lanes[i]->plotRect().Contains(client))
            return static_cast<int>(i);
    return -1;
}

// Gives the index a new lane would be inserted at. With three lanes, 0 is above the first, 1 and 2
// lie between lanes, and 3 means the end; a point in the window that is in none of the upper gaps
// also counts as the end.
int LogTracePanel::gapIndexAt(const wxPoint& client) const
{
    if (!wxRect(GetClientSize()).Contains(client) || m_lanes.empty())
        return -1;
    if (client.y < m_lanes.front()->outerRect().y)
        return 0;
    for (std::size_t i = 1; i < m_lanes.size(); ++i)
        if (client.y > m_lanes[i - 1]->outerRect().GetBottom() && client.y < m_lanes[i]->outerRect().y)
            return static_cast<int>(i);
    return static_cast<int>(m_lanes.size());
}

int LogTracePanel::separatorAt(const wxPoint& client) const
{
    if (!wxRect(GetClientSize()).Contains(client) || m_lanes.size() < 2)
        return -1;
    // Lanes touch: the separator is the two rows either side of a boundary.
    for (std::size_t i = 1; i < m_lanes.size(); ++i)
    {
        // With the lower lane starting at row 200, rows 198 to 201 hit, and the result is the
        // index of the lane above the boundary.
        const int boundary = m_lanes[i]->outerRect().y;
        if (client.y >= boundary - 2 && client.y <= boundary + 1)
            return static_cast<int>(i) - 1;
    }
    return -1;
}

// The way to show changed content. A hidden panel asks for nothing; it needs another redraw() once
// it is shown, as reading an archive makes.
void LogTracePanel::redraw()
{
    if (!IsShown())
        return;
    // Has to come before holdForPlots(), which looks at whether lanes are plotting as a result of
    // this request.
    requestData();
    m_canvas.markStale();
    if (holdForPlots())
    {
        // The background needs no plots: it is drawn while they are on their way.
        prepareBackdrop();
        // No refresh is asked for here: it comes from onPlotsFinished() or, if that takes too
        // long, from the wait timer.
        return;
    }
    Refresh(false);
}

// Skips the redraw if the last image already has everything: it was painted, no lane has taken a
// newer plot since, and no lane holds one still to be drawn. A paint that came between the plots'
// arrival and this call makes that happen.
void LogTracePanel::onPlotsFinished()
{
    const bool drawn =
        m_painted && lastPlotTaken() == m_plotTakenDrawn &&
        std::none_of(m_lanes.begin(), m_lanes.end(), [](const auto& lane) { return lane->holdsPlot(); });
    if (!drawn)
        redraw();
}

// The highest number over the lanes: 3, 9 and 5 give 9. Without lanes it is 0.
std::uint64_t LogTracePanel::lastPlotTaken() const
{
    std::uint64_t latest = 0;
    for (const auto& lane : m_lanes)
        latest = std::max(latest, lane->lastPlotTaken());
    return latest;
}

bool LogTracePanel::anyLanePlotting() const
{
    return std::any_of(m_lanes.begin(), m_lanes.end(), [](const auto& lane) { return lane->isPlotting(); });
}

// True means the caller should not refresh yet. Once nothing is plotting the timer is stopped, so
// it cannot cause a second, needless paint.
bool LogTracePanel::holdForPlots()
{
    if (!anyLanePlotting())
    {
        m_plotWait.Stop();
        return false;
    }
    // A running wait is not started again: with redraws in quick succession the refresh would
    // otherwise be put off again and again.
    if (!m_plotWait.IsRunning())
        m_plotWait.StartOnce(kPlotWaitMs);
    return true;
}

// For changes to legends or view box alone; no plots are asked for and the lanes' image stays.
void LogTracePanel::invalidateOverlay()
{
    if (!IsShown())
        return;
    m_canvas.invalidateOverlay();
    Refresh(false);
}

void LogTracePanel::clearCache()
{
    m_canvas.invalidate();
    m_backdrop.release();
    // Without kept strokes the next pass finds no match in sameStepsAsKept() and strokes the lanes
    // in full.
    m_keptStrokes.clear();
    m_keptTraceInputs.clear();
    // No cursor line counts as drawn any more, so setCursor() has no old column to restore.
    m_drawnColumn = -1;
}

void LogTracePanel::requestData()
{
    if (m_lanes.empty())
        return;
    // The markers are asked for once, at the width of the first lane, and not lane by lane.
    m_view->requestMarkers(plotWidth(), false);
    for (const auto& lane : m_lanes)
        lane->requestPlots();
}

// Shares the window's height out by the lanes' proportions and must run after the lanes, the
// margin or the size have changed, before rectangles are used. The free function of the same name
// needs its namespace, as the member hides it.
void LogTracePanel::layoutLanes()
{
    const wxSize size = GetClientSize();
    std::vector<double> proportions;
    for (const auto& lane : m_lanes)
        proportions.push_back(lane->layoutProportion());
    const std::vector<LaneRect> rects = ryn::layoutLanes(proportions, size.x, size.y);
    for (std::size_t i = 0; i < m_lanes.size(); ++i)
        m_lanes[i]->setGeometry(wxRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height), m_margin);
}

void LogTracePanel::setMargin(int width)
{
    if (width == m_margin)
        return;
    m_margin = width;
    layoutLanes();
    redraw();
}

// Taken from the first lane, which stands for the others; 0 without lanes.
int LogTracePanel::plotWidth() const
{
    return m_lanes.empty() ? 0 : std::max(0, m_lanes.front()->plotRect().width);
}

// Moves the cursor line without a new image of the lanes: only the strips around the old and the
// new column are restored.
void LogTracePanel::setCursor(const LogCursor& cursor)
{
    // Stored before the early return, so a move within one pixel column still counts for
    // selections and key steps although nothing is drawn.
    m_current = cursor;
    const int column = m_view->pixelOf(cursor);
    if (column == m_drawnColumn)
        return;
    wxClientDC dc(this);
    const int height = GetClientSize().y;
    // The strip starts one pixel left of the line, which drawCursorLine() puts at the margin plus
    // the column. A negative column means no line to take away.
    if (m_drawnColumn >= 0)
        m_canvas.restoreColumn(dc, m_drawnColumn + m_margin - 1, 0, height);
    m_canvas.restoreColumn(dc, column + m_margin - 1, 0, height);
}

void LogTracePanel::onCursorData()
{
    if (IsShown() && m_view->showLegends())
        invalidateLegends();
}

void LogTracePanel::invalidateLegends()
{
    // Only the legends change: the overlay is restored and shown again where they are.
    for (const auto& lane : m_lanes)
    {
        const wxRect damage = lane->legendDamage().Intersect(wxRect(GetClientSize()));
        if (damage.width > 0 && damage.height > 0)
            m_canvas.invalidateOverlayRect(damage);
    }
}

// Empty without a context or if the range runs backwards on screen. Columns count from the right
// edge of the margin, so with a margin of 60, columns 100 to 250 and a window 400 high, the box is
// at 160, 3 and 150 by 394; the 3 rows left free at top and bottom give the outline room.
wxRect LogTracePanel::viewBoxRect() const
{
    LogContext* context = m_view->context();
    if (!context)
        return {};
    const RangeVariant range = context->getView(static_cast<int>(m_view->plotMode()));
    const int a = m_view->pixelOf(range.begin());
    const int b = m_view->pixelOf(range.end());
    if (b < a)
        return {};
    return wxRect(a + m_margin, 3, b - a, GetClientSize().y - 6);
}

void LogTracePanel::markModified()
{
    if (LogContext* context = m_view->context())
        context->notifyChanged();
}

// In percent of 96 dots per inch: 144 gives 150. The lower bound of 1 keeps the result above 0.
unsigned LogTracePanel::iconScale() const
{
    return static_cast<unsigned>(std::max(1, GetDPI().y) * 100 / 96);
}

// The scale is part of the key, so a move to a screen of another density draws icons afresh. A
// returned reference must not be kept across calls: a full cache is emptied and its bitmaps go.
const wxBitmap& LogTracePanel::layerIcon(unsigned index, const wxColour& colour)
{
    const unsigned scale = iconScale();
    const auto key = std::make_tuple(scale, index, static_cast<std::uint32_t>(colour.GetRGBA()));
    if (const auto known = m_layerIcons.find(key); known != m_layerIcons.end())
        return known->second;
    // Palettes bring new colours now and then.
    if (m_layerIcons.size() >= kMaxLayerIcons)
        m_layerIcons.clear();
    const ulvo::gui::wx::Colour c{colour.Red(), colour.Green(), colour.Blue(), 255};
    return m_layerIcons.emplace(key, drawLayerNumberedBitmap(scale, index, c)).first->second;
}

// Brings the axis metrics and the measured label sizes in line with the window's font; sizes
// measured in another font would misplace the labels.
LaneTextExtents& LogTracePanel::textExtents()
{
    const wxFont font = GetFont();
    if (!m_axisMetrics || !(m_measuredFont == font))
    {
        m_measuredFont = font;
        m_axisMetrics = std::make_shared<ulvo::gui::wx::AxisTickGenMetricsWxFont>(font);
        m_labelExtents.clear();
    }
    return m_labelExtents;
}

void LogTracePanel::fillPaintContext(LanePaintContext& context)
{
    context.points = &m_points;
    context.view = m_view;
    context.layers = m_view->layers();
    context.mainLayer = m_view->mainLayer();
    context.channelsModel = m_view->channelsModel();
    context.viewRange = m_view->viewRange();
    // Never 0: with overlays off just one layer is painted, and a layer list without active layers
    // counts as one.
    context.layerCount =
        context.layers && m_view->showOverlays() ? std::max(1u, context.layers->getActiveLayerCount()) : 1u;
    context.showMarkers = m_view->showMarkers();
    context.background = colourOf(Background);
    context.minorGrid = colourOf(MinorGrid);
    context.majorGrid = colourOf(MajorGrid);
    context.zeroGrid = colourOf(ZeroGrid);
    context.axis = colourOf(Axis);
    context.minorPen = BackdropPen::solid(context.minorGrid);
    context.majorPen = BackdropPen::solid(context.majorGrid);
    context.marginText = colourOf(Text);
    context.textColour = colourOf(Text);
    const LaneRgba boundsRgba = rgbaOf(AlarmBounds);
    context.boundsColour = {
        boundsRgba[0], boundsRgba[1], boundsRgba[2],
        static_cast<std::uint8_t>(std::trunc(boundsRgba[3] * LanePaintContext::kBoundsAlphaFactor))};
    context.selectionColour = rgbaOf(Selection);
    context.alarmColour = rgbaOf(Alarm);
    context.flashColour = rgbaOf(FlashChannel);
    context.markerColour = colourOf(MarkerLap);
    context.font = GetFont();
    // textExtents() must be called before m_axisMetrics is read on the next line: it is what makes
    // the metrics anew after a font change.
    context.labelExtents = &textExtents();
    context.axisMetrics = m_axisMetrics;
    context.backdrop = &m_backdrop;
}

// Records the background of the whole image in drawing order; pixels change only when m_backdrop
// is painted. Later entries cover earlier ones, so the margin follows the separators, and the
// lanes' own backgrounds come last.
void LogTracePanel::recordBackdrop(wxMemoryDC& dc, LanePaintContext& context, const wxSize& size)
{
    const wxColour highlight = colourOf(LaneHighlight);
    // Halfway between two channels, cut to a whole number: 255 and 160 give 207.
    const auto half = [](unsigned char a, unsigned char b)
    { return static_cast<unsigned char>(std::trunc(a + 0.5 * (static_cast<int>(b) - a))); };
    const wxColour highlighted(half(context.background.Red(), highlight.Red()),
                               half(context.background.Green(), highlight.Green()),
                               half(context.background.Blue(), highlight.Blue()));
    // The lanes fill only their drawing areas; the rest of their rectangles is filled here, which
    // with the gaps and the margin covers the image once.
    LaneBackdrop& out = m_backdrop;
    out.begin();
    if (m_lanes.empty())
        out.clear(context.background);
    for (const auto& lane : m_lanes)
        for (const wxRect& strip : laneBorders(lane->outerRect(), lane->drawRect(), m_margin))
            out.rectangle(strip, context.background, BackdropPen::none());
    const BackdropPen separator = BackdropPen::solid(colourOf(SeparatorLine), 1);
    // The gap rectangles reach one pixel beyond the visible part on both sides, so only their
    // horizontal borders show. With a margin of 60 and a width of 800 they start at 59, where
    // margin and axis line cover the left border, and end at 800, just outside the image.
    const int x = m_margin - 1;
    const int w = size.x - m_margin + 2;
    if (!m_lanes.empty())
    {
        const int n = static_cast<int>(m_lanes.size());
        // There is one more gap than there are lanes, numbered as in gapIndexAt(), so that
        // m_dropGap matches k. Touching lanes leave a gap of no height, which the test below
        // skips; the outermost borders are pushed to row -1 and to the row past the bottom.
        for (int k = 0; k <= n; ++k)
        {
            const int top = k == 0 ? -1 : m_lanes[k - 1]->outerRect().GetBottom() + 1;
            const int bottom = k == n ? size.y + 1 : m_lanes[k]->outerRect().y + (k == 0 ? 1 : 0);
            if (bottom > top)
                out.rectangle(wxRect(x, top, w, bottom - top),
                              m_dropGap == k ? highlighted : context.background, separator);
        }
    }
    // Drawn after the gaps, to cover the column in which they reach into the margin.
    out.rectangle(wxRect(0, 0, m_margin, size.y), colourOf(MarginBackground), BackdropPen::none());
    out.line(BackdropPen::solid(colourOf(Axis), 1), m_margin - 1, 0, m_margin - 1, size.y);

    for (const auto& lane : m_lanes)
        lane->paintBackground(dc, context);
}

// Uses the waiting time: when the plots arrive, paintImage() records the same background and can
// find it done.
void LogTracePanel::prepareBackdrop()
{
    ulvo::gui::wx::OffscreenBitmap& image = m_canvas.baseImage();
    // The image is made and sized by the canvas during a paint; until it fits the window there is
    // nothing useful to draw into.
    if (!image.bitmap().IsOk() || image.size() != GetClientSize())
        return;
    LanePaintContext context;
    fillPaintContext(context);
    wxMemoryDC dc(image.bitmap());
    recordBackdrop(dc, context, image.size());
    m_backdrop.paintAhead(dc);
    // The image now holds background where the traces were, so the next pass must not count as a
    // repeat of the last one.
    m_passKept = false;
}

// Puts the work off until the current event is over, and does not start it while plots are on
// their way.
void LogTracePanel::postGridStrips()
{
    if (m_gridStripsPosted || !m_backdrop.wantsGridStrips() || anyLanePlotting())
        return;
    m_gridStripsPosted = true;
    CallAfter(
        [this]
        {
            m_gridStripsPosted = false;
            keepGridStrips();
        });
}

// Tests again what postGridStrips() tested, since the backdrop or the image may have changed
// before the posted call ran.
void LogTracePanel::keepGridStrips()
{
    const ulvo::gui::wx::OffscreenBitmap& image = m_canvas.baseImage();
    if (!m_backdrop.wantsGridStrips() || !image.bitmap().IsOk())
        return;
    // Drawn aside: the image holds the traces.
    ulvo::gui::wx::OffscreenBitmap scratch;
    scratch.setScaleWindow(this);
    // As large as the image's capacity and of the same depth, so the strips can be copied into the
    // image later.
    scratch.ensureSize(image.capacity().x, image.capacity().y, image.bitmap().GetDepth());
    if (!scratch.bitmap().IsOk())
        return;
    wxMemoryDC dc(scratch.bitmap());
    m_backdrop.keepGridStrips(dc);
}

// Gives a view's first frame a short, limited time to get its plots. It does not wait at all if a
// lane is plotting over samples.
void LogTracePanel::awaitEnvelopePlots()
{
    if (std::any_of(m_lanes.begin(), m_lanes.end(),
                    [](const auto& lane) { return lane->isPlottingOverSamples(); }))
        return;
    m_view->service().awaitTraces([this] { return !anyLanePlotting(); },
                                  std::chrono::steady_clock::now() +
                                      std::chrono::milliseconds(kFirstPlotWaitMs));
}

// One pass over the lanes' image: record the background, gather what the lanes will draw, stop
// there if that repeats the last pass, else paint background, pixels, traces and text in this
// order. Gathering must not touch pixels, or the repeat test would come too late.
void LogTracePanel::paintImage(ulvo::gui::wx::OffscreenBitmap& image)
{
    // True once in the panel's life; onSize() and onPlotsFinished() read the flag as well.
    const bool first = !std::exchange(m_painted, true);
    const wxSize size = image.size();
    LanePaintContext context;
    fillPaintContext(context);
    wxMemoryDC dc(image.bitmap());
    recordBackdrop(dc, context, size);
    // Plots on their way often arrive while the background goes in: gathered after it, a new
    // view's first pass can already show them instead of leaving them to the next frame.
    const bool awaited = anyLanePlotting();
    // Whether plots were awaited is remembered, because the background is then painted already
    // here and must not be painted a second time over the traces below.
    if (awaited)
    {
        m_backdrop.paint(dc);
        if (first)
        {
            // Plots done by now leave the store to the stroke helpers' time.
            if (anyLanePlotting())
                m_canvas.prepareUpload();
            awaitEnvelopePlots();
        }
    }
    bool gathered = gatherLanes(dc, context, size);
    // A pass that repeats the last one over the pixels it left: those are already its frame.
    const bool repeat = !awaited && gathered && m_passKept && m_passGeneration == image.generation() &&
                        m_passSize == size && m_backdrop.repeatsLastPaint() && sameStepsAsKept();
    // Cleared up front and set again only where the pass ends well, so a pass without pixel access
    // cannot serve as a model for the next.
    m_passKept = false;
    // overlayKept() reads this later in the same paint.
    m_passRepeated = repeat;
    if (repeat)
    {
        // The kept strokes, inputs and steps stay in place: they equal the new ones and still
        // describe the image.
        m_backdrop.keepAsPainted();
        postGridStrips();
        m_passKept = true;
        return;
    }
    if (!awaited)
        m_backdrop.paint(dc);
    postGridStrips();
    if (gathered)
    {
        // Pixel access is confined to this block and has ended before paintForeground() draws
        // through the device context again.
        const ulvo::gui::wx::DCPixels data(dc);
        // The surface stays with its context; were it moved, the steps are gathered again for it.
        if (data.data() != context.pixels)
            gatherLaneSteps(data, context, size);
        gathered = static_cast<bool>(data);
        if (gathered)
        {
            // The lanes' own pixel steps come before the strokes, so the traces lie on top of
            // them.
            for (std::size_t i = 0; i < m_lanes.size(); ++i)
                m_lanes[i]->paintPixels(context, m_steps[i]);
            strokeWorkers().run(m_strokes, [this] { m_canvas.prepareUpload(); });
        }
    }
    // Text and other foreground go over the traces. This also runs when the pixels could not be
    // reached, so the labels appear even then.
    for (std::size_t i = 0; i < m_lanes.size(); ++i)
        m_lanes[i]->paintForeground(dc, m_steps[i]);
    if (!gathered)
        return;
    // Swapped and not copied: the new pass becomes the kept one, and the old buffers serve as
    // storage for the next gathering.
    std::swap(m_strokes, m_keptStrokes);
    std::swap(m_traceInputs, m_keptTraceInputs);
    std::swap(m_steps, m_keptSteps);
    m_passKept = true;
    // The kept steps hold only for this very bitmap at this size; a new one gets another
    // generation and is drawn in full.
    m_passGeneration = image.generation();
    m_passSize = size;
}

// Opens the pixels just for the gathering and says whether that worked. The address it leaves in
// the context lets paintImage() notice a surface that has moved since.
bool LogTracePanel::gatherLanes(wxMemoryDC& dc, LanePaintContext& context, const wxSize& size)
{
    const ulvo::gui::wx::DCPixels data(dc);
    gatherLaneSteps(data, context, size);
    return static_cast<bool>(data);
}

// Collects each lane's steps and strokes without drawing. It can run twice in a pass, so it resets
// what an earlier run left.
void LogTracePanel::gatherLaneSteps(const ulvo::gui::wx::DCPixels& data, LanePaintContext& context,
                                    const wxSize& size)
{
    m_strokes.resize(m_lanes.size());
    m_traceInputs.resize(m_lanes.size());
    m_steps.resize(m_lanes.size());
    for (LanePassSteps& steps : m_steps)
        steps.clear();
    m_lanesToStroke.clear();
    context.pixels = data.data();
    if (data)
    {
        context.painter = &lanePainter();
        context.stride = data.stride();
        // Limited to the part that is both in the image's size and in the bitmap, which may be
        // larger than the window or differ in size.
        context.imageWidth = std::min(size.x, data.width());
        context.imageHeight = std::min(size.y, data.height());
        for (std::size_t i = 0; i < m_lanes.size(); ++i)
        {
            context.strokes = &m_strokes[i];
            context.traceInputs = &m_traceInputs[i];
            // Lanes beyond the kept lists, such as one just added, have nothing to compare with
            // and get null.
            const bool kept = i < m_keptStrokes.size() && i < m_keptTraceInputs.size();
            context.keptStrokes = kept ? &m_keptStrokes[i] : nullptr;
            context.keptInputs = kept ? &m_keptTraceInputs[i] : nullptr;
            if (m_lanes[i]->gatherPixels(context, m_steps[i]))
                m_lanesToStroke.push_back(i);
        }
        strokeLaneTraces(context);
    }
    else
    {
        // Without pixels the strokes are emptied, so that none left from an earlier pass still
        // point into a surface.
        for (LaneStrokes& strokes : m_strokes)
            strokes.reset(nullptr, 0, 0, 0);
    }
    // Comes after strokeLaneTraces(), so the lanes see in context.pending whether traces are still
    // missing.
    for (std::size_t i = 0; i < m_lanes.size(); ++i)
        m_lanes[i]->gatherForeground(context, m_steps[i]);
}

void LogTracePanel::strokeLaneTraces(LanePaintContext& context)
{
    if (m_lanesToStroke.empty())
        return;
    // Lanes hold their own strokes and inputs, so with points and lines of their own they are
    // stroked side by side.
    m_lanePoints.resize(m_lanes.size());
    m_laneVertices.resize(m_lanes.size());
    const std::function<void(std::size_t)> stroke = [this](std::size_t k)
    {
        // k counts the lanes to stroke, not the lanes: if lanes 0 and 2 have traces, k = 1 means
        // lane 2.
        const std::size_t i = m_lanesToStroke[k];
        m_lanes[i]->strokeTraces(m_traceInputs[i], m_lanePoints[i], m_laneVertices[i], m_strokes[i]);
    };
    // Returns when the jobs are done; only then may the results be read. The job uses just the
    // data at its own lane's index, which is what lets lanes run side by side.
    strokeWorkers().runEach(m_lanesToStroke.size(), stroke);
    // One lane with missing traces is enough to mark the whole pass as pending.
    for (const std::size_t i : m_lanesToStroke)
        context.pending = context.pending || m_traceInputs[i].pending;
}

// The sizes and steps are compared first, being cheaper than the drawings; equal sizes are also
// what makes the index into the kept strokes valid.
bool LogTracePanel::sameStepsAsKept() const
{
    if (m_keptStrokes.size() != m_strokes.size() || m_keptSteps != m_steps)
        return false;
    for (std::size_t i = 0; i < m_strokes.size(); ++i)
        if (!m_strokes[i].sameDrawing(m_keptStrokes[i]))
            return false;
    return true;
}

// Gathers what the look of the view box depends on, so that comparing two of these tells whether
// the outline would come out the same. Whatever else the outline comes to depend on has to be
// added here.
LogTracePanel::ViewBoxMarks LogTracePanel::viewBoxMarks() const
{
    ViewBoxMarks marks;
    marks.shown = m_view->showViewBox();
    marks.box = marks.shown ? viewBoxRect() : wxRect();
    marks.colour = rgbaOf(ViewBox);
    marks.margin = m_margin;
    marks.client = GetClientSize();
    return marks;
}

// Lets the canvas reuse the overlay. That needs an image pass that was a repeat, as well as the
// same view box and, lane by lane, the same legend marks as were last drawn.
bool LogTracePanel::overlayKept()
{
    if (!m_passRepeated || m_drawnLegends.size() != m_lanes.size() || !(viewBoxMarks() == m_drawnViewBox))
        return false;
    wxMemoryDC dc;
    for (std::size_t i = 0; i < m_lanes.size(); ++i)
        if (!(m_lanes[i]->legendMarks(dc) == m_drawnLegends[i]))
            return false;
    return true;
}

// The area the overlay may draw in. Anything paintOverlay() draws outside it may be missing on
// screen, so the two must change together.
wxRegion LogTracePanel::overlayExtent()
{
    wxRegion extent;
    wxMemoryDC dc;
    m_overlayMarks.clear();
    for (const auto& lane : m_lanes)
    {
        m_overlayMarks.push_back(lane->legendMarks(dc));
        if (const wxRect legend = LogLane::legendExtent(m_overlayMarks.back()); !legend.IsEmpty())
            extent.Union(legend);
    }
    const wxRect box = m_view->showViewBox() ? viewBoxRect() : wxRect();
    if (box.width <= 0 || box.height <= 0)
        return extent;
    // The outline's pen is 3 wide about the box's edges.
    constexpr int reach = 3;
    const wxRect outer = wxRect(box).Inflate(reach);
    // The outline is covered by four strips of 7 pixels, which leaves the inside of the box out of
    // the region. For a box at 160, 3 of 150 by 394 they are rows 0 to 6 and 393 to 399, and
    // columns 157 to 163 and 306 to 312.
    extent.Union(wxRect(outer.x, outer.y, outer.width, 2 * reach + 1));
    extent.Union(wxRect(outer.x, box.GetBottom() - reach, outer.width, 2 * reach + 1));
    extent.Union(wxRect(outer.x, outer.y, 2 * reach + 1, outer.height));
    extent.Union(wxRect(box.GetRight() - reach, outer.y, 2 * reach + 1, outer.height));
    return extent;
}

void LogTracePanel::paintOverlay(ulvo::gui::wx::OffscreenBitmap& image)
{
    wxBitmap& bitmap = image.bitmap();
    wxMemoryDC dc(bitmap);
    // The canvas took the extent from these marks just before, in the same paint.
    std::vector<LogLane::LegendMarks> marks = std::exchange(m_overlayMarks, {});
    m_drawnLegends.clear();
    for (std::size_t i = 0; i < m_lanes.size(); ++i)
    {
        LogLane& lane = *m_lanes[i];
        // The marks left by overlayExtent() are used only if there is one per lane; otherwise they
        // are worked out again.
        lane.paintLegend(dc, legendPainter(),
                         marks.size() == m_lanes.size() ? std::move(marks[i]) : lane.legendMarks(dc));
        m_drawnLegends.push_back(lane.drawnLegendMarks());
    }
    // Also noted when the box is hidden, so that overlayKept() can find that state unchanged.
    m_drawnViewBox = viewBoxMarks();
    if (!m_view->showViewBox())
        return;
    const wxRect box = viewBoxRect();
    if (box.width <= 0 || box.height <= 0)
        return;
    const wxSize client = GetClientSize();
    // Keeps the outline out of the margin when the box starts left of the visible range.
    dc.SetClippingRegion(m_margin, 0, client.x - m_margin, client.y);
    dc.SetPen(wxPen(colourOf(ViewBox), 3));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(box);
    dc.DestroyClippingRegion();
}

void LogTracePanel::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // The canvas goes first: the cursor line is drawn on top in the window and is in neither of
    // the images, which is why restoring a column from them removes it.
    m_canvas.paint(dc, true);
    drawCursorLine(dc);
    // The whole window shows what the plots have so far: those still on their way repaint when
    // they arrive, so the wait would only show this frame again.
    if (GetUpdateRegion().Contains(wxRect(GetClientSize())) == wxInRegion)
        m_plotWait.Stop();
}

void LogTracePanel::drawCursorLine(wxDC& dc)
{
    const int c = m_view->pixelOf(m_current);
    // Noted even if the column lies outside the plots and no line is drawn, since setCursor()
    // compares the next position with it.
    m_drawnColumn = c;
    const wxSize client = GetClientSize();
    if (c < 0 || c >= client.x - m_margin)
        return;
    dc.SetPen(wxPen(colourOf(CursorColour), 1));
    dc.DrawLine(m_margin + c, 0, m_margin + c, client.y);
}

void LogTracePanel::onSize(wxSizeEvent& event)
{
    // Later the paint asks for the plots: a frame shown in steps passes widths that are never
    // painted. A view's first frame is asked for at once, so that its plots are in by its paint;
    // those of a passing width are cancelled at the next.
    layoutLanes();
    if (!m_painted && IsShownOnScreen())
        requestData();
    m_canvas.invalidate();
    Refresh(false);
    event.Skip();
}

void LogTracePanel::onChannelPropertiesChanged()
{
    for (const auto& lane : m_lanes)
        lane->updateChannelColours();
}

void LogTracePanel::onLayersChanged()
{
    for (const auto& lane : m_lanes)
        lane->rebuildLayers();
    redraw();
}

void LogTracePanel::onChannelRenamed(const ulvo::String& oldName, const ulvo::String& newName)
{
    bool changed = false;
    // renameChannel() stands left of the "or", so the remaining lanes are still renamed after one
    // of them has reported a change.
    for (const auto& lane : m_lanes)
        changed = lane->renameChannel(oldName, newName) || changed;
    if (changed)
        redraw();
}

bool LogTracePanel::showsChannel(const LogChannel& channel) const
{
    return std::any_of(m_lanes.begin(), m_lanes.end(),
                       [&](const auto& lane) { return lane->usesChannel(channel); });
}

// Makes a channel flash in the lanes. An empty name, one no lane has, or a panel not on screen
// ends a running flash instead.
void LogTracePanel::onChannelSelected(const ulvo::String& name)
{
    const bool shown =
        !name.empty() && IsShownOnScreen() &&
        std::any_of(m_lanes.begin(), m_lanes.end(), [&](const auto& l) { return l->hasChannel(name); });
    if (!shown)
    {
        stopFlash();
        return;
    }
    m_flashName = name;
    m_flashStart = now();
    // A new selection during a flash only changes the name and the start: a second connection
    // would run the tick twice.
    if (!m_flashing)
    {
        m_flashing = true;
        ulvo::gui::wx::AnimTimer::instance().tick.connect(this, [this] { onFlashTick(); });
    }
}

void LogTracePanel::stopFlash()
{
    // Remembered before the state is cleared, so that a repaint is made only if something was
    // flashing.
    const bool was = m_flashing || !m_flashName.empty();
    m_flashName.clear();
    if (m_flashing)
    {
        m_flashing = false;
        // Both ticks share the receiver: take them off together and put auto-scroll back.
        ulvo::gui::wx::AnimTimer::instance().tick.disconnectReceiver(this);
        ulvo::gui::wx::AnimTimer::instance().tick.connect(this, [this] { onAutoScrollTick(); });
    }
    if (was)
    {
        m_canvas.invalidate();
        Refresh(false);
    }
}

// Runs from 0 at 0.8 per second: 0.4 after 500 ms and 1 after 1250 ms, where onFlashTick() ends
// the flash. Without a flash it is 1, the finished state.
double LogTracePanel::flashPhase() const
{
    if (m_flashName.empty())
        return 1.0;
    return static_cast<double>(now() - m_flashStart) / 1000.0 * 0.8;
}

void LogTracePanel::onFlashTick()
{
    if (m_flashName.empty())
        return;
    if (flashPhase() > 1.0)
    {
        stopFlash();
        return;
    }
    m_canvas.invalidate();
    Refresh(false);
}

void LogTracePanel::channelNames(std::vector<ulvo::String>& names) const
{
    for (const auto& lane : m_lanes)
        lane->channelNames(names);
}

// Takes a screen position. If no legend row is there, the answer is the row hovered in the first
// lane, which may be null.
LegendItem* LogTracePanel::legendItemAt(const wxPoint& screen) const
{
    const wxPoint client = ScreenToClient(screen);
    for (const auto& lane : m_lanes)
        if (LegendItem* row = lane->legendItemAt(client))
            return row;
    return m_lanes.empty() ? nullptr : m_lanes.front()->hoveredLegendItem();
}

AxisValue LogTracePanel::panelValue(int x) const
{
    return m_view->valueAtPanelPixel(x);
}

// Moves the cursor to the point and brings the selection along. It counts on onRulerValue() having
// updated m_current by the time it returns, since the ranges below are built from it.
void LogTracePanel::placeCursor(const wxPoint& point, bool extend)
{
    m_view->onRulerValue(panelValue(point.x - m_pressOffset));
    m_lastPoint = point;
    LogContext* context = m_view->context();
    const bool distance = m_view->isDistanceMode();
    RangeVariant selection =
        context ? context->getSelection(static_cast<int>(m_view->plotMode())) : RangeVariant();
    if (!extend)
    {
        if (m_selectionDrag == -1)
            selection = rangeOfCursors(m_current, m_current, distance);
    }
    else
    {
        const int width = GetClientSize().x;
        const int before = m_autoScroll;
        // The signed distance beyond the plots sets the scrolling speed: in a window 800 wide with
        // a margin of 60, x = 830 gives 30, x = 40 gives -20, and a point in between gives 0,
        // which stops it.
        m_autoScroll = point.x < m_margin ? point.x - m_margin : point.x > width ? point.x - width : 0;
        // The clock starts only on leaving the plots; restarting it at each move outside would
        // keep the scrolling in its initial delay.
        if (m_autoScroll != 0 && before == 0)
        {
            m_scrollStart = now();
            m_lastTick = 0;
        }
        // 0 means the selection's begin is being dragged, 1 its end, 2 a drag that started inside
        // it, and -1 a new selection from the anchor.
        switch (m_selectionDrag)
        {
        case 0:
            // The begin has been dragged past the fixed end: from now on the pointer holds the
            // end. Case 1 does the reverse.
            if (cursorBefore(m_anchor, m_current))
                m_selectionDrag = 1;
            selection = rangeOfCursors(m_anchor, m_current, distance);
            break;
        case 1:
            if (cursorBefore(m_current, m_anchor))
                m_selectionDrag = 0;
            selection = rangeOfCursors(m_anchor, m_current, distance);
            break;
        case 2:
            if (!wxGetKeyState(WXK_CONTROL))
                selection = rangeOfCursors(m_anchor, m_current, distance);
            else if (!selection.empty() || selection.begin() == selection.end())
            {
                // With Ctrl the selection moves by the cursor's last step: from 10 s to 12 s, a
                // selection of 20 s to 30 s becomes 22 s to 32 s. The shift must be of the
                // selection's kind, time or distance, to be added.
                const AxisValue shift = cursorAxisValue(m_current) - cursorAxisValue(m_previous);
                if (shift.index() == selection.begin().index())
                    selection = RangeVariant(selection.begin() + shift, selection.end() + shift);
            }
            break;
        default:
            selection = rangeOfCursors(m_anchor, m_current, distance);
            break;
        }
    }
    if (context)
        context->setSelection(selection);
    // Set last, as the shift above still needs the cursor's place before this step.
    m_previous = m_current;
    // Repaints at once, so the selection follows the pointer while motion events keep coming.
    if (extend)
        Update();
}

// Works out what lies under the pointer, for hovering and for a press alike: an edge within 3
// pixels, the inside of the selection, or nothing. Hovering only sets the cursor shape; a press
// goes on to move the cursor and start a drag.
void LogTracePanel::examineSelection(const wxMouseEvent& event, bool legendHit)
{
    m_selectionDrag = -1;
    const int x = event.GetX();
    const AxisValue pX = panelValue(x);
    const AxisValue pL = panelValue(x - 3);
    const AxisValue pR = panelValue(x + 3);
    // The anchor is the end that stays put. It is the cursor at first and becomes the opposite
    // edge when an edge is hit, so that a drag changes just the edge under the pointer.
    m_anchor = m_current;
    m_nearCursor = strictlyBetween(pL, cursorAxisValue(m_current), pR);
    LogContext* context = m_view->context();
    const RangeVariant selection =
        context ? context->getSelection(static_cast<int>(m_view->plotMode())) : RangeVariant();
    if (!selection.empty())
    {
        // The begin is tested first and wins where both edges of a narrow selection are within
        // reach.
        if (strictlyBetween(pL, selection.begin(), pR))
        {
            m_selectionDrag = 0;
            m_anchor = toLogCursor(selection.end());
        }
        else if (strictlyBetween(pL, selection.end(), pR))
        {
            m_selectionDrag = 1;
            m_anchor = toLogCursor(selection.begin());
        }
        else if (strictlyBetween(selection.begin(), pX, selection.end()))
            m_selectionDrag = 2;
    }
    // An edge can be grabbed as it is, the inside only with Ctrl held; a legend over the plots
    // takes precedence over both.
    const bool grab = !legendHit && (m_selectionDrag == 2 ? event.ControlDown() : m_selectionDrag >= 0);
    if (!legendHit && !event.ControlDown())
        SetCursor(m_nearCursor || grab ? wxCursor(wxCURSOR_IBEAM) : wxCursor(wxCURSOR_ARROW));
    if (!(event.LeftDown() || event.LeftDClick()))
        return;
    // A double click clears the selection, as does a plain press that grabs nothing. A press
    // inside the old selection then starts a new one instead of moving what is gone.
    if (event.LeftDClick() || (!event.ShiftDown() && !grab))
    {
        if (m_selectionDrag == 2)
            m_selectionDrag = -1;
        m_view->selectNone();
    }
    // Lets a press close to the cursor line leave the line where it is: with a margin of 60 and
    // the cursor at column 100, a press at 163 gives an offset of 3, which placeCursor() takes off
    // again.
    m_pressOffset = m_nearCursor ? x - m_margin - m_view->cursorPixel() : 0;
    placeCursor(event.GetPosition(), event.ShiftDown());
    startDrag(event.GetPosition(), 1);
}

// Resets the separator, so that dragStarted() cannot mistake this for a lane being resized, and
// starts m_previous at the cursor, so that the first Ctrl move is measured from here.
void LogTracePanel::startDrag(const wxPoint& client, int button)
{
    m_separator = -1;
    m_previous = m_current;
    m_press = client;
    m_dragButton = button;
    m_dragMoved = false;
    ulvo::gui::wx::DragEventHandler::instance().beginDrag(this, button, ClientToScreen(client));
}

// The order of the tests is the order of precedence: right button, view box edge, lane separator,
// legend, then cursor and selection. The early returns keep one press from starting two things.
void LogTracePanel::onMouse(wxMouseEvent& event)
{
    event.Skip();
    const wxPoint point = event.GetPosition();
    if (event.RightDown())
    {
        // The lane under the press is remembered, since the pointer may be over another one by the
        // time pan() runs.
        m_panLane = laneIndexAt(point);
        SetCursor(wxCursor(wxCURSOR_ARROW));
        m_press = point;
        // Passed on, the press would make wxGTK open the context menu before a drag could pan.
        event.Skip(false);
        return;
    }
    // A pan starts with the first movement but from the place of the press, so no distance is
    // lost.
    if (event.RightIsDown() && !event.RightUp())
    {
        if (event.Dragging() && !ulvo::gui::wx::DragEventHandler::instance().isDragging())
            startDrag(m_press, 3);
        return;
    }
    // A release during a drag goes to the drag driver: this one ends a click without movement.
    if (event.RightUp())
    {
        requestContextMenu(ClientToScreen(point));
        return;
    }
    if (event.Moving())
    {
        // Worked out only while the pointer moves without a button; the press below relies on the
        // result of the last such move.
        m_viewBoxEdge = -1;
        const wxRect box = viewBoxRect();
        if (m_view->showViewBox() && box.width > 0 && box.height > 0)
        {
            // Each edge can be hit in 7 columns: an edge at 160 in 157 to 163. In a box 5 wide the
            // right zone starts at 161, so the left one is cut to 157 to 160 and the two do not
            // overlap.
            wxRect left(box.x - 3, box.y, 7, box.height);
            const wxRect right(box.x + box.width - 1 - 3, box.y, 7, box.height);
            if (left.Intersects(right))
                left.width = right.x - left.x;
            const int edge = left.Contains(point) ? 0 : right.Contains(point) ? 1 : -1;
            if (edge >= 0)
            {
                SetCursor(wxCursor(wxCURSOR_SIZEWE));
                m_viewBoxEdge = edge;
                return;
            }
        }
        SetCursor(wxCursor(wxCURSOR_ARROW));
    }
    if (event.LeftDown() && m_viewBoxEdge >= 0 && m_view->showViewBox())
    {
        m_press = point;
        m_dragMoved = false;
        m_dragButton = 1;
        ulvo::gui::wx::DragEventHandler::instance().beginDrag(this, 1, ClientToScreen(point));
        return;
    }
    m_autoScroll = 0;
    LegendItem* hit = nullptr;
    // No break at a hit: each lane has to see the event, so that the one just left drops its hover
    // mark.
    for (const auto& lane : m_lanes)
        if (LegendItem* row = lane->updateLegendHover(event))
            hit = row;
    if (event.Entering())
        SetCursor(wxCursor(wxCURSOR_ARROW));
    if (event.Leaving())
    {
        event.Skip(false);
        return;
    }
    const int separator = separatorAt(point);
    // A drag across a boundary is left alone; only hovering or pressing there brings up the
    // separator.
    if (separator >= 0 && !event.Dragging())
    {
        SetCursor(wxCursor(wxCURSOR_SIZENS));
        if (event.LeftDown())
        {
            m_press = point;
            m_dragButton = 1;
            m_dragMoved = false;
            m_separator = separator;
            ulvo::gui::wx::DragEventHandler::instance().beginDrag(this, 1, ClientToScreen(point));
        }
        return;
    }
    // Beyond this point only presses and plain movement count; releases and drags end here.
    if (!event.LeftDown() && !event.LeftDClick() && !event.Moving())
    {
        if (hit)
            SetCursor(wxCursor(wxCURSOR_ARROW));
        return;
    }
    if (hit && (event.LeftDown() || event.LeftDClick()))
    {
        // A press on a legend row first announces the channel, then opens the menu, so whatever
        // builds the menu finds the channel already announced.
        if (LogContext* context = m_view->context())
            context->announceChannelSelected(hit->channelName);
        requestContextMenu(ClientToScreen(point));
        SetCursor(wxCursor(wxCURSOR_ARROW));
        return;
    }
    examineSelection(event, hit != nullptr);
}

// The drag is to begin without first waiting for movement, so a started drag does not prove that
// the pointer moved; finished() looks at m_dragMoved for that.
bool LogTracePanel::startsAtOnce(ulvo::gui::wx::DragInfo&)
{
    return true;
}

void LogTracePanel::dragStarted(ulvo::gui::wx::DragInfo& info)
{
    m_panDrag = false;
    // Moving a view box edge needs nothing saved: dragMoved() reads the box afresh at each step.
    if (m_viewBoxEdge >= 0 && m_separator < 0 && info.button != 3)
        return;
    if (m_separator >= 0)
    {
        LogLane* lower = lane(static_cast<std::size_t>(m_separator) + 1);
        // How far from the boundary the separator was caught, -2 to 1 rows. Taking it off during
        // the drag keeps the boundary from jumping at the first move.
        m_grabOffset = lower ? m_press.y - lower->outerRect().y : 0;
        return;
    }
    if (info.button == 3)
    {
        m_panDrag = true;
        // The pan works from the range and bar position at its start, so rounding does not add up
        // over many small moves.
        m_savedRange = m_view->viewRange();
        LogLane* l = m_panLane >= 0 ? lane(static_cast<std::size_t>(m_panLane)) : nullptr;
        m_savedLanePosition = l && l->zoomBar() ? l->zoomBar()->position() : 0.0;
    }
}

void LogTracePanel::pan(const wxPoint& client)
{
    // The difference is positive when the pointer has gone left: from 300 to 250 scrolls by 50
    // pixels. Without a resulting range the view stays where it is.
    if (const auto range = m_view->scrolledRange(m_savedRange, m_press.x - client.x))
        m_view->setViewRange(*range);
    LogLane* l = m_panLane >= 0 ? lane(static_cast<std::size_t>(m_panLane)) : nullptr;
    ulvo::gui::wx::ZoomScrollBar* bar = l ? l->zoomBar() : nullptr;
    if (!bar || l->outerRect().height == 0)
        return;
    const double track = bar->GetClientSize().y;
    if (track <= 0.0)
        return;
    // Pointer pixels are turned into a part of the whole height: 50 pixels up on a track of 400
    // with a bar size of 0.5 is 50 / 800 = 0.0625, added to the saved position and held within 0
    // to 1.
    const double position = (m_press.y - client.y) / (track / bar->size()) + m_savedLanePosition;
    bar->setPosition(std::clamp(position, 0.0, 1.0));
}

// Goes on with whatever the press has grabbed: pan, view box edge, separator or, if none of these,
// cursor and selection.
void LogTracePanel::dragMoved(ulvo::gui::wx::DragInfo& info)
{
    m_dragMoved = true;
    const wxPoint client = ScreenToClient(info.current);
    if (m_panDrag)
    {
        pan(client);
        return;
    }
    LogContext* context = m_view->context();
    if (m_viewBoxEdge >= 0 && m_separator < 0)
    {
        if (!context)
            return;
        const RangeVariant r = context->getView(static_cast<int>(m_view->plotMode()));
        const wxRect box = viewBoxRect();
        if (m_viewBoxEdge == 0)
        {
            // The edge is stopped before it passes the other one: for a box at 160 and 150 wide,
            // the begin goes no further right than 308, and in the other branch the end no further
            // left than 161.
            const AxisValue begin = m_view->valueAtPanelPixel(std::min(client.x, box.x + box.width - 2));
            if (begin.index() == r.end().index())
                context->setView(RangeVariant(begin, r.end()));
        }
        else
        {
            const AxisValue end = m_view->valueAtPanelPixel(std::max(client.x, box.x + 1));
            if (end.index() == r.begin().index())
                context->setView(RangeVariant(r.begin(), end));
        }
        Update();
        return;
    }
    if (m_separator >= 0)
    {
        LogLane* upper = lane(static_cast<std::size_t>(m_separator));
        LogLane* lower = lane(static_cast<std::size_t>(m_separator) + 1);
        if (!upper || !lower)
            return;
        // Only the two lanes at the separator share this height, and the window's other lanes keep
        // theirs.
        const int heights = upper->outerRect().height + lower->outerRect().height;
        if (heights <= 0)
            return;
        // The upper lane's share, held between a tenth and nine tenths so that neither lane
        // vanishes. With heights of 200 and 300, an upper lane at row 0, the pointer at 301 and an
        // offset of 1, it is 300 / 500 = 0.6.
        const double t = std::clamp(
            static_cast<double>(client.y - upper->outerRect().y - m_grabOffset) / heights, 0.1, 0.9);
        // The sum of the two proportions is kept: 1 and 1 with a share of 0.6 become 1.2 and 0.8,
        // so the other lanes' shares are unchanged.
        const double q = upper->layoutProportion() + lower->layoutProportion();
        upper->setLayoutProportion(t * q);
        lower->setLayoutProportion(q - t * q);
        layoutLanes();
        redraw();
        markModified();
        return;
    }
    // The offset holds for the press alone; once moved, the cursor goes to the pointer itself.
    m_pressOffset = 0;
    // Not each drag step comes with a mouse event, so the key's own state is asked for without
    // one.
    const bool shift = info.mouseEvent ? info.mouseEvent->ShiftDown() : wxGetKeyState(WXK_SHIFT);
    // The selection grows if the press was at the cursor line, Shift is held or a part of the
    // selection was hit; otherwise just the cursor moves.
    placeCursor(client, m_nearCursor || shift || m_selectionDrag != -1);
}

void LogTracePanel::finished(bool, ulvo::gui::wx::DragInfo& info)
{
    // Read before the state is reset: the right button went down and up without dragMoved() having
    // been called.
    const bool pannedNothing = info.button == 3 && !m_dragMoved;
    m_panDrag = false;
    m_autoScroll = 0;
    m_separator = -1;
    m_viewBoxEdge = -1;
    if (pannedNothing)
    {
        SetCursor(wxCursor(wxCURSOR_ARROW));
        // A right click that moved a little still reaches the context menu.
        requestContextMenu(info.current);
    }
}

// Sends the menu event through the window's handlers before returning, with the position in screen
// coordinates.
void LogTracePanel::requestContextMenu(const wxPoint& screen)
{
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, GetId(), screen);
    menu.SetEventObject(this);
    GetEventHandler()->ProcessEvent(menu);
}

void LogTracePanel::onAutoScrollTick()
{
    if (m_autoScroll == 0)
        return;
    const std::int64_t e = now() - m_scrollStart;
    // Scrolling begins half a second after the pointer has left the plots, so that crossing the
    // edge briefly does nothing.
    if (e > 500)
    {
        // The time since the last tick, at most 600 ms, so that a stalled program does not make
        // the view leap. For 50 ms and a pointer 30 pixels outside, the view scrolls 50 / 100 * 30
        // = 15 pixels.
        const double step =
            static_cast<double>(std::min<std::int64_t>(600, std::max<std::int64_t>(0, e - m_lastTick)));
        m_view->scrollPixels(static_cast<int>(step / 100.0 * m_autoScroll));
        // After the scroll another value lies under the same point: placing the cursor there again
        // extends the selection.
        placeCursor(m_lastPoint, true);
    }
    // Also updated during the delay, or the first scrolling step would cover the whole half
    // second.
    m_lastTick = e;
}

// With Ctrl the wheel zooms the lane under the pointer through its zoom bar, without it the shared
// range about the cursor. A wheel that reports no delta or no rotation is ignored, which also
// avoids dividing by 0.
void LogTracePanel::onMouseWheel(wxMouseEvent& event)
{
    if (event.GetWheelDelta() == 0 || event.GetWheelRotation() == 0)
        return;
    const double n = static_cast<double>(event.GetWheelRotation()) / event.GetWheelDelta();
    // One notch counts an eighth. With Ctrl, one notch up takes a bar size of 0.8 to 0.7; eight
    // notches at once would reach 0 and are dropped by the test below.
    const double x = n * 0.125;
    if (event.ControlDown())
    {
        LogLane* l = laneAt(event.GetPosition());
        ulvo::gui::wx::ZoomScrollBar* bar = l ? l->zoomBar() : nullptr;
        if (!bar)
            return;
        const double zoom = (1.0 - x) * bar->size();
        if (zoom > 0.0)
            bar->setSize(zoom);
        return;
    }
    m_view->zoomAbout(x, m_view->cursor());
}

void LogTracePanel::setSelectionBetween(const LogCursor& a, const LogCursor& b)
{
    if (LogContext* context = m_view->context())
        context->setSelection(rangeOfCursors(a, b, m_view->isDistanceMode()));
}

// Ctrl goes to the ends of the whole range; without it Home and End go to the ends of the current
// lap.
void LogTracePanel::keyHome(bool toEnd, bool ctrl, bool shift)
{
    LogCursor p = toEnd ? m_view->fullRangeEnd() : m_view->fullRangeBegin();
    if (!ctrl)
    {
        const int e = m_view->lapIndexAt(m_current);
        p = toEnd ? m_view->lapEnd(e) : m_view->lapStart(e);
        // The cursor already stands at the place aimed for, so pressing the key again goes one lap
        // further. Home stops at the first lap.
        const bool same = p.timeLeads == m_current.timeLeads && p.time == m_current.time &&
                          p.distance == m_current.distance;
        if (same && toEnd)
            p = m_view->lapEnd(e + 1);
        else if (same && e > 0)
            p = m_view->lapStart(e - 1);
    }
    if (shift)
    {
        // The anchor stays, so repeated presses with Shift keep extending from the same place.
        setSelectionBetween(m_anchor, p);
        m_view->setCursor(p);
        m_view->notifyCursorChanged();
        return;
    }
    m_view->setCursor(p);
    // Taken after setCursor(), when m_current is the new place: the next selection with Shift
    // starts here.
    m_anchor = m_current;
    m_view->notifyCursorChanged();
}

// The panel receives Tab as a plain key, so it sends the navigation event to its parent itself,
// backwards with Shift. With other modifiers the key is swallowed without effect.
bool LogTracePanel::handleNavigationKey(wxKeyEvent& event)
{
    const int mods = event.GetModifiers();
    if (mods != wxMOD_NONE && mods != wxMOD_SHIFT)
        return true;
    wxNavigationKeyEvent nav;
    nav.SetDirection(!event.ShiftDown());
    nav.SetFromTab(true);
    nav.SetEventObject(this);
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->ProcessEvent(nav);
    return true;
}

// Held keys speed up through m_stepAccel and m_zoomSpeed, which onKeyUp() resets.
void LogTracePanel::onKeyDown(wxKeyEvent& event)
{
    if (event.ControlDown() && m_selectionDrag == 2)
        SetCursor(wxCursor(wxCURSOR_SIZEWE));
    else if (event.AltDown())
        SetCursor(wxCursor(wxCURSOR_ARROW));
    const int k = event.GetKeyCode();
    // Each repeat makes the step a tenth longer, up to 200. Starting from 1.0, the first presses
    // move one pixel, and after ten the factor is about 2.59, a step of 2.
    if (k == WXK_LEFT || k == WXK_RIGHT)
        m_stepAccel = std::min(200.0, m_stepAccel * 1.1);
    const bool zoomIn = k == '+' || k == '=' || k == 'Z' || k == 'z' || k == WXK_NUMPAD_ADD;
    const bool zoomOut = k == '-' || k == 'X' || k == 'x' || k == WXK_NUMPAD_SUBTRACT;
    if (zoomIn || zoomOut)
    {
        // Begins at 0.2 and gains 0.01 per repeat up to 1; Shift multiplies by 5. The first press
        // thus zooms by 0.2 * 0.125 = 0.025.
        m_zoomSpeed = m_zoomSpeed < 0.2 ? 0.2 : std::min(1.0, m_zoomSpeed + 0.01);
        const double b = m_zoomSpeed * (event.ShiftDown() ? 5.0 : 1.0);
        m_view->zoomAbout((zoomIn ? b : -b) * 0.125, m_view->cursor());
    }
    if (k == '.' || k == '>' || k == ',' || k == '<')
    {
        m_view->stepCursor(k == '.' || k == '>' ? 1 : -1);
        return;
    }
    switch (k)
    {
    case WXK_TAB:
        handleNavigationKey(event);
        return;
    case WXK_ESCAPE:
        m_view->selectNone();
        return;
    case WXK_END:
    case WXK_HOME:
        keyHome(k == WXK_END, event.ControlDown(), event.ShiftDown());
        return;
    case WXK_LEFT:
    case WXK_RIGHT:
    {
        const int sign = k == WXK_LEFT ? -1 : 1;
        if (event.AltDown())
        {
            // With Alt the unit is the cursor step and not the pixel, and it grows faster: a
            // factor of 1.1 gives 11 steps, 1.21 gives 21 or so.
            m_view->stepCursor(sign * static_cast<int>(std::trunc((m_stepAccel - 1.0) * 100.0 + 1.0)));
            if (event.ControlDown())
                m_view->centreOnCursor();
            return;
        }
        const int d = sign * static_cast<int>(std::trunc(m_stepAccel));
        if (event.ControlDown())
            m_view->scrollPixels(d);
        else if (event.ShiftDown())
        {
            // The cursor moves and the anchor stays, so the selection reaches from where Shift was
            // first used to the cursor.
            m_view->moveCursorByPixels(d);
            setSelectionBetween(m_current, m_anchor);
        }
        else
        {
            m_view->moveCursorByPixels(d);
            // A plain move takes the anchor along, which leaves the start of a later selection at
            // the cursor.
            m_anchor = m_current;
        }
        return;
    }
    default:
        event.Skip();
    }
}

void LogTracePanel::onKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_CONTROL && m_selectionDrag == 2)
        SetCursor(wxNullCursor);
    if (!event.AltDown())
        SetCursor(wxCursor(wxCURSOR_ARROW));
    // Releasing whichever key ends the speed-up, so the next press starts slowly again.
    m_zoomSpeed = 0.0;
    m_stepAccel = 1.0;
    event.Skip();
}

// Marks where a drop would go: the lane under the pointer or, if there is none, the gap next to
// it.
void LogTracePanel::onDragOver(ulvo::gui::wx::DragDropEvent& event)
{
    if (!event.offersNameList())
        return;
    event.setResult(wxDragCopy);
    const wxPoint client = ScreenToClient(event.info()->current);
    bool changed = false;
    LogLane* over = laneAt(client);
    for (const auto& l : m_lanes)
    {
        const bool on = l.get() == over;
        // Compared before the new mark is set. Drag-over events keep coming while the pointer
        // rests, so the panel is redrawn only if a mark has changed.
        changed = changed || l->dropHighlight() != on;
        l->setDropHighlight(on);
    }
    const int gap = over ? -1 : gapIndexAt(client);
    changed = changed || gap != m_dropGap;
    m_dropGap = gap;
    if (changed)
        redraw();
}

void LogTracePanel::onDrop(ulvo::gui::wx::DragDropEvent& event)
{
    if (!event.offersNameList())
        return;
    ulvo::gui::wx::NameListClipboardData data;
    if (!ulvo::gui::wx::copyDataObject(event.dataObject(), &data))
        return;
    // Names from other programs are only looked up, and only so many of them.
    std::vector<ulvo::String> names;
    for (const ulvo::String& name : data.names)
    {
        // Counts the names accepted so far, so empty or overlong ones do not use up the limit.
        if (names.size() >= kMaxDroppedNames)
            break;
        if (!name.empty() && name.length() <= kMaxDroppedNameLength)
            names.push_back(name);
    }
    event.setResult(dropChannelNames(names, ScreenToClient(event.info()->current)));
    for (const auto& l : m_lanes)
        l->setDropHighlight(false);
    m_dropGap = -1;
}

// Adds the names to the lane at the point. Outside the lanes a new one is made at the gap found
// there; a point outside the window, or a panel without lanes, takes nothing.
wxDragResult LogTracePanel::dropChannelNames(const std::vector<ulvo::String>& names, const wxPoint& client)
{
    if (!names.empty())
    {
        LogLane* target = laneAt(client);
        if (!target)
        {
            const int g = gapIndexAt(client);
            // A gap index equal to the number of lanes means the end, where there is no lane to
            // insert before, so the new one is appended.
            if (g >= 0 && !m_lanes.empty())
                target = static_cast<std::size_t>(g) < m_lanes.size()
                             ? insertLaneBefore(m_lanes[static_cast<std::size_t>(g)].get())
                             : addLane();
        }
        if (target)
        {
            for (const ulvo::String& name : names)
                target->addChannel(name);
            redraw();
        }
    }
    // Told here as well because addLane() does not call it and a drop on an existing lane inserts
    // none.
    m_view->lanesChanged();
    return wxDragCopy;
}

// Takes the marks off when the drag goes elsewhere, since no drop will arrive here to do it.
void LogTracePanel::onDragLeave(ulvo::gui::wx::DragDropEvent&)
{
    bool changed = m_dropGap != -1;
    for (const auto& l : m_lanes)
    {
        changed = changed || l->dropHighlight();
        l->setDropHighlight(false);
    }
    m_dropGap = -1;
    if (changed)
    {
        redraw();
        // Paints at once, so the marks do not linger while the drag goes on over another window.
        Update();
    }
}

} // namespace ryn
