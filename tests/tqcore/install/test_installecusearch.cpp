// The definition search worker over small folder trees: which files it reports, in which folders
// it stops, what it says while it runs and how it ends when stopped.
#include "console_app.h"
#include "install_installecusearch.h"
#include "scratch_folder.h"
#include "test_sandbox.h"
#include "ulvo_memorystream.h"
#include "ulvocom_zorazaarchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace stdfs = std::filesystem;

ulvo::String searchPath(const std::string& text)
{
    return ulvo::fromUtf8(text.c_str());
}

ulvocom::EcuIdentity identityOf(const std::string& name)
{
    ulvocom::EcuIdentity identity;
    identity.parse(R"({"Name":")" + name + R"(","Version":"1.00","DefinitionType":"ort"})");
    return identity;
}

struct Recorder
{
    std::vector<std::string> status;
    std::vector<std::string> errors;
    std::vector<std::string> found;
    std::optional<bool> finished;

    explicit Recorder(tqcore::InstallEcuSearch& search)
    {
        search.status().connect([this](const ulvo::String& text) { status.push_back(ulvo::toUtf8(text)); });
        search.error().connect([this](const ulvo::String& text) { errors.push_back(ulvo::toUtf8(text)); });
        search.found().connect([this](const ulvo::String& text) { found.push_back(ulvo::toUtf8(text)); });
        search.finished().connect([this](bool done) { finished = done; });
    }

    bool waitFinished()
    {
        return ulvo::testing::runEventLoopUntil([this] { return finished.has_value(); });
    }
};

class InstallEcuSearchTest : public ulvo::testing::ConsoleAppTest
{
protected:
    std::string archive(const std::string& relative, const std::string& name) const
    {
        const std::string path = m_root / relative;
        stdfs::create_directories(stdfs::path(path).parent_path());
        const std::string body = "body";
        ulvo::TConstMemRefStream source(body.data(), static_cast<std::int64_t>(body.size()));
        ulvocom::writeDefinitionArchive(searchPath(path), identityOf(name), source);
        return path;
    }

    ulvo::testing::ScratchFolder m_root;
};

TEST_F(InstallEcuSearchTest, EachMatchOnceThroughLinksAndJunk)
{
    const std::string a = archive("tree/a.zoraza", "ENGINE");
    archive("tree/sub/b.zoraza", "ENGINE");
    archive("tree/sub/other.zoraza", "GEARBOX");
    m_root.write("tree/junk.ort", "not a definition");
    stdfs::create_directory_symlink(m_root / "tree", m_root / "tree/sub/loop");
    stdfs::create_directory_symlink(m_root / "tree/sub", m_root / "tree/again");

    tqcore::InstallEcuSearch search;
    Recorder recorder(search);
    search.startInFolder(searchPath(m_root / "tree"), identityOf("ENGINE"),
                         tqcore::InstallEcuSearch::kRecursive);
    ASSERT_TRUE(recorder.waitFinished());
    EXPECT_TRUE(*recorder.finished);
    // The linked subfolder may be reached under either name, but only once.
    std::vector<std::string> found;
    for (const std::string& path : recorder.found)
        found.push_back(stdfs::path(path).filename());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"a.zoraza", "b.zoraza"}));
    EXPECT_EQ(recorder.found.front(), a);
    EXPECT_EQ(search.results().size(), 2u);
    EXPECT_DOUBLE_EQ(search.progress(), 1.0);
    EXPECT_FALSE(search.statusText().empty());
    ASSERT_EQ(recorder.status.size(), 3u);
    EXPECT_EQ(recorder.status[0], "Gathering Files in search folder 0...");
    EXPECT_EQ(recorder.status[1], "Searching for " + ulvo::toUtf8(identityOf("ENGINE").toString()));
    EXPECT_EQ(recorder.status[2], "Complete.  Found 2 matches.");
}

TEST_F(InstallEcuSearchTest, StopsAfterTheFirstFolderWithAMatch)
{
    const std::string first = archive("one/a.zoraza", "ENGINE");
    archive("two/b.zoraza", "ENGINE");
    tqcore::InstallEcuSearch search;
    Recorder recorder(search);
    search.start({searchPath(m_root / "missing"), searchPath(m_root / "one"), searchPath(m_root / "two")},
                 identityOf("ENGINE"), 0);
    ASSERT_TRUE(recorder.waitFinished());
    EXPECT_TRUE(*recorder.finished);
    EXPECT_EQ(recorder.found, (std::vector<std::string>{first}));
    EXPECT_EQ(recorder.status.back(), "Complete.  Found 1 matches.");
    EXPECT_EQ(std::count_if(recorder.status.begin(), recorder.status.end(),
                            [](const std::string& line) { return line.starts_with("Gathering"); }),
              2);
}

TEST_F(InstallEcuSearchTest, EmptyFolderListCompletesWithNoMatches)
{
    tqcore::InstallEcuSearch search;
    Recorder recorder(search);
    search.start({}, identityOf("ENGINE"), 0);
    ASSERT_TRUE(recorder.waitFinished());
    EXPECT_TRUE(*recorder.finished);
    EXPECT_EQ(recorder.status, (std::vector<std::string>{"Complete.  Found 0 matches."}));
}

TEST_F(InstallEcuSearchTest, StoppedSearchEndsFalseWithoutCompletionLine)
{
    for (int i = 0; i < 200; ++i)
        m_root.write("many/f" + std::to_string(i) + ".ort", "x");
    tqcore::InstallEcuSearch search;
    Recorder recorder(search);
    search.startInFolder(searchPath(m_root / "many"), identityOf("ENGINE"), 0);
    search.requestStop();
    ASSERT_TRUE(recorder.waitFinished());
    EXPECT_FALSE(*recorder.finished);
    for (const std::string& line : recorder.status)
        EXPECT_FALSE(line.starts_with("Complete")) << line;
}

TEST_F(InstallEcuSearchTest, UnreadableFoldersAreReportedAndTheSearchGoesOn)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "every folder is readable to root";
    const std::string kept = archive("tree/a.zoraza", "ENGINE");
    archive("tree/locked/b.zoraza", "ENGINE");
    ::chmod((m_root / "tree/locked").c_str(), 0);
    tqcore::InstallEcuSearch search;
    Recorder recorder(search);
    search.startInFolder(searchPath(m_root / "tree"), identityOf("ENGINE"),
                         tqcore::InstallEcuSearch::kRecursive);
    ASSERT_TRUE(recorder.waitFinished());
    ::chmod((m_root / "tree/locked").c_str(), 0700);
    EXPECT_TRUE(*recorder.finished);
    EXPECT_EQ(recorder.found, (std::vector<std::string>{kept}));
    EXPECT_FALSE(recorder.errors.empty());
}

TEST(OrtEditCommand, NoRegisteredEditorMeansNoEditing)
{
    testsupport::Sandbox sandbox;
    EXPECT_FALSE(tqcore::CanEditOrtFile());
    EXPECT_TRUE(tqcore::OrtEditCommand().empty());
    tqcore::EditOrtFile(L"/nonexistent.ort");
}

} // namespace
