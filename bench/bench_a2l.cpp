// A2L lexing speed over a generated 50 MB description, beside a plain scan of the same bytes that
// counts whitespace-separated words: the floor any tokenizer of this text pays.
#include "a2l_lexer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace
{

// Measurements, characteristics and conversion methods with comments, strings, hex and reals, about
// five bytes per token.
const std::string& a2lBenchText()
{
    // Built on the first call and shared by both benchmarks; each calls it before its timed loop,
    // so generating the text is not measured.
    static const std::string text = []
    {
        std::string out;
        // The 2 MiB above the loop's bound hold the last record's overshoot and the closing lines
        // without a reallocation.
        out.reserve(52u << 20);
        out += "/begin PROJECT P \"bench\"\n /begin MODULE M \"\"\n";
        for (int i = 0; out.size() < (50u << 20); ++i)
        {
            const std::string n = std::to_string(i);
            // For i = 13 this gives "m13.x[5]" and "ECU_ADDRESS 0x10013": the decimal digits are
            // put behind 0x as they are.
            out += "  /begin MEASUREMENT m" + n + ".x[" + std::to_string(i % 8) + "] \"speed of wheel " + n +
                   "\" UWORD CM_" + n +
                   " 0 0 -3.5e2 6.5535e4\n"
                   "    ECU_ADDRESS 0x" +
                   std::to_string(10000 + i) +
                   " /* raw */ BIT_MASK 0xFF\n"
                   "    FORMAT \"%6.2\" PHYS_UNIT \"km/h\" // wheel\n"
                   "  /end MEASUREMENT\n"
                   "  /begin COMPU_METHOD CM_" +
                   n +
                   " \"\" RAT_FUNC \"%6.2\" \"km/h\"\n"
                   "    COEFFS 0 1 0 0 0 1.25\n  /end COMPU_METHOD\n";
        }
        out += " /end MODULE\n/end PROJECT\n";
        return out;
    }();
    return text;
}

void BM_A2lLex(benchmark::State& state)
{
    A2L::SourceSet sources;
    sources.addText(a2lBenchText());
    std::int64_t tokens = 0;
    for (auto _ : state)
    {
        // A new reader and lexer per iteration start again at the beginning of the shared sources.
        A2L::SourceReader reader(sources);
        A2L::Lexer lexer(reader, A2L::Lexer::Mode::A2L, nullptr);
        // Both conditions must hold: at the end with another symbol still in look-ahead, that one
        // is taken and counted too.
        while (!(lexer.atEnd() && lexer.lookAhead() == A2L::Symbol::undefined))
        {
            lexer.next();
            ++tokens;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(a2lBenchText().size()));
    // `tokens` adds up over all iterations, so the size is multiplied by their number as well.
    state.counters["bytes/token"] =
        static_cast<double>(a2lBenchText().size()) * static_cast<double>(state.iterations()) / tokens;
}
BENCHMARK(BM_A2lLex)->Unit(benchmark::kMillisecond);

void BM_A2lWordScanReference(benchmark::State& state)
{
    const std::string& text = a2lBenchText();
    for (auto _ : state)
    {
        std::int64_t words = 0;
        bool inWord = false;
        for (const char c : text)
        {
            const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
            // A word counts at its first character, so "ab c" gives 2; this needs `inWord` from
            // the character before, hence its update comes after.
            words += !space && !inWord;
            inWord = !space;
        }
        // Nothing else uses `words`; without this the compiler could drop the scan.
        benchmark::DoNotOptimize(words);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_A2lWordScanReference)->Unit(benchmark::kMillisecond);

} // namespace
