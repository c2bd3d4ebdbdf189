#include "ulvo_logging.h"

#include "ulvo_string.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <locale.h>
#include <stdexcept>
#include <unistd.h>

namespace ulvo::logging
{
namespace
{

// Left alone at exit: threads that nobody stops still write while the process exits, and every
// record is in the file as soon as it is written.
constinit std::atomic<Logger*> g_installed{nullptr};

template<class Number>
void appendNumber(std::string& out, Number value)
{
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// A CR or LF inside a text would end the record early and let the rest pose as a record of its own.
void appendEscaped(std::string& out, std::string_view text)
{
    for (char c : text)
    {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
}

// Weekday and month names must not follow the desktop's locale.
locale_t classicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        ssize_t done = ::write(fd, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
}

} // namespace

std::string_view levelWord(Level level)
{
    switch (level)
    {
    case Level::Error:
        return "Error";
    case Level::Warning:
        return "Warning";
    case Level::Info:
        return "Info";
    case Level::Debug:
        return "Debug";
    }
    return {};
}

TextPiece::TextPiece(const String& text) : m_owned(toNarrow(text)), m_text(m_owned) {}

FileLoggerPolicy::FileLoggerPolicy(const String& path)
{
    m_fd = ::open(toNarrow(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0)
        throw std::runtime_error("Failed to open log file stream");
}

FileLoggerPolicy::~FileLoggerPolicy()
{
    ::close(m_fd);
}

void FileLoggerPolicy::write(const std::string& record)
{
    if (m_written >= kSizeLimit)
        return;
    m_written += record.size() + 2;
    // One write for the record and its line end: a reader never sees half a line end.
    m_line.assign(record);
    m_line += "\r\n";
    writeAll(m_fd, m_line.data(), m_line.size());
}

Logger::Logger(std::unique_ptr<LoggerPolicy> policy, int flushLevel)
    : m_start(std::chrono::steady_clock::now()), m_policy(std::move(policy)), m_flushLevel(flushLevel)
{
}

Logger::~Logger() = default;

void Logger::write(Level level, const TextPiece& text)
{
    writePieces(level, {text.text()});
}

void Logger::write(Level level, const TextPiece& first, const TextPiece& second)
{
    writePieces(level, {first.text(), second.text()});
}

void Logger::info(std::string_view text)
{
    writePieces(Level::Info, {text});
}

void Logger::writePieces(Level level, std::initializer_list<std::string_view> pieces)
{
    if (!m_policy)
        return;
    std::lock_guard lock(m_mutex);
    beginRecord();
    m_record += '<';
    m_record += levelWord(level);
    m_record += "> :";
    for (std::string_view piece : pieces)
        appendEscaped(m_record, piece);
    endRecord();
    if (m_flushLevel >= static_cast<int>(level))
        m_policy->flush();
}

void Logger::beginRecord()
{
    m_record.clear();
    appendNumber(m_record, m_sequence++);
    m_record += " < ";
    m_record += clockText();
    m_record += " - ";
    auto elapsed = std::chrono::steady_clock::now() - m_start;
    appendNumber(m_record, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    m_record += " > ~ ";
}

void Logger::endRecord()
{
    m_policy->write(m_record);
}

// Rebuilt only when the second changes: most records of a busy second share one text.
const std::string& Logger::clockText()
{
    std::time_t now = std::time(nullptr);
    if (now == m_clockSecond)
        return m_clockText;
    std::tm local{};
    char text[64];
    std::size_t size = 0;
    if (localtime_r(&now, &local))
        size = strftime_l(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local, classicLocale());
    m_clockText.assign(text, size);
    m_clockSecond = now;
    return m_clockText;
}

Logger* logger()
{
    return g_installed.load();
}

void installLogger(std::unique_ptr<Logger> logger)
{
    delete g_installed.exchange(logger.release());
}

void removeLogger()
{
    delete g_installed.exchange(nullptr);
}

} // namespace ulvo::logging
