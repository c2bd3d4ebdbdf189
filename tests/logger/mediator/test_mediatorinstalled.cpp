// The installed definition of a connected ECU: found in a private store, its update offered
// through the installed answers, its file's SHA-1 handed to the connect.
#include "mediator_fixture.h"
#include "test_sandbox.h"

#include "ulvocom_ecuinstall.h"

#include "../../fixtures/fixture_folder.h"
#include "../../ulvocom/ort/ort_memoryfiles.h"

namespace
{

using namespace mediatortest;

// The sandbox and the generated folder are shared by the whole suite, while each test gets a fresh
// UI and mediator.
class MediatorInstalledTest : public ulvo::testing::ConsoleAppTest
{
protected:
    static void SetUpTestSuite()
    {
        ConsoleAppTest::SetUpTestSuite();
        // The sandbox has to exist before installFile runs, since the installation below is meant
        // to land in it.
        s_sandbox = new testsupport::Sandbox;
        s_folder = new ulvo::testing::FixtureFolder;
        // A failed assertion only leaves this function, with nothing installed; the test then
        // stops at its own findByIdentity check.
        ASSERT_TRUE(s_folder->generate("definitions", {"00112233445566778899aabbccddeeff"}, "make_ort.py"));
        ulvocom::EcuInstall::installFile(ulvo::fromUtf8(s_folder->path("definition_323.ort").c_str()));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        delete s_sandbox;
    }

    // Read from the generated file itself, so it matches what was installed even if the
    // generator's name or version changes.
    static ulvocom::EcuIdentity installedIdentity()
    {
        return orttest::loaded(s_folder->bytes("definition_323.ort"))->identity();
    }

    static testsupport::Sandbox* s_sandbox;
    static ulvo::testing::FixtureFolder* s_folder;
    FakeUi ui;
    ulvo::RefCountedGuardedPtr<ryn::BasicEcuMediator> mediator{new ryn::BasicEcuMediator};
};

testsupport::Sandbox* MediatorInstalledTest::s_sandbox = nullptr;
ulvo::testing::FixtureFolder* MediatorInstalledTest::s_folder = nullptr;

TEST_F(MediatorInstalledTest, OnlyAnInstalledDefinitionIsOfferedForUpdate)
{
    ulvocom::EcuIdentity stranger;
    stranger.setUtf8("Name", "NOSUCH");
    stranger.setUtf8("Version", "9.99");
    struct Case
    {
        const char* name;
        bool installed;
        bool withUi;
        bool answer;
        bool reinstalled;
    };
    // A reinstall needs all three: the definition is installed, a UI is registered, and its answer
    // is yes. Each of the other rows lacks exactly one of them.
    const Case cases[] = {
        {"not installed", false, true, true, false},
        {"update declined", true, true, false, false},
        {"installed again", true, true, true, true},
        {"no windows to ask", true, false, true, false},
    };
    ulvocom::InstalledEcu found;
    ASSERT_TRUE(ulvocom::EcuInstall::findByIdentity(installedIdentity(), &found));
    // Taken once before the loop. It stays valid through the "installed again" case because FakeUi
    // only answers and changes no file.
    const std::string installedSha1 = ulvocom::EcuInstall::fileSha1(found);
    ASSERT_FALSE(installedSha1.empty());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ui.calls.clear();
        ui.updateAnswer = c.answer;
        ryn::setMediatorUi(c.withUi ? &ui : nullptr);
        const ulvocom::EcuIdentity identity = c.installed ? installedIdentity() : stranger;
        ulvocom::InstalledEcu record;
        // A marker that survives only if no installed definition is found. A declined update still
        // fills the record.
        record.filename = "untouched";
        EXPECT_EQ(mediator->checkInstalledOrt(identity, &record), c.reinstalled);
        EXPECT_EQ(record.filename == ulvo::String("untouched"), !c.installed);
        // Counted before installDefinitionFor runs, as that call can put the question again.
        EXPECT_EQ(ui.calls.size(), c.installed && c.withUi ? 1u : 0u);
        // What the connect hears: the same answer and the installed file's SHA-1.
        std::string sha1 = "stale";
        EXPECT_EQ(mediator->installDefinitionFor(identity, sha1), c.reinstalled);
        // The hash depends only on whether the definition is installed, not on the answer: a
        // declined update still hands it over, and an unknown definition clears the stale text.
        EXPECT_EQ(sha1, c.installed ? installedSha1 : std::string());
    }
    ryn::setMediatorUi(&ui);
}

} // namespace
