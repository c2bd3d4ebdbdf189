// Saving a log of make_vmf.py must not change how any of its channels read: every sample format
// code and both forms of rate item, saved plainly and after a commit.
#include "vmf_file.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

namespace
{

// Reduces each source of a log to a plain value, with its name, raw type, flags, rate text and
// sample bytes, so that two reads can be compared as vectors. The first test takes these readings
// once from the generated log, saves fresh copies in three ways and compares plain and streamed
// reads with them. The second test saves the output of a save twice more and compares bytes. Both
// tests work in one folder shared by the suite.
struct SourceReading
{
    std::wstring name;
    std::int32_t rawType = 0;
    std::uint32_t flags = 0;
    std::wstring rate;
    std::vector<std::uint8_t> samples;

    bool operator==(const SourceReading&) const = default;
};

// Used by the test framework to print a mismatch. Sample bytes appear just as a count, so readings
// that differ in content, flags or rate can print alike.
std::ostream& operator<<(std::ostream& out, const SourceReading& reading)
{
    return out << ulvo::String(reading.name).utf8_str() << " raw type 0x" << std::hex << reading.rawType
               << std::dec << ", " << reading.samples.size() << " bytes";
}

std::vector<SourceReading> readingsOf(const ryn::vmf::File& file)
{
    std::vector<SourceReading> readings;
    for (std::size_t i = 0; i < file.sourceCount(); ++i)
    {
        const ryn::vmf::Source& source = *file.sourceAt(i);
        // The braces fill the members by position, so this list must follow their declaration
        // order. The samples start empty and are filled by the read below.
        SourceReading reading{source.info->name.ToStdWstring(),
                              source.info->rawType(),
                              source.info->flags.word(),
                              source.info->logRate.describe().ToStdWstring(),
                              {}};
        source.readSamples(0, source.sampleCount(), reading.samples);
        readings.push_back(std::move(reading));
    }
    return readings;
}

class VmfSave : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_folder->generate("formats", {}, "make_vmf.py"));
    }
    static void TearDownTestSuite() { s_folder.reset(); }
    static ulvo::String path(const std::string& name)
    {
        return ulvo::String::FromUTF8(s_folder->path(name).c_str());
    }

    static inline std::unique_ptr<ulvo::testing::FixtureFolder> s_folder;
};

struct SaveWay
{
    const char* name;
    std::function<bool(ryn::vmf::File&, const ulvo::String&)> save;
};

// Each way reports success as a bool, and its name serves both as the trace text and as part of
// the target file name.
const SaveWay kSaveWays[] = {
    {"save", [](ryn::vmf::File& f, const ulvo::String& p) { return f.save(p, nullptr); }},
    {"commit and save",
     [](ryn::vmf::File& f, const ulvo::String& p)
     {
         f.commit();
         return f.save(p, nullptr);
     }},
    {"save as", [](ryn::vmf::File& f, const ulvo::String& p) { return f.saveAs(p); }},
};

TEST_F(VmfSave, EveryChannelReadsTheSameAfterASave)
{
    ryn::vmf::File original;
    ASSERT_TRUE(original.open(path("formats.vmf"))) << original.lastError();
    const std::vector<SourceReading> before = readingsOf(original);
    // Without a fixed count, two reads that both lost their sources would compare as equal.
    ASSERT_EQ(before.size(), 32u);
    const auto mark8 =
        std::find_if(before.begin(), before.end(), [](const auto& r) { return r.name == L"Mark8"; });
    ASSERT_NE(mark8, before.end());
    // 37 samples of one byte make 37 bytes; a wider sample type would give a multiple of that.
    EXPECT_EQ(mark8->samples.size(), 37u) << "the 8-bit mark makes one byte a sample";

    for (const SaveWay& way : kSaveWays)
    {
        SCOPED_TRACE(way.name);
        const std::string target = std::string("saved ") + way.name + ".vmf";
        // Opened anew for each way, so that a commit in one does not carry over into the next.
        ryn::vmf::File file;
        ASSERT_TRUE(file.open(path("formats.vmf")));
        ASSERT_TRUE(way.save(file, path(target))) << file.lastError();
        ryn::vmf::File plain;
        ASSERT_TRUE(plain.open(path(target))) << plain.lastError();
        EXPECT_EQ(readingsOf(plain), before);
        // Notes are compared with those of the file that saved, since saving stamps a time into
        // them and the generated log's notes can differ.
        EXPECT_EQ(plain.notesXml(), file.notesXml());
        ryn::vmf::File streamed;
        ASSERT_TRUE(streamed.openStreamed(path(target))) << streamed.lastError();
        EXPECT_EQ(readingsOf(streamed), before);
    }
}

// Saving what a save wrote gives the same bytes; the notes stamp the time to the second, so a
// pair that straddles a second is saved again.
TEST_F(VmfSave, ASavedLogSavesTheSameBytesAgain)
{
    for (const SaveWay& way : kSaveWays)
    {
        SCOPED_TRACE(way.name);
        ryn::vmf::File first;
        ASSERT_TRUE(first.open(path("formats.vmf")));
        ASSERT_TRUE(way.save(first, path("first.vmf")));
        bool sameSecond = false;
        // The clock is read before and after the pair of saves. Equal seconds mean that both carry
        // the same stamp; otherwise both are written again, up to three times.
        for (int attempt = 0; attempt < 3 && !sameSecond; ++attempt)
        {
            const std::time_t start = std::time(nullptr);
            for (const char* name : {"second.vmf", "third.vmf"})
            {
                ryn::vmf::File again;
                // The chain is first to second, then second to third. Wrapping the literal in
                // std::string compares the text and not the pointers.
                ASSERT_TRUE(again.open(path(name == std::string("second.vmf") ? "first.vmf" : "second.vmf")));
                ASSERT_TRUE(way.save(again, path(name))) << again.lastError();
            }
            sameSecond = std::time(nullptr) == start;
        }
        // Stops before the byte comparison if no pair fell within one second, because the stamps
        // alone could then differ.
        ASSERT_TRUE(sameSecond);
        EXPECT_EQ(s_folder->bytes("second.vmf"), s_folder->bytes("third.vmf"));
    }
}

} // namespace
