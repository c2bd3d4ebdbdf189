// The blob request driven slot by slot as the engine drives it, against a blob held in memory.
#include "console_app.h"
#include "engine_sim.h"

#include "ulvocom_blobrequest.h"
#include "ulvocom_ort.h"

#include "ulvo_memorystream.h"

#include <gtest/gtest.h>

#include <numeric>

using enginetest::MediatorEvent;
using ulvocom::Operation;
using ulvocom::comms::BlobRequest;
using ulvocom::comms::UlvoComms;
namespace optype = ulvocom::optype;

namespace
{

constexpr std::uint32_t kBlobId = 3;

class BlobRequestTest : public ulvo::testing::ConsoleAppTest
{
protected:
    BlobRequestTest()
    {
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        engine = std::make_unique<UlvoComms>(record, factory);
        definition->setProtocol(ulvocom::OrtProtocolReference{1, 16, 16});
        engine->onZorAzainitionLoaded(definition.get());
    }

    std::unique_ptr<BlobRequest> makeRequest(std::uint32_t capacity, BlobRequest::Mode mode)
    {
        return std::make_unique<BlobRequest>(*engine, ulvo::String(L"Setup"), kBlobId, capacity, stream,
                                             mode);
    }
    void writeSource(std::size_t bytes)
    {
        std::vector<std::uint8_t> data(bytes);
        std::iota(data.begin(), data.end(), std::uint8_t(1));
        stream->write(data.data(), std::int64_t(data.size()));
        stream->seek(0, 0);
    }
    std::vector<std::uint8_t> streamBytes() const
    {
        return {stream->data(), stream->data() + stream->size()};
    }

    // One execution against the blob; failing while `failures` is not 0.
    void execute(Operation& op)
    {
        sent.push_back(op);
        if (failures > 0)
        {
            --failures;
            op.result = ulvocom::ecuerror::kTimeout;
            return;
        }
        op.result = 0;
        EXPECT_EQ(std::any_cast<unsigned int>(op.extra), kBlobId);
        const std::uint32_t at = op.address();
        if (op.type == optype::kBlockRead)
            for (std::uint32_t i = 0; i < op.ref.byteCount; ++i)
                op.answerData.push_back(at + i < blob.size() ? blob[at + i] : 0);
        else if (op.type == optype::kBlockWrite)
        {
            if (blob.size() < at + op.data.size())
                blob.resize(at + op.data.size());
            std::copy(op.data.begin(), op.data.end(), blob.begin() + at);
        }
        else if (op.type == optype::kBlockWriteEnd)
            ++closes;
    }

    // Runs the request as the engine would until it has nothing left for the comms thread;
    // `beforeEach` may abort between operations.
    void run(BlobRequest& request, const std::function<void(int)>& beforeEach = {})
    {
        Operation unused;
        request.fillOperation(unused);
        for (int step = 0; step < 1000 && !request.isDone(); ++step)
        {
            if (beforeEach)
                beforeEach(step);
            Operation op;
            if (!request.hasCommsThreadWork() || !request.fillOperationOnCommsThread(op))
            {
                request.hasOperationToSend();
                continue;
            }
            bool repeat = true;
            bool dropRest = false;
            while (repeat)
            {
                repeat = false;
                execute(op);
                request.afterSend(op, repeat, dropRest);
            }
            bool resend = false;
            request.onResponse(op, resend);
            EXPECT_FALSE(resend);
        }
    }
    int completions(const BlobRequest& request) const
    {
        int n = 0;
        for (const auto& e : mediator.events)
            n += e.kind == MediatorEvent::Completed && e.id == request.id();
        return n;
    }
    bool completedWith(const BlobRequest& request, ulvocom::EcuError code) const
    {
        return completions(request) == 1 && mediator.count(MediatorEvent::Completed, request.id(), code) == 1;
    }

    enginetest::RecordingMediator mediator;
    std::shared_ptr<enginetest::SimSerialFactory> factory =
        std::make_shared<enginetest::SimSerialFactory>("/dev/null", false);
    std::unique_ptr<UlvoComms> engine;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    std::shared_ptr<ulvo::TDynamicMemStream> stream = std::make_shared<ulvo::TDynamicMemStream>();
    std::vector<std::uint8_t> blob;
    std::vector<Operation> sent;
    int failures = 0;
    int closes = 0;
};

TEST_F(BlobRequestTest, AWriteSendsTheHeaderThenPowerOfTwoChunksThenCloses)
{
    writeSource(100);
    auto request = makeRequest(104, BlobRequest::Write);
    run(*request);
    ASSERT_TRUE(completedWith(*request, 0));
    ASSERT_GE(blob.size(), 104u);
    EXPECT_EQ(blob[0] | blob[1] << 8 | blob[2] << 16 | blob[3] << 24, 104);
    std::vector<std::uint8_t> data(100);
    std::iota(data.begin(), data.end(), std::uint8_t(1));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), blob.begin() + 4));
    EXPECT_EQ(closes, 1);
    for (const Operation& op : sent)
    {
        const bool fits = std::has_single_bit(op.ref.byteCount) && op.ref.byteCount <= 16;
        EXPECT_TRUE(op.type != optype::kBlockWrite || fits) << op.ref.byteCount;
    }
    EXPECT_EQ(sent.back().type, optype::kBlockWriteEnd);
    EXPECT_EQ(sent.back().address(), 104u);
    EXPECT_EQ(mediator.messages(L"Blob write completed."), 1);
}

TEST_F(BlobRequestTest, AWriteLargerThanTheBlobIsRefusedBeforeAnythingIsSent)
{
    writeSource(100);
    auto request = makeRequest(103, BlobRequest::Write);
    run(*request);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(completedWith(*request, ulvocom::ecuerror::kAborted));
    EXPECT_EQ(mediator.messages(L"Attempting to write more data than will fit into the blob."), 1);
}

TEST_F(BlobRequestTest, AReadFollowsTheHeaderAndStopsAtItsLength)
{
    blob = {20, 0, 0, 0};
    for (std::uint8_t i = 0; i < 40; ++i)
        blob.push_back(std::uint8_t(0xA0 + i));
    auto request = makeRequest(20, BlobRequest::Read);
    run(*request);
    ASSERT_TRUE(completedWith(*request, 0));
    EXPECT_EQ(streamBytes(), std::vector<std::uint8_t>(blob.begin() + 4, blob.begin() + 20));
    EXPECT_EQ(mediator.messages(L"Blob read completed."), 1);
}

TEST_F(BlobRequestTest, AnErasedBlobReadsAsNothingToDownload)
{
    blob = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    auto request = makeRequest(64, BlobRequest::Read);
    run(*request);
    EXPECT_TRUE(completedWith(*request, BlobRequest::kNothingToDownload));
    EXPECT_EQ(mediator.messages(L"Nothing to download"), 1);
    EXPECT_EQ(stream->size(), 0);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(BlobRequestTest, AbortingAWriteStillClosesTheBlob)
{
    writeSource(100);
    auto request = makeRequest(200, BlobRequest::Write);
    run(*request,
        [&](int step)
        {
            if (step == 2)
                request->cancel();
        });
    EXPECT_TRUE(completedWith(*request, ulvocom::ecuerror::kAborted));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(sent.back().type, optype::kBlockWriteEnd);
    EXPECT_EQ(mediator.messages(L"Blob write aborted."), 1);
}

TEST_F(BlobRequestTest, AFailingChunkIsRepeatedSixteenTimesThenTheWriteClosesWithItsCode)
{
    writeSource(8);
    auto request = makeRequest(64, BlobRequest::Write);
    failures = 1 + BlobRequest::kMaxRepeats;
    run(*request);
    EXPECT_TRUE(completedWith(*request, ulvocom::ecuerror::kTimeout));
    EXPECT_EQ(sent.size(), std::size_t(BlobRequest::kMaxRepeats) + 2);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(mediator.messages(L"Error writing blob at address 00000000."), 1);
}

TEST_F(BlobRequestTest, AnAbortEndsTheRepeatsOfAFailingRead)
{
    blob = {8, 0, 0, 0, 1, 2, 3, 4};
    auto request = makeRequest(64, BlobRequest::Read);
    failures = 1000;
    Operation unused;
    request->fillOperation(unused);
    Operation op;
    ASSERT_TRUE(request->fillOperationOnCommsThread(op));
    bool repeat = false;
    bool dropRest = false;
    for (int i = 0; i < 3; ++i)
    {
        execute(op);
        request->afterSend(op, repeat, dropRest);
        ASSERT_TRUE(repeat);
    }
    request->cancel();
    execute(op);
    repeat = false;
    request->afterSend(op, repeat, dropRest);
    EXPECT_FALSE(repeat);
    bool resend = false;
    request->onResponse(op, resend);
    EXPECT_TRUE(completedWith(*request, ulvocom::ecuerror::kTimeout));
    EXPECT_EQ(mediator.messages(L"Blob read failed with code 0x00002000."), 1);
}

TEST_F(BlobRequestTest, ASinkThatTakesFewerBytesEndsTheReadWithThirteen)
{
    blob = {36, 0, 0, 0};
    blob.resize(36, 7);
    stream = std::make_shared<ulvo::TDynamicMemStream>(16);
    auto request = makeRequest(64, BlobRequest::Read);
    run(*request);
    EXPECT_TRUE(completedWith(*request, BlobRequest::kSinkShort));
}

} // namespace
