#pragma once
// The thin strip across the main window, between the tool bar and the docking area, that shows
// the laps of the project's main log over its whole length. A click zooms every view to a lap;
// a double click also makes that lap the main layer.
#include "log_events.h"
#include "log_layers.h"
#include "log_modelevents.h"
#include "log_rangevariant.h"

#include "ulvo_eventhandlers.h"
#include "ulvo_gui_wx_panel.h"

class AppProject;

namespace ryn
{
class SegmentStrip;
}

class LapStrip : public ulvo::gui::wx::Panel,
                 public ulvo::EventHandler<ryn::events::LayersChanged>,
                 public ulvo::EventHandler<ryn::events::LogLoaded>,
                 public ulvo::EventHandler<ryn::events::PlotModeChanged>
{
public:
    explicit LapStrip(wxWindow* parent);
    ~LapStrip() override;

    // Shows the new project's laps and marks at once; its events bring the strip's span.
    void setProject(AppProject* project);
    AppProject* project() const { return m_project; }
    ryn::SegmentStrip* strip() const { return m_strip; }
    // Spans the strip over the main layer and lists its laps; nothing without a project.
    void update();

    void handleEvent(const ryn::events::LayersChanged& event) override;
    void handleEvent(const ryn::events::LogLoaded& event) override;
    void handleEvent(const ryn::events::PlotModeChanged& event) override;

private:
    void connectProject();
    void disconnectProject();
    // The main log's laps, placed by the strip on a time or a distance axis.
    void showLaps();
    // The cursor, the main layer's selection and the view box in the plot mode's axis.
    void showMarks();
    void onStripRange(const ryn::RangeVariant& range);
    void onStripLap(int lap);

    AppProject* m_project = nullptr;
    ryn::SegmentStrip* m_strip = nullptr;
};
