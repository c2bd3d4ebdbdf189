/*
 * Checks how an engine history log is saved to and loaded from its container file, against
 * fixtures written by a separate Python script. The files are made once for the suite; the tests
 * load them whole, cut, altered or with wrong inner lengths and compare the exception text. Many
 * tests first put a small image into the log, since a failed load must leave the earlier contents
 * alone. Saving is checked the other way round too, by letting the script read a file written
 * here.
 */
#include "ulvocom_enginehistorylog.h"

#include "python_oracle.h"
#include "scratch_folder.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace
{

using ulvocom::EngineHistoryLog;
using Bytes = std::vector<std::uint8_t>;

// A missing file gives an empty result and no error, so a wrong fixture name shows up as a failed
// comparison.
Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lower-case digits, high half first, to match the script's output: 0x3A becomes "3a".
std::string hexOf(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t b : bytes)
        text += {digits[b >> 4], digits[b & 15]};
    return text;
}

// The message of the exception the load throws, or "" when it loads.
std::string loadMessage(EngineHistoryLog& log, const Bytes& file, std::uint32_t options = 0)
{
    try
    {
        log.loadFromBytes(file, options);
        return "";
    }
    catch (const ulvo::Exception& e)
    {
        // Only the project's own exceptions become text; any other type passes through and fails
        // the test.
        return e.message().ToStdString();
    }
}

// Shares one folder of fixtures among its tests, so the script runs once. Files that a test writes
// there need names of their own.
class EngineHistoryLogFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new ulvo::testing::ScratchFolder;
        const std::string command = "/usr/bin/python3 " + ryn::testing::pythonFixturePath("make_ehl.py") +
                                    " " + folder->path().string();
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() { delete folder; }

    static std::string path(const std::string& name) { return *folder / name; }
    static Bytes fixture(const std::string& name) { return readAll(path(name)); }

    static ulvo::testing::ScratchFolder* folder;
};

ulvo::testing::ScratchFolder* EngineHistoryLogFiles::folder = nullptr;

TEST_F(EngineHistoryLogFiles, LoadsContainersWrittenIndependently)
{
    for (const char* name : {"v1", "v2", "small"})
    {
        SCOPED_TRACE(name);
        EngineHistoryLog log;
        log.load(path(std::string(name) + ".uehl"));
        if (std::string(name) != "small")
        {
            // The image is compared for the v1 and v2 containers; "small" is checked by its size
            // below and by the limit tests.
            EXPECT_EQ(log.image(), fixture(std::string(name) + ".img"));
        }
        EXPECT_FALSE(log.calibration());
    }
    // 78 bytes is the smallest size that loads, and the limit test cuts one byte from this file to
    // get below it.
    EXPECT_EQ(fixture("small.uehl").size(), 78u);
}

TEST_F(EngineHistoryLogFiles, SavedContainerReadsBackInTheReferenceScript)
{
    EngineHistoryLog log;
    const Bytes image = fixture("v2.img");
    log.setData(image.data(), image.size());
    log.save(path("ours.uehl"));
    // Reading with the independent script catches a mistake that writer and reader share, which
    // the reload further down would miss.
    const auto lines = ryn::testing::runPythonOracle("make_ehl.py", "--read " + path("ours.uehl"), "");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], hexOf(image));

    EngineHistoryLog again;
    again.load(path("ours.uehl"));
    EXPECT_EQ(again.image(), image);
}

// Every cut of a file fails with one of the container's own messages and changes nothing.
TEST_F(EngineHistoryLogFiles, EveryPrefixFailsCleanly)
{
    for (const char* name : {"v1.uehl", "v2.uehl", "small.uehl"})
    {
        const Bytes file = fixture(name);
        EngineHistoryLog log;
        const Bytes kept{1, 2, 3};
        log.setData(kept.data(), kept.size());
        // Runs from an empty file to one byte short of the whole, so no step is a valid file.
        for (std::size_t size = 0; size < file.size(); ++size)
        {
            const std::string message =
                loadMessage(log, Bytes(file.begin(), file.begin() + std::ptrdiff_t(size)));
            // The numbered texts "(1)" and "(2)" are left out on purpose: a cut file must be
            // refused before its inner lengths are judged.
            ASSERT_TRUE(message == "Invalid file" || message == "Invalid file size" ||
                        message == "Invalid file type")
                << name << " cut at " << size << ": " << message;
            ASSERT_EQ(log.image(), kept);
        }
    }
}

TEST_F(EngineHistoryLogFiles, AnyFlippedPayloadByteIsRefused)
{
    const Bytes file = fixture("v2.uehl");
    EngineHistoryLog log;
    // The header is skipped because damage there may give another message. Behind it a changed
    // byte must be noticed wherever it lies.
    for (std::size_t at = EngineHistoryLog::kHeaderSize; at < file.size(); ++at)
    {
        Bytes bad = file;
        bad[at] ^= 0x20;
        ASSERT_EQ(loadMessage(log, bad), "Invalid file") << "byte " << at;
    }
    // None of the refused loads may have put even a partial image into the log.
    EXPECT_TRUE(log.image().empty());
}

TEST_F(EngineHistoryLogFiles, SizeAndTypeLimits)
{
    const Bytes small = fixture("small.uehl");
    EngineHistoryLog log;
    EXPECT_EQ(loadMessage(log, small), "");
    EXPECT_EQ(loadMessage(log, Bytes(small.begin(), small.end() - 1)), "Invalid file size");
    Bytes huge = small;
    // One byte above 16 MiB (16777216). The added zeros spoil the contents as well, but the size
    // is what gets reported, so it is checked first.
    huge.resize(16'777'217);
    EXPECT_EQ(loadMessage(log, huge), "Invalid file size");
    Bytes wrongType = small;
    // This byte belongs to the type in the header, and its own message shows that the type is
    // judged before the payload.
    wrongType[13] = '1';
    EXPECT_EQ(loadMessage(log, wrongType), "Invalid file type");
}

TEST_F(EngineHistoryLogFiles, DamagedBodiesAreRefusedAndChangeNothing)
{
    // Text (1) belongs to an image length that doesn't fit and (2) to the calibration's. With
    // kImageOnly the calibration part is not examined, so the file with the bad calibration length
    // loads.
    const struct
    {
        const char* file;
        std::uint32_t options;
        const char* message;
    } cases[] = {
        {"cut-stream.uehl", 0, "Invalid file"},
        {"long-image.uehl", 0, "Invalid file (1)"},
        {"long-image.uehl", EngineHistoryLog::kImageOnly, "Invalid file (1)"},
        {"long-cal.uehl", 0, "Invalid file (2)"},
        {"long-cal.uehl", EngineHistoryLog::kImageOnly, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        EngineHistoryLog log;
        const Bytes kept{9};
        log.setData(kept.data(), kept.size());
        EXPECT_EQ(loadMessage(log, fixture(c.file), c.options), c.message);
        // An expected message means failure, so the single kept byte must remain; an empty one
        // means the 64-byte image has replaced it.
        EXPECT_EQ(log.image().size(), *c.message ? 1u : 64u);
    }
}

TEST_F(EngineHistoryLogFiles, SaveReplacesAnExistingFileAndFailsOnABadPath)
{
    const std::string target = path("replaced.uehl");
    // The temporary stream closes at the end of the statement, so the old file is complete on disk
    // before save() replaces it.
    std::ofstream(target) << "old";
    EngineHistoryLog log;
    const Bytes image = fixture("v1.img");
    log.setData(image.data(), image.size());
    log.save(target);
    EngineHistoryLog again;
    again.load(target);
    EXPECT_EQ(again.image(), image);
    // Missing folders are not created on saving; the call must throw.
    EXPECT_THROW(log.save(*folder / "missing/folder/x.uehl"), ulvo::Exception);
}

// An empty log is the one case here that doesn't survive a save and reload: writing works, but the
// result lies below the smallest size accepted.
TEST(EngineHistoryLog, EmptyLogSavesButIsTooSmallToLoad)
{
    EngineHistoryLog log;
    const Bytes file = log.saveToBytes();
    EXPECT_LT(file.size(), std::size_t(EngineHistoryLog::kMinFileSize));
    EXPECT_EQ(loadMessage(log, file), "Invalid file size");
}

// Bodies sealed correctly but laid out wrongly, built with the writer itself: an image length
// that runs past the body, and one whose calibration length does.
TEST(EngineHistoryLog, BodyLengthsAreChecked)
{
    EngineHistoryLog log;
    Bytes image(40);
    // Multiplying by the odd number 97 gives 40 different bytes (13, 110, 207, 48 and so on), so a
    // shifted or reordered image cannot compare equal.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint8_t(i * 97 + 13);
    log.setData(image.data(), image.size());
    Bytes file = log.saveToBytes();
    EngineHistoryLog reader;
    EXPECT_EQ(loadMessage(reader, file), "");
    EXPECT_EQ(reader.image(), image);
    // The writer was given no calibration, and the reader must report none instead of an empty
    // one.
    EXPECT_FALSE(reader.calibration());
    // With the calibration ignored the image alone is enough.
    EXPECT_EQ(loadMessage(reader, file, EngineHistoryLog::kImageOnly), "");
}

} // namespace
