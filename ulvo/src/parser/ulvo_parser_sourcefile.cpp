#include "ulvo_parser_sourcefile.h"

#include "ulvo_parser_sourceview.h"
#include "ulvo_parser_utf8.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <istream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo::parsers
{
namespace
{

bool isHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

char32_t unit(const std::string& bytes, std::size_t at, int size, bool bigEndian)
{
    char32_t value = 0;
    for (int i = 0; i < size; ++i)
    {
        const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : size - 1 - i)]);
        value = value << 8 | byte;
    }
    return value;
}

// A trailing partial unit is dropped; lone surrogates become U+FFFD.
void decodeUtf16(const std::string& bytes, bool bigEndian, std::string& out)
{
    const std::size_t count = bytes.size() / 2;
    for (std::size_t i = 0; i < count; ++i)
    {
        char32_t c = unit(bytes, 2 * i, 2, bigEndian);
        if (isHighSurrogate(c) && i + 1 < count && isLowSurrogate(unit(bytes, 2 * i + 2, 2, bigEndian)))
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(bytes, 2 * ++i, 2, bigEndian) - 0xDC00);
        else if (isHighSurrogate(c) || isLowSurrogate(c))
            c = kReplacementCharacter;
        encodeUtf8(c, out);
    }
}

void decodeUtf32(const std::string& bytes, bool bigEndian, std::string& out)
{
    const std::size_t count = bytes.size() / 4;
    for (std::size_t i = 0; i < count; ++i)
    {
        char32_t c = unit(bytes, 4 * i, 4, bigEndian);
        if (c > 0x10FFFF || isHighSurrogate(c) || isLowSurrogate(c))
            c = kReplacementCharacter;
        encodeUtf8(c, out);
    }
}

void decodeLatin1(const std::string& bytes, std::string& out)
{
    out.reserve(bytes.size());
    for (const char byte : bytes)
        encodeUtf8(static_cast<unsigned char>(byte), out);
}

bool readRest(std::istream& in, std::string& bytes)
{
    if (!in)
        return false;
    const auto start = in.tellg();
    if (start != std::istream::pos_type(-1) && in.seekg(0, std::ios::end))
    {
        const auto length = in.tellg() - start;
        in.seekg(start);
        bytes.reserve(static_cast<std::size_t>(std::max<std::streamoff>(length, 0)));
    }
    in.clear();
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads a whole regular file of at most kMaxSourceFileSize bytes; a FIFO or device is refused
// without blocking on it.
std::int32_t readRegularFile(const std::string& path, std::string& bytes)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat status = {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return kFailedToOpenFile;
    if (status.st_size > kMaxSourceFileSize)
        return kFailedToReadFile;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t used = 0;
    for (;;)
    {
        if (used == bytes.size())
        {
            if (bytes.size() >= static_cast<std::size_t>(kMaxSourceFileSize))
                return kFailedToReadFile;
            bytes.resize(std::min<std::size_t>(bytes.size() + 65536, kMaxSourceFileSize));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return kFailedToReadFile;
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return kNoError;
}

} // namespace

SourceFile::SourceFile(std::string name, std::vector<char> content)
    : name_(std::move(name)), content_(std::move(content))
{
    ensureData();
}

SourceFile::SourceFile(std::string name, const char* first, const char* last,
                       std::shared_ptr<const void> keeper)
    : name_(std::move(name)), keeper_(std::move(keeper)), begin_(first), end_(last)
{
}

// Every file gets storage of its own, so that even an empty one has a position no other holds.
void SourceFile::ensureData()
{
    if (content_.data() == nullptr)
        content_.reserve(1);
    begin_ = content_.data();
    end_ = content_.data() + content_.size();
}

bool SourceFile::contains(const char* position) const
{
    const std::less_equal<const char*> notAfter;
    return notAfter(begin(), position) && notAfter(position, end());
}

const std::vector<std::size_t>& SourceFile::lineStarts() const
{
    if (lineStarts_.empty())
    {
        lineStarts_.push_back(0);
        for (const char* at = begin_; at != end_; ++at)
            if (*at == '\n')
                lineStarts_.push_back(static_cast<std::size_t>(at - begin_) + 1);
    }
    return lineStarts_;
}

SourceLocation SourceFile::location(const char* position) const
{
    if (!contains(position))
        return {};
    const auto offset = static_cast<std::size_t>(position - begin());
    const auto& starts = lineStarts();
    const auto line = std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin();
    SourceLocation location;
    location.file = name_;
    location.line = static_cast<std::int32_t>(line);
    location.column = static_cast<std::int32_t>(offset - starts[line - 1] + 1);
    location.offset = static_cast<std::int64_t>(offset);
    return location;
}

SourceLocation SourceFile::location(const SourceView& view) const
{
    SourceLocation location = this->location(view.first());
    if (location.line != 0 && contains(view.last()))
        location.length = static_cast<std::int64_t>(view.size());
    return location;
}

void SourceFile::detectDecoder(std::istream& in)
{
    static const struct
    {
        const char* mark;
        std::size_t size;
        Decoder decoder;
    } kMarks[] = {
        {"\x00\x00\xFE\xFF", 4, Decoder::Utf32BE}, {"\xFF\xFE\x00\x00", 4, Decoder::Utf32LE},
        {"\xEF\xBB\xBF", 3, Decoder::PassThrough}, {"\xFE\xFF", 2, Decoder::Utf16BE},
        {"\xFF\xFE", 2, Decoder::Utf16LE},
    };
    const auto start = in.tellg();
    char head[4] = {};
    in.read(head, sizeof head);
    const auto got = static_cast<std::size_t>(in.gcount());
    in.clear();
    decoder_ = Decoder::Latin1;
    std::size_t markSize = 0;
    for (const auto& candidate : kMarks)
        if (candidate.size <= got && std::equal(head, head + candidate.size, candidate.mark))
        {
            decoder_ = candidate.decoder;
            markSize = candidate.size;
            break;
        }
    in.seekg(start + std::streamoff(markSize));
}

bool SourceFile::load(std::istream& in, std::vector<char>& out) const
{
    std::string bytes;
    if (!readRest(in, bytes))
        return false;
    std::string text;
    switch (decoder_)
    {
    case Decoder::PassThrough:
        text = std::move(bytes);
        break;
    case Decoder::Latin1:
        decodeLatin1(bytes, text);
        break;
    case Decoder::Utf16LE:
        decodeUtf16(bytes, false, text);
        break;
    case Decoder::Utf16BE:
        decodeUtf16(bytes, true, text);
        break;
    case Decoder::Utf32LE:
        decodeUtf32(bytes, false, text);
        break;
    case Decoder::Utf32BE:
        decodeUtf32(bytes, true, text);
        break;
    }
    out.assign(text.begin(), text.end());
    return true;
}

std::int32_t SourceFile::open()
{
    std::string bytes;
    if (const std::int32_t code = readRegularFile(name_, bytes))
        return code;
    std::istringstream in(std::move(bytes));
    detectDecoder(in);
    std::vector<char> content;
    if (!load(in, content))
        return kFailedToReadFile;
    content_ = std::move(content);
    lineStarts_.clear();
    ensureData();
    return kNoError;
}

SourceFiles::Loaded SourceFiles::load(const std::string& name)
{
    if (auto file = find(name))
        return {std::move(file), kNoError};
    auto file = std::make_shared<SourceFile>(name);
    if (const std::int32_t code = file->open())
        return {nullptr, code};
    files_.push_back(file);
    return {std::move(file), kNoError};
}

std::shared_ptr<SourceFile> SourceFiles::add(std::vector<char> bytes, std::string name)
{
    files_.push_back(std::make_shared<SourceFile>(std::move(name), std::move(bytes)));
    return files_.back();
}

std::shared_ptr<SourceFile> SourceFiles::addInPlace(const char* first, const char* last, std::string name,
                                                    std::shared_ptr<const void> keeper)
{
    if (first == last)
        return add({}, std::move(name));
    files_.push_back(std::make_shared<SourceFile>(std::move(name), first, last, std::move(keeper)));
    return files_.back();
}

std::shared_ptr<SourceFile> SourceFiles::find(const std::string& name) const
{
    const auto found = std::find_if(files_.begin(), files_.end(),
                                    [&name](const auto& file) { return file->name() == name; });
    return found == files_.end() ? nullptr : *found;
}

std::shared_ptr<SourceFile> SourceFiles::fileAt(const char* position) const
{
    const auto found = std::find_if(files_.begin(), files_.end(),
                                    [position](const auto& file) { return file->contains(position); });
    return found == files_.end() ? nullptr : *found;
}

SourceLocation SourceFiles::location(const char* position) const
{
    const auto file = fileAt(position);
    return file ? file->location(position) : SourceLocation{};
}

SourceLocation SourceFiles::location(const SourceView& view) const
{
    const auto file = fileAt(view.first());
    return file ? file->location(view) : SourceLocation{};
}

} // namespace ulvo::parsers
