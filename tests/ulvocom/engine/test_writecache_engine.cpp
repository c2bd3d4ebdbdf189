// Cached writes through the whole engine to a simulated register ECU, the test's main thread
// playing the GUI thread.
#include "console_app.h"
#include "engine_sim.h"

#include "ulvocom_ort.h"
#include "ulvocom_writecache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

using namespace std::chrono_literals;
using ulvo::testing::runEventLoopUntil;
using ulvocom::EcuDataRef;

namespace
{

// The fixture builds a real engine on a simulated serial line and connects it for each test. The
// tests must keep pumping the event loop, since their main thread stands in for the GUI thread.
class WriteCacheEngineTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        // The definition is loaded before connect(), and a non-zero connect result ends the test
        // before its body runs.
        factory = std::make_shared<enginetest::SimSerialFactory>(line.peer, false);
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        engine = std::make_unique<ulvocom::comms::UlvoComms>(record, factory);
        engine->onZorAzainitionLoaded(definition.get());
        ASSERT_EQ(engine->connect(), 0);
    }
    void TearDown() override { engine->disconnect(1); }

    std::vector<std::uint8_t> memory(std::uint32_t from, std::uint32_t count)
    {
        // The bytes are copied inside the callback and returned by value, so a caller compares a
        // snapshot and not live ECU memory.
        return line.withEcu(
            [&](ryn::sim::SimRegisterEcu& ecu) {
                return std::vector<std::uint8_t>(ecu.memory().begin() + from,
                                                 ecu.memory().begin() + from + count);
            });
    }
    void cacheWrite(std::uint32_t address, std::vector<std::uint8_t> bytes)
    {
        engine->cacheWrite(EcuDataRef{std::int32_t(address), std::uint32_t(bytes.size()), 0}, bytes);
    }

    // Members are destroyed in reverse order, so the engine goes first, while the line, mediator
    // and definition it was given still exist.
    enginetest::SimLine line;
    enginetest::RecordingMediator mediator;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    std::shared_ptr<enginetest::SimSerialFactory> factory;
    std::unique_ptr<ulvocom::comms::UlvoComms> engine;
};

TEST_F(WriteCacheEngineTest, CachedWritesLandInTheEcuByteForByte)
{
    // Starting from the ECU's own content means bytes that no write touches are checked too.
    std::vector<std::uint8_t> image = memory(0x100, 0x80);
    std::mt19937 random(5);
    // The fixed seed repeats the same sequence on every run. Writes may overlap, and the later one
    // must win, as it does in the image.
    for (int i = 0; i < 60; ++i)
    {
        // The largest offset is 0x7B and the largest count 4, so the last byte touched is 0x7E,
        // inside the 0x80 byte image.
        const std::uint32_t offset = random() % 0x7C;
        const std::uint32_t count = 1 + random() % 4;
        std::vector<std::uint8_t> bytes(count);
        for (auto& b : bytes)
            b = std::uint8_t(random());
        std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
        cacheWrite(0x100 + offset, bytes);
    }
    ASSERT_TRUE(runEventLoopUntil([&] { return engine->isWriteCacheEmpty(); }, 20s));
    EXPECT_EQ(memory(0x100, 0x80), image);
}

TEST_F(WriteCacheEngineTest, ALinkDroppedMidFlushIsReportedAndTheWritesGoOutOnceItIsBack)
{
    cacheWrite(0x100, {9});
    ASSERT_TRUE(runEventLoopUntil([&] { return engine->isWriteCacheEmpty(); }, 20s));
    line.silent = true;
    cacheWrite(0x140, {1, 2, 3});
    const auto lost = [&] { return (engine->status() & ulvocom::commsstatus::kLost) != 0; };
    ASSERT_TRUE(runEventLoopUntil(lost, 20s));
    // The write that failed must still be held in the cache, or nothing would be left to send when
    // the line answers again.
    EXPECT_TRUE(engine->isRangeCached(EcuDataRef{0x140, 3, 0}));
    line.silent = false;
    ASSERT_TRUE(runEventLoopUntil([&] { return engine->isWriteCacheEmpty(); }, 20s));
    EXPECT_EQ(memory(0x140, 3), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(WriteCacheEngineTest, WritersOnFourThreadsAgainstTheEngine)
{
    std::atomic<int> running{4};
    std::vector<std::thread> writers;
    for (std::uint32_t t = 0; t < 4; ++t)
        writers.emplace_back(
            [&, t]
            {
                for (std::uint32_t i = 0; i < 64; ++i)
                {
                    // Each thread owns 64 addresses, and the value equals the offset from 0x200: t
                    // = 2, i = 5 writes 133 (0x85) to 0x285.
                    cacheWrite(0x200 + t * 0x40 + i, {std::uint8_t(t * 64 + i)});
                    engine->isRangeCached(EcuDataRef{std::int32_t(0x200 + t * 0x40), 8, 0});
                }
                // Counting down after the last write matters, because the cache can also be empty
                // for a moment between two writes.
                --running;
            });
    ASSERT_TRUE(runEventLoopUntil([&] { return running == 0 && engine->isWriteCacheEmpty(); }, 8s));
    for (auto& writer : writers)
        writer.join();
    const std::vector<std::uint8_t> written = memory(0x200, 0x100);
    for (std::uint32_t i = 0; i < 0x100; ++i)
        EXPECT_EQ(written[i], std::uint8_t(i)) << i;
}

} // namespace
