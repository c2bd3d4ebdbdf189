#pragma once
// The "Comms" page of RK1, RK2, RK3 and VOREX3 setups: the serial data-stream input and the CAN
// ports of the logger, edited in a copy of the setup's option block that is stored back whole.
#include "setup_page.h"

#include "vmf_options.h"

#include <array>
#include <cstdint>

namespace ulvo::gui::wx
{
class CanIdEdit;
class CheckBox;
class ComboBox;
class TextEdit;
template<class T>
class DataBoundComboBox;
} // namespace ulvo::gui::wx

class wxFlexGridSizer;

namespace ryn
{

class SetupLoggerCommsPage : public SetupPageKvt
{
public:
    struct CanPort
    {
        ulvo::gui::wx::CheckBox* swapBytes = nullptr;
        ulvo::gui::wx::DataBoundComboBox<std::uint16_t>* speed = nullptr;
        ulvo::gui::wx::TextEdit* manualSpeed = nullptr;
        ulvo::gui::wx::DataBoundComboBox<std::uint8_t>* bridgeMode = nullptr;
    };

    explicit SetupLoggerCommsPage(SetupEditor* editor);

    void updateFromSetup() override;
    void loadState() override {}
    void saveState() override {}
    void onSettingsChanged() override { updateIdFormat(); }

    void applyToSetup();
    void onProtocolChanged();
    void onDecimalIdsToggled();

    ulvo::gui::wx::DataBoundComboBox<std::uint16_t>* protocol() const { return m_protocol; }
    ulvo::gui::wx::ComboBox* baud() const { return m_baud; }
    ulvo::gui::wx::TextEdit* streamLength() const { return m_streamLength; }
    ulvo::gui::wx::CanIdEdit* statusOutputId() const { return m_statusId; }
    ulvo::gui::wx::CheckBox* outputInternalChannels() const { return m_outputInternal; }
    ulvo::gui::wx::CheckBox* decimalIds() const { return m_decimal; }
    const CanPort& port(int index) const { return m_ports[static_cast<std::size_t>(index)]; }

private:
    void buildSerialGroup(wxSizer* column);
    void buildCanGroup(wxSizer* column, int index, const ulvo::String& title);
    void connectControls();
    void showCanTiming(int index, std::uint32_t setting);
    void updateManualSpeedEdits();
    void updateStreamLengthEdit();
    void checkStreamSettings();
    void updateIdFormat();
    // Apply without the updating check, for the protocol change that holds the flag itself.
    void store();
    void storeCanTiming(int index, vmf::CanTiming& timing);

    ulvo::gui::wx::DataBoundComboBox<std::uint16_t>* m_protocol = nullptr;
    ulvo::gui::wx::ComboBox* m_baud = nullptr;
    ulvo::gui::wx::TextEdit* m_streamLength = nullptr;
    std::array<CanPort, 2> m_ports;
    ulvo::gui::wx::CanIdEdit* m_statusId = nullptr;
    ulvo::gui::wx::CheckBox* m_outputInternal = nullptr;
    ulvo::gui::wx::CheckBox* m_decimal = nullptr;
    bool m_updating = false;
};

} // namespace ryn
