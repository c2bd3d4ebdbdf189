// "Download Log" with two MZ90-family adapters plugged in: the search offers both loggers, and a
// link made without a port asks for one of the adapters in "Select Port" and opens the one chosen.
#include "handler_fixture.h"

#include "fake_ftdi.h"
#include "fake_libusb.h"
#include "logger_factory_ports.h"
#include "logger_mediatorwindows.h"
#include "logger_selectdialog.h"
#include "logger_selectportdialog.h"
#include "mediator_mediatorui.h"

#include "os/drives.h"

#include <gtest/gtest.h>

namespace
{

// The tests see which adapter a link opened from `baudRate`: it stays empty on a chip that was
// left alone. Both fake chips go onto the bus before each test, and download() runs the whole
// command, leaving the dialogs it met in `seen`.
class Mz90PortChoiceTest : public LoggerDownloadTest
{
protected:
    void SetUp() override
    {
        LoggerDownloadTest::SetUp();
        // An empty list gives the test zero drives. It is not the same as the nullopt in TearDown,
        // which takes the override away again.
        platform::setDriveRootsForTest(std::vector<std::string>{});
        mz90 = ftdi->addChip("MZ90", "MZ90A1");
        mz91 = ftdi->addChip("MZ91", "MZ91B2");
        ryn::setMediatorUi(&windows);
    }
    void TearDown() override
    {
        LoggerDownloadTest::TearDown();
        // The global pointer is cleared here because `windows` is a member and is destroyed with
        // the fixture right after TearDown.
        ryn::setMediatorUi(nullptr);
        platform::setDriveRootsForTest(std::nullopt);
    }

    // Runs "Download Log" with `answer` answering its dialogs; a link still running once the
    // dialogs are answered is stopped, as the progress dialog's button does.
    void download(std::function<int(wxDialog*)> answer)
    {
        // Must live until the end of the method, since dialogs can also open while the loops below
        // pump events.
        ModalAnswers answers(std::move(answer));
        handler->downloadLog();
        // Ends as soon as either chip has a baud rate or the handler is idle. 2000 turns of 5 ms
        // bound the wait, so a link that opens no port gives up after ten seconds or a little
        // more.
        for (int i = 0; i < 2000 && handler->busy() && !mz91->baudRate && !mz90->baudRate; ++i)
        {
            wxTheApp->Yield(true);
            runPosted();
            wxMilliSleep(5);
        }
        if (ryn::LoggerComms* comms = handler->comms())
            comms->stop();
        // The wait is bounded, so a handler that does not finish fails the check below and does
        // not hang the run.
        for (int i = 0; i < 12 && handler->busy(); ++i)
            waitIdle();
        EXPECT_FALSE(handler->busy());
        seen = answers.seen;
    }

    ryn::sim::ScopedUsbBus usb;
    // Members are built before SetUp, which adds the chips to this bus, and destroyed after
    // TearDown.
    ryn::sim::ScopedFtdiBus ftdi;
    std::shared_ptr<ryn::sim::FakeFtdiChip> mz90;
    std::shared_ptr<ryn::sim::FakeFtdiChip> mz91;
    ryn::MediatorWindows windows;
    std::vector<ulvo::String> seen;
};

TEST_F(Mz90PortChoiceTest, TheSearchOffersBothAdaptersAsLoggers)
{
    // The other tests hand over a factory in `found`. With the source set to null, the loggers
    // offered come from the chips on the fake bus.
    handler->setFactorySource(nullptr);
    std::vector<ulvo::String> offered;
    download(
        [&offered](wxDialog* dialog)
        {
            if (auto* select = dynamic_cast<ryn::LoggerSelectDialog*>(dialog))
            {
                grabScreen(dialog, "select_logger");
                for (int row = 0; row < select->panel()->model().count(); ++row)
                    offered.push_back(select->panel()->model().element(row)->name());
            }
            // Cancelling here ends the command at the selection, so both baud rates must still be
            // empty.
            return wxID_CANCEL;
        });
    EXPECT_EQ(seen, std::vector<ulvo::String>{L"[Select Logger]"});
    EXPECT_EQ(offered, (std::vector<ulvo::String>{L"MZ90 (MZ90A1)", L"MZ91 (MZ91B2)"}));
    EXPECT_FALSE(mz90->baudRate);
    EXPECT_FALSE(mz91->baudRate);
}

TEST_F(Mz90PortChoiceTest, ALinkWithoutAPortOpensTheAdapterChosenInSelectPort)
{
    // With this one factory no "Select Logger" dialog appears: `seen` holds "Select Port" alone.
    found = {ulvo::RCPtr<const ryn::LoggerFactory>(new ryn::LoggerFactoryMZ90(L"MZ90", L"", L""))};
    std::vector<ulvo::String> ports;
    download(
        [&ports](wxDialog* dialog)
        {
            auto* choice = dynamic_cast<ryn::SelectPortDialog*>(dialog);
            if (!choice)
                return int(wxID_CANCEL);
            grabScreen(dialog, "select_port");
            for (int row = 0; row < choice->model().count(); ++row)
                ports.push_back(choice->model().element(row).name);
            // Rows count from 0, so index 1 is MZ91. Taking the second row shows that the choice
            // is honoured, as opening the first adapter regardless would set the rate on `mz90`.
            ulvo::ModelSelection second;
            second.add(choice->model().index(1, 0));
            second.setCurrent(choice->model().index(1, 0));
            choice->grid()->setSelection(second);
            return int(wxID_OK);
        });
    EXPECT_EQ(seen, std::vector<ulvo::String>{L"[Select Port]"});
    EXPECT_EQ(ports, (std::vector<ulvo::String>{L"MZ90", L"MZ91"}));
    EXPECT_FALSE(mz90->baudRate);
    EXPECT_EQ(mz91->baudRate, 38400u);
}

TEST_F(Mz90PortChoiceTest, NoAdapterChosenEndsTheDownloadWithoutOpeningEither)
{
    found = {ulvo::RCPtr<const ryn::LoggerFactory>(new ryn::LoggerFactoryMZ90(L"MZ90", L"", L""))};
    download([](wxDialog*) { return int(wxID_CANCEL); });
    EXPECT_EQ(seen, std::vector<ulvo::String>{L"[Select Port]"});
    EXPECT_FALSE(mz90->baudRate);
    EXPECT_FALSE(mz91->baudRate);
    // A cancelled download must also remove the temporary files it may have made.
    EXPECT_EQ(leftoverTempFiles(), 0);
}

} // namespace
