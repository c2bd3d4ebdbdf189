// XML reading speed and peak memory over a generated multi-megabyte document, beside pugixml's
// DOM parse of the same bytes, and of the same decoded text for Dom::parse. The heap is kept warm: glibc is
// told never to trim or to map large blocks, so every iteration reuses the memory the previous one freed.
//
// The counters give the peak of heap bytes in use while one document is read, over the size of
// the document (peak_per_byte), and what the finished document holds (kept_per_byte).
#include "ulvo_dom.h"
#include "ulvo_domxml.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <istream>
#include <new>
#include <string>

namespace
{

// Heap accounting for the peak-memory counters, on only for one reading after the timed ones.
struct HeapCount
{
    bool on = false;
    // Signed: blocks allocated before counting began may be freed while it runs.
    long long current = 0;
    long long peak = 0;

    void add(void* block)
    {
        if (block == nullptr || !on)
            return;
        current += static_cast<long long>(malloc_usable_size(block));
        peak = std::max(peak, current);
    }
    void remove(void* block)
    {
        if (block != nullptr && on)
            current -= static_cast<long long>(malloc_usable_size(block));
    }
    void start()
    {
        current = 0;
        peak = 0;
        on = true;
    }
};

HeapCount g_benchHeap;

const bool g_benchHeapWarm = []
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 64 << 20);
    return true;
}();

void* countedMalloc(std::size_t size)
{
    void* block = std::malloc(size);
    g_benchHeap.add(block);
    return block;
}

void countedFree(void* block)
{
    g_benchHeap.remove(block);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size)
{
    void* block = countedMalloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void operator delete(void* block) noexcept
{
    countedFree(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    countedFree(block);
}

namespace
{

// A realistic settings document of about 6 MB, written with tabs and line breaks as the program
// writes its files: nested elements, attributes, texts with references, CDATA and non-ASCII text.
const std::string& benchXmlDocument()
{
    static const std::string text = []
    {
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                          "<project name=\"Endurance &amp; sprint\" version=\"3\">\n";
        for (int v = 0; v < 40; ++v)
        {
            const std::string car = std::to_string(v);
            out += "\t<vehicle id=\"" + car + "\" name=\"Car " + car +
                   "\" team=\"\xC3\x89quipe M\xC3\xBCller\">\n";
            out += "\t\t<channels>\n";
            for (int c = 0; c < 250; ++c)
            {
                const std::string n = std::to_string(c);
                out += "\t\t\t<channel name=\"Wheel speed " + n +
                       "\" unit=\"km/h\" rate=\"100\" scale=\"0.0" + n +
                       "\" offset=\"-3.5\" enabled=\"true\">\n";
                out += "\t\t\t\t<description>Front left &lt;filtered&gt; at " + n +
                       " Hz, temp\xC3\xA9rature \xE2\x82\xAC &#x20AC; &amp; more</description>\n";
                out += "\t\t\t\t<limits min=\"0\" max=\"350\" warn=\"320\"/>\n";
                out += "\t\t\t\t<formula><![CDATA[x * 0.01 - 3.5 < y]]></formula>\n";
                out += "\t\t\t</channel>\n";
            }
            out += "\t\t</channels>\n\t</vehicle>\n";
        }
        out += "</project>\n";
        return out;
    }();
    return text;
}

// An input stream over bytes already in memory, without copying them.
class BenchByteBuffer : public std::streambuf
{
public:
    explicit BenchByteBuffer(const std::string& bytes)
    {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        char* base = direction == std::ios_base::beg   ? eback()
                     : direction == std::ios_base::cur ? gptr()
                                                       : egptr();
        char* target = base + offset;
        if (target < eback() || target > egptr())
            return pos_type(off_type(-1));
        setg(eback(), target, egptr());
        return pos_type(target - eback());
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override
    {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }
};

void reportBenchMemory(benchmark::State& state, long long peak, long long kept)
{
    g_benchHeap.on = false;
    const double size = static_cast<double>(benchXmlDocument().size());
    state.counters["peak_per_byte"] = static_cast<double>(peak) / size;
    state.counters["kept_per_byte"] = static_cast<double>(kept) / size;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

void ourReadStream(benchmark::State& state)
{
    const std::string& bytes = benchXmlDocument();
    ulvo::Dom dom;
    for (auto _ : state)
    {
        BenchByteBuffer buffer(bytes);
        std::istream in(&buffer);
        benchmark::DoNotOptimize(ulvo::DomXmlFormat().readStream(dom, in));
    }
    dom.clear();
    g_benchHeap.start();
    BenchByteBuffer buffer(bytes);
    std::istream in(&buffer);
    ulvo::DomXmlFormat().readStream(dom, in);
    reportBenchMemory(state, g_benchHeap.peak, g_benchHeap.current);
}
BENCHMARK(ourReadStream)->Unit(benchmark::kMillisecond);

void ourDomParse(benchmark::State& state)
{
    const std::string& bytes = benchXmlDocument();
    // The text after the declaration, decoded, as readStream parses it.
    const std::string body = bytes.substr(bytes.find('\n') + 1);
    const ulvo::String text = ulvo::String::FromUTF8(body.data(), body.size());
    ulvo::Dom dom;
    for (auto _ : state)
        benchmark::DoNotOptimize(dom.parse(text));
    dom.clear();
    g_benchHeap.start();
    dom.parse(text);
    reportBenchMemory(state, g_benchHeap.peak, g_benchHeap.current);
}
BENCHMARK(ourDomParse)->Unit(benchmark::kMillisecond);

void* pugiCountedAllocate(std::size_t size)
{
    return countedMalloc(size);
}

void pugixmlLoadBuffer(benchmark::State& state)
{
    pugi::set_memory_management_functions(pugiCountedAllocate, countedFree);
    const std::string& bytes = benchXmlDocument();
    pugi::xml_document document;
    for (auto _ : state)
        benchmark::DoNotOptimize(document.load_buffer(bytes.data(), bytes.size()));
    document.reset();
    g_benchHeap.start();
    document.load_buffer(bytes.data(), bytes.size());
    reportBenchMemory(state, g_benchHeap.peak, g_benchHeap.current);
}
BENCHMARK(pugixmlLoadBuffer)->Unit(benchmark::kMillisecond);

// pugixml given the same decoded text as ourDomParse: the wide characters a String holds.
void pugixmlLoadWide(benchmark::State& state)
{
    static_assert(sizeof(wxStringCharType) == sizeof(wchar_t), "String holds wide characters");
    pugi::set_memory_management_functions(pugiCountedAllocate, countedFree);
    const std::string& bytes = benchXmlDocument();
    const std::string body = bytes.substr(bytes.find('\n') + 1);
    const ulvo::String text = ulvo::String::FromUTF8(body.data(), body.size());
    const wchar_t* wide = text.wc_str();
    const std::size_t size = text.length() * sizeof(wchar_t);
    pugi::xml_document document;
    for (auto _ : state)
        benchmark::DoNotOptimize(document.load_buffer(wide, size, pugi::parse_default, pugi::encoding_wchar));
    document.reset();
    g_benchHeap.start();
    document.load_buffer(wide, size, pugi::parse_default, pugi::encoding_wchar);
    reportBenchMemory(state, g_benchHeap.peak, g_benchHeap.current);
}
BENCHMARK(pugixmlLoadWide)->Unit(benchmark::kMillisecond);

} // namespace
