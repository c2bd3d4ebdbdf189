// WNLOG headers: parsed from memory, then opened as a log and every channel read to its end,
// as the mutation test of the log file does.
#include "fuzz_input_file.h"

#include "log_sampleblock.h"
#include "log_wnlogcursor.h"
#include "log_wnlogfile.h"
#include "log_wnlogheader.h"

#include "ulvo_memorystream.h"
#include "ulvo_unitsystem.h"

#include <exception>

namespace
{

void fuzzWnlogParseHeader(const std::uint8_t* data, std::size_t size)
{
    ulvo::TConstMemRefStream stream(data, static_cast<std::int64_t>(size));
    ryn::WnlogHeader header;
    header.parse(stream);
}

ryn::SampleBlock fuzzWnlogBlock(bool rawWords)
{
    ryn::SampleBlock block;
    ryn::RawSampleLayout layout;
    if (rawWords)
    {
        layout.decodeRawType = 4;
        layout.recordSize = 4;
    }
    block.setLayout(layout);
    block.resize(256, true);
    return block;
}

void fuzzWnlogReadAll(const std::uint8_t* data, std::size_t size)
{
    // One unit catalogue for every input, as a log file shares its host's: building one per
    // input would be most of the time spent.
    static const std::shared_ptr<ulvo::units::UnitSystem> units = ulvo::units::makeUnitSystem();
    ryn::WnlogFile file;
    file.setUnitSystem(units);
    if (!file.open(ulvo::String(ryn::fuzz::writeInputFile(data, size, ".wnlog"))))
        return;
    ryn::WnlogCursor cursor;
    cursor.bind(file);
    for (std::size_t k = 0; k < file.channelCount(); ++k)
    {
        ryn::SampleBlock block = fuzzWnlogBlock(k % 2 == 0);
        cursor.seek(0);
        while (cursor.readSamples(k, block) != 0)
        {
        }
    }
    cursor.findTime(file.endTime() / 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        fuzzWnlogParseHeader(data, size);
    }
    catch (const std::exception&)
    {
        // Refusing a damaged header is the right answer.
    }
    try
    {
        fuzzWnlogReadAll(data, size);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
