// The lookup of a connected ECU's definition with scripted answers: the order in which it tries
// the store, a named file, creation from the identity, the search and the install decision.
#include "fixture_folder.h"
#include "install_guardedactions.h"
#include "install_ortlookup.h"
#include "ort_keysettings.h"
#include "test_sandbox.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvocom_ecuinstall.h"
#include "ulvocom_ecuinstallationinprogress.h"
#include "ulvocom_ecuinstallhandler.h"
#include "ulvocom_ortsignature.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

namespace
{

namespace stdfs = std::filesystem;
using ulvocom::EcuIdentity;

// A parse failure is recorded with the JSON text, but the identity is still returned, since ASSERT
// cannot be used in a function with a return value.
EcuIdentity parsed(const std::string& json)
{
    EcuIdentity identity;
    EXPECT_TRUE(identity.parse(json)) << json;
    return identity;
}

// The installed identity_334.ort is found under this identity, so fixture and text have to change
// together.
const char* const kFixtureIdentity =
    R"({"Name":"QZ80TEST","Version":"1.23 ","DefinitionType":"ort","KpsVersion":"5"})";

// Answers from queues; every question asked is logged by name.
struct ScriptedPrompts : tqcore::InstallPrompts
{
    // Holds the questions in the order they came. Tests compare the whole list, so an extra,
    // missing or reordered question fails them.
    std::vector<std::string> asked;
    // One queue serves the select, decision and reinstall questions alike, so answers must be
    // listed in the order in which those questions will be asked.
    std::deque<int> answers;
    std::deque<std::string> files;
    // Left unset, the search counts as cancelled.
    std::function<int(const EcuIdentity&, bool, ulvo::String&)> wizard;
    std::vector<tqcore::InstallDecisionQuestion> decisions;
    std::vector<std::string> errors;
    // The number of file dialogs to cancel before one takes a path from files.
    int chooseAfter = 0;

    // An empty queue answers with cancel, so a question the test did not foresee ends the lookup
    // instead of repeating for ever.
    int next()
    {
        if (answers.empty())
            return tqcore::kAnswerCancel;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    int askSelectDefinition(const ulvo::String&) override
    {
        asked.push_back("select");
        return next();
    }
    int askInstallDecision(const tqcore::InstallDecisionQuestion& question) override
    {
        asked.push_back("decision");
        decisions.push_back(question);
        return next();
    }
    int askReinstall(const ulvo::String&) override
    {
        asked.push_back("reinstall");
        return next();
    }
    // Logged even when it is cancelled. On cancel the path stays untouched and no entry of files
    // is used up.
    bool chooseDefinitionFile(const ulvo::String&, ulvo::String& path) override
    {
        asked.push_back("file");
        if (chooseAfter > 0)
        {
            --chooseAfter;
            return false;
        }
        if (files.empty())
            return false;
        path = ulvo::fromUtf8(files.front().c_str());
        files.pop_front();
        return true;
    }
    // The picker is always cancelled, which sends the lookup back to the question before it.
    bool pickInstalled(const EcuIdentity*, ulvocom::InstalledEcu&) override
    {
        asked.push_back("picker");
        return false;
    }
    // The flag goes into the log as a different word, so a test that expects "search" also checks
    // that the wizard was opened at its results.
    int runSearchWizard(const EcuIdentity& identity, bool atResults, ulvo::String& path) override
    {
        asked.push_back(atResults ? "search" : "search settings");
        return wizard ? wizard(identity, atResults, path) : tqcore::kAnswerCancel;
    }
    // Does a real install, just without a window, so that the lookup afterwards finds the
    // definition in the store. The request is copied out after the install because install fills
    // in the record, its identity included.
    bool installWithProgress(const ulvo::String& path, ulvocom::InstalledEcu* out, bool) override
    {
        asked.push_back("install");
        ulvocom::InstalledEcu request;
        request.original_path = path;
        ulvocom::EcuInstall::install(&request);
        if (out)
            *out = request;
        return true;
    }
    // Kept apart from asked, which thus lists questions only.
    void showError(const ulvo::String& message) override { errors.push_back(ulvo::toUtf8(message)); }
};

class OrtLookupTest : public ::testing::Test
{
protected:
    // The sandbox comes first, before SetUp touches the install handler. The key given to the
    // script that makes the fixtures is also the one put into the settings, so the loader works
    // with the key the files were made with.
    static void SetUpTestSuite()
    {
        s_sandbox = std::make_unique<testsupport::Sandbox>();
        s_fixtures = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_fixtures->generate("definitions", {orttest::kTestKey}, "make_ort.py"));
        s_keys.setValueForKey("ecu/ort_signature_key", ulvo::String(orttest::kTestKey));
        ulvocom::setOrtKeySettings(&s_keys);
    }
    // The settings pointer is withdrawn before fixtures and sandbox go away.
    static void TearDownTestSuite()
    {
        ulvocom::setOrtKeySettings(nullptr);
        s_fixtures.reset();
        s_sandbox.reset();
    }

    // One store for the suite (the handler keeps its manifest), emptied before each test.
    void SetUp() override
    {
        // The loop walks this local set and not a view of the store, because uninstall changes the
        // store on each pass.
        const ulvocom::InstallationSet installed = ulvocom::EcuInstall::handler().installations();
        for (const auto& [name, versions] : installed.byName())
            for (const auto& [version, installation] : versions)
                ulvocom::EcuInstall::handler().uninstall(installation);
        m_context.prompts = &m_prompts;
        m_context.extractionFolder = ulvo::fromUtf8((*s_sandbox / "cache").c_str());
        // The hook receives the current test object, which gtest destroys after the test. TearDown
        // therefore has to remove it, or a later load would reach a dead object.
        ulvocom::setOrtLoaderHook(&OrtLookupTest::loader, this);
    }
    void TearDown() override { ulvocom::setOrtLoaderHook(nullptr, nullptr); }

    // Static because the hook is a plain function with a pointer argument. It uses the context of
    // the running test, so questions raised through the hook end up in the same script and log.
    static ulvocom::OrtPtr loader(void* self, const EcuIdentity& identity)
    {
        return tqcore::LoadOrtForEcu(static_cast<OrtLookupTest*>(self)->m_context, identity, {});
    }

    ulvocom::OrtPtr lookup(const EcuIdentity& identity)
    {
        return tqcore::LoadOrtForEcu(m_context, identity, {});
    }

    static std::string fixture() { return s_fixtures->path("identity_334.ort"); }
    static void installFixture() { ulvocom::EcuInstall::installFile(ulvo::fromUtf8(fixture().c_str())); }

    static std::unique_ptr<testsupport::Sandbox> s_sandbox;
    static std::unique_ptr<ulvo::testing::FixtureFolder> s_fixtures;
    static orttest::KeySettings s_keys;
    ScriptedPrompts m_prompts;
    tqcore::InstallContext m_context;
};

std::unique_ptr<testsupport::Sandbox> OrtLookupTest::s_sandbox;
std::unique_ptr<ulvo::testing::FixtureFolder> OrtLookupTest::s_fixtures;
orttest::KeySettings OrtLookupTest::s_keys;

TEST_F(OrtLookupTest, InstalledDefinitionLoadsWithoutQuestions)
{
    installFixture();
    ulvocom::InstalledEcu dbg;
    const ulvocom::OrtPtr ort = lookup(parsed(kFixtureIdentity));
    ASSERT_TRUE(ort);
    EXPECT_EQ(ort->name(), ulvo::String(L"QZ80TEST"));
    EXPECT_TRUE(m_prompts.asked.empty());
}

// Such an identity never leads to a question: if the file is missing the result is null, with no
// search and no decision.
TEST_F(OrtLookupTest, PathIdentityLoadsItsFileOrNothing)
{
    EXPECT_TRUE(lookup(parsed(R"({"Path":")" + fixture() + R"("})")));
    EXPECT_FALSE(lookup(parsed(R"({"Path":"/nonexistent/x.ort"})")));
    EXPECT_TRUE(m_prompts.asked.empty());
}

TEST_F(OrtLookupTest, CreatedFromIdentityOnlyForItsConnectReasons)
{
    // Creation needs a numeric ConnectReason of 1 or 8 and a KpsVersion that is present and not
    // empty. The text "8" does not count as a number, and DisableCreateFromIdentity overrules an
    // otherwise matching identity.
    const struct
    {
        const char* extra;
        bool created;
    } cases[] = {
        {R"("KpsVersion":"5","ConnectReason":8)", true},
        {R"("KpsVersion":"5","ConnectReason":1)", true},
        {R"("KpsVersion":"5","ConnectReason":2)", false},
        {R"("KpsVersion":"5","ConnectReason":"8")", false},
        {R"("KpsVersion":"5")", false},
        {R"("KpsVersion":"5","ConnectReason":8,"DisableCreateFromIdentity":true)", false},
        {R"("KpsVersion":"","ConnectReason":8)", false},
        {R"("ConnectReason":8)", false},
    };
    for (const auto& c : cases)
    {
        // All cases share one prompts object, so the log of the previous case must go first. With
        // no wizard and no answers, search and decision are both cancelled, and the lookup ends in
        // null.
        m_prompts.asked.clear();
        const EcuIdentity identity =
            parsed(std::string(R"({"Name":"NEWECU","Version":"2.00",)") + c.extra + "}");
        const ulvocom::OrtPtr ort = lookup(identity);
        EXPECT_EQ(static_cast<bool>(ort), c.created) << c.extra;
        if (ort)
        {
            EXPECT_TRUE(ort->identity().getBool("CreatedFromIdentity"));
            EXPECT_EQ(ort->name(), ulvo::String(L"NEWECU"));
            EXPECT_TRUE(m_prompts.asked.empty());
        }
        else
            EXPECT_EQ(m_prompts.asked, (std::vector<std::string>{"search", "decision"})) << c.extra;
    }
}

TEST_F(OrtLookupTest, SearchInstallsAndLoadsTheChosenFile)
{
    // Needs no capture because fixture() is static. The wizard only names a file; installing and
    // loading it is left to the lookup, as the log below shows.
    m_prompts.wizard = [](const EcuIdentity&, bool, ulvo::String& path)
    {
        path = ulvo::fromUtf8(fixture().c_str());
        return static_cast<int>(tqcore::kAnswerOk);
    };
    const ulvocom::OrtPtr ort = lookup(parsed(kFixtureIdentity));
    ASSERT_TRUE(ort);
    EXPECT_EQ(m_prompts.asked, (std::vector<std::string>{"search", "install"}));
    EXPECT_TRUE(ulvocom::EcuInstall::findByIdentity(parsed(kFixtureIdentity)));
}

TEST_F(OrtLookupTest, DecisionOffersTheFileDialogAndAsksAgainAfterACancel)
{
    // Search is cancelled, the decision says load a file, the first dialog is cancelled, the
    // decision is asked again, and the second dialog delivers the path that gets installed. Hence
    // two answers but only one file.
    m_prompts.answers = {tqcore::kAnswerLoadFile, tqcore::kAnswerLoadFile};
    m_prompts.files = {};
    // The first file dialog is cancelled, the second gives the file.
    m_prompts.chooseAfter = 1;
    m_prompts.files = {fixture()};
    const ulvocom::OrtPtr ort = lookup(parsed(kFixtureIdentity));
    ASSERT_TRUE(ort);
    EXPECT_EQ(m_prompts.asked,
              (std::vector<std::string>{"search", "decision", "file", "decision", "file", "install"}));
    ASSERT_EQ(m_prompts.decisions.size(), 2u);
    // Nothing is installed here, so the question has no base definition to offer.
    EXPECT_TRUE(m_prompts.decisions[0].baseLabel.empty());
    EXPECT_TRUE(m_prompts.decisions[0].content.StartsWith(L"An ECU definition file is not installed for "));
}

TEST_F(OrtLookupTest, UseBaseOnceThenWithoutAsking)
{
    installFixture();
    // Adds ModelBuildID and EPK to the fixture's identity. The installed definition is then no
    // exact match, only a base that the decision can offer.
    const EcuIdentity extended = parsed(
        R"({"Name":"QZ80TEST","Version":"1.23 ","DefinitionType":"ort","KpsVersion":"5","ModelBuildID":"77","EPK":"E1"})");
    ASSERT_FALSE(ulvocom::EcuInstall::findByIdentity(extended));
    EXPECT_FALSE(tqcore::IsBaseOrtAccepted(extended));
    m_prompts.answers = {tqcore::kAnswerUseBase};
    ASSERT_TRUE(lookup(extended));
    EXPECT_EQ(m_prompts.asked, (std::vector<std::string>{"search", "decision"}));
    ASSERT_EQ(m_prompts.decisions.size(), 1u);
    EXPECT_FALSE(m_prompts.decisions[0].baseLabel.empty());
    EXPECT_NE(m_prompts.decisions[0].content.Find(L"\n\nEPK: E1"), wxNOT_FOUND);
    // The check takes no context, so the acceptance is remembered outside m_context and is not
    // reset by making a new one.
    EXPECT_TRUE(tqcore::IsBaseOrtAccepted(extended));

    m_prompts.asked.clear();
    // The single answer is used up, so any question now would be cancelled and the result would be
    // null.
    EXPECT_TRUE(lookup(extended));
    EXPECT_TRUE(m_prompts.asked.empty());
}

TEST_F(OrtLookupTest, SecondSearchWhileOneIsOpenIsRefused)
{
    std::string refused;
    // Starts a second lookup from inside the first one's search. The exception is caught here so
    // that the outer lookup can finish normally; it then ends in null because search and decision
    // are cancelled. Without the refusal, the inner lookup would call this same wizard again.
    m_prompts.wizard = [&](const EcuIdentity&, bool, ulvo::String&)
    {
        try
        {
            lookup(parsed(R"({"Name":"OTHER","Version":"1.00"})"));
        }
        catch (const ulvocom::EcuInstallationInProgress& error)
        {
            refused = ulvo::toUtf8(error.message());
        }
        return static_cast<int>(tqcore::kAnswerCancel);
    };
    EXPECT_FALSE(lookup(parsed(kFixtureIdentity)));
    EXPECT_EQ(refused, "Another ECU Install is currently in progress");
}

TEST_F(OrtLookupTest, EcuWithoutIdentificationIsAskedToSelect)
{
    installFixture();
    const EcuIdentity identity = parsed(
        R"({"Name":"QZ80TEST","Version":"1.23","IsXcpIdentityNotSupported":true,"IsXcpConnect":true})");
    // A cancelled picker or file dialog returns to the select question: choose installed, picker
    // cancelled, select, load file, dialog cancelled, select, cancel. A definition of this name is
    // installed, yet it is not taken unasked.
    m_prompts.answers = {tqcore::kAnswerChooseInstalled, tqcore::kAnswerLoadFile, tqcore::kAnswerCancel};
    EXPECT_FALSE(lookup(identity));
    EXPECT_EQ(m_prompts.asked, (std::vector<std::string>{"select", "picker", "select", "file", "select"}));
}

TEST_F(OrtLookupTest, UpdateCheckAsksOnlyForNewerOriginals)
{
    // A copy, because the test changes its modification time and the fixture is shared by the
    // suite.
    const std::string original = *s_sandbox / "original.ort";
    stdfs::copy_file(fixture(), original, stdfs::copy_options::overwrite_existing);
    ulvocom::InstalledEcu record;
    record.original_path = ulvo::fromUtf8(original.c_str());
    // Fills in the record's identity, which the store is searched for further down.
    ulvocom::EcuInstall::install(&record);
    const stdfs::path installed = ulvo::fs::native(ulvocom::EcuInstall::installedPath(record));
    const auto base = stdfs::last_write_time(installed);
    const struct
    {
        // How much newer the source file is than the installed one. Older and equally old files
        // ask nothing; only 10 is strictly newer, and then the answer decides about the reinstall.
        int offsetSeconds;
        int answer;
        bool asked;
        bool reinstalled;
    } cases[] = {
        {-10, tqcore::kAnswerOk, false, false},
        {0, tqcore::kAnswerOk, false, false},
        {10, tqcore::kAnswerCancel, true, false},
        {10, tqcore::kAnswerOk, true, true},
    };
    for (const auto& c : cases)
    {
        // Set again for each case, because a reinstall writes the installed file and with it a new
        // time.
        stdfs::last_write_time(installed, base);
        stdfs::last_write_time(original, base + std::chrono::seconds(c.offsetSeconds));
        m_prompts.asked.clear();
        // Assigned and not appended: a case that asks nothing leaves its answer in the queue,
        // where the next case would otherwise pick it up.
        m_prompts.answers = {c.answer};
        ulvocom::InstalledEcu copy = record;
        EXPECT_EQ(tqcore::CheckInstalledOrtUpdate(m_context, copy), c.reinstalled) << c.offsetSeconds;
        EXPECT_EQ(!m_prompts.asked.empty(), c.asked) << c.offsetSeconds;
    }

    stdfs::last_write_time(installed, base);
    stdfs::last_write_time(original, base + std::chrono::seconds(10));
    m_prompts.answers = {tqcore::kAnswerDoNotAskAgain};
    ulvocom::InstalledEcu stopped = record;
    EXPECT_FALSE(tqcore::CheckInstalledOrtUpdate(m_context, stopped));
    ulvocom::InstalledEcu stored;
    // Read back from the store and not from the local record, to show that the choice was saved.
    ASSERT_TRUE(ulvocom::EcuInstall::findByIdentity(record.identity, &stored));
    EXPECT_FALSE(stored.check_updates);
    m_prompts.asked.clear();
    // The source file is still 10 seconds newer, so only the stored flag keeps the question away.
    EXPECT_FALSE(tqcore::CheckInstalledOrtUpdate(m_context, stored));
    EXPECT_TRUE(m_prompts.asked.empty());
}

// The argument is a bit mask: 2 gives *.ort alone, 5 leaves it out, and 7 has all three. A single
// kind yields one line; with several, a combined line comes first, followed by one for each kind.
TEST(ZorAzainitionFileFilter, Lines)
{
    EXPECT_EQ(tqcore::ZorAzainitionFileFilter(2), ulvo::String(L"ECU Definition Files (*.ort)|*.ort"));
    EXPECT_EQ(
        tqcore::ZorAzainitionFileFilter(7),
        ulvo::String(L"ECU Definition Files (*.zoraza;*.ort;*.a2l)|*.zoraza;*.ort;*.a2l"
                     L"|Zoraza Files (*.zoraza)|*.zoraza|ORT Files (*.ort)|*.ort|A2L Files (*.a2l)|*.a2l"));
    EXPECT_EQ(tqcore::ZorAzainitionFilePatterns(5), ulvo::String(L"*.zoraza;*.a2l"));
}

} // namespace

namespace
{

TEST_F(OrtLookupTest, GuardedActionsCheckTheFileAndUninstallEntriesWhoseFileIsGone)
{
    tqcore::DefinitionLoadCheck check{ulvo::fromUtf8(fixture().c_str()), {}};
    // False comes together with a loaded definition here, so it does not mean that loading failed.
    EXPECT_FALSE(tqcore::checkDefinitionLoads(nullptr, check));
    EXPECT_TRUE(check.definition);

    installFixture();
    ulvocom::InstalledEcu entry;
    ASSERT_TRUE(ulvocom::EcuInstall::findByIdentity(parsed(kFixtureIdentity), &entry));
    const ulvo::String path = ulvocom::EcuInstall::installedPath(entry);
    // Removes the file behind the store's back, leaving an entry that points to nothing.
    stdfs::remove(ulvo::toUtf8(path));
    // Message boxes stay suppressed while this object lives, that is to the end of the test; an
    // open box would wait for a click.
    const ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    EXPECT_FALSE(tqcore::deleteAndUninstall(nullptr, {path, entry}));
    EXPECT_FALSE(ulvocom::EcuInstall::findByIdentity(parsed(kFixtureIdentity)));
}

} // namespace
