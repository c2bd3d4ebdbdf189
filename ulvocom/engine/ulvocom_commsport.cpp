#include "ulvocom_commsport.h"

#include <utility>

namespace ulvocom::comms
{

namespace
{
using ulvo::CommsError;

constexpr std::pair<CommsError, EcuError> kLineBits[] = {
    {CommsError::RxParity, 0x100}, {CommsError::Frame, 0x200},       {CommsError::Break, 0x400},
    {CommsError::IO, 0x800},       {CommsError::RxOver, 0x1000},     {CommsError::Overrun, 0x1000},
    {CommsError::TxFull, 0x1000},  {CommsError::Timeout, 0x2000},    {CommsError::PartialRead, 0x4000},
    {CommsError::Mode, 0x8000},    {CommsError::Failed, 0x10000000},
};
} // namespace

Port::~Port() = default;

EcuError translateResult(ulvo::CommsErrors flags, LinkDirection direction, bool keepAborted)
{
    if (flags.empty())
        return 0;
    if (flags.has(CommsError::UnsupportedSettings))
        return linkresult::kSettingsError;
    EcuError result = direction == LinkDirection::Receive ? ecuerror::kReceiveFailed
                      : direction == LinkDirection::Send  ? ecuerror::kSendFailed
                                                          : 0;
    for (const auto& [flag, bit] : kLineBits)
        if (flags.has(flag))
            result |= bit;
    if (keepAborted && flags.has(CommsError::Aborted))
        result |= ecuerror::kAborted;
    // Each of these leaves only its code in the low byte.
    if (flags.has(CommsError::InvalidSettings))
        result = (result & 0xFC) | linkresult::kSettingsError;
    if (flags.has(CommsError::InvalidTimeouts))
        result = (result & 0xFC) | linkresult::kSettingsError;
    if (flags.has(CommsError::InvalidPort))
        result = (result & 0xFD) | linkresult::kInvalidPort;
    if (flags.has(CommsError::PortInUse))
        result = (result & 0xFB) | linkresult::kPortInUse;
    return result;
}

} // namespace ulvocom::comms
