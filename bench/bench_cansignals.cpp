// The decode scripts the CAN database import writes for its maths channels (Intel and Motorola,
// signed and unsigned, a float, scaled), each evaluated by the maths machine over 10 M samples of
// four logged words, beside a plain C++ loop extracting the same bits from the same words; in the
// same run, interleaved, then the same ratio from fresh processes. Everything is in memory.
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_pairtable.h"
#include "can_signalscript.h"
#include "maths_builtinfunctions.h"
#include "maths_mathinfo.h"
#include "maths_mathparser.h"
#include "maths_program.h"
#include "maths_vm.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{

// Four words of two bytes make 80 MB of input at this count, and each of the two output arrays in
// measure() takes another 80 MB.
constexpr std::int64_t kSamples = 10'000'000;
constexpr int kRounds = 5;
// The position in this list is the word's index in the payload. linkedScript() turns names into
// columns by it, so the order must not change.
const ryn::CanRawWordNames kWordNames{"CAN1 Bench W1 raw", "CAN1 Bench W2 raw", "CAN1 Bench W3 raw",
                                      "CAN1 Bench W4 raw"};

// The start bit counts eight bits per byte of the payload. It names the lowest bit of a
// little-endian signal and the highest bit of a big-endian one, as plainDecode() shows.
struct BenchSignal
{
    std::uint16_t start;
    std::uint16_t length;
    bool bigEndian;
    bool isSigned;
    std::uint8_t valueType;
    double factor;
    double offset;
};

// One of each kind the import writes.
constexpr BenchSignal kSignals[] = {
    {4, 12, false, false, 0, 0.25, 0.0}, {23, 16, true, true, 0, 0.1, -40.0},
    {32, 32, false, false, 1, 1.0, 0.0}, {55, 8, true, false, 0, 1.0, 0.0},
    {0, 64, false, true, 0, 1e-9, 0.0},
};

// The four logged words of each sample, one array per word.
using Words = std::array<std::vector<std::uint16_t>, 4>;

// The words are made on the first call and then shared by the scripts and the plain loop. The
// fixed seed gives every process the same samples.
const Words& benchWords()
{
    static const Words words = []
    {
        Words made;
        std::mt19937_64 random(7);
        for (std::vector<std::uint16_t>& word : made)
        {
            word.resize(kSamples);
            for (std::uint16_t& value : word)
                value = static_cast<std::uint16_t>(random());
        }
        return made;
    }();
    return words;
}

// The raw word channels by sample index, and the logger's word order as a constant channel.
class WordChannels : public ryn::MathChannelAccess
{
public:
    // Per name the program reads: the word, or -1 for the word order.
    explicit WordChannels(std::vector<int> columns) : m_columns(std::move(columns)) {}

    // A clone has the same columns but a position of its own, starting at 0, so seeking in one
    // does not move the other.
    std::unique_ptr<ryn::MathChannelAccess> clone(std::vector<ryn::MathInstruction>&) const override
    {
        return std::make_unique<WordChannels>(m_columns);
    }
    bool hasTimeBase() const override { return true; }
    std::int64_t timeBaseIndex() override { return m_index; }
    std::int64_t timeBaseTime() override { return m_index; }
    std::int64_t timeBaseSampleCount() override { return kSamples; }
    std::int64_t timeAtSample(std::int64_t index) override { return index; }
    void timesAtSamples(std::int64_t first, std::int64_t count, std::int64_t* times) override
    {
        for (std::int64_t i = 0; i < count; ++i)
            times[i] = first + i;
    }
    std::int64_t indexAtTime(std::int64_t time) override { return time; }
    // Accepts any index without a range check; the loop in measure() stays below kSamples.
    bool seekTimeBase(std::int64_t index) override
    {
        m_index = index;
        return true;
    }
    double timeBasePeriod() override { return 0.001; }
    ryn::MathValue channelValue(const ryn::MathValue& reference, std::int64_t time) override
    {
        // The payload of the reference is the position of a name in the program's name list, the
        // order in which linkedScript() filled the columns. A position outside the list throws.
        const int column = m_columns.at(reference.payload);
        // The word order channel reads as the constant 0, whatever the time.
        return column < 0
                   ? ryn::MathValue::ofInt(0)
                   : ryn::MathValue::ofUInt(
                         benchWords()[static_cast<std::size_t>(column)][static_cast<std::size_t>(time)]);
    }
    ryn::MathValue channelRawValue(const ryn::MathValue& reference, std::int64_t time) override
    {
        return channelValue(reference, time);
    }
    bool readChannelBlock(const ryn::MathValue& reference, ryn::MathRegister& reg, std::int64_t first,
                          std::int64_t) override
    {
        const int column = m_columns.at(reference.payload);
        // No array lies behind the word order, so there is no block to hand out; its value comes
        // from channelValue().
        if (column < 0)
            return false;
        const std::uint16_t* word = benchWords()[static_cast<std::size_t>(column)].data() + first;
        // Copies as many lanes as the register asks for, so first plus that count must not pass
        // kSamples. The shortened last block in measure() sees to this.
        for (std::int64_t k = 0; k < reg.count; ++k)
            reg.lanes[k] = ryn::MathValue::ofUInt(word[k]);
        // Neighbouring lanes now hold different samples, so the register must not pass as one
        // repeated value.
        reg.uniform = false;
        return true;
    }
    // The words are stored as logged: their raw values are the values.
    bool readChannelRawBlock(const ryn::MathValue& reference, ryn::MathRegister& reg, std::int64_t first,
                             std::int64_t firstTime) override
    {
        return readChannelBlock(reference, reg, first, firstTime);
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
    std::vector<int> m_columns;
    std::int64_t m_index = 0;
};

// Takes the way of the import: a signal is described in a database, canSpecScript() writes its
// script, and the parsed script is linked to the word arrays. The database lives only in this
// function; the program is built from the script's text.
std::unique_ptr<ryn::MathProgram> linkedScript(const BenchSignal& signal)
{
    std::unique_ptr<sdb::Database> database = sdb::Database::create();
    sdb::Signal* made = database->createNetwork()->createFrame()->createSignal();
    sdb::SignalSpec spec;
    spec.name = "S";
    spec.startBit = signal.start;
    spec.bitLength = signal.length;
    spec.setFlag(sdb::SignalSpec::BigEndian, signal.bigEndian);
    spec.setFlag(sdb::SignalSpec::IsSigned, signal.isSigned);
    spec.valueType = signal.valueType;
    spec.factor = signal.factor;
    spec.offset = signal.offset;
    made->setSpec(spec);
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    info->functions = ryn::builtinMathFunctionModel();
    auto program = std::make_unique<ryn::MathProgram>(info);
    const std::string script = ryn::canSpecScript(*made, kWordNames);
    // A script that does not parse ends the process and prints its text, since a round without it
    // would compare unequal work.
    if (!ryn::parseMathText(ulvo::fromUtf8(script.c_str()), *program, nullptr, info.get()).ok)
    {
        std::fprintf(stderr, "script does not parse:\n%s\n", script.c_str());
        std::exit(1);
    }
    std::vector<int> columns;
    // Names are matched in the order the program lists them. If it listed W2, the word order and
    // W1, the columns would be 1, -1 and 0. Any name that is not one of the four words counts as
    // the word order.
    for (const ulvo::String& name : program->names())
    {
        const auto word = std::find(kWordNames.begin(), kWordNames.end(), ulvo::toUtf8(name));
        columns.push_back(word == kWordNames.end() ? -1 : static_cast<int>(word - kWordNames.begin()));
    }
    program->setChannelAccess(std::make_unique<WordChannels>(std::move(columns)));
    // Linking comes last, when the names are parsed and the channel access is in place.
    program->link();
    return program;
}

// The payload's bits as the logger stores them: word w holds bytes 2w and 2w + 1, low byte first.
std::uint64_t payloadOf(const Words& words, std::size_t sample)
{
    std::uint64_t payload = 0;
    // Widened before the shift, because a 16-bit word would be promoted only to int and word 3
    // moves up by 48 bits. Words 0x0201, 0x0403, 0x0605 and 0x0807 give 0x0807060504030201.
    for (std::size_t w = 0; w < 4; ++w)
        payload |= static_cast<std::uint64_t>(words[w][sample]) << (16 * w);
    return payload;
}

// Reduces both byte orders to one shift and one mask, then turns the raw bits into a number and
// scales it.
double plainDecode(const BenchSignal& signal, std::uint64_t payload)
{
    const unsigned length = signal.length;
    unsigned low = signal.start;
    if (signal.bigEndian)
    {
        // Swapping the bytes makes a big-endian signal contiguous, with byte 0 on top. Start 23
        // and length 16 give low = 5 * 8 + 7 - 16 + 1 = 32, so bits 32 to 47 hold bytes 2 and 3.
        payload = __builtin_bswap64(payload);
        low = (7 - signal.start / 8) * 8 + signal.start % 8 - length + 1;
    }
    // A shift by 64 is undefined in C++, so the full-width signal gets its mask separately.
    const std::uint64_t mask = length >= 64 ? ~0ull : (1ull << length) - 1;
    const std::uint64_t raw = (payload >> low) & mask;
    double value = 0;
    if (signal.valueType == 1)
        value = std::bit_cast<float>(static_cast<std::uint32_t>(raw));
    else if (signal.isSigned && length < 64 && (raw >> (length - 1)) != 0)
        value = static_cast<double>(static_cast<std::int64_t>(raw | ~mask));
    else
        value =
            signal.isSigned ? static_cast<double>(static_cast<std::int64_t>(raw)) : static_cast<double>(raw);
    return value * signal.factor + signal.offset;
}

ryn::bench::PassPair measure()
{
    // Also creates the random words if they do not exist yet, which keeps that work out of the
    // timed passes. The scripts are likewise parsed and linked before the first pass.
    const Words& words = benchWords();
    std::vector<std::unique_ptr<ryn::MathProgram>> programs;
    for (const BenchSignal& signal : kSignals)
        programs.push_back(linkedScript(signal));
    std::vector<std::uint64_t> engineOut(kSamples);
    std::vector<double> plainOut(kSamples);
    const auto ours = [&]
    {
        ryn::MathVM vm;
        ryn::MathRegister result;
        for (const std::unique_ptr<ryn::MathProgram>& program : programs)
            for (std::int64_t first = 0; first < kSamples; first += ryn::kMathLanes)
            {
                // The last block is cut to the samples that remain, so neither the word arrays nor
                // the output is overrun.
                const std::int64_t count = std::min<std::int64_t>(ryn::kMathLanes, kSamples - first);
                // execute() is given a count but no start, so the position has to be set before
                // each block.
                program->seekTimeBase(first);
                vm.execute(result, *program, count);
                // Copies the 64-bit payloads as they are, whatever type the lanes have. Each
                // script writes over the output of the one before, as each signal does in the
                // plain loop.
                std::memcpy(engineOut.data() + first, &result.lanes.payloads[0],
                            static_cast<std::size_t>(count) * sizeof(std::uint64_t));
            }
        benchmark::DoNotOptimize(engineOut.data());
    };
    const auto reference = [&]
    {
        for (const BenchSignal& signal : kSignals)
            for (std::size_t n = 0; n < static_cast<std::size_t>(kSamples); ++n)
                plainOut[n] = plainDecode(signal, payloadOf(words, n));
        benchmark::DoNotOptimize(plainOut.data());
    };
    return ryn::bench::interleavedPasses(ours, reference, kRounds, 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    // A fresh process prints its ratios and returns here, before the call below that would start
    // more processes.
    if (ryn::bench::isFreshRound(argc, argv))
    {
        const ryn::bench::PassPair pair = measure();
        ryn::bench::printFreshRatios("script", pair);
        return 0;
    }
    const ryn::bench::PassPair pair = measure();
    std::printf(
        "%zu signals x %lld samples, median of %d interleaved rounds:\n  %-44s %-4s %10s %10s %8s %6s\n",
        std::size(kSignals), static_cast<long long>(kSamples), kRounds, "figure", "time", "ours", "reference",
        "ratio", "goal");
    ryn::bench::printPairRows("CAN scripts vs plain bit loop (ms)", pair, 20.0);
    ryn::bench::printFreshReport("ratios ours / reference", ryn::bench::runFreshProcesses());
    return 0;
}
