/*
 * Keeps a settings record, a set of controls and a live lane or trace in step, in both directions.
 * A load fills the controls from the record; a user's change copies the controls into the record
 * and hands the whole record to the lane. The trace panel's change signals bring edits made
 * elsewhere back in. While code sets controls, m_updating is raised, so the change handlers return
 * at once instead of writing half-filled controls back. Each group needs create() before load(),
 * because load() writes through the control pointers that create() sets.
 */
#include "config_lanetracegroups.h"

#include "log_palette.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_spinctrlgeneric.h"
#include "ulvo_stringarg.h"
#include "ulvo_valuescope.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

namespace
{

// Measures the minimum width from sample text in the parent's font, so it follows the font; the
// height of -1 leaves that side to the control.
ulvo::gui::wx::DoubleEdit* groupRangeEdit(wxWindow* parent)
{
    auto* edit = new ulvo::gui::wx::DoubleEdit(parent, 0.0);
    edit->SetMinSize(wxSize(parent->GetTextExtent(L"99999.9").x + 8, -1));
    return edit;
}

// This is a floor for the width, not a final size: create() widens it where a control's best size
// is larger.
wxSize groupSpinSize(wxWindow* parent)
{
    return wxSize(parent->GetTextExtent(L"100.0").x + ulvo::gui::wx::DefaultTextHeight() + 16, -1);
}

} // namespace

// ---- Lane group --------------------------------------------------------------------------

void LogLaneConfigLaneCommon::create(wxWindow* parent, LogViewImpl* view, int laneIndex)
{
    using ulvo::gui::wx::CheckBox;
    // Only the view and index are stored here, and no settings are read. The controls show the
    // lane's values after the owner calls load() or setLane().
    m_view = view;
    m_lane = laneIndex;
    Controls& c = m_controls;
    c.legend = new CheckBox(parent, ulvo::translate(L"Legend"));
    c.layer = new CheckBox(parent, ulvo::translate(L"Layer"));
    c.delta = new CheckBox(parent, ulvo::translate(L"Delta"));
    c.multiAxis = new CheckBox(parent, ulvo::translate(L"Multi Axis"));
    c.range = new CheckBox(parent, ulvo::translate(L"Range"));
    c.minimum = groupRangeEdit(parent);
    c.to = new ulvo::gui::wx::Label(parent, ulvo::translate(L"to"));
    c.maximum = groupRangeEdit(parent);
    // One handler serves all five boxes and both edits, since onChanged() reads every control
    // again and need not know which one changed.
    for (CheckBox* box : {c.legend, c.layer, c.delta, c.multiAxis, c.range})
        box->clicked.connect(this, [this](bool) { onChanged(); });
    for (ulvo::gui::wx::DoubleEdit* edit : {c.minimum, c.maximum})
        edit->valueChanged.connect(this, [this](double) { onChanged(); });
    m_laneChanged = view->tracePanel()->laneChanged.connect(this,
                                                            [this](LogLane* changed)
                                                            {
                                                                // The null test matters because lane() also returns
                                                                // null for a missing lane; without it a null report
                                                                // would match and cause a reload.
                                                                if (changed != nullptr && changed == lane())
                                                                    load(m_lane);
                                                            });
}

// Looks the lane up by index on each call instead of keeping a pointer, so a removed lane gives
// null. With two lanes, indexes 0 and 1 resolve, while -1 and 2 do not.
LogLane* LogLaneConfigLaneCommon::lane() const
{
    LogViewImpl* view = m_view.get();
    if (view == nullptr || m_lane < 0 || static_cast<std::size_t>(m_lane) >= view->laneCount())
        return nullptr;
    return view->lane(static_cast<std::size_t>(m_lane));
}

void LogLaneConfigLaneCommon::load(int index)
{
    const ulvo::FlagScope updating(m_updating);
    // The index has to be set first, because lane() resolves through it. If no lane is found, the
    // controls below are filled from the earlier record although laneIndex() already gives the new
    // index.
    m_lane = index;
    if (LogLane* current = lane())
        current->getSettings(m_record);
    Controls& c = m_controls;
    c.minimum->SetValue(m_record.userMin);
    c.maximum->SetValue(m_record.userMax);
    // The box means a fixed range, the record's flag an automatic one, so the value is inverted
    // here and again in onChanged(): autoMinMax true shows an unticked box.
    c.range->SetValue(!m_record.autoMinMax);
    c.legend->SetValue(m_record.showLegend);
    c.layer->SetValue(m_record.showLayerLegend);
    c.delta->SetValue(m_record.showDeltaLegend);
    c.multiAxis->SetValue(m_record.multiAxis);
    updateEnabling();
}

void LogLaneConfigLaneCommon::onChanged()
{
    if (m_updating)
        return;
    Controls& c = m_controls;
    // Overwrites just the fields that have a control here; the others keep what load() read, and
    // go back to the lane with the rest of the record.
    m_record.userMin = c.minimum->GetValue();
    m_record.userMax = c.maximum->GetValue();
    m_record.autoMinMax = !c.range->GetValue();
    m_record.showLegend = c.legend->GetValue();
    m_record.showLayerLegend = c.layer->GetValue();
    m_record.showDeltaLegend = c.delta->GetValue();
    m_record.multiAxis = c.multiAxis->GetValue();
    // Without a lane the edit stays in the record and the controls, and nothing is applied.
    if (LogLane* current = lane())
    {
        // Applying reports the lane's change back here; the record is what the lane now holds.
        const ulvo::FlagScope updating(m_updating);
        current->applySettings(m_record);
        m_view->tracePanel()->redraw();
    }
    // Runs with or without a lane, so the range edits follow the box even when nothing was
    // applied.
    updateEnabling();
}

// Goes by the box, not the record. Switching the range off greys the two edits but keeps their
// numbers for when it is switched on again.
void LogLaneConfigLaneCommon::updateEnabling()
{
    const bool fixed = m_controls.range->GetValue();
    for (wxWindow* window :
         {static_cast<wxWindow*>(m_controls.minimum), static_cast<wxWindow*>(m_controls.to),
          static_cast<wxWindow*>(m_controls.maximum)})
        window->Enable(fixed);
}

// ---- Trace group -------------------------------------------------------------------------

void LogLaneConfigTraceCommon::create(wxWindow* parent, LogViewImpl* view, const LogTraceInfoConfig& record,
                                      int trace)
{
    using ulvo::gui::wx::CheckBox;
    using ulvo::gui::wx::Label;
    m_view = view;
    m_record = record;
    m_trace = trace;
    Controls& c = m_controls;
    const int textHeight = ulvo::gui::wx::DefaultTextHeight();
    c.colourOverride = new CheckBox(parent, ulvo::String());
    c.colour = new ulvo::gui::wx::ColourPicker(parent);
    c.colour->SetMinSize(wxSize(2 * textHeight + 16, textHeight + 8));
    c.colour->hideText();
    c.grid = new CheckBox(parent, ulvo::translate(L"Grid"));
    c.alarms = new CheckBox(parent, ulvo::translate(L"Alarms"));
    c.bounds = new CheckBox(parent, ulvo::translate(L"Bounds"));
    c.range = new CheckBox(parent, ulvo::translate(L"Range"));
    c.minimum = groupRangeEdit(parent);
    c.to = new Label(parent, ulvo::translate(L"to"));
    c.maximum = groupRangeEdit(parent);

    // The axis controls get a child window with its own sizer, so the owner can place them as one
    // block; the other controls sit directly on the parent.
    auto* panel = new wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, L"panel");
    c.axisPanel = panel;
    c.drawAxis = new CheckBox(panel, ulvo::translate(L"Draw Axis"));
    c.columnLabel = new Label(panel, ulvo::translate(L"Column"));
    c.heightLabel = new Label(panel, ulvo::translate(L"Height %"));
    c.offsetLabel = new Label(panel, ulvo::translate(L"Offset %"));
    c.column = new ulvo::gui::wx::SpinWithAuto(panel);
    c.height = new ulvo::gui::wx::SpinBoxDouble(panel, 0.0, 1000.0, 0.0, 1.0);
    c.offset = new ulvo::gui::wx::SpinBoxDouble(panel, -1000.0, 1000.0, 0.0, 1.0);
    const wxSize spin = groupSpinSize(parent);
    // Takes the larger of the shared width and the control's own best width. With a shared width
    // of 60, a control that wants 75 gets 75 and one that wants 50 gets 60.
    for (wxWindow* window : {static_cast<wxWindow*>(c.column), static_cast<wxWindow*>(c.height),
                             static_cast<wxWindow*>(c.offset)})
        window->SetMinSize(wxSize(std::max(spin.x, window->GetBestSize().x), -1));
    const int gap = ulvo::gui::wx::StandardSpacing();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(c.drawAxis, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
    // Each label stands one gap from its control and two gaps follow the control, so a label reads
    // as belonging to what comes after it.
    for (const auto& [label, control] : {std::pair<wxWindow*, wxWindow*>{c.columnLabel, c.column},
                                         {c.heightLabel, c.height},
                                         {c.offsetLabel, c.offset}})
    {
        row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
        row->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
    }
    panel->SetSizer(row);

    // Fills the controls before any handler is connected, so the starting values cannot be taken
    // for a user's edit.
    load(record, trace);
    // colourOverride is left out of this list: onChanged() does not read it, and its own handler
    // below also has to settle the colour.
    for (CheckBox* box : {c.range, c.grid, c.drawAxis, c.alarms, c.bounds})
        box->clicked.connect(this, [this](bool) { onChanged(); });
    for (ulvo::gui::wx::DoubleEdit* edit : {c.minimum, c.maximum})
        edit->valueChanged.connect(this, [this](double) { onChanged(); });
    c.column->valueChanged.connect(this, [this](int) { onChanged(); });
    c.height->valueChanged.connect(this, [this](double) { onChanged(); });
    c.offset->valueChanged.connect(this, [this](double) { onChanged(); });
    c.colour->colourChanged.connect(this, [this](const ulvo::gui::wx::SmartColour& picked)
                                    { onColourPicked(picked); });
    c.colourOverride->clicked.connect(this, [this](bool on) { onOverride(on); });
    m_laneChanged = view->tracePanel()->laneChanged.connect(this,
                                                            [this](LogLane* changed)
                                                            {
                                                                // Only the enabling is refreshed, since it depends
                                                                // on the lane's multiple axes setting; the trace's
                                                                // record is left as it is.
                                                                if (changed != nullptr && changed == lane())
                                                                    updateEnabling();
                                                            });
    m_traceChanged = view->tracePanel()->traceChanged.connect(this,
                                                              [this](LogTrace* changed)
                                                              {
                                                                  // The trace is recognised by the pointer in the
                                                                  // record, not by its index. The reload replaces the
                                                                  // record with the trace's current one and keeps the
                                                                  // index.
                                                                  if (changed != nullptr &&
                                                                      changed == m_record.tracePtr.get())
                                                                      load(changed->info(), m_trace);
                                                              });
}

// The lane comes from the record, not from an index as in the lane group. An empty pointer, or an
// object that is not a LogLane, gives null, which the callers test for.
LogLane* LogLaneConfigTraceCommon::lane() const
{
    return dynamic_cast<LogLane*>(m_record.lanePtr.get());
}

void LogLaneConfigTraceCommon::load(const LogTraceInfoConfig& record, int trace)
{
    const ulvo::FlagScope updating(m_updating);
    m_trace = trace;
    // onChanged() passes m_record itself, so this may be a self-assignment. It has to precede the
    // calls below, which read the new record.
    m_record = record;
    Controls& c = m_controls;
    c.minimum->SetValue(m_record.userMin);
    c.maximum->SetValue(m_record.userMax);
    c.range->SetValue(!m_record.autoMinMax);
    c.grid->SetValue(m_record.drawHLines);
    c.drawAxis->SetValue(m_record.drawAxis);
    c.column->SetValue(m_record.axisColumn);
    c.height->SetValue(m_record.percentMul);
    c.offset->SetValue(m_record.percentOffset);
    c.alarms->SetValue(m_record.drawAlarms);
    c.bounds->SetValue(m_record.drawAlarmBounds);
    c.colourOverride->SetValue(m_record.colourOverride);
    updateColourPicker();
    updateEnabling();
}

void LogLaneConfigTraceCommon::onChanged()
{
    if (m_updating)
        return;
    Controls& c = m_controls;
    // The colour and its override are not read here; both keep their recorded values, as they are
    // written by onOverride() and onColourPicked().
    m_record.userMin = c.minimum->GetValue();
    m_record.userMax = c.maximum->GetValue();
    m_record.autoMinMax = !c.range->GetValue();
    m_record.drawHLines = c.grid->GetValue();
    m_record.drawAxis = c.drawAxis->GetValue();
    m_record.axisColumn = c.column->GetValue();
    m_record.percentMul = c.height->GetValue();
    m_record.percentOffset = c.offset->GetValue();
    m_record.drawAlarms = c.alarms->GetValue();
    m_record.drawAlarmBounds = c.bounds->GetValue();
    // Shows the record again before it is applied, which also brings the enabling in line with a
    // range box that was just switched.
    load(m_record, m_trace);
    apply();
}

// Switching off clears only the flag. The user colour stays in the record, so switching on again
// brings the same colour back.
void LogLaneConfigTraceCommon::onOverride(bool on)
{
    if (m_updating)
        return;
    m_record.colourOverride = on;
    // A trace without a colour of its own keeps the look it has.
    if (on && m_record.userColour == ulvo::gui::wx::SmartColour())
        m_record.userColour = ulvo::gui::wx::SmartColour(m_controls.colour->colour().colour());
    updateColourPicker();
    apply();
}

void LogLaneConfigTraceCommon::onColourPicked(const ulvo::gui::wx::SmartColour& colour)
{
    if (m_updating)
        return;
    {
        // Ticks the box with the flag raised; otherwise a signal from it could enter onOverride()
        // and apply the trace once with the previous colour.
        const ulvo::FlagScope updating(m_updating);
        m_controls.colourOverride->SetValue(true);
    }
    m_record.colourOverride = true;
    m_record.userColour = colour;
    apply();
}

void LogLaneConfigTraceCommon::updateColourPicker()
{
    const ulvo::FlagScope updating(m_updating);
    LogViewImpl* view = m_view.get();
    // Computed before the shown colour, which falls back on it. Once the view has gone there is no
    // palette to ask, so a default colour takes its place.
    m_computed = view != nullptr ? m_record.layerColour(view->palette(), 0) : ulvo::gui::wx::SmartColour();
    ulvo::gui::wx::SmartColour shown =
        m_record.userColour == ulvo::gui::wx::SmartColour() ? m_computed : m_record.userColour;
    // The colour is given the address of m_computed, which is why that is a member and not a
    // local: it has to outlive this call.
    shown.setDefaultSource(&m_computed);
    m_controls.colour->setColour(shown);
}

// Two separate conditions apply: the range box governs the minimum and maximum, and the lane's
// multiple axes setting governs the seven axis controls. A trace can thus have its range edits
// enabled while its axis controls are grey.
void LogLaneConfigTraceCommon::updateEnabling()
{
    Controls& c = m_controls;
    const bool fixed = c.range->GetValue();
    for (wxWindow* window :
         {static_cast<wxWindow*>(c.minimum), static_cast<wxWindow*>(c.to), static_cast<wxWindow*>(c.maximum)})
        window->Enable(fixed);
    // The view is tested first, so the record's lane pointer is followed only while the view
    // exists.
    const LogLane* current = m_view.get() != nullptr ? lane() : nullptr;
    // Asks the live lane and not the record, because the lane can change this setting without the
    // trace's record being loaded again.
    const bool ownAxis = current != nullptr && current->multiAxis();
    for (wxWindow* window : {static_cast<wxWindow*>(c.drawAxis), static_cast<wxWindow*>(c.columnLabel),
                             static_cast<wxWindow*>(c.heightLabel), static_cast<wxWindow*>(c.offsetLabel),
                             static_cast<wxWindow*>(c.column), static_cast<wxWindow*>(c.height),
                             static_cast<wxWindow*>(c.offset)})
        window->Enable(ownAxis);
}

// Hands over the whole record under the trace's index, so m_trace must be the trace's place in
// that lane. Without a view or lane nothing is sent, and the edit remains in the record.
void LogLaneConfigTraceCommon::apply()
{
    if (LogLane* current = m_view.get() != nullptr ? lane() : nullptr)
    {
        // The trace reports its change back here; the record already holds it.
        const ulvo::FlagScope updating(m_updating);
        current->setTraceConfig(m_trace, m_record);
    }
}

} // namespace ryn
