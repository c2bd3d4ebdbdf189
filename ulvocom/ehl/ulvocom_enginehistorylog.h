#pragma once
// An ECU's engine history log image together with the calibration it was read with, and their
// sealed file form: zlib body, zero padding, GOST R 34.11-94 digest, Blowfish-ECB over it all.
#include "ulvocom_calibration.h"

#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ulvocom
{

class EngineHistoryLog : public ulvo::RCObject
{
public:
    // Load ignores the calibration part and save writes an empty one.
    static constexpr std::uint32_t kImageOnly = 1;
    static constexpr std::size_t kHeaderSize = 14;
    static constexpr std::int64_t kMinFileSize = 78;
    static constexpr std::int64_t kMaxFileSize = 0x1000000;
    // Bounds what a small file may inflate to.
    static constexpr std::uint64_t kMaxBodySize = std::uint64_t(64) << 20;

    EngineHistoryLog() = default;
    ~EngineHistoryLog() override;

    // Image and calibration change only when the whole file was read.
    void load(const ulvo::String& path, std::uint32_t options = 0);
    // The old file stays whole until the new one is complete.
    void save(const ulvo::String& path, std::uint32_t options = 0) const;
    // The same as files, in memory.
    void loadFromBytes(std::vector<std::uint8_t> file, std::uint32_t options = 0);
    std::vector<std::uint8_t> saveToBytes(std::uint32_t options = 0) const;

    void setData(const void* bytes, std::size_t length);
    std::vector<std::uint8_t>& image() { return image_; }
    const std::vector<std::uint8_t>& image() const { return image_; }
    const CalibrationPtr& calibration() const { return calibration_; }
    void setCalibration(CalibrationPtr calibration) { calibration_ = std::move(calibration); }

private:
    std::vector<std::uint8_t> image_;
    CalibrationPtr calibration_;
};

using EngineHistoryLogPtr = ulvo::RCPtr<EngineHistoryLog>;

} // namespace ulvocom
