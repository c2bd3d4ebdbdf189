// Logger downloads: the first byte picks the reader, the rest is its input. 0: a combined image
// through the processor its setup area chooses; 1: a QZ80M combined image without a definition;
// 2: a COPRO ELOG container; 3 and 4: RK3 and VOREX3 setup binaries with one run file.
#include "fuzz_input_file.h"

#include "eculogs_coproelog.h"
#include "eculogs_qz80mdecoder.h"
#include "loggers_combined.h"
#include "loggers_rk3processor.h"
#include "loggers_vorex3processor.h"

#include "ulvo_memorystream.h"

#include <exception>

namespace
{

void fuzzLoggerInput(std::uint8_t mode, const std::uint8_t* data, std::size_t size)
{
    const ulvo::String path(ryn::fuzz::writeInputFile(data, size, ".raw"));
    const ulvo::String output = path + L".vmf";
    switch (mode % 5)
    {
    case 0:
        if (auto processor = ryn::logger::createProcessorForCombinedFile(path))
            processor->processCombined(path, output);
        break;
    case 1:
        ryn::convertQZ80MLog(nullptr, ulvocom::OrtPtr(), path, output);
        break;
    case 2:
    {
        ryn::CoproElog elog;
        ulvo::TConstMemRefStream stream(data, static_cast<std::int64_t>(size));
        elog.read(stream);
        break;
    }
    default:
    {
        ryn::logger::ProcessRequest request;
        request.setupPath = path;
        request.runFiles = {path};
        request.outputPath = output;
        if (mode % 5 == 3)
            ryn::RK3Processor().process(request);
        else
            ryn::VOREX3Processor().process(request);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    try
    {
        fuzzLoggerInput(data[0], data + 1, size - 1);
    }
    catch (const std::exception&)
    {
        // Every processor answers false instead; anything thrown here is a reader's own refusal.
    }
    return 0;
}
