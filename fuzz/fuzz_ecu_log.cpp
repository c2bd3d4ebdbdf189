// Downloaded ECU internal logs: the input is the download, opened by its leading text and
// converted without a definition. Refusals are exceptions; nothing else may escape.
#include "fuzz_input_file.h"

#include "ulvocom_eculogfile.h"
#include "ulvocom_logprocessor.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ulvo::String path(ryn::fuzz::writeInputFile(data, size, ".ecu"));
    try
    {
        ulvocom::EcuLogFile log = ulvocom::openEcuLogFile(path);
        ulvocom::LogProcessor processor(log.type, log.size, nullptr, nullptr);
        processor.process(*log.stream, path, path + L".vmf");
    }
    catch (const std::exception&)
    {
        // A refused download.
    }
    return 0;
}
