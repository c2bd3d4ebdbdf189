/*
 * Exercises schema-based setup documents at two levels: kps::SetupFile directly, and
 * LoggerSetupKps, which wraps one. Test data is built in memory as a Brindle5 session, written to
 * the scratch folder by kpsSaveDocument and read back through the class under test, so loading
 * goes through real files. Tests on the plain fixture build their own documents, while those on
 * KpsSetup start from a loaded setup with an undo history attached. The opener set through
 * LoggerSetup::setKvtOpener is shared beyond a single test and has to be reset by the test that
 * sets it.
 */
#include "setup_issuelist.h"
#include "setup_item.h"
#include "setup_loggersetupkps.h"

#include "log_storagesave.h"

#include "scratch_folder.h"

#include "ulvo_brindleitem.h"
#include "ulvo_commandhistory.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <optional>

namespace ryn::testing
{
namespace
{

// The Tid constants are passed as item types and the Vid constants as value ids. Both are plain
// std::uint16_t, so the compiler does not notice when one is passed for the other.
constexpr std::uint16_t kKpsTidLogger = 33;
constexpr std::uint16_t kKpsTidSource = 100;
constexpr std::uint16_t kKpsTidNotes = 138;
constexpr std::uint16_t kKpsTidAcl = 254;
constexpr std::uint16_t kKpsVidName = 1002;
constexpr std::uint16_t kKpsVidBrand = 2020;
constexpr std::uint16_t kKpsVidClassName = 2026;
constexpr std::uint16_t kKpsVidDigest = 2025;
constexpr std::uint16_t kKpsVidVersion = 10057;
constexpr std::uint16_t kKpsVidLevel = 8034;

// Treats the bytes of the path as UTF-8, whatever the locale of the machine is.
ulvo::String kpsPath(const std::string& path)
{
    return ulvo::fromUtf8(path.c_str());
}

// Saves a storage document with the program's key, in the protected form when asked.
void kpsSaveDocument(const Brindle5::Session& document, const std::string& path, bool protectedForm = false)
{
    // BL5_Location holds bare pointers to the options and to the path text, so both are named
    // locals that live until BL5_save has returned.
    const BL5_Options options = storageOptions(protectedForm);
    const std::u16string wide = Brindle5::toUtf16(kpsPath(path));
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    location.options = &options;
    // An ASSERT leaves just this helper, not the test that called it: after a failed save the test
    // is marked as failed but goes on with its next line.
    ASSERT_EQ(BL5_save(document.handle(), &location), BL5_OK);
}

class KpsSetupDocuments : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so files of one test are written
    // through a different ScratchFolder object than those of the next.
    ulvo::testing::ScratchFolder m_folder;
};

TEST_F(KpsSetupDocuments, TheCompatibilityVersionGatesTheLoadAndALoggerItemIsAdded)
{
    // Covers a document without a version value, one with 3, which still loads, and one with 4,
    // which is refused. The same file is overwritten in each pass.
    for (const std::optional<std::uint32_t> version :
         {std::optional<std::uint32_t>(), std::optional<std::uint32_t>(3u), std::optional<std::uint32_t>(4u)})
    {
        Brindle5::Session document;
        if (version)
            BL5_setValue(BL5_getRoot(document.handle()), kKpsVidVersion, &*version, sizeof *version);
        const std::string path = m_folder / "version.kps";
        kpsSaveDocument(document, path);
        kps::SetupFile setup;
        // An empty optional compares unequal to 4u, so the document without a version takes the
        // loading path below.
        if (version == 4u)
        {
            EXPECT_THROW(setup.load(kpsPath(path)), ulvo::Exception);
            continue;
        }
        // load() reports success as 0 here, unlike LoggerSetupKps::load, whose result is tested as
        // true.
        ASSERT_EQ(setup.load(kpsPath(path)), 0);
        ASSERT_TRUE(kps::Item::isAttached(setup.loggerItem()));
        // The saved document had no logger item at all. Loading has to supply one, together with
        // one source item beneath it.
        EXPECT_EQ(BL5_getItemCount(setup.loggerItem(), kKpsTidSource), 1);
    }
}

TEST_F(KpsSetupDocuments, DisplayNamesFollowNameThenBrand)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* brand;
        const wchar_t* shown;
    };
    // The name wins over the brand, a brand alone gets " Logger" appended, and with neither the
    // text is "Generic Logger".
    for (const Case& c : {Case{u"Car 7", u"ULVO", L"Car 7"}, Case{nullptr, u"ULVO", L"ULVO Logger"},
                          Case{nullptr, nullptr, L"Generic Logger"}})
    {
        kps::SetupFile setup;
        // Nothing was loaded, so locateLogger() has to run first to give loggerItem() an item the
        // values can be written to.
        setup.locateLogger();
        // A null entry leaves the value unset, which is the case meant here, rather than storing
        // an empty string.
        if (c.name)
            BL5_setUtf16(setup.loggerItem(), kKpsVidName, c.name);
        if (c.brand)
            BL5_setUtf16(setup.loggerItem(), kKpsVidBrand, c.brand);
        EXPECT_EQ(setup.displayName(), c.shown);
        EXPECT_EQ(setup.displayNameWithVersion(), ulvo::String(c.shown) + L" (Setup Version: None)");
    }
}

TEST_F(KpsSetupDocuments, ClassesTheSchemaDoesNotKnowAreWarnedOnceEach)
{
    kps::SetupFile setup;
    setup.locateLogger();
    setup.schema();
    // Five items carry two distinct names, with b.beta first. The issues are expected as a.alpha,
    // then b.beta, so the result is free of repeats and does not follow the order of the items.
    for (const char* name : {"b.beta", "a.alpha", "b.beta", "a.alpha", "b.beta"})
        BL5_setUtf8(Brindle5::Item::appendItem(setup.loggerItem(), 107), kKpsVidClassName, name);
    kps::IssueList issues;
    // Unknown classes are warnings, so the preparation still returns true.
    EXPECT_TRUE(setup.prepareForLogger(issues));
    // Asserted rather than expected, because the lines below index the first two entries.
    ASSERT_EQ(issues.issues().size(), 2u);
    EXPECT_EQ(issues.warningCount(), 2u);
    EXPECT_EQ(issues.issues()[0].text, L"Class 'a.alpha' not found in schema");
    EXPECT_EQ(issues.issues()[1].text, L"Class 'b.beta' not found in schema");
}

TEST(KpsIssueList, CountsErrorsAndWarningsInOrder)
{
    kps::IssueList issues;
    const ulvo::logging::Level levels[] = {ulvo::logging::Level::Error, ulvo::logging::Level::Warning,
                                           ulvo::logging::Level::Warning, ulvo::logging::Level::Info,
                                           ulvo::logging::Level::Debug};
    // The text of an issue is its index, so the loop at the end proves that the list keeps the
    // order of insertion. Info and Debug entries are stored but counted neither as errors nor as
    // warnings: 1 + 2 of the 5.
    for (int i = 0; i < 5; ++i)
        issues.add(levels[i], ulvo::String(std::to_wstring(i)));
    EXPECT_EQ(issues.errorCount(), 1u);
    EXPECT_EQ(issues.warningCount(), 2u);
    ASSERT_EQ(issues.issues().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(issues.issues()[i].text, ulvo::String(std::to_wstring(i)));
    // An issue built without a level is an error by default.
    EXPECT_EQ(kps::Issue(L"x", kps::Item()).severity, ulvo::logging::Level::Error);
}

// A loaded schema-based setup with an undo history.
class KpsSetup : public KpsSetupDocuments
{
protected:
    void SetUp() override
    {
        Brindle5::Session document;
        const BL5_Item logger = Brindle5::Item::appendItem(BL5_getRoot(document.handle()), kKpsTidLogger);
        BL5_setUtf16(logger, kKpsVidName, u"Car 7");
        // Stored in capitals on purpose: descriptorDigest() is expected to give it back in lower
        // case.
        BL5_setUtf8(logger, kKpsVidDigest, "ABCDEF0123");
        Brindle5::Item::appendItem(logger, 107);
        m_path = m_folder / "setup.kps";
        kpsSaveDocument(document, m_path);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // loaded setup.
        ASSERT_TRUE(m_setup.load(kpsPath(m_path)));
        // Attached after the load, so that the tests start counting from an empty history.
        m_setup.setupFile()->attachUndoHandler(m_history);
    }

    // Fetches the item from the document at each call instead of keeping a handle.
    BL5_Item channel() const { return BL5_getItem(m_setup.loggerItem(), 107, 0); }

    std::string m_path;
    // Declared before m_setup and therefore destroyed after it, so the history still exists while
    // the setup attached to it goes away.
    ulvo::CommandHistory m_history;
    LoggerSetupKps m_setup;
};

TEST_F(KpsSetup, AnswersAsASchemaBasedSetup)
{
    EXPECT_EQ(m_setup.loggerType(), 33);
    EXPECT_EQ(m_setup.fileName(), kpsPath(m_path));
    EXPECT_EQ(m_setup.displayName(), L"Car 7");
    EXPECT_EQ(m_setup.descriptorDigest(), "abcdef0123");
    EXPECT_EQ(m_setup.loggingDataRate(), 0.0);
    EXPECT_EQ(m_setup.loggingMemorySize(), 1u);
    EXPECT_FALSE(m_setup.isProtected());
    EXPECT_TRUE(m_setup.accessControl()->isGranted("edit_setup"));

    // A setup that never loaded anything must still answer: default name, no access control
    // object, no notes.
    const LoggerSetupKps empty;
    EXPECT_EQ(empty.displayName(), L"Generic Logger");
    EXPECT_FALSE(empty.accessControl());
    EXPECT_FALSE(empty.isProtected());
    EXPECT_TRUE(empty.notes().empty());
}

TEST_F(KpsSetup, NotesAreOneUndoStepAndTheXmlJoinsTheCallersMacro)
{
    EXPECT_TRUE(m_setup.notes().empty());
    EXPECT_TRUE(m_setup.notesXml().empty());
    m_setup.setNotes(L"Wet track");
    EXPECT_EQ(m_setup.notes(), L"Wet track");
    // The document saved in SetUp had no notes item. After setNotes the root has one, yet the
    // history counts a single step.
    ASSERT_EQ(m_history.count(), 1);
    EXPECT_EQ(m_history.text(m_history.index(1, 0), ulvo::RoleText), "Set Notes");
    EXPECT_EQ(BL5_getItemCount(BL5_getRoot(m_setup.setupFile()->handle()), kKpsTidNotes), 1);
    // Inside a macro the caller has opened, the XML change adds no step of its own: one step from
    // before plus the macro makes 2.
    m_history.beginMacro(L"Edit");
    m_setup.setNotesXml(L"<notes/>");
    m_history.endMacro();
    EXPECT_EQ(m_setup.notesXml(), L"<notes/>");
    EXPECT_EQ(m_history.count(), 2);
}

TEST_F(KpsSetup, AnAdjustmentIsOneStepNamedAfterItsFirstChange)
{
    // An adjustment without changes must leave no empty step behind.
    m_setup.beginAdjust();
    m_setup.endAdjust();
    EXPECT_EQ(m_history.count(), 0);
    m_setup.beginAdjust();
    // Three writes straight to the item, past LoggerSetupKps, are still recorded and fold into one
    // step, which takes its text from the first write.
    for (std::uint16_t level = 1; level <= 3; ++level)
        BL5_setValue(channel(), kKpsVidLevel, &level, sizeof level);
    m_setup.endAdjust();
    ASSERT_EQ(m_history.count(), 1);
    EXPECT_EQ(m_history.text(m_history.index(1, 0), ulvo::RoleText), "Set Value (VID: 8034)");
    EXPECT_FALSE(kps::SetupFile::isAdjusting());
}

TEST_F(KpsSetup, ACloneHasTheSameLoggerAndNoFileName)
{
    const std::unique_ptr<LoggerSetup> copy = m_setup.clone();
    const auto* kps = dynamic_cast<const LoggerSetupKps*>(copy.get());
    ASSERT_TRUE(kps);
    EXPECT_TRUE(kps->fileName().empty());
    // A different item with an equal subtree shows that the clone holds its own copy and not a
    // reference to the original.
    EXPECT_NE(kps->loggerItem(), m_setup.loggerItem());
    EXPECT_TRUE(compareItemSubtrees(kps->loggerItem(), m_setup.loggerItem()));
}

TEST_F(KpsSetup, SavingRemembersThePathAndACopyDoesNot)
{
    const std::string saved = m_folder / "saved.kps";
    const std::string copied = m_folder / "copy.kps";
    // The copy is saved first, while fileName() is still the loaded path, so the check after it
    // can tell whether saveCopy changed the name.
    EXPECT_TRUE(m_setup.saveCopy(kpsPath(copied)));
    EXPECT_EQ(m_setup.fileName(), kpsPath(m_path));
    EXPECT_TRUE(m_setup.save(kpsPath(saved)));
    EXPECT_EQ(m_setup.fileName(), kpsPath(saved));
    // A folder that does not exist gives false, not an exception.
    EXPECT_FALSE(m_setup.save(kpsPath(m_folder / "missing/folder/x.kps")));
    LoggerSetupKps again;
    ASSERT_TRUE(again.load(kpsPath(copied)));
    EXPECT_EQ(again.displayName(), L"Car 7");
}

TEST_F(KpsSetupDocuments, OpeningTellsTheGenerationsApartAndRefusesWhatDoesNotLoad)
{
    int kvtOpens = 0;
    // The opener captures a local by reference, so it must be replaced before this test returns;
    // the last line does that.
    LoggerSetup::setKvtOpener(
        [&kvtOpens](const ulvo::String&) -> std::unique_ptr<LoggerSetup>
        {
            ++kvtOpens;
            return nullptr;
        });
    Brindle5::Session kpsDocument;
    Brindle5::Item::appendItem(BL5_getRoot(kpsDocument.handle()), kKpsTidLogger);
    kpsSaveDocument(kpsDocument, m_folder / "kps.kps");
    EXPECT_EQ(LoggerSetup::open(kpsPath(m_folder / "kps.kps"))->loggerType(), 33);
    EXPECT_EQ(kvtOpens, 0);

    Brindle5::Session kvtDocument;
    Brindle5::Item::appendItem(BL5_getRoot(kvtDocument.handle()), 40);
    kpsSaveDocument(kvtDocument, m_folder / "kvt.kvt");
    m_folder.write("garbage.kps", std::string(200, 'x'));
    // One of these three gets as far as the opener, which returns null. All three must end in the
    // same exception text, whether the file is unreadable, absent or turned down by the opener.
    for (const char* name : {"kvt.kvt", "garbage.kps", "missing.kps"})
    {
        const ulvo::String path = kpsPath(m_folder / name);
        try
        {
            LoggerSetup::open(path);
            // ADD_FAILURE does not return, so the remaining names are still tried and the opener
            // is still reset.
            ADD_FAILURE() << name;
        }
        catch (const ulvo::Exception& e)
        {
            EXPECT_EQ(e.message(), L"Failed to load file " + path);
        }
    }
    EXPECT_EQ(kvtOpens, 1);
    LoggerSetup::setKvtOpener({});
}

TEST_F(KpsSetupDocuments, TheSessionRefusesNewerAccessListsAndKeepsTheProtectedForm)
{
    Brindle5::Session newer;
    const BL5_Item acl = Brindle5::Item::appendItem(BL5_getRoot(newer.handle()), kKpsTidAcl);
    const std::uint16_t format = 1;
    BL5_setValue(acl, 8032, &format, sizeof format);
    kpsSaveDocument(newer, m_folder / "newer.kps");
    kps::SetupFile refused;
    // Refused with code 4 and a message instead of an exception, and no document stays open
    // afterwards.
    EXPECT_EQ(refused.load(kpsPath(m_folder / "newer.kps")), 4);
    EXPECT_EQ(refused.lastError(), L"This file can only be opened with a more recent software version");
    EXPECT_EQ(refused.handle(), nullptr);

    Brindle5::Session plain;
    Brindle5::Item::appendItem(BL5_getRoot(plain.handle()), kKpsTidLogger);
    kpsSaveDocument(plain, m_folder / "protected.kps", true);
    kps::SetupFile setup;
    ASSERT_EQ(setup.load(kpsPath(m_folder / "protected.kps")), 0);
    EXPECT_TRUE(setup.session().savesProtected());
    EXPECT_FALSE(setup.session().hasAcl());
    // No form is asked for here: the file was loaded protected, and saving must keep it so. The
    // file type of the reopened document proves it.
    ASSERT_EQ(setup.saveDocument(kpsPath(m_folder / "again.kps")), 0);
    kps::SetupFile reopened;
    ASSERT_EQ(reopened.load(kpsPath(m_folder / "again.kps")), 0);
    EXPECT_EQ(BL5_fileType(reopened.handle()), BL5_FILE_TYPE_PROTECTED);

    Brindle5::Session other;
    // False even though neither side holds an access list, so a missing list on both sides is not
    // enough to count as the same.
    EXPECT_FALSE(setup.session().sameAclAs(other));
    // A list of a newer generation copied in refuses every right.
    setup.session().copyAclFrom(newer);
    EXPECT_TRUE(setup.session().hasAcl());
    EXPECT_FALSE(setup.session().isGranted("edit_setup"));
    // Copying from a session without a list removes the present one, item included, rather than
    // leaving it as it was.
    setup.session().copyAclFrom(other);
    EXPECT_FALSE(setup.session().hasAcl());
    EXPECT_EQ(BL5_getItemCount(BL5_getRoot(setup.handle()), kKpsTidAcl), 0);
}

} // namespace
} // namespace ryn::testing
