// Loading a generated 50 MB A2L description whole (tokens and object tree), also as the only load
// of a fresh process, and writing it back unchanged, beside its stages (lexing, the token list) and the
// floors they are measured against: reading the file with read(), copying its text, and taking fresh memory
// as large as the load's peak.
#include "a2l_file.h"
#include "a2l_lexer.h"
#include "a2l_token_list_builder.h"
#include "ulvo_parser_diagnostic.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr std::size_t kA2lWholeBenchBytes = std::size_t(50) << 20;

// One function's worth of a module: its measurements, a curve with its axis points, their
// conversions, a value table and the function and group that name them, with IF_DATA, comments
// and hex numbers as ECU descriptions have them.
void appendA2lBenchCluster(std::string& out, int i)
{
    const std::string n = std::to_string(i);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", 0x80000000u + static_cast<unsigned>(i) * 64u);
    out += "\n    /* wheel " + n + " */\n    /begin MEASUREMENT nWhl" + n + ".x[" + std::to_string(i % 8) +
           "] \"rotational speed of wheel " + n + ", filtered over 10 ms\" UWORD CM_Spd" + n +
           " 0 0 -3.5e2 6.5535e4\n"
           "      ECU_ADDRESS " +
           hex +
           "\n      BIT_MASK 0xFFFF\n      FORMAT \"%6.2\" PHYS_UNIT \"km/h\" // wheel speed\n"
           "      /begin IF_DATA CANAPE_EXT 100 LINK_MAP \"nWhl" +
           n +
           "\" 0x12345 0 0 0 1 0xCF 0\n"
           "        DISPLAY 0 -350 65535\n      /end IF_DATA\n    /end MEASUREMENT\n"
           "    /begin MEASUREMENT stMode" +
           n + " \"operating mode of wheel controller " + n +
           "\" UBYTE CM_Mode 1 100 0 3\n      ECU_ADDRESS " + hex +
           " ECU_ADDRESS_EXTENSION 0x0\n"
           "      /begin FUNCTION_LIST Fn" +
           n + " /end FUNCTION_LIST\n    /end MEASUREMENT\n    /begin CHARACTERISTIC KL_Gain" + n +
           " \"controller gain over wheel speed, calibrated on the rig\" CURVE " + hex +
           " RL_Curve 0 CM_Gain" + n + " 0 2.5\n      /begin AXIS_DESCR COM_AXIS nWhl" + n + ".x[" +
           std::to_string(i % 8) + "] CM_Spd" + n + " 8 -350 65535\n        AXIS_PTS_REF AX_Spd" + n +
           "\n      /end AXIS_DESCR\n      FORMAT \"%4.3\" EXTENDED_LIMITS -1 3.5\n"
           "      /begin IF_DATA CANAPE_EXT 100 LINK_MAP \"KL_Gain" +
           n + "\" 0x2000 0 0 0 1 0x87 0 /end IF_DATA\n    /end CHARACTERISTIC\n    /begin AXIS_PTS AX_Spd" +
           n + " \"wheel speed breakpoints of the gain curve\" " + hex + " nWhl" + n + ".x[" +
           std::to_string(i % 8) + "] RL_Axis 0 CM_Spd" + n +
           " 8 -350 65535\n      DEPOSIT ABSOLUTE\n    /end AXIS_PTS\n    /begin COMPU_METHOD CM_Spd" + n +
           " \"\" RAT_FUNC \"%6.2\" \"km/h\"\n      COEFFS 0 1 0 0 0 1.25\n    /end COMPU_METHOD\n"
           "    /begin COMPU_METHOD CM_Gain" +
           n + " \"gain\" LINEAR \"%4.3\" \"-\"\n      COEFFS_LINEAR 0.001 0\n    /end COMPU_METHOD\n";
    if (i % 16 == 0)
        out += "    /begin COMPU_METHOD CM_Mode \"\" TAB_VERB \"%3.0\" \"\"\n      COMPU_TAB_REF VT_Mode\n"
               "    /end COMPU_METHOD\n    /begin COMPU_VTAB VT_Mode \"modes\" TAB_VERB 4\n"
               "      0 \"off\" 1 \"idle\" 2 \"drive\" 3 \"fault\"\n      DEFAULT_VALUE \"unknown\"\n"
               "    /end COMPU_VTAB\n    /begin RECORD_LAYOUT RL_Curve\n      NO_AXIS_PTS_X 1 UBYTE\n"
               "      AXIS_PTS_X 2 UWORD INDEX_INCR DIRECT\n      FNC_VALUES 3 UWORD COLUMN_DIR DIRECT\n"
               "    /end RECORD_LAYOUT\n    /begin RECORD_LAYOUT RL_Axis AXIS_PTS_X 1 UWORD INDEX_INCR "
               "DIRECT /end RECORD_LAYOUT\n";
    out += "    /begin FUNCTION Fn" + n + " \"wheel " + n +
           " function\"\n      /begin DEF_CHARACTERISTIC KL_Gain" + n +
           " /end DEF_CHARACTERISTIC\n      /begin IN_MEASUREMENT nWhl" + n + ".x[" + std::to_string(i % 8) +
           "] /end IN_MEASUREMENT\n      /begin OUT_MEASUREMENT stMode" + n +
           " /end OUT_MEASUREMENT\n      FUNCTION_VERSION \"1.0." + n +
           "\"\n    /end FUNCTION\n    /begin GROUP Grp" + n + " \"wheel " + n +
           "\"\n      /begin REF_CHARACTERISTIC KL_Gain" + n + " AX_Spd" + n +
           " /end REF_CHARACTERISTIC\n      /begin REF_MEASUREMENT nWhl" + n + ".x[" + std::to_string(i % 8) +
           "] stMode" + n + " /end REF_MEASUREMENT\n    /end GROUP\n";
}

const std::string& a2lWholeBenchText()
{
    static const std::string text = []
    {
        std::string out;
        out.reserve(kA2lWholeBenchBytes + (1u << 20));
        out +=
            "ASAP2_VERSION 1 71\n/begin PROJECT P \"bench\"\n  /begin HEADER \"generated\" VERSION \"1.0\" "
            "/end HEADER\n  /begin MODULE M \"\"\n";
        for (int i = 0; out.size() < kA2lWholeBenchBytes; ++i)
            appendA2lBenchCluster(out, i);
        out += "  /end MODULE\n/end PROJECT\n";
        return out;
    }();
    return text;
}

// The text written once to a temporary file, removed when the program ends.
class A2lBenchFile
{
public:
    A2lBenchFile()
    {
        char pattern[] = "/tmp/ryn_bench_a2l_XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd < 0)
            throw std::runtime_error("no temporary file");
        m_path = pattern;
        const std::string& text = a2lWholeBenchText();
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        if (!written)
            throw std::runtime_error("temporary file not written");
    }
    ~A2lBenchFile() { ::unlink(m_path.c_str()); }

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& a2lBenchPath()
{
    static const A2lBenchFile file;
    return file.path();
}

void setA2lWholeBenchBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(a2lWholeBenchText().size()));
}

// Loads the file and fails the benchmark on any report, so that every figure is of a clean load.
bool loadA2lBenchFile(A2L::File& file, benchmark::State& state)
{
    ulvo::parsers::ListReporter reporter;
    file.setReporter(&reporter);
    const std::int32_t code = file.load(a2lBenchPath());
    file.setReporter(nullptr);
    if (code == 0 && reporter.diagnostics().empty())
        return true;
    const std::string message =
        reporter.diagnostics().empty() ? std::to_string(code) : reporter.diagnostics().front().message;
    state.SkipWithError(("load failed: " + message).c_str());
    return false;
}

std::int64_t a2lStatusKilobytes(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    std::int64_t kilobytes = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0)
            kilobytes = std::strtoll(line + length, nullptr, 10);
    std::fclose(status);
    return kilobytes;
}

// The rise of the peak resident size over a fresh load, measured in a child so that nothing the
// benchmark process did before counts; -1 when it cannot be measured.
double a2lLoadPeakBytes()
{
    int channel[2];
    if (::pipe(channel) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(channel[0]);
        // Gives back what earlier runs left free in the heap, then restarts the peak from the
        // present resident size.
        ::malloc_trim(0);
        if (FILE* refs = std::fopen("/proc/self/clear_refs", "w"))
        {
            std::fputs("5", refs);
            std::fclose(refs);
        }
        const std::int64_t before = a2lStatusKilobytes("VmRSS:");
        std::int64_t rise = -1;
        {
            A2L::File file;
            if (file.load(a2lBenchPath()) == 0)
                rise = (a2lStatusKilobytes("VmHWM:") - before) * 1024;
        }
        const bool sent = ::write(channel[1], &rise, sizeof rise) == sizeof rise;
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    std::int64_t rise = -1;
    if (child < 0 || ::read(channel[0], &rise, sizeof rise) != sizeof rise)
        rise = -1;
    ::close(channel[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return static_cast<double>(rise);
}

// The seconds of the only load of a fresh child process, or -1 when it fails.
double a2lFreshLoadSeconds()
{
    int channel[2];
    if (::pipe(channel) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(channel[0]);
        ::malloc_trim(0);
        double seconds = -1;
        {
            const auto start = std::chrono::steady_clock::now();
            A2L::File file;
            if (file.load(a2lBenchPath()) == 0)
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        const bool sent = ::write(channel[1], &seconds, sizeof seconds) == sizeof seconds;
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    double seconds = -1;
    if (child < 0 || ::read(channel[0], &seconds, sizeof seconds) != sizeof seconds)
        seconds = -1;
    ::close(channel[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return seconds;
}

void BM_A2lLex(benchmark::State& state)
{
    A2L::SourceSet sources;
    sources.addText(a2lWholeBenchText());
    std::int64_t tokens = 0;
    for (auto _ : state)
    {
        A2L::SourceReader reader(sources);
        A2L::Lexer lexer(reader, A2L::Lexer::Mode::A2L, nullptr);
        tokens = 0;
        while (!(lexer.atEnd() && lexer.lookAhead() == A2L::Symbol::undefined))
        {
            lexer.next();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    setA2lWholeBenchBytes(state);
    state.counters["file bytes/token"] = static_cast<double>(a2lWholeBenchText().size()) / tokens;
}
BENCHMARK(BM_A2lLex)->Unit(benchmark::kMillisecond);

void BM_A2lTokenList(benchmark::State& state)
{
    A2L::Document document;
    document.sources().addText(a2lWholeBenchText());
    for (auto _ : state)
        benchmark::DoNotOptimize(A2L::buildTokenList(document));
    setA2lWholeBenchBytes(state);
    state.counters["tokens"] = static_cast<double>(document.count());
}
BENCHMARK(BM_A2lTokenList)->Unit(benchmark::kMillisecond);

// Tokens and object tree from the file; destroying the tree of the run before is not timed. Real
// time: another thread fills the pages the load is about to take.
void BM_A2lLoad(benchmark::State& state)
{
    {
        A2L::File check;
        if (!loadA2lBenchFile(check, state))
            return;
        state.counters["tokens"] = static_cast<double>(check.document.count());
        state.counters["bytes/token"] = static_cast<double>(sizeof(A2L::Token));
    }
    const double peak = a2lLoadPeakBytes();
    for (auto _ : state)
    {
        auto file = std::make_unique<A2L::File>();
        benchmark::DoNotOptimize(file->load(a2lBenchPath()));
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    setA2lWholeBenchBytes(state);
    const double bytes = static_cast<double>(a2lWholeBenchText().size());
    state.counters["peak RSS/file"] = peak / bytes;
}
BENCHMARK(BM_A2lLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The one load of a process that loaded nothing before, as when the program opens a file: every
// page it keeps is fresh memory from the kernel.
void BM_A2lFreshLoad(benchmark::State& state)
{
    a2lBenchPath();
    for (auto _ : state)
    {
        const double seconds = a2lFreshLoadSeconds();
        if (seconds < 0)
        {
            state.SkipWithError("load failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    setA2lWholeBenchBytes(state);
}
BENCHMARK(BM_A2lFreshLoad)->Unit(benchmark::kMillisecond)->UseManualTime();

// Writing the loaded model over its tokens and rendering the text, which must equal the file; in
// real time, as rendering has another thread fill the pages of the text.
void BM_A2lWriteBack(benchmark::State& state)
{
    A2L::File file;
    if (!loadA2lBenchFile(file, state))
        return;
    {
        A2L::Context context = A2L::Context::forWriting(file.document);
        file.write(context);
        if (file.document.render() != a2lWholeBenchText())
        {
            state.SkipWithError("write-back differs from the file");
            return;
        }
    }
    for (auto _ : state)
    {
        A2L::Context context = A2L::Context::forWriting(file.document);
        file.write(context);
        benchmark::DoNotOptimize(file.document.render());
    }
    setA2lWholeBenchBytes(state);
}
BENCHMARK(BM_A2lWriteBack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_A2lReadReference(benchmark::State& state)
{
    const std::string& path = a2lBenchPath();
    for (auto _ : state)
    {
        std::string bytes(a2lWholeBenchText().size(), '\0');
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t got = 0;
        while (fd >= 0 && got < bytes.size())
        {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(bytes);
    }
    setA2lWholeBenchBytes(state);
}
BENCHMARK(BM_A2lReadReference)->Unit(benchmark::kMillisecond);

// Taking as much fresh memory as a load holds at its peak and touching each page once: the floor
// of any reader that keeps this much.
void BM_A2lFreshMemoryReference(benchmark::State& state)
{
    const double peak = a2lLoadPeakBytes();
    if (peak <= 0)
    {
        state.SkipWithError("peak not measured");
        return;
    }
    const auto bytes = static_cast<std::size_t>(peak);
    for (auto _ : state)
    {
        void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
        {
            state.SkipWithError("no memory");
            return;
        }
        auto* first = static_cast<char*>(memory);
        for (std::size_t at = 0; at < bytes; at += 4096)
            first[at] = 1;
        benchmark::DoNotOptimize(first);
        ::munmap(memory, bytes);
    }
    setA2lWholeBenchBytes(state);
}
BENCHMARK(BM_A2lFreshMemoryReference)->Unit(benchmark::kMillisecond);

void BM_A2lCopyReference(benchmark::State& state)
{
    const std::string& text = a2lWholeBenchText();
    for (auto _ : state)
    {
        std::string copy(text.size(), '\0');
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy);
    }
    setA2lWholeBenchBytes(state);
}
BENCHMARK(BM_A2lCopyReference)->Unit(benchmark::kMillisecond);

} // namespace
