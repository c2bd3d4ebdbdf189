// Definition formulas. Evaluation: (speed + 1) * (coolant - 2) + speed * 3, a 10-node formula
// whose two item references read the test definition's calibration, against the same expression
// in muParser over two variables; nanoseconds per evaluation. Compilation: 1,000 formulas read
// from a file on disk, compiled against the definition, against the same file read and cut into
// tokens by the formula lexer alone; nanoseconds per formula. Goals: at most 2 and 4 times.
// The toolkit's flags select wide strings; the Debian muParser is built narrow.
#undef _UNICODE
#include <muParser.h>

#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_pairtable.h"
#include "bench_tempfolder.h"
#include "ort_fixture.h"
#include "ulvocom_formulaa2lvm.h"

#include "ulvo_a2lformula.h"
#include "ulvo_parser_sourcestack.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using ryn::bench::median;
using ryn::bench::PassPair;

// Times two pairs of passes over one shared Bench: running a compiled formula against muParser,
// and compiling a file of formulas against only lexing it. The Bench constructor does the
// preparation, so the execute passes contain no parsing, while both compile passes read and split
// the file themselves. measure returns the times of both pairs, which main prints as a table and
// freshRound as bare ratios.
constexpr int kEvaluations = 200000;
constexpr int kFormulas = 1000;
constexpr int kRounds = 15;

// Each pass stores its sum here; a volatile write cannot be dropped, so the work behind it stays.
volatile double g_sink = 0;

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The newline that ends the last formula adds no empty line, so the file gives exactly kFormulas
// lines.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Must stay where it was built: the parser keeps pointers to this object's speed and coolant, and
// a copy's parser would still read the old ones.
struct Bench
{
    Bench()
    {
        for (const auto& [item, value] :
             {std::pair{definition.speed, 3000.0}, std::pair{definition.coolant, 85.0}})
            item->writeReal(ulvocom::Var::fromDouble(value), {}, 0);
        ulvo::parsers::ListReporter errors;
        formula.compile(
            definition.calibration.get(),
            "(channel('Engine Speed') + 1) * (channel('Coolant') - 2) + channel('Engine Speed') * 3",
            &errors);
        parser.DefineVar("speed", &speed);
        parser.DefineVar("coolant", &coolant);
        parser.SetExpr("(speed + 1) * (coolant - 2) + speed * 3");
        // The first Eval parses the text and later ones reuse the result, so parsing stays out of
        // the timed passes. The variables are still 0 here, giving -2; with 3000 and 85 the value
        // is 3001 * 83 + 9000 = 258083.
        parser.Eval();
        // The formulas are read from a disk file system, as definitions are.
        if (!std::getenv("TMPDIR"))
            ::setenv("TMPDIR", "/var/tmp", 1);
        // A TMPDIR that is already set wins; the default has to be in the environment before this
        // call.
        folder = ryn::bench::makeTempFolder("ryn-bench-formula");
        std::ofstream out(folder / "formulas.txt");
        for (int i = 0; i < kFormulas; ++i)
            out << "option('Boost Mode') ? interp(map('Fuel'), channel('RPM'), " << i << ".5) : sin(X) * "
                << i % 17 << " + (table('Cold Start') >> 2)\n";
        // Closing writes out what the stream still buffers, so the next call sees the whole file.
        out.close();
        ryn::bench::settleFile(folder / "formulas.txt");
    }

    void evaluateOurs()
    {
        double sum = 0;
        for (int i = 0; i < kEvaluations; ++i)
            sum += formula.execute();
        g_sink = sum;
    }

    void evaluateMuParser()
    {
        double sum = 0;
        for (int i = 0; i < kEvaluations; ++i)
        {
            // The variables are what the items would read.
            speed = 3000.0;
            coolant = 85.0;
            sum += parser.Eval();
        }
        g_sink = sum;
    }

    // Reading and splitting are timed here as in lexOnly, so the two passes differ only in what
    // they do with each line.
    void compileOurs()
    {
        std::size_t sum = 0;
        ulvocom::FormulaA2LVM vm;
        for (const std::string& text : linesOf(readFile(folder / "formulas.txt")))
        {
            ulvo::parsers::ListReporter errors;
            vm.compile(definition.calibration.get(), text, &errors);
            sum += vm.instructions().size();
        }
        g_sink = static_cast<double>(sum);
    }

    void lexOnly()
    {
        std::size_t sum = 0;
        for (const std::string& text : linesOf(readFile(folder / "formulas.txt")))
        {
            ulvo::parsers::SourceStack stack;
            // The stack gets pointers into text, not a string; the loop's vector keeps the line
            // alive until the lexer is done.
            stack.pushSource(text.data(), text.data() + text.size(), "formula");
            ulvo::parsers::ListReporter errors;
            ulvo::parsers::lang_formula_a2l::Lexer lexer(stack, &errors);
            // The count is one above the number of successful nextToken calls, since the first
            // turn counts before any call. It only feeds the sink.
            for (bool more = true; more; more = lexer.nextToken())
                ++sum;
        }
        g_sink = static_cast<double>(sum);
    }

    // Declared before formula, so it is built first and destroyed last; formula is compiled
    // against its calibration.
    ecutest::OrtFixture definition;
    ulvocom::FormulaA2LVM formula;
    mu::Parser parser;
    double speed = 0;
    double coolant = 0;
    std::filesystem::path folder;
};

struct Figures
{
    PassPair execute;
    PassPair compile;
};

Figures measure()
{
    Bench bench;
    // The last argument scales seconds per pass to nanoseconds per item: 1e9 / 200000 = 5000, so a
    // pass of 1 ms is 5 ns per evaluation. For the formulas the factor is 1e6.
    return {ryn::bench::interleavedPasses([&] { bench.evaluateOurs(); }, [&] { bench.evaluateMuParser(); },
                                          kRounds, 1e9 / kEvaluations),
            ryn::bench::interleavedPasses([&] { bench.compileOurs(); }, [&] { bench.lexOnly(); }, kRounds,
                                          1e9 / kFormulas)};
}

int freshRound()
{
    const Figures figures = measure();
    ryn::bench::printFreshRatios("execute", figures.execute);
    ryn::bench::printFreshRatios("compile", figures.compile);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Tested before measuring, so a fresh process measures once and never reaches
    // runFreshProcesses.
    if (ryn::bench::isFreshRound(argc, argv))
        return freshRound();
    const Figures figures = measure();
    std::printf(
        "ns per evaluation or formula, median of %d interleaved rounds:\n  %-40s %-4s %10s %10s %8s %6s\n",
        kRounds, "figure", "time", "ours", "reference", "ratio", "goal");
    constexpr ryn::bench::PairRowLayout layout{40, 1, 3, 2};
    ryn::bench::printPairRows("execute vs muParser", figures.execute, 2, layout);
    ryn::bench::printPairRows("compile vs lexer alone", figures.compile, 4, layout);
    ryn::bench::printFreshReport("ratios ours / reference", ryn::bench::runFreshProcesses());
    return 0;
}
