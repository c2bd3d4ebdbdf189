#pragma once
// The logging rates a logger offers, as a list model the rate pickers bind to, with the rules
// that tie a setup's slowest rate to its fastest one.
#include "setup_lograte.h"

#include "ulvo_elementmodel.h"

#include <cstdint>
#include <memory>

namespace ryn
{

// The periods, in nanoseconds, of the fastest and the slowest rate in use.
struct LogRateRange
{
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;

    friend bool operator==(const LogRateRange&, const LogRateRange&) = default;
};

// One column: the rate's text.
class LogRateModelTraits : public ulvo::ModelTraits<LogRate>
{
public:
    LogRateModelTraits();
    ulvo::String getDisplayText(const LogRate& rate, int column) const override;
};

class LogRateModel : public ulvo::DequeModel<LogRate, LogRateModelTraits>
{
public:
    // A logger records no rate slower than this many times its fastest one.
    static constexpr std::int64_t kSlowestToFastest = 100;

    ~LogRateModel() override = default;

    virtual std::unique_ptr<LogRateModel> clone() const = 0;
    // The slowest of the rates whose period is at most 100 times the range's minimum; the
    // fastest rate when none is that fast.
    LogRate rateForRange(const LogRateRange& range) const;
    // False for a zero minimum; else whether rateForRange is no faster than the range's slowest.
    bool isRangeSupported(const LogRateRange& range) const;
    // The offered rate whose period is nearest; rates that are not timed come back unchanged.
    LogRate nearestRate(const LogRate& rate) const;
    // The rate whose text is exactly the text; a fixed 1 ms rate when none is.
    LogRate findByText(const ulvo::String& text) const;

protected:
    // The rates of the given periods in milliseconds, fastest first.
    explicit LogRateModel(std::initializer_list<std::int64_t> periodsMs);
    LogRateModel(const LogRateModel& other);
};

// The binary-setup loggers: 1 ms to 1 s.
class LogRateModelRK1 final : public LogRateModel
{
public:
    LogRateModelRK1();
    std::unique_ptr<LogRateModel> clone() const override;

private:
    LogRateModelRK1(const LogRateModelRK1& other) = default;
};

// The ECU logger: 10 ms to 1 s.
class LogRateModelQZ80 final : public LogRateModel
{
public:
    LogRateModelQZ80();
    std::unique_ptr<LogRateModel> clone() const override;

private:
    LogRateModelQZ80(const LogRateModelQZ80& other) = default;
};

} // namespace ryn
