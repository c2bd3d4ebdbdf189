#include "sim_loggercore.h"

#include <cstring>

namespace ryn::kps
{
namespace
{

constexpr std::uint16_t kTidLogger = 33;
constexpr std::uint16_t kTidSources = 100;
constexpr std::uint16_t kTidChannel = 103;
constexpr std::uint16_t kTidType131 = 131;
constexpr std::uint16_t kTidRecordTable = 267;
constexpr std::uint16_t kTidCondition = 269;
constexpr std::uint16_t kTidDatastore = 275;
constexpr std::uint16_t kTidRecordGroup = 279;
constexpr std::uint16_t kTidProgramTable = 293;
constexpr std::uint16_t kTidPrograms = 294;
constexpr std::uint16_t kNoIndex = 0xFFFF;

const char* const kCoreResultNames[] = {
    "OK",
    "KPD_ERR_BAD_PARAM",
    "KPD_ERR_BAD_HEADER",
    "KPD_ERR_BAD_SIZE",
    "KPD_ERR_BAD_CRC",
    "KPD_ERR_BAD_BRINDLE",
    "KPD_ERR_BAD_ALLOC",
    "KPD_ERR_INTERNAL",
    "KPD_ERR_DATASTORE_INDEX",
    "KPD_ERR_SAMPLE_BUFFER_SIZE",
    "KPD_ERR_BAD_SETUP",
    "KPD_ERR_SETUP_CORRUPT",
    "KPD_ERR_RUNNING",
    "KPD_ERR_BURST_NOT_RUNNING",
    "KPD_ERR_LOG_FULL",
    "KPD_ERR_LOG_OVERRUN",
    "KPD_ERR_BLOCK_REMAIN",
    "KPD_ERR_FATAL",
    "KPD_ERR_FATAL_TIMESTAMP",
    "KPD_ERR_CONDITION_COUNT_MAX",
    "KPD_ERR_BYTECODE_COUNT_MAX",
    "KPD_ERR_CANT_LOOP_LOG",
    "KPD_ERR_NOT_IMPLEMENTED",
    "KPD_ERR_VM_STACK_OVERFLOW",
    "KPD_ERR_VM_STACK_POP",
    "KPD_ERR_VM_OPCODE",
    "KPD_ERR_VM_BAD_PROGRAM",
    "KPD_ERR_VM_FAIL",
    "KPD_ERR_VM_RET",
    "KPD_ERR_VM_EXIT",
    "KPD_ERR_VM_OPERAND",
    "KPD_ERR_VM_ZERO_DIV",
    "KPD_ERR_VM_MAX_EXECUTION",
    "KPD_ERR_VM_INVALID_ADDRESS",
    "KPD_ERR_VM_CHANNEL_INDEX",
    "KPD_ERR_NOT_FOUND",
    "KPD_ERR_LOG_EMPTY",
    "KPD_ERR_LOG_NOT_EMPTY",
    "KPD_ERR_LOG_CORRUPTED",
};

// The next child of any type; false after the last one.
bool coreNextChild(StorageImageItem& parent, StorageImageItem& child)
{
    const std::uint16_t type = parent.currentId();
    return type != 0 && type < 1000 && parent.nextChild(type, child);
}

// A maths channel shares the condition's item type; only a condition carries a kind.
bool coreIsCondition(StorageImageItem item)
{
    StorageValue value;
    while (item.nextValue(value))
        if (value.vid == 8043)
            return true;
    return false;
}

bool coreIsStoppedType(std::uint8_t type)
{
    return type >= 2 && type <= 5;
}

} // namespace

const char* kpdResultName(std::uint8_t code)
{
    return code < sizeof kCoreResultNames / sizeof kCoreResultNames[0] ? kCoreResultNames[code]
                                                                       : "Unknown error";
}

FakeLoggerBase::FakeLoggerBase()
{
    std::memset(&m_core, 0, sizeof m_core);
    m_decoded = nullptr;
}

FakeLoggerBase::~FakeLoggerBase() = default;

std::uint8_t FakeLoggerBase::writeBlock(std::uint32_t, LoggerCore&, bool)
{
    return KPD_ERR_NOT_IMPLEMENTED;
}

std::uint8_t FakeLoggerBase::readMemory(std::uint64_t, std::uint16_t, std::uint8_t*)
{
    return KPD_ERR_NOT_IMPLEMENTED;
}

std::uint8_t FakeLoggerBase::readDatastore(DatastoreRequest&)
{
    return KPD_ERR_NOT_IMPLEMENTED;
}

std::uint8_t FakeLoggerBase::writeDatastore(DatastoreRequest&)
{
    return KPD_ERR_NOT_IMPLEMENTED;
}

std::uint8_t FakeLoggerBase::conditionEvent(const ConditionEntry&, std::uint64_t, bool)
{
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::loadSource(StorageImageItem&)
{
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::checkSetupImage(const std::uint8_t* data, std::size_t size, ImageSpan& image)
{
    return static_cast<std::uint8_t>(kps::checkSetupImage(data, size, image));
}

std::uint8_t FakeLoggerBase::init(const LoggerMemoryConfig& config)
{
    std::memset(&m_core, 0, sizeof m_core);
    m_core.owner = config.owner;
    m_core.triggerCount = config.triggerCount;
    m_core.triggers = config.triggers;
    m_core.pageSize = config.pageSize;
    m_core.pageBuffer = config.pageBuffer;
    m_core.memoryStart = config.memoryStart;
    m_core.memoryEnd = config.memoryEnd;
    m_core.arenaBase = config.arena;
    m_core.arenaSize = config.arenaSize;
    m_core.timeWrap = config.timeWrap;
    m_core.runNumber = config.firstRunNumber;
    m_core.separator = ',';
    m_core.packetType = 0xFF;
    m_core.lastRowTime = ~std::uint64_t{0};
    if (config.loopLogging)
        m_core.flags |= CoreLoopLogging;
    return KPD_OK;
}

void* FakeLoggerBase::allocate(std::uint64_t size, std::uint64_t alignment)
{
    if (!m_core.arenaBase || size > m_core.arenaSize)
        return nullptr;
    const std::uint64_t start = (m_core.arenaUsed + alignment - 1) / alignment * alignment;
    if (start > m_core.arenaSize || size > m_core.arenaSize - 1 - start)
        return nullptr;
    m_core.arenaUsed = start + size;
    return m_core.arenaBase + start;
}

std::uint8_t FakeLoggerBase::clearSetup()
{
    m_stackRequest = 0;
    const std::uint16_t keep = m_core.flags & CoreLoopLogging;
    m_core.flags = keep;
    m_core.datastoreCount = m_core.channelCount = m_core.groupCount = 0;
    m_core.conditionCount = m_core.table131Count = 0;
    m_core.channels = nullptr;
    m_core.groups = nullptr;
    m_core.conditions = nullptr;
    m_core.table131 = nullptr;
    m_core.table131Bits = nullptr;
    m_core.scratch = nullptr;
    m_core.datastores = nullptr;
    m_core.scratchSize = 0;
    m_core.code = nullptr;
    m_core.codeLength = 0;
    m_core.programTable = nullptr;
    m_core.programCount = 0;
    m_core.programTableKind = 0;
    m_core.stack = nullptr;
    m_core.stackCapacity = 0;
    m_core.logFormat = 0;
    m_core.arenaUsed = 0;
    m_decoded = nullptr;
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::loadSetupImage(const std::uint8_t* data, std::uint32_t size)
{
    ImageSpan span;
    std::uint8_t result = checkSetupImage(data, size, span);
    if (result == KPD_OK)
    {
        StorageImageItem root;
        if (m_image.open(data + span.offset, span.length) != StorageImageOk || !m_image.rootItem(root))
            result = KPD_ERR_BAD_BRINDLE;
        else
            result = load(root);
    }
    if (result != KPD_OK)
    {
        m_core.datastoreCount = 0;
        m_core.channelCount = 0;
    }
    return result;
}

std::uint8_t FakeLoggerBase::load(StorageImageItem& root)
{
    clearSetup();
    if (!root.skipValues())
        return KPD_ERR_SETUP_CORRUPT;
    StorageImageItem logger;
    bool found = false;
    StorageImageItem child;
    while (!found && coreNextChild(root, child))
        if (child.type() == kTidLogger)
        {
            logger = child;
            found = true;
        }
    if (m_image.error() != StorageImageOk)
        return KPD_ERR_SETUP_CORRUPT;
    if (!found)
        return KPD_ERR_BAD_SETUP;

    StorageValue value;
    while (logger.nextValue(value))
    {
        if (value.vid == 6088)
            m_core.separator = value.byte() < 32 ? ',' : value.byte();
        else if (value.vid == 8038)
            m_core.logFormat = value.u16();
        else if (value.vid == 13514)
            m_core.resolution = static_cast<std::uint32_t>(value.u64());
    }
    if (m_image.error() != StorageImageOk)
        return KPD_ERR_SETUP_CORRUPT;

    StorageImageItem counting = logger;
    std::uint8_t result = readLoggerChildren(counting, true);
    if (result != KPD_OK)
        return result;

    const bool text = textFormat();
    const std::uint16_t channels = m_core.channelCount;
    const std::uint16_t groups = m_core.groupCount;
    const std::uint16_t conditions = m_core.conditionCount;
    m_core.groups = static_cast<RecordGroupEntry*>(allocate(20ull * groups, 4));
    m_core.channels = text ? allocate(48ull * channels, 8) : allocate(8ull * channels, 2);
    m_core.conditions = static_cast<ConditionEntry*>(allocate(6ull * conditions, 2));
    m_core.table131 = static_cast<std::uint64_t*>(allocate(8ull * m_core.table131Count, 8));
    m_core.table131Bits = static_cast<std::uint8_t*>(allocate((m_core.table131Count + 7u) / 8u, 1));
    if (!m_core.groups || !m_core.channels || !m_core.conditions || !m_core.table131 || !m_core.table131Bits)
        return KPD_ERR_BAD_ALLOC;
    // The counts become the fill levels of the tables during the second pass.
    m_core.channelCount = m_core.groupCount = m_core.conditionCount = 0;
    m_channelCapacity = channels;
    m_groupCapacity = groups;
    m_conditionCapacity = conditions;

    result = readLoggerChildren(logger, false);
    if (result != KPD_OK)
        return result;
    if (m_image.error() != StorageImageOk)
        return KPD_ERR_SETUP_CORRUPT;

    bool hasStart = false;
    for (std::uint16_t i = 0; i < m_core.conditionCount; ++i)
        hasStart = hasStart || m_core.conditions[i].kind == 0 || m_core.conditions[i].kind == 2;
    if (!hasStart)
        m_core.flags |= CoreStartPending | CoreNoStartCondition;

    if (!text)
    {
        result = finishChannels();
        if (result != KPD_OK)
            return result;
    }
    return allocateStack();
}

std::uint8_t FakeLoggerBase::readLoggerChildren(StorageImageItem& logger, bool counting)
{
    StorageImageItem child;
    while (coreNextChild(logger, child))
    {
        std::uint8_t result = KPD_OK;
        const std::uint16_t type = child.type();
        if (counting)
        {
            if (type == kTidDatastore)
                result = addDatastore(child);
            else if (type == kTidRecordTable)
                result = countRecordTable(child);
            else if (type == kTidCondition && coreIsCondition(child))
                ++m_core.conditionCount;
            else if (type == kTidType131)
                ++m_core.table131Count;
        }
        else if (type == kTidSources)
            result = readSources(child);
        else if (type == kTidRecordTable)
            result = readRecordTable(child);
        else if (type == kTidCondition && coreIsCondition(child))
            result = readCondition(child);
        else if (type == kTidPrograms)
            result = readPrograms(child);
        if (result != KPD_OK)
            return result;
        if (m_image.error() != StorageImageOk)
            return KPD_ERR_SETUP_CORRUPT;
    }
    return m_image.error() != StorageImageOk ? KPD_ERR_SETUP_CORRUPT : KPD_OK;
}

std::uint8_t FakeLoggerBase::addDatastore(StorageImageItem item)
{
    DatastoreEntry* entry = static_cast<DatastoreEntry*>(allocate(sizeof(DatastoreEntry), 8));
    if (!entry)
        return KPD_ERR_BAD_ALLOC;
    if (m_core.datastoreCount == 0)
        m_core.datastores = entry;
    else if (entry != m_core.datastores + m_core.datastoreCount)
    {
        m_core.flags |= CoreFatal;
        m_core.errorCode = KPD_ERR_INTERNAL;
        return KPD_ERR_BAD_ALLOC;
    }
    entry->bufferOffset = ~std::uint64_t{0};
    entry->size = 0;
    entry->recordGroup = kNoIndex;
    StorageValue value;
    while (item.nextValue(value))
        if (value.vid == 1044)
            entry->size = value.u16();
        else if (value.vid == 8059)
            entry->recordGroup = value.u16();
    if (m_core.datastoreCount == 0xFFFF)
        return KPD_ERR_BAD_ALLOC;
    ++m_core.datastoreCount;
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::countRecordTable(StorageImageItem item)
{
    if (!item.skipValues())
        return KPD_ERR_SETUP_CORRUPT;
    StorageImageItem group;
    while (coreNextChild(item, group))
    {
        if (group.type() != kTidRecordGroup)
            continue;
        if (m_core.groupCount == 0xFFFF)
            return KPD_ERR_BAD_ALLOC;
        ++m_core.groupCount;
        if (!group.skipValues())
            return KPD_ERR_SETUP_CORRUPT;
        StorageImageItem channel;
        while (coreNextChild(group, channel))
            if (channel.type() == kTidChannel)
            {
                if (m_core.channelCount == 0xFFFF)
                    return KPD_ERR_BAD_ALLOC;
                ++m_core.channelCount;
            }
    }
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::readRecordTable(StorageImageItem item)
{
    std::uint16_t triggerIndex = kNoIndex;
    std::uint32_t burst = 0;
    std::uint64_t clocks = 0;
    std::uint64_t granularity = 0;
    StorageValue value;
    while (item.nextValue(value))
    {
        if (value.vid == 8057)
            triggerIndex = value.u16();
        else if (value.vid == 10064)
            burst = value.u32();
        else if (value.vid == 13526)
            clocks = value.u64();
        else if (value.vid == 13527)
            granularity = value.u64();
    }
    if (triggerIndex >= m_core.triggerCount || clocks == 0 || granularity == 0 || clocks > 0xFFFFFFFFu ||
        granularity > 0xFFFFFFFFu)
        return KPD_ERR_BAD_SETUP;
    TriggerRecord& trigger = m_core.triggers[triggerIndex];
    const std::uint32_t first = m_core.groupCount;
    StorageImageItem group;
    while (coreNextChild(item, group))
    {
        if (group.type() != kTidRecordGroup)
            continue;
        const std::uint8_t result = readRecordGroup(group, trigger);
        if (result != KPD_OK)
            return result;
    }
    trigger.firstGroup = first;
    trigger.groupCount = m_core.groupCount - first;
    trigger.burstLength = burst;
    trigger.clocksPerCycle = static_cast<std::uint32_t>(clocks);
    trigger.granularity = static_cast<std::uint32_t>(granularity);
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::readRecordGroup(StorageImageItem item, TriggerRecord&)
{
    if (m_core.groupCount >= m_groupCapacity)
        return KPD_ERR_BAD_ALLOC;
    RecordGroupEntry& group = m_core.groups[m_core.groupCount];
    group = RecordGroupEntry{1, 0, 0, m_core.channelCount, 0, 0};
    StorageValue value;
    while (item.nextValue(value))
    {
        if (value.vid == 13514)
            group.divisor = static_cast<std::uint32_t>(value.u64());
        else if (value.vid == 13522)
            group.offset = static_cast<std::uint32_t>(value.u64());
        else if (value.vid == 1059)
            group.recordId = value.u16();
        else if (value.vid == 1143)
            group.recordId = value.u32() | 0x80000000u;
    }
    ++m_core.groupCount;
    StorageImageItem channel;
    while (coreNextChild(item, channel))
    {
        if (channel.type() != kTidChannel)
            continue;
        const std::uint8_t result = readChannel(channel, group);
        if (result != KPD_OK)
            return result;
    }
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::readChannel(StorageImageItem item, RecordGroupEntry& group)
{
    if (m_core.channelCount >= m_channelCapacity)
        return KPD_ERR_BAD_ALLOC;
    StorageValue value;
    if (textFormat())
    {
        TextChannelEntry& entry = textChannels()[m_core.channelCount];
        entry = TextChannelEntry{kNoIndex, nullptr, nullptr, nullptr, 0, ValueNone};
        while (item.nextValue(value))
        {
            if (value.vid == 8207)
                entry.program = value.u16();
            else if (value.vid == 1002)
                entry.name = value.data;
            else if (value.vid == 1004)
                entry.units = value.data;
            else if (value.vid == 1016)
                entry.format = value.data;
        }
        if (entry.program == kNoIndex || !entry.name)
            return KPD_ERR_BAD_SETUP;
    }
    else
    {
        BinaryChannelEntry& entry = binaryChannels()[m_core.channelCount];
        entry = BinaryChannelEntry{kNoIndex, 0, 0, 0, 0};
        while (item.nextValue(value))
        {
            if (value.vid == 8058)
                entry.datastore = value.u16();
            else if (value.vid == 1044)
                entry.size = value.u16();
            else if (value.vid == 8005)
                entry.byteOffset = value.u16();
            else if (value.vid == 10035)
                entry.mask = static_cast<std::uint8_t>(value.u32());
        }
        if (entry.datastore == kNoIndex || entry.size == 0 || (entry.mask != 0 && entry.size > 8))
            return KPD_ERR_BAD_SETUP;
    }
    ++m_core.channelCount;
    ++group.channelCount;
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::readCondition(StorageImageItem item)
{
    if (m_core.conditionCount >= m_conditionCapacity)
        return KPD_ERR_CONDITION_COUNT_MAX;
    ConditionEntry entry{0, 0, 0, kNoIndex};
    bool enabled = true;
    StorageValue value;
    while (item.nextValue(value))
    {
        if (value.vid == 8043)
            entry.kind = static_cast<std::uint8_t>(value.u16());
        else if (value.vid == 8057)
            entry.trigger = static_cast<std::uint8_t>(value.u16());
        else if (value.vid == 1029)
            entry.groupOffset = value.u16();
        else if (value.vid == 8207)
            entry.program = value.u16();
        else if (value.vid == 1097)
            enabled = value.boolean();
    }
    if (enabled)
        m_core.conditions[m_core.conditionCount++] = entry;
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::readPrograms(StorageImageItem item)
{
    StorageValue value;
    while (item.nextValue(value))
    {
        if (value.vid == 1063)
        {
            m_core.code = value.data;
            m_core.codeLength = value.size;
        }
        else if (value.vid == 10077)
            m_stackRequest = value.u32();
    }
    StorageImageItem table;
    while (coreNextChild(item, table))
    {
        if (table.type() != kTidProgramTable)
            continue;
        const std::uint8_t* blob = nullptr;
        std::uint32_t length = 0;
        std::uint16_t kind = 0;
        bool hasBlob = false;
        while (table.nextValue(value))
        {
            if (value.vid == 1063)
            {
                blob = value.data;
                length = value.size;
                hasBlob = true;
            }
            else if (value.vid == 8061)
                kind = value.u16();
        }
        if (!hasBlob)
            return KPD_ERR_BAD_SETUP;
        const std::uint32_t entrySize = kind == 8206 ? 2 : kind == 10043 ? 4 : 0;
        if (entrySize == 0 || length == 0)
            continue;
        m_core.programTable = blob;
        m_core.programTableKind = kind;
        m_core.programCount =
            static_cast<std::uint16_t>(length / entrySize > 0xFFFF ? 0xFFFF : length / entrySize);
    }
    for (std::uint16_t i = 0; i < m_core.programCount; ++i)
    {
        const std::uint8_t* at = m_core.programTable + i * (m_core.programTableKind == 8206 ? 2u : 4u);
        const std::uint32_t entry = static_cast<std::uint32_t>(at[0] | (at[1] << 8));
        if (entry > m_core.codeLength)
            return KPD_ERR_VM_INVALID_ADDRESS;
    }
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::readSources(StorageImageItem item)
{
    if (!item.skipValues())
        return KPD_ERR_SETUP_CORRUPT;
    StorageImageItem child;
    while (coreNextChild(item, child))
    {
        const std::uint8_t result = loadSource(child);
        if (result != KPD_OK)
            return result;
    }
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::finishChannels()
{
    std::uint32_t scratch = 0;
    BinaryChannelEntry* channels = binaryChannels();
    for (std::uint16_t i = 0; i < m_core.channelCount; ++i)
    {
        BinaryChannelEntry& entry = channels[i];
        if (entry.datastore >= m_core.datastoreCount)
            return KPD_ERR_BAD_SETUP;
        const std::uint16_t size = m_core.datastores[entry.datastore].size;
        entry.readSize = static_cast<std::uint8_t>(entry.mask ? (size > 8 ? 8 : size) : 0);
        const std::uint32_t read = entry.mask ? entry.readSize : entry.size;
        scratch = read > scratch ? read : scratch;
    }
    m_core.scratch = static_cast<std::uint8_t*>(allocate(scratch, 8));
    if (!m_core.scratch)
        return KPD_ERR_BAD_ALLOC;
    m_core.scratchSize = static_cast<std::uint16_t>(scratch);
    for (std::uint16_t g = 0; g < m_core.groupCount; ++g)
    {
        RecordGroupEntry& group = m_core.groups[g];
        std::uint32_t size = 0;
        for (std::uint32_t c = 0; c < group.channelCount; ++c)
            size += channels[group.firstChannel + c].size;
        if (size == 0 || size > 65536)
            return KPD_ERR_BAD_SETUP;
        group.sizeMinusOne = static_cast<std::uint16_t>(size - 1);
    }
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::allocateStack()
{
    if (m_core.codeLength == 0)
        return KPD_OK;
    std::uint64_t capacity = m_stackRequest;
    if (capacity == 0)
    {
        const std::uint64_t free = m_core.arenaSize - m_core.arenaUsed;
        if (free < 8)
            return KPD_ERR_BAD_ALLOC;
        capacity = (free - 8) / 8;
    }
    if (capacity == 0 || capacity > 65535)
        return KPD_ERR_BAD_ALLOC;
    m_core.stack = static_cast<std::uint64_t*>(allocate(capacity * 8, 8));
    if (!m_core.stack)
        return KPD_ERR_BAD_ALLOC;
    m_core.stackCapacity = static_cast<std::uint16_t>(capacity);
    return KPD_OK;
}

bool FakeLoggerBase::groupDue(const RecordGroupEntry& group, std::uint32_t clock) const
{
    return group.divisor < 2 || (clock >= group.offset && (clock - group.offset) % group.divisor == 0);
}

std::uint8_t FakeLoggerBase::advanceTime(std::uint64_t input)
{
    LoggerCore& c = m_core;
    const bool overrun = (c.flags & CoreOverrun) != 0;
    if (overrun)
    {
        if (writeEvent(kpd::EventOverrun, LoggerTime{}) != KPD_OK)
            return KPD_ERR_LOG_OVERRUN;
    }
    const std::uint64_t last = c.lastInputTime;
    const std::uint64_t half = c.timeWrap / 2;
    if (input > last && input - last <= half)
        c.currentTime += input - last;
    else if (input < last && last - input <= half)
        c.currentTime -= last - input;
    else if (input > last)
        c.currentTime -= last + c.timeWrap + 1 - input;
    else if (input < last)
        c.currentTime += c.timeWrap + 1 - last + input;
    c.lastInputTime = input;
    if (overrun)
    {
        c.flags &= static_cast<std::uint16_t>(~CoreOverrun);
        const std::uint8_t result = writeEvent(kpd::EventOverrunReset, LoggerTime{});
        for (std::uint16_t i = 0; i < c.triggerCount; ++i)
        {
            TriggerRecord& trigger = c.triggers[i];
            if (!(trigger.flags & TriggerOverrun))
                continue;
            trigger.flags &= static_cast<std::uint8_t>(~TriggerOverrun);
            if (!coreIsStoppedType(trigger.type))
                trigger.flags |= TriggerSync;
        }
        if (result != KPD_OK)
            return result;
    }
    return KPD_OK;
}

void FakeLoggerBase::markOverrun(std::uint8_t index)
{
    m_core.flags |= CoreOverrun;
    if (index >= m_core.triggerCount)
        return;
    TriggerRecord& trigger = m_core.triggers[index];
    trigger.flags |= TriggerOverrun;
    if (!coreIsStoppedType(trigger.type))
        trigger.flags |= TriggerSync;
}

std::uint8_t FakeLoggerBase::startLogging(const LoggerTime& time)
{
    LoggerCore& c = m_core;
    if (!c.pageBuffer || c.pageSize < 32 || c.timeWrap == 0)
        return KPD_ERR_BAD_PARAM;
    if (c.channelCount == 0)
        return KPD_ERR_BAD_SETUP;
    if (c.flags & CoreRunning)
        return KPD_ERR_RUNNING;
    if (c.flags & CoreLogFull)
        return KPD_ERR_LOG_FULL;
    if (c.flags & CoreFatal)
        return KPD_ERR_FATAL;
    c.lastInputTime = time.counter;
    c.lastRowTime = ~std::uint64_t{0};
    c.lastWrittenTime = 0;
    c.currentTime = 0;
    c.textOnly = c.logFormat == 2;
    c.flags |= CoreRunning;
    c.pagePosition = c.packetStart = 0;
    c.errorIndex = 0;
    c.errorCode = 0;
    c.packetType = 0xFF;
    c.headerWritten = 0;
    for (std::uint16_t i = 0; i < c.triggerCount; ++i)
    {
        c.triggers[i].cycles = 0;
        c.triggers[i].clockCount = 0;
        c.triggers[i].flags = 0;
    }
    std::uint8_t result = startPage();
    if (result == KPD_OK)
        result = writeEvent(kpd::EventLogStart, time);
    if (result != KPD_OK)
        c.flags &= static_cast<std::uint16_t>(~CoreRunning);
    return result;
}

std::uint8_t FakeLoggerBase::stopLogging()
{
    LoggerCore& c = m_core;
    if (!(c.flags & CoreRunning))
        return KPD_OK;
    // The last row is written too: its values were sampled inside the run.
    std::uint8_t result = textFormat() && c.lastRowTime != ~std::uint64_t{0} ? writeDataRow() : KPD_OK;
    if (result == KPD_OK && !c.textOnly)
        result = writeTimePacket(kpd::PacketAbsoluteTime, c.currentTime);
    if (result == KPD_OK || result == KPD_ERR_LOG_FULL)
    {
        const std::uint8_t flushed = (c.flags & CoreRunning) ? flushPage() : KPD_OK;
        result = result == KPD_OK ? flushed : result;
    }
    if (c.flags & CoreRunning)
    {
        c.flags &= static_cast<std::uint16_t>(~CoreRunning);
        c.runNumber = static_cast<std::uint16_t>((c.runNumber & kpd::kWrapToggle) |
                                                 ((c.runNumber + 1) & kpd::kRunNumberMask));
    }
    return result;
}

std::uint8_t FakeLoggerBase::resetLogMemory()
{
    LoggerCore& c = m_core;
    c.packetType = 0xFF;
    c.flags &= static_cast<std::uint16_t>(~(CoreRunning | CoreOverrun | CoreLogFull | CoreFatal));
    c.writeAddress = 0;
    c.pagePosition = 0;
    c.runNumber = 0;
    c.errorIndex = 0;
    c.errorCode = 0;
    return KPD_OK;
}

std::uint8_t FakeLoggerBase::tickTrigger(std::uint8_t index, std::uint64_t time)
{
    LoggerCore& c = m_core;
    if (!(c.flags & CoreRunning) || index >= c.triggerCount)
        return KPD_OK;
    TriggerRecord& trigger = c.triggers[index];
    if (trigger.type == 1 && !(trigger.flags & TriggerBurst))
    {
        markOverrun(index);
        return KPD_ERR_BURST_NOT_RUNNING;
    }
    std::uint8_t result = advanceTime(time);
    if (result != KPD_OK)
        markOverrun(index);
    if (trigger.granularity != 0 && trigger.clockCount % trigger.granularity == 0)
    {
        std::uint8_t written = KPD_OK;
        if (textFormat())
        {
            for (std::uint32_t g = 0; g < trigger.groupCount && written == KPD_OK; ++g)
                if (groupDue(c.groups[trigger.firstGroup + g], trigger.clockCount))
                    written = sampleTextGroup(trigger.firstGroup + g);
        }
        else
            written = writeTriggerTick(index);
        result = result == KPD_OK ? written : result;
    }
    ++trigger.clockCount;
    if (trigger.clocksPerCycle != 0 && trigger.clockCount >= trigger.clocksPerCycle)
    {
        trigger.clockCount = 0;
        ++trigger.cycles;
    }
    if (trigger.type == 1 && static_cast<std::uint64_t>(trigger.clockCount) +
                                     static_cast<std::uint64_t>(trigger.clocksPerCycle) * trigger.cycles >=
                                 trigger.burstLength)
        trigger.flags &= static_cast<std::uint8_t>(~TriggerBurst);
    return result;
}

std::uint8_t FakeLoggerBase::recordDatastore(std::uint8_t trigger, std::uint64_t time,
                                             std::uint16_t datastore)
{
    if (datastore >= m_core.datastoreCount || m_core.datastores[datastore].recordGroup == kNoIndex)
        return KPD_OK;
    return recordGroup(trigger, time, m_core.datastores[datastore].recordGroup);
}

std::uint8_t FakeLoggerBase::recordGroup(std::uint8_t trigger, std::uint64_t time, std::uint16_t group)
{
    LoggerCore& c = m_core;
    if (group >= c.groupCount)
        return fatalStop(0);
    if (!(c.flags & CoreRunning))
        return KPD_OK;
    if (advanceTime(time) != KPD_OK)
        markOverrun(trigger);
    if (textFormat())
        return sampleTextGroup(group);
    return writeGroupPacket(trigger, group);
}

std::uint8_t FakeLoggerBase::evaluateConditions(const LoggerTime& time)
{
    LoggerCore& c = m_core;
    bool start = (c.flags & CoreStartPending) != 0;
    bool stop = false;
    const bool running = (c.flags & CoreRunning) != 0;
    std::uint8_t result = KPD_OK;
    for (std::uint16_t i = 0; i < c.conditionCount; ++i)
    {
        const ConditionEntry& condition = c.conditions[i];
        if (condition.kind == 0xFF)
            break;
        std::uint64_t value = 0;
        std::uint8_t type = ValueNone;
        result = evaluateProgram(condition.program, value, type);
        const bool t = result == KPD_OK && value != 0;
        if (condition.kind == 0 && t)
            start = true;
        else if (condition.kind == 1 && t)
            stop = true;
        else if (condition.kind == 2)
        {
            start = start || (t && !running);
            stop = stop || (!t && running);
        }
        else if (condition.kind == 3 && t)
            conditionEvent(condition, time.counter, t);
        else if (condition.kind == 4 && t)
        {
            const std::uint32_t group = condition.trigger < c.triggerCount
                                            ? c.triggers[condition.trigger].firstGroup + condition.groupOffset
                                            : 0xFFFFFFFFu;
            if (group >= c.groupCount)
            {
                c.flags |= CoreFatal;
                stopLogging();
            }
            else
                recordGroup(condition.trigger, time.counter, static_cast<std::uint16_t>(group));
        }
        if (result != KPD_OK)
            break;
    }
    if (stop && (c.flags & CoreRunning))
        stopLogging();
    else if (start && !(c.flags & CoreRunning))
    {
        if (startLogging(time) == KPD_OK)
            c.flags &= static_cast<std::uint16_t>(~CoreStartPending);
    }
    return result;
}

} // namespace ryn::kps
