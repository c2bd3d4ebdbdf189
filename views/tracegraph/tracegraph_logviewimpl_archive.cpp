// Reading and writing a log view's configuration: zoom, options, margin and lanes.
#include "tracegraph_logviewimpl.h"

#include "log_rangearchive.h"
#include "ruler_segmentstrip.h"

#include "ulvo_archive.h"
#include "ulvo_exception.h"
#include "ulvo_gui_wx_zoomscrollbar2.h"

#include <wx/window.h>

namespace ryn
{

namespace
{

// Widest value margin a stored view may ask for.
constexpr int kMaxStoredMargin = 4096;

// The project the archive is read for: the innermost window or guarded object that is one.
LogContext* archiveContext(const ulvo::Archive& archive)
{
    // The innermost entry is at the back of the stack, so walking it backwards makes the nearest
    // project win where several are nested.
    const auto& stack = archive.context();
    for (auto entry = stack.rbegin(); entry != stack.rend(); ++entry)
    {
        LogContext* found = nullptr;
        // The entry's kind tells which base the untyped pointer was made from; it must be cast
        // back to that base first, since dynamic_cast cannot start from a void pointer.
        if (entry->kind() == ulvo::Variant::Kind::Handle)
            found = dynamic_cast<LogContext*>(static_cast<wxWindow*>(entry->toPointer()));
        else if (entry->kind() == ulvo::Variant::Kind::Address)
            found = dynamic_cast<LogContext*>(static_cast<ulvo::GuardedObject*>(entry->toPointer()));
        if (found)
            return found;
    }
    // With null, serialize() leaves the view's context as it is.
    return nullptr;
}

// Shows the panel again when reading ends, also when it fails.
class PanelShownAgain
{
public:
    // Whether the panel was shown is noted before Hide(), or the destructor would take the panel
    // for one that was hidden all along.
    PanelShownAgain(LogTracePanel* panel, bool reading)
        : m_panel(panel), m_wasShown(panel && panel->IsShown())
    {
        // While hidden, LogTracePanel::redraw() returns at once, so the lanes added during reading
        // ask for no plots before they are filled.
        if (reading && m_panel)
            m_panel->Hide();
    }
    ~PanelShownAgain()
    {
        if (m_panel && m_wasShown && !m_panel->IsShown())
        {
            m_panel->Show();
            // The redraws asked for while the panel was hidden did nothing, so one is made up for
            // here, after Show().
            m_panel->redraw();
        }
    }
    PanelShownAgain(const PanelShownAgain&) = delete;
    PanelShownAgain& operator=(const PanelShownAgain&) = delete;

private:
    LogTracePanel* m_panel;
    bool m_wasShown;
};

// A stored range that is no time range counts as none: the view then keeps its zoom.
void readStoredRange(ulvo::Archive& archive, TRange<TimeValue>& range)
{
    if (!archive.isLoading())
    {
        // Writing lets an exception through to the caller; reading alone turns it into an empty
        // range.
        childTimeRange(archive, L"range", range);
        return;
    }
    try
    {
        childTimeRange(archive, L"range", range);
    }
    catch (const ulvo::Exception&)
    {
        range = {};
    }
}

} // namespace

// Writes or reads the plain values under the same names and in the same order. The zoom pair goes
// through the caller's variables, because afterRead() may use it only once the lanes are in.
void LogViewImpl::serializeValues(ulvo::Archive& archive, double& hzoom, double& hoffset,
                                  RangeVariant& stored)
{
    if (!archive.isLoading() && m_scrollBar)
    {
        hzoom = m_scrollBar->zoomRatio();
        hoffset = m_scrollBar->offsetRatio();
    }
    archive.namedValue(L"hzoom", hzoom);
    archive.namedValue(L"hoffset", hoffset);
    archive.namedValue(L"track_global_view_range", m_options.trackGlobalViewRange);
    // Emptied for reading, so that the range the view has now cannot pass for a stored one.
    TRange<TimeValue> range = m_ownRange.timeRange();
    if (archive.isLoading())
        range = {};
    readStoredRange(archive, range);
    stored = RangeVariant(range);
    archive.namedValue(L"show_view_box", m_options.showViewBox);
    archive.namedValue(L"show_markers", m_options.showMarkers);
    archive.namedValue(L"show_legends", m_options.showLegends);
    archive.namedValue(L"highlight_non_primary", m_options.highlightNonPrimary);
    archive.namedValue(L"show_sample_points", m_options.showSamplePoints);
    archive.namedValue(L"show_lap_strip", m_options.showLapStrip);
    archive.namedValue(L"show_segment_strip", m_options.showSegmentStrip);
    archive.namedValue(L"show_overlays", m_options.showOverlays);
}

void LogViewImpl::serializeLanes(ulvo::Archive& archive)
{
    // The guard comes before enterChild(), so each way out of the method, an exception included,
    // runs its destructor.
    ulvo::Archive::LeaveChildGuard leaveLanes(archive);
    if (!archive.enterChild(L"lanes"))
        return;
    if (!archive.isLoading())
    {
        for (std::size_t i = 0; i < laneCount(); ++i)
        {
            ulvo::Archive::LeaveChildGuard leave(archive);
            archive.enterChild(L"lane");
            lane(i)->serialize(archive);
        }
        return;
    }
    // Cleared only once the archive is known to have lanes: without them the method has returned
    // above and the present lanes stay.
    m_panel->clearLanes();
    std::size_t dropped = 0;
    for (ulvo::Archive::ChildIterator item(archive, L"lane"); item.next();)
    {
        if (m_panel->laneCount() >= kMaxStoredLanes)
        {
            // Surplus lanes are stepped over and counted, so one warning at the end gives their
            // number.
            ++dropped;
            continue;
        }
        m_panel->addLane()->serialize(archive);
    }
    if (dropped)
        warnDroppedOnRead("lanes beyond the 256 of a view", dropped);
    m_lanesLoaded = true;
}

// Settles which zoom holds after reading: tracking the global range comes last and overrides a
// stored range, and the older zoom ratios count only where there is neither.
void LogViewImpl::afterRead(double hzoom, double hoffset, const RangeVariant& stored)
{
    m_panel->redraw();
    m_panel->layoutLanes();
    updateDistanceExtent();
    // A range that is empty or runs backwards is not used.
    const bool usable = stored.begin() < stored.end();
    if (usable)
    {
        m_ownRange.setRange(stored, mainLayer());
        updateViewRange();
    }
    if (m_options.trackGlobalViewRange)
        followGlobalViewRange();
    else if (!usable)
        restoreLegacyZoom(hzoom, hoffset);
    updateScrollBar();
    updateStrip();
    m_parent->Layout();
}

void LogViewImpl::serialize(ulvo::Archive& archive)
{
    const bool reading = archive.isLoading();
    // Lives to the end of the method, so the panel appears with its ranges and margin already set.
    PanelShownAgain shown(m_panel, reading);
    if (reading)
        if (LogContext* context = archiveContext(archive))
            setContext(context);
    double hzoom = 1.0;
    double hoffset = 0.0;
    RangeVariant stored;
    serializeValues(archive, hzoom, hoffset, stored);
    // Starts from the present margin, which setXMargin() gets back if the archive supplies none
    // that is accepted.
    int margin = xMargin();
    // A shared project may carry any margin: only one the window can hold is taken.
    archive.namedValueWithin(L"xmargin", margin, 0, kMaxStoredMargin);
    serializeLanes(archive);
    if (!reading)
        return;
    afterRead(hzoom, hoffset, stored);
    setXMargin(margin);
}

} // namespace ryn
