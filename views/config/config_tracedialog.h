#pragma once
// "Trace Configuration": one lane of a log view and one of its traces, chosen by two combo boxes,
// edited live through the lane and trace settings groups.
#include "config_lanetracegroups.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_scopedconnection.h"
#include "ulvo_string.h"

#include <vector>

namespace ulvo::gui::wx
{
class ComboBoxNative;
}

namespace ryn
{

class LogLaneConfigTraceDialog : public ulvo::gui::wx::Dialog
{
public:
    LogLaneConfigTraceDialog(wxWindow* parent, LogViewImpl* view, int lane, int trace);

    // The one rule for an index into a list that may have shrunk: at most count - 1, then at
    // least 0 (so an empty list gives 0).
    static int clampIndex(int index, std::size_t count);
    // The channel name of each trace of the lane, in order.
    static std::vector<ulvo::String> traceNames(const LogLane* lane);

    void onLaneSelected();
    void onTraceSelected();
    void refreshTraceList();
    void updateTraceCombo(const LogLane& lane);
    // Rebuilds the lane list when the lane count changed, then the trace list, then both groups.
    void refresh();

    // The chosen lane while the view and the lane exist.
    LogLane* selectedLaneTraces() const;
    // A copy of the chosen trace's record; the default record when there is none.
    LogTraceInfoConfig selectedTraceSettings() const;

    int selectedLane() const { return m_selectedLane; }
    int selectedTrace() const { return m_selectedTrace; }
    ulvo::gui::wx::ComboBoxNative& laneCombo() const { return *m_laneCombo; }
    ulvo::gui::wx::ComboBoxNative& traceCombo() const { return *m_traceCombo; }
    LogLaneConfigLaneCommon& laneGroup() { return m_laneGroup; }
    LogLaneConfigTraceCommon& traceGroup() { return m_traceGroup; }

private:
    void fillLaneCombo();

    ulvo::GuardedPtr<LogViewImpl> m_view;
    int m_selectedLane = 0;
    int m_selectedTrace = 0;
    LogLaneConfigLaneCommon m_laneGroup;
    LogLaneConfigTraceCommon m_traceGroup;
    ulvo::gui::wx::ComboBoxNative* m_laneCombo = nullptr;
    ulvo::gui::wx::ComboBoxNative* m_traceCombo = nullptr;
    bool m_filling = false;
    ulvo::ScopedConnection m_lanesChanged;
    ulvo::ScopedConnection m_laneChanged;
};

// Opens a new modeless dialog on the view's lane and trace.
LogLaneConfigTraceDialog* openTraceDialog(wxWindow* parent, LogViewImpl* view, int lane, int trace);

} // namespace ryn
