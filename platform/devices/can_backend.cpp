#include "devices/can_backend.h"

#include <linux/can.h>
#include <linux/can/error.h>

namespace platform::devices
{

void applyCanErrorFrame(CanBusState& state, const CanWireFrame& frame)
{
    if (!frame.error)
        return;
    const std::uint32_t errorClass = frame.errorClass;
    if (errorClass & CAN_ERR_RESTARTED)
    {
        state = CanBusState{};
        return;
    }
    if (errorClass & CAN_ERR_BUSOFF)
        state.busOff = true;
    if (!(errorClass & CAN_ERR_CRTL))
        return;
    const std::uint8_t controller = frame.data[1];
    if (controller & CAN_ERR_CRTL_ACTIVE)
    {
        state.warning = false;
        state.passive = false;
    }
    if (controller & (CAN_ERR_CRTL_RX_WARNING | CAN_ERR_CRTL_TX_WARNING))
        state.warning = true;
    if (controller & (CAN_ERR_CRTL_RX_PASSIVE | CAN_ERR_CRTL_TX_PASSIVE))
        state.passive = true;
    if (controller & CAN_ERR_CRTL_RX_OVERFLOW)
        state.rxOverflow = true;
    if (controller & CAN_ERR_CRTL_TX_OVERFLOW)
        state.txOverflow = true;
}

CanErrorKind canErrorKind(const CanWireFrame& frame)
{
    if ((frame.errorClass & CAN_ERR_CRTL) &&
        (frame.data[1] & (CAN_ERR_CRTL_RX_OVERFLOW | CAN_ERR_CRTL_TX_OVERFLOW)))
        return CanErrorKind::Overflow;
    constexpr std::uint32_t busErrors =
        CAN_ERR_TX_TIMEOUT | CAN_ERR_PROT | CAN_ERR_TRX | CAN_ERR_ACK | CAN_ERR_BUSERROR;
    return (frame.errorClass & busErrors) ? CanErrorKind::BusError : CanErrorKind::StateOnly;
}

std::uint8_t canFdPaddedLength(std::uint8_t length)
{
    static constexpr std::uint8_t lengths[] = {12, 16, 20, 24, 32, 48, 64};
    if (length <= 8)
        return length;
    for (std::uint8_t padded : lengths)
        if (length <= padded)
            return padded;
    return 64;
}

} // namespace platform::devices
