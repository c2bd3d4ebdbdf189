// The calibration image: 4-byte raw reads at random addresses of a 2 MiB image against an
// indexed memcpy from a plain vector; the content hash of 16 MiB against one SHA-256 over a
// buffer of the same bytes; and updating the checksums of 16 MiB of CRC-16 regions against the
// bare CRC over the same bytes. Ours and the reference alternate round by round; wall and CPU
// time are both given, and the same figures again from fresh processes (median and worst).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"

#include "ulvocom_calibration.h"
#include "ulvocom_region.h"

#include "ulvo_crc16.h"
#include "ulvo_sha256.h"

#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace
{

using Pair = ryn::bench::PassPair;
using ryn::bench::median;

constexpr std::uint32_t kReads = 1u << 20;
constexpr int kRounds = 11;
constexpr std::uint32_t kMiB = 1u << 20;

void keep(std::uint64_t value)
{
    asm volatile("" : : "r"(value) : "memory");
}

// `count` regions of `size` bytes from 0x100000, each with a 2-byte checksum of `kind`.
ulvocom::CalibrationPtr calibrationOf(std::uint32_t count, std::uint32_t size, std::uint32_t kind)
{
    ulvocom::OrtPtr ort(new ulvocom::Ort);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto region = std::make_unique<ulvocom::Region>(ort.get());
        region->setSized({static_cast<std::int32_t>(0x100000 + i * size), 1, 0}, size, 2);
        region->setChecksumType(kind);
        region->setEndianMode(1);
        ort->addRegion(std::move(region));
    }
    ulvocom::CalibrationPtr calibration(new ulvocom::Calibration(ort));
    ort->setCalibration(calibration.get());
    std::mt19937 random(109);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::vector<std::uint8_t> bytes(size);
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        calibration->writeRaw({static_cast<std::int32_t>(0x100000 + i * size), size, 0}, bytes, 0);
    }
    return calibration;
}

std::vector<std::uint8_t> imageOf(const ulvocom::Calibration& calibration)
{
    std::vector<std::uint8_t> image;
    for (std::uint32_t i = 0; i < calibration.regionCount(); ++i)
    {
        const auto& data = calibration.regionBytes(i).data;
        image.insert(image.end(), data.begin(), data.end());
    }
    return image;
}

struct Figures
{
    Pair reads;
    Pair hash;
    Pair checksums;
};

Pair measureReads()
{
    // Four regions of 512 KiB: the region table is searched on every read.
    const ulvocom::CalibrationPtr calibration = calibrationOf(4, 512 * 1024, ulvocom::Region::kNoChecksum);
    const std::vector<std::uint8_t> image = imageOf(*calibration);
    std::mt19937 random(96);
    std::uniform_int_distribution<std::uint32_t> offset(0, static_cast<std::uint32_t>(image.size()) - 4);
    std::vector<std::uint32_t> offsets(kReads);
    for (std::uint32_t& at : offsets)
        at = offset(random);
    // Read through the interface, as the definition's items read.
    ulvocom::ICalibration* const items = calibration.get();
    const auto ours = [&]
    {
        std::uint64_t sum = 0;
        for (const std::uint32_t at : offsets)
        {
            const ulvocom::EcuRaw raw = items->readRaw({static_cast<std::int32_t>(0x100000 + at), 4, 0});
            std::uint32_t value = 0;
            std::memcpy(&value, raw.bytes.data(), 4);
            sum += value;
        }
        keep(sum);
    };
    const auto reference = [&]
    {
        std::uint64_t sum = 0;
        for (const std::uint32_t at : offsets)
        {
            std::uint32_t value = 0;
            std::memcpy(&value, image.data() + at, 4);
            sum += value;
        }
        keep(sum);
    };
    return ryn::bench::interleavedPasses(ours, reference, kRounds, 1e9 / kReads);
}

Pair measureHash()
{
    const ulvocom::CalibrationPtr calibration = calibrationOf(4, 4 * kMiB, ulvocom::Region::kNoChecksum);
    const std::vector<std::uint8_t> image = imageOf(*calibration);
    std::uint8_t toggle = 0;
    const auto ours = [&]
    {
        // One changed byte empties the cache, as an edit does.
        calibration->writeRaw({0x100000, 1, 0}, {++toggle}, 0);
        keep(calibration->contentHash().size());
    };
    const auto reference = [&]
    {
        std::uint8_t digest[ulvo::hash::Sha256::kDigestSize];
        ulvo::hash::sha256(image.data(), image.size(), digest);
        keep(digest[0]);
    };
    return ryn::bench::interleavedPasses(ours, reference, kRounds, 1e3);
}

Pair measureChecksums()
{
    constexpr std::uint32_t kRegions = 16;
    const ulvocom::CalibrationPtr calibration = calibrationOf(kRegions, kMiB, ulvocom::Region::kChecksumFFFF);
    std::uint8_t toggle = 0;
    const auto ours = [&]
    {
        // A changed byte in every region: each pass writes every checksum again.
        for (std::uint32_t i = 0; i < kRegions; ++i)
            calibration->writeRaw({static_cast<std::int32_t>(0x100000 + i * kMiB), 1, 0}, {toggle}, 0);
        ++toggle;
        calibration->updateChecksums();
    };
    const auto reference = [&]
    {
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < kRegions; ++i)
            sum += ulvo::crc16(calibration->regionBytes(i).data.data(), kMiB - 2);
        keep(sum);
    };
    return ryn::bench::interleavedPasses(ours, reference, kRounds, 1e3);
}

Figures measure()
{
    return {measureReads(), measureHash(), measureChecksums()};
}

const char* const kNames[] = {"read_ratio", "hash_ratio", "checksum_ratio"};

int freshRound()
{
    const Figures figures = measure();
    const Pair* pairs[] = {&figures.reads, &figures.hash, &figures.checksums};
    for (int i = 0; i < 3; ++i)
        for (const bool cpu : {false, true})
            ryn::bench::printFreshFigure((std::string(kNames[i]) + (cpu ? "_cpu" : "_wall")).c_str(),
                                         median(pairs[i]->ours, cpu) / median(pairs[i]->reference, cpu));
    return 0;
}

void printRow(const char* what, const char* unit, const Pair& pair, double goal)
{
    for (const bool cpu : {false, true})
    {
        const double ours = median(pair.ours, cpu);
        const double reference = median(pair.reference, cpu);
        std::printf("  %-40s %-4s %-3s %10.2f %10.2f %8.3f %6.2f\n", what, cpu ? "cpu" : "wall", unit, ours,
                    reference, ours / reference, goal);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (ryn::bench::isFreshRound(argc, argv))
        return freshRound();
    const Figures figures = measure();
    std::printf("median of %d interleaved rounds:\n  %-40s %-4s %-3s %10s %10s %8s %6s\n", kRounds, "figure",
                "time", "in", "ours", "reference", "ratio", "goal");
    printRow("readRaw 4 bytes of 2 MiB vs memcpy", "ns", figures.reads, 5);
    printRow("contentHash 16 MiB vs SHA-256", "ms", figures.hash, 1.1);
    printRow("updateChecksums 16 MiB CRC-16 vs crc16", "ms", figures.checksums, 1.2);
    ryn::bench::printFreshReport("ratios ours / reference", ryn::bench::runFreshProcesses());
    return 0;
}
