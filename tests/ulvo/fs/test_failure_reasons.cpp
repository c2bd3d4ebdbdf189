// What a user reads when a file cannot be opened, written or listed: the system's reason as the
// C library words it, and nothing of another system's error numbers.
#include "ulvo_archivexml.h"
#include "ulvo_crc16.h"
#include "ulvo_filestream.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_scan.h"
#include "ulvo_stringconversion.h"
#include "ulvo_win32file.h"

#include "test_fs_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <system_error>

namespace
{

using namespace ulvo;

// The reporter hands its context back as an untyped pointer, so it must be paired with the address
// of a String, as the scan case does.
void recordReport(void* context, const String& message)
{
    *static_cast<String*>(context) = message;
}

TEST(FailureReasons, EveryPlaceGivesTheSystemsReasonAndNamesNoOtherSystem)
{
    testsupport::TempFolder folder;
    const String noFolder = fromUtf8((folder / "no/such/folder/file.xml").c_str());
    // The two links point at each other, so following either fails with ELOOP. This does not
    // depend on the user's rights, as a folder without read permission would.
    std::filesystem::create_symlink(folder.path() / "loop2", folder.path() / "loop1");
    std::filesystem::create_symlink(folder.path() / "loop1", folder.path() / "loop2");
    const String loop = fromUtf8((folder / "loop1").c_str());
    // The expected wording is asked from the system at run time, so the test does not depend on
    // one C library's phrases.
    const std::string missing = std::generic_category().message(ENOENT);
    const std::string looped = std::generic_category().message(ELOOP);
    const struct
    {
        const char* place;
        // Each case is a function, so its failure is provoked only when the loop reaches it. The
        // lambdas refer to noFolder and loop above, which must outlive the table.
        std::function<String()> message;
        std::string start;
        std::string reason;
    } cases[] = {
        {"saving an XML archive",
         [&] { return ulvo::testing::thrownMessage([&] { ArchiveXml(noFolder, Archive::kSaving); }); },
         "Failed to open \"" + toUtf8(noFolder) + "\" for writing. System error: ", missing},
        {"opening a file stream",
         [&] { return ulvo::testing::thrownMessage([&] { TFileStream(noFolder, Win32File::kRead); }); },
         "Failed to open file '" + toUtf8(noFolder) + "'", missing},
        {"writing a file",
         [&] { return ulvo::testing::thrownMessage([&] { fs::writeFile(noFolder, "x", 1); }); },
         "Cannot write file '" + toUtf8(noFolder) + "'.", missing},
        {"a file's checksum", [&] { return ulvo::testing::thrownMessage([&] { crc16OfFile(noFolder); }); },
         "", missing},
        {"listing a folder",
         [&]
         {
             // scanFolder passes its error to the report callback, so the text is collected there
             // and not from an exception as in the other cases.
             String reported;
             std::vector<String> out;
             fs::scanFolder(loop, "*", out, true, nullptr, {&reported, recordReport});
             return reported;
         },
         "An error occurred whilst attempting to scan \"" + toUtf8(loop) + "/\".\nSystem error (" +
             std::to_string(ELOOP) + "): ",
         looped},
    };
    for (const auto& c : cases)
    {
        const std::string message = toUtf8(c.message());
        // rfind with position 0 looks only at the very start, which makes it a prefix test.
        EXPECT_EQ(message.rfind(c.start, 0), 0u) << c.place << ": " << message;
        // The reason must be the message's end. Without std::min, a message shorter than the
        // reason would make the unsigned subtraction wrap round, and substr would throw instead of
        // the check failing with its text.
        EXPECT_EQ(message.substr(message.size() - std::min(message.size(), c.reason.size())), c.reason)
            << c.place << ": " << message;
        for (const char* foreign : {"Win32", "WinApi", "last error"})
            EXPECT_EQ(message.find(foreign), std::string::npos) << c.place << ": " << message;
    }
}

} // namespace
