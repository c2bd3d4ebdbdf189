// The facade's answers without and with a layer, the write cache's overlap rule, and the ECU log
// processing run with a scripted processor.
#include "engine_files.h"
#include "engine_sim.h"

#include "ulvocom_commsapi.h"
#include "ulvocom_eculogfile.h"
#include "ulvocom_writecache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{

TEST(CommsApi, WithoutALayerItAnswersClosedAndCheckedCallsThrow)
{
    ulvocom::CommsApi api;
    EXPECT_EQ(api.state(), 0);
    EXPECT_FALSE(api.isPassive());
    EXPECT_TRUE(api.identity().empty());
    api.cancelRequest(3);
    try
    {
        api.identify();
        FAIL() << "no exception";
    }
    catch (const ulvo::InternalException& e)
    {
        EXPECT_EQ(ulvo::String(e.message()), "Comms protocol layer not created");
    }
}

// A layer whose status the test sets.
class StatusEngine : public ulvocom::comms::UlvoComms
{
public:
    using UlvoComms::UlvoComms;
    std::uint32_t status() const override { return fixedStatus; }
    std::uint32_t fixedStatus = 0;
};

class StatusFactory : public ulvocom::UlvoCommsFactory
{
public:
    StatusFactory() : UlvoCommsFactory(ulvocom::ConnectionDescription{"test", 0, 0, 0, 0}) {}
    std::unique_ptr<ulvocom::Comms> createComms(const ulvocom::CommsConstruction& record) override
    {
        auto engine = std::make_unique<StatusEngine>(record, shared_from_this());
        last = engine.get();
        return engine;
    }
    std::unique_ptr<ulvocom::comms::Port> createPort() override { return nullptr; }
    StatusEngine* last = nullptr;
};

TEST(CommsApi, StateTellsLostBeforeErrorsAndReadiness)
{
    using namespace ulvocom::commsstatus;
    enginetest::RecordingMediator mediator;
    ulvocom::CommsApi api;
    auto factory = std::make_shared<StatusFactory>();
    api.createProtocol(&mediator, factory);
    const std::pair<std::uint32_t, int> cases[] = {
        {0, 0},
        {kReady, 0},
        {kOpen, 1},
        {kOpen | kReady, 2},
        {kOpen | kErrors | kReady, 4},
        {kOpen | kLost | kErrors, 3},
    };
    for (const auto& [status, state] : cases)
    {
        factory->last->fixedStatus = status;
        EXPECT_EQ(api.state(), state) << status;
    }
    factory->last->fixedStatus = kOpen | kReady | kLost;
    EXPECT_FALSE(api.isReady());
    // The forwarders queue real requests and answer their ids.
    EXPECT_NE(api.setPassword("pw"), 0u);
    EXPECT_NE(api.checkSecurity(), 0u);
}

TEST(CommsApi, AFactoryNoSharedPointerOwnsCannotMakeALayer)
{
    enginetest::RecordingMediator mediator;
    ulvocom::CommsConstruction record;
    record.mediator = &mediator;
    StatusFactory unowned;
    EXPECT_THROW(unowned.createComms(record), std::bad_weak_ptr);
}

TEST(WriteCache, ARangeIsCachedWhileAHeldWriteOverlapsOrTouchesIt)
{
    enginetest::RecordingMediator mediator;
    StatusFactory factory;
    auto shared = std::shared_ptr<StatusFactory>(&factory, [](auto*) {});
    ulvocom::CommsConstruction record;
    record.mediator = &mediator;
    ulvocom::comms::UlvoComms engine(record, shared);
    EXPECT_TRUE(engine.isWriteCacheEmpty());
    engine.cacheWrite(ulvocom::EcuDataRef{0x100, 4, 0}, {1, 2, 3, 4});
    struct Case
    {
        ulvocom::EcuDataRef range;
        bool cached;
    };
    const Case cases[] = {
        {{0x100, 1, 0}, true},    {{0x103, 4, 0}, true},  {{0x104, 2, 0}, true},
        {{0xF0, 0x10, 0}, false}, {{0x105, 2, 0}, false}, {{0x100, 4, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine.isRangeCached(c.range), c.cached)
            << std::hex << c.range.address << " " << c.range.page;
    EXPECT_FALSE(engine.isWriteCacheEmpty());
}

class ScriptedProcessor : public ulvocom::ILogProcessor
{
public:
    explicit ScriptedProcessor(std::string& seen) : m_seen(seen) {}
    void process(std::istream& stream, const ulvo::String& logPath, const ulvo::String&) override
    {
        std::ostringstream body;
        body << stream.rdbuf();
        m_seen = body.str().substr(0, 4);
        const std::string corrupt = std::string(logPath.utf8_str()) + ".corrupt";
        if (std::ifstream(corrupt))
            m_seen += "+corrupt";
        if (m_seen.starts_with("FAIL"))
            throw ulvocom::ProcessLogException("processing failed");
    }

private:
    std::string& m_seen;
};

class EcuLogRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ulvocom::setLogProcessorFactory(
            [this](std::uint32_t type, std::uint64_t size, ulvocom::ICalibration*,
                   ulvocom::IProcessLogDelegate*)
            {
                types.push_back(type);
                sizes.push_back(size);
                return std::make_unique<ScriptedProcessor>(seen);
            });
    }
    void TearDown() override { ulvocom::setLogProcessorFactory(nullptr); }

    ulvo::String write(const std::string& name, const std::string& head, std::size_t size,
                       const char* body = "DATA")
    {
        std::string bytes = head + body;
        bytes.resize(size, '\0');
        const auto path = folder.path / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return ulvo::String(path.string());
    }

    enginetest::TestFolder folder{"ryn_eculog_"};
    std::vector<std::uint32_t> types;
    std::vector<std::uint64_t> sizes;
    std::string seen;
};

TEST_F(EcuLogRun, TheLeadingTextChoosesTheTypeAndTheProcessorReadsBehindIt)
{
    const std::pair<std::string, std::uint32_t> cases[] = {
        {"ECU LOGGING FILE V0.01\x1A", 1},
        {"ECU LOGGING FILE V0.06\x1A", 6},
        {"ECU LINEAR LOG FILE V0.01\x1A", 7},
        {"ECU LOG AND SETUP 00v01\x1A", 8},
    };
    for (const auto& [head, type] : cases)
    {
        const ulvo::String path = write("log" + std::to_string(type), head, 300);
        ulvocom::processEcuLogFile(path, path + ".out", nullptr, nullptr);
        EXPECT_EQ(types.back(), type);
        EXPECT_EQ(sizes.back(), 300u);
        EXPECT_EQ(seen, "DATA");
    }
}

TEST_F(EcuLogRun, TheCorruptSideFileIsFoundBesideTheLog)
{
    const ulvo::String path = write("log", "ECU LOG AND SETUP 00v01\x1A", 400);
    std::ofstream(std::string(path.utf8_str()) + ".corrupt") << "1\n";
    ulvocom::processEcuLogFile(path, path + ".out", nullptr, nullptr);
    EXPECT_EQ(seen, "DATA+corrupt");
}

TEST_F(EcuLogRun, RefusedFilesAndProcessorFailuresReachTheCaller)
{
    struct Case
    {
        std::string head;
        std::size_t size;
        const char* body;
        const char* message;
    };
    const Case cases[] = {
        {"ECU LOGGING FILE V0.01\x1A", 256, "DATA", "Log file too small"},
        {"ECU LOGGING FILE V0.09\x1A", 300, "DATA", "Unrecognised file type"},
        {"ECU LOGGING FILE V0.02\x1A", 300, "FAIL", "processing failed"},
    };
    for (const Case& c : cases)
    {
        const ulvo::String path = write("bad", c.head, c.size, c.body);
        try
        {
            ulvocom::processEcuLogFile(path, path + ".out", nullptr, nullptr);
            ADD_FAILURE() << c.message;
        }
        catch (const ulvocom::ProcessLogException& e)
        {
            EXPECT_EQ(ulvo::String(e.message()), c.message);
        }
    }
    EXPECT_EQ(types, (std::vector<std::uint32_t>{2}));
}

} // namespace
