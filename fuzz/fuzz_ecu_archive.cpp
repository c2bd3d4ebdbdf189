// Definition archives from memory: opened with their entry list, and every entry read with a
// password and a key number, so that every count, cipher block and compressed stream is tried.
#include "ulvo_exception.h"
#include "ulvo_memorystream.h"
#include "ulvocom_zorazaarchive.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ulvo::TConstMemRefStream stream(data, static_cast<std::int64_t>(size));
    try
    {
        const ulvocom::ZorAzaArchive archive(stream, true);
        for (std::size_t i = 0; i < archive.entryCount(); ++i)
        {
            ulvo::TDynamicMemStream out(std::int64_t{1} << 26);
            try
            {
                archive.readEntry(i, out, {"secret", 7});
            }
            catch (const ulvo::Exception&)
            {
            }
        }
    }
    catch (const ulvo::Exception&)
    {
    }
    return 0;
}
