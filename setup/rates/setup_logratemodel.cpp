#include "setup_logratemodel.h"

#include "ulvo_stringarg.h"

#include <cstdlib>

namespace ryn
{

LogRateModelTraits::LogRateModelTraits()
{
    addColumn(ulvo::translate("Rate"));
}

ulvo::String LogRateModelTraits::getDisplayText(const LogRate& rate, int) const
{
    return rate.describe();
}

LogRateModel::LogRateModel(std::initializer_list<std::int64_t> periodsMs)
{
    for (const std::int64_t period : periodsMs)
        append(LogRate::fromMilliseconds(period));
}

LogRateModel::LogRateModel(const LogRateModel& other) : ulvo::DequeModel<LogRate, LogRateModelTraits>()
{
    for (int row = 0; row < other.count(); ++row)
        append(other.element(row));
}

LogRate LogRateModel::rateForRange(const LogRateRange& range) const
{
    const std::int64_t limit = kSlowestToFastest * range.minimum;
    LogRate chosen = count() > 0 ? element(0) : LogRate();
    for (int row = 0; row < count(); ++row)
        if (element(row).periodNs() <= limit && element(row).periodNs() > chosen.periodNs())
            chosen = element(row);
    return chosen;
}

bool LogRateModel::isRangeSupported(const LogRateRange& range) const
{
    return range.minimum != 0 && rateForRange(range).periodNs() >= range.maximum;
}

LogRate LogRateModel::nearestRate(const LogRate& rate) const
{
    if (!rate.isTimed() || count() == 0)
        return rate;
    const std::int64_t wanted = rate.periodNs();
    LogRate nearest = element(0);
    for (int row = 1; row < count(); ++row)
        if (std::llabs(element(row).periodNs() - wanted) < std::llabs(nearest.periodNs() - wanted))
            nearest = element(row);
    return nearest;
}

LogRate LogRateModel::findByText(const ulvo::String& text) const
{
    for (int row = 0; row < count(); ++row)
        if (element(row).describe() == text)
            return element(row);
    return LogRate::fixed(ulvo::Rational(1, 1000));
}

LogRateModelRK1::LogRateModelRK1() : LogRateModel({1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {}

std::unique_ptr<LogRateModel> LogRateModelRK1::clone() const
{
    return std::unique_ptr<LogRateModel>(new LogRateModelRK1(*this));
}

LogRateModelQZ80::LogRateModelQZ80() : LogRateModel({10, 20, 50, 100, 200, 500, 1000}) {}

std::unique_ptr<LogRateModel> LogRateModelQZ80::clone() const
{
    return std::unique_ptr<LogRateModel>(new LogRateModelQZ80(*this));
}

} // namespace ryn
