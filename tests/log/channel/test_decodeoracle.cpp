/*
 * Checks block decoding against expected values that a reference script generates as JSON. Each
 * case is turned into a chain of one or two channel definitions, and in the second test a sensor
 * is attached as well; the chain supplies a layout, the layout shapes a SampleBlock, and
 * convertBlock turns the raw bytes into typed values. The order matters: the chain and sensor must
 * be complete before the layout is taken, and the block needs its layout, size and bytes before it
 * is converted. Cases marked "nodata" must yield a layout without samples instead.
 */
#include "log_channelinfo.h"
#include "log_sampleblock.h"
#include "log_sensorinfo.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{

using ryn::LogChannelInfo;

// 64-bit quantities travel as hexadecimal text, so masks and the bit patterns of doubles arrive
// without rounding. Text that does not start with a hexadecimal number makes stoull throw.
std::uint64_t oracleHex(const rapidjson::Value& text)
{
    return std::stoull(text.GetString(), nullptr, 16);
}

std::vector<std::uint8_t> oracleBytes(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    // Two digits make one byte, in the order written: "0aff" becomes 0x0A, 0xFF. The bound i + 1 <
    // size leaves out a lone last digit and also copes with an empty string.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Each key read here has to be present in the JSON, since looking up a missing member is an
// assertion failure in rapidjson. The wide fields come as hexadecimal text, the others as plain
// integers narrowed to the field's width.
ryn::SampleFormat oracleFormat(const rapidjson::Value& json)
{
    ryn::SampleFormat format;
    format.swizzle = oracleHex(json["swizzle"]);
    format.bitMask = oracleHex(json["bitMask"]);
    format.bitShift = static_cast<std::int16_t>(json["bitShift"].GetInt());
    format.byteOffset = static_cast<std::uint16_t>(json["byteOffset"].GetInt());
    format.bitStart = static_cast<std::uint8_t>(json["bitStart"].GetInt());
    format.bitLength = static_cast<std::uint8_t>(json["bitLength"].GetInt());
    format.byteMask = static_cast<std::uint8_t>(json["byteMask"].GetInt());
    format.byteCount = static_cast<std::uint8_t>(json["byteCount"].GetInt());
    format.endian = static_cast<ulvo::EndianSwap>(json["endian"].GetInt());
    format.arithmetic = static_cast<ulvo::Arithmetic>(json["arithmetic"].GetInt());
    return format;
}

// The root reads raw words; an output below it adds its own step.
LogChannelInfo::Ptr oracleChain(const rapidjson::Value& levels, LogChannelInfo::Ptr& root)
{
    // The root is handed back through the parameter as well, so the caller holds a reference to it
    // for as long as it works with the returned output.
    root = LogChannelInfo::create();
    root->setRawType(levels[0]["rawType"].GetInt());
    root->setRawSize(static_cast<std::uint32_t>(levels[0]["rawSize"].GetInt()));
    root->sampleFormat = oracleFormat(levels[0]["format"]);
    root->flags.raw = 1;
    // With one level the root is itself the channel under test, so `root` and the result are the
    // same object. With two, the output is linked in both directions: createDerived names its
    // parent and addDerived enters it in the root.
    if (levels.Size() == 1)
        return root;
    const LogChannelInfo::Ptr output = LogChannelInfo::createDerived(root);
    root->addDerived(output);
    output->sampleFormat = oracleFormat(levels[1]["format"]);
    return output;
}

// The cases the reference writes for `command`.
void oracleCases(const std::string& command, rapidjson::Document& document)
{
    // The fatal assertions below leave only this function, which is why callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE, and they need a void return type, which is why the document is an
    // output parameter. The folder exists only within this call; the parsed document keeps its own
    // copies of the strings and outlives both folder and text.
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate(command, {}, "make_decode_cases.py"));
    std::ifstream in(folder.path(command + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    document.Parse(text.str().c_str());
    ASSERT_FALSE(document.HasParseError());
}

ulvocom::Var oracleDouble(const rapidjson::Value& bits)
{
    // The double is built from its bit pattern rather than parsed from decimal, so negative zero,
    // infinities and NaN payloads come through unchanged.
    return ulvocom::Var(oracleHex(bits), ulvocom::Var::kDouble);
}

ulvo::RCPtr<ryn::LogSensorInfo> oracleSensor(const rapidjson::Value& json)
{
    ulvo::RCPtr<ryn::LogSensorInfo> sensor(new ryn::LogSensorInfo());
    sensor->flags = static_cast<std::uint32_t>(json["flags"].GetInt());
    sensor->byteSelect = static_cast<std::uint8_t>(json["byteSelect"].GetInt());
    sensor->bitmask = oracleHex(json["bitmask"]);
    const rapidjson::Value& k = json["scaling"];
    sensor->scaling = ulvocom::RationalFunction::fromCoefficients(oracleDouble(k[0]), oracleDouble(k[1]),
                                                                  oracleDouble(k[2]), oracleDouble(k[3]));
    std::vector<ulvocom::FunctionTable::Entry> entries;
    // The points are gathered first and handed over in one call, in the order in which the JSON
    // lists them.
    for (const rapidjson::Value& point : json["table"]["points"].GetArray())
        entries.push_back({oracleDouble(point[0]), oracleDouble(point[1])});
    sensor->table.setEntries(entries);
    sensor->table.setInterpolate(json["table"]["interpolate"].GetBool());
    return sensor;
}

// Equal values: the same type and payload, or NaN of the same type.
bool oracleSameValue(const ryn::PackedVar& value, int type, std::uint64_t payload)
{
    // The type is compared before the payload, so an integer and a double with equal bits still
    // differ. For doubles other than NaN the comparison is bitwise as well, which tells -0.0 from
    // 0.0.
    if (value.type != type)
        return false;
    if (type == ulvocom::Var::kDouble && std::isnan(std::bit_cast<double>(payload)))
        return std::isnan(std::bit_cast<double>(value.payload()));
    return value.payload() == payload;
}

TEST(DecodeOracle, RandomFormatsDecodeAsTheReferenceDoes)
{
    rapidjson::Document document;
    ASSERT_NO_FATAL_FAILURE(oracleCases("decode", document));
    const rapidjson::Value& cases = document["cases"];
    // A reference run that produced few or no cases would otherwise let the loop pass without
    // testing much.
    ASSERT_GT(cases.Size(), 1000u);
    int refused = 0;
    for (rapidjson::SizeType c = 0; c < cases.Size(); ++c)
    {
        const rapidjson::Value& oracle = cases[c];
        LogChannelInfo::Ptr root;
        const LogChannelInfo::Ptr info = oracleChain(oracle["levels"], root);
        const ryn::RawSampleLayout layout = info->getSampleLayout();
        if (oracle.HasMember("nodata"))
        {
            EXPECT_FALSE(layout.hasSamples()) << "case " << c;
            ++refused;
            continue;
        }
        ASSERT_TRUE(layout.hasSamples()) << "case " << c;
        ryn::SampleBlock block;
        // The layout comes first, then the size, and the bytes last, so that the reference's bytes
        // replace whatever the resize left in the buffer.
        block.setLayout(layout);
        const auto n = static_cast<std::uint64_t>(oracle["count"].GetInt());
        block.resize(n, false);
        block.rawBytes = oracleBytes(oracle["bytes"].GetString());
        info->convertBlock(block);
        const rapidjson::Value& expect = oracle["expect"];
        ASSERT_EQ(expect.Size(), n);
        for (rapidjson::SizeType i = 0; i < expect.Size(); ++i)
        {
            // Type and payload are compared bit for bit here; unlike the sensor test, this one
            // makes no allowance for differing NaN patterns.
            EXPECT_EQ(block.values[i].type, expect[i][0].GetInt()) << "case " << c << " sample " << i;
            EXPECT_EQ(block.values[i].payload(), oracleHex(expect[i][1])) << "case " << c << " sample " << i;
        }
        // The accessor reads the same words before the final cast.
        if (block.layout().arithmetic == 0)
        {
            EXPECT_EQ(block.rawValueAt(0).payload(), block.values[0].payload()) << "case " << c;
        }
    }
    // Proves that the generated set also exercised the refusal branch.
    EXPECT_GT(refused, 0);
}

// Every road of the sensor's conversion of a block (record fields and raw words through the
// channel's decoding and the sensor's in-place step; floats; integers of every width, byte order,
// byte selection, mask and sign; the format's arithmetic; scaling and tables) against the reference.
TEST(DecodeOracle, SensorsConvertBlocksAsTheReferenceDoes)
{
    rapidjson::Document document;
    ASSERT_NO_FATAL_FAILURE(oracleCases("sensor", document));
    const rapidjson::Value& cases = document["cases"];
    ASSERT_GT(cases.Size(), 1000u);
    // Counts cases by the raw type that the layout settled on, not by the one given in the JSON. A
    // type that was never met is created with a count of 0 by the lookup at the end and so fails
    // the check there.
    std::map<std::int32_t, int> rawTypes;
    for (rapidjson::SizeType c = 0; c < cases.Size(); ++c)
    {
        const rapidjson::Value& oracle = cases[c];
        LogChannelInfo::Ptr root;
        const LogChannelInfo::Ptr info = oracleChain(oracle["levels"], root);
        // The sensor goes in before the layout is requested, so that the layout is worked out for
        // the channel with its sensor.
        info->replaceSensor(oracleSensor(oracle["sensor"]));
        const ryn::RawSampleLayout layout = info->getSampleLayout();
        if (oracle.HasMember("nodata"))
        {
            EXPECT_FALSE(layout.hasSamples()) << "case " << c;
            continue;
        }
        ryn::SampleBlock block;
        block.setLayout(layout);
        const auto n = static_cast<std::uint64_t>(oracle["count"].GetInt());
        block.resize(n, false);
        block.rawBytes = oracleBytes(oracle["bytes"].GetString());
        // The signed 99 is a marker: a sample that the conversion fails to write keeps it and
        // shows up as a mismatch, where a default value could pass unnoticed.
        block.values.assign(n, ryn::PackedVar(ulvocom::Var::fromSigned(99)));
        info->convertBlock(block);
        ++rawTypes[layout.decodeRawType];
        const rapidjson::Value& expect = oracle["expect"];
        ASSERT_EQ(expect.Size(), n);
        for (rapidjson::SizeType i = 0; i < expect.Size(); ++i)
            EXPECT_TRUE(oracleSameValue(block.values[i], expect[i][0].GetInt(), oracleHex(expect[i][1])))
                << "case " << c << " sample " << i << ": type " << int(block.values[i].type) << " payload "
                << std::hex << block.values[i].payload() << " expected " << expect[i][1].GetString();
    }
    // Each raw type of the conversion met at least once.
    for (const std::int32_t rawType :
         {1, 2, 3, 4, 8, 0x81, 0x82, 0x83, 0x84, 0x88, 0x44, 0x48, 0x8000, 0x8001, 0x8008})
        EXPECT_GT(rawTypes[rawType], 0) << rawType;
}

} // namespace
