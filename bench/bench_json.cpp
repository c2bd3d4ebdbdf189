// JSON reading speed over a generated multi-megabyte document: the document parser that builds
// values, and the pull parser skipping the whole document.
#include "ulvo_json.h"
#include "ulvo_json_parser.h"
#include "ulvo_parser_diagnostic.h"
#include "ulvo_parser_sourcestack.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// About 4 MB of channel records: objects, arrays, numbers of every form and escaped strings.
const std::string& document()
{
    static const std::string text = []
    {
        std::string out = "{\"channels\":[";
        for (int i = 0; i < 20000; ++i)
        {
            if (i)
                out += ',';
            const std::string n = std::to_string(i);
            out += "{\"name\":\"Channel \\\"" + n + "\\\" \\u00e9t\\u00e9\",\"id\":" + n +
                   ",\"scale\":" + std::to_string(i * 0.001) + ",\"offset\":-1.5e-3,\"enabled\":true," +
                   "\"samples\":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16],\"unit\":null}";
        }
        out += "]}";
        return out;
    }();
    return text;
}

void documentParser(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state)
    {
        ulvo::JsonValue value;
        const auto diagnostic = value.parse(text.data(), text.data() + text.size());
        benchmark::DoNotOptimize(diagnostic);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(documentParser)->Unit(benchmark::kMillisecond);

void pullParserSkip(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state)
    {
        ulvo::parsers::SourceStack source;
        source.pushSource(text.data(), text.data() + text.size(), "bench.json");
        ulvo::parsers::ListReporter reporter;
        ulvo::parsers::lang_jsonx::Parser parser(source, &reporter);
        parser.start();
        benchmark::DoNotOptimize(parser.skipValue());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(pullParserSkip)->Unit(benchmark::kMillisecond);

} // namespace
