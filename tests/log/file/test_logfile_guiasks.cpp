#include "log_accessrequest.h"
#include "log_file.h"
#include "log_fileimpl.h"

#include "console_app.h"
#include "fake_log_source.h"
#include "scripted_log_file.h"
#include "ulvo_exception.h"
#include "ulvo_messagedelegate.h"
#include "ulvocom_ort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{

using ryn::LogFilePtr;
using ryn::testing::LogEventRecorder;

// A protected document whose right to view is held once `granted` is set.
class AskedAccess : public ryn::SetupAclInterface
{
public:
    bool hasAcl() const override { return isProtected; }
    bool isGrantedToEveryone(const std::string&) const override { return false; }
    ryn::SetupAclToken credentialFor(const std::string&) const override { return {}; }
    bool grants(const std::string&, const ryn::SetupAclToken&) const override { return false; }
    bool isAdministrator(const ryn::SetupAclToken&) const override { return false; }
    bool holdsAdministratorCredential() const override { return false; }
    bool isGranted(const std::string& right) const override { return granted && right == "view_log"; }
    void clearAcl() override {}
    void copyAclFrom(Brindle5::Session&) override {}
    void copyAclTo(Brindle5::Session&) const override {}
    bool sameAclAs(const Brindle5::Session&) const override { return false; }

    bool isProtected = true;
    std::atomic<bool> granted{false};
};

// What an ECU log's reader got when it asked for the definition of its identity.
struct OrtAnswer
{
    bool asked = false;
    bool aborted = false;
    ulvocom::OrtPtr definition;
};

// A log that may be protected and may ask for the ECU definition of its identity while it opens;
// with `needsDefinition` it fails to open without one.
struct AskingLog
{
    ryn::SetupAclInterface* access = nullptr;
    ulvocom::EcuIdentity identity;
    bool needsDefinition = false;
    OrtAnswer* answer = nullptr;
};

class AskingLogSource : public ryn::testing::FakeLogSource
{
public:
    AskingLogSource(ryn::LogDataSourceHost* host, const AskingLog& log) : FakeLogSource(host), m_log(log) {}

    bool openImpl(const ulvo::String& path, ulvo::String& error, ChannelsStateImpl& state) override
    {
        if (m_log.answer)
        {
            m_log.answer->asked = true;
            try
            {
                m_log.answer->definition = host()->openOrt(m_log.identity);
            }
            catch (const ulvo::OperationAbortedException&)
            {
                m_log.answer->aborted = true;
                throw;
            }
            if (m_log.needsDefinition && !m_log.answer->definition)
                return false;
        }
        return FakeLogSource::openImpl(path, error, state);
    }
    ryn::SetupAclInterface* getAccessControl() override { return m_log.access; }

private:
    AskingLog m_log;
};

// The application's definition lookup as the tests script it.
struct OrtLookup
{
    std::function<ulvocom::OrtPtr(const ulvocom::EcuIdentity&)> answer;
    std::vector<ulvocom::EcuIdentity> asked;
    bool onGuiThread = true;

    static ulvocom::OrtPtr call(void* context, const ulvocom::EcuIdentity& identity)
    {
        auto* lookup = static_cast<OrtLookup*>(context);
        lookup->asked.push_back(identity);
        lookup->onGuiThread = lookup->onGuiThread && ulvo::detail::isGuiThread();
        return lookup->answer ? lookup->answer(identity) : nullptr;
    }
};

ulvocom::EcuIdentity askedIdentity(std::vector<std::pair<const wchar_t*, const wchar_t*>> entries)
{
    ulvocom::EcuIdentity identity;
    for (const auto& [key, value] : entries)
        identity.setString(ulvo::toUtf8(key), value);
    return identity;
}

class LogFileGuiAsksTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void TearDown() override
    {
        ryn::setAccessPrompt(nullptr);
        ulvocom::setOrtLoaderHook(nullptr, nullptr);
    }

    // `file` is set before the load starts, for lookups and prompts that stop it.
    void openAsking(const AskingLog& log, LogFilePtr& file)
    {
        recorder = LogEventRecorder();
        file = LogFilePtr(new ryn::LogFile(nullptr, nullptr));
        file->impl().setSourceFactory(
            [log](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
            {
                auto* source = new AskingLogSource(host, log);
                source->addChannelData(ryn::testing::fakeFixedRateChannel(L"Speed", 1000000, {1.0, 2.0}));
                source->setDuration(2000000);
                return ryn::LogDataSourcePtr(source);
            });
        file->setFileName(L"/logs/protected.fake");
        file->addEventHandler(&recorder);
        file->open();
        EXPECT_TRUE(recorder.awaitLoaded());
    }

    LogEventRecorder recorder;
};

TEST_F(LogFileGuiAsksTest, AProtectedFileIsShownOnlyWithTheRightToViewIt)
{
    enum class Prompt
    {
        None,
        Grants,
        Refuses,
        Throws,
        StopsTheFile,
    };
    const struct
    {
        const char* what;
        bool isProtected;
        bool heldAlready;
        Prompt prompt;
        int prompts;
        const char* message;
    } cases[] = {
        {"unprotected", false, false, Prompt::Refuses, 0, ""},
        {"held already", true, true, Prompt::Refuses, 0, ""},
        {"granted", true, false, Prompt::Grants, 1, ""},
        {"refused", true, false, Prompt::Refuses, 1, "Access denied"},
        {"prompt failed", true, false, Prompt::Throws, 1, "Access denied"},
        {"no prompt installed", true, false, Prompt::None, 0, "Access denied"},
        {"stopped while asking", true, false, Prompt::StopsTheFile, 1, "Aborted loading"},
    };
    for (const auto& c : cases)
    {
        AskedAccess access;
        access.isProtected = c.isProtected;
        access.granted = c.heldAlready;
        int prompts = 0;
        LogFilePtr file;
        if (c.prompt == Prompt::None)
            ryn::setAccessPrompt(nullptr);
        else
            ryn::setAccessPrompt(
                [&](ryn::SetupAclInterface& acl, const std::string& right, const ulvo::String& name)
                {
                    ++prompts;
                    EXPECT_TRUE(ulvo::detail::isGuiThread());
                    EXPECT_EQ(&acl, &access);
                    EXPECT_EQ(right, "view_log");
                    EXPECT_EQ(name, L"protected.fake");
                    if (c.prompt == Prompt::Throws)
                        throw std::runtime_error("no display");
                    if (c.prompt == Prompt::StopsTheFile)
                        file->stop();
                    // A late yes changes nothing once the file stopped.
                    access.granted = c.prompt != Prompt::Refuses;
                    return access.granted.load();
                });
        AskingLog log;
        log.access = &access;
        openAsking(log, file);
        EXPECT_EQ(recorder.message, c.message) << c.what;
        EXPECT_EQ(prompts, c.prompts) << c.what;
        EXPECT_EQ(file->isLoaded(), *c.message == 0) << c.what;
        file->close();
    }
}

TEST_F(LogFileGuiAsksTest, AnEcuLogGetsTheDefinitionTheGuiThreadLooksUpOrTheLookupsError)
{
    const ulvocom::OrtPtr installed(new ulvocom::Ort());
    const ulvocom::EcuIdentity identity = askedIdentity({{L"Name", L"M190"}, {L"Version", L"1.02"}});
    const struct
    {
        const char* what;
        bool registered;
        std::function<ulvocom::OrtPtr(const ulvocom::EcuIdentity&)> answer;
        bool found;
        const char* message;
    } cases[] = {
        {"no lookup registered", false, nullptr, false, "Failed to load file"},
        {"installed", true, [&](const ulvocom::EcuIdentity&) { return installed; }, true, ""},
        {"none matches", true, [](const ulvocom::EcuIdentity&) { return ulvocom::OrtPtr(); }, false,
         "Failed to load file"},
        {"lookup fails", true,
         [](const ulvocom::EcuIdentity&) -> ulvocom::OrtPtr
         { throw ulvo::Exception(L"Definition is damaged"); },
         false, "Definition is damaged"},
        {"lookup fails in the library", true,
         [](const ulvocom::EcuIdentity&) -> ulvocom::OrtPtr { throw std::runtime_error("out of memory"); },
         false, "out of memory"},
    };
    for (const auto& c : cases)
    {
        OrtLookup lookup;
        lookup.answer = c.answer;
        ulvocom::setOrtLoaderHook(c.registered ? &OrtLookup::call : nullptr, &lookup);
        OrtAnswer answer;
        AskingLog log;
        log.identity = identity;
        log.needsDefinition = true;
        log.answer = &answer;
        LogFilePtr file;
        openAsking(log, file);
        EXPECT_TRUE(answer.asked) << c.what;
        EXPECT_EQ(answer.definition.get(), c.found ? installed.get() : nullptr) << c.what;
        EXPECT_EQ(recorder.message, c.message) << c.what;
        EXPECT_EQ(lookup.asked, std::vector<ulvocom::EcuIdentity>(c.registered ? 1 : 0, identity)) << c.what;
        EXPECT_TRUE(lookup.onGuiThread) << c.what;
        file->close();
    }
}

TEST_F(LogFileGuiAsksTest, StoppingWhileTheDefinitionIsLookedUpAbortsTheReaderAndDropsTheAnswer)
{
    LogFilePtr file;
    OrtLookup lookup;
    lookup.answer = [&](const ulvocom::EcuIdentity&)
    {
        file->stop();
        return ulvocom::OrtPtr(new ulvocom::Ort());
    };
    ulvocom::setOrtLoaderHook(&OrtLookup::call, &lookup);
    OrtAnswer answer;
    AskingLog log;
    log.identity = askedIdentity({{L"Name", L"M190"}});
    log.answer = &answer;
    openAsking(log, file);
    EXPECT_TRUE(answer.aborted);
    EXPECT_FALSE(answer.definition);
    EXPECT_EQ(recorder.message, "Aborted loading");
    EXPECT_FALSE(file->isLoaded());
    file->close();
}

TEST_F(LogFileGuiAsksTest, ALogsIdentityCanOnlyPickAmongInstalledDefinitions)
{
    const struct
    {
        const char* what;
        ulvocom::EcuIdentity recorded;
        std::vector<ulvocom::EcuIdentity> asked;
    } cases[] = {
        {"a definition file by path", askedIdentity({{L"Path", L"/etc/ecu/../passwd.ort"}}), {}},
        {"nothing that identifies an ECU",
         askedIdentity({{L"FileName", L"m190"}, {L"URL", L"file:///tmp/x"}}),
         {}},
        {"only the keys that match",
         askedIdentity({{L"Name", L"M190"},
                        {L"Path", L"/tmp/m190.ort"},
                        {L"ConnectReason", L"8"},
                        {L"KpsVersion", L"3"},
                        {L"IsXcpIdentityNotSupported", L"1"},
                        {L"IsXcpConnect", L"1"},
                        {L"FileName", L"m190"},
                        {L"Version", L"1.02"},
                        {L"Path", L"/tmp/again.ort"}}),
         {askedIdentity({{L"Name", L"M190"}, {L"IsXcpConnect", L"1"}, {L"Version", L"1.02"}})}},
    };
    for (const auto& c : cases)
    {
        OrtLookup lookup;
        ulvocom::setOrtLoaderHook(&OrtLookup::call, &lookup);
        OrtAnswer answer;
        AskingLog log;
        log.identity = c.recorded;
        log.answer = &answer;
        LogFilePtr file;
        openAsking(log, file);
        EXPECT_TRUE(recorder.success) << c.what;
        EXPECT_EQ(lookup.asked, c.asked) << c.what;
        EXPECT_FALSE(answer.definition) << c.what;
        file->close();
    }
}

} // namespace
