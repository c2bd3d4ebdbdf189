// CAN telemetry setups: a document built item by item from the input, then read into a database.
// The input is a list of records, each a kind byte and its fields:
//   0 message: name byte, 1124 present and its 2 bytes, 1144 present and its 4 bytes;
//   1 channel: CAN item name byte, 1090 byte, has scaling, 1048 (2 bytes), 6045, 1009;
//   2 version: 5 bytes; 3 telemetry name byte.
// A name byte n gives "CAN<n mod 20>", "CANx" for 255, "CAN" for 254 and "Other" for 253.
#include "cts_reader.h"

#include "can_signalscript.h"
#include "ulvo_brindleitem.h"
#include "ulvo_stringconversion.h"

#include <cstdlib>
#include <string>

namespace
{

// Reading past the end yields zeros instead of failing, so a record cut off by the end of the
// input is completed with zero fields. m_pos never exceeds m_size.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Lowest byte first: the bytes 0x34 0x12 give 0x1234. `bytes` must not exceed 4, because a
    // shift by 32 or more is undefined for a 32-bit value.
    std::uint32_t word(int bytes)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint32_t{byte()} << (8 * i);
        return value;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

std::string fuzzName(std::uint8_t n)
{
    if (n == 255)
        return "CANx";
    if (n == 254)
        return "CAN";
    if (n == 253)
        return "Other";
    // With only twenty numbered names, separate records often share one: 3, 23 and 43 all give
    // "CAN3".
    return "CAN" + std::to_string(n % 20);
}

void addChannel(Brindle5::LegacySession& session, BL5_Item telemetry, FuzzInput& input)
{
    const BL5_Item can = Brindle5::Item::appendItem(session.root(), 50);
    BL5_setUtf8(can, 1002, fuzzName(input.byte()).c_str());
    const std::uint8_t bytes = input.byte();
    BL5_setValue(can, 1090, &bytes, 1);
    const BL5_Item channel = Brindle5::Item::appendItem(telemetry, 107);
    BL5_setUtf8(channel, 1002, "channel");
    // The channel sits under the telemetry item but its CAN item sits at the root, so this
    // reference is what ties them together; the scaling below is linked the same way through
    // reference 65.
    Brindle5::Item(channel).setReferenceIfChanged(1, Brindle5::Item(can));
    // The scaling fields are consumed even when the flag is off. A channel record thus always
    // takes seven bytes after its kind, and flipping the flag does not shift the records that
    // follow.
    const bool hasScaling = input.byte() & 1;
    const auto mask = static_cast<std::uint16_t>(input.word(2));
    const std::uint8_t order = input.byte();
    const std::uint8_t isSigned = input.byte();
    if (!hasScaling)
        return;
    const BL5_Item scaling = Brindle5::Item::appendItem(session.root(), 51);
    BL5_setValue(scaling, 1048, &mask, 2);
    BL5_setValue(scaling, 6045, &order, 1);
    BL5_setValue(scaling, 1009, &isSigned, 1);
    Brindle5::Item(channel).setReferenceIfChanged(65, Brindle5::Item(scaling));
}

void buildDocument(Brindle5::LegacySession& session, FuzzInput& input)
{
    const BL5_Item telemetry = Brindle5::Item::appendItem(session.root(), 198);
    // A starting version of exactly five bytes, "0.1" padded with zeros, so that input without a
    // version record still has one. A later record of kind 2 overwrites it.
    BL5_setValue(telemetry, 1003, "0.1\0\0", 5);
    // Ends for every input, as each turn consumes at least the kind byte.
    while (!input.empty())
    {
        // Every byte value selects a kind: 7, for example, gives 3 and sets the telemetry name.
        switch (input.byte() % 4)
        {
        case 0:
        {
            const BL5_Item message = Brindle5::Item::appendItem(telemetry, 100);
            BL5_setUtf8(message, 1002, fuzzName(input.byte()).c_str());
            const bool standard = input.byte() & 1;
            const auto standardId = static_cast<std::uint16_t>(input.word(2));
            const bool extended = input.byte() & 1;
            // Both identifiers are read whether or not they are stored, which fixes the record at
            // nine bytes after its kind. A message can therefore carry both identifiers, one or
            // neither.
            const std::uint32_t extendedId = input.word(4);
            if (standard)
                BL5_setValue(message, 1124, &standardId, 2);
            if (extended)
                BL5_setValue(message, 1144, &extendedId, 4);
            break;
        }
        case 1:
            addChannel(session, telemetry, input);
            break;
        case 2:
        {
            char version[5];
            for (char& c : version)
                c = static_cast<char>(input.byte());
            BL5_setValue(telemetry, 1003, version, 5);
            break;
        }
        default:
            BL5_setUtf8(telemetry, 1002, fuzzName(input.byte()).c_str());
        }
    }
}

} // namespace

// Passes when the reader refuses the document or yields signals that fit the payload. A broken
// expectation calls abort, which the fuzzer records as a crash; an exception other than the one
// caught here ends the run as well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Brindle5::LegacySession session;
    session.create();
    FuzzInput input(data, size);
    buildDocument(session, input);
    auto database = sdb::Database::create();
    ulvo::String error;
    try
    {
        if (!ryn::readCts(session, *database, error, [] { return true; }))
            return 0;
    }
    catch (const ulvo::BadStringConversion&)
    {
        // A string that cannot be converted may end the read, but only while the database still
        // has no network; a partly filled database counts as a failure.
        if (database->networkCount() != 0)
            std::abort();
        return 0;
    }
    // Every signal the reader makes lies within the eight payload bytes.
    const sdb::Network& network = *database->network(0);
    // Reached only after the reader reported success, so network 0 is expected to exist.
    for (std::size_t f = 0; f < network.frameCount(); ++f)
        for (std::size_t s = 0; s < network.frame(f)->signalCount(); ++s)
            if (!ryn::signalFitsPayloadWords(network.frame(f)->signal(s)->spec()))
                std::abort();
    return 0;
}
