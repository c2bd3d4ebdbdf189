// The maths machine against muParser on the same 10-node expression, (x + 1) * (x - 2) + x * 3,
// over 2048 samples: the machine in 32 blocks of 64 lanes, muParser one evaluation per sample
// and in its bulk mode; and the built-in sin(x) against the C library's sin on the same samples.
// Items are samples, so the reports compare as time per sample.
// Compiling a script of 200 characters (parse, build, link to the channels of a log) is measured
// beside muParser parsing the same expression with variables for the channels.
// The toolkit's flags select wide strings; the Debian muParser is built narrow.
#undef _UNICODE
#include <muParser.h>
#include <omp.h>

#include "fake_math_channels.h"
#include "maths_builtinfunctions.h"
#include "maths_mathchannel.h"
#include "maths_vm.h"
#include "ulvo_fir.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

// Times maths programs in three settings, each beside muParser or a plain C++ loop: programs run
// directly on the machine or compiled from text, maths channels read through a fake log source,
// and history functions linked to a channel. The channel and history groups keep their logs in
// function-local statics, built on first use, so that this set-up stays outside the timed loops
// and is shared between rows. Results go to DoNotOptimize so that the compiler cannot drop the
// work. Rows within a group can be compared only while their expressions, sample ranges and
// constants stay in step.
constexpr int kBenchSamples = 2048;

// Runs from -100.0 in steps of 0.25 up to 411.75 at index 2047; the values are exact in binary, so
// every contender gets identical inputs.
std::vector<double> benchInputs()
{
    std::vector<double> x(kBenchSamples);
    for (int i = 0; i < kBenchSamples; ++i)
        x[i] = 0.25 * i - 100.0;
    return x;
}

// Appends the nodes in postfix order, operands before their operator. For x = 4 the sums are 5 and
// 2, their product 10, then 4 * 3 = 12, and the result 22. link() comes after the last append,
// once the program is complete.
ryn::MathProgram benchProgram()
{
    using ryn::MathOp;
    ryn::MathProgram program;
    // An operand is a 64-bit integer, so a constant travels as the bit pattern of its double; an
    // ordinary conversion would store the number 1 instead of the bits of 1.0.
    auto real = [&](double v) { program.append(MathOp::Real, std::bit_cast<std::uint64_t>(v)); };
    auto x = [&] { program.append(MathOp::Argument, 0); };
    x();
    real(1);
    program.append(MathOp::Add);
    x();
    real(2);
    program.append(MathOp::Subtract);
    program.append(MathOp::Multiply);
    x();
    real(3);
    program.append(MathOp::Multiply);
    program.append(MathOp::Add);
    program.link();
    return program;
}

ryn::MathProgram benchSineProgram()
{
    ryn::MathProgram program;
    program.append(ryn::MathOp::Argument, 0);
    const ryn::MathFunction* sine = ryn::builtinMathFunctionModel()->findFunction("sin", 1);
    // The operand of a call is the address of the function object, not a copy of it, and the last
    // 1 is the argument count, which has to agree with the count used in the lookup.
    program.append(ryn::MathOp::Call, reinterpret_cast<std::uintptr_t>(sine), 1);
    program.link();
    return program;
}

void runMathVMBench(benchmark::State& state, ryn::MathProgram program)
{
    const std::vector<double> x = benchInputs();
    std::vector<double> out(kBenchSamples);
    ryn::MathVM vm;
    // Resized before the reference below is taken; resizing the arguments later could leave that
    // reference dangling.
    vm.arguments().resize(1);
    ryn::MathRegister& arg = vm.arguments()[0];
    ryn::MathRegister result;
    for (auto _ : state)
    {
        // Each turn fills and empties a whole block, so kBenchSamples must stay a multiple of
        // kMathLanes. With a remainder, the last turn would read past x and write past out.
        for (int start = 0; start < kBenchSamples; start += ryn::kMathLanes)
        {
            arg.count = ryn::kMathLanes;
            // Copying samples into lanes, and results out again below, is inside the timed loop,
            // so the machine's figure includes the cost of feeding it.
            for (int k = 0; k < ryn::kMathLanes; ++k)
                arg.lanes[k] = ryn::MathValue::ofReal(x[start + k]);
            vm.execute(result, program, ryn::kMathLanes);
            for (int k = 0; k < ryn::kMathLanes; ++k)
                out[start + k] = result.lanes[k].asReal();
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBenchSamples);
}

void BM_MathVMExecute(benchmark::State& state)
{
    runMathVMBench(state, benchProgram());
}
BENCHMARK(BM_MathVMExecute);

void BM_MathVMSine(benchmark::State& state)
{
    runMathVMBench(state, benchSineProgram());
}
BENCHMARK(BM_MathVMSine);

void BM_LibmSine(benchmark::State& state)
{
    const std::vector<double> x = benchInputs();
    std::vector<double> out(kBenchSamples);
    for (auto _ : state)
    {
        for (int i = 0; i < kBenchSamples; ++i)
            out[i] = std::sin(x[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBenchSamples);
}
BENCHMARK(BM_LibmSine);

void BM_MuParserEval(benchmark::State& state)
{
    const std::vector<double> x = benchInputs();
    std::vector<double> out(kBenchSamples);
    double variable = 0;
    mu::Parser parser;
    // The parser keeps the address of the variable, so assigning to it in the loop is enough to
    // change x. The text is parsed at the first Eval, and the later ones reuse the result.
    parser.DefineVar("x", &variable);
    parser.SetExpr("(x + 1) * (x - 2) + x * 3");
    for (auto _ : state)
    {
        for (int i = 0; i < kBenchSamples; ++i)
        {
            variable = x[i];
            out[i] = parser.Eval();
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBenchSamples);
}
BENCHMARK(BM_MuParserEval);

void BM_MuParserBulk(benchmark::State& state)
{
    std::vector<double> x = benchInputs();
    std::vector<double> out(kBenchSamples);
    mu::Parser parser;
    // In bulk mode the address is taken as the start of an array, and evaluation i reads element
    // i. The array needs at least as many elements as the count given to Eval.
    parser.DefineVar("x", x.data());
    parser.SetExpr("(x + 1) * (x - 2) + x * 3");
    for (auto _ : state)
    {
        parser.Eval(out.data(), kBenchSamples);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBenchSamples);
}
BENCHMARK(BM_MuParserBulk);

// 200 characters: eleven channel reads, a unit suffix, comparisons and constants.
constexpr const wchar_t* kBenchScript =
    L"('Speed' [km/h] * 2 + 'Throttle' * 0.5 - 'RPM' / 60) * ('Gear' >= 2) + ('Brake' > 10) * "
    L"('Speed' - 'Speed2') / 3.6 + 'Lat' * 'Lat' + 'Long' * 'Long' - ('RPM' - 7500) * 0.001 + 1.5 + "
    L"'Steer' / 12.50625";
// The factor "* 1" stands where the other script has its unit suffix, so that muParser also has an
// operation there. A change to either text has to be made in both.
constexpr const char* kBenchMuScript =
    "(Speed * 1 * 2 + Throttle * 0.5 - RPM / 60) * (Gear >= 2) + (Brake > 10) * "
    "(Speed - Speed2) / 3.6 + Lat * Lat + Long * Long - (RPM - 7500) * 0.001 + 1.5 + "
    "Steer / 12.50625";
// The names must match those in both scripts. Speed has to stay first, because the compile
// benchmark sets the units of channel 0.
const char* const kBenchChannels[] = {"Speed",  "Throttle", "RPM",  "Gear", "Brake",
                                      "Speed2", "Lat",      "Long", "Steer"};

void BM_MathCompileScript(benchmark::State& state)
{
    std::vector<ryn::testing::FakeChannelData> channels;
    for (const char* name : kBenchChannels)
        channels.push_back(
            ryn::testing::fakeFixedRateChannel(name, 10000000, std::vector<double>(1000, 1.0)));
    // Speed is stored in m/s while the script asks for it in km/h, so that the suffix calls for a
    // real conversion; the unit system set below belongs to this.
    channels[0].units = ulvo::units::UnitID(L"m/s");
    const ulvo::RCPtr<ryn::testing::FakeLogSource> source = ryn::testing::openFakeSource(std::move(channels));
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    info->unitSystem = ulvo::units::makeUnitSystem();
    const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
    const ulvo::String script(kBenchScript);
    for (auto _ : state)
    {
        // A new program for each iteration, since parsing fills the one it is given. Parsing and
        // linking to the layers are both timed; the channels, info and script text are prepared
        // once outside.
        ryn::MathProgram program(info);
        ryn::parseMathText(script, program, nullptr, info.get());
        benchmark::DoNotOptimize(ryn::linkMathProgram(program, layers, nullptr, 0));
    }
}
BENCHMARK(BM_MathCompileScript);

void BM_MuParserCompileScript(benchmark::State& state)
{
    std::vector<double> values(std::size(kBenchChannels), 1.0);
    for (auto _ : state)
    {
        mu::Parser parser;
        // Defined inside the timed loop as the counterpart of linking to channels. The parser
        // keeps these addresses, so values must not be resized while it is in use.
        for (std::size_t i = 0; i < values.size(); ++i)
            parser.DefineVar(kBenchChannels[i], &values[i]);
        parser.SetExpr(kBenchMuScript);
        // SetExpr alone does not do the full parse, which muParser leaves to the first Eval;
        // without this call the row would miss most of the compile work. One evaluation is
        // therefore included in the time.
        benchmark::DoNotOptimize(parser.Eval());
    }
}
BENCHMARK(BM_MuParserCompileScript);

} // namespace

// Maths channels read as a view reads them: blocks of 2048 samples of a script over two
// fixed-rate in-memory channels, computed per thread or served from the channel's cache.
namespace
{

constexpr std::uint64_t kChannelBenchSamples = std::uint64_t(1) << 20;
constexpr std::uint64_t kChannelBenchBlock = 2048;

// Scripts of 3, 11 and 29 nodes over X and Y, each beside the same expression for muParser; the
// plain loops below write them out.
struct MathNodeScript
{
    const wchar_t* script;
    const char* muParserText;
};

// The index is the benchmark argument and also picks the case in BM_PlainLoopNodes. Adding or
// reordering entries means changing that switch and the DenseRange(0, 2) of the three node
// benchmarks with it.
const MathNodeScript kMathNodeScripts[] = {
    {L"'X' * 2", "X * 2"},
    {L"('X' * 2 + 'Y' / 3) * ('X' - 1)", "(X * 2 + Y / 3) * (X - 1)"},
    {L"('X' * 2 + 'Y' / 3) * ('X' - 1) - ('Y' * 'Y' + 'X' * 0.5) / ('X' + 4) + ('Y' > 100) * 'X'",
     "(X * 2 + Y / 3) * (X - 1) - (Y * Y + X * 0.5) / (X + 4) + (Y > 100) * X"},
};

// Holds the sample arrays, the log source that serves them and the maths channels over it.
// muParser and the plain loops read x and y directly, so the arrays must keep their size and
// contents after construction.
struct MathChannelBenchLog
{
    std::vector<double> x;
    std::vector<double> y;
    ulvo::RCPtr<ryn::testing::FakeLogSource> source;
    ulvo::RCPtr<ryn::MathChannel> computed;
    ulvo::RCPtr<ryn::MathChannel> cached;
    std::vector<ulvo::RCPtr<ryn::MathChannel>> nodes;

    MathChannelBenchLog() : x(kChannelBenchSamples), y(kChannelBenchSamples)
    {
        for (std::uint64_t i = 0; i < kChannelBenchSamples; ++i)
        {
            // X repeats every 1000 samples within 0 to 9.99 and Y every 777 within 0 to 388;
            // sample 1000 has X = 0 and Y = 223 * 0.5 = 111.5. Y thus falls on both sides of the
            // 100 that the longest script compares with, and its divisor X + 4 never reaches zero.
            x[i] = static_cast<double>(i % 1000) * 0.01;
            y[i] = static_cast<double>(i % 777) * 0.5;
        }
        // Samples lie 1,000,000 ns apart, so the end time passed last is the sample count times
        // that step, about 1048.6 seconds.
        source = ryn::testing::openFakeSource({ryn::testing::fakeFixedRateChannel(L"X", 1000000, x),
                                               ryn::testing::fakeFixedRateChannel(L"Y", 1000000, y)},
                                              static_cast<std::int64_t>(kChannelBenchSamples) * 1000000);
        // As a WNLOG log's source reads its floats: many channels a block at a time into columns.
        source->offerRealColumns(true);
        ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
        info->functions = ryn::builtinMathFunctionModel();
        computed = make(L"Computed", false, info);
        cached = make(L"Cached", true, info);
        // Goes through the whole cached channel once before any timing, so that the measured reads
        // find the cache filled instead of paying to fill it.
        read(*cached, 0, kChannelBenchSamples);
        for (const MathNodeScript& script : kMathNodeScripts)
            nodes.push_back(make(ulvo::String::withNumber(L"Nodes ", static_cast<int>(nodes.size())), false,
                                 info, script.script));
    }

    // Adds the channel to the source and gives it its functions through the context before
    // compiling, as the script refers to other channels of that source. A script that does not
    // compile throws, so a broken channel never reaches a timed loop.
    ulvo::RCPtr<ryn::MathChannel> make(const ulvo::String& name, bool cache,
                                       const ulvo::RCPtr<ryn::MathInfo>& info,
                                       const ulvo::String& script = L"'X' * 2 + 'Y' / 3")
    {
        ryn::LogChannelInfoPtr definition = ryn::LogChannelInfo::create();
        definition->name = name;
        definition->script = script;
        // Apart from the name, this flag is the only difference between the Computed and Cached
        // channels; here it is what selects reading through the cache.
        definition->flags.calculatedDistance = cache;
        ulvo::RCPtr<ryn::MathChannel> channel(new ryn::MathChannel(definition, source.get()));
        source->addChannel(channel);
        channel->setMathContext(info);
        if (!channel->compile().ok)
            throw std::runtime_error("maths channel bench: compile failed");
        return channel;
    }

    // Reads [first, first + count) in blocks; the number of samples delivered.
    static std::uint64_t read(ryn::MathChannel& channel, std::uint64_t first, std::uint64_t count)
    {
        ryn::SampleBlock block;
        std::uint64_t delivered = 0;
        // Always asks for whole blocks, so count should be a multiple of 2048: a count of 3000
        // would request 4096 samples, and the total could then differ from count, which the
        // callers take as a failed read. 131,072 samples make 64 blocks.
        for (std::uint64_t at = first; at < first + count; at += kChannelBenchBlock)
        {
            block.resize(kChannelBenchBlock, false);
            block.firstIndex = at;
            delivered += channel.readSamples(block, nullptr);
            benchmark::DoNotOptimize(block.values.data());
        }
        return delivered;
    }
};

// Initialisation of a local static is thread-safe: when eight benchmark threads arrive together,
// one builds the log and the others wait for it.
MathChannelBenchLog& mathChannelBenchLog()
{
    static MathChannelBenchLog log;
    return log;
}

void runMathChannelRead(benchmark::State& state, bool cache)
{
    MathChannelBenchLog& log = mathChannelBenchLog();
    ryn::MathChannel& channel = cache ? *log.cached : *log.computed;
    // Each thread reads its own stretch, as several views would.
    const std::uint64_t stretch = kChannelBenchSamples / static_cast<std::uint64_t>(state.threads());
    const std::uint64_t first = stretch * static_cast<std::uint64_t>(state.thread_index());
    // The cap gives each thread the same amount of work at either thread count. One thread has a
    // stretch of 1,048,576 but reads 131,072; with eight, the stretch is exactly 131,072 and
    // thread 3 starts at 393,216.
    const std::uint64_t count = std::min<std::uint64_t>(stretch, std::uint64_t(1) << 17);
    std::uint64_t samples = 0;
    bool complete = true;
    for (auto _ : state)
    {
        const std::uint64_t delivered = MathChannelBenchLog::read(channel, first, count);
        complete = complete && delivered == count;
        samples += delivered;
    }
    // Checked after the loop, so that the test costs little in the timing. A short read turns the
    // row into an error, since it would otherwise pass for a fast one.
    if (!complete)
        state.SkipWithError("a read delivered fewer samples than asked");
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
}

void BM_MathChannelReadComputed(benchmark::State& state)
{
    runMathChannelRead(state, false);
}
// Wall time is what shows whether eight threads together deliver more samples per second than one;
// processor time would add up across them.
BENCHMARK(BM_MathChannelReadComputed)->Threads(1)->Threads(8)->UseRealTime();

void BM_MathChannelReadCached(benchmark::State& state)
{
    runMathChannelRead(state, true);
}
BENCHMARK(BM_MathChannelReadCached)->UseRealTime();

// Argument: the index into kMathNodeScripts. One thread; items are samples.
constexpr std::uint64_t kNodeBenchSamples = std::uint64_t(1) << 17;

void BM_MathChannelNodes(benchmark::State& state)
{
    ryn::MathChannel& channel = *mathChannelBenchLog().nodes.at(static_cast<std::size_t>(state.range(0)));
    std::uint64_t samples = 0;
    bool complete = true;
    for (auto _ : state)
    {
        const std::uint64_t delivered = MathChannelBenchLog::read(channel, 0, kNodeBenchSamples);
        complete = complete && delivered == kNodeBenchSamples;
        samples += delivered;
    }
    if (!complete)
        state.SkipWithError("a read delivered fewer samples than asked");
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
}
BENCHMARK(BM_MathChannelNodes)->ArgName("script")->DenseRange(0, 2);

// muParser's bulk mode on one thread (its OpenMP team limited to one) over the same arrays.
void BM_MuParserNodesBulk(benchmark::State& state)
{
    MathChannelBenchLog& log = mathChannelBenchLog();
    std::vector<double> out(kNodeBenchSamples);
    // Set before the first Eval, and it stays in force afterwards for parallel regions that this
    // thread starts.
    omp_set_num_threads(1);
    mu::Parser parser;
    // The arrays hold 1,048,576 samples, of which Eval reads the first 131,072, the same stretch
    // that BM_MathChannelNodes reads through the channel.
    parser.DefineVar("X", log.x.data());
    parser.DefineVar("Y", log.y.data());
    parser.SetExpr(kMathNodeScripts[state.range(0)].muParserText);
    for (auto _ : state)
    {
        parser.Eval(out.data(), static_cast<int>(kNodeBenchSamples));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kNodeBenchSamples));
}
BENCHMARK(BM_MuParserNodesBulk)->ArgName("script")->DenseRange(0, 2);

// The floor: the expression written out as a loop over the arrays, inlined.
template<class Fn>
void runPlainLoopNodes(benchmark::State& state, Fn plain)
{
    MathChannelBenchLog& log = mathChannelBenchLog();
    std::vector<double> out(kNodeBenchSamples);
    const double* x = log.x.data();
    const double* y = log.y.data();
    for (auto _ : state)
    {
        for (std::uint64_t i = 0; i < kNodeBenchSamples; ++i)
            out[i] = plain(x[i], y[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kNodeBenchSamples));
}

void BM_PlainLoopNodes(benchmark::State& state)
{
    // The cases repeat kMathNodeScripts by hand, with the default standing for index 2. For x = 4
    // and y = 6 they give 8, 30 and 25.25; in the last, y > 100 counts as 0 or 1, so it adds x
    // only above the threshold.
    switch (state.range(0))
    {
    case 0:
        return runPlainLoopNodes(state, [](double x, double) { return x * 2; });
    case 1:
        return runPlainLoopNodes(state, [](double x, double y) { return (x * 2 + y / 3) * (x - 1); });
    default:
        return runPlainLoopNodes(
            state, [](double x, double y)
            { return (x * 2 + y / 3) * (x - 1) - (y * y + x * 0.5) / (x + 4) + (y > 100) * x; });
    }
}
BENCHMARK(BM_PlainLoopNodes)->ArgName("script")->DenseRange(0, 2);

// History functions over a 100 Hz channel of 100,000 samples held in memory: a 51-tap low-pass
// and the trapezoidal integral read forwards in blocks of 64, and the integral at random single
// samples. Each beside the same arithmetic written as a plain loop over the samples.
constexpr std::int64_t kHistorySamples = 100000;

struct HistoryBench
{
    std::vector<double> x;
    ulvo::RCPtr<ryn::testing::FakeLogSource> source;

    HistoryBench()
    {
        // A slow sine with a period of about 628 samples plus a weak one of about 4.8. At 100 Hz
        // these are roughly 0.16 Hz and 20.7 Hz, so the 5 Hz low-pass keeps the first and damps
        // the second.
        for (std::int64_t i = 0; i < kHistorySamples; ++i)
            x.push_back(std::sin(static_cast<double>(i) * 0.01) +
                        0.1 * std::sin(static_cast<double>(i) * 1.3));
        source = ryn::testing::openFakeSource({ryn::testing::fakeFixedRateChannel(L"x", 10000000, x)}, 0);
    }

    // Each call builds its own info and program over the one shared source, so the state that one
    // benchmark's program gathers is not seen by another.
    ryn::MathProgram link(const wchar_t* script) const
    {
        ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
        info->functions = ryn::builtinMathFunctionModel();
        return ryn::testing::linkedScript(script, {ryn::makeLayerRecord(source)}, info);
    }
};

const HistoryBench& historyBench()
{
    static const HistoryBench bench;
    return bench;
}

void runHistoryForwards(benchmark::State& state, const wchar_t* script)
{
    ryn::MathProgram program = historyBench().link(script);
    ryn::MathVM vm;
    ryn::MathRegister result;
    for (auto _ : state)
    {
        // A fresh copy each time, so that no state from the previous pass is reused.
        state.PauseTiming();
        std::unique_ptr<ryn::MathProgram> copy = program.clone();
        state.ResumeTiming();
        for (std::int64_t first = 0; first < kHistorySamples; first += ryn::kMathLanes)
        {
            // Every block is placed by its first sample before it runs. As 100,000 is 1562 blocks
            // of 64 and 32 over, the last run is limited to 32 lanes.
            copy->seekTimeBase(first);
            vm.execute(result, *copy, std::min<std::int64_t>(ryn::kMathLanes, kHistorySamples - first));
            benchmark::DoNotOptimize(result.lanes.payloads[0]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kHistorySamples);
}

void BM_HistoryFilterLowPass51(benchmark::State& state)
{
    runHistoryForwards(state, L"filter_lp('x', 5)");
}
BENCHMARK(BM_HistoryFilterLowPass51)->Unit(benchmark::kMillisecond);

void BM_PlainConvolution51(benchmark::State& state)
{
    const std::vector<double>& x = historyBench().x;
    ulvo::dsp::FirKernel kernel;
    // The cutoff is a fraction of the sampling rate: 5 Hz of 100 Hz is 0.05, matching
    // filter_lp('x', 5) in the row above.
    kernel.makeLowPass(0.05, 51);
    std::vector<double> out(x.size());
    for (auto _ : state)
    {
        for (std::size_t n = 0; n < x.size(); ++n)
        {
            double y = 0;
            for (std::size_t i = 0; i < 51; ++i)
            {
                // The window is centred on n and reaches 25 samples to each side, with samples
                // beyond the ends taken as zero. At n = 0 the first 25 taps fall on negative
                // positions, and i = 25 reads x[0]. The arithmetic is signed because an unsigned n
                // - 25 would wrap round.
                const std::int64_t j = static_cast<std::int64_t>(n) - 25 + static_cast<std::int64_t>(i);
                y += kernel[50 - i] * (j >= 0 && j < static_cast<std::int64_t>(x.size()) ? x[j] : 0.0);
            }
            out[n] = y;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kHistorySamples);
}
BENCHMARK(BM_PlainConvolution51)->Unit(benchmark::kMillisecond);

void BM_HistoryIntegrateForwards(benchmark::State& state)
{
    runHistoryForwards(state, L"integrate('x')");
}
BENCHMARK(BM_HistoryIntegrateForwards)->Unit(benchmark::kMillisecond);

void BM_PlainTrapezoidSum(benchmark::State& state)
{
    const std::vector<double>& x = historyBench().x;
    std::vector<double> out(x.size());
    for (auto _ : state)
    {
        double total = 0;
        out[0] = 0;
        for (std::size_t k = 1; k < x.size(); ++k)
        {
            // 0.01 is the sample spacing in seconds at 100 Hz. Neighbouring samples 1 and 3 add
            // 0.01 * 4 * 0.5 = 0.02; the first output is 0, as no interval precedes it.
            total += 0.01 * (x[k - 1] + x[k]) * 0.5;
            out[k] = total;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kHistorySamples);
}
BENCHMARK(BM_PlainTrapezoidSum)->Unit(benchmark::kMillisecond);

// One sample at a random place of a program that has read the whole channel once, so that its
// checkpoints are there; items are evaluations.
void BM_HistoryIntegrateRandom(benchmark::State& state)
{
    ryn::MathProgram program = historyBench().link(L"integrate('x')");
    ryn::MathVM vm;
    ryn::MathRegister result;
    // This pass runs before timing and on the same program that is measured. A clone made for each
    // iteration, as in the forward runs, would defeat the purpose here.
    for (std::int64_t first = 0; first < kHistorySamples; first += ryn::kMathLanes)
    {
        program.seekTimeBase(first);
        vm.execute(result, program, std::min<std::int64_t>(ryn::kMathLanes, kHistorySamples - first));
    }
    // A fixed seed gives the same sequence of places in every run, so that results can be
    // compared.
    std::mt19937 random(5);
    std::uniform_int_distribution<std::int64_t> pick(0, kHistorySamples - 1);
    for (auto _ : state)
    {
        // Drawing the position is timed along with the seek and the one-lane execution. Both
        // bounds of the distribution are inclusive, hence the - 1 above.
        program.seekTimeBase(pick(random));
        vm.execute(result, program, 1);
        benchmark::DoNotOptimize(result.lanes.payloads[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HistoryIntegrateRandom);

} // namespace
