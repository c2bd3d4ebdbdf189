#pragma once
// "Trace Configuration": one lane and one of its traces, picked by two combo boxes, with the
// trace's drawing switches written straight into the lane.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_string.h"

#include <vector>

namespace ulvo::gui::wx
{
class CheckBox;
template<class T>
class DataBoundComboBox;
} // namespace ulvo::gui::wx

namespace ryn
{

class LogLane;
class LogTrace;
class LogViewImpl;

class LogLaneConfigTraceDialog : public ulvo::gui::wx::Dialog
{
public:
    LogLaneConfigTraceDialog(wxWindow* parent, LogViewImpl* view, int lane, int trace);

    // Both indices are clamped into the lists; -1 only for an empty list.
    static int clampIndex(int index, std::size_t count);
    // One "Name" per trace of the lane, in order.
    static std::vector<ulvo::String> traceNames(const LogLane* lane);

    void onLaneSelected(int lane);
    void onTraceSelected(int trace);
    void refreshTraceList();
    void updateTraceCombo();

    int laneIndex() const { return m_lane; }
    int traceIndex() const { return m_trace; }
    LogLane* lane() const;
    LogTrace* trace() const;
    ulvo::gui::wx::DataBoundComboBox<int>& laneBox() const { return *m_laneBox; }
    ulvo::gui::wx::DataBoundComboBox<int>& traceBox() const { return *m_traceBox; }
    ulvo::gui::wx::CheckBox& limitsBox() const { return *m_limits; }
    ulvo::gui::wx::CheckBox& boundsBox() const { return *m_bounds; }

private:
    void fillLaneCombo();
    void readTrace();
    void writeTrace();

    LogViewImpl* m_view;
    int m_lane = -1;
    int m_trace = -1;
    ulvo::gui::wx::DataBoundComboBox<int>* m_laneBox = nullptr;
    ulvo::gui::wx::DataBoundComboBox<int>* m_traceBox = nullptr;
    ulvo::gui::wx::CheckBox* m_limits = nullptr;
    ulvo::gui::wx::CheckBox* m_bounds = nullptr;
    ulvo::gui::wx::CheckBox* m_legend = nullptr;
    bool m_filling = false;
};

// Opens a new modeless dialog on the view's lane and trace.
LogLaneConfigTraceDialog* openTraceDialog(wxWindow* parent, LogViewImpl* view, int lane, int trace);

} // namespace ryn
