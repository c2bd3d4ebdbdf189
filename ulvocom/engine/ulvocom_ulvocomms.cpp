/*
 * Runs the link to the ECU on a worker thread and hands the results to the GUI thread. connect
 * starts the worker, which opens the port and then loops: it reacts to lost devices or moved
 * addresses, applies a rate change, waits out a backlog and exchanges operations. It then posts
 * serviceOnGuiThread, which takes the completed operations, schedules new ones, publishes the
 * status and wakes the worker. m_mutex guards the lists and the address and adapter data that both
 * threads use. Clearing m_running ends the worker's loop, and stopThread joins it, also when it
 * ended by itself.
 */
#include "ulvocom_ulvocomms.h"

#include "ulvocom_datalistenerhandler.h"
#include "ulvocom_ecumediator.h"
#include "ulvocom_errortext.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_logmap.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"
#include "ulvocom_uethernetlistener.h"
#include "ulvocom_writecache.h"

#include "ulvo_devicenotifier.h"
#include "ulvo_exception.h"
#include "ulvo_logging.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_thread.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace ulvocom::comms
{

namespace
{
// Shared by all engines of the process. The cast makes the shift a 64-bit one, since 4 << 30 does
// not fit a 32-bit int; the default is 4 GiB.
std::atomic<std::uint64_t> g_maxTransferBytes{std::uint64_t(4) << 30};

// The engines whose worker was started and not yet joined.
struct StartedWorkers
{
    // stopThread takes this lock to remove its engine, so it must not be held while stopThread is
    // called.
    std::mutex lock;
    std::vector<UlvoComms*> engines;
};

StartedWorkers& startedWorkers()
{
    // Never destroyed: an engine left alive at exit may still leave it.
    static StartedWorkers* const workers = new StartedWorkers;
    return *workers;
}

void logEngine(const ulvo::logging::TextPiece& text)
{
    if (auto* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Info, text);
}

void logEngine(const ulvo::logging::TextPiece& first, const ulvo::logging::TextPiece& second)
{
    if (auto* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Info, first, second);
}

// Largest read or write length a protocol kind allows over a packet limit; 0 = none.
std::uint32_t protocolLengthLimit(int kind, std::uint32_t maxPacketLength)
{
    if (kind == 0)
        return 2;
    // Four bytes of the packet are kept back: a limit of 576 leaves 572. A packet shorter than 5
    // bytes would leave no room for data and falls through to 0.
    if (kind == 1 && maxPacketLength >= 5)
        return maxPacketLength - 4;
    return 0;
}
} // namespace

void setMaxTransferBytes(std::uint64_t bytes)
{
    g_maxTransferBytes = bytes;
}

ProtocolDescriptor protocolDescriptorFor(const Ort& definition, const ulvo::String& portTypeName)
{
    // The reference for this port type comes first, then the definition's general one, then kind
    // 0. A kind outside 0 to 2 counts as not given, so -1 for the port type falls through to the
    // general reference.
    OrtProtocolReference reference = definition.protocolReferenceFor(portTypeName);
    if (reference.kind < 0 || reference.kind > 2)
        reference = definition.protocol();
    if (reference.kind < 0 || reference.kind > 2)
        return protocolDescriptor(0);
    ProtocolDescriptor descriptor = protocolDescriptor(reference.kind);
    // Zero sizes keep the protocol's own.
    if (reference.a != 0)
        descriptor.maxReadSize = reference.a;
    if (reference.b != 0)
        descriptor.maxWriteSize = reference.b;
    return descriptor;
}

// The thread object of one engine. Its destructor joins, because run() is virtual and uses
// m_engine: the thread must be over before this part of the object is gone.
class UlvoComms::Worker : public ulvo::Thread
{
public:
    explicit Worker(UlvoComms& engine) : m_engine(engine) {}
    ~Worker() override { joinAndRelease(); }

protected:
    void run() override { m_engine.run(); }

private:
    UlvoComms& m_engine;
};

UlvoComms::UlvoComms(const CommsConstruction& record, std::shared_ptr<CommsFactory> factory)
    : m_mediator(record.mediator), m_gateway(factory, record.monitor), m_keepAlive(*this)
{
    m_writeCache = std::make_unique<WriteCache>(*this);
    if (record.dataListeners)
        m_dataListenerHandler = std::make_unique<DataListenerHandler>(*this, *record.dataListeners);
    m_keepAlive.reset();
    // m_operations owns the operations for the engine's life; m_free only holds plain pointers to
    // those that are unused.
    for (std::size_t i = 0; i < kPoolRefill; ++i)
        m_free.push_back(m_operations.emplace_back(std::make_unique<Operation>()).get());
    logEngine("UlvoComms::UlvoComms");
    // The engine listens to its own signals. The worker raises them with emitLater, so the
    // handlers, which call requests and the mediator, do not run inside the worker's own call.
    portOpenFailed.connect(this,
                           [this](bool first, const ulvo::String& name) { onPortOpenFailed(first, name); });
    message.connect(this,
                    [this](const ulvo::String& text, int level) { m_mediator->message(0, text, level); });
    m_followSerial = factory->serialNumber();
    // Kind 7 is the one the Ethernet adapter reports; only such a link has announcements to listen
    // for.
    if (factory->portKind() == 7)
    {
        m_broadcastListener = std::make_unique<UEthernetBroadcastListener>(factory->announcementPort());
        m_broadcastListener->broadcastReceived.connect(this, [this](const UEthernetBroadcast& b)
                                                       { onBroadcast(b); });
    }
}

UlvoComms::~UlvoComms()
{
    logEngine("UlvoComms::~UlvoComms");
    // disconnect calls the mediator, which may throw, and an exception must not leave a
    // destructor. If it threw before the join, the stopThread below still ends the worker;
    // otherwise that call finds no thread and does nothing.
    try
    {
        disconnect(1);
    }
    catch (const std::exception&)
    {
        logEngine("UlvoComms: exception during disconnect");
    }
    stopThread();
}

// Extends a 32-bit tick to 64 bits by adding up differences. The unsigned subtraction survives a
// wrap: from 0xFFFFFFF0 to 0x10 it adds 0x20. It must be called at least once per full turn of the
// tick, and the lock keeps two threads from adding the same step twice.
std::uint64_t UlvoComms::now()
{
    const std::lock_guard lock(m_clockMutex);
    const std::uint32_t tick = m_clock.now();
    m_ticks += static_cast<std::uint32_t>(tick - m_lastTick);
    m_lastTick = tick;
    return m_ticks;
}

std::uint64_t UlvoComms::maxTransferBytes() const
{
    return g_maxTransferBytes.load();
}

// Starts the worker and returns 0 without waiting for the port, which the worker opens itself.
// kOpen is therefore published while the port may still be unavailable. A second call before a
// disconnect throws.
int UlvoComms::connect()
{
    logEngine("UlvoComms::connect");
    if (m_thread)
        throw ulvo::InternalException("UlvoComms::connect called on running instance");
    if (m_gateway.isOpen())
        throw ulvo::InternalException("UlvoComms::connect called on open instance");
    logEngine("UlvoComms::connect(3)");
    {
        // An address announced during an earlier connection must not move this one.
        const std::lock_guard lock(m_mutex);
        m_newAddress.clear();
        m_newPort = 0;
    }
    m_lastBroadcastAddress.clear();
    m_lastBroadcastPort = 0;
    logEngine("UlvoComms::connect(4)");
    setWorkingBit(commsstatus::kOpen, true);
    publishStatus();
    m_threadEnded = false;
    m_workerFailed = false;
    m_untrustedEnd = 0;
    // Set before the worker starts, as its loops would otherwise end on their first test.
    m_running = true;
    m_gateway.setRunning(true);
    auto worker = std::make_unique<Worker>(*this);
    worker->start();
    m_thread = std::move(worker);
    {
        StartedWorkers& workers = startedWorkers();
        const std::lock_guard lock(workers.lock);
        workers.engines.push_back(this);
    }
    logEngine("UlvoComms::connect(5)");
    return 0;
}

// The worker's outermost function. No exception from the loop leaves it, and whatever ended the
// loop, the port is closed and the GUI thread is told.
void UlvoComms::run()
{
    logEngine("UlvoComms::run");
    ulvo::Thread::setName("UlvoComms Thread");
    try
    {
        runImpl();
    }
    catch (const std::exception& e)
    {
        // Requests still waiting are completed on the GUI thread once the end is seen.
        logEngine("UlvoComms::run: worker ended by an exception: ", e.what());
        m_workerFailed = true;
    }
    catch (...)
    {
        logEngine("UlvoComms::run: worker ended by an exception");
        m_workerFailed = true;
    }
    try
    {
        m_gateway.close();
    }
    catch (...)
    {
        // A port that fails to close is closed as far as the engine is concerned.
    }
    {
        const std::lock_guard lock(m_mutex);
        m_hasAdapter = false;
    }
    // Makes onZorAzainitionLoaded set everything up again after a reconnect, even for the same
    // definition.
    m_definitionReady = false;
    m_threadEnded = true;
    // A service already pending may have tested m_threadEnded before it was set, and notifyGui
    // posts nothing while one is pending. Waiting for the flag to clear lets the last notification
    // get through; the 3 seconds keep a blocked GUI thread from holding the worker for ever.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (m_notifyPending.load() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    notifyGui();
}

void UlvoComms::runImpl()
{
    m_deviceChanged = false;
    // Created on the worker because window messages go to the thread that made the window; the
    // loop below collects them with pumpMessage.
    ulvo::DeviceNotifier notifier;
    try
    {
        notifier.createWindow();
        notifier.registerNotifyAllInterfaces();
    }
    catch (const ulvo::Exception&)
    {
        // Without device changes the engine still notices a lost port by its failed sends.
    }
    const auto changed = [this] { m_deviceChanged = true; };
    notifier.devNodesChanged.connect(changed);
    notifier.interfaceArrived.connect([changed](auto, auto, const auto&, const auto&) { changed(); });
    notifier.interfaceRemoved.connect([changed](auto, auto, const auto&, const auto&) { changed(); });
    m_roundRobin = m_moreCount = m_throttleCountdown = 0;
    m_throttleLevel = 0;
    m_errorCount = 0;
    m_errorSeen = false;
    m_msSinceSuccess = 0;
    m_portRecreated = false;
    m_throttleTimer.create();
    initialOpenPort();
    logEngine("UlvoComms::run: enter loop");
    // Time spent retrying the first open must not count as time without success.
    m_lastSuccess = now();
    while (m_running.load())
    {
        hotplug();
        while (notifier.pumpMessage())
        {
        }
        if (!m_running.load())
            break;
        handleBaudChangeRequest();
        waitForBacklog();
        if (m_running.load())
            serviceOnce();
    }
}

void UlvoComms::waitOnCondition(std::uint32_t ms)
{
    // Sleeps for the given time but returns at once when requestStop clears m_running, so retry
    // pauses do not delay a disconnect.
    Lock lock(m_mutex);
    m_condition.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_running.load(); });
}

void UlvoComms::pause(std::uint32_t ms)
{
    waitOnCondition(ms);
}

void UlvoComms::armTimer(double ms)
{
    // 1 ms is 10000 units of 100 ns, so 0.5 ms becomes 5000.
    m_throttleTimer.set(static_cast<std::int64_t>(ms * 10000));
}

void UlvoComms::initialOpenPort()
{
    logEngine("UlvoComms::initialOpenPort");
    bool firstAttempt = true;
    // Tries until the port opens or the engine is stopped, with half a second between attempts. On
    // a stop it returns before the port's abilities are read.
    while (m_running.load())
    {
        if (m_resetThrottleRequest.exchange(false))
        {
            m_throttleLevel = 0;
            m_throttleCountdown = 0;
        }
        if (m_gateway.reopen() == 0)
            break;
        waitOnCondition(500);
        if (!m_running.load())
            return;
        ulvo::emitLater(portOpenFailed, firstAttempt, m_gateway.portName());
        firstAttempt = false;
    }
    // Read only after a successful open and kept in members, so that the service code need not ask
    // the port each time.
    m_blockLink = m_gateway.blockLink();
    m_batchCapable = m_gateway.canBatch();
    m_streamCapable = m_gateway.canStream();
    m_streamWindow = m_gateway.streamWindow();
    if (Port* port = m_gateway.port())
    {
        // Under the lock with the adapter flag: a definition loaded meanwhile sees both or neither.
        const std::lock_guard lock(m_mutex);
        // A port that names no limit, by returning 0, is treated as allowing 65535 bytes.
        m_maxPacketLength = port->maxPacketLength() == 0 ? 0xFFFF : port->maxPacketLength();
        m_hasAdapter = true;
        m_adapterTypeName = port->typeName();
    }
}

void UlvoComms::onPortOpenFailed(bool firstAttempt, const ulvo::String& portName)
{
    UlvoCommsRequest* first = nullptr;
    {
        // Only the identify request at the front of the queue is told; with none waiting the
        // failure stays silent. The text is sent for the first failure only, while each retry
        // reports a progress of -1.
        const std::lock_guard lock(m_mutex);
        if (!m_identifyQueue.empty())
            first = m_identifyQueue.front().get();
    }
    if (!first)
        return;
    if (firstAttempt)
        first->message(ulvo::String("Cannot open port %0.  Retrying...").arg(portName), 1);
    first->progress(-1.0);
}

void UlvoComms::hotplug()
{
    if (m_gateway.isEthernet())
    {
        // An Ethernet link has no device to come or go. Errors are the sign that the ECU may have
        // moved.
        if (m_errorCount.load() != 0)
            followAddressChange();
        return;
    }
    // A device change while the link works concerns some other device and is forgotten, so that it
    // cannot set off a reopen at a later error. A reopen needs a change and an error together, and
    // a port that is really gone.
    if (m_deviceChanged.load() && m_errorCount.load() == 0)
        m_deviceChanged = false;
    if (!m_deviceChanged.load() || m_errorCount.load() == 0)
        return;
    m_deviceChanged = false;
    if (m_gateway.checkPortPresent() == 0)
        return;
    logEngine("UlvoComms::hotplug event");
    onLinkError(kPortChanged);
    {
        const std::lock_guard lock(m_mutex);
        dropListLocked(DataListener);
    }
    m_throttleLevel = 0;
    reopenUntilPresent();
    confirmIdentity();
}

void UlvoComms::reopenUntilPresent()
{
    while (m_running.load())
    {
        // A failed send may have set the flag through onLinkError; the reopen answers it, so it
        // must not start a second round.
        m_deviceChanged = false;
        if (m_gateway.reopen() == 0)
        {
            // The next updateStatus reports the link as lost once, even if the new port works by
            // then.
            m_portRecreated = true;
            logEngine("UlvoComms::hotplug recreated");
            return;
        }
        waitOnCondition(500);
    }
}

// A port opened again by its name may lead to another device now: its name and version are read
// before anything else goes out, and only the ECU identified before is trusted.
void UlvoComms::confirmIdentity()
{
    std::array<std::uint8_t, 24> known{};
    {
        const std::lock_guard lock(m_mutex);
        // Before a first identification there is nothing to compare with, so the port is accepted
        // as it is.
        if (!m_identityKnown)
            return;
        known = m_identityBytes;
    }
    constexpr std::uint32_t kNameAndVersion = 13;
    const std::uint64_t start = now();
    // Reads one byte at a time and moves on only when it matches. A failed or empty read repeats
    // the same byte, and the time limit covers all 13 bytes together, not each one.
    for (std::uint32_t i = 0; i < kNameAndVersion && m_running.load();)
    {
        Operation op;
        op.type = optype::kRead;
        op.ref = EcuDataRef{std::int32_t(IdentifyRequest::kIdentityAddress + i), 1, 0};
        if (m_gateway.transact(op, 100) == 0 && !op.answerData.empty())
        {
            if (op.answerData[0] != known[i])
                return endUntrusted(kPortChanged);
            ++i;
        }
        else if (now() - start >= IdentifyRequest::kSearchLimitMs)
            return endUntrusted(IdentifyRequest::kNoAnswer);
    }
}

// Runs on the worker, so it only asks for the stop and cannot join. m_untrustedEnd keeps the
// reason until the next connect clears it.
void UlvoComms::endUntrusted(EcuError code)
{
    logEngine("UlvoComms: the reopened port does not lead to the ECU identified: ", errorText(code));
    m_untrustedEnd = code;
    ulvo::emitLater(message, errorText(code), int(CommsMsgError));
    requestStop();
}

void UlvoComms::onBroadcast(const UEthernetBroadcast& broadcast)
{
    // The link is unauthenticated: only an announcement of the followed serial number moves it.
    if (m_followSerial == 0 || broadcast.serialNumber != m_followSerial)
        return;
    if (broadcast.address == m_lastBroadcastAddress && broadcast.port == m_lastBroadcastPort)
        return;
    m_lastBroadcastAddress = broadcast.address;
    m_lastBroadcastPort = broadcast.port;
    // Only stored here. The worker takes the address up in followAddressChange, and only once the
    // link shows errors, so an announcement does not disturb a working link.
    const std::lock_guard lock(m_mutex);
    m_newAddress = broadcast.address;
    m_newPort = broadcast.port;
}

void UlvoComms::followAddressChange()
{
    // The address in use is read from the gateway each time. port stays 0 unless a different
    // address was announced, and 0 later means there is nowhere to move to.
    m_gateway.address(m_currentAddress, m_currentPort);
    std::string address;
    std::uint16_t port = 0;
    if (m_followSerial != 0)
    {
        const std::lock_guard lock(m_mutex);
        if (m_newPort != 0 && (m_newAddress != m_currentAddress || m_newPort != m_currentPort))
        {
            address = m_newAddress;
            port = m_newPort;
        }
    }
    // Counted as an error and the data listener operations dropped whether or not a new address is
    // known, as the hotplug path does for a lost device.
    onLinkError(kPortChanged);
    {
        const std::lock_guard lock(m_mutex);
        dropListLocked(DataListener);
    }
    m_throttleLevel = 0;
    if (port == 0)
        return;
    const ulvo::String text = ulvo::String("Change of address detected: %0:%1").arg(address).arg(int(port));
    logEngine("UlvoComms: ", text);
    postMessage(text);
    m_gateway.setAddress(address, port);
}

void UlvoComms::handleBaudChangeRequest()
{
    // The exchange takes the request exactly once; a rate asked for after this point stays for the
    // next pass. 0 means no request, and a rate the open port already has is skipped.
    const std::uint32_t rate = m_pendingBaud.exchange(0);
    if (rate == 0)
        return;
    if (m_gateway.isOpen() && m_gateway.baudRate() == rate)
        return;
    logEngine("UlvoComms::handleBaudChangeRequest");
    m_gateway.changeBaudRate(rate);
    postMessage(ulvo::String("Baudrate changed to %0").arg(rate));
}

void UlvoComms::serviceOnce()
{
    // Each level adds half a millisecond, so level 20 makes a pass last at least 10 ms. The timer
    // is armed before the exchange, so the work counts towards that time instead of adding to it.
    const int throttle = m_throttleLevel.load();
    if (throttle > 0)
        armTimer(throttle * 0.5);
    EcuError r = serviceLink();
    // With nothing to send, the GUI thread gets one chance to issue operations before the worker
    // pauses. Such a pass is neither a success nor an error and leaves the error count alone.
    if (r == kNothingSent)
    {
        std::this_thread::yield();
        hotplug();
        r = serviceLink();
    }
    if (r == kNothingSent)
    {
        notifyGuiAndPause();
        return;
    }
    notifyGui();
    if (r == 0)
        onLinkSuccess();
    else
        onLinkError(r);
    // A request that holds the link exclusively runs at full speed.
    if (m_exclusive.load() == nullptr && throttle > 0)
        m_throttleTimer.wait();
}

void UlvoComms::waitForBacklog()
{
    // An exclusive request must not be held up by completed operations of others.
    if (m_exclusive.load() != nullptr)
        return;
    std::size_t backlog = 0;
    {
        const std::lock_guard lock(m_mutex);
        backlog = m_lists[Completed].size();
    }
    // Recovery is slow on purpose of the countdown: 4000 passes run it down to 0 and the next one
    // lowers the level by one. A backlog raises the level by 2 at a time, up to 20.
    if (backlog <= kMaxBacklog)
    {
        if (m_throttleCountdown > 0)
            --m_throttleCountdown;
        else
        {
            if (m_throttleLevel.load() > 0)
                --m_throttleLevel;
            m_throttleCountdown = 4000;
        }
        return;
    }
    m_throttleLevel = std::min(m_throttleLevel.load() + 2, 20);
    m_throttleCountdown = 4000;
    // Waits until the list is empty, not just below the limit, so the worker does not stop again
    // after a few operations. The 100 ms bound lets it notify again and test m_running even if no
    // wake-up comes.
    while (m_running.load())
    {
        notifyGui();
        Lock lock(m_mutex);
        if (m_lists[Completed].empty())
            return;
        m_condition.wait_for(lock, std::chrono::milliseconds(100));
        if (m_lists[Completed].empty())
            return;
    }
}

void UlvoComms::onLinkError(EcuError result)
{
    if (m_dataListenerHandler)
        m_dataListenerHandler->refresh();
    // The first error after a success allows checkIspEnable ten answered reads, since the ECU may
    // have restarted.
    if (m_errorCount.load() == 0)
        m_ispCountdown = 10;
    m_msSinceSuccess = now() - m_lastSuccess;
    // The count stops at 16, which is enough for the tests made on it. m_errorSeen stays set after
    // a success, so updateStatus also learns of an error that is already over.
    if (m_errorCount.load() < 16)
    {
        ++m_errorCount;
        m_errorSeen = true;
    }
    // A send that failed without a timeout points to the port and not to a silent ECU. Raising the
    // flag makes hotplug check the port even when no device notification came.
    if ((result & ecuerror::kSendFailed) && !(result & ecuerror::kTimeout))
    {
        waitOnCondition(50);
        m_deviceChanged = true;
    }
}

void UlvoComms::onLinkSuccess()
{
    m_errorCount = 0;
    m_msSinceSuccess = 0;
    m_lastSuccess = now();
}

void UlvoComms::checkIspEnable()
{
    // Copied under the lock, as the exchange below takes too long to hold it and a definition may
    // be loaded meanwhile.
    IspItem item;
    {
        const std::lock_guard lock(m_mutex);
        item = m_ispItem;
    }
    if (m_passive || m_ispCountdown.load() == 0 || !item.present || !m_keepAlive.keepAliveDone())
        return;
    m_ispOp = Operation();
    m_ispOp.type = optype::kRead;
    m_ispOp.ref = item.ref;
    if (m_gateway.transact(m_ispOp, 100) != 0)
        return;
    // Only answered reads are counted. At 0 the check rests until a new series of errors begins.
    --m_ispCountdown;
    const auto& bytes = m_ispOp.answerData;
    if (bytes.size() > 8)
    {
        // An answer no value fits in is a failed read, not the end of the link.
        logEngine("UlvoComms::checkIspEnable: Invalid size for ulvocom::EcuRaw");
        onLinkError(ecuerror::kRejected);
        return;
    }
    // Puts the most significant byte on top for either byte order: 12 34 read as big-endian and 34
    // 12 read as little-endian both give 0x1234.
    std::uint64_t raw = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        raw |= std::uint64_t(bytes[item.bigEndian ? i : bytes.size() - 1 - i])
               << (8 * (bytes.size() - 1 - i));
    // Floating-point values are compared as numbers, because -0.0 has its sign bit set: its raw
    // form is not zero though its value is.
    bool nonZero = raw != 0;
    if (item.valueType == 0x48 && bytes.size() == 8)
    {
        double value = 0;
        std::memcpy(&value, &raw, sizeof value);
        nonZero = value != 0;
    }
    else if (item.valueType == 0x44 && bytes.size() == 4)
    {
        const auto low = static_cast<std::uint32_t>(raw);
        float value = 0;
        std::memcpy(&value, &low, sizeof value);
        nonZero = value != 0;
    }
    if (nonZero)
    {
        m_ispCountdown = 0;
        return;
    }
    // The value reads as zero, so a single byte 1 is written at the item's address. A failed write
    // leaves the countdown as it is, and the next check tries again.
    m_ispOp = Operation();
    m_ispOp.type = optype::kWrite;
    m_ispOp.ref = EcuDataRef{item.ref.address, 1, item.ref.page};
    m_ispOp.data.assign(1, 1);
    if (m_gateway.transact(m_ispOp, 100) == 0)
        m_ispCountdown = 0;
}

// Takes a new definition into use, or resets the engine for null. Protocol, keep-alive, security
// and data listeners change together under m_mutex, so the worker cannot take the lock in between
// and find half of them changed.
void UlvoComms::onZorAzainitionLoaded(Ort* definition)
{
    logEngine("UlvoComms::onZorAzainitionLoaded");
    // After a reconnect the same definition makes the engine ready again.
    if (definition && m_definition.get() == definition && m_definitionReady.load())
    {
        logEngine("ORT not changed.");
        return;
    }
    // Warnings are collected here and sent after the lock is released, because sending them calls
    // the mediator.
    std::vector<std::pair<ulvo::String, ulvo::String>> limits;
    {
        const std::lock_guard lock(m_mutex);
        m_ispItem = IspItem();
        m_ispCountdown = 0;
        if (definition)
        {
            // Without an open adapter only the general protocol is known; with one, the settings
            // for its port type replace it.
            ProtocolDescriptor settings = protocolDescriptorFor(*definition, ulvo::String());
            if (m_hasAdapter)
            {
                const ulvo::String typeName(m_adapterTypeName);
                settings = protocolDescriptorFor(*definition, typeName);
                // With protocol kind 1 on a 576 byte packet the limit is 572, so a definition
                // asking for 1024 is cut to 572 and the user is told both numbers. A limit of 0
                // leaves the sizes alone.
                const std::uint32_t limit = protocolLengthLimit(protocolKind(settings), m_maxPacketLength);
                if (limit != 0 && settings.maxReadSize > limit)
                {
                    limits.emplace_back(
                        "Protocol read length (%0) incorrectly specified in ECU definition file.  "
                        "Restricted to %1",
                        ulvo::String::number(settings.maxReadSize));
                    settings.maxReadSize = limit;
                }
                if (limit != 0 && settings.maxWriteSize > limit)
                {
                    limits.emplace_back(
                        "Protocol write length (%0) incorrectly specified in ECU definition file.  "
                        "Restricted to %1",
                        ulvo::String::number(settings.maxWriteSize));
                    settings.maxWriteSize = limit;
                }
                for (auto& entry : limits)
                    entry.first = ulvo::String(entry.first).arg(entry.second).arg(limit);
                const auto [read, write] = definition->blobReadWriteSize(typeName);
                m_blobReadSize = read;
                m_blobWriteSize = write;
            }
            m_gateway.setProtocol(settings);
            // A rate asked for under the previous definition no longer applies.
            m_pendingBaud = 0;
            m_definitionBaud = m_lastBaud;
            m_definition = definition;
            m_keepAlive.setDefinition(definition);
            // The log map is optional. Without it, or without a parameter in it, the item stays
            // absent and checkIspEnable does nothing.
            if (const LogMap* isp = definition->findLogMap("isp enable code"))
                if (const Parameter* item = isp->parameter())
                    m_ispItem =
                        IspItem{true, item->storedDataRef(), item->endianMode() == 2, item->valueType()};
            m_security.setDefinition(definition);
            if (m_dataListenerHandler)
                m_dataListenerHandler->setStream(*definition);
            // Set after the parts above are in place; the reset below clears it before taking them
            // down.
            m_definitionReady = true;
            setWorkingBit(commsstatus::kReady, true);
        }
        else
        {
            m_definitionReady = false;
            m_pendingBaud = 0;
            m_definition.reset();
            m_gateway.setProtocol(protocolDescriptor(0));
            m_keepAlive.reset();
            if (m_dataListenerHandler)
                m_dataListenerHandler->clearStream();
            m_security.reset();
            m_blobReadSize = m_blobWriteSize = 0;
            setWorkingBit(commsstatus::kReady, false);
        }
    }
    for (const auto& entry : limits)
        postRequestMessage(nullptr, entry.first, 0);
    mediatorLog(m_mediator, definition ? "Comms: ECU definition loaded" : "Comms: ECU definition reset", 0);
    publishStatus();
}

void UlvoComms::forgetEcuState()
{
    // Keeps the definition but starts again with what was learned from the ECU. With the item
    // cleared, checkIspEnable stays idle until a definition is loaded again.
    m_keepAlive.setDefinition(m_definition.get());
    {
        const std::lock_guard lock(m_mutex);
        m_ispItem = IspItem();
    }
    m_ispCountdown = 0;
    m_security.reset();
    if (m_dataListenerHandler)
        m_dataListenerHandler->restart();
}

void UlvoComms::setAutoBaud(std::uint8_t enabled)
{
    // The automatic search and a fixed rate for identification exclude each other: this drops the
    // fixed rate, and changeBaudRate turns the search off when it sets one.
    m_identifyBaud = 0;
    m_autoBaud = enabled != 0;
}

void UlvoComms::changeBaudRate(std::uint32_t rate)
{
    logEngine("UlvoComms::changeBaudRate: ", std::to_string(rate));
    // With a definition in use the worker changes the rate of the running link on its next pass.
    // Before that the rate is only noted for identification.
    if (m_status & commsstatus::kReady)
        m_pendingBaud = rate;
    else
    {
        m_autoBaud = false;
        m_identifyBaud = rate;
    }
}

void UlvoComms::setWorkingBit(std::uint32_t bit, bool set)
{
    // Changes the working copy only; the mediator hears of it when publishStatus finds it
    // different from m_status, so several bits can change in one report.
    m_workingStatus = set ? (m_workingStatus | bit) : (m_workingStatus & ~bit);
}

void UlvoComms::updateRate()
{
    const std::uint64_t mark = now();
    if (mark - m_sampleMark <= 1000)
        return;
    // 250 operations in 1250 ms give 200 per second. The exchange loses no operation counted
    // meanwhile.
    const double rate = m_operationsSinceSample.exchange(0) * 1000.0 / double(mark - m_sampleMark);
    m_sampleMark = mark;
    // Running sum over the last five samples: the new one replaces the oldest in the ring.
    // Dividing by m_rateCount keeps the average right while fewer than five exist.
    m_rateSum += rate - m_rates[m_ratePosition];
    m_rates[m_ratePosition] = rate;
    m_ratePosition = (m_ratePosition + 1) % 5;
    m_rateCount = std::min(m_rateCount + 1, 5);
    m_operationRate = m_rateSum / m_rateCount;
}

void UlvoComms::updateStatus()
{
    updateRate();
    // The worker ended, by request or by itself. stopThread joins it if nobody has yet, and
    // clearing kOpen makes publishStatus report the disconnection.
    if (m_threadEnded.load())
    {
        stopThread();
        endRequestsAfterStop();
        m_definitionReady = false;
        setWorkingBit(commsstatus::kReady | commsstatus::kOpen, false);
    }
    // A recreated port counts as lost for one update. Otherwise it takes more than 3 errors in a
    // row and over 500 ms without success, so four quick failures within 200 ms are not yet a
    // loss.
    const bool lost =
        m_portRecreated.exchange(false) || (m_errorCount.load() > 3 && m_msSinceSuccess.load() > 500);
    bool errors = false;
    if (m_errorCount.load() > 0 || m_errorSeen.load())
    {
        errors = true;
        // m_lastActivity holds the time an error was last noticed. It keeps kErrors set for
        // another 500 ms, so that a short disturbance can be seen.
        m_lastActivity = now();
    }
    else
        errors = now() - m_lastActivity < 500;
    setWorkingBit(commsstatus::kSecured, m_security.secured.load() != 0);
    setWorkingBit(commsstatus::kErrors, errors);
    setWorkingBit(commsstatus::kLost, lost);
    m_errorSeen = false;
    publishStatus();
}

void UlvoComms::publishStatus()
{
    if (m_workingStatus == m_status)
        return;
    const bool wasOpen = m_status & commsstatus::kOpen;
    // Stored before the mediator is called, so a handler that leads back here finds this change
    // already published.
    m_status = m_workingStatus;
    m_mediator->statusChanged(m_status);
    if (wasOpen && !(m_status & commsstatus::kOpen))
        onDisconnected();
}

void UlvoComms::onDisconnected()
{
    logEngine("UlvoComms::onDisconnected");
    m_mediator->message(0, "Disconnected", 0);
    m_mediator->requestCompleted(0, kDisconnected);
}

// Mode 1 waits for the worker and finishes all requests before it returns. Any other mode only
// asks for the stop; updateStatus does the rest after the worker's last notification. Mode 1 must
// not be used on the worker itself, which would wait for its own end.
void UlvoComms::disconnect(int mode)
{
    logEngine("UlvoComms::disconnect");
    if (m_running.load())
        m_mediator->message(0, "Disconnecting...", 0);
    if (mode != 1)
    {
        requestStop();
        notifyGui();
        return;
    }
    const bool hadThread = m_thread != nullptr;
    stopThread();
    if (hadThread)
        endRequestsAfterStop();
    setWorkingBit(commsstatus::kOpen, false);
    publishStatus();
}

void UlvoComms::requestStop()
{
    m_running = false;
    m_gateway.setRunning(false);
    // m_running is already false here. Taking the lock before notifying means a waiter has either
    // seen that or is asleep and gets the wake-up; without it the notification could fall between
    // its test and its sleep.
    const std::lock_guard lock(m_mutex);
    m_condition.notify_all();
}

void UlvoComms::stopThread()
{
    // Makes repeated calls harmless, from the destructor, updateStatus and joinAllWorkers alike.
    if (!m_thread)
        return;
    requestStop();
    {
        // The worker's last notification must not wait for a service that cannot run while we
        // wait here.
        const std::lock_guard lock(m_mutex);
        m_notifyPending = false;
    }
    m_thread->joinAndRelease();
    m_thread.reset();
    {
        StartedWorkers& workers = startedWorkers();
        const std::lock_guard lock(workers.lock);
        std::erase(workers.engines, this);
    }
    mediatorLog(m_mediator, "Connection closed", 0);
}

void UlvoComms::joinAllWorkers()
{
    std::vector<UlvoComms*> engines;
    {
        StartedWorkers& workers = startedWorkers();
        const std::lock_guard lock(workers.lock);
        // Works on a copy, as stopThread takes the same lock to remove its engine and would
        // deadlock, and would change the list being walked.
        engines = workers.engines;
    }
    for (UlvoComms* engine : engines)
        engine->stopThread();
}

void UlvoComms::serviceOnGuiThread()
{
    // Handlers called from below may run the message loop and arrive here again; the inner call
    // leaves the work to the outer one.
    if (m_guiReentry++ > 0)
    {
        --m_guiReentry;
        return;
    }
    // A completion handler may delete the engine. After that self is null, and no member may be
    // touched any more.
    const ulvo::GuardedPtr<UlvoComms> self(this);
    std::exception_ptr failure;
    try
    {
        processCompletedOperations();
        if (self && !m_threadEnded.load())
            scheduleRequests();
    }
    catch (...)
    {
        // Kept until the status is updated and the worker woken. Without wakeCommsThread
        // m_notifyPending would stay set, and the worker could never notify again.
        failure = std::current_exception();
    }
    if (self)
    {
        updateStatus();
        wakeCommsThread();
        --m_guiReentry;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void UlvoComms::notifyGui()
{
    // The flag only changes under the lock, so a pending notification needs no lock round.
    if (m_notifyPending.load())
        return;
    const std::lock_guard lock(m_mutex);
    // Tested again under the lock, as two threads may both have passed the first test; only one of
    // them posts.
    if (m_notifyPending.exchange(true))
        return;
    // The message may be delivered after the engine is gone; the guarded pointer is null then and
    // nothing happens. If the post fails, the flag is cleared so that a later call can try again.
    const ulvo::GuardedPtr<UlvoComms> target(this);
    if (!ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
            [target]
            {
                if (UlvoComms* engine = target.get())
                    engine->serviceOnGuiThread();
            })))
        m_notifyPending = false;
}

void UlvoComms::notifyGuiAndPause()
{
    notifyGui();
    // The pause ends early when the GUI thread has issued more operations to send.
    Lock lock(m_mutex);
    // Operations issued before this count are not seen as new by the wait, so they can be delayed,
    // but by no more than 1 ms.
    const std::size_t before = inFlightLocked();
    m_condition.wait_for(lock, std::chrono::milliseconds(1),
                         [this, before] { return !m_running.load() || inFlightLocked() > before; });
}

void UlvoComms::wakeCommsThread()
{
    const std::lock_guard lock(m_mutex);
    // Cleared after the service has done its work, so at most one notification is outstanding. The
    // wake-up ends the waits in waitForBacklog and notifyGuiAndPause.
    m_notifyPending = false;
    m_condition.notify_all();
}

void UlvoComms::postMessage(const ulvo::String& text)
{
    // For the worker: the handler connected in the constructor passes the text on to the mediator
    // later. postRequestMessage, in contrast, calls the mediator directly.
    ulvo::emitLater(message, text, 0);
}

void UlvoComms::postRequestMessage(UlvoCommsRequest* request, const ulvo::String& text, int level)
{
    mediatorLog(m_mediator, text, level);
    m_mediator->message(request ? request->id() : 0, text, level);
}

void UlvoComms::reportRequestError(UlvoCommsRequest* request, EcuError result)
{
    // The failure is logged only with a monitor attached, but the mediator is told in either case.
    // Id 0 stands for no particular request.
    if (m_mediator->commsMonitor())
        mediatorLog(m_mediator, errorText(result), 3);
    m_mediator->requestFailed(request ? request->id() : 0, result);
}

void UlvoComms::askCorruptBlocks(BlockXferHandler& handler)
{
    // The question is answered later, when the posted message is handled. Only the engine is
    // guarded, so the handler must stay alive until then.
    const ulvo::GuardedPtr<UlvoComms> target(this);
    BlockXferHandler* pending = &handler;
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
        [target, pending]
        {
            if (UlvoComms* engine = target.get())
                pending->answerCorruptQuestion(engine->mediator().corruptBlocksDecision(), nullptr);
        }));
}

bool UlvoComms::canReadFile(std::uint32_t type) const
{
    return m_gateway.supportsCustomInput(static_cast<int>(type));
}

ulvo::RCPtr<PortCustomFileIStream> UlvoComms::openReadFile(std::uint32_t type)
{
    return m_gateway.openCustomInput(static_cast<int>(type));
}

bool UlvoComms::canWriteFile(std::uint32_t type) const
{
    return m_gateway.supportsCustomOutput(static_cast<int>(type));
}

ulvo::RCPtr<PortCustomFileOStream> UlvoComms::openWriteFile(std::uint32_t type)
{
    return m_gateway.openCustomOutput(static_cast<int>(type));
}

void UlvoComms::cacheWrite(const EcuDataRef& range, const std::vector<std::uint8_t>& data)
{
    EcuDataRef ref = range;
    // The shorter length wins: a range of 8 bytes with 5 bytes of data is cached as 5, and data
    // beyond the range is ignored. The cache is thus never told to read past the end of data.
    ref.byteCount = std::min<std::uint32_t>(range.byteCount, static_cast<std::uint32_t>(data.size()));
    m_writeCache->write(ref, data.data());
}

void UlvoComms::closeWriteGroup()
{
    m_writeCache->commit();
}

bool UlvoComms::isRangeCached(const EcuDataRef& range) const
{
    return m_writeCache->isPending(range);
}

bool UlvoComms::isWriteCacheEmpty() const
{
    return m_writeCache->isIdle();
}

void UlvoComms::setWriteDroppedHandler(std::function<void()> handler)
{
    m_writeCache->setWriteDroppedHandler(std::move(handler));
}

void UlvoComms::setWriteGrouping(int value)
{
    // Any value but 0 turns the hold on.
    m_writeCache->setHold(value != 0);
}

void UlvoComms::refreshDataListeners()
{
    if (m_dataListenerHandler)
        m_dataListenerHandler->refresh();
}

void UlvoComms::setDataListenerOption(int value)
{
    if (m_dataListenerHandler)
        m_dataListenerHandler->setBuilderOption(static_cast<std::uint8_t>(value));
}

void UlvoComms::setDataListenerRate(double rate)
{
    if (m_dataListenerHandler)
        m_dataListenerHandler->setBasePeriod(rate);
}

void UlvoComms::setBatching(int allowed)
{
    // The worker uses the gateway at the same time, so the setting is changed under the lock.
    const std::lock_guard lock(m_mutex);
    m_gateway.setBatchingAllowed(allowed != 0);
}

} // namespace ulvocom::comms
