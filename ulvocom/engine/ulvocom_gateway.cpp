#include "ulvocom_gateway.h"

#include "ulvocom_commsfactory.h"

#include "ulvo_logging.h"
#include "ulvo_porttrafficmonitor.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace ulvocom::comms
{

namespace
{
constexpr EcuError kInvalidResponse = 25;
constexpr EcuError kClosedConnection = 55;
constexpr int kMaxStreamKind = 14;

void logGateway(const char* text)
{
    if (auto* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Info, text);
}
} // namespace

// Stands between the ports and the comms monitor so that password bytes never reach it.
class Gateway::SecretMask : public ulvo::PortTrafficListener
{
public:
    explicit SecretMask(std::shared_ptr<ulvo::PortTrafficListener> target) : m_target(std::move(target)) {}

    void onRecord(const ulvo::PortTrafficRecord& record, const ulvo::PortTrafficPiece* pieces,
                  std::size_t pieceCount) override
    {
        if (!m_masking.load() || record.type != ulvo::kTrafficSent)
            return m_target->onRecord(record, pieces, pieceCount);
        static constexpr char kSecret[] = "[secret]";
        ulvo::PortTrafficRecord text = record;
        text.type = ulvo::kTrafficText;
        const ulvo::PortTrafficPiece piece{reinterpret_cast<const std::uint8_t*>(kSecret),
                                           sizeof kSecret - 1};
        m_target->onRecord(text, &piece, 1);
    }

    void setMasking(bool masking) { m_masking = masking; }

private:
    std::shared_ptr<ulvo::PortTrafficListener> m_target;
    std::atomic<bool> m_masking{false};
};

Gateway::Gateway(std::shared_ptr<CommsFactory> factory, std::shared_ptr<ulvo::PortTrafficListener> monitor)
    : m_factory(std::move(factory)), m_protocol(protocolDescriptor(0)), m_wire(protocolDescriptor(0)),
      m_monitor(std::move(monitor))
{
    if (m_monitor)
        m_mask = std::make_shared<SecretMask>(m_monitor);
}

Gateway::~Gateway()
{
    close();
}

void Gateway::clearCapabilities()
{
    m_blockLink = m_batching = m_streamed = false;
    m_isEthernet = false;
    m_streamWindow = 1;
    m_inputKinds.clear();
    m_outputKinds.clear();
}

EcuError Gateway::open()
{
    close();
    clearCapabilities();
    m_timeoutScale = m_factory->timeoutScale();
    m_port = m_factory->createPort();
    if (!m_port)
        throw ulvo::Exception("Failed to create port");
    if (m_mask)
        m_port->attachMonitor(m_mask);
    m_port->watchRunFlag(m_runChecker);
    if (const EcuError result = m_port->open(); result != 0)
    {
        m_port.reset();
        return result;
    }
    m_blockLink = m_port->hasBlockLink();
    m_isEthernet = m_factory->portKind() == 7;
    m_batching = m_port->canBatch();
    m_streamed = m_port->canStream();
    m_streamWindow = m_port->streamWindow();
    m_longTimeout = 300;
    m_shortTimeout = 10;
    if (const std::uint32_t rate = m_port->baudRate(); rate >= 11)
    {
        m_longTimeout = 32000 / (rate / 11) + 25;
        m_shortTimeout = 8000 / (rate / 11) + 25;
        setReplyTimeout(m_longTimeout);
    }
    else
        setReplyTimeout(500);
    for (int kind = 1; kind <= kMaxStreamKind; ++kind)
    {
        if (m_port->supportsCustomInput(kind))
            m_inputKinds.insert(kind);
        if (m_port->supportsCustomOutput(kind))
            m_outputKinds.insert(kind);
    }
    {
        const std::lock_guard lock(m_protocolMutex);
        m_protocol.shortReads = !m_isEthernet;
        m_batchingAllowed = !m_isEthernet;
        m_protocolChanged = true;
    }
    return 0;
}

EcuError Gateway::reopen()
{
    return m_port ? m_port->reopen() : open();
}

void Gateway::close()
{
    logGateway("Gateway::close");
    if (!m_port)
        return;
    const std::unique_ptr<Port> port = std::move(m_port);
    port->close();
}

ProtocolDescriptor Gateway::protocol() const
{
    const std::lock_guard lock(m_protocolMutex);
    return m_protocol;
}

void Gateway::setProtocol(const ProtocolDescriptor& descriptor)
{
    const std::lock_guard lock(m_protocolMutex);
    m_protocol = descriptor;
    m_protocol.shortReads = !m_isEthernet;
    m_batchingAllowed = !m_isEthernet;
    m_protocolChanged = true;
}

const ProtocolDescriptor& Gateway::wireProtocol()
{
    if (m_protocolChanged.exchange(false))
    {
        const std::lock_guard lock(m_protocolMutex);
        m_wire = m_protocol;
    }
    return m_wire;
}

void Gateway::setRunning(bool running)
{
    m_running.store(running);
}

void Gateway::setReplyTimeout(std::uint32_t ms)
{
    if (ms == 0)
        ms = m_longTimeout;
    if (m_timeoutScale > 0.1)
        ms = static_cast<std::uint32_t>(ms * m_timeoutScale);
    ms = std::max(ms, m_shortTimeout);
    if (m_port && m_port->readTimeout() != ms)
        m_port->setReadTimeout(ms);
}

void Gateway::changeBaudRate(std::uint32_t rate)
{
    if (!m_port || m_port->baudRate() == rate)
        return;
    m_port->setBaudRate(rate);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ulvo::PortCanRunCheckerAlways always;
    m_port->settle(0, true, always);
}

std::uint32_t Gateway::transferTime(std::uint32_t bytes) const
{
    const std::uint32_t rate = baudRate();
    if (rate < 11)
        return 0;
    return bytes * 1000 / (rate / 11) + 25;
}

ulvo::String Gateway::portName() const
{
    return m_factory->name();
}

std::uint32_t Gateway::baudRate() const
{
    return m_port ? m_port->baudRate() : 0;
}

EcuError Gateway::checkPortPresent() const
{
    return m_port && m_port->isPresent() ? 0 : linkresult::kInvalidPort;
}

bool Gateway::address(std::string& host, std::uint16_t& portNumber) const
{
    return m_port && m_port->address(host, portNumber);
}

EcuError Gateway::setAddress(const std::string& host, std::uint16_t portNumber)
{
    return m_port ? m_port->setAddress(host, portNumber) : linkresult::kNotHandled;
}

ulvo::RCPtr<PortCustomFileIStream> Gateway::openCustomInput(int kind)
{
    return m_port ? m_port->openCustomInput(kind) : nullptr;
}

ulvo::RCPtr<PortCustomFileOStream> Gateway::openCustomOutput(int kind)
{
    return m_port ? m_port->openCustomOutput(kind) : nullptr;
}

void Gateway::encode(std::vector<std::uint8_t>& out, const Operation& op) const
{
    out.clear();
    m_wire.protocol->encodeCommand(m_wire, out, op);
}

std::uint32_t Gateway::replyLength(const Operation& op) const
{
    return m_wire.protocol->responseLength(m_wire, op);
}

void Gateway::monitorError(std::uint8_t type, EcuError error)
{
    if (!m_monitor)
        return;
    ulvo::PortTrafficRecord record;
    record.type = type;
    record.tag = ulvo::kTrafficErrorTag;
    const ulvo::PortTrafficPiece piece{reinterpret_cast<const std::uint8_t*>(&error), sizeof error};
    m_monitor->onRecord(record, &piece, 1);
}

EcuError Gateway::send(bool secret)
{
    if (m_mask)
        m_mask->setMasking(secret);
    const EcuError error = m_port->writeVector(m_transmit);
    if (m_mask)
        m_mask->setMasking(false);
    if (error == 0)
        return 0;
    monitorError(ulvo::kTrafficSendError, error);
    m_port->settle(10, false, m_runChecker);
    return error | ecuerror::kSendFailed;
}

EcuError Gateway::receive(std::uint32_t count)
{
    const EcuError error = m_port->readAppend(m_receive, count, m_runChecker);
    if (error == 0)
        return 0;
    m_port->settle(100, false, m_runChecker);
    return error | ecuerror::kReceiveFailed;
}

EcuError Gateway::transact(Operation& op, std::uint32_t timeoutMs)
{
    if (!m_port)
        return op.result = linkresult::kInvalidPort;
    wireProtocol();
    setReplyTimeout(timeoutMs);
    const std::uint16_t mode = op.type >= 11 && op.type <= 20 ? 19 : 10;
    if (mode != m_portMode)
        m_port->setMode(m_portMode = mode);
    EcuError result = 0;
    switch (op.type)
    {
    case optype::kReceiveOnly:
        m_transmit.clear();
        result = receiveReply(op);
        break;
    case optype::kConfirm:
    case optype::kConfirmErase:
        result = drain(op);
        break;
    case 26:
    case 38:
        result = m_port->customRequest(op, m_runChecker);
        break;
    case 30:
        break;
    default:
        encode(m_transmit, op);
        m_port->setExpectedReplyLength(replyLength(op));
        result = send(op.secret);
        if (result == 0)
            result = receiveReply(op);
    }
    return op.result = result;
}

EcuError Gateway::drain(const Operation& op)
{
    encode(m_transmit, op);
    m_port->setExpectedReplyLength(replyLength(op));
    if (const EcuError error = send(op.secret); error != 0)
        return error;
    m_port->purgeInput();
    m_port->setReadTimeout(10);
    for (int i = 0; i < 64; ++i)
    {
        m_receive.clear();
        if (m_port->readAppend(m_receive, 1, m_runChecker) != 0)
            return 0;
    }
    // The line never fell silent.
    return ecuerror::kPartial;
}

EcuError Gateway::receiveReply(Operation& op)
{
    if (replyLength(op) == 0)
        return 0;
    m_receive.clear();
    while (m_running.load())
    {
        int missing = 0;
        if (!m_wire.protocol->responseIncomplete(m_wire, op, m_receive, missing))
            break;
        if (!m_running.load())
            return kClosedConnection;
        if (const EcuError error = receive(static_cast<std::uint32_t>(std::max(missing, 1))); error != 0)
        {
            monitorError(ulvo::kTrafficReceiveError, error);
            op.answerData.clear();
            op.response.clear();
            return error;
        }
    }
    if (op.type == optype::kRegister && m_port->maxPacketLength() == 8)
    {
        ulvo::PortCanRunCheckerAlways always;
        m_port->settle(0, true, always);
    }
    if (acceptReply(op, m_receive))
        return 0;
    rejectReply(op);
    return ecuerror::kRejected;
}

bool Gateway::acceptReply(Operation& op, Bytes reply)
{
    op.response.assign(reply.begin(), reply.end());
    const ResponseValidator check = m_wire.protocol->responseValidator(m_wire, op);
    if (check && !check(m_transmit, reply))
        return false;
    m_wire.protocol->decodeResponse(m_wire, op, reply);
    return true;
}

void Gateway::rejectReply(Operation& op)
{
    monitorError(ulvo::kTrafficReceiveError, ecuerror::kRejected);
    op.answerData.clear();
    m_port->settle(100, true, m_runChecker);
}

EcuError Gateway::transactBatch(Operation* const* ops, std::size_t count)
{
    if (!m_port)
        return linkresult::kInvalidPort;
    wireProtocol();
    setReplyTimeout(0);
    m_transmit.clear();
    std::uint32_t total = 0;
    bool secret = false;
    for (std::size_t i = 0; i < count; ++i)
    {
        encode(m_scratch, *ops[i]);
        m_transmit.insert(m_transmit.end(), m_scratch.begin(), m_scratch.end());
        total += replyLength(*ops[i]);
        secret = secret || ops[i]->secret;
    }
    m_receive.clear();
    m_port->setExpectedReplyLength(total);
    EcuError error = send(secret);
    if (error == 0)
    {
        error = receive(total);
        if (error == 0 && m_receive.size() != total)
            error = kInvalidResponse;
    }
    if (error != 0)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            ops[i]->result = error;
            ops[i]->answerData.clear();
        }
        return error;
    }
    const std::vector<std::uint8_t> reply = std::move(m_receive);
    m_receive.clear();
    EcuError overall = 0;
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        Operation& op = *ops[i];
        const std::uint32_t length = replyLength(op);
        const Bytes slice(reply.data() + cursor, length);
        cursor += length;
        // The check sees this operation's own command.
        encode(m_transmit, op);
        if (acceptReply(op, slice))
        {
            op.result = 0;
            continue;
        }
        rejectReply(op);
        op.result = overall = ecuerror::kRejected;
    }
    return overall;
}

} // namespace ulvocom::comms
