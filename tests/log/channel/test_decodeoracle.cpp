#include "log_channelinfo.h"
#include "log_sampleblock.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

using ryn::LogChannelInfo;

std::uint64_t oracleHex(const rapidjson::Value& text)
{
    return std::stoull(text.GetString(), nullptr, 16);
}

std::vector<std::uint8_t> oracleBytes(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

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
    root = LogChannelInfo::create();
    root->setRawType(levels[0]["rawType"].GetInt());
    root->setRawSize(static_cast<std::uint32_t>(levels[0]["rawSize"].GetInt()));
    root->sampleFormat = oracleFormat(levels[0]["format"]);
    root->flags.raw = 1;
    if (levels.Size() == 1)
        return root;
    const LogChannelInfo::Ptr output = LogChannelInfo::createDerived(root);
    root->addDerived(output);
    output->sampleFormat = oracleFormat(levels[1]["format"]);
    return output;
}

TEST(DecodeOracle, RandomFormatsDecodeAsTheReferenceDoes)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("decode", {}, "make_decode_cases.py"));
    std::ifstream in(folder.path("decode.json"));
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    ASSERT_FALSE(document.HasParseError());
    const rapidjson::Value& cases = document["cases"];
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
        block.setLayout(layout);
        const auto n = static_cast<std::uint64_t>(oracle["count"].GetInt());
        block.resize(n, false);
        block.rawBytes = oracleBytes(oracle["bytes"].GetString());
        info->convertBlock(block);
        const rapidjson::Value& expect = oracle["expect"];
        ASSERT_EQ(expect.Size(), n);
        for (rapidjson::SizeType i = 0; i < expect.Size(); ++i)
        {
            EXPECT_EQ(block.values[i].type, expect[i][0].GetInt()) << "case " << c << " sample " << i;
            EXPECT_EQ(block.values[i].payload(), oracleHex(expect[i][1])) << "case " << c << " sample " << i;
        }
        // The accessor reads the same words before the final cast.
        if (block.layout().arithmetic == 0)
            EXPECT_EQ(block.rawValueAt(0).payload(), block.values[0].payload()) << "case " << c;
    }
    EXPECT_GT(refused, 0);
}

} // namespace
