/*
 * Checks how LoggerSetupKps::fromItem makes an independent setup from a logger item in another
 * document. The fixture builds that document in a plain session, with a logger, a schema, notes
 * and one more item under the root. One test compares the copy with its source, the other goes
 * through versions and items that are accepted or refused.
 */
#include "setup_loggersetupkps.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <optional>

namespace ryn::testing
{
namespace
{

constexpr std::uint16_t kSetupTidLogger = 33;
constexpr std::uint16_t kSetupTidSource = 100;
constexpr std::uint16_t kSetupTidChannel = 107;
constexpr std::uint16_t kSetupTidNotes = 138;
constexpr std::uint16_t kSetupTidSchema = 280;
constexpr std::uint16_t kSetupVidName = 1002;
constexpr std::uint16_t kSetupVidVersion = 10057;

// A log-like document: a run group beside the logger, whose item the setup is made from.
class SetupFromItemTest : public ::testing::Test
{
protected:
    SetupFromItemTest()
    {
        m_root = BL5_getRoot(m_document.handle());
        m_logger = Brindle5::Item::appendItem(m_root, kSetupTidLogger);
        BL5_setUtf16(m_logger, kSetupVidName, u"Car 7");
        BL5_setUtf16(Brindle5::Item::appendItem(m_logger, kSetupTidChannel), kSetupVidName, u"Speed");
        Brindle5::Item::appendItem(m_root, kSetupTidSchema);
        Brindle5::Item::appendItem(m_root, kSetupTidNotes);
        // Stands for root items that do not belong in a setup; the copy must come out without it.
        Brindle5::Item::appendItem(m_root, 272);
    }

    // Passing nullopt writes nothing, and it does not remove a version set earlier.
    void setVersion(std::optional<std::uint32_t> version)
    {
        if (version)
            BL5_setValue(m_root, kSetupVidVersion, &*version, sizeof *version);
    }

    Brindle5::Session m_document;
    BL5_Item m_root = nullptr;
    BL5_Item m_logger = nullptr;
};

TEST_F(SetupFromItemTest, CopiesTheLoggerWithTheRootsSchemaAndNotes)
{
    setVersion(3);
    const std::shared_ptr<LoggerSetupKps> setup = LoggerSetupKps::fromItem(m_logger);
    const BL5_Item logger = setup->loggerItem();
    const BL5_Item root = BL5_getRoot(setup->setupFile()->handle());
    EXPECT_EQ(BL5_getParent(logger), root);
    EXPECT_NE(logger, m_logger);
    // The name is read from the channel below the logger, which shows that the copy includes the
    // logger's children and their values.
    std::u16string name;
    ASSERT_TRUE(Brindle5::Item::getUtf16(BL5_getItem(logger, kSetupTidChannel, 0), kSetupVidName, name));
    EXPECT_EQ(name, u"Speed");
    EXPECT_EQ(setup->setupFile()->version(), 3u);
    EXPECT_EQ(BL5_getItemCount(root, kSetupTidSchema), 1);
    EXPECT_EQ(BL5_getItemCount(root, kSetupTidNotes), 1);
    EXPECT_EQ(BL5_getItemCount(root, 272), 0);
    // The logger gains the source item a setup needs; the log's item stays as it was.
    EXPECT_EQ(BL5_getItemCount(logger, kSetupTidSource), 1);
    EXPECT_EQ(BL5_getItemCount(m_logger, kSetupTidSource), 0);
}

TEST_F(SetupFromItemTest, RefusesDocumentsTooNewAndItemsThatCannotBeCopied)
{
    struct Case
    {
        std::optional<std::uint32_t> version;
        bool accepted;
    };
    // The case without a version has to come first, since a later setVersion(nullopt) would leave
    // the previous number in place. Version 3 is still accepted and 4 is refused.
    for (const Case& c : {Case{std::nullopt, true}, Case{3, true}, Case{4, false}})
    {
        setVersion(c.version);
        if (c.accepted)
            EXPECT_TRUE(LoggerSetupKps::fromItem(m_logger)->loggerItem());
        else
            EXPECT_THROW(LoggerSetupKps::fromItem(m_logger), ulvo::Exception);
    }
    EXPECT_THROW(LoggerSetupKps::fromItem(nullptr), ulvo::Exception);
    BL5_detachItem(m_logger);
    EXPECT_THROW(LoggerSetupKps::fromItem(m_logger), ulvo::Exception);
}

} // namespace
} // namespace ryn::testing
