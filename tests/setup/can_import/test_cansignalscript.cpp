/*
 * Checks the maths scripts that decode CAN signals from logged 16-bit raw words, and the helpers
 * that decide which words a signal needs and whether it can be imported. Scripts are compared as
 * exact text for worked examples. They are also parsed, linked and executed in the maths VM
 * through runCanScript, with FixedChannels supplying the raw words and the word order, and the
 * results are matched against a bit-level reference. CanTestFrame and canSpec build the signals
 * that feed both kinds of check.
 */
#include "can_signalcount.h"
#include "can_signalscript.h"

#include "../../fixtures/fixture_folder.h"
#include "maths_builtinfunctions.h"
#include "maths_mathinfo.h"
#include "maths_mathparser.h"
#include "maths_program.h"
#include "maths_vm.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace
{

// Channels of fixed values, looked up by the names the program reads.
class FixedChannels : public ryn::MathChannelAccess
{
public:
    // The order of the values matters: each is found by its index, which has to agree with the
    // program's list of names.
    explicit FixedChannels(std::vector<ryn::MathValue> values) : m_values(std::move(values)) {}

    std::unique_ptr<ryn::MathChannelAccess> clone(std::vector<ryn::MathInstruction>&) const override
    {
        return std::make_unique<FixedChannels>(m_values);
    }
    // There is no time base: time and distance methods return fixed neutral values, and the sample
    // argument of a channel read is ignored.
    bool hasTimeBase() const override { return false; }
    std::int64_t timeBaseIndex() override { return 0; }
    std::int64_t timeBaseTime() override { return 0; }
    std::int64_t timeBaseSampleCount() override { return 1; }
    std::int64_t timeAtSample(std::int64_t) override { return 0; }
    void timesAtSamples(std::int64_t, std::int64_t count, std::int64_t* times) override
    {
        std::fill(times, times + count, 0);
    }
    std::int64_t indexAtTime(std::int64_t) override { return 0; }
    bool seekTimeBase(std::int64_t) override { return false; }
    double timeBasePeriod() override { return 0.0; }
    // The payload of a reference is the index of the channel's name in the program. at() throws
    // std::out_of_range when no value was supplied for it, which runCanScript does not catch.
    ryn::MathValue channelValue(const ryn::MathValue& reference, std::int64_t) override
    {
        return m_values.at(reference.payload);
    }
    ryn::MathValue channelRawValue(const ryn::MathValue& reference, std::int64_t) override
    {
        return m_values.at(reference.payload);
    }
    bool readChannelBlock(const ryn::MathValue&, ryn::MathRegister&, std::int64_t, std::int64_t) override
    {
        return false;
    }
    ryn::MathChannelTiming channelOf(const ryn::MathValue&) override { return {1, -1.0}; }
    void selectLayer(std::int32_t) override {}
    std::int64_t mapTime(std::int64_t time, std::int32_t) override { return time; }
    double distanceAt(std::int64_t) override { return 0.0; }
    bool lapAt(std::int64_t, ryn::MathLap&) override { return false; }
    bool lapNumbered(std::int64_t, ryn::MathLap&) override { return false; }
    double lapStartDistance(std::size_t) override { return 0.0; }
    double lapEndDistance(std::size_t) override { return 0.0; }
    std::int64_t layerTimeOrigin() override { return 0; }
    double layerDistanceOffset() override { return 0.0; }

private:
    std::vector<ryn::MathValue> m_values;
};

// The position in the array is the word number less one, and runCanScript relies on it to pair a
// name with its value.
const ryn::CanRawWordNames kRawWords{"CAN1 Test W1 raw", "CAN1 Test W2 raw", "CAN1 Test W3 raw",
                                     "CAN1 Test W4 raw"};

// "I:n" for an integer, "R:" and the 16 hex digits of a real's bits, or the failure.
std::string runCanScript(const std::string& script, const std::array<std::uint16_t, 4>& words,
                         bool wordsBigEndian)
{
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    // The function model has to be in place before parsing, since the parser is handed this info
    // to work with.
    info->functions = ryn::builtinMathFunctionModel();
    ryn::MathProgram program(info);
    // Failures are returned as text, so they can't equal an expected "I:" or "R:" result and show
    // their cause in the test's message.
    if (!ryn::parseMathText(ulvo::fromUtf8(script.c_str()), program, nullptr, info.get()).ok)
        return "parse failed";
    std::vector<ryn::MathValue> values;
    // One value is pushed per name, in the order of program.names(), or a return ends the run.
    // Skipping a name without a value would shift every later channel to the wrong word.
    for (const ulvo::String& name : program.names())
    {
        const std::string text = ulvo::toUtf8(name);
        if (text == ryn::kLogEswapChannel)
        {
            // The word order channel reads 1 when the logged words are big-endian and 0 when they
            // are not.
            values.push_back(ryn::MathValue::ofInt(wordsBigEndian ? 1 : 0));
            continue;
        }
        const auto word = std::find(kRawWords.begin(), kRawWords.end(), text);
        if (word == kRawWords.end())
            return "unknown channel " + text;
        values.push_back(ryn::MathValue::ofUInt(words[word - kRawWords.begin()]));
    }
    // The channel values must be attached before link() and execute(), and the list of names is
    // complete only after parsing.
    program.setChannelAccess(std::make_unique<FixedChannels>(std::move(values)));
    try
    {
        program.link();
        ryn::MathVM vm;
        ryn::MathRegister result;
        vm.execute(result, program, 1);
        // One sample is executed, so the result is in the first lane.
        const ryn::MathValue& lane = result.lanes[0];
        char text[64];
        // Signed and unsigned integers share the "I:" form, so only their value counts. Anything
        // else is printed as its raw bits, which makes the comparison exact and tells 0.0 from
        // -0.0.
        if (lane.tag == ryn::MathOp::Int)
            std::snprintf(text, sizeof text, "I:%" PRId64, lane.asInt());
        else if (lane.tag == ryn::MathOp::UInt)
            std::snprintf(text, sizeof text, "I:%" PRIu64, lane.asUInt());
        else
            std::snprintf(text, sizeof text, "R:%016" PRIx64, lane.payload);
        return text;
    }
    catch (const ryn::MathVMException& e)
    {
        return e.message().utf8_string();
    }
}

// A signal is added to a real frame because the script's header line contains the frame's id,
// which the spec alone lacks. The frame pointer depends on the database declared before it.
struct CanTestFrame
{
    std::unique_ptr<sdb::Database> database = sdb::Database::create();
    sdb::Frame* frame = database->createNetwork()->createFrame();

    sdb::Signal& add(const sdb::SignalSpec& spec)
    {
        sdb::Signal* signal = frame->createSignal();
        signal->setSpec(spec);
        return *signal;
    }
};

// The defaults describe a little-endian unsigned integer with factor 1 and offset 0, so a test
// states only what differs.
sdb::SignalSpec canSpec(std::uint16_t start, std::uint16_t length, std::uint8_t flags = 0,
                        std::uint8_t valueType = 0, double factor = 1.0, double offset = 0.0)
{
    sdb::SignalSpec spec;
    spec.name = "S";
    spec.startBit = start;
    spec.bitLength = length;
    spec.flags = flags;
    spec.valueType = valueType;
    spec.factor = factor;
    spec.offset = offset;
    return spec;
}

// Each line of the generated cases holds a signal layout, its scale, the four words in both byte
// orders and the expected result. One script is built per case and run twice: only the words and
// the value of log_eswap change between runs, and both must give the same answer.
TEST(CanSignalScript, DecodesAsTheBitLevelReferenceForBothWordOrders)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("cases", {"3000"}, "can_decode_ref.py"));
    std::ifstream cases(folder.path("cases.txt"));
    CanTestFrame frame;
    int checked = 0;
    int failures = 0;
    for (std::string line; std::getline(cases, line);)
    {
        std::istringstream fields(line);
        std::string order, factor, offset, kind, expected;
        int start = 0, length = 0, isSigned = 0, valueType = 0;
        std::array<std::uint16_t, 4> swapped{}, straight{};
        fields >> order >> start >> length >> isSigned >> valueType >> factor >> offset;
        for (auto& word : swapped)
            fields >> word;
        for (auto& word : straight)
            fields >> word;
        fields >> kind >> expected;
        // Stops on a short or malformed line; otherwise the leftover zeros would be checked as if
        // they were a real case.
        ASSERT_TRUE(fields) << line;
        const std::uint8_t flags = static_cast<std::uint8_t>((order == "M" ? sdb::SignalSpec::BigEndian : 0) |
                                                             (isSigned ? sdb::SignalSpec::IsSigned : 0));
        const sdb::Signal& signal =
            frame.add(canSpec(static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(length), flags,
                              static_cast<std::uint8_t>(valueType), std::strtod(factor.c_str(), nullptr),
                              std::strtod(offset.c_str(), nullptr)));
        const std::string script = ryn::canSpecScript(signal, kRawWords);
        const std::string want = kind + ":" + expected;
        for (const bool bigEndianWords : {false, true})
        {
            const std::string got = runCanScript(script, bigEndianWords ? straight : swapped, bigEndianWords);
            // The counter rises on each mismatch, but only the first ten are printed, so a broad
            // failure stays readable and still ends in the total below.
            if (got != want && ++failures <= 10)
                ADD_FAILURE() << line << "\n"
                              << script << "\nwords big-endian " << bigEndianWords << ": " << got;
        }
        ++checked;
    }
    // Without this count, an empty or truncated case file would pass with no failures.
    EXPECT_EQ(checked, 3000);
    EXPECT_EQ(failures, 0);
}

// The header line reads id, start|length, then @1 for little-endian or @0 for big-endian, a type
// mark (+ unsigned, - signed, f float, d double), and (factor,offset). A factor of 1 and an offset
// of 0 add no term to the expression. A word the signal does not touch is passed as 0 even if it
// has a name: 0|16 lies wholly in word 1, so the engine's W2 is left out.
TEST(CanSignalScript, WorkedExamplesGiveTheirScriptsExactly)
{
    CanTestFrame rpm, temps, misc, extended;
    rpm.frame->setId(256);
    temps.frame->setId(512);
    misc.frame->setId(291);
    // The header keeps the extended mark as part of the id: 0x80000000 plus 0x1ABCDEF gives the
    // 2175520239 expected below.
    extended.frame->setId(sdb::Frame::kExtendedFlag | 0x1ABCDEF);
    const ryn::CanRawWordNames engine{"CAN1 Engine W1 raw", "CAN1 Engine W2 raw", "", ""};
    const ryn::CanRawWordNames temp{"CAN1 Temps W1 raw", "", "", ""};
    const ryn::CanRawWordNames miscWords{"CAN1 Misc W1 raw", "CAN1 Misc W2 raw", "CAN1 Misc W3 raw",
                                         "CAN1 Misc W4 raw"};
    // Rows refer to the frames and word names above instead of copying them, so those have to be
    // declared first. In the signed 40-bit row, the upper 8 bits are shifted down by 32,
    // sign-extended by complement, and then joined with the lower 32 bits.
    const struct
    {
        CanTestFrame& frame;
        sdb::SignalSpec spec;
        const ryn::CanRawWordNames& words;
        const char* script;
    } rows[] = {
        {rpm, canSpec(0, 16, 0, 0, 0.25), engine,
         "#!CANSPEC:256,0|16@1+ (0.25,0)\n"
         "can_decode_le(0, 16, 'CAN1 Engine W1 raw', 0, 0, 0, 'log_eswap') * 0.25000000"},
        {temps, canSpec(7, 12, sdb::SignalSpec::BigEndian | sdb::SignalSpec::IsSigned, 0, 0.1, -40), temp,
         "#!CANSPEC:512,7|12@0- (0.1,-40)\n"
         "complement(can_decode_be(7, 12, 'CAN1 Temps W1 raw', 0, 0, 0, 'log_eswap'), 12) * 0.10000000 + "
         "-40.00000000"},
        {misc, canSpec(32, 32, 0, 1), miscWords,
         "#!CANSPEC:291,32|32@1f (1,0)\n"
         "reinterpret_float32(can_decode_le(32, 32, 0, 0, 'CAN1 Misc W3 raw', 'CAN1 Misc W4 raw', "
         "'log_eswap'))"},
        // Only the offset term; a tiny factor keeps its digits in both texts.
        {rpm, canSpec(0, 8, 0, 0, 1.0, 5.0), engine,
         "#!CANSPEC:256,0|8@1+ (1,5)\ncan_decode_le(0, 8, 'CAN1 Engine W1 raw', 0, 0, 0, 'log_eswap') + "
         "5.00000000"},
        {rpm, canSpec(0, 8, 0, 0, 1e-9, 2.5e-12), engine,
         "#!CANSPEC:256,0|8@1+ (1e-09,2.5e-12)\ncan_decode_le(0, 8, 'CAN1 Engine W1 raw', 0, 0, 0, "
         "'log_eswap') * 1e-09 + 2.5e-12"},
        // A signed double is reinterpreted, not complemented.
        {misc, canSpec(0, 64, sdb::SignalSpec::IsSigned, 2), miscWords,
         "#!CANSPEC:291,0|64@1d (1,0)\nreinterpret_float64(can_decode_le(0, 64, 'CAN1 Misc W1 raw', "
         "'CAN1 Misc W2 raw', 'CAN1 Misc W3 raw', 'CAN1 Misc W4 raw', 'log_eswap'))"},
        // Signed fields above 32 bits and unsigned 64-bit fields keep every bit as an integer.
        {rpm, canSpec(0, 40, sdb::SignalSpec::IsSigned), engine,
         "#!CANSPEC:256,0|40@1- (1,0)\nreinterpret_int(combine(complement(can_decode_le(0, 40, "
         "'CAN1 Engine W1 raw', 'CAN1 Engine W2 raw', 0, 0, 'log_eswap') >> 32, 8), can_decode_le(0, 40, "
         "'CAN1 Engine W1 raw', 'CAN1 Engine W2 raw', 0, 0, 'log_eswap'), 32))"},
        {misc, canSpec(0, 64), miscWords,
         "#!CANSPEC:291,0|64@1+ (1,0)\nreinterpret_uint(can_decode_le(0, 64, 'CAN1 Misc W1 raw', "
         "'CAN1 Misc W2 raw', 'CAN1 Misc W3 raw', 'CAN1 Misc W4 raw', 'log_eswap'))"},
        // Word 3 is used but its raw output was skipped; word 4 is logged but unused.
        {rpm, canSpec(16, 24, 0, 0), engine,
         "#!CANSPEC:256,16|24@1+ (1,0)\ncan_decode_le(16, 24, 0, 'CAN1 Engine W2 raw', 0, 0, 'log_eswap')"},
        {extended, canSpec(0, 16, 0, 0, 0.001), engine,
         "#!CANSPEC:2175520239,0|16@1+ (0.001,0)\ncan_decode_le(0, 16, 'CAN1 Engine W1 raw', 0, 0, 0, "
         "'log_eswap') * 0.00100000"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ryn::canSpecScript(row.frame.add(row.spec), row.words), row.script);
}

// Eight decimals are used where they give the number back, as in 0.25000000. With 4e-9 they would
// read 0.00000000 and with 0.123456789 they would lose the last digit, so those rows expect a form
// that keeps all digits.
TEST(CanSignalScript, ScaleTermsReadBackAsTheirNumber)
{
    const struct
    {
        double value;
        const char* text;
    } rows[] = {
        {0.25, "0.25000000"},
        {-40.0, "-40.00000000"},
        {0.1, "0.10000000"},
        {4e-9, "4e-09"},
        {1e-9, "1e-09"},
        {0.123456789, "0.123456789"},
        {1.0000000001, "1.0000000001"},
        {-0.000001, "-0.00000100"},
    };
    for (const auto& row : rows)
    {
        const std::string text = ryn::formatCanScaleTerm(row.value);
        EXPECT_EQ(text, row.text);
        // Compared exactly, without a tolerance, because the script must scale by the very same
        // double as the signal.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), row.value) << text;
    }
}

// Each word covers 16 bits, so little-endian 20|8 takes bits 20 to 27 and lies in word 2, while
// 8|16 ends at bit 23 and needs words 1 and 2. Big-endian signals run down to bit 0 of a byte and
// go on at bit 7 of the next: 0|2 uses bits 0 and 15, both in word 1. For 56|2 the second bit
// would fall in a ninth byte, so no word is reported, not even the one holding the first bit.
TEST(CanSignalScript, WordUsageFollowsTheBitNumbering)
{
    using Words = std::array<bool, 4>;
    const std::uint8_t motorola = sdb::SignalSpec::BigEndian;
    const struct
    {
        sdb::SignalSpec spec;
        Words words;
        bool oneWord;
    } rows[] = {
        {canSpec(20, 8), {false, true, false, false}, true},
        {canSpec(7, 12, motorola), {true, false, false, false}, true},
        {canSpec(8, 16), {true, true, false, false}, false},
        {canSpec(15, 16, motorola), {true, true, false, false}, false},
        {canSpec(0, 64), {true, true, true, true}, false},
        {canSpec(7, 64, motorola), {true, true, true, true}, false},
        {canSpec(63, 1), {false, false, false, true}, true},
        {canSpec(56, 1, motorola), {false, false, false, true}, true},
        // Bits past payload byte 7, and lengths the decode functions refuse: no word.
        {canSpec(60, 8), {}, false},
        {canSpec(0, 2, motorola), {true, false, false, false}, true},
        {canSpec(56, 2, motorola), {}, false},
        {canSpec(64, 8), {}, false},
        {canSpec(0, 0), {}, false},
        {canSpec(0, 65), {}, false},
        {canSpec(7, 65, motorola), {}, false},
    };
    for (const auto& row : rows)
    {
        const ryn::CanWordUsage usage = ryn::signalWordUsage(row.spec);
        EXPECT_EQ(usage.words, row.words) << row.spec.startBit << "|" << row.spec.bitLength;
        EXPECT_EQ(usage.any, row.words != Words{}) << row.spec.startBit << "|" << row.spec.bitLength;
        // A signal without any usable word does not count as fitting one word, so false has two
        // meanings here and usage.any separates them.
        EXPECT_EQ(ryn::signalFitsOneWord(row.spec), row.oneWord)
            << row.spec.startBit << "|" << row.spec.bitLength;
    }
}

// Of the selected signals, 0|8 and 0|32 are importable and only the first fits one word; 60|8, 0|0
// and 0|65 are refused.
TEST(CanSignalScript, CountSkipsUnselectedAndRefusesSignalsOutsideThePayloadWords)
{
    std::unique_ptr<sdb::Database> database = sdb::Database::create();
    sdb::Network* network = database->createNetwork();
    sdb::Frame* frame = network->createFrame();
    const sdb::SignalSpec specs[] = {canSpec(0, 8), canSpec(0, 32), canSpec(60, 8),
                                     canSpec(0, 0), canSpec(0, 65), canSpec(8, 8)};
    for (const sdb::SignalSpec& spec : specs)
        frame->createSignal()->setSpec(spec);
    // Deselecting is tried at each level: signal, frame and network. Each excluded signal would
    // change a total if it were counted: 8|8 and the second frame's 0|8 would raise importable,
    // and 0|70 in the other network would raise refused.
    frame->signal(5)->setSelected(false);
    sdb::Frame* unselected = network->createFrame();
    unselected->createSignal()->setSpec(canSpec(0, 8));
    unselected->setSelected(false);
    sdb::Network* otherNetwork = database->createNetwork();
    otherNetwork->createFrame()->createSignal()->setSpec(canSpec(0, 70));
    otherNetwork->setSelected(false);

    const ryn::CanSignalCount count = ryn::countImportableSignals(*database);
    EXPECT_EQ(count.importable, 2u);
    EXPECT_EQ(count.oneWord, 1u);
    EXPECT_EQ(count.refused, 3u);
    EXPECT_EQ(ryn::refusedSignalsMessage(count.refused).utf8_string(),
              "3 signals could not be imported: they lie outside the first eight data bytes or have no "
              "valid length.");
}

// A single value description is enough to turn the maths channel's name into Gear_raw; the
// sensor's name is built from the plain signal name.
TEST(CanSignalScript, EnumeratedNamesAndTheWordOrderChannel)
{
    sdb::SignalSpec gear = canSpec(0, 4);
    gear.name = "Gear";
    EXPECT_EQ(ryn::canMathsChannelName(gear), "Gear");
    gear.valueDescriptions.push_back({1, "First"});
    EXPECT_EQ(ryn::canMathsChannelName(gear), "Gear_raw");
    EXPECT_EQ(ryn::canEnumSensorName("Gear"), "Gear_ENUM");
    // The argument is the swap option, the inverse of the channel's value: true writes 0 and false
    // writes 1.
    EXPECT_EQ(ryn::logEswapScript(true), "# Indicates endian-ness of CAN words logged by the logger.\n0");
    EXPECT_EQ(ryn::logEswapScript(false), "# Indicates endian-ness of CAN words logged by the logger.\n1");
    // The script reads no channels, so zeroed words do. The bits 3ff0000000000000 are the double
    // 1.0: the comment line is accepted by the parser, and the literal evaluates to a real, not an
    // integer.
    EXPECT_EQ(runCanScript(ryn::logEswapScript(false), {}, false), "R:3ff0000000000000");
}

} // namespace
