#pragma once
// Turning a definition file or a definition archive into a loaded definition, with the extension
// files the archive carries or that lie in the extension folders.
#include "ulvo_string.h"
#include "ulvocom_ecuidentity.h"
#include "ulvocom_installedecu.h"
#include "ulvocom_ort.h"
#include "ulvocom_zorazaarchive.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tqcore
{

struct OrtLoadContext
{
    // Where archive entries are extracted; the private temporary folder when empty.
    ulvo::String extractionFolder;
};

struct ExtractedEntry
{
    // The extracted file, or the entry's name when it was extracted into memory; empty for none.
    ulvo::String path;
    std::shared_ptr<const std::vector<std::uint8_t>> data;
    std::uint16_t entryType = 0;
    int definitionKind = 0;
};

// 2 for an ORT identity, 4 for an A2L identity, else 0.
int DefinitionKindOf(const ulvocom::EcuIdentity& identity);

// Null for files that hold no ORT definition and for invalid archives. An archive whose signature
// no trusted key verifies throws.
ulvocom::OrtPtr LoadOrtFile(const OrtLoadContext& context, const ulvo::String& path,
                            const ulvocom::InstalledEcu* installation);
ExtractedEntry ExtractArchiveDefinition(const OrtLoadContext& context, const ulvo::String& archivePath,
                                        const ulvocom::ZorAzaAccess& access);
// `archiveFile` is the file the archive reads, for digests of stored bytes.
ExtractedEntry ExtractArchiveEntry(const OrtLoadContext& context, const ulvocom::ZorAzaAccess& access,
                                   const ulvocom::ZorAzaArchive& archive, ulvo::TStream& archiveFile,
                                   std::size_t index);
void LoadArchiveExtensions(ulvocom::Ort& definition, const OrtLoadContext& context,
                           const ulvocom::ZorAzaAccess& access, const ulvo::String& archivePath);
// Only for a definition without extensions; true when one was attached.
bool LoadExtensionFiles(ulvocom::Ort& definition);
// The per-user extension folder (made when missing), then the shared ones.
std::vector<ulvo::String> ExtensionFolders();

} // namespace tqcore
