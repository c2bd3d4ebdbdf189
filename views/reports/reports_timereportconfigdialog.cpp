/*
 * Builds the dialog's controls from the current state of the view and its model, then connects
 * each control to a setter. There is no apply step: a click or a new choice goes straight to
 * TimeReportModel, while the double-click section writes to the view. The constructor works in a
 * fixed order of creating controls, filling them, laying them out and connecting them.
 */
#include "reports_timereportconfigdialog.h"

#include "reports_timereportview.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_panel.h"

#include <wx/sizer.h>

TimeReportConfigDialog::TimeReportConfigDialog(TimeReportView& view)
    : Dialog(&view, ulvo::translate(L"Configure Time Report"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_view(view)
{
    m_frame = std::make_unique<ReportConfigFrame>(*this, view);
    wxWindow* page = m_frame->page;
    m_dclick = std::make_unique<ReportDClickSection>(page, view.dclickSettings());
    TimeReportModel& model = view.model();
    m_reportType = reportEnumCombo(page, model.reportType());
    m_inAndOut = new ulvo::gui::wx::CheckBox(page, ulvo::translate(L"Show out/in laps"));
    m_composite = new ulvo::gui::wx::CheckBox(page, ulvo::translate(L"Show composite fastest"));
    m_rolling = new ulvo::gui::wx::CheckBox(page, ulvo::translate(L"Show rolling fastest"));
    m_swap = new ulvo::gui::wx::CheckBox(page, ulvo::translate(L"Swap x/y"));
    // The boxes are filled before their handlers are connected below, so opening the dialog writes
    // nothing back to the model.
    m_inAndOut->SetValue(model.showInAndOutLaps());
    m_composite->SetValue(model.showCompositeFastest());
    m_rolling->SetValue(model.showRollingFastest());
    m_swap->SetValue(model.swapXY());

    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* options = new ulvo::gui::wx::DivBoxSizer(page, ulvo::translate(L"Options"));
    options->Add(reportLabelLine(page, L"Report Type", m_reportType), 0, wxEXPAND | wxALL, spacing);
    for (ulvo::gui::wx::CheckBox* box : {m_inAndOut, m_composite, m_rolling, m_swap})
        options->Add(box, 0, wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    auto* sections = new wxBoxSizer(wxHORIZONTAL);
    sections->Add(options, 1, wxEXPAND | wxRIGHT, spacing);
    sections->Add(m_dclick->sizer, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(sections, 0, wxEXPAND | wxALL, spacing);
    // Takes up the spare height, so the sections stay at the top when the dialog is enlarged.
    column->AddStretchSpacer(1);
    page->SetSizer(column);
    m_frame->layOut(wxSize(500, 400));

    m_dclick->connect(this, view);
    // The view owns the model and may be destroyed while this dialog is still waiting for its own
    // deletion, so the handlers hold a guarded pointer and do nothing once the model is gone.
    ulvo::GuardedPtr<TimeReportModel> reportModel(&model);
    m_reportType->dataChanged.connect(this,
                                      [reportModel](TimeReportType type)
                                      {
                                          if (reportModel)
                                              reportModel->setReportType(type);
                                      });
    // One handler serves the four boxes; the member pointer selects which model setter receives
    // the new state.
    const auto connectBox =
        [this, reportModel](ulvo::gui::wx::CheckBox* box, void (TimeReportModel::*setter)(bool))
    {
        box->clicked.connect(this,
                             [reportModel, setter](bool on)
                             {
                                 if (TimeReportModel* alive = reportModel.get())
                                     (alive->*setter)(on);
                             });
    };
    connectBox(m_inAndOut, &TimeReportModel::setShowInAndOutLaps);
    connectBox(m_composite, &TimeReportModel::setShowCompositeFastest);
    connectBox(m_rolling, &TimeReportModel::setShowRollingFastest);
    connectBox(m_swap, &TimeReportModel::setSwapXY);
    Bind(wxEVT_CLOSE_WINDOW, &TimeReportConfigDialog::onClose, this);
}

void TimeReportConfigDialog::onClose(wxCloseEvent&)
{
    // A modeless dialog has to be destroyed explicitly, since the default close handling of
    // wxDialog only hides it. The next configure call then builds a new dialog from the settings
    // of that moment.
    Destroy();
}
