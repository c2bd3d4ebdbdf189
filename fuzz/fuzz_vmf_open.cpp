// VMF logs: the storage document opened plain and streamed, every output's samples and times
// read through the data source's file, then committed and saved again.
#include "fuzz_input_file.h"

#include "vmf_file.h"

#include <exception>
#include <vector>

namespace
{

void fuzzVmfReadAll(ryn::vmf::File& file)
{
    std::vector<std::uint8_t> bytes;
    std::vector<std::int64_t> times(64);
    for (std::size_t i = 0; i < file.outputCount(); ++i)
    {
        ryn::vmf::Source* data = file.outputAt(i)->dataSource();
        if (!data)
            continue;
        const std::uint64_t n = std::min<std::uint64_t>(data->sampleCount(), 4096);
        data->readSamples(0, n, bytes);
        if (data->timeSource)
        {
            const std::uint64_t count =
                std::min<std::uint64_t>(data->timeSource->sampleCount(), times.size());
            data->timeSource->readTimes(nullptr, 0, count, times.data());
            std::uint64_t index = 0;
            data->timeSource->indexOfTime(nullptr, 1000000, index);
        }
    }
}

void fuzzVmfOpen(const std::uint8_t* data, std::size_t size)
{
    const ulvo::String path(ryn::fuzz::writeInputFile(data, size, ".vmf"));
    for (bool streamed : {false, true})
    {
        ryn::vmf::File file;
        if (!(streamed ? file.openStreamed(path) : file.open(path)))
            continue;
        try
        {
            fuzzVmfReadAll(file);
        }
        catch (const std::exception&)
        {
        }
        if (!streamed)
            file.saveAs(path + L".saved");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        fuzzVmfOpen(data, size);
    }
    catch (const std::exception&)
    {
        // Refusing a damaged log is the right answer.
    }
    return 0;
}
