#pragma once
// Definitions built in code for the calibration tests: regions at given places, and one
// definition with a held region, three regions not held (memory types 0, 5 and 8), a log map over a
// 3 × 4 map and a user scalar.
#include "ulvocom_calibration.h"
#include "ulvocom_logmap.h"
#include "ulvocom_map.h"
#include "ulvocom_region.h"
#include "ulvocom_userscalar.h"

#include <memory>

namespace calibrationtest
{

// A region of `size` bytes whose last `checksumBytes` bytes hold its checksum.
inline ulvocom::Region& regionAt(ulvocom::Ort& ort, std::int32_t start, std::uint32_t size,
                                 std::uint32_t checksumBytes, std::uint16_t page = 0)
{
    auto region = std::make_unique<ulvocom::Region>(&ort);
    region->setSized({start, 1, page}, size, checksumBytes);
    region->setChecksumType(ulvocom::Region::kNoChecksum);
    return ort.addRegion(std::move(region));
}

struct ImageFixture
{
    static constexpr std::int32_t kHeld = 0x1000;
    static constexpr std::uint32_t kHeldSize = 0x100;
    static constexpr std::int32_t kUnheld = 0x2000;
    static constexpr std::int32_t kUnheldPaged = 0x3000;
    static constexpr std::int32_t kUnheldBuffer = 0x4000;

    ImageFixture()
    {
        ulvocom::Ort& o = *ort;
        o.setTypeText(L"IMAGE");
        o.setVersionText(L"1.00");
        regionAt(o, kHeld, kHeldSize, 1);
        regionAt(o, kUnheld, 0x100, 1).setEnabled(false);
        ulvocom::Region& paged = regionAt(o, kUnheldPaged, 0x100, 1);
        paged.setEnabled(false);
        paged.setMemoryType(5);
        ulvocom::Region& buffered = regionAt(o, kUnheldBuffer, 0x100, 1);
        buffered.setEnabled(false);
        buffered.setMemoryType(8);
        target = &add<ulvocom::Map>(L"Fuel", ulvocom::EcuDataRef{kHeld + 0x80, 1, 0});
        target->setXPointCount(3);
        target->setYPointCount(4);
        learn = &add<ulvocom::LogMap>(L"Fuel Learn");
        learn->setTargetMapIndex(0);
        add<ulvocom::UserScalar>(L"Lambda Scale");
    }

    template<class T, class... A>
    T& add(A&&... arguments)
    {
        return static_cast<T&>(ort->addItem(std::make_unique<T>(ort.get(), std::forward<A>(arguments)...)));
    }

    // A calibration bound to the definition.
    ulvocom::CalibrationPtr bound()
    {
        ulvocom::CalibrationPtr calibration(new ulvocom::Calibration(ort));
        ort->setCalibration(calibration.get());
        return calibration;
    }

    ulvocom::OrtPtr ort{new ulvocom::Ort};
    ulvocom::Map* target = nullptr;
    ulvocom::LogMap* learn = nullptr;
};

} // namespace calibrationtest
