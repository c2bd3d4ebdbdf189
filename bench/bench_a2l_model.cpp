// Building the token list of a generated 50 MB A2L description and writing it back unchanged,
// beside lexing alone (the floor of building the list) and copying the text (the floor of
// writing it back).
#include "a2l_lexer.h"
#include "a2l_token_list_builder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace
{

// Measurements and conversion methods with comments, strings, hex and reals, about five bytes per
// token.
const std::string& a2lModelBenchText()
{
    static const std::string text = []
    {
        std::string out;
        out.reserve(52u << 20);
        out += "/begin PROJECT P \"bench\"\n /begin MODULE M \"\"\n";
        for (int i = 0; out.size() < (50u << 20); ++i)
        {
            const std::string n = std::to_string(i);
            out += "  /begin MEASUREMENT m" + n + ".x[" + std::to_string(i % 8) + "] \"speed of wheel " + n +
                   "\" UWORD CM_" + n + " 0 0 -3.5e2 6.5535e4\n    ECU_ADDRESS 0x" +
                   std::to_string(10000 + i) +
                   " /* raw */ BIT_MASK 0xFF\n    FORMAT \"%6.2\" PHYS_UNIT \"km/h\" // wheel\n"
                   "  /end MEASUREMENT\n  /begin COMPU_METHOD CM_" +
                   n + " \"\" RAT_FUNC \"%6.2\" \"km/h\"\n    COEFFS 0 1 0 0 0 1.25\n  /end COMPU_METHOD\n";
        }
        out += " /end MODULE\n/end PROJECT\n";
        return out;
    }();
    return text;
}

void setA2lModelBenchBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(a2lModelBenchText().size()));
}

void BM_A2lTokenList(benchmark::State& state)
{
    A2L::Document document;
    document.sources().addText(a2lModelBenchText());
    for (auto _ : state)
        benchmark::DoNotOptimize(A2L::buildTokenList(document));
    setA2lModelBenchBytes(state);
    // The list's own memory: the tokens themselves, owned texts aside (the text has no escapes).
    state.counters["tokens"] = static_cast<double>(document.count());
    state.counters["bytes/token"] = static_cast<double>(sizeof(A2L::Token));
    state.counters["file bytes/token"] =
        static_cast<double>(a2lModelBenchText().size()) / static_cast<double>(document.count());
}
BENCHMARK(BM_A2lTokenList)->Unit(benchmark::kMillisecond);

void BM_A2lLexReference(benchmark::State& state)
{
    A2L::SourceSet sources;
    sources.addText(a2lModelBenchText());
    for (auto _ : state)
    {
        A2L::SourceReader reader(sources);
        A2L::Lexer lexer(reader, A2L::Lexer::Mode::A2L, nullptr);
        std::int64_t tokens = 0;
        while (!(lexer.atEnd() && lexer.lookAhead() == A2L::Symbol::undefined))
        {
            lexer.next();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    setA2lModelBenchBytes(state);
}
BENCHMARK(BM_A2lLexReference)->Unit(benchmark::kMillisecond);

void BM_A2lRender(benchmark::State& state)
{
    A2L::Document document;
    document.sources().addText(a2lModelBenchText());
    A2L::buildTokenList(document);
    for (auto _ : state)
        benchmark::DoNotOptimize(document.render());
    setA2lModelBenchBytes(state);
}
BENCHMARK(BM_A2lRender)->Unit(benchmark::kMillisecond);

void BM_A2lCopyReference(benchmark::State& state)
{
    const std::string& text = a2lModelBenchText();
    for (auto _ : state)
    {
        std::string copy(text.size(), '\0');
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy);
    }
    setA2lModelBenchBytes(state);
}
BENCHMARK(BM_A2lCopyReference)->Unit(benchmark::kMillisecond);

} // namespace
