// Definition files from memory: loaded through the definition's own serialisation (every
// version's header, signature field, records and post-load preparation), and what loaded is
// saved again in the newest version and loaded back.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ulvocom::OrtPtr ort{new ulvocom::Ort};
    if (!load(data, size, *ort))
        return 0;
    std::vector<std::uint8_t> saved;
    try
    {
        ulvocom::OrtArchive archive;
        archive.setVersion(ulvocom::kOrtVersionNewest);
        ort->serialize(archive);
        saved.assign(archive.data().begin(), archive.data().end());
    }
    catch (const std::exception&)
    {
        return 0;
    }
    ulvocom::OrtPtr back{new ulvocom::Ort};
    load(saved.data(), saved.size(), *back);
    return 0;
}
