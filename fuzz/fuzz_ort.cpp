// Definition files from memory: loaded through the definition's own serialisation (every
// version's header, signature field, records and post-load preparation), and what loaded is
// saved again in the newest version and in its own version and loaded back.
#include "ulvocom_ort.h"
#include "ulvocom_ortarchive.h"
#include "ulvocom_ortversion.h"

#include <exception>
#include <vector>

namespace
{

bool load(const std::uint8_t* data, std::size_t size, ulvocom::Ort& ort)
{
    ulvocom::OrtArchive archive;
    archive.openMemory(data, size);
    try
    {
        ort.serialize(archive);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// What loaded, saved in `version` and loaded back; nothing when that version cannot be written.
void roundTrip(ulvocom::Ort& ort, std::int32_t version)
{
    std::vector<std::uint8_t> saved;
    try
    {
        ulvocom::OrtArchive archive;
        archive.setVersion(version);
        ort.serialize(archive);
        saved.assign(archive.data().begin(), archive.data().end());
    }
    catch (const std::exception&)
    {
        return;
    }
    ulvocom::OrtPtr back{new ulvocom::Ort};
    load(saved.data(), saved.size(), *back);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ulvocom::OrtPtr ort{new ulvocom::Ort};
    if (!load(data, size, *ort))
        return 0;
    roundTrip(*ort, ulvocom::kOrtVersionNewest);
    // The older forms have writers of their own.
    if (ort->fileVersion() != ulvocom::kOrtVersionNewest)
        roundTrip(*ort, ort->fileVersion());
    return 0;
}
