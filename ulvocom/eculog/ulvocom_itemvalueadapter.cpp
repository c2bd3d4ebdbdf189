#include "ulvocom_itemvalueadapter.h"

#include "ulvocom_comtype.h"
#include "ulvocom_logprocessor.h"

namespace ulvocom
{

namespace
{
// Byte-order code of items whose low address holds the low byte.
constexpr std::uint32_t kLowByteFirst = 2;
} // namespace

ItemValueAdapter::ItemValueAdapter(const LogChannelFileData& channel, const ComType& item)
    : m_channel(channel), m_item(item)
{
    m_sampleFormat = channel.width == 2 ? kTwoByteSamples : kOneByteSamples;
    const EcuDataRef ref = item.dataRef();
    const std::int64_t highByteAddress =
        std::int64_t(channel.ref.address) + (item.endianMode() == kLowByteFirst ? 0 : 1);
    if (channel.width == 1 && ref.byteCount == 2 && ref.address == highByteAddress)
    {
        m_sampleFormat = kHighByteSamples;
        m_preScale = 256.0;
    }
    m_conversion = item.userScaling()
                       .compose(item.scaling())
                       .compose(RationalFunction(Var::fromDouble(m_preScale), Var::fromDouble(0.0)));
}

Var ItemValueAdapter::toPhysical(const Var& raw) const
{
    return m_item.toReal(raw, Dimensions());
}

ulvo::String ItemValueAdapter::itemName() const
{
    return m_item.name();
}

} // namespace ulvocom
