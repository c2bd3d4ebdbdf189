// The CAN database import into a KVT setup of a generated 9.4 MB DBC file (10,000 signals, all
// selected, every signal a maths channel, no questions) beside reading the same file with the DBC
// reader, in the same run, interleaved; then the same ratio from fresh processes. The file lies
// under /var/tmp unless TMPDIR says otherwise, never on tmpfs.
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_pairtable.h"
#include "bench_paths.h"
#include "bench_tempfolder.h"
#include "can_databaseimport.h"
#include "dbc_reader.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr const char* kFileVariable = "RYN_BENCH_CANIMPORT_FILE";
constexpr int kRounds = 5;

const std::string& dbcFile()
{
    static const std::string file = []
    {
        if (const char* given = std::getenv(kFileVariable))
            return std::string(given);
        const std::filesystem::path folder = ryn::bench::makeDiskFolder("ryn-bench-canimport");
        const std::filesystem::path path = folder / "bench.dbc";
        const std::string command = "python3 " + benchBesideProgram(RYN_FIXTURES_DIR) + "/make_dbc.py " +
                                    path.string() +
                                    " --seed 3 --frames 1000 --signals 10000 --comment-words 290";
        if (std::system(command.c_str()) != 0)
            std::exit(1);
        ryn::bench::settleFile(path);
        ::setenv(kFileVariable, path.c_str(), 1);
        return path.string();
    }();
    return file;
}

class NoQuestions : public ryn::ICanImportQuestions
{
public:
    bool askStandardOutputs(std::size_t, std::size_t) override { return false; }
    A2LImport::NameConflictReply askNameConflict(const ulvo::String&, const ulvo::String&) override
    {
        return {A2LImport::KeepBoth, true};
    }
    void showWarning(const ulvo::String&) override {}
};

// The user's wait after OK: the import of the loaded database into a fresh setup.
ryn::bench::PassPair measure()
{
    const std::unique_ptr<sdb::Database> database = sdb::dbc::load(dbcFile());
    if (!database)
        std::exit(1);
    std::vector<std::unique_ptr<ryn::LoggerSetupKvt>> setups;
    for (int i = 0; i <= kRounds; ++i)
    {
        setups.push_back(std::make_unique<ryn::LoggerSetupKvt>());
        setups.back()->newSetup(3);
    }
    std::size_t next = 0;
    NoQuestions questions;
    const auto ours = [&]
    {
        if (!ryn::importCanDatabase(*setups.at(next++), *database, questions, -1))
            std::exit(1);
    };
    const auto reference = [] { benchmark::DoNotOptimize(sdb::dbc::load(dbcFile())); };
    return ryn::bench::interleavedPasses(ours, reference, kRounds, 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    if (ryn::bench::isFreshRound(argc, argv))
    {
        const ryn::bench::PassPair pair = measure();
        ryn::bench::printFreshRatios("import", pair);
        return 0;
    }
    dbcFile();
    std::printf("%s: %.1f MB\n", dbcFile().c_str(), double(std::filesystem::file_size(dbcFile())) / 1e6);
    const ryn::bench::PassPair pair = measure();
    std::printf("median of %d interleaved rounds:\n  %-44s %-4s %10s %10s %8s %6s\n", kRounds, "figure",
                "time", "ours", "reference", "ratio", "goal");
    ryn::bench::printPairRows("importCanDatabase vs dbc::load (ms)", pair, 2.0);
    ryn::bench::printFreshReport("ratios ours / reference", ryn::bench::runFreshProcesses());
    return 0;
}
