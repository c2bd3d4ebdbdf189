// Whole-file loads of damaged A2L text: generated files cut short and edited at random, read with
// a collecting and with the throwing reporter, IF_DATA generic and interpreted. A load may report
// or throw the model's own errors; it must not crash, hang, throw anything else or fail inside.
#include "a2l_file.h"

#include "../../fixtures/fixture_folder.h"
#include "ulvo_parser_diagnostic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

namespace
{

// Far beyond what one load takes, even on a loaded machine or under a sanitizer: only a load that
// never ends reaches it.
constexpr std::chrono::seconds kStepLimit{120};

// Aborts the test run when one step takes longer than its limit, naming what it was doing.
class MutationWatchdog
{
public:
    explicit MutationWatchdog(std::chrono::seconds limit) : m_limit(limit), m_thread([this] { watch(); }) {}
    ~MutationWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_one();
        m_thread.join();
    }

    void step(std::string what)
    {
        {
            std::lock_guard lock(m_mutex);
            m_what = std::move(what);
            ++m_steps;
        }
        m_changed.notify_one();
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_done)
        {
            const std::uint64_t steps = m_steps;
            if (!m_changed.wait_for(lock, m_limit, [&] { return m_done || m_steps != steps; }))
            {
                std::fprintf(stderr, "no progress within the limit: %s\n", m_what.c_str());
                std::abort();
            }
        }
    }

    std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_what;
    std::uint64_t m_steps = 0;
    bool m_done = false;
    std::thread m_thread;
};

std::string readMutationText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Loads the file and writes it back; false for an internal error. The model's other errors are
// fine; any other exception leaves the test.
bool loadDamagedA2l(const std::string& path, bool interpret, bool collect)
{
    ulvo::parsers::ListReporter reporter;
    A2L::File file;
    if (collect)
        file.setReporter(&reporter);
    file.document.setInterpretAml(interpret);
    try
    {
        file.load(path);
        A2L::Context context = A2L::Context::forWriting(file.document);
        file.write(context);
        file.document.render();
    }
    catch (const A2L::InternalError&)
    {
        return false;
    }
    catch (const A2L::Error&)
    {
    }
    return true;
}

// Deletes, repeats or inserts bytes, preferring what steers the lexer, the blocks and includes.
std::string mutateA2lFile(std::string text, std::mt19937& random)
{
    static const char* const kPieces[] = {"/begin ",
                                          "/end ",
                                          "/include ",
                                          "/include ecu.a2l ",
                                          "\"",
                                          "/*",
                                          "*/",
                                          "//",
                                          "0x",
                                          "-",
                                          "[",
                                          ".",
                                          "IF_DATA ",
                                          "MEASUREMENT ",
                                          "ANNOTATION ",
                                          "MATRIX_DIM ",
                                          "struct ",
                                          "taggedunion ",
                                          "block \"IF_DATA\" ",
                                          "{",
                                          "}",
                                          ";",
                                          "\n",
                                          "\xFF\xFE"};
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < edits; ++i)
    {
        const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 3)
        {
        case 0:
            text.erase(at, random() % 24);
            break;
        case 1:
            text.insert(at, kPieces[random() % std::size(kPieces)]);
            break;
        default:
            text.insert(at, text.substr(random() % (text.size() + 1), random() % 64));
        }
    }
    return text;
}

} // namespace

TEST(A2lFileMutation, EditedGeneratedFilesLoadWithModelErrorsOnly)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("walk", {"11"}, "make_a2l.py"));
    const std::string original = readMutationText(folder.path("ecu.a2l"));
    const std::string path = folder.path("ecu.a2l");
    MutationWatchdog watchdog(kStepLimit);
    std::mt19937 random(20261218);
    // A fixed count, so that every machine tries the same files however busy it is.
    for (int rounds = 0; rounds < 1000; ++rounds)
    {
        const std::string text = mutateA2lFile(original, random);
        std::ofstream(path, std::ios::binary) << text;
        for (const bool interpret : {false, true})
            for (const bool collect : {true, false})
            {
                watchdog.step("round " + std::to_string(rounds));
                ASSERT_TRUE(loadDamagedA2l(path, interpret, collect)) << "round " << rounds << ":\n" << text;
            }
    }
}

TEST(A2lFileMutation, FilesCutEvery97BytesLoadWithModelErrorsOnly)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("clean", {"5", "12"}, "make_a2l.py"));
    const std::string whole = readMutationText(folder.path("ecu.a2l"));
    ASSERT_GE(whole.size(), 200000u);
    ulvo::parsers::ListReporter reporter;
    A2L::File file;
    file.setReporter(&reporter);
    ASSERT_EQ(file.load(folder.path("ecu.a2l")), 0);
    ASSERT_TRUE(reporter.diagnostics().empty());
    // Whole, it passes the throwing reporter too, IF_DATA interpreted or not.
    for (const bool interpret : {false, true})
    {
        A2L::File throwing;
        throwing.document.setInterpretAml(interpret);
        EXPECT_NO_THROW(throwing.load(folder.path("ecu.a2l"))) << interpret;
    }

    // Four workers over every fourth cut keep the run short.
    constexpr std::size_t kWorkers = 4;
    MutationWatchdog watchdog(kStepLimit);
    std::vector<std::thread> workers;
    for (std::size_t worker = 0; worker < kWorkers; ++worker)
        workers.emplace_back(
            [&, worker]
            {
                const std::string path = folder.path("cut" + std::to_string(worker) + ".a2l");
                for (std::size_t size = 97 * worker; size < whole.size(); size += 97 * kWorkers)
                {
                    std::ofstream(path, std::ios::binary) << whole.substr(0, size);
                    for (const bool collect : {true, false})
                    {
                        watchdog.step("cut at " + std::to_string(size));
                        if (!loadDamagedA2l(path, false, collect))
                            ADD_FAILURE() << "cut at " << size;
                    }
                }
            });
    for (auto& worker : workers)
        worker.join();
}
