#pragma once
// The "RK99 Setup" page of RK99 and RK99-L2 setups: logging modes with the "Log If:" condition,
// the serial stream, and per CAN port the speed, analogue transmission and relaying, edited in a
// copy of the option block that is stored back whole.
#include "kvt_conditioneditors.h"

#include "setup_page.h"

#include <array>
#include <cstdint>

namespace ulvo::gui::wx
{
class CheckBox;
class Label;
class TextEdit;
class UIntEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class SetupLoggerRK99Page : public SetupPageKvt
{
public:
    struct CanPort
    {
        ulvo::gui::wx::DataBoundComboBox<std::uint16_t>* speed = nullptr;
        ulvo::gui::wx::Label* userCodeLabel = nullptr;
        ulvo::gui::wx::UIntEdit* userCode = nullptr;
        ulvo::gui::wx::CheckBox* transmitAnalogues = nullptr;
        ulvo::gui::wx::Label* baseIdLabel = nullptr;
        ulvo::gui::wx::UIntEdit* baseId = nullptr;
        ulvo::gui::wx::CheckBox* relay = nullptr;
    };

    explicit SetupLoggerRK99Page(SetupEditor* editor);

    void updateFromSetup() override;
    void loadState() override {}
    void saveState() override {}

    void applyToSetup();

    ulvo::gui::wx::CheckBox* legacy() const { return m_legacy; }
    ulvo::gui::wx::CheckBox* loopLog() const { return m_loopLog; }
    ulvo::gui::wx::CheckBox* fastLog() const { return m_fastLog; }
    ulvo::gui::wx::CheckBox* alwaysLog() const { return m_alwaysLog; }
    ulvo::gui::wx::CheckBox* recordSwitchOnly() const { return m_recordSwitchOnly; }
    LoggerConditionPairEditor& logIf() { return m_logIf; }
    ulvo::gui::wx::DataBoundComboBox<std::uint16_t>* protocol() const { return m_protocol; }
    ulvo::gui::wx::TextEdit* packetSize() const { return m_packetSize; }
    const CanPort& port(int index) const { return m_ports[static_cast<std::size_t>(index)]; }

private:
    void buildCanGroup(wxSizer* row, int index);
    void connectControls();
    void fillCanSpeeds(const LoggerOptions& options);
    void updateEnabled();
    void storeCanPort(int index, LoggerOptions& options);

    ulvo::gui::wx::CheckBox* m_legacy = nullptr;
    ulvo::gui::wx::CheckBox* m_loopLog = nullptr;
    ulvo::gui::wx::CheckBox* m_fastLog = nullptr;
    ulvo::gui::wx::CheckBox* m_alwaysLog = nullptr;
    ulvo::gui::wx::CheckBox* m_recordSwitchOnly = nullptr;
    LoggerConditionPairEditor m_logIf;
    ulvo::gui::wx::DataBoundComboBox<std::uint16_t>* m_protocol = nullptr;
    ulvo::gui::wx::TextEdit* m_packetSize = nullptr;
    std::array<CanPort, 2> m_ports;
    bool m_updating = false;
};

} // namespace ryn
