/*
 * Shows the setup's calibration numbers in edits and writes each one back as soon as its edit
 * reports a new value. The index of a count edit ties everything together: labels, grid rows,
 * change handlers and countOf() rely on the same order. updateFromSetup() goes the other way and
 * fills the edits from the setup.
 */
#include "px10pages_sensorspage.h"

#include "px10_legacysetup.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconlabel.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace ryn
{

namespace
{

// Returns a reference into the setup, so that the same mapping serves for reading and writing:
// index 4, for example, is rpmPulses. The index must be below kCounts. A further count needs an
// entry here, a label at the same place and a larger kCounts.
std::uint32_t& countOf(LegacySetup& setup, std::size_t index)
{
    std::uint32_t* const fields[] = {&setup.throttleMin,   &setup.throttleMax, &setup.steerCentre,
                                     &setup.steerFullLock, &setup.rpmPulses,   &setup.frontPulses,
                                     &setup.rearPulses};
    return *fields[index];
}

wxFlexGridSizer* threeColumnGrid()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* grid = new wxFlexGridSizer(3, spacing, spacing);
    // Only the third column grows. addGridRow() puts its spacer there, so extra width does not go
    // to the edits.
    grid->AddGrowableCol(2);
    return grid;
}

} // namespace

SetupPX10Sensors::SetupPX10Sensors(SetupEditor* editor) : SetupPX10Page(editor)
{
    using namespace ulvo::gui::wx;
    // Must follow the order of the fields in countOf(), or an edit would change a different number
    // than its label says.
    static const char* const kLabels[kCounts] = {
        "Throttle (Min)", "Throttle (Max)",  "Steering (Centre)", "Steering (Full Lock)",
        "RPM Pulse/Rev",  "Front Pulse/Rev", "Rear Pulse/Rev"};
    for (std::size_t index = 0; index < kCounts; ++index)
        m_counts[index] = new UIntEdit(this, 0);
    m_front = new DoubleEdit(this, 0);
    m_rear = new DoubleEdit(this, 0);
    const auto label = [this](const char* text) { return new Label(this, ulvo::translate(text)); };
    wxFlexGridSizer* limits = threeColumnGrid();
    // Counts 0 to 3 are the throttle and steering limits, 4 is the RPM pulse count, and 5 and 6
    // are the wheel pulses, each placed above its circumference.
    for (std::size_t index = 0; index < 4; ++index)
        addGridRow(limits, label(kLabels[index]), m_counts[index]);
    wxFlexGridSizer* rpm = threeColumnGrid();
    addGridRow(rpm, label(kLabels[4]), m_counts[4]);
    wxFlexGridSizer* wheels = threeColumnGrid();
    addGridRow(wheels, label(kLabels[5]), m_counts[5]);
    addGridRow(wheels, label("Front Circumference [m]"), m_front);
    addGridRow(wheels, label(kLabels[6]), m_counts[6]);
    addGridRow(wheels, label("Rear Circumference [m]"), m_rear);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(section("Sensor Calibration (PX10)", limits, true), 0, wxEXPAND);
    column->Add(section("RPM Calibration (PX10)", rpm, false), 0, wxEXPAND);
    column->Add(section("Wheel Sensors (PX10)", wheels, false), 0, wxEXPAND);
    column->AddStretchSpacer();
    placeColumn(column);

    // Each edit writes its own field: a text that does not parse never reaches the setup.
    for (std::size_t index = 0; index < kCounts; ++index)
        m_counts[index]->valueChanged.connect(this,
                                              [this, index](unsigned long long value)
                                              {
                                                  // The setup is looked up at each change and not
                                                  // captured, so the handler writes to the one the
                                                  // editor holds at that moment.
                                                  LegacySetup* setup = legacy();
                                                  if (setup)
                                                      countOf(*setup, index) =
                                                          static_cast<std::uint32_t>(value);
                                                  // Without a setup nothing was written, so the page
                                                  // is not marked modified.
                                                  markWritten(setup != nullptr);
                                              });
    for (DoubleEdit* edit : {m_front, m_rear})
        edit->valueChanged.connect(this,
                                   [this, edit](double value)
                                   {
                                       LegacySetup* setup = legacy();
                                       // One handler serves both circumferences; the captured edit
                                       // tells which field is meant.
                                       if (setup)
                                           (edit == m_front ? setup->frontCircumference
                                                            : setup->rearCircumference) = value;
                                       markWritten(setup != nullptr);
                                   });
}

// Puts a grid into a headed box. With the info text a vertical sizer comes in between, so that the
// hint stands above the grid. The caller must add the returned box to a sizer of the page, which
// then owns it.
wxSizer* SetupPX10Sensors::section(const char* heading, wxSizer* grid, bool withInfo)
{
    using namespace ulvo::gui::wx;
    const int spacing = StandardSpacing();
    auto* box = new DivBoxSizer(this, ulvo::translate(heading));
    if (!withInfo)
    {
        box->Add(grid, 1, wxEXPAND | wxALL, spacing);
        return box;
    }
    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(new IconLabel(
                   this, ThemedPngIcon("info.png"),
                   ulvo::translate("Enter raw A/D values for sensor limits from the PX10 Diagnostics page.")),
               0, wxEXPAND | wxBOTTOM, spacing);
    inner->Add(grid, 0, wxEXPAND);
    box->Add(inner, 1, wxEXPAND | wxALL, spacing);
    return box;
}

void SetupPX10Sensors::updateFromSetup()
{
    // Without a setup the edits keep what they show.
    LegacySetup* setup = legacy();
    if (!setup)
        return;
    for (std::size_t index = 0; index < kCounts; ++index)
        m_counts[index]->SetValue(static_cast<unsigned long long>(countOf(*setup, index)));
    m_front->SetValue(setup->frontCircumference);
    m_rear->SetValue(setup->rearCircumference);
}

} // namespace ryn
