/*
 * Loads descriptions and included files as UTF-8 and limits how much an include tree may read.
 * SourceSet::open() looks for a source already held under the name, else reads the file whole,
 * uses its bytes in place when they are UTF-8, or decodes them first. SourceReader::include()
 * resolves a path against the including file, opens it, charges its size to the shared budget, and
 * then puts it on the reading stack.
 */
#include "a2l_source.h"

#include "a2l_errors.h"
#include "a2l_page_filling.h"
#include "ulvo_parser_utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace A2L
{
namespace
{

// Lower bound of the limit in chargeReading(), so small descriptions may repeat their includes
// freely.
constexpr std::uint64_t kMinimumReadBudget = std::uint64_t(64) << 20;
constexpr std::size_t kA2lReadStep = std::size_t(1) << 20;

void appendA2lUtf8(char32_t c, std::vector<char>& out)
{
    // A low surrogate without its partner, or a high one in the last unit, gets here from UTF-16.
    // open() does not catch the exception, so it reaches the caller instead of a code.
    if (c >= 0xD800 && c <= 0xDFFF)
        throw EncodingError("Can't UTF8 encode a UTF16 surrogate character");
    if (c > 0x10FFFF)
        throw EncodingError("Can't UTF8 encode codepoints larger than 0x10FFFF");
    if (c < 0x80)
    {
        out.push_back(static_cast<char>(c));
        return;
    }
    if (c < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    }
    else if (c < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    }
    // The last byte is common to all the longer forms: U+1F600 becomes 0xF0 0x9F 0x98 and then
    // 0x80 here.
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

char32_t readA2lUnit(const unsigned char* at, int size, bool bigEndian)
{
    char32_t value = 0;
    // Takes the most significant byte first: 0x34 0x12 in little endian is read from the back and
    // gives 0x1234.
    for (int i = 0; i < size; ++i)
        value = value << 8 | at[bigEndian ? i : size - 1 - i];
    return value;
}

// Stops at the first code point 0, as the file format's readers do.
std::vector<char> decodeA2lUtf16(std::string_view bytes, bool bigEndian)
{
    const auto* units = reinterpret_cast<const unsigned char*>(bytes.data());
    // An odd last byte is ignored.
    const std::size_t count = bytes.size() / 2;
    std::vector<char> out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < count; ++i)
    {
        char32_t c = readA2lUnit(units + 2 * i, 2, bigEndian);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count)
        {
            const char32_t low = readA2lUnit(units + 2 * ++i, 2, bigEndian);
            // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. When the second unit is
            // not a low surrogate, both units together become one U+FFFD.
            c = low >= 0xDC00 && low <= 0xDFFF ? 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00) : 0xFFFD;
        }
        if (c == 0)
            break;
        appendA2lUtf8(c, out);
    }
    return out;
}

std::vector<char> decodeA2lUtf32(std::string_view bytes, bool bigEndian)
{
    const auto* units = reinterpret_cast<const unsigned char*>(bytes.data());
    std::vector<char> out;
    out.reserve(bytes.size() / 4);
    // Up to three bytes left over at the end are ignored.
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
    {
        const char32_t c = readA2lUnit(units + i, 4, bigEndian);
        if (c == 0)
            break;
        appendA2lUtf8(c, out);
    }
    return out;
}

std::vector<char> decodeA2lLatin1(std::string_view bytes)
{
    std::vector<char> out;
    // One eighth is kept spare for the bytes that grow to two; more of them only cost a
    // reallocation.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes)
    {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80)
            out.push_back(byte);
        else
        {
            // Latin-1 bytes equal their code points, so 0xE9 becomes 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

// 1: valid UTF-8 with at least one multi-byte sequence; 0: plain ASCII; -1: not UTF-8.
int classifyA2lUtf8(std::string_view bytes)
{
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = at + bytes.size();
    bool multiByte = false;
    while (at != end)
    {
        // Descriptions are nearly all ASCII: eight bytes at a time until a byte above 0x7F.
        for (std::uint64_t word = 0; end - at >= 8; at += 8)
        {
            // Copied because the address need not be aligned for a 64-bit read. The mask tests the
            // top bit of each byte, so byte order does not matter.
            std::memcpy(&word, at, sizeof word);
            if (word & 0x8080808080808080u)
                break;
        }
        if (at == end)
            break;
        if (*at < 0x80)
        {
            ++at;
            continue;
        }
        multiByte = true;
        const char* position = reinterpret_cast<const char*>(at);
        const char* start = position;
        const char32_t c = ulvo::parsers::decodeUtf8(position, reinterpret_cast<const char*>(end));
        const auto length = position - start;
        // The decoder's U+FFFD marks a malformed sequence, but the file may also contain that
        // character itself as EF BF BD. Without the comparison such a file would be taken for
        // Latin-1.
        if (c == 0xFFFD && !(length == 3 && std::memcmp(start, "\xEF\xBF\xBD", 3) == 0))
            return -1;
        at = reinterpret_cast<const unsigned char*>(position);
    }
    return multiByte ? 1 : 0;
}

bool hasA2lMark(std::string_view bytes, std::string_view mark)
{
    return bytes.size() >= mark.size() && bytes.substr(0, mark.size()) == mark;
}

struct A2lFileRead
{
    std::int32_t code = 0;
    // errno of a failed open, which lets open() tell a missing file from other failures; 0
    // otherwise.
    int error = 0;
};

// Reads into `bytes`, left unwritten before: the reads take fresh pages that another thread fills
// ahead of them while a PageFilling lives.
bool readA2lFileBytes(int fd, char* bytes, std::size_t size)
{
    PageFilling::fillAhead(bytes, std::min(2 * kA2lReadStep, size));
    std::size_t used = 0;
    while (used < size)
    {
        // Keeps the filling two steps ahead of the reading. For 5 MiB the first call asks for 0 to
        // 2 MiB, and the steps at 0, 1 and 2 MiB ask for the third, fourth and fifth.
        if (used % kA2lReadStep == 0 && used + 2 * kA2lReadStep < size)
            PageFilling::fillAhead(bytes + used + 2 * kA2lReadStep,
                                   std::min(kA2lReadStep, size - used - 2 * kA2lReadStep));
        // Stops at the next step border even after a short read, so the test above meets every
        // border.
        const ssize_t got =
            ::read(fd, bytes + used, std::min(kA2lReadStep - used % kA2lReadStep, size - used));
        if (got < 0 && errno == EINTR)
            continue;
        // 0 means that the file is shorter than its status said; failing keeps an unwritten rest
        // of the buffer from being used as text.
        if (got <= 0)
            return false;
        used += static_cast<std::size_t>(got);
    }
    return true;
}

A2lFileRead readA2lRegularFile(const std::string& path, std::int64_t maxSize, std::shared_ptr<char[]>& bytes,
                               std::size_t& size)
{
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one; both are then refused as not regular.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {kFailedToOpenFile, errno};
    struct stat status = {};
    A2lFileRead result;
    // Asks about the open descriptor, not the path, so the answer holds for the file that will be
    // read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        result.code = kFailedToReadFile;
    else if (status.st_size > maxSize)
        result.code = kFailedToReadFile;
    else
    {
        size = static_cast<std::size_t>(status.st_size);
        // new char[] leaves the bytes unwritten, so no page is touched before the filling thread
        // can get to it.
        bytes.reset(new char[std::max<std::size_t>(size, 1)]);
        if (!readA2lFileBytes(fd, bytes.get(), size))
            result.code = kFailedToReadFile;
    }
    ::close(fd);
    return result;
}

bool equalA2lNoCase(const char* a, const std::string& b)
{
    // The lengths must match first, because std::equal reads as many characters of a as b has.
    return std::strlen(a) == b.size() && std::equal(b.begin(), b.end(), a,
                                                    [](char x, char y) {
                                                        return std::tolower(static_cast<unsigned char>(x)) ==
                                                               std::tolower(static_cast<unsigned char>(y));
                                                    });
}

// The one entry of the folder whose name matches ignoring ASCII case; empty when none or several.
std::string findA2lEntryNoCase(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return {};
    std::string found;
    // With "Data.a2l" and "DATA.a2l" in the folder, a search for "data.a2l" counts 2 and gives
    // nothing, as the choice would be arbitrary.
    int matches = 0;
    while (const dirent* entry = ::readdir(dir))
        if (equalA2lNoCase(entry->d_name, name) && ++matches == 1)
            found = entry->d_name;
    ::closedir(dir);
    return matches == 1 ? found : std::string();
}

// Fixes the case of each component that does not exist as written; empty when one cannot be fixed.
std::string matchA2lPathNoCase(const std::string& path)
{
    std::string result = path.starts_with('/') ? "/" : "";
    std::size_t start = result.size();
    while (start <= path.size())
    {
        std::size_t stop = path.find('/', start);
        if (stop == std::string::npos)
            stop = path.size();
        std::string part = path.substr(start, stop - start);
        start = stop + 1;
        // Doubled and trailing slashes fall away here.
        if (part.empty())
            continue;
        // Holds the components already fixed, so each search takes place in a folder that was
        // found.
        const std::string folder = result;
        const std::string candidate = folder + (folder.empty() || folder.ends_with('/') ? "" : "/") + part;
        struct stat status = {};
        // lstat accepts a link as it stands, even when its target is missing. If "/Proj/sub" is
        // missing but "Sub" is the one match, the path goes on as "/Proj/Sub".
        if (::lstat(candidate.c_str(), &status) != 0)
        {
            // Any other error, such as a denied access, says nothing about the case of the name,
            // so the search gives up.
            if (errno != ENOENT)
                return {};
            part = findA2lEntryNoCase(folder, part);
            if (part.empty())
                return {};
        }
        result = folder + (folder.empty() || folder.ends_with('/') ? "" : "/") + part;
    }
    return result;
}

// The part of the bytes read that is UTF-8 already and can be read in place; none when they must
// be decoded.
std::optional<std::string_view> a2lUtf8InPlace(std::string_view bytes)
{
    // The view starts behind the mark, while the buffer is kept whole.
    if (hasA2lMark(bytes, "\xEF\xBB\xBF"))
        return bytes.substr(3);
    // FF FE also begins the four-byte little-endian mark, so three tests cover all four marks that
    // need decoding.
    const bool otherMark = hasA2lMark(bytes, "\xFE\xFF") || hasA2lMark(bytes, "\xFF\xFE") ||
                           hasA2lMark(bytes, std::string_view("\x00\x00\xFE\xFF", 4));
    if (!otherMark && classifyA2lUtf8(bytes) >= 0)
        return bytes;
    return std::nullopt;
}

} // namespace

std::vector<char> decodeA2lBytes(std::string_view bytes)
{
    // The explicit length is needed because a string literal would otherwise end at its first zero
    // byte.
    if (hasA2lMark(bytes, std::string_view("\x00\x00\xFE\xFF", 4)))
        return decodeA2lUtf32(bytes.substr(4), true);
    // Has to come before the two-byte test, since this mark starts with FF FE as well.
    if (hasA2lMark(bytes, std::string_view("\xFF\xFE\x00\x00", 4)))
        return decodeA2lUtf32(bytes.substr(4), false);
    if (hasA2lMark(bytes, "\xFE\xFF"))
        return decodeA2lUtf16(bytes.substr(2), true);
    if (hasA2lMark(bytes, "\xFF\xFE"))
        return decodeA2lUtf16(bytes.substr(2), false);
    if (hasA2lMark(bytes, "\xEF\xBB\xBF"))
        return std::vector<char>(bytes.begin() + 3, bytes.end());
    if (classifyA2lUtf8(bytes) >= 0)
        return std::vector<char>(bytes.begin(), bytes.end());
    // Every byte is valid Latin-1, so text without a mark that is not UTF-8 is still decoded.
    return decodeA2lLatin1(bytes);
}

SourceSet::SourceSet(std::int64_t maxFileSize)
    : m_files(std::make_shared<ulvo::parsers::SourceFiles>()), m_maxFileSize(maxFileSize)
{
}

SourceSet::Opened SourceSet::open(const std::string& name)
{
    // A file included again is not read again.
    if (const auto held = m_files->find(name))
        return {held.get(), 0};
    std::shared_ptr<char[]> bytes;
    std::size_t size = 0;
    A2lFileRead read = readA2lRegularFile(name, m_maxFileSize, bytes, size);
    // Only a missing file is searched for by case; other failures keep their code, as does a
    // search that finds nothing.
    if (read.code == kFailedToOpenFile && read.error == ENOENT)
    {
        const std::string matched = matchA2lPathNoCase(name);
        if (!matched.empty())
            read = readA2lRegularFile(matched, m_maxFileSize, bytes, size);
    }
    if (read.code != 0)
        return {nullptr, read.code};
    // UTF-8 text is read where it was loaded, the source keeping the buffer.
    const std::string_view loaded(bytes.get(), size);
    // The source is stored under the name asked for, not the one matched, so that the next find()
    // succeeds. Moving the pointer does not move the bytes, so the views into them stay valid.
    const std::optional<std::string_view> inPlace = a2lUtf8InPlace(loaded);
    const auto& source = inPlace ? *m_files->addInPlace(inPlace->data(), inPlace->data() + inPlace->size(),
                                                        name, std::move(bytes))
                                 : *m_files->add(decodeA2lBytes(loaded), name);
    // Reached once for each source newly loaded, and counts its UTF-8 size, not the size on disk.
    m_distinctBytes += static_cast<std::uint64_t>(source.end() - source.begin());
    return {&source, 0};
}

const Source& SourceSet::addText(std::string_view text)
{
    // Copies the text, so the caller's may go away afterwards.
    const auto& source = *m_files->add(std::vector<char>(text.begin(), text.end()), "string");
    m_distinctBytes += static_cast<std::uint64_t>(source.end() - source.begin());
    return source;
}

void SourceSet::clear()
{
    // A new object instead of an emptied one: others that share the old set keep it.
    m_files = std::make_shared<ulvo::parsers::SourceFiles>();
    m_distinctBytes = 0;
    m_readBytes = 0;
}

bool SourceSet::chargeReading(const Source& source)
{
    // Charged for each reading, repeated ones included, while m_distinctBytes grows once per
    // source. A file that includes itself therefore runs into the limit.
    m_readBytes += static_cast<std::uint64_t>(source.end() - source.begin());
    // With 10 MiB of distinct text the limit stays at 64 MiB; with 20 MiB it is 80.
    return m_readBytes <= std::max(4 * m_distinctBytes, kMinimumReadBudget);
}

SourceReader::SourceReader(SourceSet& sources) : m_sources(sources), m_stack(sources.files())
{
    // The first source is read without an include, so it is charged here.
    if (sources.size() > 0)
        sources.chargeReading(sources[0]);
}

std::int32_t SourceReader::include(const std::string& path)
{
    // Relative paths start from the folder of the file being read; with no current source the
    // folder is empty.
    const Source* current = m_stack.currentSource();
    const std::string resolved = ulvo::parsers::resolveSourceName(
        current ? ulvo::parsers::sourceFolder(current->name()) : std::string(), path);
    const auto opened = m_sources.open(resolved);
    if (opened.code != 0)
        return opened.code;
    // Opened and charged before the stack changes, so a failure leaves the reading position as it
    // was. Going over the budget is given as a read failure.
    if (!m_sources.chargeReading(*opened.source))
        return kFailedToReadFile;
    return m_stack.include(path);
}

} // namespace A2L
