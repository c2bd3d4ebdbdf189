#include "ulvo_logfiles.h"

#include "ulvo_datetime.h"
#include "ulvo_exception.h"
#include "ulvo_fs.h"
#include "ulvo_fs_folders.h"
#include "ulvo_logging.h"
#include "ulvo_random.h"

#include <array>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace ulvo::logging
{
namespace
{

constexpr std::uint32_t kLargestRandomPart = 10000;
// Ten thousand names a second are never all taken; this only ends a loop that cannot succeed.
constexpr int kMaximumAttempts = 1000;

std::uint32_t randomPart()
{
    std::array<std::uint8_t, 4> bytes;
    fillRandom(bytes);
    const std::uint32_t value =
        bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return value % (kLargestRandomPart + 1);
}

String candidateName()
{
    return DateTime::nowUtc().timestampText() + L"-" + String::number(randomPart()) + L".log";
}

// Makes the file; false only when the name is taken.
bool createExclusively(const String& path)
{
    const int fd = ::open(toUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0)
    {
        ::close(fd);
        return true;
    }
    if (errno == EEXIST)
        return false;
    throw std::runtime_error("Failed to open log file stream");
}

void record(Level level, const String& text)
{
    if (Logger* current = logger())
        current->write(level, text);
}

} // namespace

String logFolder()
{
    return fs::userDataSubfolder(L"log");
}

String newLogFilePath(const String& folder)
{
    for (int attempt = 0; attempt < kMaximumAttempts; ++attempt)
    {
        const String path = fs::join(folder, candidateName());
        if (createExclusively(path))
            return path;
    }
    throw std::runtime_error("Failed to open log file stream");
}

String newLogFilePath()
{
    return newLogFilePath(logFolder());
}

void deleteOldLogFiles(const String& folder)
{
    record(Level::Info, L"Deleting old log files...");
    std::vector<String> files;
    if (!fs::scanFolder(folder, L"*.log", files))
        record(Level::Error, L"DeleteOldLogFiles: Failed to get file list");
    for (const String& file : files)
    {
        try
        {
            if (fs::fileAgeDays(file) > kLogFileMaximumAgeDays)
            {
                record(Level::Info, L"Delete log file: " + file);
                fs::deleteFile(file);
            }
            else if (fs::fileSize(file) > kLogFileMaximumSize)
            {
                record(Level::Info, L"Delete large log file: " + file);
                fs::deleteFile(file);
            }
        }
        catch (const Exception&)
        {
            // Deleted since it was listed: nothing left to do for it.
        }
    }
    record(Level::Info, L"done.");
}

String startProgramLog()
{
    const String path = newLogFilePath();
    installLogger(std::make_unique<Logger>(std::make_unique<FileLoggerPolicy>(path), 1));
    deleteOldLogFiles(fs::parentPath(path));
    return path;
}

} // namespace ulvo::logging
