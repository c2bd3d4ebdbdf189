// KVT sensors, outputs and maths channels, and the rates of the outputs.
#include "vmf_kvt_loggertypes.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cwctype>

namespace ryn
{

namespace
{

// The kind bits in the order a sensor is placed by.
constexpr std::uint32_t kSensorKinds[] = {LogSensorInfo::kKindScalar,     LogSensorInfo::kKindBitmask,
                                          LogSensorInfo::kKindTable,      LogSensorInfo::kKindFunctionText,
                                          LogSensorInfo::kKindIntegrator, LogSensorInfo::kKindBitString,
                                          LogSensorInfo::kKindMaths};

// ASCII rules: other letters compare as they are.
bool sameIgnoringCase(const ulvo::String& a, const ulvo::String& b)
{
    // With the lengths equal, one index can run over both texts. "RPM" matches "rpm", but "Ä" does
    // not match "ä".
    if (a.length() != b.length())
        return false;
    const auto lower = [](wchar_t c)
    { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    for (std::size_t i = 0; i < a.length(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// The row's position in the table, or -1 when it is not there. Callers test for 0 or more before
// they remove or move.
template<class Table>
int rowOf(const Table& table, const typename Table::Element& row)
{
    const auto& rows = table.elements();
    const auto found = std::find(rows.begin(), rows.end(), row);
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

template<class Table>
bool moveRow(Table& table, int row, int step)
{
    return table.moveRows(ulvo::ModelSelection(table.index(row, 0)), step);
}

// Both parts of the period must be positive: 1/100 passes, while 0/1, 1/0 and -1/-1 do not.
// loggingDataRate() skips the rates that fail here and checkMessage() names the output that has
// one.
bool isFixedAndValid(const LogRate& rate)
{
    return rate.kind() == LogRate::Kind::Fixed && rate.period().numerator() > 0 &&
           rate.period().denominator() > 0;
}

} // namespace

// Files a sensor that the container already holds at `index`. It goes into the full list at that
// place and at the end of one kind table. A sensor with no kind bit stays in the full list alone,
// so findSensor(), which searches the kind tables, does not return it.
void LoggerSetupKvt::placeSensor(const ulvo::RCPtr<LogSensorInfo>& sensor, std::size_t index)
{
    m_sensors.insert(static_cast<int>(index), sensor);
    const std::size_t rank = sensorTableRank(*sensor);
    if (rank == std::size(kSensorKinds))
        return;
    kindTables()[rank]->append(sensor);
    // Lookups that are in use must learn of the new row, or a later findSensor() would miss it.
    if (m_lookups)
        m_lookups->noteSensorName(sensor, rank);
}

// The order must match kSensorKinds, because a rank found there is used as an index here. A new
// kind needs an entry in both lists and in the const overload.
std::array<LoggerSetupKvt::SensorTable*, 7> LoggerSetupKvt::kindTables()
{
    return {&m_scalarSensors,     &m_bitmaskSensors,   &m_tableSensors, &m_functionTextSensors,
            &m_integratorSensors, &m_bitStringSensors, &m_mathsSensors};
}

std::array<const LoggerSetupKvt::SensorTable*, 7> LoggerSetupKvt::kindTables() const
{
    return {&m_scalarSensors,     &m_bitmaskSensors,   &m_tableSensors, &m_functionTextSensors,
            &m_integratorSensors, &m_bitStringSensors, &m_mathsSensors};
}

// The first matching entry of kSensorKinds wins, not the lowest bit. A sensor with both the
// bitmask and the maths bit gets rank 1 and goes to the bitmask table. The size of the list, 7,
// means no kind.
std::size_t LoggerSetupKvt::sensorTableRank(const LogSensorInfo& sensor)
{
    for (std::size_t i = 0; i < std::size(kSensorKinds); ++i)
        if (sensor.flags & kSensorKinds[i])
            return i;
    return std::size(kSensorKinds);
}

LoggerSetupKvt::SensorTable* LoggerSetupKvt::sensorTable(const LogSensorInfo& sensor)
{
    const std::size_t rank = sensorTableRank(sensor);
    return rank == std::size(kSensorKinds) ? nullptr : kindTables()[rank];
}

void LoggerSetupKvt::addSensor(const ulvo::RCPtr<LogSensorInfo>& sensor)
{
    // The container decides the index, and the table row is inserted at the same place.
    placeSensor(sensor, m_file->addSensor(sensor));
    postMathInfoChanged();
}

void LoggerSetupKvt::removeSensor(const ulvo::RCPtr<LogSensorInfo>& sensor)
{
    // The lookups can take new rows but are not told of removals, so they are dropped before a row
    // goes.
    dropBatchLookups();
    m_file->removeSensor(sensor);
    // The sensor can be in the full list and in a kind table, so all the sensor tables are
    // searched.
    for (SensorTable* table : sensorTables())
        if (const int row = rowOf(*table, sensor); row >= 0)
            table->removeAt(row);
    postMathInfoChanged();
}

bool LoggerSetupKvt::moveSensor(const ulvo::RCPtr<LogSensorInfo>& sensor, int direction)
{
    dropBatchLookups();
    postMathInfoChanged();
    SensorTable* table = sensorTable(*sensor);
    if (!table)
        return false;
    const int row = rowOf(*table, sensor);
    if (row < 0)
        return false;
    // The move is within the kind table, where the neighbour may lie several places away in the
    // container. That is why the container swaps the two sensors instead of shifting one by a
    // step.
    const int neighbour = direction < 0 ? row - 1 : row + 1;
    if (neighbour < 0 || neighbour >= table->count())
        return false;
    // The neighbour is fetched before the move, as the rows have other numbers afterwards.
    const ulvo::RCPtr<LogSensorInfo> other = table->element(neighbour);
    if (!moveRow(*table, row, direction))
        return false;
    m_file->swapSensors(sensor, other);
    return true;
}

ulvo::RCPtr<LogSensorInfo> LoggerSetupKvt::findSensor(const ulvo::String& name) const
{
    const auto tables = kindTables();
    if (m_lookups)
    {
        // The name lookup is filled on the first search, in rank order, and later searches reuse
        // it.
        if (!m_lookups->hasSensorNames())
        {
            m_lookups->startSensorNames();
            for (std::size_t rank = 0; rank < tables.size(); ++rank)
                for (const auto& sensor : tables[rank]->elements())
                    m_lookups->noteSensorName(sensor, rank);
        }
        return m_lookups->sensor(name);
    }
    // Without lookups the kind tables are searched in rank order, so of two sensors with the same
    // name a scalar one is found before a table one.
    for (const SensorTable* table : tables)
        for (const auto& sensor : table->elements())
            if (sameIgnoringCase(sensor->name, name))
                return sensor;
    return {};
}

void LoggerSetupKvt::addOutput(const LogChannelInfo::Ptr& output)
{
    m_file->addOutput(output);
    m_outputs.append(output);
    // Both the row and the name are noted, which keeps lookups already built in step with the
    // table.
    if (m_lookups)
    {
        m_lookups->noteRow(*output, KvtLookupCache::Table::Outputs);
        m_lookups->noteOutputName(output);
    }
    postMathInfoChanged();
}

void LoggerSetupKvt::removeOutput(const LogChannelInfo::Ptr& output)
{
    dropBatchLookups();
    m_file->removeOutput(output);
    if (const int row = rowOf(m_outputs, output); row >= 0)
        m_outputs.removeAt(row);
    // Must come after the row is removed: a condition counts as dead when its channel is no longer
    // in m_outputs.
    dropDeadOptionReferences();
    postMathInfoChanged();
}

// Clears start and stop conditions whose channel is no longer an output. It works on a copy of the
// option block and writes it back only if something was cleared, so an unaffected setup keeps its
// options untouched.
void LoggerSetupKvt::dropDeadOptionReferences()
{
    vmf::LoggerOptions block = optionBlock();
    bool cleared = false;
    for (vmf::LoggerConditionPair* pair : {&block.startConditions, &block.stopConditions})
        for (vmf::LoggerCondition* condition : {&pair->first, &pair->second})
            if (condition->channel && rowOf(m_outputs, condition->channel) < 0)
            {
                condition->channel.reset();
                cleared = true;
            }
    if (cleared)
        setLoggerOptions(block);
}

bool LoggerSetupKvt::moveOutput(const LogChannelInfo::Ptr& output, int step)
{
    dropBatchLookups();
    postMathInfoChanged();
    const int row = rowOf(m_outputs, output);
    // The table moves first because it can refuse, for instance when the output is not listed. The
    // container follows only after success, so both keep the same order.
    if (row < 0 || !moveRow(m_outputs, row, step))
        return false;
    m_file->moveOutput(output, step);
    return true;
}

LogChannelInfo::Ptr LoggerSetupKvt::findOutput(const ulvo::String& name) const
{
    if (m_lookups)
    {
        if (!m_lookups->hasOutputNames())
        {
            m_lookups->startOutputNames();
            // Filled from the table, so outputs held by the container alone are not found until
            // rebuildTables() has run.
            for (const LogChannelInfo::Ptr& row : m_outputs.elements())
                m_lookups->noteOutputName(row);
        }
        return m_lookups->output(name);
    }
    for (const LogChannelInfo::Ptr& row : m_outputs.elements())
        if (sameIgnoringCase(row->name, name))
            return row;
    return nullptr;
}

ulvo::String LoggerSetupKvt::uniqueOutputName(const ulvo::String& base) const
{
    // The container's outputs: the builders name rows before the tables are filled.
    const auto taken = [this](const ulvo::String& name)
    {
        for (std::size_t i = 0; i < m_file->outputCount(); ++i)
            if (sameIgnoringCase(m_file->outputAt(i)->info->name, name))
                return true;
        return false;
    };
    if (!taken(base))
        return base;
    // Counts up from 1 until a name is free. With "Speed" and "Speed.1" taken the result is
    // "Speed.2"; "speed" would also block "Speed", as case is ignored.
    for (int n = 1;; ++n)
    {
        const ulvo::String candidate = ulvo::String(L"%0.%1").arg(base).arg(n);
        if (!taken(candidate))
            return candidate;
    }
}

LogChannelInfo::Ptr LoggerSetupKvt::findChannel(const ulvo::String& name) const
{
    // The order settles equal names: an input hides an output, which hides a maths channel, which
    // hides a beacon.
    for (const InputTable* table : {&m_inputs, &m_outputs, &m_maths, &m_beacons})
        for (const LogChannelInfo::Ptr& row : table->elements())
            if (sameIgnoringCase(row->name, name))
                return row;
    return nullptr;
}

void LoggerSetupKvt::addMaths(const LogChannelInfo::Ptr& channel)
{
    m_file->addMathChannel(channel);
    m_maths.append(channel);
    if (m_lookups)
    {
        m_lookups->noteRow(*channel, KvtLookupCache::Table::Maths);
        m_lookups->noteMathsName(channel);
    }
    postMathInfoChanged();
}

void LoggerSetupKvt::removeMaths(const LogChannelInfo::Ptr& channel)
{
    dropBatchLookups();
    m_file->removeMathChannel(channel);
    if (const int row = rowOf(m_maths, channel); row >= 0)
        m_maths.removeAt(row);
    postMathInfoChanged();
}

bool LoggerSetupKvt::moveMaths(const LogChannelInfo::Ptr& channel, int step)
{
    dropBatchLookups();
    postMathInfoChanged();
    const int row = rowOf(m_maths, channel);
    if (row < 0 || !moveRow(m_maths, row, step))
        return false;
    m_file->moveMathChannel(channel, step);
    return true;
}

LogChannelInfo::Ptr LoggerSetupKvt::findMaths(const ulvo::String& name) const
{
    if (m_lookups)
    {
        if (!m_lookups->hasMathsNames())
        {
            m_lookups->startMathsNames();
            // The library is the source here and not m_maths, so channels are found before the
            // table has been filled.
            for (const LogChannelInfo::Ptr& channel : m_file->mathLibrary().channels())
                m_lookups->noteMathsName(channel);
        }
        return m_lookups->maths(name);
    }
    // Without lookups the name must match exactly, upper and lower case included.
    for (const LogChannelInfo::Ptr& channel : m_file->mathLibrary().channels())
        if (channel->name == name)
            return channel;
    return nullptr;
}

// The smaller LogRate counts as the faster one. When no output depends on the input, a default
// LogRate comes back.
LogRate LoggerSetupKvt::fastestOutputRate(const LogChannelInfo& input) const
{
    LogRate fastest;
    for (std::size_t i = 0; i < m_file->outputCount(); ++i)
    {
        const LogChannelInfo& output = *m_file->outputAt(i)->info;
        if (output.dependsOn(&input) && output.logRate < fastest)
            fastest = output.logRate;
    }
    return fastest;
}

bool LoggerSetupKvt::oneByteSample(const LogChannelInfo& input) const
{
    // Inputs are matched by address, so `input` must be the object held by the container; a copy
    // gives false.
    for (std::size_t i = 0; i < m_file->sourceCount(); ++i)
        if (m_file->sourceAt(i)->info.get() == &input)
            return m_file->sourceAt(i)->eightBitMark != 0;
    return false;
}

// Sums the bytes per second over the inputs, not the outputs. An input used by several outputs
// counts once, at the fastest of their rates.
double LoggerSetupKvt::loggingDataRate() const
{
    double total = 0.0;
    const bool rk1 = isRk1Family();
    for (std::size_t i = 0; i < m_file->sourceCount(); ++i)
    {
        const LogChannelInfo& input = *m_file->sourceAt(i)->info;
        const LogRate rate = fastestOutputRate(input);
        // A period read as 0 or less names no rate: checkMessage reports it.
        if (!isFixedAndValid(rate))
            continue;
        const double hz = rate.frequencyHz();
        // At 100 Hz an input adds 200, or 100 if its samples take one byte. In the RK1 family each
        // sample counts as two bytes whatever its mark says.
        total += oneByteSample(input) && !rk1 ? hz : 2 * hz;
    }
    return total;
}

LogRateRange LoggerSetupKvt::outputRateRange() const
{
    LogRateRange range;
    bool first = true;
    for (std::size_t i = 0; i < m_file->outputCount(); ++i)
    {
        const LogRate& rate = m_file->outputAt(i)->info->logRate;
        if (rate.kind() != LogRate::Kind::Fixed)
            continue;
        // The first fixed rate sets both ends, so the starting values of the range never take
        // part. Periods of 10 ms and 100 ms give 10000000 and 100000000; with no fixed rate the
        // range stays as constructed.
        const std::int64_t period = rate.periodNs();
        range.minimum = first ? period : std::min(range.minimum, period);
        range.maximum = first ? period : std::max(range.maximum, period);
        first = false;
    }
    return range;
}

// Only fixed rates slower than `rate` change. With 1/50 s given, an output at 1/10 s goes to 1/50
// s and one at 1/100 s stays.
void LoggerSetupKvt::raiseSlowRates(const LogRate& rate)
{
    for (std::size_t i = 0; i < m_file->outputCount(); ++i)
    {
        LogChannelInfo& output = *m_file->outputAt(i)->info;
        if (output.logRate.kind() == LogRate::Kind::Fixed && rate < output.logRate)
            output.logRate = rate;
    }
    // The rows were changed in place, which the table cannot notice by itself, so it is told once
    // after the loop.
    m_outputs.notifyAllChanged();
}

LogRate LoggerSetupKvt::effectiveRate(const LogChannelInfo& channel, bool inherited) const
{
    return inherited ? channel.getDataType() : channel.logRate;
}

// setRateModelFor() must have run first, as newSetup(), load() and loadLog() do; a setup without a
// model throws.
LogRateModel& LoggerSetupKvt::logRateModel() const
{
    if (!m_rateModel)
        throw ulvo::InternalException(L"LoggerSetupKvt::logRateModel invalid rate model");
    return *m_rateModel;
}

void LoggerSetupKvt::setRateModelFor(std::uint16_t loggerType)
{
    if (loggerType == kvt::kEcuLogger)
        m_rateModel = std::make_unique<LogRateModelQZ80>();
    else
        m_rateModel = std::make_unique<LogRateModelRK1>();
}

// Reports one problem at a time: the first output in container order with an invalid fixed rate,
// and the CAN code counts only once the rates pass.
ulvo::String LoggerSetupKvt::checkMessage() const
{
    for (std::size_t i = 0; i < m_file->outputCount(); ++i)
    {
        const LogChannelInfo& output = *m_file->outputAt(i)->info;
        if (output.logRate.kind() == LogRate::Kind::Fixed && !isFixedAndValid(output.logRate))
            return ulvo::translate("'%0' has a fixed logging rate without a period").arg(output.name);
    }
    return checkCanCodeCounts();
}

} // namespace ryn
