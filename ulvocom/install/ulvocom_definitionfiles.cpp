#include "ulvocom_definitionfiles.h"

#include "a2l_diagnostic.h"
#include "a2l_file.h"
#include "ulvo_exception.h"
#include "ulvo_filestream.h"
#include "ulvo_fs_path.h"
#include "ulvo_mappedfile.h"
#include "ulvo_memorystream.h"
#include "ulvo_stringarg.h"
#include "ulvocom_archivesignature.h"
#include "ulvocom_definitionarchive.h"
#include "ulvocom_installedecu.h"
#include "ulvocom_ortarchive.h"
#include "ulvocom_ortfile.h"
#include "ulvocom_zorazaarchive.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ulvocom::EcuInstall
{

namespace
{

constexpr const char* kScannedKeys[] = {"XcpStationID", "ProjectName", "ECU", "FileName", "EPK"};

bool endsWithLower(const ulvo::String& path, const wchar_t* suffix)
{
    const ulvo::String lowered = path.Lower();
    const std::wstring_view tail(suffix);
    return lowered.length() >= tail.size() &&
           std::wstring_view(lowered).substr(lowered.length() - tail.size()) == tail;
}

std::string asciiLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

EcuIdentity a2lIdentity(const ulvo::String& path)
{
    A2L::File file;
    A2L::LastErrorReporter reporter;
    file.setReporter(&reporter);
    const std::int32_t code = file.load(ulvo::toUtf8(path));
    if (code >= 1 && code < 4000)
    {
        EcuIdentity identity;
        identity.setUtf8("Error", reporter.last().message);
        return identity;
    }
    return EcuIdentity::fromA2l(path, file);
}

EcuIdentity wholeOrtIdentity(const ulvo::String& path)
{
    OrtArchive archive(path, OrtArchive::kReading | OrtArchive::kIdentityOnly);
    Ort scratch;
    scratch.serialize(archive);
    return scratch.identity();
}

constexpr std::size_t kHeadBytes = 1024;
constexpr std::size_t kTailBytes = 4096;

bool readAt(int descriptor, std::vector<std::uint8_t>& bytes, off_t offset)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t got =
            ::pread(descriptor, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// The header fields lie in the first bytes and the identity row among the settings at the end:
// a scan of hundreds of files reads both ends, and a whole file only when its end holds no row.
EcuIdentity ortIdentity(const ulvo::String& path)
{
    const int descriptor = ::open(ulvo::fs::native(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return wholeOrtIdentity(path);
    struct stat info
    {
    };
    std::vector<std::uint8_t> head(kHeadBytes);
    std::vector<std::uint8_t> tail(kTailBytes);
    const bool ends = ::fstat(descriptor, &info) == 0 &&
                      static_cast<std::size_t>(info.st_size) > kHeadBytes + kTailBytes &&
                      readAt(descriptor, head, 0) &&
                      readAt(descriptor, tail, info.st_size - static_cast<off_t>(kTailBytes));
    ::close(descriptor);
    if (!ends)
        return wholeOrtIdentity(path);
    try
    {
        OrtArchive archive;
        archive.openMemory(head.data(), head.size());
        archive.setFlags(OrtArchive::kReading | OrtArchive::kIdentityOnly);
        ulvo::String type;
        ulvo::String version;
        EcuIdentity identity;
        if (readCurrentFormTexts(archive, type, version) &&
            Ort::findIdentityRow(tail, type, version, identity))
            return identity;
    }
    catch (const std::exception&)
    {
        // Forms whose fields outgrow the head are read whole below.
    }
    return wholeOrtIdentity(path);
}

// Values held in a trie: one walk from each position tests every value at once.
class ValueTrie
{
public:
    void add(const std::string& value)
    {
        Node* node = &m_root;
        for (const char c : value)
        {
            std::unique_ptr<Node>& child = node->children[static_cast<unsigned char>(c)];
            if (!child)
                child = std::make_unique<Node>();
            node = child.get();
        }
        node->end = true;
    }

    bool foundIn(const char* begin, const char* end) const
    {
        for (const char* at = begin; at != end; ++at)
        {
            const Node* node = &m_root;
            for (const char* p = at; p != end; ++p)
            {
                const auto child = node->children.find(static_cast<unsigned char>(*p));
                if (child == node->children.end())
                    break;
                node = child->second.get();
                if (node->end)
                    return true;
            }
        }
        return false;
    }

private:
    struct Node
    {
        std::map<unsigned char, std::unique_ptr<Node>> children;
        bool end = false;
    };
    Node m_root;
};

enum class TextForm
{
    Bytes,
    Utf16Le,
    Utf16Be,
    Utf32Le,
    Utf32Be,
};

TextForm formOf(const unsigned char* b, std::size_t size)
{
    if (size >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
        return TextForm::Utf32Be;
    if (size >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0)
        return TextForm::Utf32Le;
    if (b[0] == 0xFE && b[1] == 0xFF)
        return TextForm::Utf16Be;
    if (b[0] == 0xFF && b[1] == 0xFE)
        return TextForm::Utf16Le;
    return TextForm::Bytes;
}

// The file's text as UTF-8, after its byte-order mark.
std::string convertedText(const ulvo::String& path, TextForm form)
{
    std::ifstream in(ulvo::fs::native(path), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in && !in.eof())
        throw ulvo::Exception(ulvo::translate(L"Failed to read file"));
    const bool wide32 = form == TextForm::Utf32Le || form == TextForm::Utf32Be;
    const bool big = form == TextForm::Utf16Be || form == TextForm::Utf32Be;
    const std::size_t unit = wide32 ? 4 : 2;
    std::wstring text;
    for (std::size_t at = unit; at + unit <= bytes.size(); at += unit)
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < unit; ++i)
        {
            const auto byte = static_cast<unsigned char>(bytes[at + (big ? i : unit - 1 - i)]);
            value = value << 8 | byte;
        }
        // A surrogate pair makes one character.
        if (!wide32 && value >= 0xD800 && value < 0xDC00 && at + 2 * unit <= bytes.size())
        {
            const std::size_t next = at + unit;
            const std::uint32_t low = big ? (static_cast<unsigned char>(bytes[next]) << 8 |
                                             static_cast<unsigned char>(bytes[next + 1]))
                                          : (static_cast<unsigned char>(bytes[next + 1]) << 8 |
                                             static_cast<unsigned char>(bytes[next]));
            if (low >= 0xDC00 && low < 0xE000)
            {
                value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
                at += unit;
            }
        }
        text.push_back(static_cast<wchar_t>(value));
    }
    return ulvo::toUtf8(ulvo::String(text));
}

bool a2lQuickMatch(const ulvo::String& path, const EcuIdentity& expected)
{
    const std::string fileName = expected.getUtf8("FileName");
    if (!fileName.empty() && asciiLower(ulvo::toUtf8(path)).find(asciiLower(fileName)) != std::string::npos)
        return EcuIdentity::matches(expected, readIdentity(path));
    ValueTrie values;
    bool any = false;
    for (const char* key : kScannedKeys)
    {
        const ulvo::JsonValue* value = expected.object().find(key);
        if (value && value->kind() == ulvo::JsonValue::Kind::String && !value->asString().empty())
        {
            values.add(value->asString());
            any = true;
        }
    }
    if (!any)
        return false;
    bool found = false;
    {
        ulvo::MemoryMappedFile file(path);
        const auto* bytes = static_cast<const unsigned char*>(file.mapAll(false));
        const std::uint64_t size = file.size();
        if (!bytes || size <= 3)
            return false;
        const TextForm form = formOf(bytes, static_cast<std::size_t>(size));
        const char* begin = reinterpret_cast<const char*>(bytes);
        if (form == TextForm::Bytes)
            found = values.foundIn(begin, begin + size);
        else
        {
            const std::string text = convertedText(path, form);
            found = values.foundIn(text.data(), text.data() + text.size());
        }
    }
    return found && EcuIdentity::matches(expected, readIdentity(path));
}

} // namespace

bool isArchiveFile(const ulvo::String& path)
{
    return isZorAzainitionArchive(path);
}

bool isOrtFile(const ulvo::String& path)
{
    return endsWithLower(path, L".ort");
}

bool isA2lFile(const ulvo::String& path)
{
    return endsWithLower(path, L".a2l");
}

EcuIdentity readIdentity(const ulvo::String& path)
{
    if (isA2lFile(path))
        return a2lIdentity(path);
    if (isArchiveFile(path))
        return readArchiveHeader(path);
    try
    {
        return ortIdentity(path);
    }
    catch (const std::exception&)
    {
        return {};
    }
}

bool matchesDefinitionFile(const ulvo::String& path, const EcuIdentity& expected)
{
    if (isArchiveFile(path))
        return EcuIdentity::matches(readArchiveHeader(path), expected);
    if (isOrtFile(path))
    {
        const EcuIdentity identity = ortIdentity(path);
        if (identity.getUtf8("Name") != expected.getUtf8("Name") || identity.version() != expected.version())
            return false;
        return EcuIdentity::matches(identity, expected);
    }
    if (isA2lFile(path))
        return a2lQuickMatch(path, expected);
    return false;
}

OrtPtr loadOrtFile(const ulvo::String& path, int& version)
{
    if (path.empty())
        return {};
    OrtArchive archive;
    ulvo::TDynamicMemStream body(std::int64_t{1} << 32);
    if (isArchiveFile(path))
    {
        requireTrustedArchiveSignature(path);
        ulvo::TFileStream file(path, ulvo::Win32File::kRead);
        const ZorAzaArchive definition(file, true);
        std::size_t index = 0;
        while (index < definition.entryCount() && definition.entry(index).type != ZorAza::kDefinition)
            ++index;
        if (!definition.readEntry(index, body, ZorAzaAccess{}))
            throw ulvo::ArchiveException(L"Invalid ECU definition file");
        archive.openMemory(body.data(), static_cast<std::size_t>(body.size()), path);
    }
    else
        archive.open(path, OrtArchive::kReading);
    OrtPtr ort(new Ort);
    ort->serialize(archive);
    version = archive.version();
    return ort;
}

} // namespace ulvocom::EcuInstall
