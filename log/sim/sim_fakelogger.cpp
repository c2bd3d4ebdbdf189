#include "sim_fakelogger.h"

#include "setup_schemacache.h"

#include "brindle5/brindle5.h"
#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace ryn::kps
{
namespace
{

constexpr std::uint16_t kFakeTidTrigger = 264;
constexpr std::uint16_t kFakeTidA2d = 161;
constexpr std::uint16_t kFakeTidCan = 224;
constexpr std::uint16_t kFakeTidChannel = 244;
constexpr std::uint16_t kFakeTidProtocol = 265;
constexpr std::uint16_t kFakeTidMessage = 245;
constexpr std::uint16_t kFakeTidMultiplexor = 233;
constexpr std::uint16_t kFakeTidMultiplexGroup = 278;
constexpr std::size_t kRunListBuffer = 16384;
constexpr std::size_t kGapChunk = 256;

template<class T>
bool fakeReadValue(BL5_Item item, std::uint16_t vid, T& value)
{
    return BL5_getValue(item, vid, &value, sizeof value) == static_cast<int>(sizeof value);
}

template<class T>
void fakeWriteIfDifferent(BL5_Item item, std::uint16_t vid, T value)
{
    T stored{};
    if (!fakeReadValue(item, vid, stored) || stored != value)
        BL5_setValue(item, vid, &value, sizeof value);
}

bool fakeWriteAll(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset)
{
    while (size > 0)
    {
        const ssize_t done = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= static_cast<std::size_t>(done);
        offset += static_cast<std::uint64_t>(done);
    }
    return true;
}

// The value's name text, compared byte for byte with the generator names.
std::size_t fakeNameOf(StorageImageItem item, char* name64, std::uint16_t& datastore, bool& enabled)
{
    std::size_t length = 0;
    datastore = 0xFFFF;
    enabled = false;
    StorageValue value;
    while (item.nextValue(value))
    {
        if (value.vid == 1002)
        {
            length = readText(value, name64);
            while (length > 0 && name64[length - 1] == 0)
                --length;
        }
        else if (value.vid == 8058)
            datastore = value.u16();
        else if (value.vid == 6070)
            enabled = value.byte() != 0;
    }
    return length;
}

bool fakeNextChild(StorageImageItem& parent, StorageImageItem& child)
{
    const std::uint16_t type = parent.currentId();
    return type != 0 && type < 1000 && parent.nextChild(type, child);
}

// A card holds the setup as the image container; a bare storage document loads as it is.
bool loadSetupOfEitherForm(SetupFile& file, const ulvo::String& path)
{
    if (file.load(path) == 0)
        return true;
    std::ifstream in(ulvo::toUtf8(path), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    try
    {
        return !bytes.empty() && file.readDescriptorImage(bytes.data(), bytes.size()) == 0;
    }
    catch (const ulvo::Exception&)
    {
        return false;
    }
}

} // namespace

bool PrecompiledSetup::prepare(SetupFile&, const ulvo::String&, std::vector<std::uint8_t>& image, IssueList&)
{
    image = m_image;
    return true;
}

FakeLogger::FakeLogger(std::shared_ptr<ISetupPreparer> preparer)
    : m_setupFile(std::make_unique<SetupFile>()), m_preparer(std::move(preparer))
{
    SchemaCache& cache = SchemaCache::instance();
    cache.preferCachedFiles();
    m_setupFile->attachSchemaCache(cache);
    const BL5_Item logger = m_setupFile->createLoggerItem();
    BL5_setUtf16(logger, 2020, u"ULVO");
    BL5_setUtf8(logger, 1002, "Fake");
    const std::uint64_t resolution = 1000000;
    BL5_setValue(logger, 13514, &resolution, 8);
    const std::uint16_t zero = 0;
    BL5_setValue(logger, 8036, &zero, 2);
    BL5_setValue(logger, 8037, &zero, 2);
}

FakeLogger::~FakeLogger()
{
    closeLogFile();
}

void FakeLogger::addGenerator(const ulvo::String& name, std::function<std::uint64_t(std::uint64_t)> generator)
{
    m_registry[ulvo::toUtf8(name)] =
        [generator = std::move(generator)](ulvo::BufferRef buffer, std::uint16_t offset, std::uint64_t time)
    {
        const std::uint64_t value = generator(time);
        std::uint8_t bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
        const std::size_t available = offset < 8 ? 8u - offset : 0u;
        const std::size_t copied = buffer.size < available ? buffer.size : available;
        if (copied > 0)
            std::memcpy(buffer.data, bytes + offset, copied);
        if (buffer.size > copied)
            std::memset(buffer.data + copied, 0, buffer.size - copied);
    };
}

void FakeLogger::loadSetup(const ulvo::String& path, LoggerMemoryConfig config)
{
    m_generators.clear();
    if (!loadSetupOfEitherForm(*m_setupFile, path) || !m_setupFile->loggerItem())
        throw ulvo::Exception(ulvo::translate("Failed to load setup ") + path);
    const BL5_Item logger = m_setupFile->loggerItem();
    if (BL5_getValueSize(logger, 13517) > 0)
    {
        std::uint64_t wrap = ~std::uint64_t{0};
        if (!fakeReadValue(logger, 13517, wrap))
            wrap = ~std::uint64_t{0};
        config.timeWrap = wrap;
    }
    if (BL5_getValueSize(logger, 10059) > 0)
    {
        std::uint32_t pageSize = 0;
        if (!fakeReadValue(logger, 10059, pageSize))
            pageSize = 0;
        config.pageSize = pageSize;
    }
    const int triggerCount = BL5_getItemCount(logger, kFakeTidTrigger);
    m_triggers.assign(static_cast<std::size_t>(triggerCount), TriggerRecord());
    m_periods.assign(static_cast<std::size_t>(triggerCount), TriggerPeriod());
    for (int i = 0; i < triggerCount; ++i)
    {
        std::uint16_t type = 0;
        if (fakeReadValue(BL5_getItem(logger, kFakeTidTrigger, i), 8040, type))
            m_triggers[static_cast<std::size_t>(i)].type = static_cast<std::uint8_t>(type);
    }
    m_config = config;
    fakeWriteIfDifferent<std::uint64_t>(logger, 13519, config.memoryEnd);
    fakeWriteIfDifferent<std::uint32_t>(logger, 10059, config.pageSize);
    fakeWriteIfDifferent<std::uint32_t>(logger, 10060, config.pageSize);
    fakeWriteIfDifferent<std::uint16_t>(logger, 8042, 0);
    // A counter that wraps at 0 has no time line: refused before the core sees the setup.
    const std::uint8_t code = config.timeWrap == 0 ? KPD_ERR_BAD_PARAM : applySetup(path);
    if (code != KPD_OK)
        throw ulvo::Exception(
            ulvo::translate("Error %0: Failed to load KPD from KPS version of setup %1").arg(code).arg(path));
}

std::uint8_t FakeLogger::applySetup(const ulvo::String& path)
{
    std::vector<std::uint8_t> image;
    IssueList report;
    if (!m_preparer || !m_preparer->prepare(*m_setupFile, path, image, report))
    {
        if (const Issue* error = report.firstError())
            throw ulvo::Exception(ulvo::translate("Failed to apply setup: %0").arg(error->text));
        throw ulvo::Exception(ulvo::translate("Failed to apply setup"));
    }
    initCore();
    m_setupImage = std::move(image);
    const std::uint8_t result =
        loadSetupImage(m_setupImage.data(), ulvo::narrow_cast<std::uint32_t>(m_setupImage.size()));
    if (result == KPD_OK)
    {
        std::uint64_t offset = 0;
        for (std::uint16_t i = 0; i < m_core.datastoreCount; ++i)
        {
            m_core.datastores[i].bufferOffset = offset;
            offset += m_core.datastores[i].size;
        }
        m_samples.assign(offset, 0);
        m_decoded.resize(m_core.codeLength);
        setDecodeTable(m_decoded.data(), m_core.codeLength);
    }
    return result;
}

void FakeLogger::initCore()
{
    m_arena.assign(m_config.arenaSize, 0);
    m_pageBuffer.assign(m_config.pageSize, 0);
    m_config.owner = this;
    m_config.triggerCount = ulvo::narrow_cast<std::uint16_t>(m_triggers.size());
    m_config.triggers = m_triggers.empty() ? nullptr : m_triggers.data();
    m_config.pageBuffer = m_pageBuffer.empty() ? nullptr : m_pageBuffer.data();
    m_config.arena = m_arena.empty() ? nullptr : m_arena.data();
    m_samples.clear();
    init(m_config);
    m_coreReady = true;
}

void FakeLogger::setLogFile(const ulvo::String& path)
{
    closeLogFile();
    m_logPath = path;
    m_logFile = ::open(ulvo::toUtf8(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (m_logFile < 0)
        throw ulvo::Exception(ulvo::translate("Failed to open file '%0'").arg(path));
}

void FakeLogger::closeLogFile()
{
    if (m_logFile >= 0)
        ::close(m_logFile);
    m_logFile = -1;
}

std::uint64_t FakeLogger::fileSize() const
{
    struct stat info
    {
    };
    return m_logFile >= 0 && ::fstat(m_logFile, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

std::uint8_t FakeLogger::start()
{
    if (!m_coreReady)
        initCore();
    LoggerTime time;
    time.counter = m_tick;
    return startLogging(time);
}

std::uint8_t FakeLogger::stop()
{
    if (!m_coreReady)
        initCore();
    return stopLogging();
}

std::uint8_t FakeLogger::run(std::uint64_t ticks)
{
    for (std::uint64_t i = 0; i < ticks; ++i)
        if (const std::uint8_t result = step(); result != KPD_OK)
            return result;
    return KPD_OK;
}

std::uint8_t FakeLogger::step()
{
    if (!m_coreReady)
        initCore();
    if (m_core.timeWrap == 0)
        return KPD_ERR_BAD_PARAM;
    LoggerTime time;
    time.counter = m_tick;
    evaluateConditions(time);
    std::uint8_t result = KPD_OK;
    if (running())
        for (std::size_t i = 0; i < m_triggers.size(); ++i)
        {
            const TriggerRecord& trigger = m_triggers[i];
            const bool offered = trigger.type == 0 || (trigger.type == 1 && (trigger.flags & TriggerBurst));
            if (!offered || m_tick % m_periods[i].period != m_periods[i].phase)
                continue;
            if (const std::uint8_t ticked = tickTrigger(ulvo::narrow_cast<std::uint8_t>(i), m_tick);
                ticked != KPD_OK)
                result = ticked;
        }
    ++m_tick;
    if (m_tick >= m_core.timeWrap)
        m_tick = m_tick == m_core.timeWrap ? 0 : m_tick % m_core.timeWrap;
    return result;
}

std::uint8_t FakeLogger::writeBlock(std::uint32_t, LoggerCore& core, bool)
{
    const std::uint64_t address = core.writeAddress;
    if (address > ~std::uint64_t{0} - core.pageSize || m_logFile < 0)
        return KPD_ERR_BAD_PARAM;
    const std::uint64_t size = fileSize();
    if (address > size)
    {
        std::uint8_t erased[kGapChunk];
        std::memset(erased, 0xFF, sizeof erased);
        for (std::uint64_t at = size; at < address; at += kGapChunk)
        {
            const std::uint64_t count = address - at < kGapChunk ? address - at : kGapChunk;
            if (!fakeWriteAll(m_logFile, erased, count, at))
                return KPD_ERR_INTERNAL;
        }
    }
    return fakeWriteAll(m_logFile, core.pageBuffer, core.pageSize, address) ? KPD_OK : KPD_ERR_INTERNAL;
}

std::uint8_t FakeLogger::readMemory(std::uint64_t address, std::uint16_t count, std::uint8_t* buffer)
{
    if (address > ~std::uint64_t{0} - count)
        return KPD_ERR_BAD_PARAM;
    std::memset(buffer, 0xFF, count);
    const std::uint64_t size = fileSize();
    if (address >= size || m_logFile < 0)
        return KPD_OK;
    const std::uint64_t stored = size - address < count ? size - address : count;
    std::size_t done = 0;
    while (done < stored)
    {
        const ssize_t got =
            ::pread(m_logFile, buffer + done, stored - done, static_cast<off_t>(address + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return KPD_ERR_INTERNAL;
        done += static_cast<std::size_t>(got);
    }
    return KPD_OK;
}

bool FakeLogger::datastoreBytes(const DatastoreRequest& request, std::uint8_t*& bytes, std::uint16_t& size)
{
    const DatastoreEntry* entry = request.entry;
    if (!entry || entry->bufferOffset > m_samples.size() ||
        entry->size > m_samples.size() - entry->bufferOffset)
        return false;
    bytes = m_samples.data() + entry->bufferOffset;
    size = entry->size;
    return true;
}

std::uint8_t FakeLogger::readDatastore(DatastoreRequest& request)
{
    std::uint8_t* bytes = nullptr;
    std::uint16_t size = 0;
    if (!datastoreBytes(request, bytes, size))
        return KPD_ERR_BAD_PARAM;
    const Generator* generator = request.index < m_generators.size() && m_generators[request.index]
                                     ? &m_generators[request.index]
                                 : defaultGenerator ? &defaultGenerator
                                                    : nullptr;
    if (generator)
        (*generator)(ulvo::BufferRef{bytes, size}, 0, m_tick);
    const std::size_t available = request.byteOffset < size ? size - request.byteOffset : 0u;
    const std::size_t copied = request.size < available ? request.size : available;
    if (copied > 0)
        std::memcpy(request.data, bytes + request.byteOffset, copied);
    if (request.size > copied)
        std::memset(request.data + copied, 0, request.size - copied);
    return KPD_OK;
}

std::uint8_t FakeLogger::writeDatastore(DatastoreRequest& request)
{
    std::uint8_t* bytes = nullptr;
    std::uint16_t size = 0;
    if (!datastoreBytes(request, bytes, size))
        return KPD_ERR_BAD_PARAM;
    const std::size_t held = request.byteOffset < request.size ? request.size - request.byteOffset : 0u;
    const std::size_t copied = held < size ? held : size;
    if (copied > 0)
        std::memcpy(bytes, request.data + request.byteOffset, copied);
    if (size > copied)
        std::memset(bytes + copied, 0, size - copied);
    return KPD_OK;
}

void FakeLogger::bindGenerator(const char* name, std::size_t length, std::uint16_t datastore)
{
    m_generators.resize(m_core.datastoreCount);
    if (datastore >= m_generators.size())
        return;
    const auto found = m_registry.find(std::string(name, length));
    if (found != m_registry.end())
        m_generators[datastore] = found->second;
}

std::uint8_t FakeLogger::loadSource(StorageImageItem& item)
{
    if (item.type() == kFakeTidCan)
        return loadCanSource(item);
    if (item.type() != kFakeTidA2d || !item.skipValues())
        return KPD_OK;
    StorageImageItem channel;
    while (fakeNextChild(item, channel))
    {
        if (channel.type() != kFakeTidChannel)
            continue;
        char name[64];
        std::uint16_t datastore = 0;
        bool enabled = false;
        const std::size_t length = fakeNameOf(channel, name, datastore, enabled);
        if (datastore != 0xFFFF)
            bindGenerator(name, length, datastore);
    }
    return KPD_OK;
}

std::uint8_t FakeLogger::loadCanSource(StorageImageItem& item)
{
    std::uint8_t result = KPD_OK;
    StorageImageItem protocol;
    if (!item.skipValues())
        return KPD_ERR_BAD_BRINDLE;
    while (result == KPD_OK && fakeNextChild(item, protocol))
    {
        if (protocol.type() != kFakeTidProtocol)
            continue;
        std::uint16_t kind = 0;
        StorageValue value;
        while (protocol.nextValue(value))
            if (value.vid == 8052)
                kind = value.u16();
        if (kind == 0)
            return KPD_ERR_BAD_SETUP;
        if (kind != 1)
            continue;
        StorageImageItem message;
        while (fakeNextChild(protocol, message))
        {
            if (message.type() != kFakeTidMessage)
                continue;
            char name[64];
            std::uint16_t datastore = 0;
            bool enabled = false;
            const std::size_t length = fakeNameOf(message, name, datastore, enabled);
            if ((enabled || datastore != 0xFFFF) && datastore != 0xFFFF)
                bindGenerator(name, length, datastore);
            StorageImageItem multiplexor;
            while (fakeNextChild(message, multiplexor))
            {
                if (multiplexor.type() != kFakeTidMultiplexor)
                    continue;
                const std::size_t ignored = fakeNameOf(multiplexor, name, datastore, enabled);
                (void)ignored;
                if (!enabled)
                    continue;
                StorageImageItem group;
                while (fakeNextChild(multiplexor, group))
                {
                    if (group.type() != kFakeTidMultiplexGroup)
                        continue;
                    const std::size_t groupLength = fakeNameOf(group, name, datastore, enabled);
                    if (datastore != 0xFFFF)
                        bindGenerator(name, groupLength, datastore);
                }
            }
        }
    }
    return image().error() != StorageImageOk ? KPD_ERR_BAD_BRINDLE : result;
}

std::uint8_t FakeLogger::saveRunList(const ulvo::String& path)
{
    RunRecord runs[kMaxListedRuns];
    std::uint32_t count = 0;
    const std::uint8_t listed = listRuns(runs, count);
    if (listed != KPD_OK)
        return listed;
    const BL5_Item logger = m_setupFile->loggerItem();
    char text2032[256] = {}, text2033[256] = {};
    const bool has2032 = BL5_getValueSize(logger, 2032) > 0 && BL5_getUtf8(logger, 2032, text2032, 256) >= 0;
    const bool has2033 = BL5_getValueSize(logger, 2033) > 0 && BL5_getUtf8(logger, 2033, text2033, 256) >= 0;
    std::vector<std::uint8_t> nested(kRunListBuffer), image(kRunListBuffer);
    std::size_t length = 0;
    if (writeRunList(runs, count, has2032 ? text2032 : nullptr, has2033 ? text2033 : nullptr, nested.data(),
                     nested.size(), image.data(), image.size(), length) != KPD_OK)
        return KPD_ERR_INTERNAL;
    const int fd = ::open(ulvo::toUtf8(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return KPD_ERR_INTERNAL;
    const bool written = fakeWriteAll(fd, image.data(), length, 0);
    ::close(fd);
    return written ? KPD_OK : KPD_ERR_INTERNAL;
}

} // namespace ryn::kps
