#pragma once
// The logging engine of a KPD logger, written as its firmware is: fixed state, tables in a
// caller-given arena, one-byte result codes, no exceptions and no allocation. Log memory,
// datastore values and source items are reached through the virtual operations, which a
// concrete logger supplies.
#include "kpd_packets.h"

#include "brindle5/bl5_storageimage.h"

#include <cstddef>
#include <cstdint>

namespace ryn::kps
{

// One-byte result codes of the core.
constexpr std::uint8_t KPD_OK = 0;
constexpr std::uint8_t KPD_ERR_BAD_PARAM = 1;
constexpr std::uint8_t KPD_ERR_BAD_HEADER = 2;
constexpr std::uint8_t KPD_ERR_BAD_SIZE = 3;
constexpr std::uint8_t KPD_ERR_BAD_CRC = 4;
constexpr std::uint8_t KPD_ERR_BAD_BRINDLE = 5;
constexpr std::uint8_t KPD_ERR_BAD_ALLOC = 6;
constexpr std::uint8_t KPD_ERR_INTERNAL = 7;
constexpr std::uint8_t KPD_ERR_DATASTORE_INDEX = 8;
constexpr std::uint8_t KPD_ERR_SAMPLE_BUFFER_SIZE = 9;
constexpr std::uint8_t KPD_ERR_BAD_SETUP = 10;
constexpr std::uint8_t KPD_ERR_SETUP_CORRUPT = 11;
constexpr std::uint8_t KPD_ERR_RUNNING = 12;
constexpr std::uint8_t KPD_ERR_BURST_NOT_RUNNING = 13;
constexpr std::uint8_t KPD_ERR_LOG_FULL = 14;
constexpr std::uint8_t KPD_ERR_LOG_OVERRUN = 15;
constexpr std::uint8_t KPD_ERR_BLOCK_REMAIN = 16;
constexpr std::uint8_t KPD_ERR_FATAL = 17;
constexpr std::uint8_t KPD_ERR_FATAL_TIMESTAMP = 18;
constexpr std::uint8_t KPD_ERR_CONDITION_COUNT_MAX = 19;
constexpr std::uint8_t KPD_ERR_BYTECODE_COUNT_MAX = 20;
constexpr std::uint8_t KPD_ERR_CANT_LOOP_LOG = 21;
constexpr std::uint8_t KPD_ERR_NOT_IMPLEMENTED = 22;
constexpr std::uint8_t KPD_ERR_VM_STACK_OVERFLOW = 23;
constexpr std::uint8_t KPD_ERR_VM_STACK_POP = 24;
constexpr std::uint8_t KPD_ERR_VM_OPCODE = 25;
constexpr std::uint8_t KPD_ERR_VM_BAD_PROGRAM = 26;
constexpr std::uint8_t KPD_ERR_VM_FAIL = 27;
constexpr std::uint8_t KPD_ERR_VM_RET = 28;
constexpr std::uint8_t KPD_ERR_VM_EXIT = 29;
constexpr std::uint8_t KPD_ERR_VM_OPERAND = 30;
constexpr std::uint8_t KPD_ERR_VM_ZERO_DIV = 31;
constexpr std::uint8_t KPD_ERR_VM_MAX_EXECUTION = 32;
constexpr std::uint8_t KPD_ERR_VM_INVALID_ADDRESS = 33;
constexpr std::uint8_t KPD_ERR_VM_CHANNEL_INDEX = 34;
constexpr std::uint8_t KPD_ERR_NOT_FOUND = 35;
constexpr std::uint8_t KPD_ERR_LOG_EMPTY = 36;
constexpr std::uint8_t KPD_ERR_LOG_NOT_EMPTY = 37;
constexpr std::uint8_t KPD_ERR_LOG_CORRUPTED = 38;

// "OK", the code's name, or "Unknown error".
const char* kpdResultName(std::uint8_t code);

class FakeLoggerBase;
struct LoggerCore;

struct LoggerMemoryConfig
{
    FakeLoggerBase* owner = nullptr;
    std::uint16_t triggerCount = 0;
    struct TriggerRecord* triggers = nullptr;
    std::uint8_t* pageBuffer = nullptr;
    std::uint32_t pageSize = 0;
    std::uint64_t memoryStart = 0;
    std::uint64_t memoryEnd = 0;
    std::uint8_t* arena = nullptr;
    std::uint64_t arenaSize = 0;
    std::uint8_t loopLogging = 0;
    std::uint64_t timeWrap = ~std::uint64_t{0};
    std::uint16_t firstRunNumber = 0;
};

struct LoggerTime
{
    std::uint8_t unused = 0;
    std::uint8_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint32_t milliseconds = 0;
    std::uint64_t counter = 0;
};

enum TriggerFlag : std::uint8_t
{
    TriggerSync = 1,
    TriggerOverrun = 2,
    TriggerBurst = 4
};

struct TriggerRecord
{
    std::uint32_t cycles = 0;
    std::uint32_t clockCount = 0;
    std::uint16_t unused = 0;
    std::uint8_t flags = 0;
    std::uint8_t type = 0;
    std::uint32_t firstGroup = 0;
    std::uint32_t groupCount = 0;
    std::uint32_t burstLength = 0;
    std::uint32_t clocksPerCycle = 0;
    std::uint32_t granularity = 0;
};
static_assert(sizeof(TriggerRecord) == 32);

struct RecordGroupEntry
{
    std::uint32_t divisor;
    std::uint32_t offset;
    std::uint32_t recordId;
    std::uint32_t firstChannel;
    std::uint16_t channelCount;
    std::uint16_t sizeMinusOne;
};
static_assert(sizeof(RecordGroupEntry) == 20);

struct BinaryChannelEntry
{
    std::uint16_t datastore;
    std::uint16_t size;
    std::uint16_t byteOffset;
    std::uint8_t mask;
    std::uint8_t readSize;
};
static_assert(sizeof(BinaryChannelEntry) == 8);

// Texts point at the value data in the setup image, length prefix included.
struct TextChannelEntry
{
    std::uint16_t program;
    const unsigned char* name;
    const unsigned char* units;
    const unsigned char* format;
    std::uint64_t lastValue;
    std::uint8_t valueType;
};
static_assert(sizeof(TextChannelEntry) == 48);

struct ConditionEntry
{
    std::uint8_t kind;
    std::uint8_t trigger;
    std::uint16_t groupOffset;
    std::uint16_t program;
};
static_assert(sizeof(ConditionEntry) == 6);

struct DatastoreEntry
{
    std::uint64_t bufferOffset;
    std::uint16_t size;
    std::uint16_t recordGroup;
};
static_assert(sizeof(DatastoreEntry) == 16);

struct DatastoreRequest
{
    LoggerCore* core;
    std::uint8_t* data;
    std::uint16_t index;
    std::uint16_t size;
    std::uint16_t byteOffset;
    DatastoreEntry* entry;
};

enum CoreFlag : std::uint16_t
{
    CoreRunning = 1u << 0,
    CoreOverrun = 1u << 1,
    CoreLoopLogging = 1u << 2,
    CoreLogFull = 1u << 4,
    CoreFatal = 1u << 5,
    CoreStartPending = 1u << 6,
    CoreNoStartCondition = 1u << 7
};

enum ValueType : std::uint8_t
{
    ValueUnsigned64 = 3,
    ValueSigned64 = 7,
    ValueFloat = 10,
    ValueReal = 11,
    ValueErrorCode = 14,
    ValueNone = 15
};

struct LoggerCore
{
    FakeLoggerBase* owner;
    std::uint8_t* pageBuffer;
    std::uint32_t pageSize;
    std::uint64_t memoryStart;
    std::uint64_t memoryEnd;
    std::uint8_t* arenaBase;
    std::uint64_t arenaSize;
    std::uint64_t arenaUsed;
    std::uint16_t triggerCount;
    std::uint16_t scratchSize;
    std::uint32_t codeLength;
    std::uint16_t stackCapacity;
    std::uint64_t* stack;
    const std::uint8_t* code;
    const std::uint8_t* programTable;
    std::uint16_t programCount;
    std::uint16_t programTableKind;
    void* channels;
    RecordGroupEntry* groups;
    ConditionEntry* conditions;
    std::uint64_t* table131;
    std::uint8_t* table131Bits;
    std::uint8_t* scratch;
    TriggerRecord* triggers;
    DatastoreEntry* datastores;
    std::uint64_t timeWrap;
    std::uint64_t lastInputTime;
    std::uint64_t lastWrittenTime;
    std::uint64_t currentTime;
    std::uint32_t resolution;
    std::uint64_t lastRowTime;
    std::uint64_t writeAddress;
    std::uint16_t flags;
    std::uint16_t datastoreCount;
    std::uint16_t channelCount;
    std::uint16_t groupCount;
    std::uint16_t conditionCount;
    std::uint16_t table131Count;
    std::uint32_t pagePosition;
    std::uint32_t packetStart;
    std::uint8_t packetType;
    std::uint16_t logFormat;
    std::uint16_t runNumber;
    std::uint16_t errorIndex;
    std::uint8_t errorCode;
    std::uint8_t separator;
    std::uint8_t textStreamKind;
    std::uint8_t headerWritten;
    std::uint8_t textOnly;
};

// A run found in log memory.
struct RunRecord
{
    std::uint64_t start = 0;
    std::uint64_t length = 0;
    std::uint32_t durationMs = 0;
    std::uint16_t runId = 0;
    std::uint16_t unused = 0;
    std::uint8_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hours = 0;
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;
    std::uint8_t spare[2] = {};
};
static_assert(sizeof(RunRecord) == 32);

constexpr std::size_t kMaxListedRuns = 64;

// An instruction decoded at its code offset, kept in caller-given memory so that programs run
// again without decoding their bytes; kind 0 is not decoded yet.
struct DecodedInstruction
{
    std::uint8_t kind;
    std::uint8_t spare[3];
    // Byte offset of the next instruction's entry in the table.
    std::uint32_t next;
    std::uint64_t operand;
};
static_assert(sizeof(DecodedInstruction) == 16);

// The state of one trigger tick or one group packet while its data is written.
struct RecordWriter
{
    TriggerRecord* trigger;
    std::uint32_t group;
    std::uint32_t pending;
    std::uint16_t groupBytes;
    std::uint8_t triggerIndex;
    bool abort;
    std::uint8_t result;
};

class FakeLoggerBase
{
public:
    FakeLoggerBase();
    virtual ~FakeLoggerBase();
    FakeLoggerBase(const FakeLoggerBase&) = delete;
    FakeLoggerBase& operator=(const FakeLoggerBase&) = delete;

    virtual const char* firmwareVersion() const { return "TestFake 00x00"; }
    virtual std::uint8_t writeBlock(std::uint32_t headerSize, LoggerCore& core, bool textOnly);
    virtual std::uint8_t readMemory(std::uint64_t address, std::uint16_t count, std::uint8_t* buffer);
    virtual std::uint8_t readDatastore(DatastoreRequest& request);
    virtual std::uint8_t writeDatastore(DatastoreRequest& request);
    virtual std::uint8_t conditionEvent(const ConditionEntry& condition, std::uint64_t time, bool state);
    virtual std::uint8_t loadSource(StorageImageItem& item);
    virtual std::uint8_t checkSetupImage(const std::uint8_t* data, std::size_t size, ImageSpan& image);
    virtual std::uint8_t loadSetupImage(const std::uint8_t* data, std::uint32_t size);
    virtual std::uint8_t clearSetup();
    virtual void resumeLogging();
    virtual std::uint8_t startLogging(const LoggerTime& time);
    virtual std::uint8_t stopLogging();
    virtual std::uint8_t resetLogMemory();
    virtual std::uint8_t logEvent(std::uint8_t kind, const LoggerTime& time);
    virtual std::uint8_t tickTrigger(std::uint8_t index, std::uint64_t time);
    virtual std::uint8_t startBurst(std::uint8_t index, std::uint64_t time);
    virtual std::uint8_t recordDatastore(std::uint8_t trigger, std::uint64_t time, std::uint16_t datastore);
    virtual std::uint8_t recordGroup(std::uint8_t trigger, std::uint64_t time, std::uint16_t group);
    virtual void markOverrun(std::uint8_t trigger);
    virtual std::uint8_t evaluateConditions(const LoggerTime& time);
    virtual std::uint8_t evaluateProgram(std::uint16_t index, std::uint64_t& value, std::uint8_t& type);

    std::uint8_t init(const LoggerMemoryConfig& config);
    std::uint8_t load(StorageImageItem& root);
    std::uint8_t advanceTime(std::uint64_t input);
    // Runs one program from an entry offset; nested calls start at `base`.
    std::uint8_t runProgram(std::uint32_t entry, std::uint16_t base, std::uint64_t& value,
                            std::uint8_t& type);
    // The code offset of a program table entry.
    std::uint8_t programEntry(std::uint16_t index, std::uint32_t& entry) const;
    // Memory of at least one entry per code byte for the loaded code's decoded instructions;
    // without it, programs run from their bytes. Cleared here, dropped with the setup.
    void setDecodeTable(DecodedInstruction* table, std::uint32_t count);

    // The run scanner.
    std::uint8_t memoryState();
    std::uint8_t listRuns(RunRecord* records, std::uint32_t& count);
    // The run list image of `count` records into `out`; 7 when it does not fit.
    std::uint8_t writeRunList(const RunRecord* records, std::uint32_t count, const char* text2032,
                              const char* text2033, std::uint8_t* nested, std::size_t nestedCapacity,
                              std::uint8_t* out, std::size_t capacity, std::size_t& length);

    const LoggerCore& core() const { return m_core; }
    LoggerCore& core() { return m_core; }
    bool running() const { return (m_core.flags & CoreRunning) != 0; }
    const StorageImage& image() const { return m_image; }
    StorageImage& image() { return m_image; }

protected:
    friend class LogCursor;

    // Setup loading.
    void* allocate(std::uint64_t size, std::uint64_t alignment);
    std::uint8_t readLoggerChildren(StorageImageItem& logger, bool counting);
    std::uint8_t countRecordTable(StorageImageItem item);
    std::uint8_t readRecordTable(StorageImageItem item);
    std::uint8_t readRecordGroup(StorageImageItem item, TriggerRecord& trigger);
    std::uint8_t readChannel(StorageImageItem item, RecordGroupEntry& group);
    std::uint8_t readCondition(StorageImageItem item);
    std::uint8_t readPrograms(StorageImageItem item);
    std::uint8_t readSources(StorageImageItem item);
    std::uint8_t addDatastore(StorageImageItem item);
    std::uint8_t finishChannels();
    std::uint8_t allocateStack();
    bool groupDue(const RecordGroupEntry& group, std::uint32_t clock) const;

    // Packet writing.
    std::uint32_t pageHeaderSize() const { return m_core.textOnly ? 0 : kpd::kPageHeaderSize; }
    std::uint32_t spaceLeft() const { return m_core.pageSize - m_core.pagePosition; }
    std::uint8_t ensureRoom(std::uint32_t bytes);
    std::uint8_t fatalStop(std::uint8_t errorCode);
    std::uint8_t flushPage();
    std::uint8_t startPage();
    std::uint8_t changePage();
    std::uint8_t openPacket(std::uint8_t type, std::uint32_t length);
    std::uint8_t openCutPacket(std::uint8_t type, std::uint32_t length, std::uint32_t& granted);
    void putBytes(const void* bytes, std::uint32_t count);
    void putValue(std::uint64_t value, std::uint32_t bytes);
    std::uint8_t writeTimePacket(std::uint8_t type, std::uint64_t value);
    std::uint8_t writeTimeBackwardIfNeeded();
    std::uint8_t writeTimeForward();
    std::uint8_t writeEventPacket(std::uint8_t kind, const LoggerTime& time);
    // The event packet and, in the text formats, its event line.
    std::uint8_t writeEvent(std::uint8_t kind, const LoggerTime& time);
    std::uint8_t writeErrorPacket();
    std::uint8_t writeDataIndex(RecordWriter& writer, bool dataWritten);
    std::uint8_t writeTriggerTick(std::uint8_t index);
    std::uint8_t writeTriggerData(RecordWriter& writer, std::uint32_t dataSize);
    std::uint8_t writeGroupRecord(RecordWriter& writer, std::uint32_t& packetLeft);
    std::uint8_t writeGroupPacket(std::uint8_t trigger, std::uint16_t group);
    std::uint8_t readChannelValue(const BinaryChannelEntry& entry, std::uint8_t* out);
    std::uint8_t writeChannel(RecordWriter& writer, const BinaryChannelEntry& entry,
                              std::uint32_t& packetLeft);
    std::uint8_t continueTriggerData(RecordWriter& writer, std::uint32_t& packetLeft);

    // Text log.
    std::uint8_t writeText(const char* text, std::uint32_t length);
    std::uint8_t writeTextString(const char* text);
    std::uint8_t beginText(std::uint8_t kind);
    std::uint8_t closeTextPiece();
    std::uint8_t writeHeaderBlock(const LoggerTime& time);
    std::uint8_t writeEventLine(std::uint8_t kind, const LoggerTime& time);
    std::uint8_t writeQuoted(std::uint16_t vid, const unsigned char* value);
    std::uint8_t writeTimestamp(std::uint64_t time);
    std::uint8_t writeDateTime(const LoggerTime& time);
    std::uint8_t sampleTextGroup(std::uint32_t group);
    std::uint8_t writeDataRow();
    TextChannelEntry* textChannels() const { return static_cast<TextChannelEntry*>(m_core.channels); }
    BinaryChannelEntry* binaryChannels() const { return static_cast<BinaryChannelEntry*>(m_core.channels); }
    bool textFormat() const { return m_core.logFormat == 1 || m_core.logFormat == 2; }

    LoggerCore m_core;
    StorageImage m_image;
    // Table sizes found by the counting pass.
    std::uint16_t m_channelCapacity = 0;
    std::uint16_t m_groupCapacity = 0;
    std::uint16_t m_conditionCapacity = 0;
    std::uint32_t m_stackRequest = 0;
    // One past the last payload byte the open text packet may take.
    std::uint32_t m_textEnd = 0;
    // Instructions run by the current top-level evaluation, nested calls included.
    std::uint32_t m_instructionsRun = 0;
    std::uint16_t m_callDepth = 0;
    DecodedInstruction* m_decoded = nullptr;
    const std::uint8_t* m_decodedCode = nullptr;
    std::uint32_t m_decodedLength = 0;
};

} // namespace ryn::kps
