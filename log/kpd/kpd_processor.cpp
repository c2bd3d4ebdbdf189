#include "kpd_processor.h"

#include "process_setupfile.h"
#include "vmf_ids.h"
#include "vmf_values.h"

#include "brindle5/bl5_storageimage.h"
#include "ulvo_digest.h"
#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace ryn
{
namespace
{

constexpr std::uint16_t kKpdLoggerType = 33;
constexpr std::uint16_t kKpdVidLoggerType = 2020;
constexpr std::uint16_t kKpdVidName = 1002;
constexpr std::uint16_t kKpdVidLogFormat = 8038;
constexpr std::uint16_t kKpdVidResolution = 13514;
constexpr std::uint16_t kKpdVidBlockSize = 10059;
constexpr std::uint16_t kKpdVidEccSize = 8042;
constexpr std::uint16_t kKpdVidPageSize = 10060;
constexpr std::uint16_t kKpdVidDescriptorHash = 2025;
constexpr std::uint16_t kKpdVidLogKind = 2014;
constexpr std::uint16_t kKpdVidDuration = 13524;
constexpr std::uint16_t kKpdVidSeconds = 12000;
constexpr std::uint32_t kKpdMinBlock = 4;
constexpr std::uint32_t kKpdMaxBlock = 16u << 20;

std::uint32_t kpdReadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) |
           (static_cast<std::uint32_t>(p[3]) << 24);
}

bool kpdAttached(BL5_Item item)
{
    return item && !BL5_isItemDetached(item);
}

std::string kpdLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

void kpdWriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            throw ulvo::Exception(ulvo::translate("Failed to write CSV output"));
        data += done;
        size -= static_cast<std::size_t>(done);
    }
}

} // namespace

KPDProcessor::KPDProcessor() : LoggerProcessor(kKpdLoggerType) {}

KPDProcessor::~KPDProcessor()
{
    if (m_csv >= 0)
        ::close(m_csv);
}

namespace
{

// Why a setup header was refused, in words: a setup of another version, or no setup at all. The
// bytes themselves would say nothing to the user.
ulvo::String unreadSetupText(const std::uint8_t* header)
{
    constexpr std::size_t kVersionAt = 7;
    const std::string version(reinterpret_cast<const char*>(header) + kVersionAt,
                              kps::kSetupFileHeaderSize - kVersionAt);
    const bool printable = std::all_of(version.begin(), version.end(),
                                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    if (std::memcmp(header, kps::kSetupFileHeader, kVersionAt) == 0 && printable)
        return ulvo::translate("the setup is of version %0, which this program does not read")
            .arg(ulvo::fromUtf8(version.c_str()));
    return ulvo::translate("the file is not a logger setup");
}

} // namespace

void KPDProcessor::loadSetup(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (size < kps::kSetupFileHeaderSize)
        throw ulvo::Exception(ulvo::translate("DataReader::readBytes invalid size"));
    if (std::memcmp(bytes, kps::kSetupFileHeader, kps::kSetupFileHeaderSize) != 0)
        throw ulvo::Exception(
            ulvo::translate("Logger setup format not supported: %0").arg(unreadSetupText(bytes)));
    if (size < kps::kSetupFileHeaderSize + 4)
        throw ulvo::Exception(ulvo::translate("DataReader::readBytes invalid size"));
    const std::uint64_t length = kpdReadU32(bytes + 12);
    if (size - 16 < length + 4)
        throw ulvo::Exception(ulvo::translate("Invalid size field in setup: %0, file size is %1")
                                  .arg(static_cast<std::uint64_t>(length))
                                  .arg(static_cast<std::uint64_t>(size)));
    const std::uint32_t crc =
        kps::crc32Final(kps::crc32Update(kps::crc32Initial(), bytes + 16, static_cast<std::size_t>(length)));
    if (crc != kpdReadU32(bytes + 16 + length))
        throw ulvo::Exception(ulvo::translate("Logger setup CRC verification failed"));
    // The session may keep reading the image it was opened from.
    m_setupBytes.assign(bytes + 16, bytes + 16 + length);
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = m_setupBytes.size();
    location.data = m_setupBytes.data();
    if (const int result = m_session.open(location); result != BL5_OK)
        throw ulvo::Exception(ulvo::translate("Failed to open logger setup brindle file (%0)").arg(result));
}

void KPDProcessor::loadDescriptor(const ulvo::String& path)
{
    std::string computed;
    try
    {
        const ulvo::hash::Sha256::Digest digest = ulvo::FileHash::fileSha256(path);
        static const char hex[] = "0123456789abcdef";
        for (std::uint8_t b : digest)
        {
            computed += hex[b >> 4];
            computed += hex[b & 15];
        }
    }
    catch (const std::exception&)
    {
        return;
    }
    const BL5_Item logger = BL5_getItem(m_session.root(), kKpdLoggerType, 0);
    if (!kpdAttached(logger) || BL5_getValueSize(logger, kKpdVidDescriptorHash) == 0)
        return;
    std::string stored;
    Brindle5::Item::getUtf8(logger, kKpdVidDescriptorHash, stored);
    if (stored != computed)
        report(ulvo::translate(
                   "WARNING: Setup descriptor hash does not match descriptor (base setup) on logger"),
               ulvo::logging::Level::Info);
}

bool KPDProcessor::processSetup()
{
    const BL5_Item logger = BL5_getItem(m_session.root(), kKpdLoggerType, 0);
    if (!kpdAttached(logger))
    {
        report(ulvo::translate("Invalid logger type in setup file."), ulvo::logging::Level::Info);
        return false;
    }
    m_logFormat = 0;
    std::string type;
    Brindle5::Item::getUtf8(logger, kKpdVidLoggerType, type);
    type = kpdLower(type);
    m_loggerTypeNumber = type == "orin" ? 7 : type == "ivra" ? 8 : 6;
    m_loggerName = vmf::readText(logger, kKpdVidName);
    const auto format = vmf::valueOr<std::uint16_t>(logger, kKpdVidLogFormat, 0);
    if (format > 2)
        throw ulvo::Exception(ulvo::translate("Log format (%0) not supported").arg(format));
    m_logFormat = format;
    const auto resolution = vmf::valueOr<std::uint64_t>(logger, kKpdVidResolution, 1);
    if (resolution == 0 || resolution > static_cast<std::uint64_t>(INT64_MAX))
        throw ulvo::Exception(
            ulvo::translate("Invalid timestamp resolution in logger hardware descriptor (%0)")
                .arg(resolution));
    m_framePeriod = ulvo::Rational(1, static_cast<std::int64_t>(resolution));
    m_blockSize = vmf::valueOr<std::uint32_t>(logger, kKpdVidBlockSize, 0);
    // Blocks outside 4 bytes to 16 MiB cannot hold a run id and packets, or are no logger's.
    if (m_blockSize < kKpdMinBlock || m_blockSize > kKpdMaxBlock)
        throw ulvo::Exception(
            ulvo::translate("Block size not defined in logger hardware descriptor (%0)").arg(m_blockSize));
    if (vmf::hasValue(logger, kKpdVidEccSize))
        m_info.eccSize = vmf::valueOr<std::uint16_t>(logger, kKpdVidEccSize, 0);
    if (vmf::hasValue(logger, kKpdVidPageSize))
        m_info.pageSize = vmf::valueOr<std::uint32_t>(logger, kKpdVidPageSize, 0);
    if (m_info.titleLine.empty())
        m_info.titleLine = ulvo::toUtf8(m_loggerName);
    writeLoggerInfoItem(logger);
    m_textOutput = m_logFormat == 1 || m_logFormat == 2;
    return true;
}

void KPDProcessor::configureSource(logger::ChannelRecord& record)
{
    record.searchContainers = true;
    record.matchByByteIndex = false;
    record.sourceType = 100;
}

void KPDProcessor::resolveSources() {}

bool KPDProcessor::decodeRun(logger::LogRunReader& reader)
{
    if (m_textOutput && m_csv < 0)
    {
        m_csv = ::open(ulvo::toUtf8(m_outputPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_csv < 0)
            throw ulvo::Exception(ulvo::translate("Failed to open file '%0'").arg(m_outputPath));
    }
    m_runFilePath = reader.name();
    m_blockErrors = 0;
    return m_logFormat == 2 ? copyBlocks(reader) : decodeBlocks(reader);
}

namespace
{

// Blocks of the block size out of the reader's pages; the last one may be shorter.
class KpdBlockSource
{
public:
    KpdBlockSource(logger::LogRunReader& reader, std::uint32_t blockSize)
        : m_reader(reader), m_blockSize(blockSize)
    {
    }

    // The next block, valid until the next call.
    bool next(const std::uint8_t*& data, std::size_t& size)
    {
        // Pages of the block size pass through as they lie in the reader.
        if (m_used == m_buffer.size() && !m_done)
        {
            m_buffer.clear();
            m_used = 0;
            const std::uint8_t* page = nullptr;
            std::size_t length = 0;
            if (!m_reader.viewBlock(page, length, m_page))
            {
                m_done = true;
                return false;
            }
            if (length == m_blockSize)
            {
                data = page;
                size = length;
                return true;
            }
            m_buffer.assign(page, page + length);
        }
        while (m_buffer.size() - m_used < m_blockSize && !m_done)
        {
            if (!m_reader.readBlock(m_page))
                m_done = true;
            else
            {
                m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_used));
                m_used = 0;
                m_buffer.insert(m_buffer.end(), m_page.begin(), m_page.end());
            }
        }
        const std::size_t available = m_buffer.size() - m_used;
        if (available == 0)
            return false;
        size = std::min<std::size_t>(available, m_blockSize);
        data = m_buffer.data() + m_used;
        m_used += size;
        return true;
    }

private:
    logger::LogRunReader& m_reader;
    std::uint32_t m_blockSize;
    std::vector<std::uint8_t> m_page;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_used = 0;
    bool m_done = false;
};

} // namespace

bool KPDProcessor::decodeBlocks(logger::LogRunReader& reader)
{
    KpdBlockSource source(reader, m_blockSize);
    const std::uint8_t* block = nullptr;
    std::size_t size = 0;
    while (source.next(block, size))
    {
        if (!decodeBlock(block, size))
            break;
        if (!keepGoing())
            return false;
        m_blockAddress += m_blockSize;
    }
    closeLogRun();
    return true;
}

bool KPDProcessor::copyBlocks(logger::LogRunReader& reader)
{
    if (m_csv < 0)
        return false;
    KpdBlockSource source(reader, m_blockSize);
    const std::uint8_t* block = nullptr;
    std::size_t size = 0;
    while (source.next(block, size))
    {
        // Erased memory after the text of a page is no part of it; 0xFF never occurs in UTF-8.
        const std::uint8_t* end = std::find(block, block + size, std::uint8_t{0xFF});
        kpdWriteAll(m_csv, block, static_cast<std::size_t>(end - block));
        if (!keepGoing())
            return false;
        m_blockAddress += m_blockSize;
    }
    closeLogRun();
    return true;
}

void KPDProcessor::finishLog()
{
    if (m_textOutput)
        return;
    closeLogRun();
    const BL5_Item root = m_session.root();
    vmf::writeText(root, kKpdVidLogKind, L"kpd");
    const std::int64_t numerator = m_framePeriod.numerator();
    const std::int64_t denominator = m_framePeriod.denominator() ? m_framePeriod.denominator() : 1;
    vmf::writeValue<std::uint64_t>(root, kKpdVidResolution, static_cast<std::uint64_t>(denominator));
    const auto ticks =
        static_cast<unsigned __int128>(m_totalDuration) * static_cast<std::uint64_t>(numerator);
    vmf::writeValue<std::uint64_t>(root, kKpdVidDuration, static_cast<std::uint64_t>(ticks));
    const double seconds = static_cast<double>(ticks) / static_cast<double>(denominator);
    vmf::writeValue<double>(root, kKpdVidSeconds, seconds);
    m_notes.setLoggerType(m_loggerName);
    // A tick that is no whole number of nanoseconds (32768 Hz) is rounded to the nearest one.
    const unsigned __int128 ns = (ticks * 2000000000u + static_cast<std::uint64_t>(denominator)) /
                                 (2 * static_cast<unsigned __int128>(denominator));
    m_notes.setRunTime(TimeValue(static_cast<std::int64_t>(std::min<unsigned __int128>(ns, INT64_MAX))));
    m_notes.setTotalSamples(m_totalSamples);
    if (keepGoing())
        writeNotes();
}

bool KPDProcessor::writeFile()
{
    if (!m_textOutput)
        return LoggerProcessor::writeFile();
    if (m_csv >= 0)
        ::close(m_csv);
    m_csv = -1;
    return true;
}

void KPDProcessor::convertSetupFile(const ulvo::String& source, const ulvo::String& target)
{
    const std::vector<std::uint8_t> bytes = logger::readFileBytes(source);
    if (bytes.empty())
        throw ulvo::Exception(ulvo::translate("No data read from %0").arg(source));
    loadSetup(bytes.data(), bytes.size());
    const int result = m_session.savePath(target);
    if (result != BL5_OK)
    {
        const ulvo::String error = ulvo::fromUtf8(BL5_lastErrorString(m_session.handle()));
        closeSession();
        throw ulvo::Exception(ulvo::translate("Brindle Error: %0").arg(error));
    }
    closeSession();
}

} // namespace ryn
