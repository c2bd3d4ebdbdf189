// Each module's XCP or CCP link and each measurement's channels, checked against the values the
// A2L model itself reads from the same file.
#include "a2l_import_fixtures.h"
#include "a2limport_nodes.h"

#include <gtest/gtest.h>

namespace
{

using namespace a2l_import_fixtures;
using A2LImport::CanChannelId;

// Builds small A2L texts with the fixture helpers, loads each into a Model and compares the
// ImportResult with fixed values or with the parsed tree the model still holds. Plain imports,
// with channel id (0, 0), fill sourceChannels, keyed by link and address, and namedChannels, keyed
// by measurement name. The bridged test passes (1, 1) and expects bridgeChannels in their place.
// Whatever the import reports goes to the RecordedMessages handed to the model, where tests look
// it up by code and text.
class ImportChannels : public ::testing::Test
{
protected:
    // Loads and imports in one go. ASSERT_TRUE can't be used in a function that returns a value,
    // so a failed load is recorded and the import still runs.
    A2LImport::ImportResult import(const std::string& modules, CanChannelId id = CanChannelId::make(0, 0))
    {
        EXPECT_TRUE(model.load(ulvo::fromUtf8(folder.write(file(modules)).c_str())));
        return model.import(id);
    }

    A2lFolder folder;
    RecordedMessages messages;
    // Must stay below messages, whose address it takes: members are destroyed in reverse order, so
    // the list outlives the model.
    A2LImport::Model model{&messages};
};

// The third and fourth values, 0x6F0 and 0x6F1, are the ones expected back as master and slave id.
const char* const kCcpBlob = R"(
    /begin IF_DATA ASAP1B_CCP /begin TP_BLOB 0x201 0x100 0x6F0 0x6F1 /end TP_BLOB /end IF_DATA)";

TEST_F(ImportChannels, ProtocolOfEachModule)
{
    // The CCP block stands first in the text, so XCP can't win just by being read first.
    const std::string both = std::string(kCcpBlob) + kXcpOnCan;
    // The link sits inside a DAQ block here, one level deeper than XCP itself. The master id has
    // bit 31 set and the slave id is longer than 11 bits, to exercise normaliseCanId.
    const std::string inDaq = R"(
    /begin IF_DATA XCP /begin DAQ 0 /begin XCP_ON_CAN 0x100 CAN_ID_MASTER 0x800007E0 CAN_ID_SLAVE 0x1FFF BAUDRATE 0 /end XCP_ON_CAN /end DAQ /end IF_DATA)";
    // Names the protocol but has no XCP_ON_CAN, so the module is imported without any ids.
    const std::string bare = R"(
    /begin IF_DATA XCPplus 0x100 /end IF_DATA)";
    const std::string body = measurement("m", "UWORD", "NO_COMPU_METHOD");
    const auto result = import(module("Both", body, both) + module("Daq", body, inDaq) +
                               module("Ccp", body, kCcpBlob) + module("Bare", body, bare));
    // The records are taken by position from here on, so a wrong count has to end the test.
    ASSERT_EQ(result.modules.size(), 4u);
    const auto& xcp = result.modules[0];
    EXPECT_EQ(xcp.protocol, A2LImport::kXcp) << "XCP wins over CCP";
    EXPECT_EQ(xcp.masterId, 0x7E0);
    EXPECT_EQ(xcp.slaveId, 0x7E1);
    EXPECT_EQ(xcp.broadcastId, 0x100);
    EXPECT_EQ(xcp.baudRate, 500000u);
    EXPECT_EQ(xcp.granularity, 2u);

    const auto& daq = result.modules[1];
    EXPECT_EQ(daq.baudRate, 0u);
    // Bit 31 comes back as bit 29 with the low bits kept: 0x800007E0 gives 0x200007E0.
    EXPECT_EQ(A2LImport::normaliseCanId(daq.masterId), 0x200007E0u);
    // Without bit 31 the id is cut to 11 bits, so 0x1FFF gives 0x7FF.
    EXPECT_EQ(A2LImport::normaliseCanId(daq.slaveId), 0x7FFu);
    // The channel carries the normalised master id, not 0x800007E0 as written.
    EXPECT_EQ(daq.sourceChannels.begin()->second.channel->xcpId1, 0x200007E0u);

    const auto& ccp = result.modules[2];
    EXPECT_EQ(ccp.protocol, A2LImport::kCcp);
    EXPECT_EQ(ccp.masterId, 0x6F0);
    EXPECT_EQ(ccp.slaveId, 0x6F1);
    EXPECT_EQ(ccp.station, 0) << "a four-element TP_BLOB gives no station";
    // The key includes the slave id 06F1, the address 0001A2B4, its extension 00 and the size, 2
    // bytes for UWORD.
    EXPECT_EQ(ccp.sourceChannels.begin()->first, "CCP1.06F1.00.0001A2B4.00.2");

    const auto& plain = result.modules[3];
    EXPECT_EQ(plain.protocol, A2LImport::kXcp);
    EXPECT_EQ(plain.masterId, A2LImport::kNotGiven);
    // Normalising turns a missing id into 0, so kNotGiven has to be tested on the value before
    // that.
    EXPECT_EQ(A2LImport::normaliseCanId(plain.masterId), 0u);
}

TEST_F(ImportChannels, SystemConstantsLaterDuplicateWins)
{
    const std::string modPar = R"(
    /begin MOD_PAR "" SYSTEM_CONSTANT "K" "1" SYSTEM_CONSTANT "K" "2" /end MOD_PAR)";
    const auto result = import(module("M", modPar + measurement("m", "UWORD", "NO_COMPU_METHOD")));
    ASSERT_EQ(result.modules[0].systemConstants.size(), 1u);
    EXPECT_EQ(result.modules[0].systemConstants.at("K").constant->value.text(), "2");
}

TEST_F(ImportChannels, SourceChannelsAgainstTheMeasurements)
{
    // a and b share the default address and size and so one source channel, c and k add one each:
    // three in all. The KP_BLOB of k gives address 0x4000 and extension 1, which replace its
    // ECU_ADDRESS 0x30.
    const std::string body =
        "/begin COMPU_METHOD CM \"\" IDENTICAL \"%6.2\" \"\" /end COMPU_METHOD\n" +
        measurement("a", "UWORD", "CM") + measurement("b", "UWORD", "CM") +
        measurement("c", "SBYTE", "NO_COMPU_METHOD", "ECU_ADDRESS 0x20 ECU_ADDRESS_EXTENSION -1") +
        measurement("k", "UBYTE", "CM",
                    "ECU_ADDRESS 0x30 /begin IF_DATA ASAP1B_CCP /begin KP_BLOB 0x1 0x4000 1 /end KP_BLOB "
                    "/end IF_DATA");
    const auto result = import(module("M", body));
    const auto& record = result.modules[0];
    ASSERT_EQ(record.sourceChannels.size(), 3u) << "a and b read the same bytes";
    EXPECT_EQ(record.namedChannels.size(), 3u) << "c has no conversion method";

    A2L::MODULE& module = model.file().project()->module(0);
    for (std::size_t i = 0; i < module.measurements.size(); ++i)
    {
        A2L::MEASUREMENT& m = module.measurements[i];
        const std::string name(m.name.text());
        // A named channel leads to its source through getBase(). Only c has no named channel, so
        // it is found by key: address 20, extension -1 written as FFFFFFFF, one byte for SBYTE.
        const auto named = record.namedChannels.find(name);
        const ryn::LogChannelInfo::Ptr source =
            named != record.namedChannels.end()
                ? named->second.channel->getBase()
                : record.sourceChannels.at("XCP1.07E1.00.20.FFFFFFFF.1").channel;
        const bool overridden = name == "k";
        EXPECT_EQ(source->xcpAddress, overridden ? 0x4000u : m.ecuAddress->value.value) << name;
        // xcpAddress2 is compared as unsigned, so -1 goes through int32_t and becomes 0xFFFFFFFF.
        const std::uint32_t extension =
            m.ecuAddressExtension
                ? static_cast<std::uint32_t>(static_cast<std::int32_t>(m.ecuAddressExtension->value.value))
                : 0;
        EXPECT_EQ(source->xcpAddress2, overridden ? 1u : extension) << name;
        EXPECT_EQ(source->rawType(), static_cast<std::int32_t>(A2LImport::dataTypeCode(m.dataType))) << name;
        EXPECT_EQ(source->sourceKind, 251);
        EXPECT_TRUE(source->flags.xcp);
        // In a source channel address holds the slave's CAN id; the ECU address is in xcpAddress.
        EXPECT_EQ(source->address, 0x7E1u);
        EXPECT_EQ(source->xcpId1, 0x7E0u);
    }
    EXPECT_TRUE(record.sourceChannels.contains("XCP1.07E1.00.0001A2B4.00.2"));
}

TEST_F(ImportChannels, ByteOrderBitsAndShifts)
{
    // Applies to each measurement without a BYTE_ORDER of its own, here swapped and byte.
    const std::string modCommon = "/begin MOD_COMMON \"\" BYTE_ORDER MSB_FIRST /end MOD_COMMON\n";
    const std::string body =
        modCommon + "/begin COMPU_METHOD CM \"\" IDENTICAL \"%6.2\" \"\" /end COMPU_METHOD\n" +
        measurement("swapped", "UWORD", "CM") +
        measurement("mixed", "UWORD", "CM", "ECU_ADDRESS 2 BYTE_ORDER MSB_FIRST_MSW_LAST") +
        measurement("little", "SWORD", "CM", "ECU_ADDRESS 4 BYTE_ORDER MSB_LAST") +
        measurement("byte", "UBYTE", "CM",
                    "ECU_ADDRESS 6 BIT_MASK 0xF0 /begin BIT_OPERATION LEFT_SHIFT 2 RIGHT_SHIFT 5 SIGN_EXTEND "
                    "/end BIT_OPERATION DISCRETE");
    const auto result = import(module("M", body));
    const auto& named = result.modules[0].namedChannels;
    EXPECT_EQ(named.at("swapped").channel->sampleFormat.endian, ulvo::EndianSwap::Swap);
    // A 16-bit value has no two words to exchange, so the mixed order is reported and neither
    // endian nor swizzle is set.
    EXPECT_EQ(named.at("mixed").channel->sampleFormat.endian, ulvo::EndianSwap::NotSet);
    EXPECT_EQ(named.at("mixed").channel->sampleFormat.swizzle, ulvo::noSwizzle);
    EXPECT_TRUE(messages.has(4004, "Mixed endian on anything other than 32 or 64 bit"));
    EXPECT_EQ(named.at("little").channel->sampleFormat.endian, ulvo::EndianSwap::Retain);
    const auto& byte = *named.at("byte").channel;
    // A single byte has no order, so the module's MSB_FIRST leaves no mark on it.
    EXPECT_EQ(byte.sampleFormat.endian, ulvo::EndianSwap::NotSet);
    // Left shifts count as positive and right ones as negative: 2 - 5 = -3.
    EXPECT_EQ(byte.sampleFormat.bitShift, -3);
    EXPECT_EQ(byte.sampleFormat.bitMask, 0xF0u);
    // SIGN_EXTEND makes the value signed although its type is UBYTE.
    EXPECT_EQ(byte.sampleFormat.arithmetic, ulvo::Arithmetic::Signed);
    // DISCRETE switches interpolation off; swapped, without it, has 1.
    EXPECT_EQ(byte.interpolation, 0);
    EXPECT_EQ(named.at("swapped").channel->interpolation, 1);
    // %6.2 means six digits, two of them after the point, which leaves four before it.
    EXPECT_EQ(named.at("swapped").channel->sensor()->formatText, L"9999.99");
}

TEST_F(ImportChannels, BridgedModeMakesBridgeChannelsOnly)
{
    // RAT_FUNC gives raw from physical as (aP² + bP + c) / (dP² + eP + f). REC is therefore P / (P
    // + 1), which no gain and offset can undo, while the divisor of RAT is the constant 1.
    const std::string body =
        "/begin COMPU_METHOD LIN \"\" LINEAR \"%6.2\" \"\" COEFFS_LINEAR 0.5 -4 /end COMPU_METHOD\n"
        "/begin COMPU_METHOD REC \"\" RAT_FUNC \"%6.2\" \"\" COEFFS 0 1 0 0 1 1 /end COMPU_METHOD\n"
        "/begin COMPU_METHOD RAT \"\" RAT_FUNC \"%6.2\" \"\" COEFFS 0 4 -2 0 0 1 /end COMPU_METHOD\n" +
        measurement("lin", "UWORD", "LIN", "ECU_ADDRESS 2 BYTE_ORDER MSB_FIRST BIT_MASK 0xFF") +
        measurement("rec", "UWORD", "REC") + measurement("wide", "UWORD", "NO_COMPU_METHOD") +
        measurement("scaled", "UWORD", "RAT", "ECU_ADDRESS 8");
    const auto result = import(module("M", body), CanChannelId::make(1, 1));
    const auto& record = result.modules[0];
    EXPECT_TRUE(record.sourceChannels.empty());
    EXPECT_TRUE(record.namedChannels.empty());
    ASSERT_TRUE(record.bridgeChannels.contains("lin"));
    const auto& lin = *record.bridgeChannels.at("lin");
    EXPECT_EQ(lin.port, 1);
    EXPECT_EQ(lin.gain, 0.5);
    EXPECT_EQ(lin.offset, -4);
    EXPECT_EQ(lin.byteOrder, 3);
    // The mask is dropped with a message, and lin still gets its channel.
    EXPECT_TRUE(messages.has(4004, "Values with bitmask (bridged mode).  Mask will be ignored."));
    EXPECT_FALSE(record.bridgeChannels.contains("rec")) << "a reciprocal has no gain and offset";
    EXPECT_TRUE(messages.has(4002, "Can't invert rational for domain 0 to 100"));
    // A bridge channel needs no conversion method, unlike a named channel.
    EXPECT_TRUE(record.bridgeChannels.contains("wide"));
    // raw = 4P - 2 inverts to P = (raw + 2) / 4: a gain and offset after all.
    ASSERT_TRUE(record.bridgeChannels.contains("scaled"));
    EXPECT_DOUBLE_EQ(record.bridgeChannels.at("scaled")->gain, 0.25);
    EXPECT_DOUBLE_EQ(record.bridgeChannels.at("scaled")->offset, 0.5);
    // Exactly one such message: rec failed to invert and scaled did not.
    EXPECT_EQ(messages.count(4002, "Can't invert rational for domain 0 to 100"), 1);
    // Messages 4002 and 4004 alone don't mark the import as failed.
    EXPECT_FALSE(result.errorsSeen);
}

} // namespace
