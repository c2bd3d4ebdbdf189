#pragma once
// The program log: one process-wide logger that formats records, serialises them across threads
// and hands each finished record to an output policy.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace ulvo
{
class String;

namespace logging
{

enum class Level : int
{
    Error = 1,
    Warning = 2,
    Info = 3,
    Debug = 4,
};

// The word written between "<" and ">"; empty for a number that names no level.
std::string_view levelWord(Level level);

// One piece of a record's text: narrow text as it is, a String converted to UTF-8.
class TextPiece
{
public:
    TextPiece(const char* text) : m_text(text) {}
    TextPiece(std::string_view text) : m_text(text) {}
    TextPiece(const std::string& text) : m_text(text) {}
    TextPiece(const String& text);
    TextPiece(const TextPiece&) = delete;
    TextPiece& operator=(const TextPiece&) = delete;

    std::string_view text() const { return m_text; }

private:
    std::string m_owned;
    std::string_view m_text;
};

class LoggerPolicy
{
public:
    virtual ~LoggerPolicy() = default;
    // One finished record, without line end.
    virtual void write(const std::string& record) = 0;
    virtual void flush() = 0;
};

// Writes records to a file, each ended by CR LF. Once 2 MiB have been written further records are
// dropped; the limit is tested before each record, so a record is never cut. Each record goes to
// the file as it is written, with nothing held back: a killed or crashed program leaves every
// record behind, and the crash handler copies the file without taking the logger's lock.
class FileLoggerPolicy : public LoggerPolicy
{
public:
    static constexpr std::uint64_t kSizeLimit = 2097152;

    // Truncates an existing file; throws std::runtime_error when the file cannot be opened.
    explicit FileLoggerPolicy(const String& path);
    ~FileLoggerPolicy() override;
    FileLoggerPolicy(const FileLoggerPolicy&) = delete;
    FileLoggerPolicy& operator=(const FileLoggerPolicy&) = delete;

    void write(const std::string& record) override;
    // Nothing is held back, so there is nothing to write.
    void flush() override {}

    std::uint64_t bytesWritten() const { return m_written; }

private:
    int m_fd = -1;
    std::string m_line;
    std::uint64_t m_written = 0;
};

class Logger
{
public:
    // A null policy makes every write a no-op. Records of a level number not above the flush
    // level are flushed at once.
    explicit Logger(std::unique_ptr<LoggerPolicy> policy, int flushLevel = 1);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    void write(Level level, const TextPiece& text);
    void write(Level level, const TextPiece& first, const TextPiece& second);
    void info(std::string_view text);

private:
    void writePieces(Level level, std::initializer_list<std::string_view> pieces);
    void beginRecord();
    void endRecord();
    const std::string& clockText();

    std::mutex m_mutex;
    std::string m_record;
    std::int32_t m_sequence = 0;
    std::time_t m_clockSecond = -1;
    std::string m_clockText;
    std::chrono::steady_clock::time_point m_start;
    std::unique_ptr<LoggerPolicy> m_policy;
    std::int32_t m_flushLevel;
};

// The process-wide logger; null until one is installed. It is kept while the process exits.
Logger* logger();

// Makes `logger` the process-wide logger; one installed earlier is destroyed.
void installLogger(std::unique_ptr<Logger> logger);

// Destroys the process-wide logger; writers then find none.
void removeLogger();

} // namespace logging
} // namespace ulvo
