#pragma once
// A KPO channel's stored values as the doubles its sensor leaves in a block of reals: plain
// integers and floats under a linear scaling are converted over the whole array at once,
// everything else through the sensor's own conversion of a sample block.
#include "log_rawsamplelayout.h"
#include "log_sampleblock.h"

#include <cstdint>
#include <vector>

namespace ryn
{

class LogSensorInfo;

class KpoColumnDecoder
{
public:
    // For the values of a stream of `valueType` read under `layout` through `sensor`; false when
    // the layout does not take the values as they are stored, one whole value a sample.
    bool plan(std::uint32_t valueType, const RawSampleLayout& layout, const LogSensorInfo& sensor);
    // Bytes of each value decode takes.
    std::uint64_t width() const { return m_layout.recordSize; }
    // `n` values stored side by side from `values` into `out`.
    void decode(const std::uint8_t* values, std::uint64_t n, double* out);
    // The same from `n` records of `recordSize` bytes, each value at the end of its record.
    void decodeRecords(const std::uint8_t* records, std::uint64_t n, std::uint64_t recordSize, double* out);

private:
    enum class Form : std::uint8_t
    {
        Unsigned,
        Signed,
        Float,
        Sensor,
    };

    // As the sensor converts a block of reals; false when a float is no finite number.
    bool decodeFloats(const std::uint8_t* values, std::uint64_t n, double* out) const;
    void decodeThroughSensor(const std::uint8_t* values, std::uint64_t n, double* out);

    const LogSensorInfo* m_sensor = nullptr;
    RawSampleLayout m_layout;
    Form m_form = Form::Sensor;
    double m_gain = 1.0;
    double m_offset = 0.0;
    SampleBlock m_block;
    std::vector<std::uint8_t> m_values;
};

} // namespace ryn
