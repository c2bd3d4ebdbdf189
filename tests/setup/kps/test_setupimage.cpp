/*
 * Tests the container around a setup's binary image: 16 bytes in front, the image, and 4 bytes
 * behind it. SetUp writes such a container and hands the bare image to a script that makes its own
 * good and damaged containers. The tests feed these to two readers, unwrapImage for streams and
 * readDescriptorImage for memory, and compare results and messages. Others cover a save that
 * fails, the descriptor kept in a base setup, and descriptors that are too large, empty or
 * missing.
 */
#include "setup_issuelist.h"
#include "setup_setupfile.h"

#include "../../fixtures/fixture_folder.h"
#include "file_size_limit.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_filestream.h"
#include "ulvo_memorystream.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace ryn::testing
{
namespace
{

constexpr std::uint16_t kImageTidDescriptor = 266;
constexpr std::uint16_t kImageVidDigest = 2025;
constexpr std::uint16_t kImageVidName = 1002;
// The optional prefix lets one pattern serve both readers: reading in memory puts "Descriptor" in
// front, unwrapping does not. The checksums differ from file to file, so any eight hex digits
// match.
const std::regex kCrcText("(Descriptor )?CRC mismatch \\(Calculated [0-9A-F]{8} vs [0-9A-F]{8}\\)");

std::string imageText(const ulvo::String& text)
{
    return ulvo::toUtf8(text);
}

// A small logger document and the containers the independent writer made around its image.
class SetupImage : public ::testing::Test
{
protected:
    // The ASSERT macros return from the function, which a constructor does not allow, hence SetUp.
    // The name has to be set before writeImage, because later tests read "Car 7" back from the
    // image.
    void SetUp() override
    {
        m_setup.locateLogger();
        BL5_setUtf16(m_setup.loggerItem(), kImageVidName, u"Car 7");
        ASSERT_TRUE(m_setup.writeImage(m_container, m_issues));
        // Strips the 16 leading and 4 trailing bytes: a container of 1020 bytes would leave an
        // image of 1000.
        m_image.assign(m_container.begin() + 16, m_container.end() - 4);
        m_folder.write("image.bin", m_image);
        ASSERT_TRUE(m_folder.generate("wrap", {m_folder.path("image.bin")}, "make_kpsimage.py"));
    }

    // The message of unwrapping and of reading in memory, empty when neither threw.
    std::pair<std::string, std::string> refusals(const std::string& name) const
    {
        std::pair<std::string, std::string> messages;
        // Two separate try blocks, so that a refusal by the first reader does not keep the second
        // from running. Exceptions of other types are not caught and fail the test.
        try
        {
            ulvo::TFileStream in(ulvo::fromUtf8(m_folder.path(name).c_str()), ulvo::Win32File::kRead);
            ulvo::TDynamicMemStream out;
            kps::SetupFile::unwrapImage(in, out);
        }
        catch (const ulvo::Exception& e)
        {
            messages.first = imageText(e.message());
        }
        const std::vector<std::uint8_t> bytes = m_folder.bytes(name);
        try
        {
            // A new setup for every call keeps a partly read image from influencing the next
            // container.
            kps::SetupFile other;
            other.readDescriptorImage(bytes.data(), bytes.size());
        }
        catch (const ulvo::Exception& e)
        {
            messages.second = imageText(e.message());
        }
        return messages;
    }

    kps::SetupFile m_setup;
    kps::IssueList m_issues;
    std::vector<std::uint8_t> m_container;
    std::vector<std::uint8_t> m_image;
    ulvo::testing::FixtureFolder m_folder;
};

TEST_F(SetupImage, ContainersAgreeWithTheIndependentWriterBothWays)
{
    // Equality byte for byte checks the header, the length and the checksum at once, without this
    // test knowing their layout.
    EXPECT_EQ(m_folder.bytes("good.kps"), m_container);
    const ulvo::String saved = ulvo::fromUtf8(m_folder.path("saved.kps").c_str());
    ASSERT_TRUE(m_setup.save(saved, m_issues));
    ASSERT_TRUE(m_folder.generate("check", {m_folder.path("saved.kps")}, "make_kpsimage.py"));
    EXPECT_EQ(m_folder.bytes("image.bin"), m_image);

    ulvo::TFileStream in(ulvo::fromUtf8(m_folder.path("good.kps").c_str()), ulvo::Win32File::kRead);
    ulvo::TDynamicMemStream out(1 << 24);
    kps::SetupFile::unwrapImage(in, out);
    EXPECT_EQ(std::vector<std::uint8_t>(out.data(), out.data() + out.size()), m_image);

    kps::SetupFile loaded;
    // Returns 0 for an image that was read; damage is reported by an exception instead.
    ASSERT_EQ(loaded.readDescriptorImage(m_container.data(), m_container.size()), 0);
    EXPECT_EQ(loaded.displayName(), L"Car 7");
    EXPECT_EQ(m_issues.errorCount(), 0u);
}

TEST_F(SetupImage, EveryDamageIsRefusedWithItsOwnMessage)
{
    // Used below with rfind(size, 0), which looks at position 0 alone and so tests for a prefix.
    // The number after it varies with the file.
    const std::string size = "Invalid size field in setup: ";
    // Runs from the empty file to the one lacking just its last byte. Even files shorter than the
    // 16 leading bytes must give the size message.
    for (std::size_t k = 0; k < m_container.size(); ++k)
    {
        const auto [unwrap, read] = refusals("trunc_" + std::to_string(k) + ".kps");
        EXPECT_EQ(unwrap.rfind(size, 0), 0u) << k << ": " << unwrap;
        EXPECT_EQ(read.rfind(size, 0), 0u) << k << ": " << read;
    }
    // One damaged file for each byte of the image. The length still fits here, so the checksum has
    // to catch the damage, and the start of the message tells which reader spoke.
    for (std::size_t i = 0; i < m_image.size(); ++i)
    {
        const auto [unwrap, read] = refusals("flip_" + std::to_string(i) + ".kps");
        EXPECT_TRUE(std::regex_match(unwrap, kCrcText) && unwrap.rfind("CRC", 0) == 0) << i << ": " << unwrap;
        EXPECT_TRUE(std::regex_match(read, kCrcText) && read.rfind("Descriptor CRC", 0) == 0)
            << i << ": " << read;
    }
    for (int i = 0; i < 12; ++i)
    {
        const auto [unwrap, read] = refusals("header_" + std::to_string(i) + ".kps");
        EXPECT_EQ(unwrap, "Descriptor header version not supported") << i;
        EXPECT_EQ(read, "Descriptor header version not supported") << i;
    }
    // The message quotes the length stated in the file, not the real one: for an image of 1000
    // bytes both readers report 1001.
    EXPECT_EQ(refusals("longer.kps"), std::make_pair(size + std::to_string(m_image.size() + 1),
                                                     size + std::to_string(m_image.size() + 1)));
    // A length that is too small still fits into the file and passes the size check; the checksum
    // then fails.
    const auto [unwrap, read] = refusals("shorter.kps");
    EXPECT_TRUE(std::regex_match(unwrap, kCrcText)) << unwrap;
    EXPECT_TRUE(std::regex_match(read, kCrcText)) << read;
    // The length plus the CRC's 4 bytes would wrap in 32 bits.
    EXPECT_EQ(refusals("huge.kps"), std::make_pair(size + "4294967280", size + "4294967280"));
    // 4294967293 plus 4 is 4294967297, which wraps to 1 in 32 bits. A sum that small would pass as
    // fitting into the file, so the stated length must be refused before it is used.
    EXPECT_EQ(refusals("wrapped.kps"), std::make_pair(size + "4294967293", size + "4294967293"));
}

TEST_F(SetupImage, AFailedSaveKeepsTheTargetsOldBytes)
{
    const std::vector<std::uint8_t> old(100000, 0x5A);
    m_folder.write("target.kps", old);
    {
        // Without the limit in force the save would succeed and the test would prove nothing,
        // hence the check of held(). The inner block lifts the limit before the results are
        // examined.
        const FileSizeLimit limit(64);
        ASSERT_TRUE(limit.held());
        EXPECT_FALSE(m_setup.save(ulvo::fromUtf8(m_folder.path("target.kps").c_str()), m_issues));
    }
    EXPECT_EQ(m_folder.bytes("target.kps"), old);
    // The failure arrives as a false result and one entry in the issue list, not as an exception.
    EXPECT_EQ(m_issues.errorCount(), 1u);
    std::size_t files = 0;
    // The comparison adds 0 or 1 for each entry, so the sum counts temporary files left behind by
    // the failed save.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder.path("")))
        files += entry.path().extension() == ".tmp";
    EXPECT_EQ(files, 0u);
}

TEST_F(SetupImage, ABaseSetupKeepsTheDescriptorAndItsDigest)
{
    const std::vector<std::uint8_t> descriptor = m_folder.bytes("good.kps");
    kps::SetupFile base;
    base.loadDescriptorImage(descriptor.data(), descriptor.size());
    const std::vector<std::uint8_t> digestBytes = m_folder.bytes("good.sha256");
    const std::string digest(digestBytes.begin(), digestBytes.end());
    std::string onLogger;
    std::string onDescriptor;
    ASSERT_TRUE(Brindle5::Item::getUtf8(base.loggerItem(), kImageVidDigest, onLogger));
    ASSERT_TRUE(Brindle5::Item::getUtf8(BL5_getItem(base.loggerItem(), kImageTidDescriptor, 0),
                                        kImageVidDigest, onDescriptor));
    EXPECT_EQ(onLogger, digest);
    EXPECT_EQ(onDescriptor, digest);
    // What comes back is the whole container with its header and checksum, not the bare image
    // inside.
    EXPECT_EQ(base.readDescriptor(), descriptor);
    // The embedded setup is a separate object owned by the caller.
    const std::unique_ptr<kps::SetupFile> embedded = base.descriptorSetup();
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->displayName(), L"Car 7");

    // A setup that never loaded a descriptor answers with an empty vector and a null pointer;
    // neither call throws.
    EXPECT_TRUE(m_setup.readDescriptor().empty());
    EXPECT_FALSE(m_setup.descriptorSetup());
}

TEST_F(SetupImage, ADescriptorDecodingBeyondTheLimitIsRefused)
{
    ASSERT_TRUE(m_folder.generate("bomb", {"257"}, "make_kpsimage.py"));
    const std::vector<std::uint8_t> bomb = m_folder.bytes("bomb.xz");
    const BL5_Item descriptor = Brindle5::Item::appendItem(m_setup.loggerItem(), kImageTidDescriptor);
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    // The location's data pointer is not const because the same structure also describes targets
    // for saving; here it is the source of the insertion.
    location.data = const_cast<std::uint8_t*>(bomb.data());
    location.size = bomb.size();
    ASSERT_EQ(BL5_insertData(descriptor, &location, 0), BL5_OK);
    // Inserting the compressed data has succeeded at this point, so the refusal must come from
    // decoding it. The rest of the message is left open, and the test fixes its beginning alone.
    try
    {
        m_setup.readDescriptor();
        ADD_FAILURE() << "decoded";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(imageText(e.message()).rfind("Descriptor could not be loaded: ", 0), 0u)
            << imageText(e.message());
    }
}

TEST_F(SetupImage, DescriptorFilesThatAreEmptyOrMissing)
{
    m_folder.write("empty.kps", {});
    kps::SetupFile file;
    // An empty file is an ordinary result, reported by the return value 1, while a file that
    // cannot be opened throws with its path in the message.
    EXPECT_EQ(file.loadDescriptorFile(ulvo::fromUtf8(m_folder.path("empty.kps").c_str())), 1);
    const std::string missing = m_folder.path("missing.kps");
    try
    {
        file.loadDescriptorFile(ulvo::fromUtf8(missing.c_str()));
        ADD_FAILURE() << "opened";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_NE(imageText(e.message()).find("Failed to open file '" + missing + "'"), std::string::npos)
            << imageText(e.message());
    }
}

} // namespace
} // namespace ryn::testing
