/*
 * Shows the laps, cursor, selection and view range of a project's main log on a segment strip and
 * turns clicks on the strip into project changes. Project signals lead to one of three refreshes:
 * marks alone, laps alone, or update, which also sets the span. Requests from the strip change
 * just the project, whose signals then bring the strip up to date. The project is held as a bare
 * pointer and set through setProject.
 */
#include "workspace_lapstrip.h"

#include "project_appproject.h"
#include "ruler_segmentstrip.h"

#include "log_file.h"
#include "log_layer.h"
#include "ruler_geometry.h"

#include <wx/sizer.h>

namespace
{

constexpr unsigned kStripOptions = ryn::SegmentStrip::LapRow | ryn::SegmentStrip::CursorLine |
                                   ryn::SegmentStrip::SelectionShade | ryn::SegmentStrip::ViewBox;

} // namespace

LapStrip::LapStrip(wxWindow* parent) : ulvo::gui::wx::Panel(parent, 0, wxString("LapStrip"))
{
    m_strip = new ryn::SegmentStrip(this, kStripOptions);
    m_strip->rangeRequested.connect(this, [this](const ryn::RangeVariant& range) { onStripRange(range); });
    m_strip->lapRequested.connect(this, [this](int lap) { onStripLap(lap); });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_strip, 0, wxEXPAND);
    sizer->AddSpacer(1);
    SetSizerAndFit(sizer);
}

LapStrip::~LapStrip()
{
    // The project's signals and event list still point here, so the project must be alive at this
    // moment; setProject(nullptr) has to come before a project is destroyed.
    disconnectProject();
}

void LapStrip::setProject(AppProject* project)
{
    // Runs while m_project is still the old one, as it unsubscribes from that. The strip gets the
    // new log context before showLaps, because the strip's distance lookup reads it from there.
    disconnectProject();
    m_project = project;
    m_strip->setLogContext(project);
    connectProject();
    showLaps();
    showMarks();
}

void LapStrip::connectProject()
{
    if (m_project == nullptr)
        return;
    m_project->addEventHandler(this);
    const auto marks = [this] { showMarks(); };
    m_project->cursorChanged.connect(this, marks);
    m_project->viewChanged.connect(this, marks);
    m_project->viewTimeChanged.connect(this, marks);
    m_project->viewDistanceChanged.connect(this, marks);
    m_project->selectionTimeChanged.connect(this, marks);
    m_project->selectionDistanceChanged.connect(this, marks);
    m_project->lapDataChanged.connect(this, [this](ryn::LogFile*) { showLaps(); });
    // The distance extent comes from the log's loader, often after the switch to distance: the
    // strip's span follows it, not only its laps.
    m_project->distanceScaleChanged.connect(this, [this](ryn::LogFile*) { update(); });
}

void LapStrip::disconnectProject()
{
    // Has to mirror connectProject: a signal connected there and left out here would keep calling
    // for a project no longer shown, and would be connected twice on a return to it.
    if (m_project == nullptr)
        return;
    m_project->removeEventHandler(this);
    m_project->viewChanged.disconnectReceiver(this);
    m_project->cursorChanged.disconnectReceiver(this);
    m_project->viewTimeChanged.disconnectReceiver(this);
    m_project->viewDistanceChanged.disconnectReceiver(this);
    m_project->selectionTimeChanged.disconnectReceiver(this);
    m_project->selectionDistanceChanged.disconnectReceiver(this);
    m_project->lapDataChanged.disconnectReceiver(this);
    m_project->distanceScaleChanged.disconnectReceiver(this);
}

void LapStrip::update()
{
    if (m_project == nullptr)
        return;
    const ryn::RangeVariant extent = m_project->dataExtent();
    m_strip->setRanges(extent, extent);
    showLaps();
    showMarks();
}

void LapStrip::showLaps()
{
    // Stays empty without a loaded main log, and setting the empty list then clears the laps of
    // the log before.
    std::vector<ryn::StripLap> laps;
    ryn::LogFile* main = m_project != nullptr ? m_project->getLayers().getMainLogFile() : nullptr;
    if (main != nullptr && main->isLoaded())
    {
        const unsigned count = main->getLapCount();
        for (unsigned lap = 0; lap < count; ++lap)
        {
            const ryn::TimeRange range = main->getLapRange(static_cast<int>(lap));
            laps.push_back({ryn::TimeValue(range.first),
                            ryn::TimeValue(range.second),
                            {},
                            ryn::lapName(static_cast<int>(lap), count)});
        }
    }
    // The strip asks for distances while it paints: by then the project may be another one.
    m_strip->setTrack(std::move(laps), {},
                      [strip = m_strip](ryn::TimeValue time) {
                          return strip->logContext() != nullptr ? strip->logContext()->distanceAtTime(time)
                                                                : 0.0;
                      });
}

void LapStrip::showMarks()
{
    if (m_project == nullptr)
    {
        m_strip->setCursor(std::nullopt);
        m_strip->setSelection({});
        m_strip->setViewRange({});
        return;
    }
    // Mode 1 is distance, other values are time. Cursor, selection and view are taken in the same
    // mode, so they lie on one axis.
    const int mode = m_project->getPlotMode();
    const ryn::LogCursor& cursor = m_project->getCursor();
    m_strip->setCursor(mode == 1 ? ryn::AxisValue(cursor.distance) : ryn::AxisValue(cursor.time));
    m_strip->setSelection(m_project->getSelection(mode));
    m_strip->setViewRange(m_project->getView(mode));
}

void LapStrip::handleEvent(const ryn::events::LayersChanged&)
{
    update();
}

void LapStrip::handleEvent(const ryn::events::LogLoaded&)
{
    update();
}

void LapStrip::handleEvent(const ryn::events::PlotModeChanged&)
{
    update();
}

void LapStrip::onStripRange(const ryn::RangeVariant& range)
{
    if (m_project != nullptr)
        m_project->ranges().setView(range);
}

void LapStrip::onStripLap(int lap)
{
    if (m_project == nullptr)
        return;
    ryn::Layers& layers = m_project->getLayers();
    // A negative lap, such as -3, becomes -1; the main log stays and just its lap changes. Without
    // a main log the click is ignored.
    if (ryn::LogFile* main = layers.getMainLogFile())
        layers.setMainLayer(main, lap < 0 ? -1 : lap);
}
