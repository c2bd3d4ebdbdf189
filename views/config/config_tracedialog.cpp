#include "config_tracedialog.h"

#include "logview_logviewimpl.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

LogLaneConfigTraceDialog::LogLaneConfigTraceDialog(wxWindow* parent, LogViewImpl* view, int lane, int trace)
    : Dialog(parent, ulvo::translate(L"Trace Configuration"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_view(view)
{
    setDestroyOnClose(true);
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_laneBox = new ulvo::gui::wx::DataBoundComboBox<int>(this);
    m_traceBox = new ulvo::gui::wx::DataBoundComboBox<int>(this);
    m_limits = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Show Limits"));
    m_bounds = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Show Limit Boundaries"));
    m_legend = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Show Legend"));

    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(1);
    grid->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Lane")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_laneBox, 1, wxEXPAND);
    grid->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Trace")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_traceBox, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(L"Selection")), 0, wxEXPAND | wxALL,
                spacing);
    column->Add(grid, 0, wxEXPAND | wxALL, spacing);
    column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(L"Trace")), 0, wxEXPAND | wxALL,
                spacing);
    for (ulvo::gui::wx::CheckBox* box : {m_limits, m_bounds, m_legend})
        column->Add(box, 0, wxALL, spacing);
    column->AddStretchSpacer();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    SetSizer(column);

    m_lane = clampIndex(lane, m_view->laneCount());
    fillLaneCombo();
    m_trace = clampIndex(trace, this->lane() != nullptr ? this->lane()->traceCount() : 0);
    refreshTraceList();
    SetSize(GetBestSize().x + ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(120, 0)).x, GetBestSize().y);

    m_laneBox->dataChanged.connect(this, [this](int index) { onLaneSelected(index); });
    m_traceBox->dataChanged.connect(this, [this](int index) { onTraceSelected(index); });
    for (ulvo::gui::wx::CheckBox* box : {m_limits, m_bounds, m_legend})
        box->clicked.connect(this, [this](bool) { writeTrace(); });
}

int LogLaneConfigTraceDialog::clampIndex(int index, std::size_t count)
{
    if (count == 0)
        return -1;
    return std::clamp(index, 0, static_cast<int>(count) - 1);
}

std::vector<ulvo::String> LogLaneConfigTraceDialog::traceNames(const LogLane* lane)
{
    std::vector<ulvo::String> names;
    if (lane == nullptr)
        return names;
    for (std::size_t i = 0; i < lane->traceCount(); ++i)
        names.push_back(lane->trace(i)->info().channelName);
    return names;
}

LogLane* LogLaneConfigTraceDialog::lane() const
{
    return m_lane >= 0 ? m_view->lane(static_cast<std::size_t>(m_lane)) : nullptr;
}

LogTrace* LogLaneConfigTraceDialog::trace() const
{
    LogLane* current = lane();
    if (current == nullptr || m_trace < 0 || static_cast<std::size_t>(m_trace) >= current->traceCount())
        return nullptr;
    return current->trace(static_cast<std::size_t>(m_trace));
}

void LogLaneConfigTraceDialog::fillLaneCombo()
{
    m_filling = true;
    m_laneBox->Clear();
    for (std::size_t i = 0; i < m_view->laneCount(); ++i)
        m_laneBox->Append(ulvo::String(ulvo::translate(L"Lane %0")).arg(std::to_wstring(i + 1)),
                          static_cast<int>(i));
    m_laneBox->selectValue(m_lane);
    m_filling = false;
}

void LogLaneConfigTraceDialog::onLaneSelected(int index)
{
    if (m_filling)
        return;
    m_lane = clampIndex(index, m_view->laneCount());
    // A new lane starts on its first trace.
    m_trace = clampIndex(0, lane() != nullptr ? lane()->traceCount() : 0);
    refreshTraceList();
}

void LogLaneConfigTraceDialog::onTraceSelected(int index)
{
    if (m_filling)
        return;
    m_trace = clampIndex(index, lane() != nullptr ? lane()->traceCount() : 0);
    readTrace();
}

void LogLaneConfigTraceDialog::refreshTraceList()
{
    updateTraceCombo();
    readTrace();
}

void LogLaneConfigTraceDialog::updateTraceCombo()
{
    m_filling = true;
    m_traceBox->Clear();
    const std::vector<ulvo::String> names = traceNames(lane());
    for (std::size_t i = 0; i < names.size(); ++i)
        m_traceBox->Append(names[i], static_cast<int>(i));
    m_trace = clampIndex(m_trace, names.size());
    m_traceBox->selectValue(m_trace);
    m_filling = false;
}

void LogLaneConfigTraceDialog::readTrace()
{
    LogTrace* current = trace();
    for (ulvo::gui::wx::CheckBox* box : {m_limits, m_bounds, m_legend})
        box->Enable(current != nullptr);
    if (current == nullptr)
        return;
    m_limits->SetValue(current->info().drawAlarms);
    m_bounds->SetValue(current->info().drawAlarmBounds);
    m_legend->SetValue(current->info().showLegend);
}

void LogLaneConfigTraceDialog::writeTrace()
{
    LogTrace* current = trace();
    if (current == nullptr)
        return;
    LogTraceInfo info = current->info();
    info.drawAlarms = m_limits->GetValue();
    info.drawAlarmBounds = m_bounds->GetValue();
    info.showLegend = m_legend->GetValue();
    lane()->setTraceInfo(m_trace, info);
    m_view->tracePanel()->redraw();
}

LogLaneConfigTraceDialog* openTraceDialog(wxWindow* parent, LogViewImpl* view, int lane, int trace)
{
    auto* dialog = new LogLaneConfigTraceDialog(parent, view, lane, trace);
    dialog->CentreOnParent();
    dialog->Show();
    return dialog;
}

} // namespace ryn
