#pragma once
// "Configure Time Report": the double-click action, the report's kind and columns, the swap and
// the view's title, each written into the view or its model the moment it changes. Modeless;
// closing keeps every change.
#include "reports_configframe.h"

#include "ulvo_gui_wx_dialog.h"

#include <memory>

class TimeReportView;

class TimeReportConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    explicit TimeReportConfigDialog(TimeReportView& view);

    ReportConfigFrame& frame() { return *m_frame; }
    ReportDClickSection& dclick() { return *m_dclick; }
    ulvo::gui::wx::DataBoundComboBox<TimeReportType>* reportType() const { return m_reportType; }
    ulvo::gui::wx::CheckBox* showInAndOutLaps() const { return m_inAndOut; }
    ulvo::gui::wx::CheckBox* showCompositeFastest() const { return m_composite; }
    ulvo::gui::wx::CheckBox* showRollingFastest() const { return m_rolling; }
    ulvo::gui::wx::CheckBox* swapXY() const { return m_swap; }

private:
    void onClose(wxCloseEvent& event);

    TimeReportView& m_view;
    std::unique_ptr<ReportConfigFrame> m_frame;
    std::unique_ptr<ReportDClickSection> m_dclick;
    ulvo::gui::wx::DataBoundComboBox<TimeReportType>* m_reportType = nullptr;
    ulvo::gui::wx::CheckBox* m_inAndOut = nullptr;
    ulvo::gui::wx::CheckBox* m_composite = nullptr;
    ulvo::gui::wx::CheckBox* m_rolling = nullptr;
    ulvo::gui::wx::CheckBox* m_swap = nullptr;
};
