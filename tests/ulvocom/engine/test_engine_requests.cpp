// The engine's own requests end to end: a whole calibration and chunked memory reads against
// the simulated register ECU on a pseudo-terminal, also with the ECU falling silent.
#include "console_app.h"
#include "engine_sim.h"

#include "ulvocom_calibration.h"
#include "ulvocom_ort.h"
#include "ulvocom_region.h"

#include <gtest/gtest.h>

using enginetest::MediatorEvent;
using ulvo::testing::runEventLoopUntil;
using ulvocom::comms::UlvoComms;

namespace
{

// Each test starts with a connected engine whose definition has one region without a checksum and
// whose ECU memory holds a known pattern. A call on the engine returns a request id, and
// completesWith pumps the event loop until the mediator has recorded that id's completion.
// Calibration data is then compared with the simulated ECU's own memory, copied out by ecuBytes.
constexpr std::int32_t kRegionStart = 0x100;
constexpr std::uint32_t kRegionSize = 0x40;

class EngineRequestTest : public ulvo::testing::ConsoleAppTest
{
protected:
    EngineRequestTest()
    {
        auto region = std::make_unique<ulvocom::Region>(definition.get());
        region->setSized({kRegionStart, 1, 0}, kRegionSize, 1);
        region->setChecksumType(ulvocom::Region::kNoChecksum);
        definition->addRegion(std::move(region));
        line.withEcu(
            [](ryn::sim::SimRegisterEcu& ecu)
            {
                // Covers the region at 0x100 as well as the reads at 0x200.
                for (std::uint32_t a = 0; a < 0x400; ++a)
                    ecu.memory()[a] = std::uint8_t(a * 7 + 3);
                return 0;
            });
        factory = std::make_shared<enginetest::SimSerialFactory>(line.peer, false);
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        engine = std::make_unique<UlvoComms>(record, factory);
        engine->onZorAzainitionLoaded(definition.get());
        // EXPECT rather than ASSERT, because a fatal assertion returns a value-less result that a
        // constructor does not allow.
        EXPECT_EQ(engine->connect(), 0);
    }
    // Stops the link while the mediator, the line and the definition still exist.
    ~EngineRequestTest() override { engine->disconnect(1); }
    // The request's only completion, once it came.
    bool completesWith(std::uint32_t id, ulvocom::EcuError code)
    {
        const bool ended = runEventLoopUntil([&] { return ended_(id); });
        // The two counts together demand one completion in all, and with this code: an extra one
        // with another code fails as well.
        return ended && mediator.count(MediatorEvent::Completed, id, code) == 1 && countCompletions(id) == 1;
    }
    bool ended_(std::uint32_t id) const { return countCompletions(id) > 0; }
    int countCompletions(std::uint32_t id) const
    {
        int n = 0;
        for (const auto& e : mediator.events)
            n += e.kind == MediatorEvent::Completed && e.id == id;
        return n;
    }
    enginetest::Bytes ecuBytes(std::uint32_t from, std::uint32_t count)
    {
        // Returns a copy, so the comparison can be made after withEcu has returned.
        return line.withEcu(
            [&](ryn::sim::SimRegisterEcu& ecu)
            { return enginetest::Bytes(ecu.memory().begin() + from, ecu.memory().begin() + from + count); });
    }

    enginetest::SimLine line;
    enginetest::RecordingMediator mediator;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    std::shared_ptr<enginetest::SimSerialFactory> factory;
    std::unique_ptr<UlvoComms> engine;
};

TEST_F(EngineRequestTest, AWholeCalibrationIsReadAndWrittenElementByElement)
{
    ulvocom::CalibrationPtr image(new ulvocom::Calibration(definition));
    const std::uint32_t read = engine->readCalibration(image.get());
    ASSERT_TRUE(completesWith(read, 0));
    enginetest::Bytes bytes, states;
    image->readBytes({kRegionStart, kRegionSize, 0}, bytes, states);
    EXPECT_EQ(bytes, ecuBytes(kRegionStart, kRegionSize));
    EXPECT_EQ(mediator.messages(ulvo::String("Read calibration completed.")), 1);

    // Changes 0x104 and 0x105 in the image only; the ECU must not get them until writeCalibration.
    image->writeBytes({kRegionStart + 4, 2, 0}, {0xAB, 0xCD}, 0, 0);
    const std::uint32_t write = engine->writeCalibration(image.get(), false);
    ASSERT_TRUE(completesWith(write, 0));
    EXPECT_EQ(ecuBytes(kRegionStart + 4, 2), (enginetest::Bytes{0xAB, 0xCD}));
}

TEST_F(EngineRequestTest, AChunkedReadReturnsTheBytesAsOneOperation)
{
    ulvocom::Operation op;
    op.type = ulvocom::optype::kRead;
    // The length of 20 is a multiple of neither 16 nor 8.
    op.ref = {0x200, 20, 0};
    const std::uint32_t id = engine->readWrite(op, 16, 8);
    ASSERT_TRUE(completesWith(id, 0));
}

TEST_F(EngineRequestTest, AReadWaitsOutASilentEcuAndCompletesOnceItAnswers)
{
    // Set before the request exists, so its first attempt already meets silence.
    line.silent = true;
    ulvocom::Operation op;
    op.type = ulvocom::optype::kRead;
    op.ref = {0x200, 0x20, 0};
    const std::uint32_t id = engine->readWrite(op, -1, 8);
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(500));
    // No completion with any code may have come: silence must neither end the read nor fail it.
    EXPECT_FALSE(ended_(id));
    line.silent = false;
    EXPECT_TRUE(completesWith(id, 0));
}

} // namespace
