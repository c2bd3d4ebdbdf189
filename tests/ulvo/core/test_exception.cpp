#include "ulvo_exception.h"
#include "ulvo_logging.h"

#include "memory_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace ulvo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

// Installs a process-wide logger that keeps the level and text of every record.
class LoggedExceptionTest : public ::testing::Test
{
protected:
    ulvo::testing::InstalledMemoryLog log;
};

TEST_F(LoggedExceptionTest, MakingOneWritesOneErrorRecordCopiesWriteNone)
{
    Exception original("File missing");
    ASSERT_THAT(log.texts(), ElementsAre("<Error> :ulvo::Exception: File missing"));

    original.setDetail("in the project folder");
    Exception copy(original);
    Exception assigned("second");
    assigned = original;
    EXPECT_EQ(log.texts().size(), 2u);
    EXPECT_STREQ(copy.what(), "File missing");
    EXPECT_EQ(copy.message(), String("File missing"));
    EXPECT_EQ(copy.detail(), String("in the project folder"));
    EXPECT_EQ(assigned.message(), String("File missing"));
}

TEST_F(LoggedExceptionTest, ThrowAndCatchLogOnlyTheConstruction)
{
    try
    {
        throw ResourceNotFoundException("Could not load help resource");
    }
    catch (const Exception& caught)
    {
        EXPECT_EQ(caught.message(), String("Could not load help resource"));
    }
    EXPECT_THAT(log.texts(), ElementsAre("<Error> :ulvo::Exception: Could not load help resource"));
}

TEST_F(LoggedExceptionTest, EveryMemberButInternalLogs)
{
    struct Case
    {
        std::function<void()> make;
        const char* record;
    };
    const Case cases[] = {
        {[] { NonFatalException("circular"); }, "<Error> :ulvo::Exception: circular"},
        {[] { ObjectExpiredException(); }, "<Error> :ulvo::Exception: Object Expired"},
        {[] { OperationAbortedException(); }, "<Error> :ulvo::Exception: Operation Aborted"},
        {[] { ResourceNotFoundException("res"); }, "<Error> :ulvo::Exception: res"},
        {[] { WinApiException(1234); }, "<Error> :ulvo::Exception: WinApi Error: 1234"},
    };
    for (const Case& c : cases)
    {
        log.clear();
        c.make();
        EXPECT_THAT(log.texts(), ElementsAre(c.record));
    }

    log.clear();
    InternalException internal("App pointer invalid");
    EXPECT_THAT(log.texts(), IsEmpty());
    EXPECT_STREQ(internal.what(), "App pointer invalid");
}

TEST_F(LoggedExceptionTest, MessagesAreUtf8InWhatAndLog)
{
    Exception e("Datei fehlt: Größe \xF0\x9F\x93\x81");
    EXPECT_STREQ(e.what(), "Datei fehlt: Größe \xF0\x9F\x93\x81");
    EXPECT_EQ(e.message().length(), 20u);
    EXPECT_THAT(log.texts(), ElementsAre("<Error> :ulvo::Exception: Datei fehlt: Größe \xF0\x9F\x93\x81"));
}

TEST(Exception, BeforeTheLogExistsNothingIsWritten)
{
    ASSERT_EQ(logging::logger(), nullptr);
    Exception e("File missing");
    EXPECT_STREQ(e.what(), "File missing");
    EXPECT_EQ(e.message(), String("File missing"));
    EXPECT_TRUE(e.detail().empty());
    EXPECT_EQ(logging::logger(), nullptr);
}

TEST(WinApiException, MessageFromSystemTextOrFallback)
{
    struct Case
    {
        std::uint32_t code;
        const char* message;
    };
    const Case cases[] = {
        {2, "No such file or directory"},
        {3, "No such file or directory"},
        {0x20000000 | EINTR, "Interrupted system call"},
        {1234, "WinApi Error: 1234"},
        {11999, "WinApi Error: 11999"},
        {12000, "WinHTTP Error: 12000"},
        {12029, "WinHTTP Error: 12029"},
        {12500, "WinHTTP Error: 12500"},
        {12501, "WinApi Error: 12501"},
    };
    for (const Case& c : cases)
    {
        WinApiException e(c.code);
        EXPECT_EQ(e.message(), String(c.message)) << c.code;
        EXPECT_EQ(e.code(), c.code);
    }
}

TEST_F(LoggedExceptionTest, WinApiLeadingTextAndCodeSurviveACopy)
{
    WinApiException e("Could not open the port", 12029);
    WinApiException copy(e);
    EXPECT_EQ(copy.message(), String("Could not open the port\r\n\r\nWinHTTP Error: 12029"));
    EXPECT_STREQ(copy.what(), "Could not open the port\r\n\r\nWinHTTP Error: 12029");
    EXPECT_EQ(copy.code(), 12029u);
    // The line breaks of the message stay inside the one record.
    EXPECT_THAT(
        log.texts(),
        ElementsAre("<Error> :ulvo::Exception: Could not open the port\\r\\n\\r\\nWinHTTP Error: 12029"));
}

} // namespace
