#pragma once
// A logger handler over a fake frame, with scripted links made by a fake factory: capabilities,
// the run list, the result and the bytes a download leaves at its destination. Modal dialogs are
// answered by a hook that keeps the texts of message boxes and the titles of other dialogs.
#include "handler_loggerhandler.h"

#include "browse_logfiledialog.h"
#include "logger_loggerfactory.h"
#include "modal_answer_hook.h"
#include "project_mainframeservices.h"
#include "scoped_ulvo_app.h"
#include "scratch_folder.h"
#include "settings_usersettings.h"
#include "shown_frame_fixture.h"
#include "test_sandbox.h"

#include "setup_loggersetup.h"

#include "ulvo_animtimer.h"
#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_tempfile.h"

#include <wx/dir.h>
#include <wx/imagpng.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct CommsScript
{
    std::int32_t loggerType = 33;
    bool runList = false;
    ryn::LogRunList runs;
    bool erase = true;
    ryn::LoggerResult::Code code = ryn::LoggerResult::Success;
    // Written at the download's destination; none leaves the file as it was.
    std::optional<std::string> file;
    bool firmware = false;
    bool engineHistory = false;
    // The worker ends without giving a result.
    bool noResult = false;
    bool setupUpload = true;
    // Written at a setup download's destination; none: no setup download.
    std::optional<std::string> setupFile;
    // The base setup a descriptor read leaves; none: no base setups.
    std::function<std::unique_ptr<ryn::LoggerSetup>()> descriptor;
    // Reported before the result, which then waits while `hold` is set.
    std::optional<double> progress;
    std::shared_ptr<std::atomic<bool>> hold;
    std::vector<std::string> operations;
    std::vector<ulvo::String> uploaded;
};

class FakeComms : public ryn::LoggerComms
{
public:
    FakeComms(CommsScript& script, ulvo::RCPtr<const ryn::LoggerFactory> factory, std::int32_t loggerType)
        : LoggerComms(loggerType, std::move(factory)), m_script(script)
    {
    }
    ~FakeComms() override { endWorker(); }

    std::unique_ptr<ryn::LoggerSetup> takeSetup() override
    {
        return m_script.descriptor && m_script.code == ryn::LoggerResult::Success ? m_script.descriptor()
                                                                                  : nullptr;
    }
    bool supportsUploadSetup() const override { return m_script.setupUpload; }
    bool uploadSetup(const ulvo::String& path) override
    {
        m_script.uploaded.push_back(path);
        return record("upload");
    }
    bool supportsBaseSetup() const override { return bool(m_script.descriptor); }
    bool downloadDescriptor() override { return m_script.descriptor && record("descriptor"); }
    bool supportsDownloadSetup() const override { return bool(m_script.setupFile); }
    bool downloadSetup(const ulvo::String& destination) override
    {
        m_destination = destination;
        return record("setupDownload");
    }
    bool readLogRunList() override { return record("runList") && m_script.runList; }
    bool downloadLog(const ulvo::String& destination, int, const RunNumbers&) override
    {
        m_destination = destination;
        return record("download");
    }
    bool eraseLog() override { return record("erase"); }
    bool supportsEraseLog() const override { return m_script.erase; }
    bool eraseZeroData() override { return record("zero"); }
    bool supportsFirmwareUpload() const override { return m_script.firmware; }
    bool uploadFirmware(const ulvo::String&) override { return record("firmware"); }
    bool supportsEngineHistoryLogDownload() const override { return m_script.engineHistory; }
    bool downloadEngineHistoryLog(const ulvo::String&) override { return record("engineHistory"); }

protected:
    void run() override
    {
        if (m_script.noResult)
            return;
        const std::string operation = m_script.operations.back();
        if (m_script.progress)
            setProgress(*m_script.progress);
        while (m_script.hold && *m_script.hold)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (operation == "runList")
            setLogRunList(m_script.runs);
        if (operation == "download" && m_script.file)
            std::ofstream(ulvo::toUtf8(m_destination), std::ios::binary) << *m_script.file;
        if (operation == "setupDownload")
            std::ofstream(ulvo::toUtf8(m_destination), std::ios::binary) << *m_script.setupFile;
        finishOperation(operation == "erase" || operation == "runList" ? ryn::LoggerResult::Success
                                                                       : m_script.code);
    }

private:
    bool record(const std::string& operation)
    {
        m_script.operations.push_back(operation);
        return true;
    }
    CommsScript& m_script;
    ulvo::String m_destination;
};

class FakeFactory : public ryn::LoggerFactory
{
public:
    FakeFactory(const wchar_t* name, CommsScript& script) : LoggerFactory(name, name, name), m_script(script)
    {
    }
    std::unique_ptr<ryn::LoggerComms> createComms() const override
    {
        ++made;
        if (gone)
            return nullptr;
        return std::make_unique<FakeComms>(m_script, ulvo::RCPtr<const ryn::LoggerFactory>(this),
                                           loggerType.value_or(m_script.loggerType));
    }
    ryn::LoggerIconName icon() const override { return {L"connect.png", true}; }
    mutable int made = 0;
    bool gone = false;
    // The script's type unless set.
    std::optional<std::int32_t> loggerType;

private:
    CommsScript& m_script;
};

class FakeFrame : public AppMainFrameServices
{
public:
    explicit FakeFrame(wxWindow* window) : m_window(window) {}
    AppProject* currentProject() override { return project; }
    wxWindow* frameWindow() override { return m_window; }
    wxWindow* currentWorkPageWindow() override { return nullptr; }
    void setModified(bool) override {}
    void forceModified() override {}
    void postLogHintUpdate() override {}
    void updateLogCommands() override {}
    void updateToggles() override {}
    void setStatusText(const ulvo::String& text) override { statusTexts.push_back(text); }
    int windowProcDepth() override { return 0; }
    void loadDroppedLogFile(const ulvo::String&) override {}
    void loadLoggerSetupF(const ulvo::String& path) override { openedSetups.push_back(path); }
    void openSetupDescriptor(const ulvo::String&) override {}
    void loadProjectFile(const ulvo::String&, bool, bool) override {}
    bool openZorAzainitionFile(const ulvo::String&) override { return false; }
    bool openLogFile(const ulvo::String& path) override
    {
        opened.push_back(L"into:" + path);
        return true;
    }
    bool openLogFileReplace(const ulvo::String& path) override
    {
        opened.push_back(L"replace:" + path);
        return true;
    }
    void openLogFileAsked(const ulvo::String& path) override { opened.push_back(L"asked:" + path); }

    std::vector<ulvo::String> statusTexts;
    std::vector<ulvo::String> opened;
    std::vector<ulvo::String> openedSetups;
    AppProject* project = nullptr;

private:
    wxWindow* m_window;
};

// With RYN_SCREENSHOT_DIR set, the window shown for a moment and kept there under its title.
inline void keepScreenshot(wxTopLevelWindow* window)
{
    const char* folder = std::getenv("RYN_SCREENSHOT_DIR");
    if (!folder)
        return;
    const bool shown = window->IsShown();
    // Message boxes take their size as their modal loop starts.
    if (window->GetSize().x < 50)
        window->Fit();
    window->Show();
    for (int i = 0; i < 20; ++i)
    {
        wxYield();
        wxMilliSleep(10);
    }
    wxBitmap bitmap;
    ulvo::gui::wx::captureWindow(window, bitmap);
    wxString name = window->GetTitle();
    name.Replace(" ", "_");
    bitmap.ConvertToImage().SaveFile(wxString(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    if (!shown)
        window->Hide();
}

// With RYN_SCREENSHOT_DIR set, the whole screen as it is now, as `name`.png there.
inline void grabScreen(const std::string& name)
{
    const char* folder = std::getenv("RYN_SCREENSHOT_DIR");
    if (!folder)
        return;
    const std::string command = "import -window root '" + std::string(folder) + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// The same with the window shown on the screen for a moment.
inline void grabScreen(wxTopLevelWindow* window, const std::string& name)
{
    if (!std::getenv("RYN_SCREENSHOT_DIR"))
        return;
    const bool shown = window->IsShown();
    window->Show();
    for (int i = 0; i < 20; ++i)
    {
        wxYield();
        wxMilliSleep(10);
    }
    grabScreen(name);
    if (!shown)
        window->Hide();
}

// Answers every modal dialog by `answer` without showing it; keeps what each one said.
class ModalAnswers : public TestModalHook
{
public:
    explicit ModalAnswers(std::function<int(wxDialog*)> answer) : m_answer(std::move(answer)) {}
    // Message box texts, and the titles of other dialogs in brackets.
    std::vector<ulvo::String> seen;

protected:
    int Enter(wxDialog* dialog) override
    {
        keepScreenshot(dialog);
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            seen.push_back(box->GetMessage());
        else
            seen.push_back(L"[" + dialog->GetTitle() + L"]");
        return m_answer(dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> m_answer;
};

// What the dialogs said, readable in a failure message.
inline std::string seenText(const std::vector<ulvo::String>& seen)
{
    std::string text;
    for (const ulvo::String& line : seen)
        text += "\n  " + ulvo::toUtf8(line);
    return text;
}

// Whether a dialog of that title was answered.
inline bool isTitled(const std::vector<ulvo::String>& seen, const wchar_t* title)
{
    return std::find(seen.begin(), seen.end(), ulvo::String(L"[") + title + L"]") != seen.end();
}

// A storage document the file sniffer takes for a log holding data.
inline void writeLogDocument(const std::string& path)
{
    Brindle5::Session session;
    BL5_Item root = BL5_getRoot(session.handle());
    Brindle5::Item::appendItem(root, 33);
    Brindle5::Item::appendItem(root, 272);
    const std::u16string wide(path.begin(), path.end());
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    ASSERT_EQ(session.save(location), BL5_OK);
}

inline std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LoggerHandlerTest : public ShownFrameFixture
{
protected:
    static testsupport::Sandbox& sandbox()
    {
        // Before the settings store is first made, so that it lives in the sandbox.
        static testsupport::Sandbox box;
        return box;
    }

    void SetUp() override
    {
        sandbox();
        ShownFrameFixture::SetUp();
        app = std::make_unique<ScopedUlvoApp>();
        app->app().resources().addTable(programImageResources());
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        UserSettings& settings = UserSettings::instance();
        settings.eraseLogMode = EraseLogAlwaysAsk;
        settings.quickModeEnabled = false;
        // Folders an earlier test remembered are gone.
        const ulvo::String home(folders.path().string());
        settings.setLogFolder(home);
        settings.setCsvFolder(home);
        settings.setSetupsFolder(home);
        ulvo::gui::wx::NotificationController::instance().closeByKey("Success");
        fakeFrame = std::make_unique<FakeFrame>(frame);
        logger = ulvo::RCPtr<FakeFactory>(new FakeFactory(L"Fake", script));
        handler = std::make_unique<ryn::LoggerHandler>(*fakeFrame, timer, 0, std::nullopt);
        handler->setFactorySource(
            [this]
            {
                ++searches;
                return found;
            });
        found = {logger};
    }
    void TearDown() override
    {
        handler.reset();
        closeTopWindows();
        runPosted();
        ShownFrameFixture::TearDown();
        app.reset();
        // Written now: the sandbox the settings' file lies in goes at exit, beside their writer.
        UserSettings::instance().saveIfModified();
    }

    static void closeTopWindows()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<ryn::LoggerProgressDialog*>(window))
                window->Destroy();
    }

    // Pumps until the handler is idle, or gives up after five seconds.
    bool waitIdle()
    {
        for (int i = 0; i < 1000 && handler->busy(); ++i)
        {
            wxTheApp->Yield(true);
            runPosted();
            wxMilliSleep(5);
        }
        runPosted();
        return !handler->busy();
    }
    // The handler's temporary files still in the private temp folder.
    static int leftoverTempFiles()
    {
        wxArrayString files;
        wxDir::GetAllFiles(ulvo::fs::tempPath(), &files, L"ryn*.tmp", wxDIR_FILES);
        return int(files.size());
    }

    std::unique_ptr<ScopedUlvoApp> app;
    ulvo::testing::ScratchFolder folders;
    ulvo::gui::wx::AnimTimer timer{1};
    CommsScript script;
    ulvo::RCPtr<FakeFactory> logger;
    ryn::LoggerFactoryList found;
    int searches = 0;
    std::unique_ptr<FakeFrame> fakeFrame;
    std::unique_ptr<ryn::LoggerHandler> handler;
};

class LoggerDownloadTest : public LoggerHandlerTest
{
protected:
    void SetUp() override
    {
        LoggerHandlerTest::SetUp();
        writeLogDocument(folder / "source.bin");
        script.file = readAll(folder / "source.bin");
        target = folder / "saved.ulvolog";
    }
    // Saves under `target`; answers other dialogs by `other`.
    std::function<int(wxDialog*)> savingAnd(std::function<int(wxDialog*)> other)
    {
        return [this, other](wxDialog* dialog)
        {
            if (auto* browse = dynamic_cast<BrowseLogFileDialog*>(dialog))
            {
                browse->setPath(ulvo::String(target));
                return int(BrowseLogFileDialog::kOk);
            }
            return other(dialog);
        };
    }
    ulvo::testing::ScratchFolder folder;
    std::string target;
};
