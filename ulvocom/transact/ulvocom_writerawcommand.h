#pragma once
// One raw write to the connected ECU kept as the XOR of old and new bytes and flags, so that the
// same step undoes and redoes it.
#include "ulvocom_ecudataref.h"
#include "ulvocom_ecuraw.h"

#include "ulvo_command.h"
#include "ulvo_guarded.h"

#include <cstdint>
#include <vector>

namespace ulvocom
{

class Ecu;

class WriteRawCommand : public ulvo::Command
{
public:
    WriteRawCommand(Ecu& ecu, const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes,
                    const std::vector<std::uint8_t>& flags, const EcuRaw& itemMask = {});

    void undo() override { apply(); }
    void redo() override { apply(); }
    bool mergeWith(Command& earlier) override;
    ulvo::String text() const override;

    const EcuDataRef& ref() const { return m_ref; }

private:
    void apply();

    ulvo::GuardedPtr<Ecu> m_ecu;
    EcuDataRef m_ref;
    std::uint32_t m_timeOfDay;
    std::vector<std::uint8_t> m_dataDifference;
    std::vector<std::uint8_t> m_flagDifference;
    EcuRaw m_itemMask;
};

} // namespace ulvocom
