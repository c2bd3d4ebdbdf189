// Setups through the handler: the checks before a setup is programmed, the descriptor comparison
// of schema-based setups, the downloaded and extracted setups, and base setups.
#include "handler_fixture.h"

#include "../../fixtures/fixture_folder.h"
#include "../../setup/convert/convert_fixture.h"

#include "log_setupacl.h"
#include "logger_selectdialog.h"
#include "setup_conversiondialog.h"
#include "setup_loggersetupkps.h"
#include "setup_passworddialog.h"
#include "vmf_kvt_opener.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_customdialog.h"

#include <gtest/gtest.h>

namespace
{

// Serves both as the type a fake logger reports and as the type a setup is made for.
constexpr std::uint16_t kRk3 = 30;

// `script` tells the fake logger what to report and records what it was asked to do, so the tests
// check `script.operations` and `script.uploaded` as well as the dialogs.
class HandlerSetupTest : public LoggerHandlerTest
{
protected:
    void SetUp() override
    {
        LoggerHandlerTest::SetUp();
        // Done before each test, as the tests hand the handler setups by path and it has to open
        // the files itself.
        ryn::registerSetupOpeners();
    }

    // A new KVT setup of the logger type saved under `name`; `badRates` gives it outputs whose
    // range of rates the logger cannot record.
    std::string kvtSetup(const std::string& name, std::uint16_t type, bool badRates = false)
    {
        ryn::LoggerSetupKvt setup;
        setup.newSetup(type);
        // One output every 1 ms and one every 100000 ms, that is 1000 samples a second beside one
        // in 100 seconds.
        if (badRates)
            for (const std::int64_t ms : {1, 100000})
            {
                auto output = ryn::LogChannelInfo::create();
                // The name is asked for after the previous output was added, so the second "Out"
                // gets a different one.
                output->name = setup.uniqueOutputName(L"Out");
                output->logRate = ryn::LogRate::fromMilliseconds(ms);
                setup.addOutput(output);
            }
        const std::string path = folder / name;
        EXPECT_TRUE(setup.save(ulvo::String(path)));
        return path;
    }

    // A schema-based setup made from the descriptor version, as a logger's descriptor read gives it.
    std::unique_ptr<ryn::LoggerSetupKps> fromDescriptor(int version)
    {
        std::vector<std::uint8_t> image;
        ryn::kps::IssueList issues;
        // The descriptor is turned into bytes and loaded back from them, so the setup is built
        // from an image and not from the descriptor object.
        EXPECT_TRUE(descriptors.descriptor(version)->writeImage(image, issues));
        auto setup = std::make_unique<ryn::LoggerSetupKps>(descriptors.cache());
        setup->loadDescriptorImage(image.data(), image.size());
        return setup;
    }

    // Answers the confirmation Yes and every other dialog by `other`.
    static std::function<int(wxDialog*)> confirmingAnd(std::function<int(wxDialog*)> other)
    {
        // `other` is captured by value because the returned function outlives this call.
        return [other](wxDialog* dialog)
        {
            auto* box = dynamic_cast<wxMessageDialog*>(dialog);
            // Matched by the start of its text, so other message boxes, such as the question about
            // rates, still reach `other`. The cast gives both returns the same type, which the
            // lambda's deduced return type requires.
            if (box && box->GetMessage().StartsWith(L"Changing the setup"))
                return int(wxID_YES);
            return other(dialog);
        };
    }

    ulvo::testing::ScratchFolder folder;
    ryn::testing::ConvertFixture descriptors;
};

TEST_F(HandlerSetupTest, AnRk99TakesTheSetupsOfItsVariantsButAVariantRefusesAnRk99Setup)
{
    // `logger` is the type the fake logger reports, `setup` the type in the file, and `uploads`
    // the expected outcome.
    struct Row
    {
        std::int32_t logger;
        std::uint16_t setup;
        bool uploads;
    };
    // The rule runs one way: logger 3 takes setups 15 and 22, while loggers 15 and 30 refuse a
    // setup 3.
    for (const Row& row : {Row{3, 15, true}, Row{15, 3, false}, Row{3, 22, true}, Row{kRk3, 3, false}})
    {
        // A fresh script for each row, otherwise an upload recorded for an earlier row would still
        // be in `uploaded`.
        script = CommsScript{};
        script.loggerType = row.logger;
        const std::string path = kvtSetup("rk99-" + std::to_string(row.setup) + ".kvt", row.setup);
        bool mismatch = false;
        ModalAnswers answers(confirmingAnd(
            [&mismatch](wxDialog* dialog)
            {
                // The refusal shows as a custom dialog. Cancelling it ends the attempt, where
                // answering Retry would go back to choosing a logger.
                mismatch = mismatch || dynamic_cast<ulvo::gui::wx::CustomDialog*>(dialog) != nullptr;
                return wxID_CANCEL;
            }));
        EXPECT_EQ(handler->programSetupFile(ulvo::String(path), ulvo::String(path)), row.uploads)
            << row.setup;
        EXPECT_TRUE(waitIdle());
        EXPECT_EQ(mismatch, !row.uploads) << row.setup << seenText(answers.seen);
        // A refused setup must leave the list empty, and an accepted one is sent once, from the
        // very path given.
        EXPECT_EQ(script.uploaded,
                  row.uploads ? std::vector<ulvo::String>{ulvo::String(path)} : std::vector<ulvo::String>{})
            << row.setup;
        closeTopWindows();
        runPosted();
    }
}

TEST_F(HandlerSetupTest, ChoosingAnotherLoggerAfterAMismatchUploadsWithoutAskingAgain)
{
    script.loggerType = 25;
    // Both factories share `script`, so an upload through either is recorded there. This one has
    // its own type, while the first logger reports the 25 set above.
    auto matching = ulvo::RCPtr<FakeFactory>(new FakeFactory(L"RK3", script));
    matching->loggerType = kRk3;
    found = {logger, matching};
    const std::string path = kvtSetup("rk3.kvt", kRk3);
    int confirmations = 0;
    int selections = 0;
    ModalAnswers answers(
        [&](wxDialog* dialog) -> int
        {
            // Counts the confirmation and then answers Yes: the comma yields its right-hand value.
            if (dynamic_cast<wxMessageDialog*>(dialog))
                return ++confirmations, wxID_YES;
            // Retry asks for another logger, which brings the selection dialog up a second time.
            if (dynamic_cast<ulvo::gui::wx::CustomDialog*>(dialog))
                return wxID_RETRY;
            if (auto* select = dynamic_cast<ryn::LoggerSelectDialog*>(dialog))
            {
                // The counter goes up after the comparison: the first selection takes the
                // mismatched logger and the second the matching one.
                select->selectFactory(selections++ == 0 ? found[0] : found[1]);
                return wxID_OK;
            }
            return wxID_CANCEL;
        });
    EXPECT_TRUE(handler->programSetupFile(ulvo::String(path), ulvo::String(path)));
    EXPECT_TRUE(waitIdle());
    // Two selections but one confirmation: the Yes given earlier still holds for the second
    // logger.
    EXPECT_EQ(confirmations, 1) << seenText(answers.seen);
    EXPECT_EQ(selections, 2);
    EXPECT_EQ(handler->selectedLogger().get(), matching.get());
    EXPECT_EQ(script.uploaded, std::vector<ulvo::String>{ulvo::String(path)});
}

TEST_F(HandlerSetupTest, ASetupThatMayNotBeProgrammedOrWhoseRatesAreDeclinedIsNotSent)
{
    const std::string badRates = kvtSetup("rates.kvt", kRk3, true);
    // A setup only the password of "Engineers" may program.
    const std::string locked = folder / "locked.kps";
    {
        // The block destroys the setup once it is saved, so the handler later opens a file nobody
        // here still holds.
        const std::unique_ptr<ryn::LoggerSetupKps> setup = fromDescriptor(1);
        // Builds a small tree under the root of the setup: the access list, in it the group with
        // its name and password record, and in the group the right "program_setup" set to 1.
        BL5_Item acl = Brindle5::Item::appendItem(BL5_getRoot(setup->setupFile()->session().handle()), 254);
        const std::uint16_t format = 0;
        BL5_setValue(acl, 8032, &format, sizeof format);
        BL5_Item group = Brindle5::Item::appendItem(acl, 110);
        BL5_setUtf8(group, 1002, "Engineers");
        BL5_setUtf8(group, 2012, ryn::makePasswordRecord("0", "handler-salt", "secret").c_str());
        BL5_Item right = Brindle5::Item::appendItem(group, 255);
        BL5_setUtf8(right, 1002, "program_setup");
        const std::uint8_t allowed = 1;
        BL5_setValue(right, 1097, &allowed, 1);
        ASSERT_TRUE(setup->save(ulvo::String(locked)));
    }
    script.loggerType = kRk3;
    struct Row
    {
        // A reference, so the strings must outlive the rows, as both locals above do.
        const std::string& path;
        std::vector<ulvo::String> seen;
    };
    const ulvo::String ratesQuestion =
        L"Range of rates in setup is invalid.\n\nUse the setup editor to resolve the "
        L"problem.\nContinue anyway and attempt to fix the problem if possible?";
    // The first file stops at the question about rates, answered No, and the second at the
    // password dialog, which is cancelled.
    for (const Row& row : {Row{badRates, {ratesQuestion}}, Row{locked, {L"[Password Required]"}}})
    {
        ModalAnswers answers(confirmingAnd(
            [](wxDialog* dialog) { return dynamic_cast<wxMessageDialog*>(dialog) ? wxID_NO : wxID_CANCEL; }));
        EXPECT_FALSE(handler->programSetupFile(ulvo::String(row.path), ulvo::String(row.path)));
        EXPECT_TRUE(waitIdle());
        // The first dialog is the confirmation that confirmingAnd() accepts. Without it, only what
        // the row expects is left.
        answers.seen.erase(answers.seen.begin());
        EXPECT_EQ(answers.seen, row.seen) << row.path << seenText(answers.seen);
        EXPECT_TRUE(script.uploaded.empty()) << row.path;
    }
}

TEST_F(HandlerSetupTest, ASchemaBasedSetupForTheLoggersDescriptorGoesUnchanged)
{
    script.loggerType = 33;
    const std::string path = folder / "car.kps";
    ASSERT_TRUE(fromDescriptor(1)->save(ulvo::String(path)));
    // Called when the descriptor is read. It makes the same version 1 the saved setup was made
    // from, so there is nothing to convert.
    script.descriptor = [this] { return fromDescriptor(1); };
    ModalAnswers answers(confirmingAnd([](wxDialog*) { return wxID_CANCEL; }));
    // The two paths differ on purpose: the setup is read from the first, and the second, as the
    // check on `uploaded` shows, is the one handed to the upload.
    ASSERT_TRUE(handler->programSetupFile(ulvo::String(path), L"/nowhere/upload.kps"));
    EXPECT_TRUE(waitIdle());
    // The descriptor must be read before the upload, since the comparison decides what is sent.
    EXPECT_EQ(script.operations, (std::vector<std::string>{"descriptor", "upload"}));
    EXPECT_EQ(script.uploaded, std::vector<ulvo::String>{L"/nowhere/upload.kps"});
    // Only the confirmation was shown, so no conversion was offered.
    EXPECT_EQ(answers.seen.size(), 1u);
}

TEST_F(HandlerSetupTest, AConvertedSetupWhoseSaveIsCancelledIsNotSent)
{
    script.loggerType = 33;
    const std::string path = folder / "car.kps";
    ASSERT_TRUE(fromDescriptor(1)->save(ulvo::String(path)));
    // Version 2 against a setup of version 1 brings up the conversion dialog.
    script.descriptor = [this] { return fromDescriptor(2); };
    ModalAnswers answers(confirmingAnd(
        [](wxDialog* dialog)
        { return dynamic_cast<ryn::kps::SetupConversionDialog*>(dialog) ? wxID_OK : wxID_CANCEL; }));
    // True although nothing is sent in the end: the descriptor read has begun, and the save is
    // cancelled only after it.
    ASSERT_TRUE(handler->programSetupFile(ulvo::String(path), ulvo::String(path)));
    EXPECT_TRUE(waitIdle());
    EXPECT_TRUE(isTitled(answers.seen, L"Save Setup")) << ::testing::PrintToString(answers.seen);
    EXPECT_EQ(script.operations, std::vector<std::string>{"descriptor"});
    // The cancelled save must not leave a converted copy behind.
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(HandlerSetupTest, ADownloadedSetupOpensOnlyWhenTheUserSaysSo)
{
    // The bytes of a real setup file, which the fake logger hands back as its own.
    script.setupFile = readAll(kvtSetup("logger.kvt", kRk3));
    for (const int answer : {wxID_NO, wxID_YES})
    {
        // The frame is shared by both passes, so what the first opened must not count for the
        // second.
        fakeFrame->openedSetups.clear();
        ulvo::String question;
        ModalAnswers answers(
            [&](wxDialog* dialog) -> int
            {
                if (auto* browse = dynamic_cast<BrowseLogFileDialog*>(dialog))
                {
                    // The path has no extension, and the check of the question below therefore
                    // stops after "downloaded", without a closing quote.
                    browse->setPath(ulvo::String(folder / "downloaded"));
                    return int(BrowseLogFileDialog::kOk);
                }
                if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
                    question = box->GetMessage();
                // Every dialog but the browse one gets the answer under test, among them the
                // question whether to open the setup.
                return answer;
            });
        handler->downloadSetup();
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(question.StartsWith(L"Open 'downloaded")) << question;
        // Fatal, because the Yes pass reads the first element next.
        ASSERT_EQ(fakeFrame->openedSetups.size(), answer == wxID_YES ? 1u : 0u);
        if (answer == wxID_YES)
        {
            EXPECT_TRUE(wxFileExists(fakeFrame->openedSetups[0]));
        }
        EXPECT_EQ(leftoverTempFiles(), 0);
    }
}

TEST_F(HandlerSetupTest, AFailedBaseSetupReadStillCallsBackWithNoSetup)
{
    script.descriptor = [this] { return fromDescriptor(1); };
    // The descriptor is available in both passes, so the result code alone decides whether a setup
    // is handed over.
    for (const ryn::LoggerResult::Code code : {ryn::LoggerResult::Failed, ryn::LoggerResult::Success})
    {
        script.code = code;
        // One entry for each call, so comparing it with a single value also proves that the
        // callback ran exactly once.
        std::vector<bool> withSetup;
        bool dialogShown = false;
        ModalAnswers answers([](wxDialog*) { return wxID_CANCEL; });
        handler->makeBaseSetupFromLogger(
            [&](std::unique_ptr<ryn::LoggerSetup> setup, const ryn::LoggerResult& result)
            {
                withSetup.push_back(setup != nullptr);
                // Read inside the callback, to show that the progress dialog is still up when the
                // caller gets the result.
                dialogShown = handler->currentProgressDialog() && handler->currentProgressDialog()->IsShown();
                EXPECT_EQ(result.code(), code);
            });
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(withSetup, std::vector<bool>{code == ryn::LoggerResult::Success});
        EXPECT_TRUE(dialogShown);
        // The progress dialog can outlast the callback and would otherwise be found by the next
        // pass.
        closeTopWindows();
        runPosted();
    }
}

TEST_F(HandlerSetupTest, ExtractingASetupWhoseSaveIsCancelledOpensNoEditor)
{
    ulvo::testing::FixtureFolder logs;
    ASSERT_TRUE(logs.generate("basic", {}, "make_vmf.py"));
    const std::string log = logs.path("basic.vmf");
    ModalAnswers answers(
        [&](wxDialog* dialog) -> int
        {
            auto* browse = dynamic_cast<BrowseLogFileDialog*>(dialog);
            // The title is checked along with the class, so that only the choice of the log is
            // accepted and "Save Setup" is cancelled.
            if (browse && dialog->GetTitle() == L"Choose Log File (Extract Setup)")
            {
                browse->setPath(ulvo::String(log));
                return int(BrowseLogFileDialog::kOk);
            }
            return wxID_CANCEL;
        });
    // No wait follows: both dialogs have been answered and the handler is idle again when the call
    // returns.
    handler->extractSetupFromLog();
    EXPECT_EQ(answers.seen,
              (std::vector<ulvo::String>{L"[Choose Log File (Extract Setup)]", L"[Save Setup]"}))
        << seenText(answers.seen);
    // An editor opens only for a setup that was saved, so the cancelled save must leave this list
    // empty.
    EXPECT_TRUE(fakeFrame->openedSetups.empty());
    EXPECT_FALSE(handler->busy());
}

} // namespace
