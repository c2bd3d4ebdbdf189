#include "ulvo_commserror.h"

#include <array>
#include <utility>

namespace ulvo
{

String commsErrorText(CommsErrors errors)
{
    static constexpr std::array<std::pair<CommsError, const char*>, 17> names{{
        {CommsError::RxOver, "RxOver "},
        {CommsError::Overrun, "Overrun "},
        {CommsError::RxParity, "RxParity "},
        {CommsError::Frame, "Frame "},
        {CommsError::Break, "Break "},
        {CommsError::TxFull, "TxFull "},
        {CommsError::IO, "IO "},
        {CommsError::Mode, "Mode "},
        {CommsError::Aborted, "Aborted "},
        {CommsError::Timeout, "Timeout "},
        {CommsError::UnsupportedSettings, "UnsupportedSettings "},
        {CommsError::InvalidSettings, "InvalidSettings "},
        {CommsError::InvalidTimeouts, "InvalidTimeouts "},
        {CommsError::InvalidPort, "InvalidPort "},
        {CommsError::PortInUse, "PortInUse "},
        {CommsError::Failed, "Failed "},
        {CommsError::PartialRead, "PartialRead "},
    }};
    String text;
    for (const auto& [code, name] : names)
        if (errors.has(code))
            text += name;
    return text;
}

} // namespace ulvo
