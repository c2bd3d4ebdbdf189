#include "dbc_reader.h"

#include "dbc_membuf.h"
#include "dbc_parser.h"

#include "ulvo_mappedread.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdb::dbc
{

namespace
{

// A regular file's bytes mapped read-only: the parse reads the page cache in place, with no copy
// and no fresh pages to clear for one. Not mapped when the file is empty, is no regular file, or
// changed its size while it was mapped; the caller then reads it. A file cut short while it is
// parsed is a failed read (see parseMapped), not a crash.
class MappedDbcFile
{
public:
    explicit MappedDbcFile(const std::filesystem::path& path)
    {
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return;
        struct stat status;
        if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
            map(file, static_cast<std::size_t>(status.st_size));
        ::close(file);
    }
    ~MappedDbcFile()
    {
        if (m_data != nullptr)
            ::munmap(m_data, m_size);
    }
    MappedDbcFile(const MappedDbcFile&) = delete;
    MappedDbcFile& operator=(const MappedDbcFile&) = delete;

    const char* data() const { return static_cast<const char*>(m_data); }
    std::size_t size() const { return m_size; }

private:
    void map(int file, std::size_t size)
    {
        void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0);
        if (data == MAP_FAILED)
            return;
        // A file that grew or shrank meanwhile is read as the stream reads it, to its end.
        struct stat status;
        if (::fstat(file, &status) != 0 || static_cast<std::size_t>(status.st_size) != size)
        {
            ::munmap(data, size);
            return;
        }
        m_data = data;
        m_size = size;
    }

    void* m_data = nullptr;
    std::size_t m_size = 0;
};

// The whole file in one buffer, read in blocks rather than a character at a time, into memory
// that is not cleared first.
bool readDbcFileBytes(const std::filesystem::path& path, std::unique_ptr<char[]>& text, std::size_t& length)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::error_code error;
    const auto expected = std::filesystem::file_size(path, error);
    std::size_t capacity = error ? 0 : static_cast<std::size_t>(expected);
    text.reset(new char[capacity + 1]);
    file.read(text.get(), static_cast<std::streamsize>(capacity));
    length = static_cast<std::size_t>(file.gcount());
    if (file.bad())
        return false;
    // A file that grew since its size was taken is read to its end.
    char block[1 << 16];
    while (file.read(block, sizeof block) || file.gcount() > 0)
    {
        const auto got = static_cast<std::size_t>(file.gcount());
        if (length + got > capacity)
        {
            capacity = std::max(2 * capacity, length + got);
            std::unique_ptr<char[]> grown(new char[capacity + 1]);
            std::memcpy(grown.get(), text.get(), length);
            text = std::move(grown);
        }
        std::memcpy(text.get() + length, block, got);
        length += got;
    }
    return !file.bad();
}

// A CR directly before an LF is removed, as reading in text mode does; answers the new length.
std::size_t dropDbcCarriageReturns(char* text, std::size_t length)
{
    const auto* found = static_cast<const char*>(std::memchr(text, '\r', length));
    if (!found)
        return length;
    std::size_t out = static_cast<std::size_t>(found - text);
    for (std::size_t i = out; i < length; ++i)
        if (!(text[i] == '\r' && i + 1 < length && text[i + 1] == '\n'))
            text[out++] = text[i];
    return out;
}

// The parse of a mapped file without carriage returns; false in `parsed` when it has some. Pages
// lost to a file cut short meanwhile read as zeros and fail the whole parse.
struct MappedDbcParse
{
    Database& database;
    const MappedDbcFile& mapped;
    const std::string& sourceName;
    ReadFailure* failure;
    bool parsed = false;
    bool result = false;

    static void run(void* context)
    {
        auto& self = *static_cast<MappedDbcParse*>(context);
        if (std::memchr(self.mapped.data(), '\r', self.mapped.size()) != nullptr)
            return;
        self.parsed = true;
        self.result =
            parse(self.database, self.mapped.data(), self.mapped.size(), self.sourceName, self.failure);
    }
};

bool unreadable(ReadFailure* failure, int error)
{
    if (failure)
    {
        *failure = ReadFailure();
        failure->kind = ReadFailure::Kind::Unreadable;
        failure->error = error;
    }
    return false;
}

// The reason a path names no file that can be read, 0 when the system gave none.
int notAFileError(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error)
        return error.value();
    return std::filesystem::is_directory(status) ? EISDIR : 0;
}

} // namespace

std::unique_ptr<Database> load(const std::filesystem::path& path, ReadFailure* failure)
{
    auto database = Database::create();
    return parseFile(*database, path, failure) ? std::move(database) : nullptr;
}

bool parseFile(Database& database, const std::filesystem::path& path, ReadFailure* failure)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return unreadable(failure, notAFileError(path));
    // Text with carriage returns is changed before it is parsed: that is read into a buffer.
    const MappedDbcFile mapped(path);
    if (mapped.data() != nullptr)
    {
        const std::string name = path.string();
        MappedDbcParse parsing{database, mapped, name, failure};
        if (!ulvo::runMappedReadFillingLostPages(mapped.data(), mapped.size(), MappedDbcParse::run, &parsing))
            return unreadable(failure, EIO);
        if (parsing.parsed)
            return parsing.result;
    }
    std::unique_ptr<char[]> text;
    std::size_t length = 0;
    errno = 0;
    if (!readDbcFileBytes(path, text, length))
        return unreadable(failure, errno);
    length = dropDbcCarriageReturns(text.get(), length);
    return parse(database, text.get(), length, path.string(), failure);
}

bool parse(Database& database, const char* text, std::size_t length, const std::string& sourceName,
           ReadFailure* failure)
{
    imemstream stream(text, length);
    return parseStream(database, stream, sourceName, failure);
}

bool parseStream(Database& database, std::istream& stream, const std::string& /*sourceName*/,
                 ReadFailure* failure)
{
    Parser parser(database, stream, failure);
    return parser.run();
}

void dropCarriageReturns(std::string& text)
{
    text.resize(dropDbcCarriageReturns(text.data(), text.size()));
}

} // namespace sdb::dbc
