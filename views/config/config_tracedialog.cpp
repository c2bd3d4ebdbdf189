/*
 * Keeps two combo boxes and two settings groups pointed at one lane and one trace of a log view,
 * held as a pair of indexes. A pick in a combo moves the index and hands the new selection to the
 * groups; the view's change signals refresh the lists, and a rebuilt list clamps its index. These
 * paths share the filling flag, which is up while code alters a combo so that only the user's
 * picks count as selections. Lookups yield null or a default record when the selection no longer
 * exists.
 */
#include "config_tracedialog.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_comboboxnative.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

LogLaneConfigTraceDialog::LogLaneConfigTraceDialog(wxWindow* parent, LogViewImpl* view, int lane, int trace)
    : Dialog(parent, ulvo::translate(L"Trace Configuration"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_view(view), m_selectedLane(lane), m_selectedTrace(trace)
{
    setDestroyOnClose(true);
    const LogTraceInfoConfig record = selectedTraceSettings();
    // Controls are created in reading order, lane before trace, because wxWidgets takes its
    // default tab order from the order of creation.
    m_laneCombo = new ulvo::gui::wx::ComboBoxNative(this);
    auto* laneBox = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Lane"));
    m_laneGroup.create(this, view, lane);
    m_traceCombo = new ulvo::gui::wx::ComboBoxNative(this);
    auto* traceBox = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Trace"));
    m_traceGroup.create(this, view, record, trace);

    const int gap = ulvo::gui::wx::StandardSpacing();
    const auto comboRow = [gap](ulvo::gui::wx::ComboBoxNative* combo)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(combo, 0, wxALIGN_CENTER_VERTICAL);
        row->AddStretchSpacer();
        return row;
    };
    const auto controlRow = [gap](std::initializer_list<wxWindow*> windows)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (wxWindow* window : windows)
            row->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
        return row;
    };
    const LogLaneConfigLaneCommon::Controls& l = m_laneGroup.controls();
    laneBox->Add(comboRow(m_laneCombo), 0, wxEXPAND | wxBOTTOM, gap);
    laneBox->Add(controlRow({l.legend, l.layer, l.delta, l.multiAxis, l.range, l.minimum, l.to, l.maximum}),
                 0, wxEXPAND);
    const LogLaneConfigTraceCommon::Controls& t = m_traceGroup.controls();
    traceBox->Add(comboRow(m_traceCombo), 0, wxEXPAND | wxBOTTOM, gap);
    traceBox->Add(controlRow({t.colourOverride, t.colour, t.grid, t.alarms, t.bounds, t.range, t.minimum,
                              t.to, t.maximum}),
                  0, wxEXPAND | wxBOTTOM, gap);
    traceBox->Add(t.axisPanel, 0, wxEXPAND);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(laneBox, 0, wxEXPAND | wxALL, gap);
    column->Add(traceBox, 0, wxEXPAND | wxALL, gap);
    column->AddStretchSpacer();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    column->Add(buttons, 0, wxEXPAND | wxALL, gap);
    SetSizerAndFit(column);

    // Fills the lists and groups before the combo handlers are connected further down.
    refresh();
    {
        m_filling = true;
        // The clamped index is 0 for an empty list too, so it must be checked against the count
        // before it is selected.
        if (m_selectedLane < static_cast<int>(m_laneCombo->GetCount()))
            m_laneCombo->SetSelection(m_selectedLane);
        if (m_selectedTrace < static_cast<int>(m_traceCombo->GetCount()))
            m_traceCombo->SetSelection(m_selectedTrace);
        m_filling = false;
    }
    m_laneCombo->indexChanged.connect(this,
                                      [this](int)
                                      {
                                          if (!m_filling)
                                              onLaneSelected();
                                      });
    m_traceCombo->indexChanged.connect(this,
                                       [this](int)
                                       {
                                           if (!m_filling)
                                               onTraceSelected();
                                       });
    // A change to the set of lanes reloads lists and groups; a change within a lane refreshes just
    // the list of trace names.
    m_lanesChanged = view->tracePanel()->lanesChanged.connect(this, [this] { refresh(); });
    m_laneChanged = view->tracePanel()->laneChanged.connect(this, [this](LogLane*) { refreshTraceList(); });
}

int LogLaneConfigTraceDialog::clampIndex(int index, std::size_t count)
{
    // Index 5 with three entries gives 2; with none, min gives -1 and max lifts it to 0. The count
    // is cast before 1 is subtracted, as an unsigned zero would wrap round.
    return std::max(std::min(index, static_cast<int>(count) - 1), 0);
}

std::vector<ulvo::String> LogLaneConfigTraceDialog::traceNames(const LogLane* lane)
{
    std::vector<ulvo::String> names;
    if (lane == nullptr)
        return names;
    names.reserve(lane->traceCount());
    for (std::size_t i = 0; i < lane->traceCount(); ++i)
        names.push_back(lane->trace(i)->info().channelName);
    return names;
}

LogLane* LogLaneConfigTraceDialog::selectedLaneTraces() const
{
    LogViewImpl* view = m_view.get();
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    if (view == nullptr || m_selectedLane < 0 ||
        static_cast<std::size_t>(m_selectedLane) >= view->laneCount())
        return nullptr;
    return view->lane(static_cast<std::size_t>(m_selectedLane));
}

LogTraceInfoConfig LogLaneConfigTraceDialog::selectedTraceSettings() const
{
    const LogLane* lane = selectedLaneTraces();
    if (lane == nullptr || m_selectedTrace < 0 ||
        static_cast<std::size_t>(m_selectedTrace) >= lane->traceCount())
        return LogTraceInfoConfig();
    return lane->trace(static_cast<std::size_t>(m_selectedTrace))->info();
}

void LogLaneConfigTraceDialog::fillLaneCombo()
{
    LogViewImpl* view = m_view.get();
    // The count alone decides whether the list is stale, since the labels hold nothing but lane
    // numbers. Without a view the old entries stay.
    if (view == nullptr || m_laneCombo->GetCount() == view->laneCount())
        return;
    m_filling = true;
    m_laneCombo->Clear();
    std::vector<ulvo::String> lanes;
    for (std::size_t i = 0; i < view->laneCount(); ++i)
        lanes.push_back(ulvo::String(ulvo::translate(L"Lane %0")).arg(std::to_wstring(i)));
    m_laneCombo->Append(lanes);
    // With index 4 and two lanes left, lane 1 becomes the selection; with none left the index
    // falls to 0 and nothing is selected.
    m_selectedLane = clampIndex(m_selectedLane, view->laneCount());
    if (view->laneCount() > 0)
        m_laneCombo->SetSelection(m_selectedLane);
    m_filling = false;
}

void LogLaneConfigTraceDialog::refresh()
{
    // The order matters: the trace list is read from the selected lane, which this call may clamp,
    // and the groups need both indexes settled.
    fillLaneCombo();
    refreshTraceList();
    m_laneGroup.load(m_selectedLane);
    m_traceGroup.load(selectedTraceSettings(), m_selectedTrace);
}

void LogLaneConfigTraceDialog::onLaneSelected()
{
    m_selectedLane = m_laneCombo->GetSelection();
    m_laneGroup.setLane(m_selectedLane);
    // The trace index carries over to the new lane and is clamped when the list is rebuilt: trace
    // 4 becomes trace 1 in a lane of two. The trace settings are therefore read after this call.
    refreshTraceList();
    m_traceGroup.setTrace(selectedTraceSettings(), m_selectedTrace);
}

void LogLaneConfigTraceDialog::onTraceSelected()
{
    m_selectedTrace = m_traceCombo->GetSelection();
    m_traceGroup.setTrace(selectedTraceSettings(), m_selectedTrace);
}

void LogLaneConfigTraceDialog::refreshTraceList()
{
    if (const LogLane* lane = selectedLaneTraces())
        updateTraceCombo(*lane);
    else
    {
        // The trace index is kept although the list is emptied; without a lane,
        // selectedTraceSettings gives the default record whatever the index.
        m_filling = true;
        m_traceCombo->Clear();
        m_filling = false;
    }
}

void LogLaneConfigTraceDialog::updateTraceCombo(const LogLane& lane)
{
    const std::vector<ulvo::String> names = traceNames(&lane);
    // Names are compared, not trace objects, so a change that leaves the channel names as they
    // were does not disturb the combo or its selection.
    if (names == m_traceCombo->items())
        return;
    m_filling = true;
    m_traceCombo->Clear();
    m_traceCombo->Append(names);
    m_selectedTrace = clampIndex(m_selectedTrace, names.size());
    if (!names.empty())
        m_traceCombo->SetSelection(m_selectedTrace);
    m_filling = false;
}

// The returned pointer is good only while the dialog is open, because the constructor asks for
// destruction on close.
LogLaneConfigTraceDialog* openTraceDialog(wxWindow* parent, LogViewImpl* view, int lane, int trace)
{
    auto* dialog = new LogLaneConfigTraceDialog(parent, view, lane, trace);
    dialog->CentreOnParent();
    dialog->Show();
    return dialog;
}

} // namespace ryn
