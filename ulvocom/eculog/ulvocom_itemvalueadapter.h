#pragma once
// How the samples of one logged channel turn into values of one definition item: the sample
// format code written with the channel, the pre-scale of a channel that logs the high byte of a
// two-byte item, and the item's conversions combined into one.
#include "ulvocom_rationalfunction.h"
#include "ulvocom_var.h"

#include "ulvo_string.h"

#include <cstdint>

namespace ulvocom
{

class ComType;
struct LogChannelFileData;

class ItemValueAdapter
{
public:
    static constexpr std::uint8_t kTwoByteSamples = 0;
    static constexpr std::uint8_t kOneByteSamples = 1;
    static constexpr std::uint8_t kHighByteSamples = 9;

    ItemValueAdapter(const LogChannelFileData& channel, const ComType& item);

    const LogChannelFileData& channel() const { return m_channel; }
    const ComType& item() const { return m_item; }
    std::uint8_t sampleFormat() const { return m_sampleFormat; }
    double preScale() const { return m_preScale; }

    const RationalFunction& conversion() const { return m_conversion; }
    // The item's own raw-to-real conversion of a raw sample value.
    Var toPhysical(const Var& raw) const;
    ulvo::String itemName() const;

private:
    const LogChannelFileData& m_channel;
    const ComType& m_item;
    std::uint8_t m_sampleFormat = kTwoByteSamples;
    double m_preScale = 1.0;
    RationalFunction m_conversion;
};

} // namespace ulvocom
