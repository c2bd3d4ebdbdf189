/*
 * Checks the local socket through which a second start of the program hands its messages to the
 * running instance. The fixture owns a private folder and a server whose callback records each
 * message; the tests act as peers through a Python client, through sendToRunningInstance or
 * through a bare socket in a forked child. The callback shares its list with the test thread under
 * a mutex. Deadlines and the answer_ switch are set before start().
 */
#include "os/instance_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;

// Returns all that the client prints until it closes its output. If the pipe can't be opened the
// result is empty, which then fails the caller's comparison.
std::string runIpcClient(const std::string& arguments)
{
    const char* fixtures = std::getenv("RYN_TEST_FIXTURES");
    const std::string command = "/usr/bin/python3 " + std::string(fixtures ? fixtures : "tests/fixtures") +
                                "/ipc_client.py " + arguments;
    std::string output;
    if (std::FILE* pipe = ::popen(command.c_str(), "r"))
    {
        // An int is needed here: in a char, the byte FF could be taken for EOF.
        for (int c; (c = std::fgetc(pipe)) != EOF;)
            output += static_cast<char>(c);
        ::pclose(pipe);
    }
    return output;
}

// Keeps spaces and other special characters from the shell; the text must not contain a single
// quote itself.
std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

class InstanceSocketTest : public ::testing::Test
{
protected:
    InstanceSocketTest()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ryn-ipc-XXXXXX").string();
        // mkdtemp creates the folder with access for its owner only, which the server demands.
        folder_ = ::mkdtemp(pattern.data());
        server_ =
            std::make_unique<platform::InstanceSocketServer>(folder_,
                                                             [this](const auto& message, auto done)
                                                             {
                                                                 std::lock_guard<std::mutex> guard(mutex_);
                                                                 // The message is recorded before done() is called,
                                                                 // so a client that has seen the answer can count on
                                                                 // it being in the list.
                                                                 received_.push_back(message);
                                                                 if (answer_)
                                                                     done();
                                                             });
        // Short limits keep the tests quick; the one that measures the deadline sets a longer one.
        server_->setReadDeadline(300ms);
        server_->setReplyLimit(300ms);
    }
    ~InstanceSocketTest() override
    {
        // The server goes first, while its folder and the members used by its callback still
        // exist.
        server_.reset();
        std::filesystem::remove_all(folder_);
    }

    void start()
    {
        std::string error;
        ASSERT_TRUE(server_->start(error)) << error;
    }

    // Returns a copy made under the lock, so a test can walk through it while the server may still
    // be adding messages.
    std::vector<platform::InstanceMessage> received()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return received_;
    }

    std::string socketPath() const { return folder_ + "/ipc.sock"; }

    std::string folder_;
    // When false, the callback drops done() without calling it, which stands for a message that
    // never finishes.
    bool answer_ = true;
    std::mutex mutex_;
    std::vector<platform::InstanceMessage> received_;
    // Declared last so that it would also be destroyed before the members its callback uses.
    std::unique_ptr<platform::InstanceSocketServer> server_;
};

// One run of the client. An empty dispatchedIds means that the callback must not be reached,
// whatever the client sees.
struct ClientCase
{
    const char* kind;
    std::string argument;
    std::vector<std::uint32_t> dispatchedIds;
    std::string dispatchedPath;
    std::string clientSees;
};

TEST_F(InstanceSocketTest, AnswersEveryFrameAndHandsOnOnlyWellFormedMessages)
{
    start();
    const std::string wide = "/tmp/Läufe \xF0\x9F\x8F\x81/run1.wnlog"; // a character above U+FFFF
    // A frame with an unknown id or a bad path is still answered, though not handed on, so the
    // peer doesn't hang. Only the frame that is too long is cut off without a reply.
    const std::vector<ClientCase> cases = {
        {"open", "/tmp/run1.wnlog", {1226}, "/tmp/run1.wnlog", "reply 0\nclosed\n"},
        {"open-no-nul", wide, {1226}, wide, "reply 0\nclosed\n"},
        {"open-then-more", "/tmp/a.wnlog", {1226}, "/tmp/a.wnlog", "reply 0\nclosed\n"},
        {"open-then-trailing", "/tmp/b.wnlog", {1226}, "/tmp/b.wnlog", "reply 0\nclosed\n"},
        {"raise", "", {1227}, "", "reply 0\nclosed\n"},
        {"id", "1225", {}, "", "reply 0\nclosed\n"},
        {"lone-surrogate", "", {}, "", "reply 0\nclosed\n"},
        {"odd-length", "", {}, "", "reply 0\nclosed\n"},
        {"too-long", "", {}, "", "closed\n"},
    };
    for (const ClientCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        {
            // One server runs through all the cases, so the list is emptied for each. The lock
            // must be released before the client starts, or the callback would wait for it and the
            // answer would be late.
            std::lock_guard<std::mutex> guard(mutex_);
            received_.clear();
        }
        EXPECT_EQ(runIpcClient(quoted(socketPath()) + " " + c.kind + " " + quoted(c.argument)), c.clientSees);
        const auto messages = received();
        // Fatal, because the loop below indexes both lists by the same number.
        ASSERT_EQ(messages.size(), c.dispatchedIds.size());
        for (std::size_t i = 0; i < messages.size(); ++i)
            EXPECT_EQ(messages[i].id, c.dispatchedIds[i]);
        if (!messages.empty())
        {
            EXPECT_EQ(messages[0].path, c.dispatchedPath);
        }
    }
}

TEST_F(InstanceSocketTest, DropsAStalledPeerAtTheReadDeadline)
{
    server_->setReadDeadline(2000ms);
    start();
    const std::string seen = runIpcClient(quoted(socketPath()) + " half-header");
    // Asks whether the text starts with these 13 characters. The number after them is parsed next,
    // and stod would throw if it were missing.
    ASSERT_EQ(seen.rfind("closed after ", 0), 0u) << seen;
    const double seconds = std::stod(seen.substr(13));
    // The bounds leave room around the 2-second deadline for timer differences and a slow machine.
    EXPECT_GE(seconds, 1.8);
    EXPECT_LE(seconds, 3.5);
    // The server serves the next peer after dropping the stalled one.
    std::string error;
    EXPECT_TRUE(platform::sendToRunningInstance(folder_, {{platform::kIpcRaiseFrame, {}}}, error)) << error;
}

TEST_F(InstanceSocketTest, TheAnswerWaitsForTheMessageToRunUpToTheLimit)
{
    answer_ = false;
    start();
    const auto began = std::chrono::steady_clock::now();
    // The client gets its normal answer even though done() is never called; the 300 ms reply limit
    // brings it about.
    EXPECT_EQ(runIpcClient(quoted(socketPath()) + " raise"), "reply 0\nclosed\n");
    EXPECT_GE(std::chrono::steady_clock::now() - began, 300ms);
}

TEST_F(InstanceSocketTest, OneInstanceServesAFolderAtATime)
{
    start();
    platform::InstanceSocketServer second(folder_, [](const auto&, auto done) { done(); });
    // Starts out filled, to show that a refusal because of a running instance clears the text.
    std::string error = "unset";
    EXPECT_FALSE(second.start(error));
    EXPECT_EQ(error, "") << "another instance serving is not an error";
    // Stopping must free the folder, so that the very object refused before can now take over.
    server_->stop();
    EXPECT_TRUE(second.start(error)) << error;
    EXPECT_TRUE(second.serving());
}

TEST_F(InstanceSocketTest, SendsMessagesInOrderAndSaysWhenNoneServes)
{
    std::string error;
    // No server runs yet, and unlike the refusal above this does leave an error text.
    EXPECT_FALSE(platform::sendToRunningInstance(folder_, {{platform::kIpcRaiseFrame, {}}}, error));
    EXPECT_FALSE(error.empty());
    start();
    const std::vector<platform::InstanceMessage> messages = {
        {platform::kIpcOpenLogFile, "/data/run1.wnlog"},
        {platform::kIpcOpenLogFile, "/data/Läufe/run2.kpo"},
        {platform::kIpcRaiseFrame, {}},
    };
    ASSERT_TRUE(platform::sendToRunningInstance(folder_, messages, error)) << error;
    // Read straight after the send, so the test relies on the send not returning before the last
    // message was handed over.
    const auto seen = received();
    ASSERT_EQ(seen.size(), 3u);
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_EQ(seen[i].id, messages[i].id);
        EXPECT_EQ(seen[i].path, messages[i].path);
    }
}

TEST_F(InstanceSocketTest, RefusesAPeerOfAnotherUser)
{
    // Only root may change to another user id, which the child has to do.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    start();
    ::chmod(folder_.c_str(), 0711);
    ::chmod(socketPath().c_str(), 0777);
    // Everything the child needs is made before the fork: another thread may hold the heap's lock.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath().c_str());
    // A whole raise frame, which the server would answer for its own user, so silence means that
    // the peer was refused.
    const char raise[8] = {'\xcb', '\x04', 0, 0, 0, 0, 0, 0};
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The group has to change first, since the process loses the right to do so along with its
        // user id. Each way to fail has its own exit code: 2 for this step, 4 for the connection,
        // 1 for an answer that came.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        // Connecting works (the folder and socket were opened up); the answer must not come.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(4);
        char reply[4];
        // The server may already have hung up: a plain write would end the child by SIGPIPE.
        const bool answered =
            ::send(fd, raise, sizeof raise, MSG_NOSIGNAL) == 8 && ::read(fd, reply, sizeof reply) == 4;
        ::_exit(answered ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit code is only meaningful if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's frame was answered";
    EXPECT_TRUE(received().empty());
}

TEST_F(InstanceSocketTest, RefusesAFolderThatIsNotThisUsersOwn)
{
    // The link leads to a folder that would be accepted, so the refusal must be due to the link
    // itself.
    const std::string link = folder_ + "-link";
    std::filesystem::create_directory_symlink(folder_, link);
    platform::InstanceSocketServer server(link, [](const auto&, auto done) { done(); });
    std::string error;
    EXPECT_FALSE(server.start(error));
    EXPECT_NE(error.find("not a private folder"), std::string::npos) << error;
    // The link lies beside the folder, so the fixture's clean-up would not remove it.
    std::filesystem::remove(link);
}

TEST(InstanceSocketPath, DecodesUtf16UpToTheFirstNul)
{
    std::string path;
    ASSERT_TRUE(platform::decodeIpcPath(platform::encodeIpcPath("/a/\xF0\x9F\x8F\x81.wnlog"), path));
    EXPECT_EQ(path, "/a/\xF0\x9F\x8F\x81.wnlog");
    // The length is given because the text contains NULs. The bytes form the little-endian units
    // '/', 'a', 0 and 'b', and decoding stops at the zero, so 'b' is ignored.
    ASSERT_TRUE(platform::decodeIpcPath(std::string("/\0a\0\0\0b\0", 8), path));
    EXPECT_EQ(path, "/a");
    EXPECT_TRUE(platform::decodeIpcPath("", path));
    EXPECT_EQ(path, "");
    // A lone surrogate makes decoding fail, in contrast to the code page functions, which replace
    // it. The first case is a low half alone, the second a high half followed by 'A'.
    EXPECT_FALSE(platform::decodeIpcPath(std::string("\x00\xDC", 2), path));
    EXPECT_FALSE(platform::decodeIpcPath(std::string("\x00\xD8\x41\x00", 4), path));
}

} // namespace
