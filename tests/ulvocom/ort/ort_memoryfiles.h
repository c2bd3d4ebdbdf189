#pragma once
// Definitions read from and written to bytes in memory, for the file-format tests.
#include "ulvocom_ort.h"
#include "ulvocom_ortarchive.h"

#include <cstdint>
#include <vector>

namespace orttest
{

inline ulvocom::OrtPtr loaded(const std::vector<std::uint8_t>& file,
                              std::uint32_t flags = ulvocom::OrtArchive::kReading)
{
    ulvocom::OrtPtr ort{new ulvocom::Ort};
    ulvocom::OrtArchive archive;
    archive.openMemory(file.data(), file.size());
    archive.setFlags(flags);
    ort->serialize(archive);
    return ort;
}

inline std::vector<std::uint8_t> saved(ulvocom::Ort& ort, std::int32_t version,
                                       std::vector<ulvo::String>* warnings = nullptr)
{
    ulvocom::OrtArchive archive;
    archive.setVersion(version);
    ort.serialize(archive);
    if (warnings)
        *warnings = archive.warnings();
    return {archive.data().begin(), archive.data().end()};
}

} // namespace orttest
