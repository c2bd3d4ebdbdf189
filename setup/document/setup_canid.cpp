/*
 * Stores a CAN identifier in one of two shifted forms, chosen by its extended flag, and reads it
 * back into the program's form.
 */
#include "setup_canid.h"

#include "ulvo_canid.h"

namespace ryn
{

void writeCanId(BL5_Item item, std::uint32_t id)
{
    if (id & ulvo::kCanIdExtendedFlag)
    {
        // The flag is masked off before the shift: identifier 0x18DAF110 is stored as 0xC6D78880.
        const std::uint32_t stored = (id & ulvo::kExtendedCanIdMask) << 3;
        BL5_setValue(item, kVidCanIdExtended, &stored, sizeof stored);
        BL5_deleteValue(item, kVidCanIdStandard);
        return;
    }
    // An 11-bit identifier just fits: 0x123 becomes 0x2460 and 0x7FF becomes 0xFFE0.
    const auto stored = static_cast<std::uint16_t>(id << 5);
    BL5_setValue(item, kVidCanIdStandard, &stored, sizeof stored);
    BL5_deleteValue(item, kVidCanIdExtended);
}

bool readCanId(BL5_Item item, std::uint32_t& id)
{
    std::uint32_t extended = 0;
    // The extended form is tried first, so it wins if an item holds both.
    if (BL5_getValue(item, kVidCanIdExtended, &extended, sizeof extended) == sizeof extended)
    {
        id = (extended >> 3) | ulvo::kCanIdExtendedFlag;
        return true;
    }
    std::uint16_t standard = 0;
    if (BL5_getValue(item, kVidCanIdStandard, &standard, sizeof standard) == sizeof standard)
    {
        id = standard >> 5u;
        return true;
    }
    return false;
}

} // namespace ryn
