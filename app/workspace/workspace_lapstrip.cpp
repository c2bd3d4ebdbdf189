#include "workspace_lapstrip.h"

#include "project_appproject.h"
#include "ruler_segmentstrip.h"

#include "log_file.h"
#include "log_layer.h"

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
    if (m_project != nullptr)
        m_project->removeEventHandler(this);
}

void LapStrip::setProject(AppProject* project)
{
    if (m_project != nullptr)
        m_project->removeEventHandler(this);
    m_project = project;
    m_strip->setLogContext(project);
    if (m_project != nullptr)
        m_project->addEventHandler(this);
}

void LapStrip::update()
{
    if (m_project == nullptr)
        return;
    const ryn::RangeVariant extent = m_project->dataExtent();
    m_strip->setRanges(extent, extent);
    std::vector<ryn::SegmentStrip::Segment> segments;
    ryn::LogFile* main = m_project->getLayers().getMainLogFile();
    if (main != nullptr && extent.isTime())
    {
        // Laps in the time of the main layer, which starts the strip.
        const std::int64_t base = m_project->mainLayerTimeRange().start.count();
        const unsigned count = main->getLapCount();
        for (unsigned lap = 0; lap < count; ++lap)
        {
            const ryn::TimeRange range = main->getLapRange(static_cast<int>(lap));
            ryn::SegmentStrip::Segment segment;
            segment.range = ryn::TRange<ryn::TimeValue>{ryn::TimeValue(range.first - base),
                                                        ryn::TimeValue(range.second - base)};
            segment.lap = static_cast<int>(lap);
            segment.label = ryn::lapName(static_cast<int>(lap), count);
            segments.push_back(segment);
        }
    }
    m_strip->setSegments(std::move(segments));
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
    if (ryn::LogFile* main = layers.getMainLogFile())
        layers.setMainLayer(main, lap < 0 ? -1 : lap);
}
