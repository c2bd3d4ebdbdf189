// Port flags as link result words, the Ethernet adapter's fixed answers, and the gateway's
// exchanges over an in-process register ECU.
#include "engine_sim.h"
#include "fake_ftdi.h"

#include "ulvocom_gateway.h"
#include "ulvocom_portadapterqueue.h"
#include "ulvocom_replychecks.h"
#include "ulvocom_uethernetfilestream.h"
#include "ulvocom_uethernetportadapter.h"

#include "ulvo_porttrafficmonitor.h"

#include <gtest/gtest.h>

#include <string>

using ulvo::CommsError;
using ulvocom::comms::LinkDirection;
using ulvocom::comms::translateResult;

namespace
{

TEST(LinkResult, PortFlagsBecomeTheLinkResultWord)
{
    struct Case
    {
        ulvo::CommsErrors flags;
        LinkDirection direction;
        bool keepAborted;
        ulvocom::EcuError expected;
    };
    const Case cases[] = {
        {{}, LinkDirection::Receive, false, 0},
        {CommsError::InvalidPort | CommsError::Timeout, LinkDirection::Receive, false, 2},
        {CommsError::Timeout | CommsError::PartialRead, LinkDirection::Receive, false, 0x4006000},
        {CommsError::Timeout, LinkDirection::Receive, false, 0x4002000},
        {CommsError::Aborted, LinkDirection::Send, true, 0x3000000},
        {CommsError::Aborted, LinkDirection::Send, false, 0x2000000},
        {CommsError::PortInUse, LinkDirection::Receive, false, 4},
        {CommsError::PortInUse, LinkDirection::None, false, 4},
        {CommsError::UnsupportedSettings | CommsError::Timeout, LinkDirection::Send, false, 3},
        {CommsError::InvalidTimeouts, LinkDirection::None, false, 3},
        {CommsError::RxParity | CommsError::Frame | CommsError::Break, LinkDirection::Receive, false,
         0x4000700},
        {CommsError::RxOver | CommsError::Overrun | CommsError::TxFull, LinkDirection::Send, false,
         0x2001000},
        {CommsError::IO | CommsError::Mode | CommsError::Failed, LinkDirection::None, false, 0x10008800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translateResult(c.flags, c.direction, c.keepAborted), c.expected)
            << std::hex << c.flags.bits();
}

TEST(EthernetAdapter, OffersTheEcuFileTypesItServes)
{
    ulvocom::PortAdapterUEthernet adapter(ulvocom::UEthernetPortDescriptor{});
    for (const int type : {0, 15})
        EXPECT_FALSE(adapter.supportsCustomInput(type)) << type;
    for (const int type : {1, 14})
        EXPECT_TRUE(adapter.supportsCustomInput(type)) << type;
    EXPECT_EQ(adapter.openCustomOutput(9), nullptr);
    EXPECT_NE(dynamic_cast<ulvocom::UEthernetPortCoProFirmwareOStream*>(adapter.openCustomOutput(2).get()),
              nullptr);
    EXPECT_FALSE(adapter.supportsCustomOutput(9));
    const std::uint32_t before = adapter.readTimeout();
    adapter.setReadTimeout(50);
    EXPECT_EQ(adapter.readTimeout(), before);
    adapter.setReadTimeout(250);
    EXPECT_EQ(adapter.readTimeout(), 250u);
    EXPECT_EQ(adapter.maxPacketLength(), 576u);
    EXPECT_EQ(adapter.typeName(), "Ethernet");
}

TEST(SerialAdapter, ADeviceThatIsNotListedIsNotPresent)
{
    ulvocom::comms::PortAdapterSerial adapter("/dev/ryn-gone", enginetest::simSerialSettings());
    EXPECT_FALSE(adapter.isPresent());
    EXPECT_EQ(adapter.open(), 2u);
}

TEST(FtdiAdapter, FailedReopensReloadTheDriverAtTheThirdAndThenEveryTwentiethFailure)
{
    ryn::sim::ScopedFtdiBus bus;
    auto chip = bus->addChip("ECU link", "E1");
    chip->eepromIds = std::make_pair(std::uint16_t(0x0403), std::uint16_t(0x6001));
    ulvocom::comms::PortAdapterFtdi adapter("E1", enginetest::simSerialSettings());
    ASSERT_EQ(adapter.reopen(), 0u);
    adapter.close();
    bus->available = false;
    std::vector<int> reloadedAt;
    for (int failure = 1; failure <= 25; ++failure)
    {
        const std::size_t before = bus->resets.size();
        EXPECT_NE(adapter.reopen(), 0u);
        if (bus->resets.size() > before)
            reloadedAt.push_back(failure);
    }
    EXPECT_EQ(reloadedAt, (std::vector<int>{3, 23}));
}

TEST(ReplyChecks, TrailersCoverEverythingBeforeThem)
{
    using ulvocom::comms::checkCrc16Trailer;
    using ulvocom::comms::checkCrc8Trailer;
    using ulvocom::comms::checkSum8Trailer;
    // CRC-16/CCITT-FALSE of "123456789" is 0x29B1 (its published check value).
    std::vector<std::uint8_t> digits{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    auto withCrc = digits;
    withCrc.insert(withCrc.end(), {0x29, 0xB1});
    auto withLow = digits;
    withLow.push_back(0xB1);
    const std::vector<std::uint8_t> summed{1, 2, 3, 6}, wrongSum{1, 2, 3, 7}, empty;
    EXPECT_TRUE(checkSum8Trailer({}, summed));
    EXPECT_FALSE(checkSum8Trailer({}, wrongSum));
    EXPECT_FALSE(checkSum8Trailer({}, empty));
    EXPECT_TRUE(checkCrc16Trailer({}, withCrc));
    EXPECT_FALSE(checkCrc16Trailer({}, withLow));
    EXPECT_FALSE(checkCrc16Trailer({}, std::vector<std::uint8_t>{0x29}));
    EXPECT_TRUE(checkCrc8Trailer({}, withLow));
    EXPECT_FALSE(checkCrc8Trailer({}, empty));
}

// The queue base with the rest of the link stubbed.
class QueuedLink : public ulvocom::comms::PortAdapter
{
public:
    ulvocom::EcuError reopen() override { return 0; }
    bool isPresent() override { return true; }
    void setReadTimeout(std::uint32_t) override {}
    std::uint32_t readTimeout() override { return 0; }
    bool hasBlockLink() const override { return false; }
    bool canBatch() const override { return false; }
    bool canStream() const override { return false; }
    std::uint32_t streamWindow() const override { return 0; }
    std::uint32_t baudRate() const override { return 0; }
    void setBaudRate(std::uint32_t) override {}
    std::string typeName() const override { return "queue"; }
    int kind() const override { return -1; }
    std::uint32_t maxPacketLength() const override { return 0; }
};

TEST(QueuedAdapter, ReadsTellNoneSomeOrAllAndWritesStopAtTheQueueLimit)
{
    QueuedLink link;
    ulvo::PortCanRunCheckerAlways always;
    std::uint8_t buffer[4] = {};
    std::uint32_t got = 9;
    EXPECT_EQ(link.read(buffer, 2, &got, always), ulvocom::ecuerror::kTimeout);
    EXPECT_EQ(got, 0u);
    ASSERT_TRUE(link.deliverReceived({7}));
    EXPECT_EQ(link.read(buffer, 2, &got, always), ulvocom::ecuerror::kPartial);
    EXPECT_EQ(got, 1u);
    ASSERT_TRUE(link.deliverReceived({8, 9}));
    EXPECT_EQ(link.read(buffer, 2, &got, always), 0u);
    EXPECT_EQ(buffer[1], 9);

    const std::vector<std::uint8_t> big(5000, 1);
    std::uint32_t written = 0;
    EXPECT_EQ(link.write(big.data(), 5000, &written), 0x1000u);
    EXPECT_EQ(written, 4096u);
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(link.takeTransmitData(out, 4096));
    EXPECT_FALSE(link.takeTransmitData(out, 1));
    EXPECT_EQ(out.size(), 4096u);
}

// The far end in the same process: every write is one or more commands for the simulated ECU,
// every read takes its answer bytes.
class SimPort : public ulvocom::comms::Port
{
public:
    explicit SimPort(ryn::sim::SimRegisterEcu& ecu, std::uint32_t baud = 115200) : m_ecu(ecu), m_baud(baud) {}

    ulvocom::EcuError open() override { return 0; }
    ulvocom::EcuError reopen() override { return 0; }
    void close() override {}
    ulvocom::EcuError read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                           ulvo::PortCanRunChecker&) override
    {
        const auto bytes = m_ecu.read(count);
        std::copy(bytes.begin(), bytes.end(), buffer);
        if (bytesRead)
            *bytesRead = std::uint32_t(bytes.size());
        return bytes.size() == count ? 0 : bytes.empty() ? 0x4002000 : 0x4006000;
    }
    ulvocom::EcuError readAppend(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                                 ulvo::PortCanRunChecker& checker) override
    {
        const std::size_t start = buffer.size();
        buffer.resize(start + count);
        std::uint32_t got = 0;
        const auto result = read(buffer.data() + start, count, &got, checker);
        buffer.resize(start + got);
        return result;
    }
    ulvocom::EcuError writeVector(const std::vector<std::uint8_t>& data) override
    {
        monitor.reportFrame(10, 0, data.data(), std::uint32_t(data.size()), 0);
        enginetest::Bytes pending = data;
        while (const std::size_t n = enginetest::registerCommandLength(pending))
        {
            m_ecu.write(enginetest::Bytes(pending.begin(), pending.begin() + std::ptrdiff_t(n)));
            pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(n));
        }
        return 0;
    }
    ulvocom::EcuError write(const std::uint8_t* data, std::uint32_t count, std::uint32_t*) override
    {
        return writeVector(std::vector<std::uint8_t>(data, data + count));
    }
    void purgeInput() override { m_ecu.read(1 << 16); }
    void settle(std::uint32_t, bool, ulvo::PortCanRunChecker&) override { purgeInput(); }
    void attachMonitor(std::shared_ptr<ulvo::PortTrafficListener> listener) override
    {
        monitor.setListener(std::move(listener));
    }
    bool isPresent() override { return true; }
    void setReadTimeout(std::uint32_t ms) override { m_timeout = ms; }
    std::uint32_t readTimeout() override { return m_timeout; }
    bool hasBlockLink() const override { return false; }
    bool canBatch() const override { return true; }
    bool canStream() const override { return false; }
    std::uint32_t streamWindow() const override { return 0; }
    std::uint32_t baudRate() const override { return m_baud; }
    void setBaudRate(std::uint32_t rate) override { m_baud = rate; }
    std::string typeName() const override { return "COM"; }
    int kind() const override { return 0; }
    std::uint32_t maxPacketLength() const override { return 0; }
    void setMonitorSource(std::uint16_t) override {}

    ulvo::PortTrafficMonitor monitor;

private:
    ryn::sim::SimRegisterEcu& m_ecu;
    std::uint32_t m_baud;
    std::uint32_t m_timeout = 0;
};

class SimPortFactory : public ulvocom::UlvoCommsFactory
{
public:
    SimPortFactory(ryn::sim::SimRegisterEcu& ecu, std::uint32_t baud, double scale = 1.0)
        : UlvoCommsFactory(ulvocom::ConnectionDescription{"sim", 0, 0, 0, baud}), m_ecu(ecu), m_baud(baud),
          m_scale(scale)
    {
    }
    std::unique_ptr<ulvocom::comms::Port> createPort() override
    {
        auto port = std::make_unique<SimPort>(m_ecu, m_baud);
        last = port.get();
        return port;
    }
    double timeoutScale() const override { return m_scale; }
    SimPort* last = nullptr;

private:
    ryn::sim::SimRegisterEcu& m_ecu;
    std::uint32_t m_baud;
    double m_scale;
};

struct TextRecorder : ulvo::PortTrafficListener
{
    void onRecord(const ulvo::PortTrafficRecord& record, const ulvo::PortTrafficPiece* pieces,
                  std::size_t count) override
    {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text.append(reinterpret_cast<const char*>(pieces[i].data), pieces[i].length);
        records.emplace_back(record.type, text);
    }
    std::vector<std::pair<std::uint8_t, std::string>> records;
};

ulvocom::Operation readOf(std::uint32_t address)
{
    ulvocom::Operation op;
    op.type = ulvocom::optype::kRead;
    op.ref = ulvocom::EcuDataRef{std::int32_t(address), 2, 0};
    return op;
}

TEST(Gateway, ReplyTimeOutsFollowTheBaudRateAndTheScale)
{
    ryn::sim::SimRegisterEcu ecu;
    struct Case
    {
        std::uint32_t baud;
        double scale;
        std::uint32_t longTimeout, shortTimeout, portTimeout;
    };
    for (const Case c : {Case{115200, 1.0, 28, 25, 28}, Case{9600, 1.0, 61, 34, 61},
                         Case{0, 1.0, 300, 10, 500}, Case{0, 2.0, 300, 10, 1000}, Case{0, 0.1, 300, 10, 500}})
    {
        auto factory = std::make_shared<SimPortFactory>(ecu, c.baud, c.scale);
        ulvocom::comms::Gateway gateway(factory, nullptr);
        ASSERT_EQ(gateway.open(), 0u);
        EXPECT_EQ(gateway.longTimeout(), c.longTimeout) << c.baud;
        EXPECT_EQ(gateway.shortTimeout(), c.shortTimeout) << c.baud;
        EXPECT_EQ(factory->last->readTimeout(), c.portTimeout) << c.baud << " " << c.scale;
        EXPECT_EQ(gateway.transferTime(64), c.baud >= 11 ? 64 * 1000 / (c.baud / 11) + 25 : 0u);
    }
}

TEST(Gateway, ABatchSplitsTheAnswerAndFailsOnlyTheOperationWhoseCheckFails)
{
    ryn::sim::SimRegisterEcu ecu;
    for (std::uint32_t a = 0; a < 0x100; ++a)
        ecu.memory()[a] = std::uint8_t(a);
    auto factory = std::make_shared<SimPortFactory>(ecu, 115200);
    ulvocom::comms::Gateway gateway(factory, nullptr);
    ASSERT_EQ(gateway.open(), 0u);
    gateway.setProtocol(ulvocom::protocolDescriptor(1));
    ulvocom::Operation ops[3] = {readOf(0x10), readOf(0x20), readOf(0x30)};
    for (auto& op : ops)
        op.forceExtended = true;
    ulvocom::Operation* batch[3] = {&ops[0], &ops[1], &ops[2]};
    ecu.setFaults({{ryn::sim::SimRegisterEcu::Fault::WrongChecksum, 1}});
    EXPECT_EQ(gateway.transactBatch(batch, 3), ulvocom::ecuerror::kRejected);
    EXPECT_EQ(ops[0].result, 0u);
    EXPECT_EQ(ops[1].result, ulvocom::ecuerror::kRejected);
    EXPECT_TRUE(ops[1].answerData.empty());
    EXPECT_EQ(ops[2].result, 0u);
    EXPECT_EQ(std::vector<std::uint8_t>(ops[2].answerData.begin(), ops[2].answerData.end()),
              (std::vector<std::uint8_t>{0x30, 0x31}));
}

TEST(Gateway, ABatchAnsweredShortFailsEveryOperationAlike)
{
    ryn::sim::SimRegisterEcu ecu;
    auto factory = std::make_shared<SimPortFactory>(ecu, 115200);
    ulvocom::comms::Gateway gateway(factory, nullptr);
    ASSERT_EQ(gateway.open(), 0u);
    ulvocom::Operation ops[2] = {readOf(0x10), readOf(0x20)};
    ulvocom::Operation* batch[2] = {&ops[0], &ops[1]};
    ecu.setFaults({{ryn::sim::SimRegisterEcu::Fault::Silence, 1, 1000}});
    const auto result = gateway.transactBatch(batch, 2);
    EXPECT_NE(result, 0u);
    EXPECT_EQ(ops[0].result, result);
    EXPECT_EQ(ops[1].result, result);
}

TEST(Gateway, PasswordBytesNeverReachTheMonitor)
{
    ryn::sim::SimRegisterEcu ecu;
    auto recorder = std::make_shared<TextRecorder>();
    auto factory = std::make_shared<SimPortFactory>(ecu, 115200);
    ulvocom::comms::Gateway gateway(factory, recorder);
    ASSERT_EQ(gateway.open(), 0u);
    ulvocom::Operation op;
    op.type = ulvocom::optype::kWrite;
    op.ref = ulvocom::EcuDataRef{0x40, 1, 0};
    op.data.assign(1, 'k');
    op.secret = true;
    gateway.transact(op, 0);
    ulvocom::Operation plain = readOf(0x10);
    gateway.transact(plain, 0);
    ASSERT_EQ(recorder->records.size(), 2u);
    EXPECT_EQ(recorder->records[0].second, "[secret]");
    EXPECT_NE(recorder->records[1].second, "[secret]");
}

} // namespace
