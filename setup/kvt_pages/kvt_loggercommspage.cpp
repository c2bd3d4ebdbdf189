/*
 * Fills the serial and CAN controls from the setup's option block and stores each edit back into
 * it. Which controls exist depends on the logger type when the page is built, so the optional ones
 * are tested for null later. Ordinary edits go through applyToSetup, which does nothing while
 * m_updating is set; a protocol change asks first and then calls store directly. store starts from
 * a copy of the current options, so a field that cannot be read keeps its old value. The CAN ID
 * format is a user setting and not part of the setup.
 */
#include "kvt_loggercommspage.h"

#include "kvt_gridpage.h"
#include "kvt_loggerfields.h"

#include "vmf_loggersetupkvt.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_canidedit.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

#include <wx/sizer.h>

namespace ryn
{
namespace
{

// Values of the option block's serialProtocol: 8 has its stream settings checked on selection, and
// 10 has no editable stream length.
constexpr std::uint16_t kZytek = 8;
constexpr std::uint16_t kInsLnav = 10;
constexpr int kCommsGap = 5;

// These types also get the 230400 baud rate, the bridge modes and the output of internal channels.
bool isRk3Family(std::uint16_t type)
{
    return type == 30 || type == 31;
}

// Type 28 has a second CAN port but none of the other additions of types 30 and 31.
bool hasTwoPorts(std::uint16_t type)
{
    return type == 28 || isRk3Family(type);
}

// Bit 0x02 of the format flags means decimal; with the bit clear the IDs are shown in hex.
bool decimalIdsPreferred()
{
    std::uint8_t flags = 0;
    UserSettings::instance().getCanIdFormat(flags);
    return (flags & 0x02) != 0;
}

ulvo::RCPtr<ulvo::gui::wx::Validator> decimalValidator()
{
    return ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::UIntValidator(10));
}

bool askYesNo(const ulvo::String& question, wxWindow* parent)
{
    return ulvo::gui::wx::msgbox::AppMessageBox(question, wxYES_NO | wxICON_QUESTION, parent) == wxID_YES;
}

} // namespace

SetupLoggerCommsPage::SetupLoggerCommsPage(SetupEditor* editor) : SetupPageKvt(editor)
{
    const int gap = FromDIP(kCommsGap);
    auto* column = new wxBoxSizer(wxVERTICAL);
    buildSerialGroup(column);
    const std::uint16_t type = loggerType();
    buildCanGroup(column, 0, hasTwoPorts(type) ? L"CAN1" : L"CAN");
    if (hasTwoPorts(type))
        buildCanGroup(column, 1, L"CAN2");
    m_decimal = new ulvo::gui::wx::CheckBox(this, ulvo::translate("Decimal CAN IDs"));
    column->Add(m_decimal, 0, wxALL, gap);
    column->AddStretchSpacer();
    SetSizer(column);
    // Connecting needs the controls of both groups and the decimal box, so it follows their
    // creation. The values set while building therefore do not trigger a store.
    connectControls();
    updateIdFormat();
}

void SetupLoggerCommsPage::buildSerialGroup(wxSizer* column)
{
    using namespace ulvo::gui::wx;
    const int gap = FromDIP(kCommsGap);
    auto* group = new DivBoxSizer(this, ulvo::translate("Serial"));
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1);
    m_protocol = new DataBoundComboBox<std::uint16_t>(this);
    // A placeholder that gives the box a selection until updateFromSetup replaces the list with
    // the setup's own protocols.
    m_protocol->Append(L"ULVO", std::uint16_t{0});
    m_protocol->selectValue(0);
    std::vector<ulvo::String> bauds = {L"1200",  L"4800",  L"9600",  L"14400", L"19200",
                                       L"28800", L"38400", L"57600", L"115200"};
    if (isRk3Family(loggerType()))
        bauds.push_back(L"230400");
    m_baud = new ComboBox(this, L"9600", bauds, wxCB_READONLY);
    m_streamLength = new TextEdit(this, L"11");
    m_streamLength->setValidator(decimalValidator());
    for (const auto& [label, control] : {std::pair<const char*, wxWindow*>{"Protocol", m_protocol},
                                         {"Bus Speed", m_baud},
                                         {"Stream Length", m_streamLength}})
    {
        grid->Add(new Label(this, ulvo::translate(label)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 0, wxEXPAND);
    }
    group->Add(grid, 0, wxEXPAND);
    column->Add(group, 0, wxEXPAND | wxALL, gap);
}

// Index 0 also creates the status ID edit, which connectControls and updateIdFormat use without a
// null check, so this group must be built for every type.
void SetupLoggerCommsPage::buildCanGroup(wxSizer* column, int index, const ulvo::String& title)
{
    using namespace ulvo::gui::wx;
    const int gap = FromDIP(kCommsGap);
    const bool rk3 = isRk3Family(loggerType());
    CanPort& port = m_ports[static_cast<std::size_t>(index)];
    auto* group = new DivBoxSizer(this, ulvo::translate(title));
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    if (index == 0)
        grid->AddGrowableCol(1);
    // A control without a label gets a spacer in the first column; without it the two-column grid
    // would shift all following cells by one.
    const auto addRow = [&](wxWindow* label, wxWindow* control)
    {
        if (label)
            grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        else
            grid->AddSpacer(0);
        grid->Add(control, 0, wxEXPAND);
    };
    const auto label = [this](const char* text) { return new Label(this, ulvo::translate(text)); };

    port.swapBytes = new CheckBox(this, ulvo::translate("Little Endian CAN (Swap Bytes)"));
    addRow(nullptr, port.swapBytes);
    port.speed = new DataBoundComboBox<std::uint16_t>(this);
    for (const CanBusSpeed& speed : canBusSpeeds())
        port.speed->Append(ulvo::String(speed.name), speed.code);
    port.speed->SetSelection(0);
    addRow(label("Bus Speed"), port.speed);
    port.manualSpeed = new TextEdit(this, L"0x0000");
    port.manualSpeed->setValidator(ulvo::RCPtr<Validator>(new IntValidator(16)));
    addRow(label("Manual Speed"), port.manualSpeed);
    if (index == 0)
    {
        m_statusId = new CanIdEdit(this, 0, canIdFormat());
        Label* idLabel = label("Status Output ID");
        const ulvo::String tip = ulvo::translate("Set to 0x0000 to disable");
        idLabel->SetToolTip(tip);
        m_statusId->SetToolTip(tip);
        addRow(idLabel, m_statusId);
        if (rk3)
        {
            m_outputInternal = new CheckBox(this, ulvo::translate("Ouput Internal Channels on CAN1"));
            addRow(nullptr, m_outputInternal);
        }
    }
    if (rk3)
    {
        port.bridgeMode = new DataBoundComboBox<std::uint8_t>(this);
        port.bridgeMode->Append(ulvo::translate("Off"), std::uint8_t{0});
        port.bridgeMode->Append(ulvo::translate("Listed Only"), std::uint8_t{1});
        port.bridgeMode->Append(ulvo::translate("All"), std::uint8_t{2});
        port.bridgeMode->selectValue(0);
        addRow(label("Bridge Mode"), port.bridgeMode);
    }
    group->Add(grid, 0, wxEXPAND);
    column->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(kCommsGap));
}

void SetupLoggerCommsPage::connectControls()
{
    const auto apply = [this] { applyToSetup(); };
    m_protocol->dataChanged.connect(this, [this] { onProtocolChanged(); });
    m_baud->valueChanged.connect(this, apply);
    m_streamLength->textChanged.connect(this, apply);
    m_statusId->valueChanged.connect(this, apply);
    if (m_outputInternal)
        m_outputInternal->clicked.connect(this, apply);
    // With a single port the second entry stays all null, and a null speed box marks it as not
    // built.
    for (CanPort& port : m_ports)
    {
        if (!port.speed)
            continue;
        port.swapBytes->clicked.connect(this, apply);
        port.speed->dataChanged.connect(this, apply);
        port.manualSpeed->textChanged.connect(this, apply);
        if (port.bridgeMode)
            port.bridgeMode->dataChanged.connect(this, apply);
    }
    m_decimal->clicked.connect(this, [this] { onDecimalIdsToggled(); });
}

void SetupLoggerCommsPage::updateFromSetup()
{
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
        return;
    // Held for the whole load: each control set below may signal a change, and a store in between
    // would write back values still shown from before.
    const FlagScope updating(m_updating);
    // Clearing the list drops the selection, so the protocol is selected again further down, once
    // the entries are back.
    m_protocol->Clear();
    for (const LoggerSetupKvt::SerialProtocol& protocol : setup->serialProtocols())
        m_protocol->Append(protocol.name, static_cast<std::uint16_t>(protocol.code));
    m_decimal->SetValue(decimalIdsPreferred());
    const LoggerOptions& options = setup->optionBlock();
    m_baud->SetStringSelection(ulvo::String::number(static_cast<unsigned int>(options.serialBaud)));
    m_protocol->selectValue(options.serialProtocol);
    m_streamLength->setText(ulvo::String::number(static_cast<unsigned int>(options.streamLength)));
    m_statusId->setCanId(options.statusOutputId);
    for (int index = 0; index < 2; ++index)
        showCanTiming(index, setup->canBusSetting(index));
    for (int index = 0; index < 2; ++index)
    {
        const CanPort& port = m_ports[static_cast<std::size_t>(index)];
        if (port.swapBytes)
            port.swapBytes->SetValue((index == 0 ? options.can1SwapBytes : options.can2SwapBytes) != 0);
        if (port.bridgeMode)
            port.bridgeMode->selectValue(
                static_cast<std::uint8_t>(index == 0 ? options.can1BridgeMode : options.can2BridgeMode));
    }
    if (m_outputInternal)
        m_outputInternal->SetValue(options.outputInternalChannels != 0);
    updateManualSpeedEdits();
    updateStreamLengthEdit();
}

// Example: a setting whose lowest byte is 0x45 and whose second byte is 0x47 gives the code
// 0x4547, which selects "500 kHz". A code without a preset selects the user entry, and the manual
// edit still shows the real code.
void SetupLoggerCommsPage::showCanTiming(int index, std::uint32_t setting)
{
    const CanPort& port = m_ports[static_cast<std::size_t>(index)];
    if (!port.speed)
        return;
    // The first two bytes hold the code high byte first.
    const auto code = static_cast<std::uint16_t>(((setting & 0xFF) << 8) | ((setting >> 8) & 0xFF));
    port.speed->selectValue(canBusSpeedFor(code).code);
    port.manualSpeed->setText(comCodeText(code));
}

// A preset locks the manual edit and shows its own code there; the user entry, code 0, unlocks it
// and leaves the text alone. Callers hold m_updating, because the new text would otherwise come
// back as an edit.
void SetupLoggerCommsPage::updateManualSpeedEdits()
{
    for (const CanPort& port : m_ports)
    {
        if (!port.speed || port.speed->GetSelection() < 0)
            continue;
        const std::uint16_t code = port.speed->value();
        port.manualSpeed->Enable(code == 0);
        if (code != 0)
            port.manualSpeed->setText(comCodeText(code));
    }
}

// Reads the protocol from the setup and not from the combo box, so a new protocol must be stored
// before this is called.
void SetupLoggerCommsPage::updateStreamLengthEdit()
{
    LoggerSetupKvt* setup = kvtSetup();
    const bool insLnav = setup && setup->optionBlock().serialProtocol == kInsLnav;
    const FlagScope updating(m_updating);
    if (insLnav)
    {
        // The validator is exchanged first, since "N/A" does not fit the decimal one that was in
        // force.
        m_streamLength->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::NullValidator));
        m_streamLength->setText(L"N/A");
        m_streamLength->Disable();
        return;
    }
    m_streamLength->setValidator(decimalValidator());
    // Back from "N/A": show what the setup holds.
    if (!parseDecimalDigits(m_streamLength->text()) && setup)
        m_streamLength->setText(
            ulvo::String::number(static_cast<unsigned int>(setup->optionBlock().streamLength)));
    m_streamLength->Enable();
}

void SetupLoggerCommsPage::applyToSetup()
{
    if (!m_updating)
        store();
}

// Copies the option block, overwrites what the controls can supply, and sets it back as a whole.
// Controls missing for this logger type leave their options as they were.
void SetupLoggerCommsPage::store()
{
    markModified();
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
        return;
    // Keeps a protocol signal raised during the store from reaching onProtocolChanged, which could
    // ask its question again.
    const ulvo::SignalBlocker blocked(m_protocol->dataChanged);
    LoggerOptions options = setup->optionBlock();
    if (const auto baud = parseDecimalDigits(m_baud->GetValue()))
        options.serialBaud = static_cast<std::uint32_t>(*baud);
    if (m_protocol->GetSelection() >= 0)
        options.serialProtocol = static_cast<std::uint8_t>(m_protocol->value());
    // "N/A" does not parse, so the stored stream length survives while a protocol without one is
    // selected.
    if (const auto length = parseDecimalDigits(m_streamLength->text()))
        options.streamLength = static_cast<std::uint8_t>(*length);
    options.statusOutputId = m_statusId->canId();
    storeCanTiming(0, options.can1Timing);
    storeCanTiming(1, options.can2Timing);
    if (m_ports[0].swapBytes)
        options.can1SwapBytes = m_ports[0].swapBytes->GetValue() ? 1 : 0;
    if (m_ports[1].swapBytes)
        options.can2SwapBytes = m_ports[1].swapBytes->GetValue() ? 1 : 0;
    if (m_outputInternal)
        options.outputInternalChannels = m_outputInternal->GetValue() ? 1 : 0;
    if (m_ports[0].bridgeMode && m_ports[0].bridgeMode->GetSelection() >= 0)
        options.can1BridgeMode = m_ports[0].bridgeMode->value();
    if (m_ports[1].bridgeMode && m_ports[1].bridgeMode->GetSelection() >= 0)
        options.can2BridgeMode = m_ports[1].bridgeMode->value();
    setup->setLoggerOptions(options);
    // Comes after setLoggerOptions because it looks up the protocol that was just stored.
    updateStreamLengthEdit();
}

// The reverse of showCanTiming: code 0x4547 is stored as the bytes 0x45 and 0x47, followed by 0.
// The timing stays unchanged if the port was not built, nothing is selected, or the manual text is
// no valid code.
void SetupLoggerCommsPage::storeCanTiming(int index, vmf::CanTiming& timing)
{
    const CanPort& port = m_ports[static_cast<std::size_t>(index)];
    if (!port.speed || port.speed->GetSelection() < 0)
        return;
    const std::uint16_t preset = port.speed->value();
    if (preset == 0)
    {
        // Choosing the user entry has to unlock the edit here, since this path returns before
        // updateManualSpeedEdits is called.
        port.manualSpeed->Enable();
        const std::optional<std::uint16_t> code = parseComCode(port.manualSpeed->text());
        if (!code)
            return;
        timing = {static_cast<std::uint8_t>(*code >> 8), static_cast<std::uint8_t>(*code & 0xFF), 0};
        return;
    }
    timing = {static_cast<std::uint8_t>(preset >> 8), static_cast<std::uint8_t>(preset & 0xFF), 0};
    // The preset's code is about to be written into the manual edit; without the flag its
    // textChanged would start another store inside this one.
    const FlagScope updating(m_updating);
    updateManualSpeedEdits();
}

void SetupLoggerCommsPage::onProtocolChanged()
{
    LoggerSetupKvt* setup = kvtSetup();
    if (m_updating || !setup || m_protocol->GetSelection() < 0)
        return;
    // Set until the end, so that restoring the old protocol or filling in default stream settings
    // does not store by itself. The single store below then takes protocol, baud rate and length
    // together.
    const FlagScope updating(m_updating);
    // Selecting the protocol already stored needs neither the question nor a store.
    if (m_protocol->value() == setup->optionBlock().serialProtocol)
        return;
    if (!askYesNo(ulvo::translate("Changing the serial protocol will remove all serial channel associations "
                                  "with outputs.\n\nDo you want to continue?"),
                  this))
    {
        // On a refusal only the combo box has changed, so selecting the stored protocol again
        // undoes everything.
        m_protocol->selectValue(setup->optionBlock().serialProtocol);
        return;
    }
    // Runs before the store so that accepted defaults are written along with the new protocol.
    checkStreamSettings();
    store();
}

// Only protocol 8 is checked: it expects 19200 baud and a length of 25. Declining the defaults
// keeps the user's values and does not cancel the protocol change.
void SetupLoggerCommsPage::checkStreamSettings()
{
    if (m_protocol->value() != kZytek)
        return;
    // An unreadable length gives an empty optional, which never equals 25, so it also leads to the
    // question.
    if (m_baud->GetValue() == L"19200" && parseDecimalDigits(m_streamLength->text()) == 25u)
        return;
    if (askYesNo(ulvo::translate("The stream settings do not appear to be valid for this protocol.\n\nSet up "
                                 "with defaults?"),
                 this))
    {
        m_baud->SetStringSelection(L"19200");
        m_streamLength->setText(L"25");
    }
}

// Saves the setting first, because updateIdFormat reads the format back from the user settings.
void SetupLoggerCommsPage::onDecimalIdsToggled()
{
    UserSettings::instance().setHexCanIds(!m_decimal->GetValue());
    UserSettings::instance().save();
    updateIdFormat();
    if (LoggerSetupKvt* setup = kvtSetup())
    {
        // Shows the stored ID again in the new format; the flag keeps this from counting as an
        // edit of the setup.
        const FlagScope updating(m_updating);
        m_statusId->setCanId(setup->optionBlock().statusOutputId);
    }
}

// Also runs when the settings change elsewhere, so the box is set along with the ID edit to keep
// both in step.
void SetupLoggerCommsPage::updateIdFormat()
{
    m_statusId->setStyle(canIdFormat());
    m_decimal->SetValue(decimalIdsPreferred());
}

} // namespace ryn
