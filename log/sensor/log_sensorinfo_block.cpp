#include "log_sensorinfo.h"

#include "log_sampleblock.h"

#include <algorithm>
#include <array>

namespace ryn
{

namespace
{

// Blocks are converted a stretch at a time through small buffers on the stack.
constexpr std::size_t kSensorStretch = 256;

} // namespace

void LogSensorInfo::applyInPlace(std::span<PackedVar> values, int bitWidth) const
{
    if (!changesValues())
        return;
    std::array<ulvocom::Var, kSensorStretch> buffer;
    for (std::size_t start = 0; start < values.size(); start += kSensorStretch)
    {
        const std::size_t n = std::min(kSensorStretch, values.size() - start);
        for (std::size_t i = 0; i < n; ++i)
            buffer[i] = values[start + i].toVar();
        applyInPlace(std::span<ulvocom::Var>(buffer.data(), n), bitWidth);
        for (std::size_t i = 0; i < n; ++i)
            values[start + i] = PackedVar(buffer[i]);
    }
}

bool LogSensorInfo::convertFloatReals(SampleBlock& block) const
{
    block.reals.resize(block.count);
    std::array<std::uint64_t, kSensorStretch> words;
    for (std::size_t start = 0; start < block.count; start += kSensorStretch)
    {
        const std::size_t n = std::min<std::size_t>(kSensorStretch, block.count - start);
        block.rawWords(start, n, words.data());
        if (!decodeFloatReals(std::span<const std::uint64_t>(words.data(), n), block.reals.data() + start))
            return false;
    }
    block.realsFilled = true;
    return true;
}

void LogSensorInfo::convertRawSamples(SampleBlock& block) const
{
    if (block.wantsReals() && decodesToPlainReals(block.layout()))
    {
        block.reals.resize(block.count);
        std::array<std::uint64_t, kSensorStretch> words;
        for (std::size_t start = 0; start < block.count; start += kSensorStretch)
        {
            const std::size_t n = std::min<std::size_t>(kSensorStretch, block.count - start);
            block.rawWords(start, n, words.data());
            decodeIntegerReals(std::span<const std::uint64_t>(words.data(), n), block.layout(),
                               block.reals.data() + start);
        }
        block.realsFilled = true;
        return;
    }
    if (block.wantsReals() && decodesFloatsToPlainReals(block.layout()) && convertFloatReals(block))
        return;
    // Scaled raw words decode to doubles, as their packed values would be; unscaled ones keep
    // their integer values for the packed readers.
    if (block.wantsReals() && !scaling.isIdentity() && decodesRawWordsToReals(block.layout()) &&
        block.rawBytes.size() / block.layout().recordSize >= block.count)
    {
        block.reals.resize(block.count);
        rawWordReals(block.rawBytes.data(), block.count, block.layout(), block.reals.data());
        block.realsFilled = true;
        return;
    }
    if (block.values.size() < block.count)
        block.values.resize(block.count);
    const std::span<PackedVar> values(block.values.data(), block.count);
    const std::int32_t rawType = block.layout().decodeRawType;
    if (rawType >= RawSampleLayout::kRecordField && rawType <= RawSampleLayout::kRawWord8)
    {
        block.decodeRaw();
        applyInPlace(values, static_cast<int>(block.bitsPerSample()));
        return;
    }
    std::array<std::uint64_t, kSensorStretch> words;
    std::array<ulvocom::Var, kSensorStretch> converted;
    for (std::size_t start = 0; start < values.size(); start += kSensorStretch)
    {
        const std::size_t n = std::min(kSensorStretch, values.size() - start);
        for (std::size_t i = 0; i < n; ++i)
            words[i] = block.readRaw(start + i).payload();
        convertRawWords(std::span<const std::uint64_t>(words.data(), n), block.layout(),
                        std::span<ulvocom::Var>(converted.data(), n));
        for (std::size_t i = 0; i < n; ++i)
            values[start + i] = PackedVar(converted[i]);
    }
}

} // namespace ryn
