// The scan of the definition store folder: the identities of 1,000 generated ORT definition files
// of 100 KiB each (the folder listed, each file's identity read), against listing the same folder
// and reading the first 4 KiB of each file with pread, the least a scan of headers can read.
// Ours and the reference alternate round by round; wall and CPU time are both given, and the
// ratios again from fresh processes (median and worst). The files lie under /var/tmp unless
// TMPDIR says otherwise, never on tmpfs.
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_tempfolder.h"

#include "ulvo_fs_scan.h"
#include "ulvocom_definitionfiles.h"
#include "ulvocom_ort.h"
#include "ulvocom_ortarchive.h"
#include "ulvocom_ortversion.h"
#include "ulvocom_parameter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Pair = ryn::bench::PassPair;
using ryn::bench::median;

constexpr int kFiles = 1000;
constexpr std::size_t kFileBytes = 100 * 1024;
constexpr int kRounds = 7;
constexpr const char* kFolderVariable = "RYN_BENCH_ECU_INSTALL_FOLDER";

void keep(std::uint64_t value)
{
    asm volatile("" : : "r"(value) : "memory");
}

// A definition named after `index`, grown with parameters to at least 100 KiB.
std::vector<std::uint8_t> definitionBytes(int index)
{
    ulvocom::OrtPtr ort{new ulvocom::Ort};
    // The file's fixed-width texts, as definitions are named: 8 characters, 5 for the version.
    char name[9];
    std::snprintf(name, sizeof name, "BENCH%03d", index % 1000);
    const std::string version = "1.00 ";
    ort->setTypeText(name);
    ort->setVersionText(version.c_str());
    // The keys a connected ECU is matched by, as installed definitions carry them.
    ulvocom::EcuIdentity identity;
    identity.parse(R"({"Name":")" + std::string(name) + R"(","Version":")" + version +
                   R"(","DefinitionType":"ort","KpsVersion":"5","EPK":"EPK-)" + std::to_string(index) +
                   R"("})");
    ort->setIdentity(identity);
    for (int item = 0;; ++item)
    {
        for (int i = 0; i < 100; ++i, ++item)
        {
            const ulvocom::EcuDataRef ref{0x10000 + item * 4, 2, 0};
            auto parameter = std::make_unique<ulvocom::Parameter>(
                ort.get(), L"Engine value " + std::to_wstring(item), ref);
            parameter->setUnits({"rpm", "speed"});
            ort->addItem(std::move(parameter));
        }
        ulvocom::OrtArchive archive;
        archive.setVersion(ulvocom::kOrtVersionNewest);
        ort->serialize(archive);
        if (archive.data().size() >= kFileBytes)
            return {archive.data().begin(), archive.data().end()};
    }
}

std::string makeFiles()
{
    const std::filesystem::path folder = ryn::bench::makeDiskFolder("bench-ecu-install");
    for (int i = 0; i < kFiles; ++i)
    {
        const std::vector<std::uint8_t> bytes = definitionBytes(i);
        const std::filesystem::path path = folder / ("definition" + std::to_string(i) + ".ort");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ryn::bench::settleFile(path);
    }
    return folder.string();
}

std::vector<ulvo::String> listed(const std::string& folder)
{
    std::vector<ulvo::String> files;
    const std::atomic<bool> keepGoing{true};
    ulvo::fs::scanFolder(ulvo::fromUtf8(folder.c_str()), L"*.zoraza;*.ort", files, false, &keepGoing);
    return files;
}

void scanIdentities(const std::string& folder)
{
    std::uint64_t named = 0;
    for (const ulvo::String& file : listed(folder))
        named += ulvocom::EcuInstall::readIdentity(file).has("KpsVersion") ? 1 : 0;
    if (named != kFiles)
        std::abort();
}

void readHeaders(const std::string& folder)
{
    std::uint64_t sum = 0;
    std::uint8_t header[4096];
    std::uint64_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const int descriptor = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            std::abort();
        const ssize_t got = ::pread(descriptor, header, sizeof header, 0);
        ::close(descriptor);
        sum += got > 0 ? header[got - 1] : 0;
        ++files;
    }
    if (files != kFiles)
        std::abort();
    keep(sum);
}

Pair measure(const std::string& folder)
{
    return ryn::bench::interleavedPasses([&] { scanIdentities(folder); }, [&] { readHeaders(folder); },
                                         kRounds, 1e3);
}

int freshRound()
{
    const char* folder = std::getenv(kFolderVariable);
    if (!folder)
        return 1;
    const Pair pair = measure(folder);
    ryn::bench::printFreshFigure("scan_ratio_wall", median(pair.ours, false) / median(pair.reference, false));
    ryn::bench::printFreshFigure("scan_ratio_cpu", median(pair.ours, true) / median(pair.reference, true));
    ryn::bench::printFreshFigure("scan_ours_wall_ms", median(pair.ours, false));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (ryn::bench::isFreshRound(argc, argv))
        return freshRound();
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    const std::string folder = makeFiles();
    const Pair pair = measure(folder);
    std::printf(
        "ms per scan of %d files of 100 KiB, median of %d interleaved rounds:\n  %-36s %-4s %10s %10s "
        "%8s %6s\n",
        kFiles, kRounds, "figure", "time", "ours", "reference", "ratio", "goal");
    for (const bool cpu : {false, true})
    {
        const double ours = median(pair.ours, cpu);
        const double reference = median(pair.reference, cpu);
        std::printf("  %-36s %-4s %10.2f %10.2f %8.3f %6.2f\n", "identities vs 4 KiB pread",
                    cpu ? "cpu" : "wall", ours, reference, ours / reference, 3.0);
    }
    ::setenv(kFolderVariable, folder.c_str(), 1);
    ryn::bench::printFreshReport("ratios ours / reference", ryn::bench::runFreshProcesses());
    return 0;
}
