#include "handler_fixture.h"

#include "browse_logfiledialog.h"
#include "handler_factoryfor.h"
#include "log_notes.h"
#include "logger_factory_drives.h"
#include "logger_loggerfactory.h"
#include "logger_selectdialog.h"
#include "project_lognotes.h"
#include "scratch_folder.h"
#include "workspace_statusbar.h"

#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "ulvo_gui_wx_taskdialog.h"

#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_notification.h"

#include <wx/gauge.h>

#include <gtest/gtest.h>

namespace
{

const ulvo::String kBusy = L"An operation is already in progress!";

} // namespace

TEST_F(LoggerHandlerTest, OneReachableLoggerIsTakenWithoutAnyDialog)
{
    ModalAnswers answers([](wxDialog*) { return wxID_CANCEL; });
    ASSERT_TRUE(handler->prepareComms());
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_EQ(handler->selectedLogger().get(), logger.get());
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(handler->busy());
}

// Nothing attached: every command says where the search looked and how to connect a logger, with
// no list holding a placeholder, and none asks its erase question first.
TEST_F(LoggerHandlerTest, NoLoggerSaysWhereTheSearchLookedBeforeAnyQuestion)
{
    found.clear();
    const ulvo::String saidNothingFound = ryn::noLoggerFoundText(false);
    EXPECT_NE(saidNothingFound.find(L"USB"), ulvo::String::npos);
    EXPECT_NE(saidNothingFound.find(L"drives"), ulvo::String::npos);
    EXPECT_NE(saidNothingFound.find(L"network"), ulvo::String::npos);
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"select", [this] { EXPECT_FALSE(handler->selectLogger()); }},
        {"download", [this] { handler->downloadLog(); }},
        {"program setup", [this] { EXPECT_FALSE(handler->programSetupFile(L"/any.kvt", L"/any.kvt")); }},
        {"upload setup", [this] { handler->uploadSetup(); }},
        {"clear zero", [this] { EXPECT_FALSE(handler->clearZeroData()); }},
        {"queue zero", [this] { EXPECT_FALSE(handler->queueAutoZero()); }},
    };
    for (const auto& [name, command] : commands)
    {
        SCOPED_TRACE(name);
        searches = 0;
        ModalAnswers answers([](wxDialog*) { return wxID_YES; });
        command();
        EXPECT_EQ(searches, 1);
        EXPECT_EQ(answers.seen, std::vector<ulvo::String>{saidNothingFound});
        EXPECT_FALSE(handler->busy());
        EXPECT_TRUE(script.operations.empty());
    }
}

TEST_F(LoggerHandlerTest, TheZeroDataQuestionComesOnceTheLoggerIsFoundAndNoKeepsNothing)
{
    int searchesBeforeTheQuestion = -1;
    ModalAnswers answers(
        [&](wxDialog*)
        {
            searchesBeforeTheQuestion = searches;
            return wxID_NO;
        });
    EXPECT_FALSE(handler->clearZeroData());
    EXPECT_EQ(searchesBeforeTheQuestion, 1);
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_TRUE(answers.seen[0].StartsWith(L"This will clear any zero offset data")) << answers.seen[0];
    EXPECT_FALSE(handler->busy());
    EXPECT_TRUE(script.operations.empty());
}

TEST_F(LoggerHandlerTest, UnpluggedLoggerIsDroppedAndTheSearchRepeats)
{
    logger->gone = true;
    ModalAnswers answers([](wxDialog*) { return wxID_CANCEL; });
    EXPECT_FALSE(handler->prepareComms());
    EXPECT_EQ(logger->made, 2);
    EXPECT_EQ(answers.seen, std::vector<ulvo::String>{L"[Select Logger]"});
    EXPECT_EQ(handler->selectedLogger().get(), nullptr);
}

TEST_F(LoggerHandlerTest, CancelledSelectionLeavesNoLogger)
{
    ASSERT_TRUE(handler->selectLoggerAt(0, L"/nowhere") == false);
    found = {logger, ulvo::RCPtr<FakeFactory>(new FakeFactory(L"Other", script))};
    {
        ModalAnswers answers(
            [this](wxDialog* dialog)
            {
                static_cast<ryn::LoggerSelectDialog*>(dialog)->selectFactory(found[1]);
                return wxID_OK;
            });
        ASSERT_TRUE(handler->selectLogger());
    }
    ModalAnswers answers([](wxDialog*) { return wxID_CANCEL; });
    EXPECT_FALSE(handler->selectLogger());
    EXPECT_EQ(handler->selectedLogger().get(), nullptr);
}

// With no logger chosen before, or the one chosen gone, the list opens on the first logger found:
// Return takes it, where an empty selection left OK disabled and the key did nothing.
TEST_F(LoggerHandlerTest, SelectLoggerOpensOnTheFirstLoggerFoundUnlessTheChosenOneIsThere)
{
    const ulvo::testing::TestWindowManager windowManager;
    const ulvo::RCPtr<FakeFactory> other(new FakeFactory(L"Other", script));
    const ulvo::RCPtr<FakeFactory> gone(new FakeFactory(L"Gone", script));
    const struct
    {
        const char* name;
        ulvo::RCPtr<FakeFactory> chosenBefore;
        ulvo::RCPtr<FakeFactory> taken;
    } cases[] = {
        {"none chosen before", nullptr, logger},
        {"the chosen one unplugged", gone, logger},
        {"the chosen one still there", other, other},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        found = {logger, other, gone};
        {
            ModalAnswers chose(
                [&c](wxDialog* dialog)
                {
                    static_cast<ryn::LoggerSelectDialog*>(dialog)->selectFactory(c.chosenBefore);
                    return c.chosenBefore ? wxID_OK : wxID_CANCEL;
                });
            ASSERT_EQ(handler->selectLogger(), c.chosenBefore != nullptr);
        }
        found = {logger, other};
        AnswerHook answer(
            [](wxDialog* dialog)
            {
                ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
                    [dialog]
                    {
                        const wxWindow* focus = wxWindow::FindFocus();
                        return dialog->IsActive() && focus != nullptr &&
                               wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == dialog;
                    }));
                ulvo::testing::XTestKeyboard::tap("Return");
                if (!ulvo::testing::pumpGuiUntil([dialog] { return !dialog->IsModal(); }))
                {
                    ADD_FAILURE() << "Return left the dialog open";
                    dialog->EndModal(wxID_CANCEL);
                }
            });
        ASSERT_TRUE(handler->selectLogger());
        EXPECT_EQ(handler->selectedLogger().get(), c.taken.get());
    }
}

TEST_F(LoggerHandlerTest, CommandWhileBusyWarnsAndLeavesTheOperationAlone)
{
    ASSERT_TRUE(handler->prepareComms());
    ryn::LoggerComms* running = handler->comms();
    ModalAnswers answers([](wxDialog*) { return wxID_OK; });
    handler->downloadLog();
    EXPECT_FALSE(handler->selectLoggerAt(0, L"/nowhere"));
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.seen[0], kBusy);
    EXPECT_EQ(answers.seen[1], kBusy);
    EXPECT_EQ(handler->comms(), running);
    EXPECT_TRUE(script.operations.empty());
}

TEST(LoggerFactoryFor, DriveMarkersDecideTheFamily)
{
    struct Case
    {
        std::vector<const char*> markers;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{"rk2_info.txt"}, "RK2"},
        {{"rk2_info.txt", "vorex3.nfo"}, "VOREX3"},
        {{"rk3_info.txt", "RK99LOG.vmf"}, "RK99"},
        {{"vorex3.nfo", "kpd_info.kpi"}, "KPD"},
        {{"RK97LOG.vmf"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases)
    {
        ulvo::testing::ScratchFolder root;
        for (const char* marker : c.markers)
            std::ofstream(root / marker) << "[info]\nname=KPD\n";
        const ulvo::RCPtr<const ryn::LoggerFactory> factory =
            ryn::factoryFor(0, ulvo::String(root.path().string()));
        std::string family;
        if (dynamic_cast<const ryn::LoggerFactoryRK2*>(factory.get()))
            family = "RK2";
        else if (dynamic_cast<const ryn::LoggerFactoryVOREX3*>(factory.get()))
            family = "VOREX3";
        else if (dynamic_cast<const ryn::LoggerFactoryRK99*>(factory.get()))
            family = "RK99";
        else if (dynamic_cast<const ryn::LoggerFactoryKpdMassStorage*>(factory.get()))
            family = "KPD";
        EXPECT_EQ(family, c.expected)
            << c.markers.size() << " markers, first " << (c.markers.empty() ? "" : c.markers[0]);
    }
}

TEST_F(LoggerHandlerTest, EveryFailedDownloadEndsIdleWithNoTemporaryFileLeft)
{
    const std::string log = []
    {
        ulvo::testing::ScratchFolder folder;
        const std::string path = folder / "log.bin";
        writeLogDocument(path);
        return readAll(path);
    }();
    ryn::LogRunList oneRun;
    oneRun.runs.push_back(ryn::LogRunItem{});
    struct Row
    {
        const char* name;
        bool runList;
        ryn::LogRunList runs;
        std::optional<std::string> file;
        ryn::LoggerResult::Code code;
        std::vector<ulvo::String> seen;
    };
    const std::vector<Row> rows = {
        {"run list empty", true, {}, std::nullopt, ryn::LoggerResult::Success, {L"No log runs to download"}},
        {"run choice cancelled",
         true,
         oneRun,
         log,
         ryn::LoggerResult::Success,
         {L"[Select Log Run to Download]"}},
        {"type not known",
         false,
         {},
         std::string(200, 'x'),
         ryn::LoggerResult::Success,
         {L"Could not resolve log file type"}},
        {"empty log", false, {}, std::string(), ryn::LoggerResult::Success, {L"The log was empty"}},
        {"save cancelled", false, {}, log, ryn::LoggerResult::Success, {L"[Save Log]"}},
        {"download failed", false, {}, log, ryn::LoggerResult::Failed, {}},
    };
    for (const Row& row : rows)
    {
        script = CommsScript{};
        script.runList = row.runList;
        script.runs = row.runs;
        script.file = row.file;
        script.code = row.code;
        ModalAnswers answers([](wxDialog* dialog)
                             { return dynamic_cast<wxMessageDialog*>(dialog) ? wxID_OK : wxID_CANCEL; });
        handler->downloadLog();
        EXPECT_TRUE(waitIdle()) << row.name;
        EXPECT_EQ(answers.seen, row.seen) << row.name;
        EXPECT_EQ(leftoverTempFiles(), 0) << row.name;
        EXPECT_TRUE(fakeFrame->opened.empty()) << row.name;
        closeTopWindows();
        runPosted();
    }
}

TEST_F(LoggerDownloadTest, SavedLogCarriesTheLoggersNotesAndOpensAsAsked)
{
    ModalAnswers answers(savingAnd([](wxDialog*) { return wxID_CANCEL; }));
    handler->downloadLog();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(wxFileExists(target));
    ulvo::String text;
    ulvo::String meta;
    readLogNotes(ulvo::String(target), text, meta);
    ryn::LogNotes notes;
    ASSERT_TRUE(notes.loadXml(meta));
    EXPECT_EQ(notes.valueAt(L"notes/main/logger/type"), ryn::loggerTypeName(33));
    EXPECT_EQ(fakeFrame->opened, std::vector<ulvo::String>{L"asked:" + ulvo::String(target)});
    EXPECT_EQ(leftoverTempFiles(), 0);
    EXPECT_TRUE(isTitled(answers.seen, L"Erase Log"));
}

TEST_F(LoggerDownloadTest, EraseModeDecidesTheOfferUnlessTheDownloadMayBeCorrupt)
{
    struct Row
    {
        const char* name;
        int mode;
        ryn::LoggerResult::Code code;
        std::int32_t loggerType;
        bool asked;
        bool erased;
    };
    const std::vector<Row> rows = {
        {"always erase", EraseLogAlwaysErase, ryn::LoggerResult::Success, 33, false, true},
        {"never erase", EraseLogAlwaysKeep, ryn::LoggerResult::Success, 33, false, false},
        {"corrupt is always asked", EraseLogAlwaysErase, ryn::LoggerResult::PossibleCorruption, 33, true,
         false},
        {"display loggers are never offered", EraseLogAlwaysAsk, ryn::LoggerResult::Success, 23, false,
         false},
    };
    for (const Row& row : rows)
    {
        UserSettings::instance().eraseLogMode = EraseLogMode(row.mode);
        script.operations.clear();
        script.code = row.code;
        script.loggerType = row.loggerType;
        fakeFrame->opened.clear();
        ModalAnswers answers(savingAnd([](wxDialog*) { return wxID_CANCEL; }));
        handler->downloadLog();
        ASSERT_TRUE(waitIdle()) << row.name;
        EXPECT_EQ(isTitled(answers.seen, L"Erase Log"), row.asked) << row.name;
        EXPECT_EQ(std::count(script.operations.begin(), script.operations.end(), "erase"), row.erased ? 1 : 0)
            << row.name;
        EXPECT_EQ(fakeFrame->opened.size(), 1u) << row.name;
        closeTopWindows();
        runPosted();
    }
}

TEST_F(LoggerDownloadTest, QuickModeOpensWithoutAskingAndReplacesWhenSet)
{
    UserSettings& settings = UserSettings::instance();
    settings.quickModeEnabled = true;
    settings.eraseLogMode = EraseLogAlwaysKeep;
    for (const bool replace : {true, false})
    {
        settings.downloadReplace = replace;
        fakeFrame->opened.clear();
        ModalAnswers answers(savingAnd([](wxDialog*) { return wxID_CANCEL; }));
        handler->downloadLog();
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(fakeFrame->opened,
                  std::vector<ulvo::String>{(replace ? L"replace:" : L"into:") + ulvo::String(target)});
    }
    settings.quickModeEnabled = false;
}

TEST_F(LoggerHandlerTest, ZeroDataClosesItsDialogWhateverTheResult)
{
    script.code = ryn::LoggerResult::Failed;
    ModalAnswers answers([](wxDialog*) { return wxID_YES; });
    ASSERT_TRUE(handler->clearZeroData()) << ::testing::PrintToString(answers.seen);
    ASSERT_TRUE(waitIdle());
    runPosted();
    const ryn::LoggerProgressDialog* dialog = handler->currentProgressDialog();
    EXPECT_TRUE(dialog == nullptr || !dialog->IsShown());
}

TEST_F(LoggerHandlerTest, EngineHistoryLogWithoutTheCapabilityIsRefusedAtOnce)
{
    auto caller = std::make_shared<ryn::LoggerHandler::ResultSignal>();
    ModalAnswers answers([](wxDialog*) { return wxID_OK; });
    EXPECT_FALSE(handler->downloadEngineHistoryLog(L"/tmp/ehl.bin", caller));
    EXPECT_EQ(answers.seen,
              std::vector<ulvo::String>{L"Logger/ECU does not support Engine History Log download."});
    EXPECT_FALSE(handler->busy());
    EXPECT_EQ(handler->currentProgressDialog(), nullptr);
}

TEST_F(LoggerHandlerTest, RawProcessingOfPx10FilesEndsFailedAndIdle)
{
    ulvo::testing::ScratchFolder folder;
    const std::string source = folder / "raw.bin";
    std::ofstream(source) << "raw";
    ulvo::String proposed = L"-";
    const ulvo::gui::wx::ScopedFileDialogRunner files(
        [&](ulvo::gui::wx::FileDialog& dialog)
        {
            proposed = dialog.GetFilename();
            ulvo::gui::wx::FileDialogChoice choice;
            choice.result = wxID_OK;
            choice.path = ulvo::String(source);
            return choice;
        });
    for (const int kind : {6002, 6025})
    {
        ModalAnswers answers([kind](wxDialog* dialog) -> int
                             { return dynamic_cast<ulvo::gui::wx::TaskDialog*>(dialog) ? kind : wxID_OK; });
        handler->processRawLog();
        EXPECT_TRUE(waitIdle()) << kind;
        EXPECT_EQ(leftoverTempFiles(), 0) << kind;
        closeTopWindows();
        runPosted();
        if (kind == 6002)
        {
            EXPECT_EQ(proposed, L"RK99LOG.VMF");
        }
    }
}

TEST_F(LoggerHandlerTest, RawFolderChoiceIsRememberedForTheNextOne)
{
    ryn::LoggerHandler::lastRawFolder().clear();
    std::vector<ulvo::String> starts;
    handler->setFolderChooser(
        [&starts](wxWindow*, const ulvo::String&, const ulvo::String& start)
        {
            starts.push_back(start);
            return ulvo::String(L"/nowhere/raw");
        });
    ModalAnswers answers([](wxDialog* dialog) -> int
                         { return dynamic_cast<ulvo::gui::wx::TaskDialog*>(dialog) ? 6027 : wxID_CANCEL; });
    handler->processRawLog();
    EXPECT_TRUE(waitIdle());
    handler->processRawLog();
    EXPECT_TRUE(waitIdle());
    EXPECT_EQ(starts, (std::vector<ulvo::String>{L"", L"/nowhere/raw"}));
}

TEST_F(LoggerHandlerTest, WorkerEndingWithoutAResultFreesTheHandlerOnceItsDialogCloses)
{
    script.noResult = true;
    ModalAnswers answers([](wxDialog*) { return wxID_OK; });
    handler->downloadLog();
    for (int i = 0; i < 100 && handler->comms()->isRunning(); ++i)
        wxMilliSleep(5);
    runPosted();
    ASSERT_TRUE(handler->busy());
    ASSERT_NE(handler->currentProgressDialog(), nullptr);
    keepScreenshot(handler->currentProgressDialog());
    handler->currentProgressDialog()->Close();
    EXPECT_TRUE(waitIdle());
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(LoggerHandlerTest, FailedFirmwareKeepsItsDialogAndShowsNoNotification)
{
    script.firmware = true;
    script.code = ryn::LoggerResult::Failed;
    const ulvo::gui::wx::ScopedFileDialogRunner files(
        [](ulvo::gui::wx::FileDialog&)
        {
            ulvo::gui::wx::FileDialogChoice choice;
            choice.result = wxID_OK;
            choice.path = L"/nowhere/firmware.bin";
            return choice;
        });
    ModalAnswers answers([](wxDialog*) { return wxID_YES; });
    handler->uploadFirmware();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(answers.seen, std::vector<ulvo::String>{L"[Upload Firmware: Warning]"});
    const ryn::LoggerProgressDialog* dialog = handler->currentProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(ulvo::gui::wx::NotificationController::instance().find("Success"), nullptr);
}

TEST_F(LoggerHandlerTest, EngineHistoryLogCallerGetsTheResultAfterItsDialogWasClosed)
{
    script.engineHistory = true;
    auto caller = std::make_shared<ryn::LoggerHandler::ResultSignal>();
    std::vector<ryn::LoggerResult::Code> results;
    caller->connect([&results](const ryn::LoggerResult& result) { results.push_back(result.code()); });
    ASSERT_TRUE(handler->downloadEngineHistoryLog(L"/nowhere/ehl.bin", caller));
    handler->currentProgressDialog()->Hide();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(results, std::vector<ryn::LoggerResult::Code>{ryn::LoggerResult::Success});
}

TEST_F(LoggerHandlerTest, TheFramesStatusBarShowsTheProgressUntilTheResult)
{
    auto* bar = new StatusBar(frame);
    frame->SetStatusBar(bar);
    wxGauge* gauge = nullptr;
    for (wxWindow* child : bar->GetChildren())
        if (auto* found = dynamic_cast<wxGauge*>(child))
            gauge = found;
    ASSERT_NE(gauge, nullptr);
    script.progress = 0.5;
    script.hold = std::make_shared<std::atomic<bool>>(true);
    ModalAnswers answers([](wxDialog*) { return wxID_YES; });
    ASSERT_TRUE(handler->clearZeroData());
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([gauge] { return gauge->IsShown(); }));
    EXPECT_EQ(gauge->GetValue(), 50);
    *script.hold = false;
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(gauge->IsShown());
}
