/*
 * Checks how a crash of an earlier run is noticed through a shared text file with one id line per
 * running instance. SetShutdownOK(false) adds the instance's line and SetShutdownOK(true) takes it
 * out, while wasShutdownOK() looks for lines whose owner is gone. Crashes are made real by forking
 * children that register and are then killed. A pipe tells the parent when a child's line is in
 * the file, so the order of the lines is known.
 */
#include "ulvo_shutdowncheck.h"
#include "ulvo_uuid.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

class ShutdownCheckTest : public ::testing::Test
{
protected:
    ulvo::String locks() const { return ulvo::fromUtf8((m_scratch / "run").c_str()); }
    std::string file() const { return m_scratch / "shutdown_check.txt"; }

    // Every call makes a separate instance, even within one process, so two checkers can stand for
    // two running programs on the same file and lock folder.
    std::unique_ptr<ulvo::ShutdownChecker> checker() const
    {
        auto made = std::make_unique<ulvo::ShutdownChecker>(locks());
        made->setFilePath(ulvo::fromUtf8(file().c_str()));
        return made;
    }

    std::vector<std::string> lines() const
    {
        std::ifstream in(file());
        std::vector<std::string> read;
        for (std::string line; std::getline(in, line);)
            read.push_back(line);
        return read;
    }

    // A child process that registers itself and then waits to be killed; returned once its line
    // is written.
    pid_t startRegisteredChild() const
    {
        // The child sends one byte after registering, so the parent's read waits until the line is
        // in the file.
        int ready[2];
        if (::pipe(ready) != 0)
            throw std::runtime_error("pipe");
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            ::close(ready[0]);
            // Lives until the child is killed. SIGKILL runs no destructors, so the line stays
            // behind as it would after a crash.
            auto own = checker();
            own->SetShutdownOK(false);
            const char byte = 'x';
            // Ends the child without running the exit handlers and buffered output it inherited
            // from the test program.
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        // The parent's own write end is closed by now. If the child dies early, the read therefore
        // returns 0 and does not wait for ever.
        char byte = 0;
        const bool started = pid > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (!started)
            throw std::runtime_error("child did not start");
        m_children.push_back(pid);
        return pid;
    }

    void kill(pid_t pid) const
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // By now waitpid() has returned, so the process is gone and the kernel has released its
        // files and locks before the test goes on.
        std::erase(m_children, pid);
    }

    void TearDown() override
    {
        // Loops over a copy, because kill() erases from m_children.
        for (const pid_t pid : std::vector<pid_t>(m_children))
            kill(pid);
    }

    ulvo::testing::ScratchFolder m_scratch;
    mutable std::vector<pid_t> m_children;
};

TEST_F(ShutdownCheckTest, AKilledInstanceIsReportedOnceAndALiveSiblingKeepsItsLine)
{
    const pid_t killed = startRegisteredChild();
    startRegisteredChild();
    ASSERT_EQ(2u, lines().size());
    // The children were started one after the other, so the first line belongs to the killed one.
    const std::string killedId = lines()[0];
    const std::string siblingId = lines()[1];
    kill(killed);

    auto next = checker();
    // Registering drops the dead line and appends the new one, so the file goes from killed,
    // sibling to sibling, next.
    next->SetShutdownOK(false);
    EXPECT_FALSE(next->wasShutdownOK());
    ASSERT_EQ(2u, lines().size());
    EXPECT_EQ(siblingId, lines()[0]);
    const std::string nextId = lines()[1];
    EXPECT_NE(killedId, nextId);
    // The answer is kept for this run; the run after it finds nothing left to report.
    EXPECT_FALSE(next->wasShutdownOK());
    // A new checker sees only lines with living owners, since the dead one was removed when it was
    // found.
    EXPECT_TRUE(checker()->wasShutdownOK());

    next->SetShutdownOK(true);
    EXPECT_EQ(std::vector<std::string>{siblingId}, lines());
}

TEST_F(ShutdownCheckTest, ACleanEndRemovesOnlyItsOwnLine)
{
    auto first = checker();
    auto second = checker();
    first->SetShutdownOK(false);
    second->SetShutdownOK(false);
    const std::vector<std::string> both = lines();
    ASSERT_EQ(2u, both.size());
    EXPECT_NE(both[0], both[1]);
    // The line of a sibling that is still running is not taken for a crash.
    EXPECT_TRUE(second->wasShutdownOK());

    first->SetShutdownOK(true);
    EXPECT_EQ(std::vector<std::string>{both[1]}, lines());
    EXPECT_FALSE(std::filesystem::exists(m_scratch.path() / "run" / (both[0] + ".lock")));
    EXPECT_TRUE(std::filesystem::exists(m_scratch.path() / "run" / (both[1] + ".lock")));
    // A second clean end has no line of its own and leaves the live one.
    first->SetShutdownOK(true);
    EXPECT_EQ(std::vector<std::string>{both[1]}, lines());
    EXPECT_EQ(0700u, static_cast<unsigned>(std::filesystem::status(m_scratch.path() / "run").permissions()));
}

TEST_F(ShutdownCheckTest, MissingEmptyAndForeignFilesCountAsClean)
{
    EXPECT_TRUE(checker()->wasShutdownOK());
    m_scratch.write("shutdown_check.txt", "");
    EXPECT_TRUE(checker()->wasShutdownOK());
    // Lines that are no ids name no lock file and are never taken for a crash.
    m_scratch.write("shutdown_check.txt", "../../etc/passwd\nnot-an-id\n");
    EXPECT_TRUE(checker()->wasShutdownOK());
    // Lines that are no ids are also left in the file and not cleaned away.
    EXPECT_EQ(2u, lines().size());

    // No file path was set, which is an error on both calls and not an empty record.
    ulvo::ShutdownChecker unset(locks());
    EXPECT_THROW(unset.wasShutdownOK(), std::runtime_error);
    EXPECT_THROW(unset.SetShutdownOK(false), std::runtime_error);
}

TEST_F(ShutdownCheckTest, AFileLockedElsewhereForLongAnswersCleanAndIsLeftAlone)
{
    // A well-formed id for which no lock file exists, so it reads as an instance that is gone.
    const std::string deadId = ulvo::uuidToNarrowString(ulvo::Uuid(true));
    m_scratch.write("shutdown_check.txt", deadId + "\n");
    // A flock belongs to the open file and not to the process, so this second descriptor shuts the
    // checker out although both are in the same program.
    const int holder = ::open(file().c_str(), O_RDWR);
    ASSERT_EQ(0, ::flock(holder, LOCK_EX));

    auto blocked = checker();
    // The file cannot be locked, so no line is added; the last check finds the file empty for that
    // reason.
    blocked->SetShutdownOK(false);
    EXPECT_TRUE(blocked->wasShutdownOK());
    EXPECT_EQ(std::vector<std::string>{deadId}, lines());

    ::close(holder);
    // Nothing was cached while the file was out of reach.
    EXPECT_FALSE(blocked->wasShutdownOK());
    EXPECT_TRUE(lines().empty());
}

} // namespace
