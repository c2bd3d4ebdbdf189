// A KVT setup of 2,000 inputs and 1,000 outputs: opening it as a setup with every table built,
// against the container's own open of the same file. The file lies on a disk file system (under
// /var/tmp unless TMPDIR says otherwise, never tmpfs). The report ends with 5 fresh processes,
// ours and the reference alternating, wall and CPU time, median and worst.
#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"

#include "vmf_loggersetupkvt.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int kInputs = 2000;
constexpr int kOutputs = 1000;
constexpr const char* kFileVariable = "RYN_BENCH_KVTSETUP_FILE";

// An RK3 setup: CAN inputs on both ports, one output with its own sensor for every second input.
void writeSetup(const std::filesystem::path& path)
{
    ryn::LoggerSetupKvt setup;
    setup.newSetup(30);
    std::vector<ryn::LogChannelInfo::Ptr> inputs;
    for (int i = 0; i < kInputs; ++i)
    {
        auto input = ryn::LogChannelInfo::create();
        input->name = ulvo::String::Format(L"Can %d", i);
        input->flags.rootFlag9 = true;
        input->sourceInt = i % 2;
        input->sourceKind = i % 2 ? 2 : 0;
        input->address = 0x100 + static_cast<std::uint32_t>(i / 4);
        setup.addInput(input);
        inputs.push_back(input);
    }
    for (int o = 0; o < kOutputs; ++o)
    {
        ulvo::RCPtr<ryn::LogSensorInfo> sensor(new ryn::LogSensorInfo());
        sensor->name = ulvo::String::Format(L"Sensor %d", o);
        sensor->flags = (sensor->flags & ~0x3FEu) | ryn::LogSensorInfo::kKindScalar;
        setup.addSensor(sensor);
        auto output = ryn::LogChannelInfo::createDerived(inputs[static_cast<std::size_t>(2 * o)]);
        output->name = ulvo::String::Format(L"Out %d", o);
        output->logRate = ryn::LogRate::fromMilliseconds(10);
        output->flags.maths = true;
        output->setSensor(sensor);
        setup.addOutput(output);
    }
    if (!setup.save(ulvo::String::FromUTF8(path.c_str())))
        std::abort();
}

const std::string& setupFile()
{
    static const std::string file = []
    {
        if (const char* given = std::getenv(kFileVariable))
            return std::string(given);
        const std::filesystem::path folder = ryn::bench::makeDiskFolder("ryn-bench-kvtsetup");
        const std::filesystem::path path = folder / "setup.vmf";
        writeSetup(path);
        ryn::bench::settleFile(path);
        ::setenv(kFileVariable, path.c_str(), 1);
        return path.string();
    }();
    return file;
}

std::size_t openOurs(const ulvo::String& path)
{
    ryn::LoggerSetupKvt setup;
    if (!setup.load(path))
        std::abort();
    return static_cast<std::size_t>(setup.canInputs().count() + setup.outputs().count() +
                                    setup.scalarSensors().count() + setup.canPort(1).inputs.count());
}

std::size_t openReference(const ulvo::String& path)
{
    ryn::vmf::File file;
    if (!file.openSetup(path))
        std::abort();
    return file.sourceCount() + file.outputCount();
}

void BM_KvtSetupOpenWithTables(benchmark::State& state)
{
    const ulvo::String path = ulvo::String::FromUTF8(setupFile().c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(openOurs(path));
}
BENCHMARK(BM_KvtSetupOpenWithTables)->Unit(benchmark::kMillisecond);

// The reference: the container's open of the same file alone.
void BM_VmfOpenSetup(benchmark::State& state)
{
    const ulvo::String path = ulvo::String::FromUTF8(setupFile().c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(openReference(path));
}
BENCHMARK(BM_VmfOpenSetup)->Unit(benchmark::kMillisecond);

void runFreshRound()
{
    const ulvo::String path = ulvo::String::FromUTF8(setupFile().c_str());
    ryn::bench::printAlternatingFreshPair(
        "kvt", "reference", 5, [&] { benchmark::DoNotOptimize(openOurs(path)); },
        [&] { benchmark::DoNotOptimize(openReference(path)); });
}

} // namespace

int main(int argc, char** argv)
{
    return ryn::bench::runBenchmarksThenFresh(
        argc, argv,
        "RK3 setup of 2,000 inputs and 1,000 outputs: open with every table / the "
        "container's open (goal <= 2)",
        runFreshRound, [] { setupFile(); });
}
