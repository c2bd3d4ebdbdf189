#pragma once
// A program log that keeps its records in memory, for tests that check what was logged.
#include "ulvo_logging.h"

#include <memory>
#include <string>
#include <vector>

namespace ulvo::testing
{

struct CapturedLog
{
    std::vector<std::string> records;
    int flushes = 0;

    // The record texts after the clock fields, e.g. "<Error> :ulvo::Exception: File missing".
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& record : records)
            out.push_back(record.substr(record.find(" > ~ ") + 5));
        return out;
    }
};

class MemoryLogPolicy : public logging::LoggerPolicy
{
public:
    explicit MemoryLogPolicy(std::shared_ptr<CapturedLog> captured) : captured_(std::move(captured)) {}
    void write(const std::string& record) override { captured_->records.push_back(record); }
    void flush() override { ++captured_->flushes; }

private:
    std::shared_ptr<CapturedLog> captured_;
};

// Installs a memory log as the process-wide logger for its lifetime.
class InstalledMemoryLog
{
public:
    InstalledMemoryLog()
    {
        logging::installLogger(
            std::make_unique<logging::Logger>(std::make_unique<MemoryLogPolicy>(captured_)));
    }
    ~InstalledMemoryLog() { logging::removeLogger(); }
    InstalledMemoryLog(const InstalledMemoryLog&) = delete;
    InstalledMemoryLog& operator=(const InstalledMemoryLog&) = delete;

    const CapturedLog& captured() const { return *captured_; }
    std::vector<std::string> texts() const { return captured_->texts(); }
    void clear() { captured_->records.clear(); }

private:
    std::shared_ptr<CapturedLog> captured_ = std::make_shared<CapturedLog>();
};

} // namespace ulvo::testing
