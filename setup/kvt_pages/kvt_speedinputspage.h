#pragma once
// The "Speed" page of KVT setups: the logger's speed inputs with their names, signal types,
// distance per pulse, pulse counts and ComCodes.
#include "kvt_fixedinputspage.h"

namespace ryn
{

// "Name" 160, "Type" 100, "Metres/Pulse" 100, "Pulse Count" 80, "ComCode" 80.
class SetupSpeedInputTraits : public SetupFixedInputTraits
{
public:
    SetupSpeedInputTraits();
};

using SetupSpeedInputModel = ulvo::DequeModel<LogChannelInfo::Ptr, SetupSpeedInputTraits>;

class SetupSpeedInputsPage : public SetupFixedInputsPage
{
public:
    explicit SetupSpeedInputsPage(SetupEditor* editor);
    ~SetupSpeedInputsPage() override;

    int itemCount() override { return m_rows.count(); }

    void setRowType(int row, std::uint16_t typeCode);
    void setRowMetresPerPulse(int row, double metres);
    void setRowPulseCountCode(int row, std::uint16_t code);

    wxWindow* createTypeEditor(const LogChannelInfo& row, const ulvo::FieldTraitsEditorParams& params);
    wxWindow* createMetresEditor(const LogChannelInfo& row, const ulvo::FieldTraitsEditorParams& params);
    wxWindow* createPulseCountEditor(const LogChannelInfo& row, const ulvo::FieldTraitsEditorParams& params);
    SetupSpeedInputModel& rows() { return m_rows; }

private:
    LoggerSetupKvt::InputTable& table() override;

    SetupSpeedInputModel m_rows;
};

} // namespace ryn
