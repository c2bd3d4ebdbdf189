// Setup item bit layouts: a channel item under a logger item, its layout fields taken from the
// input, asked for its sample layout, mask and last bit; the rest of the input is a name to
// rename.
//
// Input: presence bits (1 byte: bit 0 start bit, 1 bit length, 2 mask, 3 byte order, 4 the
// logger's byte order, 5 data type), start bit (2), bit length (1), mask (8), byte order (1),
// logger byte order (1), data type (1), value size (1), byte offset (4), byte select (1), then
// the name as UTF-8.
#include "setup_itemvalues.h"

#include "ulvo_brindlesession.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

class FuzzLayoutInput
{
public:
    FuzzLayoutInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    template<class T>
    T take()
    {
        T value{};
        const std::size_t n = std::min(sizeof value, m_size - m_at);
        std::memcpy(&value, m_data + m_at, n);
        m_at += n;
        return value;
    }
    std::string rest() const
    {
        return std::string(reinterpret_cast<const char*>(m_data) + m_at, m_size - m_at);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

template<class T>
void fuzzSetIf(bool present, BL5_Item item, std::uint16_t vid, T value)
{
    if (present)
        BL5_setValue(item, vid, &value, sizeof value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzLayoutInput input(data, size);
    const auto present = input.take<std::uint8_t>();
    const auto startBit = input.take<std::uint16_t>();
    const auto bitLength = input.take<std::uint8_t>();
    const auto mask = input.take<std::uint64_t>();
    const auto byteOrder = input.take<std::uint8_t>();
    const auto loggerByteOrder = input.take<std::uint8_t>();
    const auto dataType = input.take<std::uint8_t>();
    const auto valueSize = input.take<std::uint8_t>();
    const auto byteOffset = input.take<std::int32_t>();
    const auto byteSelect = input.take<std::uint8_t>();

    Brindle5::Session session;
    const BL5_Item logger = Brindle5::Item::appendItem(BL5_getRoot(session.handle()), 33);
    const BL5_Item channel = Brindle5::Item::appendItem(logger, 107);
    fuzzSetIf(present & 1, channel, 8054, startBit);
    fuzzSetIf(present & 2, channel, 6074, bitLength);
    fuzzSetIf(present & 4, channel, 13500, mask);
    fuzzSetIf(present & 8, channel, 6055, byteOrder);
    fuzzSetIf(present & 16, logger, 6055, loggerByteOrder);
    fuzzSetIf(present & 32, channel, 6075, dataType);

    const ryn::kps::SampleLayout layout = ryn::kps::sampleLayout(channel, valueSize, byteOffset, byteSelect);
    if (layout.byteCount > 8)
        std::abort();
    (void)ryn::kps::bitMask(channel);
    (void)ryn::kps::lastBit(channel);
    ryn::kps::setDataType(channel, dataType % 5);
    (void)ryn::kps::dataType(channel);
    (void)ryn::kps::renamePattern(ulvo::String::FromUTF8(input.rest().c_str()));
    return 0;
}
