#pragma once
// Two live control groups for one lane and one trace of a log view: the lane's legend switches,
// multiple axes and fixed range; the trace's colour, grid lines, alarm drawing, fixed range and
// own axis. Neither is a window: each makes its controls on its owner's window and leaves their
// arrangement to the owner. Every change goes to the lane or trace at once.
#include "tracegraph_logviewimpl.h"

#include "ulvo_guarded.h"
#include "ulvo_scopedconnection.h"
#include "ulvo_smartcolour.h"

class wxWindow;

namespace ulvo::gui::wx
{
class CheckBox;
class ColourPicker;
class DoubleEdit;
class Label;
class SpinBoxDouble;
class SpinWithAuto;
} // namespace ulvo::gui::wx

namespace ryn
{

class LogLaneConfigLaneCommon : public ulvo::GuardedObject
{
public:
    struct Controls
    {
        ulvo::gui::wx::CheckBox* legend = nullptr;
        ulvo::gui::wx::CheckBox* layer = nullptr;
        ulvo::gui::wx::CheckBox* delta = nullptr;
        ulvo::gui::wx::CheckBox* multiAxis = nullptr;
        ulvo::gui::wx::CheckBox* range = nullptr;
        ulvo::gui::wx::DoubleEdit* minimum = nullptr;
        ulvo::gui::wx::Label* to = nullptr;
        ulvo::gui::wx::DoubleEdit* maximum = nullptr;
    };

    void create(wxWindow* parent, LogViewImpl* view, int lane);
    // Reads the lane's settings when it exists; the record stays as it was otherwise.
    void load(int lane);
    void setLane(int lane) { load(lane); }

    int laneIndex() const { return m_lane; }
    const LogTraceInfoConfig& record() const { return m_record; }
    const Controls& controls() const { return m_controls; }

private:
    LogLane* lane() const;
    void onChanged();
    void updateEnabling();

    ulvo::GuardedPtr<LogViewImpl> m_view;
    int m_lane = -1;
    LogTraceInfoConfig m_record;
    bool m_updating = false;
    Controls m_controls;
    ulvo::ScopedConnection m_laneChanged;
};

class LogLaneConfigTraceCommon : public ulvo::GuardedObject
{
public:
    struct Controls
    {
        ulvo::gui::wx::CheckBox* colourOverride = nullptr;
        ulvo::gui::wx::ColourPicker* colour = nullptr;
        ulvo::gui::wx::CheckBox* grid = nullptr;
        ulvo::gui::wx::CheckBox* alarms = nullptr;
        ulvo::gui::wx::CheckBox* bounds = nullptr;
        ulvo::gui::wx::CheckBox* range = nullptr;
        ulvo::gui::wx::DoubleEdit* minimum = nullptr;
        ulvo::gui::wx::Label* to = nullptr;
        ulvo::gui::wx::DoubleEdit* maximum = nullptr;
        wxWindow* axisPanel = nullptr;
        ulvo::gui::wx::CheckBox* drawAxis = nullptr;
        ulvo::gui::wx::Label* columnLabel = nullptr;
        ulvo::gui::wx::Label* heightLabel = nullptr;
        ulvo::gui::wx::Label* offsetLabel = nullptr;
        ulvo::gui::wx::SpinWithAuto* column = nullptr;
        ulvo::gui::wx::SpinBoxDouble* height = nullptr;
        ulvo::gui::wx::SpinBoxDouble* offset = nullptr;
    };

    void create(wxWindow* parent, LogViewImpl* view, const LogTraceInfoConfig& record, int trace);
    void load(const LogTraceInfoConfig& record, int trace);
    void setTrace(const LogTraceInfoConfig& record, int trace) { load(record, trace); }

    int traceIndex() const { return m_trace; }
    const LogTraceInfoConfig& record() const { return m_record; }
    const Controls& controls() const { return m_controls; }

private:
    LogLane* lane() const;
    void onChanged();
    void onOverride(bool on);
    void onColourPicked(const ulvo::gui::wx::SmartColour& colour);
    void updateColourPicker();
    void updateEnabling();
    void apply();

    // Guarded: the palette is read after the view may have gone.
    ulvo::GuardedPtr<LogViewImpl> m_view;
    int m_trace = -1;
    LogTraceInfoConfig m_record;
    // The colour the trace shows without a colour of its own: the picker's default.
    ulvo::gui::wx::SmartColour m_computed;
    bool m_updating = false;
    Controls m_controls;
    ulvo::ScopedConnection m_laneChanged;
    ulvo::ScopedConnection m_traceChanged;
};

} // namespace ryn
