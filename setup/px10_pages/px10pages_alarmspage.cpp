/*
 * Builds two editor pages over the setup: a table with a threshold field per alarm, and a form for
 * the RPM range and the shift light limits. Values reach the controls through updateFromSetup()
 * and go back through signal handlers, which store the one value that changed and tell
 * markWritten() whether that worked. The setup is fetched through legacy() at each use and may be
 * null, in which case nothing is stored. The alarm table is rebuilt as a whole because its rows
 * depend on the setup, while the limits form keeps its controls and only refreshes their values.
 */
#include "px10pages_alarmspage.h"

#include "px10_legacysetup.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_entrytooltip.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_validator.h"
#include "ulvo_stringarg.h"

#include <wx/panel.h>
#include <wx/sizer.h>

namespace ryn
{

namespace
{

// Returns a reference, so that one mapping serves both reading in updateFromSetup() and writing in
// storeLimit(). ShiftEnd is served by the default branch, so a field added to the enum lands there
// until it gets its own case.
double& limitOf(LegacySetup& setup, SetupPX10Limits::Field field)
{
    switch (field)
    {
    case SetupPX10Limits::RpmMin:
        return setup.rpmMin;
    case SetupPX10Limits::RpmMax:
        return setup.rpmMax;
    case SetupPX10Limits::ShiftStart:
        return setup.shiftStart;
    default:
        return setup.shiftEnd;
    }
}

// The gauge and shift light limits in revolutions a minute: beyond 65535 a limit is a slip of the
// keys, which the field refuses, telling its range.
constexpr double kRpmLimit = 65535;

} // namespace

SetupPX10Alarms::SetupPX10Alarms(SetupEditor* editor) : SetupPX10Page(editor)
{
    auto* section = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate("Alarms"));
    // Must be set before rebuildRows() runs at the end, which adds its panel to this sizer.
    m_section = section;
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(section, 0, wxEXPAND);
    column->AddStretchSpacer();
    placeColumn(column);
    rebuildRows();
}

ulvo::String SetupPX10Alarms::comparisonSymbol(int comparison)
{
    static const wchar_t* const kSymbols[] = {L"<", L">", L"=", L"<>", L"<=", L">="};
    // Codes count from 1 and the table from 0: code 5 reads entry 4, "<=", while 0 and 7 give "-".
    return comparison >= 1 && comparison <= 6 ? ulvo::String(kSymbols[comparison - 1]) : ulvo::String(L"-");
}

void SetupPX10Alarms::updateFromSetup()
{
    rebuildRows();
}

// Replaces the whole content panel by a new one. On the first call, from the constructor, there is
// no old panel to remove.
void SetupPX10Alarms::rebuildRows()
{
    using namespace ulvo::gui::wx;
    if (m_content)
    {
        // Destroying the panel takes its labels and edits with it. The edit pointers in m_rows end
        // there too, which is why the rows are cleared before new ones are made.
        m_section->Detach(m_content);
        m_content->Destroy();
    }
    m_rows.clear();
    m_content = new wxPanel(this);
    const LegacySetup* setup = legacy();
    // A page without a setup and a setup without alarms both show the message in the other branch.
    if (setup && !setup->alarms().empty())
    {
        const int gap = FromDIP(5);
        auto* grid = new wxFlexGridSizer(4, gap, gap);
        grid->AddGrowableCol(3);
        int index = 0;
        for (const LegacySetup::Alarm& alarm : setup->alarms())
        {
            // The stored threshold is passed in at construction, before any handler is connected,
            // so filling the table does not count as an edit.
            auto* edit = new DoubleEdit(m_content, setup->alarmThreshold(alarm.name));
            edit->setFormatter(everyDigitText);
            grid->Add(new Label(m_content, alarm.name), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(new Label(m_content, comparisonSymbol(alarm.comparison)), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
            grid->AddStretchSpacer();
            m_rows.push_back({alarm.name, index++, edit});
        }
        m_content->SetSizer(grid);
        // Each handler holds its own copy of the row, not a reference into m_rows, whose elements
        // go away with the next rebuild.
        for (const AlarmRow& row : m_rows)
            row.edit->textChanged.connect(this, [this, row](const ulvo::String&)
                                          { markWritten(storeAlarmValue(row)); });
    }
    else
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new Label(m_content, ulvo::translate("There are no configurable alarms in this setup.")),
                   1, wxEXPAND | wxALL, StandardSpacing());
        m_content->SetSizer(sizer);
    }
    m_section->Add(m_content, 1, wxEXPAND);
    Layout();
}

// ToCDouble() expects a decimal point whatever the user's locale. Text that is not a complete
// number, such as an empty field or "12x", returns false and leaves the stored threshold as it
// was.
bool SetupPX10Alarms::storeAlarmValue(const AlarmRow& row)
{
    LegacySetup* setup = legacy();
    double value = 0;
    if (!setup || !row.edit->text().ToCDouble(&value))
        return false;
    setup->setAlarmThreshold(row.name, value);
    return true;
}

SetupPX10Limits::SetupPX10Limits(SetupEditor* editor) : SetupPX10Page(editor)
{
    using namespace ulvo::gui::wx;
    const int spacing = StandardSpacing();
    // Shown until updateFromSetup() brings the setup's own limits. The order is that of the Field
    // enum, so 10000 is the RPM maximum and 4500 the end of the shift light.
    const double initial[kFields] = {0, 10000, 0, 4500};
    const ulvo::String range = ulvo::translate("From 0 to %0 rpm").arg(kRpmLimit);
    for (int field = 0; field < kFields; ++field)
    {
        m_edits[field] = new DoubleEdit(this, initial[field]);
        // Every digit the limit holds, so that retyping what is shown keeps it.
        m_edits[field]->setFormatter(everyDigitText);
        m_edits[field]->setValidator(new DoubleValidator(0, kRpmLimit));
        setToolTipOnEntry(m_edits[field], range);
    }
    m_warning = new CheckBox(this, ulvo::translate("RPM Upper Limit Warning"));
    auto* grid = new wxFlexGridSizer(3, spacing, spacing);
    grid->AddGrowableCol(2);
    const auto label = [this](const char* text) { return new Label(this, ulvo::translate(text)); };
    addGridRow(grid, label("RPM Minimum"), m_edits[RpmMin]);
    addGridRow(grid, label("RPM Maximum"), m_edits[RpmMax]);
    grid->Add(m_warning, 0, wxALIGN_CENTER_VERTICAL);
    grid->AddStretchSpacer();
    grid->AddStretchSpacer();
    addGridRow(grid, label("Shift Light Start"), m_edits[ShiftStart]);
    addGridRow(grid, label("Shift Light End"), m_edits[ShiftEnd]);
    auto* section = new DivBoxSizer(this, ulvo::translate("Gauge Limits"));
    section->Add(grid, 1, wxEXPAND | wxALL, spacing);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(section, 0, wxEXPAND);
    column->AddStretchSpacer();
    placeColumn(column);

    // The loop variable is captured by value, as the handlers run long after the loop has ended.
    // They are connected once the initial values are in place.
    for (int field = 0; field < kFields; ++field)
        m_edits[field]->valueChanged.connect(this, [this, field](double value)
                                             { markWritten(storeLimit(static_cast<Field>(field), value)); });
    m_warning->clicked.connect(this,
                               [this](bool on)
                               {
                                   LegacySetup* setup = legacy();
                                   if (setup)
                                       setup->rpmWarning = on;
                                   markWritten(setup != nullptr);
                               });
}

// Without a setup the controls go on showing what they had.
void SetupPX10Limits::updateFromSetup()
{
    LegacySetup* setup = legacy();
    if (!setup)
        return;
    for (int field = 0; field < kFields; ++field)
        m_edits[field]->SetValue(limitOf(*setup, static_cast<Field>(field)));
    m_warning->SetValue(setup->rpmWarning);
}

// Stores the value as given: the range is set on the fields and not checked again here.
bool SetupPX10Limits::storeLimit(Field field, double value)
{
    LegacySetup* setup = legacy();
    if (!setup)
        return false;
    limitOf(*setup, field) = value;
    return true;
}

} // namespace ryn
