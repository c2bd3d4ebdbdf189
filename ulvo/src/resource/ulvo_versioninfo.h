#pragma once
// The version information of the running program: one record compiled in by the build (four
// numbers major.minor.patch.build, the build's date and time, the legal text), answered in the
// shape of a Windows version resource. Any other file has none and reads as not valid.
#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace ulvo
{

struct VersionRecord
{
    unsigned major;
    unsigned minor;
    unsigned patch;
    unsigned build;
    const char* buildDateTime;
    const char* legalCopyright;
};

// Made by the build.
const VersionRecord& compiledVersionRecord();

// The fixed part of a version resource, 52 bytes.
struct FixedFileInfo
{
    std::uint32_t signature;
    std::uint32_t structureVersion;
    std::uint32_t fileVersionMS;
    std::uint32_t fileVersionLS;
    std::uint32_t productVersionMS;
    std::uint32_t productVersionLS;
    std::uint32_t fileFlagsMask;
    std::uint32_t fileFlags;
    std::uint32_t fileOS;
    std::uint32_t fileType;
    std::uint32_t fileSubtype;
    std::uint32_t fileDateMS;
    std::uint32_t fileDateLS;
};

class FileVersionInfo
{
public:
    static constexpr std::uint32_t kSignature = 0xFEEF04BD;

    void reset();
    // True only for the running program's own file.
    bool load(const String& path);
    bool loadOwnModule();
    // The record as the running program's resource; the build stores its number in the high
    // word of the second version word, the patch in the low word.
    bool loadRecord(const VersionRecord& record);

    bool valid() const { return m_valid; }
    const FixedFileInfo& fixedInfo() const { return m_fixed; }
    int selectedTranslation() const { return m_selected; }
    int translationCount() const { return static_cast<int>(m_translations.size()); }
    // 0 when not valid or for an index past the table.
    std::uint16_t language() const { return language(m_selected); }
    std::uint16_t codePage() const { return codePage(m_selected); }
    std::uint16_t language(int index) const;
    std::uint16_t codePage(int index) const;
    std::uint32_t translation(int index) const;
    // A named string of the selected translation; empty when missing.
    String stringValue(const String& name) const;

private:
    FixedFileInfo m_fixed{};
    std::vector<std::uint32_t> m_translations;
    std::map<String, String> m_strings;
    int m_selected = 0;
    bool m_valid = false;
};

// Helpers over readers owned through plain pointers, freed with `release`.
class VersionInfo
{
public:
    // A reader whose loading failed is returned too and reads as not valid.
    static FileVersionInfo* ofModule();
    static FileVersionInfo* ofFile(const String& path);
    // Major, minor, patch, build; zeros for a reader that is not valid.
    static std::array<int, 4> fileVersion(const FileVersionInfo* reader);
    static String legalNotice(const FileVersionInfo* reader);
    static String buildDateTime(const FileVersionInfo* reader);
    static void release(FileVersionInfo* reader);
};

} // namespace ulvo
