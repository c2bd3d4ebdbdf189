// Preparing a schema-based setup for its logger: 5,000 logged channels in 40 log groups and 2,000
// maths channels in 200 chains of depth 10, each reading the one before it and a logged channel.
// The reference is what preparing cannot do without: parsing the same 2,000 maths texts into
// syntax trees with the maths parser alone. Rounds alternate which goes first; wall and CPU time
// are kept apart. Goal: ours at most 4x the reference. After the rounds, five fresh processes:
// median and worst.
#include "setup_issuelist.h"
#include "setup_kpsids.h"
#include "setup_setupfile.h"

#include "maths_astbuilder.h"
#include "maths_asttree.h"
#include "maths_mathparser.h"

#include "bench_freshprocesses.h"
#include "bench_pairedrounds.h"
#include "bench_tempfolder.h"

#include "ulvo_brindleitem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <time.h>
#include <vector>

namespace
{

using ryn::bench::BenchTimes;

constexpr int kLogGroups = 40;
constexpr int kChannelsPerGroup = 125;
constexpr int kChains = 200;
constexpr int kChainDepth = 10;

template<class T>
void benchSet(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

BL5_Item benchAdd(BL5_Item parent, std::uint16_t type, const std::string& name)
{
    const BL5_Item item = Brindle5::Item::appendItem(parent, type);
    BL5_setUtf8(item, ryn::kps::VID_NAME, name.c_str());
    return item;
}

std::string channelName(int group, int channel)
{
    std::string name = "G";
    name.append(std::to_string(group)).append("C").append(std::to_string(channel));
    return name;
}

std::string mathsName(int chain, int depth)
{
    std::string name = "M";
    name.append(std::to_string(chain)).append("_").append(std::to_string(depth));
    return name;
}

std::string quoted(const std::string& name)
{
    std::string text(1, '\'');
    text.append(name).push_back('\'');
    return text;
}

class MathsBenchSetup
{
public:
    MathsBenchSetup()
    {
        const BL5_Item logger = m_setup.createLoggerItem();
        benchSet<std::uint64_t>(Brindle5::Item::appendItem(logger, 264), 13514, 1);
        const BL5_Item sources = Brindle5::Item::appendItem(logger, ryn::kps::TID_SOURCE);
        for (int g = 0; g < kLogGroups; ++g)
        {
            const BL5_Item message = benchAdd(sources, 245, "Message" + std::to_string(g));
            benchSet<std::uint8_t>(message, ryn::kps::VID_LOGGING_UNIT, 1);
            benchSet<std::uint16_t>(message, 1044, 2 * kChannelsPerGroup);
            const BL5_Item group = benchAdd(logger, ryn::kps::TID_LOG_GROUP, "Group" + std::to_string(g));
            benchSet<std::uint16_t>(group, 8057, 0);
            benchSet<std::uint64_t>(group, 13514, 1 + g % 4);
            for (int c = 0; c < kChannelsPerGroup; ++c)
            {
                const BL5_Item field = benchAdd(message, 246, channelName(g, c));
                benchSet<std::uint16_t>(field, 8054, static_cast<std::uint16_t>(16 * c));
                benchSet<std::uint8_t>(field, 6074, 16);
                benchSet<std::uint8_t>(field, 6075, static_cast<std::uint8_t>(c % 2));
                benchSet<double>(field, 1011, 0.5 + c);
                ryn::kps::Item(Brindle5::Item::appendItem(group, 100)).setReference(1, ryn::kps::Item(field));
            }
        }
        for (int chain = 0; chain < kChains; ++chain)
            for (int depth = 0; depth < kChainDepth; ++depth)
            {
                const int logged = chain * kChainDepth + depth;
                const std::string input =
                    quoted(channelName(logged % kLogGroups, logged % kChannelsPerGroup));
                const std::string previous = depth == 0 ? "2.5" : quoted(mathsName(chain, depth - 1));
                const std::string text = "if(" + input + " > 100, " + previous + " * 0.5 + " + input + ", " +
                                         previous + " - abs(" + input + ") / 3.0)";
                const BL5_Item maths = benchAdd(logger, 269, mathsName(chain, depth));
                benchSet<std::uint8_t>(maths, ryn::kps::VID_PRESENT, 1);
                const std::u16string wide(text.begin(), text.end());
                BL5_setUtf16(maths, 4007, wide.c_str());
                m_texts.push_back(ulvo::fromUtf8(text.c_str()));
            }
    }

    std::size_t ours()
    {
        ryn::kps::IssueList issues;
        if (!m_setup.prepareForLogger(issues))
            throw std::runtime_error(ulvo::toUtf8(issues.firstError()->text));
        return issues.issues().size();
    }

    std::size_t reference() const
    {
        std::size_t nodes = 0;
        for (const ulvo::String& text : m_texts)
        {
            ryn::BrindleMath::AstTree tree;
            tree.setChannelNamesAllowed(true);
            ryn::BrindleMath::AstBuilder builder(tree);
            if (!ryn::parseMathText(text, builder, nullptr, nullptr).ok)
                throw std::runtime_error("parse failed");
            nodes += tree.nodes().size();
        }
        return nodes;
    }

private:
    ryn::kps::SetupFile m_setup;
    std::vector<ulvo::String> m_texts;
};

MathsBenchSetup& mathsBenchSetup()
{
    static MathsBenchSetup setup;
    return setup;
}

void runMathsRound(BenchTimes& ours, BenchTimes& reference, bool oursFirst)
{
    MathsBenchSetup& setup = mathsBenchSetup();
    const auto runOurs = [&] { benchmark::DoNotOptimize(setup.ours()); };
    const auto runReference = [&] { benchmark::DoNotOptimize(setup.reference()); };
    ryn::bench::timePair(runOurs, runReference, ours, reference, oursFirst);
}

void BM_PrepareSetupWithMaths(benchmark::State& state)
{
    ryn::bench::runPairedRounds(state, runMathsRound);
}
BENCHMARK(BM_PrepareSetupWithMaths)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    const std::filesystem::path data = ryn::bench::makeTempFolder("ryn-bench-setupmaths");
    ::setenv("RYN_DATA_DIR", data.c_str(), 1);
    if (ryn::bench::isFreshRound(argc, argv))
    {
        ryn::bench::printFreshPairedRound(runMathsRound);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport("first round, prepareForLogger / parsing the maths texts (goal <= 4)",
                                 ryn::bench::runFreshProcesses());
    return 0;
}
