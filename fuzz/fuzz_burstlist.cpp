// Burst lists: a list item built from the input (field layout, tick length, start, stored size
// and record bytes) and asked for records by index, sample and time.
//
// Input: field count (1 byte, 1 to 4 fields), per field its width and a name selector (2 bytes:
// 0 "time", 1 "offset", else padding), tick numerator and denominator (4 bytes each), start
// timestamp (8), stored data size (4), three query words (8 each), then the record bytes.
#include "ulvolog_burstlist.h"

#include "ulvo_brindlesession.h"

#include <cstring>
#include <exception>

namespace
{

constexpr std::uint16_t kFuzzTidBurstList = 273;
constexpr std::uint16_t kFuzzTidField = 103;
constexpr std::uint16_t kFuzzVidData = 1063;
constexpr std::uint16_t kFuzzVidDataSize = 1066;
constexpr std::uint16_t kFuzzVidFieldWidth = 6105;
constexpr std::uint16_t kFuzzVidFieldName = 1002;

class FuzzBurstInput
{
public:
    FuzzBurstInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    template<class T>
    T take()
    {
        T value{};
        const std::size_t n = std::min(sizeof value, m_size - m_at);
        std::memcpy(&value, m_data + m_at, n);
        m_at += n;
        return value;
    }

    const std::uint8_t* rest() const { return m_data + m_at; }
    std::size_t restSize() const { return m_size - m_at; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

BL5_Item fuzzBurstListItem(BL5_Session session, FuzzBurstInput& input)
{
    BL5_appendItems(BL5_getRoot(session), kFuzzTidBurstList, 1);
    const BL5_Item list = BL5_getItem(BL5_getRoot(session), kFuzzTidBurstList, 0);
    const int fields = 1 + input.take<std::uint8_t>() % 4;
    for (int i = 0; i < fields; ++i)
    {
        BL5_appendItems(list, kFuzzTidField, 1);
        const BL5_Item field = BL5_getItem(list, kFuzzTidField, i);
        const auto width = input.take<std::uint8_t>();
        const auto selector = input.take<std::uint8_t>();
        BL5_setValue(field, kFuzzVidFieldWidth, &width, sizeof width);
        BL5_setUtf8(field, kFuzzVidFieldName, selector == 0 ? "time" : selector == 1 ? "offset" : "pad");
    }
    return list;
}

void fuzzBurstQuery(const std::uint8_t* data, std::size_t size)
{
    FuzzBurstInput input(data, size);
    Brindle5::Session session;
    const BL5_Item list = fuzzBurstListItem(session.handle(), input);
    const auto numerator = input.take<std::uint32_t>();
    const auto denominator = input.take<std::uint32_t>();
    const ulvo::Rational tick(numerator, denominator);
    const auto start = input.take<std::uint64_t>();
    const auto storedSize = input.take<std::uint32_t>();
    const std::uint64_t queries[] = {input.take<std::uint64_t>(), input.take<std::uint64_t>(),
                                     input.take<std::uint64_t>()};
    BL5_allocData(list, input.restSize());
    if (input.restSize() != 0)
        BL5_writeValue(session.handle(), BL5_valueHandle(list, kFuzzVidData), 0, input.rest(),
                       input.restSize());
    BL5_setValue(list, kFuzzVidDataSize, &storedSize, sizeof storedSize);

    const ryn::BurstList bursts(list, tick, start);
    for (const std::uint64_t query : queries)
    {
        bursts.findByOffset(query);
        bursts.recordForIndex(query);
        bursts.findByTime(static_cast<ryn::UlvoSignedTicks>(query));
        if (bursts.recordCount() != 0)
            bursts.record(query % bursts.recordCount());
        bursts.ticksToNs(query);
        bursts.nsToTicks(static_cast<std::int64_t>(query));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        fuzzBurstQuery(data, size);
    }
    catch (const std::exception&)
    {
        // Format and range errors are answers, not faults.
    }
    return 0;
}
