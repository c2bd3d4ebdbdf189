/*
 * Builds the logger page's controls and moves their values to and from a copy of the setup's
 * LoggerOptions. updateFromSetup() fills the controls with m_updating set; a change to a control
 * runs applyToSetup(), which takes a fresh copy of the options, overwrites the fields shown here
 * and hands the copy back, so fields without a control keep their values. Both paths end in
 * updateEnabled(), which works out from the check boxes and speed combos what may be edited. The
 * constructor decides by logger type which controls exist, and the later methods test the optional
 * ones for null.
 */
#include "kvt_loggerrk99page.h"

#include "kvt_loggerfields.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/gbsizer.h>
#include <wx/sizer.h>

namespace ryn
{
namespace
{

constexpr int kRk99Gap = 5;
constexpr std::uint16_t kRk99L2 = 12;
// The "Log If:" condition is the eighth light entry.
constexpr std::size_t kLogIfEntry = 7;

// The result points into the caller's own copy of the options and must not outlive it. It is null
// when the copy has seven lights or fewer, so callers test it before loading or storing.
LoggerConditionPair* logIfEntry(LoggerOptions& options)
{
    return options.lights.size() > kLogIfEntry ? &options.lights[kLogIfEntry] : nullptr;
}

} // namespace

SetupLoggerRK99Page::SetupLoggerRK99Page(SetupEditor* editor) : SetupPageKvt(editor)
{
    using namespace ulvo::gui::wx;
    const int gap = FromDIP(kRk99Gap);
    const bool l2 = loggerType() == kRk99L2;
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_legacy = new CheckBox(this, ulvo::translate("Legacy RK99"));
    column->Add(m_legacy, 0, wxALL, gap);

    auto* logging = new DivBoxSizer(this, ulvo::translate("Logging"));
    m_loopLog = new CheckBox(this, ulvo::translate("Loop Log"));
    logging->Add(m_loopLog, 0, wxBOTTOM, gap);
    // An L2 logger gets no fast log box: m_fastLog stays null, and the stored fastLog value then
    // passes through applyToSetup() unchanged.
    if (!l2)
    {
        m_fastLog = new CheckBox(this, ulvo::translate("Fast Log (5 kHz)"));
        logging->Add(m_fastLog, 0, wxBOTTOM, gap);
    }
    m_alwaysLog = new CheckBox(this, ulvo::translate("Always Log"));
    logging->Add(m_alwaysLog, 0, wxBOTTOM, gap);
    m_recordSwitchOnly = new CheckBox(this, ulvo::translate("Use Record Switch Only"));
    logging->Add(m_recordSwitchOnly, 0, wxBOTTOM, gap);
    logging->Add(m_logIf.build(this, ulvo::translate("Log If:")), 0, wxEXPAND);
    column->Add(logging, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);

    // m_protocol and m_packetSize are made together or not at all, which is why the other methods
    // test only m_protocol before using both.
    if (!l2)
    {
        auto* serial = new DivBoxSizer(this, ulvo::translate("Serial"));
        auto* grid = new wxFlexGridSizer(2, gap, gap);
        grid->AddGrowableCol(1);
        m_protocol = new DataBoundComboBox<std::uint16_t>(this);
        m_packetSize = new TextEdit(this, L"0");
        grid->Add(new Label(this, ulvo::translate("Serial Protocol")), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_protocol, 0, wxEXPAND);
        grid->Add(new Label(this, ulvo::translate("Serial Packet Size")), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_packetSize, 0, wxEXPAND);
        serial->Add(grid, 0, wxEXPAND);
        column->Add(serial, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    }
    // Side by side: one above the other the page is taller than the editor shows.
    auto* ports = new wxBoxSizer(wxHORIZONTAL);
    buildCanGroup(ports, 0);
    buildCanGroup(ports, 1);
    column->Add(ports, 0, wxEXPAND);
    column->AddStretchSpacer();
    SetSizer(column);
    // Signals are connected last because connectControls() dereferences both ports' controls
    // without a test.
    connectControls();
}

// Fills m_ports[index], where index is 0 or 1, and appends the finished group to row. Both groups
// get the same proportion and so share the width.
void SetupLoggerRK99Page::buildCanGroup(wxSizer* row, int index)
{
    using namespace ulvo::gui::wx;
    const int gap = FromDIP(kRk99Gap);
    CanPort& port = m_ports[static_cast<std::size_t>(index)];
    auto* group = new DivBoxSizer(this, ulvo::translate(index == 0 ? "CAN 1" : "CAN 2"));
    // The check boxes start under the labels, as the page's others do: beneath the edits the two
    // groups side by side would be wider than the editor's page.
    auto* grid = new wxGridBagSizer(gap, gap);
    int line = 0;
    // Both lambdas advance the shared line counter, so the order of the calls below is the layout:
    // speed in row 0, user code in 1, analogues in 2, base ID in 3 and relay in 4.
    const auto addRow = [&](Label* label, wxWindow* control)
    {
        grid->Add(label, wxGBPosition(line, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, wxGBPosition(line++, 1), wxDefaultSpan, wxEXPAND);
    };
    const auto addBox = [&](CheckBox* box) { grid->Add(box, wxGBPosition(line++, 0), wxGBSpan(1, 2)); };
    port.speed = new DataBoundComboBox<std::uint16_t>(this);
    addRow(new Label(this, ulvo::translate("Speed")), port.speed);
    port.userCodeLabel = new Label(this, ulvo::translate("User Code (hex)"));
    port.userCode = new UIntEdit(this, 0, 16);
    addRow(port.userCodeLabel, port.userCode);
    port.transmitAnalogues = new CheckBox(this, ulvo::translate("Transmit Analogues"));
    addBox(port.transmitAnalogues);
    port.baseIdLabel = new Label(this, ulvo::translate("Base ID (hex)"));
    port.baseId = new UIntEdit(this, 0, 16);
    addRow(port.baseIdLabel, port.baseId);
    // The relay box belongs to the port that sends: port 0 carries the transmitCan2OnCan1 option
    // and port 1 carries transmitCan1OnCan2.
    port.relay =
        new CheckBox(this, ulvo::translate(index == 0 ? "Transmit CAN2 on CAN1" : "Transmit CAN1 on CAN2"));
    addBox(port.relay);
    grid->AddGrowableCol(1);
    group->Add(grid, 0, wxEXPAND);
    row->Add(group, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
}

void SetupLoggerRK99Page::connectControls()
{
    // One slot serves all controls, as applyToSetup() reads the whole page again whichever control
    // changed.
    const auto apply = [this] { applyToSetup(); };
    for (ulvo::gui::wx::CheckBox* box : {m_legacy, m_loopLog, m_fastLog, m_alwaysLog, m_recordSwitchOnly})
        if (box)
            box->clicked.connect(this, apply);
    m_logIf.changed.connect(this, apply);
    if (m_protocol)
    {
        m_protocol->dataChanged.connect(this, apply);
        m_packetSize->textChanged.connect(this, apply);
    }
    for (CanPort& port : m_ports)
    {
        port.speed->dataChanged.connect(this, apply);
        port.userCode->valueChanged.connect(this, apply);
        port.baseId->valueChanged.connect(this, apply);
        port.transmitAnalogues->clicked.connect(this, apply);
        port.relay->clicked.connect(this, apply);
    }
}

void SetupLoggerRK99Page::updateFromSetup()
{
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
        return;
    // While this flag is set applyToSetup() returns at once, so filling the controls cannot write
    // a half-filled page back into the setup.
    const FlagScope updating(m_updating);
    LoggerOptions options = setup->optionBlock();
    if (m_protocol)
    {
        m_protocol->Clear();
        for (const LoggerSetupKvt::SerialProtocol& protocol : setup->serialProtocols())
            m_protocol->Append(protocol.name, static_cast<std::uint16_t>(protocol.code));
        m_protocol->selectValue(options.serialProtocol);
        m_packetSize->setText(ulvo::String::number(static_cast<unsigned int>(options.streamLength)));
    }
    m_legacy->SetValue(options.legacyMode != 0);
    // This empties and refills the speed combos for the stored legacy mode, so it has to run
    // before the loop below selects the speeds.
    fillCanSpeeds(options);
    for (int index = 0; index < 2; ++index)
    {
        const CanPort& port = m_ports[static_cast<std::size_t>(index)];
        const std::uint16_t code = setup->canBusCode(index);
        // A code that the list lacks selects the entry with value 0, the one for which
        // updateEnabled() opens the user code edit. The edit shows the raw code in either case.
        if (!port.speed->selectValue(code))
            port.speed->selectValue(0);
        port.userCode->SetValue(static_cast<unsigned long long>(code));
    }
    m_loopLog->SetValue(options.loopLog != 0);
    if (m_fastLog)
        m_fastLog->SetValue(options.fastLog != 0);
    m_alwaysLog->SetValue(options.alwaysLog != 0);
    m_recordSwitchOnly->SetValue(options.recordSwitchOnly != 0);
    if (LoggerConditionPair* entry = logIfEntry(options))
        m_logIf.load(setup, entry);
    m_ports[0].transmitAnalogues->SetValue(options.can1TransmitAnalogues != 0);
    m_ports[1].transmitAnalogues->SetValue(options.can2TransmitAnalogues != 0);
    m_ports[0].relay->SetValue(options.transmitCan2OnCan1 != 0);
    m_ports[1].relay->SetValue(options.transmitCan1OnCan2 != 0);
    m_ports[0].baseId->SetValue(static_cast<unsigned long long>(options.can1BaseId));
    m_ports[1].baseId->SetValue(static_cast<unsigned long long>(options.can2BaseId));
    updateEnabled();
}

// Carries each port's choice over by its shown text, not by its code: a name found in both lists
// stays chosen and takes the code of the new list.
void SetupLoggerRK99Page::fillCanSpeeds(const LoggerOptions& options)
{
    const std::span<const CanBusSpeed> speeds = options.legacyMode ? rk99LegacyCanSpeeds() : rk99CanSpeeds();
    for (CanPort& port : m_ports)
    {
        // The text has to be read before Clear() drops the selection.
        const ulvo::String shown = port.speed->GetValue();
        port.speed->Clear();
        for (const CanBusSpeed& speed : speeds)
            port.speed->Append(ulvo::String(speed.name), speed.code);
        port.speed->SetStringSelection(shown);
        // A speed the legacy list lacks falls back to its first, so that a speed stays chosen.
        if (port.speed->GetSelection() < 0)
            port.speed->SetSelection(0);
    }
}

void SetupLoggerRK99Page::updateEnabled()
{
    const bool legacy = m_legacy->GetValue();
    for (const CanPort& port : m_ports)
    {
        // A user code can be typed only outside legacy mode and with the 0 entry chosen. The
        // selection is tested first, so value() is not asked when nothing is selected.
        const bool user = !legacy && port.speed->GetSelection() >= 0 && port.speed->value() == 0;
        port.userCodeLabel->Enable(user);
        port.userCode->Enable(user);
        for (wxWindow* window :
             {static_cast<wxWindow*>(port.transmitAnalogues), static_cast<wxWindow*>(port.baseIdLabel),
              static_cast<wxWindow*>(port.baseId), static_cast<wxWindow*>(port.relay)})
            window->Enable(!legacy);
    }
    m_alwaysLog->Enable(!legacy);
    // The logging modes form a chain. With "Always Log" ticked, both the record switch box and the
    // condition are disabled; with only the record switch box ticked, just the condition is.
    // Disabled controls keep their contents, and applyToSetup() still stores them.
    m_recordSwitchOnly->Enable(!legacy && !m_alwaysLog->GetValue());
    m_logIf.setEnabled(!legacy && !m_alwaysLog->GetValue() && !m_recordSwitchOnly->GetValue());
}

void SetupLoggerRK99Page::applyToSetup()
{
    if (m_updating)
        return;
    markModified();
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
        return;
    // Starting from the stored options, and not from an empty block, keeps the values this page
    // does not show.
    LoggerOptions options = setup->optionBlock();
    const std::uint8_t legacy = m_legacy->GetValue() ? 1 : 0;
    // Comparing with the stored mode refills the speed lists only on a real switch. It has to
    // happen before storeCanPort() reads the ports, so that the codes stored come from the list of
    // the new mode.
    if (legacy != options.legacyMode)
    {
        options.legacyMode = legacy;
        const FlagScope updating(m_updating);
        fillCanSpeeds(options);
    }
    if (m_protocol)
    {
        // With no protocol selected, or a packet size that does not parse, the stored value stays
        // as it was.
        if (m_protocol->GetSelection() >= 0)
            options.serialProtocol = static_cast<std::uint8_t>(m_protocol->value());
        if (const auto size = parseDecimalDigits(m_packetSize->text()))
            options.streamLength = static_cast<std::uint8_t>(*size);
    }
    storeCanPort(0, options);
    storeCanPort(1, options);
    options.loopLog = m_loopLog->GetValue() ? 1 : 0;
    if (m_fastLog)
        options.fastLog = m_fastLog->GetValue() ? 1 : 0;
    options.alwaysLog = m_alwaysLog->GetValue() ? 1 : 0;
    options.recordSwitchOnly = m_recordSwitchOnly->GetValue() ? 1 : 0;
    options.can1TransmitAnalogues = m_ports[0].transmitAnalogues->GetValue() ? 1 : 0;
    options.can2TransmitAnalogues = m_ports[1].transmitAnalogues->GetValue() ? 1 : 0;
    options.transmitCan2OnCan1 = m_ports[0].relay->GetValue() ? 1 : 0;
    options.transmitCan1OnCan2 = m_ports[1].relay->GetValue() ? 1 : 0;
    options.can1BaseId = static_cast<std::uint16_t>(m_ports[0].baseId->number());
    options.can2BaseId = static_cast<std::uint16_t>(m_ports[1].baseId->number());
    if (LoggerConditionPair* entry = logIfEntry(options))
        m_logIf.store(*entry);
    setup->setLoggerOptions(options);
    // The change may have been to a box or speed that governs other controls, so the enabling is
    // worked out again.
    updateEnabled();
}

// The user code edit is the single source of the stored timing. A listed speed is first copied
// into it, while entry 0 or no selection leaves the typed number to be stored.
void SetupLoggerRK99Page::storeCanPort(int index, LoggerOptions& options)
{
    const CanPort& port = m_ports[static_cast<std::size_t>(index)];
    vmf::CanTiming& timing = index == 0 ? options.can1Timing : options.can2Timing;
    const std::uint16_t selected = port.speed->GetSelection() >= 0 ? port.speed->value() : 0;
    if (selected != 0)
    {
        // Without the flag, setting the edit could run applyToSetup() again from inside itself.
        const FlagScope updating(m_updating);
        port.userCode->SetValue(static_cast<unsigned long long>(selected));
    }
    const auto code = static_cast<std::uint16_t>(port.userCode->number());
    // The flag is 1 for just one code, kRk99Code160k, whether it was picked from the list or typed
    // as a user code.
    timing.first = code == kRk99Code160k ? 1 : 0;
    timing.word = code;
}

} // namespace ryn
