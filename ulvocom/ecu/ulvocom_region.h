#pragma once
// One block of ECU memory that a calibration image holds: its address range up to and including
// the checksum in its last bytes, the checksum's byte order, type and source, its memory type and
// whether it takes part in calibrations.
#include "ulvocom_ortitem.h"

namespace ulvocom
{

class OrtArchive;

class Region : public OrtItem
{
public:
    // Checksum types.
    static constexpr std::uint32_t kChecksumZero = 0;
    static constexpr std::uint32_t kChecksumFFFF = 1;
    static constexpr std::uint32_t kChecksumDiscontinuous = 2;
    static constexpr std::uint32_t kNoChecksum = 3;
    // Limits a definition file must keep so that a calibration image stays a sane size.
    static constexpr std::uint64_t kMaxRegionSize = 64ull << 20;
    static constexpr std::uint64_t kMaxTotalSize = 256ull << 20;

    explicit Region(Ort* owner = nullptr, const ulvo::String& name = {});

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new Region(*this));
    }
    Region* asRegion() override { return this; }
    std::uint32_t dependencyCount(ICalibration* = nullptr) const override { return 1; }
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
    // The start advanced by the first index times the start's byte count.
    EcuDataRef elementDataRef(const Dimensions& cell, ICalibration* calibration = nullptr) const override;
    std::uint32_t valueType(ICalibration* = nullptr) const override { return 0; }
    void onCalibrationBound(ICalibration*) override { makeLayout(); }
    int kind() const override { return ItemKind::kUntabled; }

    // From a record that gives the start and the checksum bytes at the end: the size follows.
    void setRange(const EcuDataRef& start, const EcuDataRef& end);
    // The start, the size and the checksum width at the region's end.
    void setSized(const EcuDataRef& start, std::uint32_t size, std::uint32_t checksumBytes);
    // From the oldest records: the end is the region's last byte, checksum type 0.
    void assignLegacy(std::uint32_t size, const EcuDataRef& start, const EcuDataRef& checksumSource,
                      const ulvo::String& name, std::uint8_t memoryType);
    // Whether a definition reader may take the region: its end lies after its start, its checksum
    // width is 1 to 8 bytes and it is at most 64 MiB.
    bool isWellFormed() const;
    // The 43-byte record of the oldest writable files, defined with those files.
    void writeOrtLegacy(OrtArchive& archive) const;
    // Whether regions together stay within 256 MiB, each of them well formed.
    static bool areWellFormed(const std::vector<const Region*>& regions);

    // False for size 0; unsigned, with ends past 2^32 as they are.
    bool contains(std::uint32_t address) const;
    // The address on the start's page.
    bool contains(const EcuDataRef& ref) const { return ref.page == m_start.page && contains(ref.start()); }
    // One past the region's last byte.
    std::uint64_t endAddress() const { return m_end.start() + m_end.byteCount; }
    std::uint32_t effectiveEndianMode() const;

    // The checksum stored at the end, through the given or the bound calibration; not set without.
    Var storedChecksum(ICalibration* calibration = nullptr) const;
    bool setStoredChecksum(const Var& value, ICalibration* calibration = nullptr) const;
    Var valueFromRaw(const EcuRaw& raw) const override;
    // Throws std::domain_error "Invalid size for ulvocom::EcuRaw" above 8 checksum bytes.
    EcuRaw rawFromValue(const Var& value) const;

    std::uint32_t size() const { return m_size; }
    const EcuDataRef& start() const { return m_start; }
    const EcuDataRef& end() const { return m_end; }
    const EcuDataRef& checksumSource() const { return m_checksumSource; }
    void setChecksumSource(const EcuDataRef& ref) { m_checksumSource = ref; }
    std::uint32_t memoryType() const { return m_memoryType; }
    void setMemoryType(std::uint32_t type) { m_memoryType = type; }
    std::uint32_t checksumType() const { return m_checksumType; }
    void setChecksumType(std::uint32_t type) { m_checksumType = type; }
    std::uint32_t endianMode() const { return m_endianMode; }
    void setEndianMode(std::uint32_t mode)
    {
        m_endianMode = mode;
        makeLayout();
    }

protected:
    Region(const Region&) = default;

private:
    void makeLayout();

    std::uint32_t m_size = 0;
    EcuDataRef m_start{EcuDataRef::kNoAddress, 1, 0};
    EcuDataRef m_end{EcuDataRef::kNoAddress, 1, 0};
    EcuDataRef m_checksumSource{EcuDataRef::kNoAddress, 1, 0};
    std::uint32_t m_memoryType = 0;
    std::uint32_t m_checksumType = 0;
    std::uint32_t m_endianMode = 0;
    std::array<std::uint8_t, 8> m_order{0, 1, 2, 3, 4, 5, 6, 7};
    std::uint64_t m_mask = ~std::uint64_t{0};
};

} // namespace ulvocom
