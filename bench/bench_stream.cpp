// Reading a file as 4-byte values and in blocks, through the file stream and through stdio
// (`fread`, the reference) over the same file. Buffers are allocated once per open on both sides,
// so the heap is warm after the first iteration.
#include "ulvo_filestream.h"
#include "ulvo_memorystream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr std::int64_t kValues = 1 << 18;

// A file of kValues consecutive 32-bit values in a private folder, removed at exit.
class ValueFile
{
public:
    ValueFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ryn-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_folder = pattern;
        std::vector<std::uint32_t> values(kValues);
        std::iota(values.begin(), values.end(), 0u);
        ulvo::TFileStream out(path(), 8);
        out.write(values.data(), kValues * 4);
    }
    ~ValueFile() { std::filesystem::remove_all(m_folder); }

    ulvo::String path() const { return (m_folder / "values.bin").string(); }

private:
    std::filesystem::path m_folder;
};

const ValueFile& valueFile()
{
    static const ValueFile file;
    return file;
}

// Serves values from blocks read through the file stream.
class BlockReader
{
public:
    BlockReader(ulvo::TStream& stream, std::int64_t blockSize) : m_stream(stream), m_block(blockSize) {}

    std::uint32_t next()
    {
        if (!m_view || m_view->position() == m_view->size())
            refill();
        std::uint32_t value = 0;
        m_view->readValue(value);
        return value;
    }

private:
    void refill()
    {
        const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(m_block.size()),
                                                      m_stream.size() - m_stream.position());
        m_stream.read(m_block.data(), n);
        m_view.emplace(m_block.data(), n);
    }

    ulvo::TStream& m_stream;
    std::vector<char> m_block;
    std::optional<ulvo::TConstMemRefStream> m_view;
};

// Argument: the open flags (1 random access, 1 | 0x08000000 sequential scan).
void FileStreamValueByValue(benchmark::State& state)
{
    const auto flags = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state)
    {
        ulvo::TFileStream stream(valueFile().path(), flags);
        std::uint64_t sum = 0;
        for (std::int64_t i = 0; i < kValues; ++i)
        {
            std::uint32_t value = 0;
            stream.readValue(value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    state.SetBytesProcessed(state.iterations() * kValues * 4);
}
BENCHMARK(FileStreamValueByValue)->Arg(1)->Arg(1 | 0x08000000);

// Argument: the block size in bytes.
void BufferedValueByValue(benchmark::State& state)
{
    for (auto _ : state)
    {
        ulvo::TFileStream stream(valueFile().path(), 1 | 0x08000000);
        BlockReader reader(stream, state.range(0));
        std::uint64_t sum = 0;
        for (std::int64_t i = 0; i < kValues; ++i)
            sum += reader.next();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    state.SetBytesProcessed(state.iterations() * kValues * 4);
}
BENCHMARK(BufferedValueByValue)->Arg(4096)->Arg(65536);

std::FILE* openValueFileStdio()
{
    std::FILE* file = std::fopen(ulvo::toUtf8(valueFile().path()).c_str(), "rb");
    if (!file)
        std::abort();
    return file;
}

// The reference for FileStreamValueByValue: one `fread` per value, stdio's own buffer.
void StdioValueByValue(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::FILE* file = openValueFileStdio();
        std::uint64_t sum = 0;
        for (std::int64_t i = 0; i < kValues; ++i)
        {
            std::uint32_t value = 0;
            if (std::fread(&value, 4, 1, file) != 1)
                std::abort();
            sum += value;
        }
        std::fclose(file);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    state.SetBytesProcessed(state.iterations() * kValues * 4);
}
BENCHMARK(StdioValueByValue);

// Sums the values of one block, the same work after either kind of block read.
std::uint64_t sumOfBlock(const std::vector<char>& block, std::size_t length)
{
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at + 4 <= length; at += 4)
    {
        std::uint32_t value;
        std::memcpy(&value, block.data() + at, 4);
        sum += value;
    }
    return sum;
}

// Argument: the block size in bytes.
void FileStreamBlocks(benchmark::State& state)
{
    std::vector<char> block(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        ulvo::TFileStream stream(valueFile().path(), 1 | 0x08000000);
        std::uint64_t sum = 0;
        for (std::int64_t left = kValues * 4; left > 0;)
        {
            const std::int64_t n = std::min<std::int64_t>(left, state.range(0));
            stream.read(block.data(), n);
            sum += sumOfBlock(block, static_cast<std::size_t>(n));
            left -= n;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kValues * 4);
}
BENCHMARK(FileStreamBlocks)->Arg(4096)->Arg(65536);

// Every read a system call, as the file stream read before it had a buffer.
void UnbufferedHolderBlocks(benchmark::State& state)
{
    std::vector<char> block(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        ulvo::Win32File file(valueFile().path(), 1 | 0x08000000);
        std::uint64_t sum = 0;
        for (std::int64_t left = kValues * 4; left > 0;)
        {
            const std::int64_t n = std::min<std::int64_t>(left, state.range(0));
            file.read(block.data(), n);
            sum += sumOfBlock(block, static_cast<std::size_t>(n));
            left -= n;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kValues * 4);
}
BENCHMARK(UnbufferedHolderBlocks)->Arg(4096)->Arg(65536);

// The reference for FileStreamBlocks.
void StdioBlocks(benchmark::State& state)
{
    std::vector<char> block(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        std::FILE* file = openValueFileStdio();
        std::uint64_t sum = 0;
        for (std::int64_t left = kValues * 4; left > 0;)
        {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, state.range(0)));
            if (std::fread(block.data(), 1, n, file) != n)
                std::abort();
            sum += sumOfBlock(block, n);
            left -= static_cast<std::int64_t>(n);
        }
        std::fclose(file);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kValues * 4);
}
BENCHMARK(StdioBlocks)->Arg(4096)->Arg(65536);

} // namespace
