// KPO logs: the compound file, its directory and stream headers, then every channel's sample
// stream read, sought by time and by byte, as the mutation test of the reader does.
#include "fuzz_input_file.h"

#include "log_kporeader.h"

#include <exception>
#include <vector>

namespace
{

// Seek targets taken from the input's first bytes, so that the fuzzer steers them too.
std::uint64_t fuzzKpoWord(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    std::uint64_t word = 0;
    for (std::size_t b = 0; b < 8 && at + b < size; ++b)
        word |= std::uint64_t(data[at + b]) << (8 * b);
    return word;
}

void fuzzKpoReadAll(const std::uint8_t* data, std::size_t size)
{
    ryn::RynKpoReader reader;
    if (!reader.open(ulvo::String(ryn::fuzz::writeInputFile(data, size, ".kpo"))))
        return;
    std::vector<std::uint64_t> values(256);
    std::vector<std::uint64_t> times(256);
    for (std::uint64_t c = 0; c < reader.channels().size(); ++c)
    {
        ryn::KpoReaderStream* stream = reader.streamForChannel(c);
        if (!stream)
            continue;
        stream->seekBytes(0);
        std::uint64_t total = 0;
        while (total < 100000 && stream->read64(values.data(), times.data(), values.size()) == values.size())
            total += values.size();
        for (std::size_t k = 0; k < 4; ++k)
        {
            const std::uint64_t word = fuzzKpoWord(data, size, 8 * k);
            stream->seekTicks(k % 2 ? word : word % 20000);
            stream->read16(values.data(), k % 2 ? times.data() : nullptr, 3);
            stream->seekBytes(word % (stream->dataSize() + 2));
            stream->read8(values.data(), times.data(), 2);
        }
        stream->endMicroseconds();
        reader.channels()[c]->getSampleLayout();
    }
    reader.file().duration();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        fuzzKpoReadAll(data, size);
    }
    catch (const std::exception&)
    {
        // Refusing a damaged log is the right answer.
    }
    return 0;
}
