// The engine history log container, reopened on every download: loading and saving a file of a
// 1,098-byte image and a 64 KiB calibration against reading the same file and only deciphering
// and inflating its bytes. Ours and the reference alternate round by round; wall and CPU time are
// both given, and the same figures again from fresh processes (median and worst). The files lie
// under /var/tmp unless TMPDIR says otherwise.
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_tempfolder.h"

#include "ulvocom_calibration.h"
#include "ulvocom_ehlkey.h"
#include "ulvocom_enginehistorylog.h"
#include "ulvocom_region.h"

#include "ulvo_blowfish.h"
#include "ulvo_cbuffer.h"
#include "ulvo_zip.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace
{

using Pair = ryn::bench::PassPair;
using ryn::bench::median;

constexpr int kRounds = 21;
constexpr std::uint32_t kCalibrationBytes = 64 * 1024;

// One 64 KiB region of noise-like calibration bytes.
ulvocom::CalibrationPtr calibration()
{
    ulvocom::OrtPtr ort(new ulvocom::Ort);
    auto region = std::make_unique<ulvocom::Region>(ort.get());
    region->setSized({0x100000, 1, 0}, kCalibrationBytes, 0);
    ort->addRegion(std::move(region));
    ulvocom::CalibrationPtr made(new ulvocom::Calibration(ort));
    ort->setCalibration(made.get());
    std::mt19937 random(171);
    std::vector<std::uint8_t> bytes(kCalibrationBytes);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random() % 16);
    made->writeRaw({0x100000, kCalibrationBytes, 0}, bytes, 0);
    return made;
}

std::vector<std::uint8_t> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Figures
{
    Pair files;
    // The same work on bytes already read, without the durable write.
    Pair memory;
};

Figures measure(const std::filesystem::path& folder)
{
    const std::string source = (folder / "log.uehl").string();
    const std::string copy = (folder / "copy.uehl").string();
    {
        ulvocom::EngineHistoryLog log;
        std::vector<std::uint8_t> image(1098);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i * 31);
        log.setData(image.data(), image.size());
        log.setCalibration(calibration());
        log.save(source);
    }
    // Without the installed definition the calibration part is checked and inflated but not
    // parsed; the save writes it again from the bytes' calibration.
    ulvocom::EngineHistoryLog saver;
    saver.setCalibration(calibration());
    const auto ours = [&]
    {
        ulvocom::EngineHistoryLog log;
        log.load(source, ulvocom::EngineHistoryLog::kImageOnly);
        saver.setData(log.image().data(), log.image().size());
        saver.save(copy);
    };
    const ulvo::BlowfishCipher cipher(ulvocom::kEhlContainerKey.data(), ulvocom::kEhlContainerKey.size());
    const auto reference = [&]
    {
        std::vector<std::uint8_t> file = readAll(source);
        cipher.decrypt(file.data() + 14, file.size() - 14);
        ulvo::cbuffer<unsigned char> body;
        if (!ulvo::inflateToBuffer(file.data() + 14, file.size() - 14 - 32, body))
            std::abort();
    };
    const std::vector<std::uint8_t> bytes = readAll(source);
    const auto oursInMemory = [&]
    {
        ulvocom::EngineHistoryLog log;
        log.loadFromBytes(bytes, ulvocom::EngineHistoryLog::kImageOnly);
        saver.setData(log.image().data(), log.image().size());
        if (saver.saveToBytes().size() != bytes.size())
            std::abort();
    };
    const auto referenceInMemory = [&]
    {
        std::vector<std::uint8_t> file = bytes;
        cipher.decrypt(file.data() + 14, file.size() - 14);
        ulvo::cbuffer<unsigned char> body;
        if (!ulvo::inflateToBuffer(file.data() + 14, file.size() - 14 - 32, body))
            std::abort();
    };
    return {ryn::bench::interleavedPasses(ours, reference, kRounds, 1e3),
            ryn::bench::interleavedPasses(oursInMemory, referenceInMemory, kRounds, 1e3)};
}

std::filesystem::path benchFolder()
{
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    return ryn::bench::makeTempFolder("bench_ehl");
}

int freshRound()
{
    const Figures figures = measure(benchFolder());
    for (const bool cpu : {false, true})
    {
        ryn::bench::printFreshFigure(cpu ? "file_ratio_cpu" : "file_ratio_wall",
                                     median(figures.files.ours, cpu) / median(figures.files.reference, cpu));
        ryn::bench::printFreshFigure(cpu ? "memory_ratio_cpu" : "memory_ratio_wall",
                                     median(figures.memory.ours, cpu) /
                                         median(figures.memory.reference, cpu));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (ryn::bench::isFreshRound(argc, argv))
        return freshRound();
    const Figures figures = measure(benchFolder());
    std::printf("median of %d interleaved rounds:\n  %-44s %-4s %10s %10s %8s %6s\n", kRounds, "figure",
                "time", "ours ms", "ref ms", "ratio", "goal");
    const auto row = [](const char* what, const Pair& pair)
    {
        for (const bool cpu : {false, true})
        {
            const double ours = median(pair.ours, cpu);
            const double reference = median(pair.reference, cpu);
            std::printf("  %-44s %-4s %10.3f %10.3f %8.3f %6.2f\n", what, cpu ? "cpu" : "wall", ours,
                        reference, ours / reference, 1.5);
        }
    };
    row("file load + save vs decipher + inflate", figures.files);
    row("bytes load + save vs decipher + inflate", figures.memory);
    ryn::bench::printFreshReport("ratios ours / reference", ryn::bench::runFreshProcesses());
    return 0;
}
