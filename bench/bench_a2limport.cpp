// The A2L import into KVT setups: loading a generated 51.6 MB A2L file into the import tree and
// importing every measurement, against loading the same file into the A2L model alone; and
// applying 20,000 measurements to a setup of 20,000 channels, against a plain loop of the same
// additions. Our pass and its reference alternate; then the same ratios from fresh processes. The
// file is written under /var/tmp unless TMPDIR says otherwise, never on tmpfs.
#include "a2limport_apply.h"
#include "a2limport_model.h"
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_pairtable.h"
#include "bench_tempfolder.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_stringarg.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{

// Times the A2L import code against reference passes and prints the times with their ratios.
// writeA2l generates two input files, and sharedFile puts the path of each into an environment
// variable, through which the fresh processes find the same files. measureLoad and measureApply
// each return a PassPair with the times of both sides; main prints it as table rows in the first
// process and as ratios in a fresh round. The files must exist and the variables must be set
// before runFreshProcesses is called.
constexpr std::size_t kLargeFileBytes = 51'600'000;
// Sets both the measurements in the apply file and the channels already in the setup, so a change
// scales both sides of the apply figure. The row label in main spells the number out as text and
// has to be changed with it.
constexpr int kApplyMeasurements = 20'000;
constexpr int kRounds = 5;

// Counts messages without keeping them, so a pass pays for one increment per message and no
// storage.
struct CountingSink : IA2LMessageSink
{
    void addMessage(const A2LMessage&) override { ++count; }
    std::size_t count = 0;
};

std::filesystem::path benchFolder()
{
    // The static is initialised on the first call, so both files land in one folder. A process
    // that finds both variables set never gets here and makes no folder.
    static const std::filesystem::path folder = []
    {
        std::filesystem::path made = ryn::bench::makeDiskFolder("ryn-bench-a2limport");
        return made;
    }();
    return folder;
}

// One module with XCP on CAN, a few conversion methods of every kind the import converts, and
// measurements spread over them until the file has the size asked for (or the count).
std::string writeA2l(const char* name, std::size_t bytes, int measurements)
{
    const std::filesystem::path path = benchFolder() / name;
    // The formula method refers to K through sysc(K), so the SYSTEM_CONSTANT line must stay: with
    // K = 2.5, a raw value of 2 gives 2 * 2.5 + 1 = 6.
    std::string text =
        "ASAP2_VERSION 1 61\n/begin PROJECT Bench \"generated\"\n  /begin MODULE Ecu \"bench ECU\"\n"
        "    /begin MOD_COMMON \"\" BYTE_ORDER MSB_FIRST /end MOD_COMMON\n"
        "    /begin MOD_PAR \"\" SYSTEM_CONSTANT \"K\" \"2.5\" /end MOD_PAR\n"
        "    /begin IF_DATA XCP\n      /begin XCP_ON_CAN 0x100 CAN_ID_MASTER 0x7E0 CAN_ID_SLAVE "
        "0x7E1 BAUDRATE 500000 /end XCP_ON_CAN\n    /end IF_DATA\n"
        "    /begin COMPU_METHOD Lin \"linear\" LINEAR \"%8.3\" \"km/h\" COEFFS_LINEAR 0.01 -40 /end "
        "COMPU_METHOD\n"
        "    /begin COMPU_METHOD Rat \"rational\" RAT_FUNC \"%6.2\" \"V\" COEFFS 0 4 -2 0 0 2 /end "
        "COMPU_METHOD\n"
        "    /begin COMPU_METHOD Form \"formula\" FORM \"%6.1\" \"Nm\" /begin FORMULA \"X*sysc(K)+1\" "
        "/end FORMULA /end COMPU_METHOD\n";
    // Both tables have four entries and are indexed with i % 4, so type and method stay paired:
    // sig5 is an SWORD with Rat at address 0x4000000A.
    const char* const methods[] = {"Lin", "Rat", "Form", "NO_COMPU_METHOD"};
    const char* const types[] = {"UWORD", "SWORD", "UBYTE", "SBYTE"};
    // Callers set either bytes or measurements and pass 0 for the other. By size, the loop stops
    // after the first measurement that reaches the limit, so the file ends slightly above it; by
    // count, 20,000 gives sig0 to sig19999.
    for (int i = 0; (bytes > 0 && text.size() < bytes) || i < measurements; ++i)
    {
        char address[16];
        std::snprintf(address, sizeof address, "0x%08X", 0x40000000u + static_cast<unsigned>(i) * 2u);
        const std::string n = std::to_string(i);
        text += "    /begin MEASUREMENT sig" + n + " \"generated measurement number " + n +
                " of the bench ECU\" " + types[i % 4] + " " + methods[i % 4] +
                " 0 0 -1000 1000\n      ECU_ADDRESS " + address +
                "\n      FORMAT \"%7.2\" /* measured every 10 ms */\n    /end MEASUREMENT\n";
        if (bytes == 0 && i + 1 >= measurements)
            break;
    }
    text += "  /end MODULE\n/end PROJECT\n";
    // The temporary stream is closed at the end of this statement, so the whole text has been
    // handed to the system before settleFile gets the path.
    std::ofstream(path, std::ios::binary) << text;
    ryn::bench::settleFile(path);
    return path.string();
}

// Written once; the fresh processes read the parent's files.
std::string sharedFile(const char* variable, const char* name, std::size_t bytes, int measurements)
{
    // A variable that is already set wins: its value is returned as the path and nothing is
    // generated, whatever size or count was asked for.
    if (const char* given = std::getenv(variable))
        return given;
    const std::string path = writeA2l(name, bytes, measurements);
    ::setenv(variable, path.c_str(), 1);
    return path;
}

const std::string& largeFile()
{
    // Kept in a static, so later calls cost no lookup and the timed reference pass can call this
    // function without ever generating the file.
    static const std::string path = sharedFile("RYN_BENCH_A2LIMPORT_LARGE", "large.a2l", kLargeFileBytes, 0);
    return path;
}

const std::string& applyFile()
{
    static const std::string path =
        sharedFile("RYN_BENCH_A2LIMPORT_APPLY", "apply.a2l", 0, kApplyMeasurements);
    return path;
}

ryn::bench::PassPair measureLoad()
{
    // Converting the path here also makes sure the file is written before the first timed pass.
    const ulvo::String path = ulvo::fromUtf8(largeFile().c_str());
    const auto ours = [&]
    {
        // Sink, model and result are built and destroyed inside the pass, so their setup and
        // release count as part of our time. The reference likewise creates its reporter and file
        // anew in each pass.
        CountingSink sink;
        A2LImport::Model model(&sink);
        if (!model.load(path))
            std::exit(1);
        const A2LImport::ImportResult result = model.import(A2LImport::CanChannelId::make(0, 0));
        benchmark::DoNotOptimize(result.modules.size());
    };
    const auto reference = [&]
    {
        ulvo::parsers::ListReporter reporter;
        A2L::File file;
        file.setReporter(&reporter);
        benchmark::DoNotOptimize(file.load(largeFile()));
    };
    return ryn::bench::interleavedPasses(ours, reference, kRounds, 1e3);
}

std::unique_ptr<ryn::LoggerSetupKvt> setupWithChannels()
{
    auto setup = std::make_unique<ryn::LoggerSetupKvt>();
    setup->newSetup(28);
    for (int i = 0; i < kApplyMeasurements; ++i)
    {
        auto input = ryn::LogChannelInfo::create();
        // The names run from existing0 to existing19999 and so differ from the generated sig
        // names.
        input->name = ulvo::String(L"existing%0").arg(i);
        setup->addInput(input);
    }
    return setup;
}

// The apply step alone: a fresh setup and a fresh result are made before each timed pass.
ryn::bench::PassPair measureApply()
{
    CountingSink sink;
    // The model is loaded once, outside the timing, and imported anew for each side of each round,
    // so neither side works on a result the other has already used.
    A2LImport::Model model(&sink);
    if (!model.load(ulvo::fromUtf8(applyFile().c_str())))
        std::exit(1);
    ryn::bench::PassPair pair;
    const auto round = [&](bool warmUp)
    {
        // Setup, result and resolver are made outside the timed lambda and live until the round
        // ends, so neither building nor destroying them is measured.
        auto setup = setupWithChannels();
        A2LImport::ImportResult result = model.import(A2LImport::CanChannelId::make(0, 0));
        A2LImport::NameConflictResolver resolver([](const ulvo::String&, const ulvo::String&)
                                                 { return A2LImport::NameConflictReply{}; });
        const ryn::bench::PassTimes ours = ryn::bench::timedPass(
            [&] { benchmark::DoNotOptimize(A2LImport::applyA2LImport(*setup, result, resolver)); }, 1e3);

        auto plainSetup = setupWithChannels();
        A2LImport::ImportResult plain = model.import(A2LImport::CanChannelId::make(0, 0));
        const ryn::bench::PassTimes reference = ryn::bench::timedPass(
            [&]
            {
                // Created inside the timed lambda and kept until the last addition, so the cost of
                // the lookups belongs to the reference time.
                const ryn::LoggerSetupKvt::BatchLookups lookups(*plainSetup);
                for (const A2LImport::ModuleImport& record : plain.modules)
                {
                    for (const auto& [key, entry] : record.sourceChannels)
                        plainSetup->addInput(entry.channel);
                    for (const auto& [key, entry] : record.namedChannels)
                        plainSetup->addOutput(entry.channel);
                    for (const auto& [key, entry] : record.sensors)
                        plainSetup->addSensor(entry.sensor);
                    // A system constant without a maths entry adds nothing.
                    for (const auto& [key, entry] : record.systemConstants)
                        if (entry.maths)
                            plainSetup->addMaths(entry.maths);
                }
            },
            1e3);
        // Both vectors grow together, so the same index in ours and reference means the same
        // round.
        if (!warmUp)
        {
            pair.ours.push_back(ours);
            pair.reference.push_back(reference);
        }
    };
    // The first round runs in full but its times are dropped, which keeps first-use costs out of
    // the 5 recorded pairs.
    round(true);
    for (int i = 0; i < kRounds; ++i)
        round(false);
    return pair;
}

} // namespace

int main(int argc, char** argv)
{
    // A fresh process measures the same two figures but prints only ratios, under the names
    // load_import and apply.
    if (ryn::bench::isFreshRound(argc, argv))
    {
        ryn::bench::printFreshRatios("load_import", measureLoad());
        ryn::bench::printFreshRatios("apply", measureApply());
        return 0;
    }
    // Both files are generated before any figure is taken, so writing the apply file cannot fall
    // between the two measurements.
    largeFile();
    applyFile();
    std::printf("median of %d interleaved rounds (ms):\n  %-44s %-4s %10s %10s %8s %6s\n", kRounds, "figure",
                "time", "ours", "reference", "ratio", "goal");
    // The last argument is the goal for the ratio, printed beside it: 1.5 for the load with
    // import, 2.0 for the apply step.
    ryn::bench::printPairRows("import tree load + import vs A2L model load", measureLoad(), 1.5);
    ryn::bench::printPairRows("apply 20,000 vs plain additions", measureApply(), 2.0);
    ryn::bench::printFreshReport("ratios ours / reference", ryn::bench::runFreshProcesses());
    return 0;
}
