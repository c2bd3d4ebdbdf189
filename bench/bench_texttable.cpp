// Reading a pasted text table of 100,000 tab-separated rows (lower bound, upper bound, text) into
// a table, against a plain std::from_chars loop over the same numbers in the same text. Ours and
// the reference alternate round by round; wall and CPU time are both given, and the same ratios
// again from fresh processes (median and worst).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"

#include "ulvocom_functionstring.h"

#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using Pair = ryn::bench::PassPair;
using ryn::bench::median;

constexpr std::size_t kRows = 100000;
constexpr int kRounds = 15;

void keep(std::uint64_t value)
{
    asm volatile("" : : "r"(value) : "memory");
}

struct Bench
{
    Bench()
    {
        narrow = "Min\tMax\tText\n";
        for (std::size_t i = 0; i < kRows; ++i)
        {
            const double low = static_cast<double>(i) * 0.125;
            narrow += std::to_string(low) + "\t" + std::to_string(low + 0.125) + "\tState " +
                      std::to_string(i % 97) + "\r\n";
        }
        wide = ulvo::String(narrow);
    }

    void ours() const
    {
        const ulvo::RCPtr<ulvocom::FunctionString> table = ulvocom::FunctionString::fromText(wide);
        if (table->entries().size() != kRows)
            std::abort();
        keep(table->entries().size());
    }

    // Only the numbers: the first two fields of every line after the header.
    void reference() const
    {
        std::vector<double> numbers;
        numbers.reserve(2 * kRows);
        const char* at = narrow.data() + narrow.find('\n') + 1;
        const char* end = narrow.data() + narrow.size();
        while (at < end)
        {
            for (int field = 0; field < 2; ++field)
            {
                double value = 0;
                at = std::from_chars(at, end, value).ptr + 1;
                numbers.push_back(value);
            }
            while (at < end && *at++ != '\n')
            {
            }
        }
        keep(numbers.size());
    }

    std::string narrow;
    ulvo::String wide;
};

Pair measure()
{
    const Bench bench;
    return ryn::bench::interleavedPasses([&] { bench.ours(); }, [&] { bench.reference(); }, kRounds, 1e3);
}

int freshRound()
{
    const Pair pair = measure();
    for (const bool cpu : {false, true})
        ryn::bench::printFreshFigure(cpu ? "ratio_cpu" : "ratio_wall",
                                     median(pair.ours, cpu) / median(pair.reference, cpu));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (ryn::bench::isFreshRound(argc, argv))
        return freshRound();
    const Pair pair = measure();
    std::printf("ms per text of %zu rows, median of %d interleaved rounds:\n  %-36s %-4s %10s %10s %8s %6s\n",
                kRows, kRounds, "figure", "time", "ours", "reference", "ratio", "goal");
    for (const bool cpu : {false, true})
    {
        const double ours = median(pair.ours, cpu);
        const double reference = median(pair.reference, cpu);
        std::printf("  %-36s %-4s %10.2f %10.2f %8.3f %6.2f\n", "text table vs from_chars loop",
                    cpu ? "cpu" : "wall", ours, reference, ours / reference, 3.0);
    }
    ryn::bench::printFreshReport("ratios ours / reference", ryn::bench::runFreshProcesses());
    return 0;
}
