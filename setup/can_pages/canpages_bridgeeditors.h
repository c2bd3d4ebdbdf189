#pragma once
// The cell editors of the CAN bridge grid's compound values: a CCP slave (identifier and
// station), an XCP extended address (address and extension) and a linear scale (gain and
// offset). Each reports the whole value while the user edits and when the user commits; the
// signals are shared so that a slot may close the editor while it is being told.
#include "setup_canbridgeitem.h"

#include "ulvo_canid.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"

#include <memory>

namespace ulvo::gui::wx
{
class CanIdEdit;
class DoubleEdit;
class UIntEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

template<class T>
using SharedSignal = std::shared_ptr<ulvo::Signal<T>>;

class CcpSlaveIdEditor : public ulvo::gui::wx::Panel
{
public:
    CcpSlaveIdEditor(wxWindow* parent, const CcpSlaveId& initial, ulvo::CanIdStyle style);
    // The station keeps the low 16 bits of what was typed.
    CcpSlaveId value() const;
    ulvo::gui::wx::CanIdEdit* idEdit() const { return m_id; }
    ulvo::gui::wx::UIntEdit* stationEdit() const { return m_station; }

    SharedSignal<CcpSlaveId> valueCommitted = std::make_shared<ulvo::Signal<CcpSlaveId>>();
    SharedSignal<CcpSlaveId> valueChanged = std::make_shared<ulvo::Signal<CcpSlaveId>>();

private:
    ulvo::gui::wx::CanIdEdit* m_id;
    ulvo::gui::wx::UIntEdit* m_station;
};

class XcpExtendedAddressEditor : public ulvo::gui::wx::Panel
{
public:
    XcpExtendedAddressEditor(wxWindow* parent, const XcpExtendedAddress& initial);
    // The address keeps its low 32 bits, the extension its low 16.
    XcpExtendedAddress value() const;
    ulvo::gui::wx::UIntEdit* addressEdit() const { return m_address; }
    ulvo::gui::wx::UIntEdit* extensionEdit() const { return m_extension; }

    SharedSignal<XcpExtendedAddress> valueCommitted = std::make_shared<ulvo::Signal<XcpExtendedAddress>>();
    SharedSignal<XcpExtendedAddress> valueChanged = std::make_shared<ulvo::Signal<XcpExtendedAddress>>();

private:
    ulvo::gui::wx::UIntEdit* m_address;
    ulvo::gui::wx::UIntEdit* m_extension;
};

class LinearScaleEditor : public ulvo::gui::wx::Panel
{
public:
    LinearScaleEditor(wxWindow* parent, const ulvocom::LinearScale& initial);
    ulvocom::LinearScale value() const;
    ulvo::gui::wx::DoubleEdit* gainEdit() const { return m_gain; }
    ulvo::gui::wx::DoubleEdit* offsetEdit() const { return m_offset; }

    SharedSignal<ulvocom::LinearScale> valueCommitted =
        std::make_shared<ulvo::Signal<ulvocom::LinearScale>>();
    SharedSignal<ulvocom::LinearScale> valueChanged = std::make_shared<ulvo::Signal<ulvocom::LinearScale>>();

private:
    // A gain of 0 would erase the value: it becomes 1 before it is reported.
    void onChanged();

    ulvo::gui::wx::DoubleEdit* m_gain;
    ulvo::gui::wx::DoubleEdit* m_offset;
};

} // namespace ryn
