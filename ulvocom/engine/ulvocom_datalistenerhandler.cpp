#include "ulvocom_datalistenerhandler.h"

#include "ulvocom_ecucomcode.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_ort.h"
#include "ulvocom_ulvocomms.h"

#include <algorithm>
#include <cmath>

namespace ulvocom::comms
{

namespace
{

constexpr std::uint32_t kStreamAddressLimit = 8191;
constexpr std::uint32_t kStreamValueBytes = 2;
constexpr std::uint32_t kStreamReadTimeoutMs = 1000;

bool byRateSizeAddress(const DataListenerHandler::Wanted& a, const DataListenerHandler::Wanted& b)
{
    return std::tie(a.rateCode, a.byteCount, a.address) < std::tie(b.rateCode, b.byteCount, b.address);
}

// The code the ECU's log stream takes for one value, in a slot of `slotSize` bytes.
std::uint32_t slotCode(const DataListenerHandler::Wanted& item, std::uint32_t slotSize)
{
    const EcuComCode code =
        EcuComCode::fromDataRef(EcuDataRef{std::int32_t(item.address), item.byteCount, item.page});
    if (slotSize == 2)
        return std::uint32_t(code.toCode16()) | 0xC000;
    if (slotSize == 3)
        return code.toCode24();
    return code.toValue();
}

} // namespace

DataListenerHandler::DataListenerHandler(UlvoComms& engine, DataListenerTable& table)
    : UlvoCommsRequest(engine), m_table(table), m_clock([&engine] { return engine.elapsedMs(); })
{
}

void DataListenerHandler::restart()
{
    const std::lock_guard lock(m_mutex);
    restartLocked();
}

void DataListenerHandler::restartLocked()
{
    m_schedule.clear();
    m_requests.clear();
    m_streamItems.clear();
    m_singles.clear();
    m_setupCursor.reset();
    m_nextEntry = 0;
    const bool failing = m_setupFailures > kMaxStreamFailures || m_readFailures > kMaxStreamFailures;
    m_streamState = failing ? StreamDisabled : StreamSetUp;
}

void DataListenerHandler::setStream(const Ort& definition)
{
    const EcuLogBuffer& buffer = definition.logBuffer();
    const EcuDataRef ref = buffer.storedDataRef();
    const std::lock_guard lock(m_mutex);
    m_streamRef = ref;
    if (m_streamRef.byteCount == 1)
        m_streamRef.byteCount = 2;
    m_streamCapacity = ref.hasAddress() ? buffer.bufferWord() : 0;
    m_streamBigEndian = buffer.endianMode() == 2;
    const std::uint32_t packet = engine().maxPacketLength();
    m_streamMaxBytes = packet > 0 ? packet - 1 : 0;
    m_setupFailures = m_readFailures = 0;
    restartLocked();
}

void DataListenerHandler::clearStream()
{
    const std::lock_guard lock(m_mutex);
    m_streamRef = EcuDataRef{EcuDataRef::kNoAddress, 1, 0};
    m_streamCapacity = 0;
    m_setupFailures = m_readFailures = 0;
    restartLocked();
}

void DataListenerHandler::setBasePeriod(double ms)
{
    const std::lock_guard lock(m_mutex);
    if (ms == m_basePeriod || !(ms > 0))
        return;
    m_basePeriod = ms;
    const std::uint32_t at = now();
    for (Entry& entry : m_schedule)
        entry.due = at + periodOf(entry.rateCode);
}

void DataListenerHandler::setBuilderOption(std::uint8_t option)
{
    const std::lock_guard lock(m_mutex);
    m_builderOption = option;
    restartLocked();
}

std::uint32_t DataListenerHandler::periodOf(std::uint32_t rateCode) const
{
    return std::uint32_t(std::lround(m_basePeriod * double(std::uint32_t(1) << rateCode)));
}

std::vector<DataListenerHandler::Entry> DataListenerHandler::schedule() const
{
    const std::lock_guard lock(m_mutex);
    return m_schedule;
}

DataListenerHandler::StreamState DataListenerHandler::streamState() const
{
    const std::lock_guard lock(m_mutex);
    return m_streamState;
}

bool DataListenerHandler::hasOperationToSend()
{
    return !m_table.entries().empty();
}

void DataListenerHandler::rebuildRequests()
{
    DataRequestConstraints constraints;
    const std::uint32_t limit = engine().protocol().maxReadSize;
    constraints.sizeLimit = static_cast<std::uint16_t>(std::clamp<std::uint32_t>(limit, 1, 0x8000));
    constraints.sizeMode = 1;
    std::uint8_t option = 0;
    {
        const std::lock_guard lock(m_mutex);
        option = m_builderOption;
    }
    constraints.merge = (option & 1) != 0;
    std::vector<DataRequest> reads;
    DataRequestListBuilder(m_table.entries(), reads, constraints);
    std::vector<Wanted> requests;
    requests.reserve(reads.size());
    // The read's order key is its rate code.
    for (const DataRequest& read : reads)
        requests.push_back(Wanted{read.start, read.length, read.page,
                                  std::uint32_t(std::clamp<std::int32_t>(read.orderKey, 0, kMaxRateCode))});
    const std::lock_guard lock(m_mutex);
    m_requests = std::move(requests);
    ++m_sequence;
    m_nextEntry = 0;
}

bool DataListenerHandler::fillOperation(Operation& op)
{
    bool empty = false;
    {
        const std::lock_guard lock(m_mutex);
        empty = m_requests.empty();
    }
    if (empty && !m_table.entries().empty())
        rebuildRequests();
    const std::lock_guard lock(m_mutex);
    if (m_requests.empty() || m_streamCapacity == 0)
        return false;
    if (m_streamState == StreamSetUp)
    {
        if (m_streamItems.empty())
        {
            m_streamState = Streaming;
            return false;
        }
        startSetUp();
    }
    return m_streamState == StreamSetUpRunning && fillSetUp(op);
}

void DataListenerHandler::startSetUp()
{
    m_streamState = StreamSetUpRunning;
    const std::uint32_t slot = m_streamRef.byteCount;
    std::vector<std::uint8_t> block;
    block.reserve(m_streamItems.size() * slot);
    for (auto item = m_streamItems.rbegin(); item != m_streamItems.rend(); ++item)
    {
        const std::uint32_t code = slotCode(*item, slot);
        for (std::uint32_t i = 0; i < slot; ++i)
        {
            const std::uint32_t shift = 8 * (m_streamBigEndian ? slot - 1 - i : i);
            block.push_back(shift < 32 ? std::uint8_t(code >> shift) : 0);
        }
    }
    const std::uint32_t first = m_streamCapacity - std::uint32_t(m_streamItems.size());
    m_setupCursor.startWrite(std::uint32_t(m_streamRef.address) + first * slot, std::uint32_t(block.size()),
                             block.data());
}

bool DataListenerHandler::fillSetUp(Operation& op)
{
    if (!m_setupCursor.fillOperation(op, engine().protocol()))
        return false;
    op.ref.page = m_streamRef.page;
    op.block = SetUpTag;
    op.transferred = m_sequence;
    return true;
}

bool DataListenerHandler::wantsPollLocked() const
{
    return m_streamState == Streaming || m_streamState == StreamDisabled || m_streamCapacity == 0;
}

bool DataListenerHandler::hasCommsThreadWork()
{
    const std::lock_guard lock(m_mutex);
    return wantsPollLocked() && !m_requests.empty();
}

void DataListenerHandler::rebuildSchedule()
{
    const std::uint32_t readLimit = engine().protocol().maxReadSize;
    std::vector<Wanted> candidates;
    m_singles.clear();
    for (const Wanted& wanted : m_requests)
    {
        const bool streamable = m_streamState != StreamDisabled && m_streamCapacity != 0 &&
                                wanted.byteCount <= kStreamValueBytes &&
                                wanted.address <= kStreamAddressLimit;
        (streamable ? candidates : m_singles).push_back(wanted);
    }
    std::stable_sort(candidates.begin(), candidates.end(), byRateSizeAddress);
    std::uint32_t bytes = 0;
    std::size_t kept = 0;
    while (kept < candidates.size() && kept < m_streamCapacity &&
           bytes + candidates[kept].byteCount <= m_streamMaxBytes)
        bytes += candidates[kept++].byteCount;
    m_singles.insert(m_singles.end(), candidates.begin() + std::ptrdiff_t(kept), candidates.end());
    candidates.resize(kept);
    m_streamItems = candidates;
    std::stable_sort(m_singles.begin(), m_singles.end(), byRateSizeAddress);
    m_schedule.clear();
    addStreamEntries(candidates);
    for (std::uint32_t w = 0; w < m_singles.size(); ++w)
        if (m_singles[w].byteCount <= readLimit)
            m_schedule.push_back(Entry{Entry::Single, w, m_singles[w].rateCode, 0});
    const std::uint32_t at = now();
    for (Entry& entry : m_schedule)
        entry.due = at + periodOf(entry.rateCode);
    m_nextEntry = 0;
    m_streamState = m_streamState == StreamDisabled ? StreamDisabled : StreamSetUp;
}

void DataListenerHandler::addStreamEntries(const std::vector<Wanted>& candidates)
{
    // The fastest group is in every block read; a slower one widens the block at its own rate.
    for (std::uint32_t i = 0; i < candidates.size(); ++i)
        if (i > 0 && candidates[i].rateCode > candidates[i - 1].rateCode)
            m_schedule.push_back(Entry{Entry::Stream, i, candidates[i - 1].rateCode, 0});
    const auto count = std::uint32_t(candidates.size());
    if (count > 0 && (m_schedule.empty() || m_schedule.back().value != count))
        m_schedule.push_back(Entry{Entry::Stream, count, candidates.back().rateCode, 0});
    std::reverse(m_schedule.begin(), m_schedule.end());
}

DataListenerHandler::Entry* DataListenerHandler::takeDueEntry()
{
    const std::uint32_t at = now();
    const std::size_t count = m_schedule.size();
    for (std::size_t step = 0; step < count; ++step)
    {
        const std::size_t index = (m_nextEntry + step) % count;
        Entry& entry = m_schedule[index];
        // Compared as a difference, so that the 32-bit clock may wrap.
        if (std::int32_t(at - entry.due) < 0)
            continue;
        entry.due = at + periodOf(entry.rateCode);
        m_nextEntry = index + 1;
        if (entry.kind == Entry::Stream)
            for (std::size_t behind = index + 1; behind < count && m_schedule[behind].kind == Entry::Stream;
                 ++behind)
                m_schedule[behind].due = at + periodOf(m_schedule[behind].rateCode);
        return &entry;
    }
    return nullptr;
}

bool DataListenerHandler::fillOperationOnCommsThread(Operation& op)
{
    const std::lock_guard lock(m_mutex);
    if (!wantsPollLocked() || m_requests.empty())
        return false;
    if (m_schedule.empty())
    {
        rebuildSchedule();
        if (!wantsPollLocked())
            return false;
    }
    const Entry* entry = takeDueEntry();
    if (!entry)
        return false;
    if (entry->kind == Entry::Stream)
    {
        fillStreamRead(op, entry->value);
        return true;
    }
    const Wanted& single = m_singles[entry->value];
    op.type = optype::kRead;
    op.ref = EcuDataRef{std::int32_t(single.address), single.byteCount, single.page};
    op.block = SingleTag;
    op.scheduleFlag = false;
    return true;
}

void DataListenerHandler::fillStreamRead(Operation& op, std::uint32_t items)
{
    std::uint32_t bytes = 0;
    for (std::uint32_t i = 0; i < items; ++i)
        bytes += m_streamItems[i].byteCount;
    op.type = optype::kRegister;
    op.ref = EcuDataRef{std::int32_t(m_streamCapacity - items), bytes, 0};
    op.block = StreamTag;
    op.transferred = m_sequence;
    op.timeoutMs = kStreamReadTimeoutMs;
}

void DataListenerHandler::afterSend(Operation& op, bool&, bool&)
{
    if (op.result != 0)
        restart();
}

void DataListenerHandler::onResponse(Operation& op, bool&)
{
    switch (op.block)
    {
    case SingleTag:
    case StreamTag:
        if (op.result != 0)
        {
            bool unconfirm = false;
            {
                const std::lock_guard lock(m_mutex);
                if (op.block == StreamTag)
                    ++m_readFailures;
                unconfirm = m_streamState != StreamDisabled;
                if (unconfirm)
                    restartLocked();
            }
            if (unconfirm)
                engine().clearLinkConfirmed();
        }
        else if (op.block == SingleTag)
            m_table.dispatch(DataBlock{op.address(), std::uint32_t(op.answerData.size()), op.ref.page},
                             op.answerData.data(), this);
        else
            deliverStream(op);
        return;
    case SetUpTag:
        onSetUpDone(op);
        return;
    default:
        return;
    }
}

void DataListenerHandler::deliverStream(const Operation& op)
{
    std::vector<Wanted> items;
    {
        const std::lock_guard lock(m_mutex);
        m_readFailures = 0;
        if (op.transferred != m_sequence || m_streamState != Streaming)
            return;
        items = m_streamItems;
    }
    // The raw reply starts with the command's echo; the decoded one holds the values only.
    const bool echoed = op.response.size() == std::size_t(op.ref.byteCount) + 1;
    const std::uint8_t* bytes = echoed ? op.response.data() : op.answerData.data();
    const std::size_t size = echoed ? op.response.size() : op.answerData.size();
    const std::size_t first = echoed ? 1 : 0;
    std::size_t end = size;
    for (const Wanted& item : items)
    {
        if (end < first + item.byteCount)
            return;
        end -= item.byteCount;
        m_table.dispatch(DataBlock{item.address, item.byteCount, item.page}, bytes + end, this);
    }
}

void DataListenerHandler::onSetUpDone(const Operation& op)
{
    bool failed = false;
    {
        const std::lock_guard lock(m_mutex);
        if (op.transferred != m_sequence)
            return;
        m_setupCursor.operationDone(op);
        failed = op.result != 0;
        if (!failed)
        {
            m_setupFailures = 0;
            if (m_setupCursor.isDone())
                m_streamState = Streaming;
            return;
        }
    }
    engine().clearLinkConfirmed();
    engine().removeRequestOperations(this);
    const std::lock_guard lock(m_mutex);
    ++m_setupFailures;
    restartLocked();
}

} // namespace ulvocom::comms
