// Sub-sources, address blocks, address forms and bit layouts of a log of make_vmf.py, read and
// read again after a save.
#include "vmf_file.h"

#include "../../fixtures/fixture_folder.h"

#include "vmf_values.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

// Generates one log for the whole suite and opens it again before each test, so a test can save or
// reread without touching what the next one sees. The tests pick sources and outputs by name and
// check the decoded fields. The save test turns a whole file into text with describe and compares
// that text between the file in memory and two reads of its saved copy. The folder must outlive
// the tests, because SetUp opens the log from it.
class VmfLayouts : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_folder->generate("layouts", {}, "make_vmf.py"));
    }
    static void TearDownTestSuite() { s_folder.reset(); }
    static ulvo::String path(const char* name)
    {
        return ulvo::String::FromUTF8(s_folder->path(name).c_str());
    }

    void SetUp() override { ASSERT_TRUE(file.open(path("layouts.vmf"))) << file.lastError(); }

    // A miss is recorded as a non-fatal failure and the first source is returned, so the caller
    // still has a valid reference and its remaining checks run. This relies on the log having at
    // least one source. The result refers to data owned by the file, so it must not be kept after
    // the file closes.
    static const ryn::LogChannelInfo& source(const ryn::vmf::File& in, const wchar_t* name)
    {
        for (std::size_t i = 0; i < in.sourceCount(); ++i)
            if (in.sourceAt(i)->info->name == name)
                return *in.sourceAt(i)->info;
        ADD_FAILURE() << "no source " << ulvo::String(name).utf8_str();
        return *in.sourceAt(0)->info;
    }
    static const ryn::LogChannelInfo& output(const ryn::vmf::File& in, const wchar_t* name)
    {
        for (std::size_t i = 0; i < in.outputCount(); ++i)
            if (in.outputAt(i)->info->name == name)
                return *in.outputAt(i)->info;
        ADD_FAILURE() << "no output " << ulvo::String(name).utf8_str();
        return *in.outputAt(0)->info;
    }

    // What the reader makes of each source and output, to compare two reads of a log.
    static std::string describe(const ryn::vmf::File& in)
    {
        std::ostringstream text;
        for (std::size_t i = 0; i < in.sourceCount(); ++i)
        {
            const ryn::vmf::Source& s = *in.sourceAt(i);
            text << s.info->name.utf8_str() << " path";
            for (const auto& [type, index] : s.path)
                text << " " << type << ":" << index;
            // std::hex stays in force until std::dec, so the decimal fields have to come after the
            // switch back. The int cast makes a byte-sized field print as a number rather than as
            // a character.
            text << " flags " << std::hex << s.info->flags.word() << " address " << s.info->address
                 << std::dec << " kind " << s.info->sourceKind << " mark " << s.info->sourceInt << " block "
                 << s.info->xcpAddress << "/" << s.info->xcpAddress2 << "/" << int(s.info->xcpValueSize)
                 << "/" << s.info->xcpStation << "\n";
        }
        for (std::size_t i = 0; i < in.outputCount(); ++i)
        {
            const ryn::LogChannelInfo& o = *in.outputAt(i)->info;
            text << o.name.utf8_str() << " bits " << int(o.sampleFormat.bitStart) << "+"
                 << int(o.sampleFormat.bitLength) << " mask " << int(o.sampleFormat.byteMask) << " raw "
                 << o.rawType() << "/" << o.rawSize() << " flags " << std::hex << o.flags.word() << std::dec
                 << "\n";
        }
        return text.str();
    }

    static std::unique_ptr<ulvo::testing::FixtureFolder> s_folder;
    ryn::vmf::File file;
};

std::unique_ptr<ulvo::testing::FixtureFolder> VmfLayouts::s_folder;

// Bit 29 set in an address marks the wide form: 0x1234 is then held as 0x20001234.
constexpr std::uint32_t kWideAddress = 1u << 29;

TEST_F(VmfLayouts, SubSourcesAreReadOneLevelDeep)
{
    // The count includes Child, so a reader that went one level further would give more than 6.
    EXPECT_EQ(file.sourceCount(), 6u) << "the sub-source's own sub-source is not read";
    const ryn::vmf::Source* child = nullptr;
    for (std::size_t i = 0; i < file.sourceCount(); ++i)
        if (file.sourceAt(i)->info->name == L"Child")
            child = file.sourceAt(i).get();
    ASSERT_TRUE(child);
    // A path is a list of type and index pairs walked down from the root: item 0 of type 28, in it
    // item 0 of type 100, in that item 0 of type 233.
    EXPECT_EQ(child->path, (ryn::vmf::ItemPath{{28, 0}, {100, 0}, {233, 0}}));
    EXPECT_TRUE(child->item(file.session())) << "its path resolves";
}

TEST_F(VmfLayouts, AddressBlocksAndAddressForms)
{
    const ryn::LogChannelInfo& block = source(file, L"Block");
    EXPECT_TRUE(block.flags.ccp);
    EXPECT_FALSE(block.flags.rootFlag9) << "a block clears address-known";
    EXPECT_EQ(block.address, 0x40u);
    EXPECT_EQ(block.xcpAddress, 7u);
    EXPECT_EQ(block.xcpAddress2, 8u);
    EXPECT_EQ(block.xcpValueSize, 2);
    EXPECT_EQ(block.xcpStation, 3);
    EXPECT_EQ(block.sourceInt, 1) << "a type-240 block of a kind-5 source";

    const ryn::LogChannelInfo& second = source(file, L"Block2");
    EXPECT_TRUE(second.flags.xcp);
    EXPECT_EQ(second.address, 0x41u);

    EXPECT_EQ(source(file, L"Wide").address, 0x1234u | kWideAddress);
    EXPECT_TRUE(source(file, L"Wide").flags.rootFlag9);
    const ryn::LogChannelInfo& newer = source(file, L"Newer");
    EXPECT_EQ(newer.address, 0x22u);
    // Shifting by 23 and masking with 1 isolates bit 23 of the flag word. NewBits is checked for
    // the same bit below.
    EXPECT_TRUE((newer.flags.word() >> 23) & 1) << "written by a newer producer";
}

TEST_F(VmfLayouts, BitLayoutsOfBothForms)
{
    const ryn::LogChannelInfo& bits = output(file, L"NewBits");
    EXPECT_EQ(bits.sampleFormat.bitLength, 12);
    EXPECT_TRUE((bits.flags.word() >> 23) & 1);
    // Linked outputs take their base's shape; one without a base keeps its own.
    const ryn::LogChannelInfo& mask = output(file, L"Mask6");
    EXPECT_EQ(mask.rawSize(), 2u);
    EXPECT_EQ(mask.rawType(), 0x8002);
}

TEST_F(VmfLayouts, ASavedLogReadsTheSameAndNewerValuesStayAsWritten)
{
    ulvo::testing::FixtureFolder out;
    const ulvo::String saved = ulvo::String::FromUTF8(out.path("saved.vmf").c_str());
    ASSERT_TRUE(file.saveAs(saved)) << file.lastError();
    // One saved file is read both ways, and both reads must give the same text as the file that
    // wrote it.
    for (bool streamed : {false, true})
    {
        ryn::vmf::File back;
        ASSERT_TRUE(streamed ? back.openStreamed(saved) : back.open(saved)) << back.lastError();
        EXPECT_EQ(describe(back), describe(file)) << (streamed ? "streamed" : "plain");
        BL5_Item item = BL5_getItem(back.loggerItem(), 107, 0);
        // These checks go past the reader to the stored values. The fallback of 0 differs from
        // both 8 and 12, so a value lost in the save fails here as well.
        EXPECT_EQ(ryn::vmf::valueOr<std::uint8_t>(item, 6074, 0), 8)
            << "the older bit length is not rewritten";
        EXPECT_EQ(ryn::vmf::valueOr<std::uint8_t>(item, 6090, 0), 12);
    }
}

} // namespace
