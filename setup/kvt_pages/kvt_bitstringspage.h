#pragma once
// The "Bit Strings" page: the bit-string sensors with their scaling, mask and byte order, their
// texts edited in the bit string editor. Rows copy as "scalars", so they paste on either page.
#include "kvt_sensorpage.h"

#include "ulvo_bitstring.h"

#include <functional>
#include <optional>

namespace ryn
{

class SetupBitStringsPage : public SetupSensorGridPage
{
public:
    enum Column
    {
        kName,
        kStrings,
        kGain,
        kMultiply,
        kOffset,
        kMask,
        kEndian,
    };
    // Asked for the row's texts; answers with the edited ones, or nothing when cancelled.
    using BitStringDialog = std::function<std::optional<ulvo::BitString>(wxWindow*, const ulvo::BitString&)>;

    explicit SetupBitStringsPage(SetupEditor* editor);

    // Empty stores 0; the mask goes to both the texts' table and the sensor.
    void setMask(int row, const ulvo::String& text);
    // The bit string editor on the row's texts; their table mask and match flag stay.
    void editBitString(int row);
    void cellAction(int row, int column) override;
    void setBitStringDialog(BitStringDialog dialog) { m_dialog = std::move(dialog); }

private:
    BitStringDialog m_dialog;
};

// "0x" and sixteen upper-case hexadecimal digits.
ulvo::String bitStringMaskText(std::uint64_t mask);

} // namespace ryn
