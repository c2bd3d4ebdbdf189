// JSON reading speed over a generated multi-megabyte document, beside RapidJSON over the same text:
// our document parser against `Document::Parse`, our pull parser skipping the whole document
// against `Reader` with a handler that keeps nothing, and the peak heap of a 64 MB document.
//
// The heap is kept warm: glibc is told never to trim its top or map large blocks on their own
// (up to 32 MiB), so every iteration after the first reuses memory the process already touched.
#include "ulvo_json.h"
#include "ulvo_json_parser.h"
#include "ulvo_parser_diagnostic.h"
#include "ulvo_parser_sourcestack.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>

namespace
{

const bool jsonBenchHeapIsWarm = []
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
}();

// Live heap bytes (glibc chunk sizes) while counting is on, and their highest mark.
struct JsonBenchHeapCount
{
    bool on = false;
    std::int64_t live = 0;
    std::int64_t peak = 0;

    void add(void* block)
    {
        if (!on || !block)
            return;
        live += static_cast<std::int64_t>(malloc_usable_size(block) + sizeof(std::size_t));
        peak = std::max(peak, live);
    }
    void remove(void* block)
    {
        if (on && block)
            live -= static_cast<std::int64_t>(malloc_usable_size(block) + sizeof(std::size_t));
    }
    void begin()
    {
        live = peak = 0;
        on = true;
    }
};

JsonBenchHeapCount jsonBenchHeap;

} // namespace

void* operator new(std::size_t size)
{
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    jsonBenchHeap.add(block);
    return block;
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* block) noexcept
{
    jsonBenchHeap.remove(block);
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    operator delete(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    operator delete(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    operator delete(block);
}

namespace
{

// RapidJSON's own allocator with the same count.
class CountingCrtAllocator
{
public:
    static const bool kNeedFree = true;

    void* Malloc(std::size_t size)
    {
        void* block = size ? std::malloc(size) : nullptr;
        jsonBenchHeap.add(block);
        return block;
    }
    void* Realloc(void* block, std::size_t, std::size_t size)
    {
        jsonBenchHeap.remove(block);
        if (size == 0)
        {
            std::free(block);
            return nullptr;
        }
        void* moved = std::realloc(block, size);
        jsonBenchHeap.add(moved);
        return moved;
    }
    static void Free(void* block)
    {
        jsonBenchHeap.remove(block);
        std::free(block);
    }
    bool operator==(const CountingCrtAllocator&) const { return true; }
    bool operator!=(const CountingCrtAllocator&) const { return false; }
};

using CountedRapidDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<CountingCrtAllocator>,
                               CountingCrtAllocator>;

// Channel records of at least `size` bytes: objects, arrays, numbers of every form and escaped
// strings.
std::string channelDocument(std::size_t size)
{
    std::string out = "{\"channels\":[";
    for (int i = 0; out.size() < size; ++i)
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
}

const std::string& document()
{
    static const std::string text = channelDocument(std::size_t(4) << 20);
    return text;
}

void setThroughput(benchmark::State& state, const std::string& text)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void documentParser(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state)
    {
        ulvo::JsonValue value;
        const auto diagnostic = value.parse(text.data(), text.data() + text.size());
        if (diagnostic.code != 0)
            state.SkipWithError(diagnostic.message.c_str());
        benchmark::DoNotOptimize(value);
    }
    setThroughput(state, text);
}
BENCHMARK(documentParser)->Unit(benchmark::kMillisecond);

void rapidjsonDocument(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state)
    {
        rapidjson::Document value;
        value.Parse(text.data(), text.size());
        if (value.HasParseError())
            state.SkipWithError("RapidJSON refused the document");
        benchmark::DoNotOptimize(value);
    }
    setThroughput(state, text);
}
BENCHMARK(rapidjsonDocument)->Unit(benchmark::kMillisecond);

void pullParserSkip(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state)
    {
        ulvo::parsers::SourceStack source;
        source.pushSourceInPlace(text.data(), text.data() + text.size(), "bench.json");
        ulvo::parsers::ListReporter reporter;
        ulvo::parsers::lang_jsonx::Parser parser(source, &reporter);
        parser.start();
        if (!parser.skipValue())
            state.SkipWithError("the pull parser refused the document");
    }
    setThroughput(state, text);
}
BENCHMARK(pullParserSkip)->Unit(benchmark::kMillisecond);

void rapidjsonReader(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state)
    {
        rapidjson::Reader reader;
        rapidjson::StringStream stream(text.c_str());
        rapidjson::BaseReaderHandler<> handler;
        if (reader.Parse(stream, handler).IsError())
            state.SkipWithError("RapidJSON refused the document");
    }
    setThroughput(state, text);
}
BENCHMARK(rapidjsonReader)->Unit(benchmark::kMillisecond);

// Heap bytes at the highest point of each parse of a 64 MB document, the text itself not counted;
// the counters give both in MiB and their ratio.
void documentPeakMemory64MB(benchmark::State& state)
{
    const std::string text = channelDocument(std::size_t(64) << 20);
    std::int64_t ours = 0;
    std::int64_t reference = 0;
    for (auto _ : state)
    {
        {
            jsonBenchHeap.begin();
            ulvo::JsonValue value;
            if (value.parse(text.data(), text.data() + text.size()).code != 0)
                state.SkipWithError("our parser refused the document");
            ours = jsonBenchHeap.peak;
        }
        {
            jsonBenchHeap.begin();
            CountedRapidDocument value;
            value.Parse(text.data(), text.size());
            if (value.HasParseError())
                state.SkipWithError("RapidJSON refused the document");
            reference = jsonBenchHeap.peak;
        }
        jsonBenchHeap.on = false;
    }
    constexpr double kMiB = 1024.0 * 1024.0;
    state.counters["text_MiB"] = static_cast<double>(text.size()) / kMiB;
    state.counters["ours_MiB"] = static_cast<double>(ours) / kMiB;
    state.counters["rapidjson_MiB"] = static_cast<double>(reference) / kMiB;
    state.counters["ratio"] = static_cast<double>(ours) / static_cast<double>(reference);
}
BENCHMARK(documentPeakMemory64MB)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
