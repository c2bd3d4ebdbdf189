// The bulk transfer request: preparing its file, the texts it announces and how it ends before
// and after its handler exists.
#include "console_app.h"
#include "engine_sim.h"
#include "scratch_folder.h"

#include "ulvocom_blockxferrequest.h"

#include <gtest/gtest.h>

using enginetest::MediatorEvent;
using ulvocom::Operation;
using ulvocom::comms::BlockXferRequest;
using ulvocom::comms::UlvoComms;

namespace
{

class BlockXferRequestTest : public ulvo::testing::ConsoleAppTest
{
protected:
    BlockXferRequestTest()
    {
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        engine = std::make_unique<UlvoComms>(record, factory);
    }
    bool completedWith(const BlockXferRequest& request, ulvocom::EcuError code) const
    {
        return mediator.count(MediatorEvent::Completed, request.id(), code) == 1;
    }
    bool said(const char* text, std::uint32_t level) const
    {
        for (const auto& e : mediator.events)
            if (e.kind == MediatorEvent::Message && e.text == ulvo::String(text) && e.value == level)
                return true;
        return false;
    }

    enginetest::RecordingMediator mediator;
    std::shared_ptr<enginetest::SimSerialFactory> factory =
        std::make_shared<enginetest::SimSerialFactory>("/dev/null", false);
    std::unique_ptr<UlvoComms> engine;
};

TEST(BlockXferFileTypes, NamesTheKnownTypesAndNumbersTheOthers)
{
    EXPECT_EQ(BlockXferRequest::fileTypeName(9), ulvo::String("ECU Identity"));
    EXPECT_EQ(BlockXferRequest::fileTypeName(0), ulvo::String("Logger Setup"));
    EXPECT_EQ(BlockXferRequest::fileTypeName(20), ulvo::String("type 20"));
    EXPECT_EQ(BlockXferRequest::fileTypeName(-1), ulvo::String());
}

TEST_F(BlockXferRequestTest, AFileThatCannotBeOpenedEndsWith15)
{
    BlockXferRequest request(*engine, ulvo::String("/nonexistent/firmware.fin"), 0, 0);
    Operation op;
    EXPECT_FALSE(request.fillOperation(op));
    EXPECT_TRUE(completedWith(request, BlockXferRequest::kPreparationFailed));
    EXPECT_EQ(mediator.count(MediatorEvent::Message, request.id(), 3), 1);
    EXPECT_FALSE(request.hasOperationToSend());
}

TEST_F(BlockXferRequestTest, AnAbortBeforeTheTransferStartsEndsTheRequestAtOnce)
{
    BlockXferRequest request(*engine, ulvo::String(), 7, 1);
    request.cancel();
    EXPECT_TRUE(completedWith(request, ulvocom::ecuerror::kAborted));
    EXPECT_FALSE(request.hasOperationToSend());
}

TEST_F(BlockXferRequestTest, AnnouncesTheTransferAndItsEnd)
{
    ulvo::testing::ScratchFolder folder;
    struct Case
    {
        int type;
        std::int32_t fileType;
        ulvocom::EcuError result;
        const char* start;
        const char* end;
    };
    for (const Case& c :
         {// A serial link has no frames for numbered files: the read ends as it starts.
          Case{11, 9, 0, "Reading File (type ECU Identity)...", "File download failed with code 0x00000010."},
          Case{11, 20, 5, "Reading File (type type 20)...", "File download failed with code 0x00000010."},
          Case{1, -1, 12, "Receiving Log...", "Nothing to download; the log is empty."},
          Case{7, -1, 12, "Erasing Log...", "Nothing to erase; the log is empty."},
          Case{8, -1, ulvocom::ecuerror::kAborted, "Receiving Engine History Log...",
               "Engine History Log download aborted."}})
    {
        mediator.events.clear();
        const ulvo::String path = c.type == 7 ? ulvo::String() : ulvo::String(folder / "out.bin");
        BlockXferRequest request(*engine, path, c.type, 0, c.fileType);
        Operation op;
        request.fillOperation(op);
        request.complete(c.result);
        EXPECT_TRUE(said(c.start, 0)) << c.start;
        EXPECT_TRUE(said(c.end, 0)) << c.end;
    }
}

} // namespace
