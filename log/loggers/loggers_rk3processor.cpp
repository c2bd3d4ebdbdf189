#include "loggers_rk3processor.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_exception.h"
#include "ulvo_lzrw1.h"
#include "ulvo_stringarg.h"

#include <cstring>

namespace ryn
{

namespace
{

constexpr char kCompressedTag[] = "COMPRESSED v1.00";
constexpr std::size_t kMaxDocument = 0xFFFFF;

std::uint16_t rk3Le16(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

const std::vector<std::uint32_t>* tableOfType(const LoggerSetupTables& tables, std::uint8_t type, bool wide)
{
    switch (type)
    {
    case 1:
        return &tables.kind3;
    case 3:
        return wide ? &tables.kind0 : &tables.kinds0and2;
    case 4:
        return wide ? &tables.kind2 : nullptr;
    case 5:
        return &tables.kind1;
    case 6:
        return wide ? &tables.otherKinds : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

std::uint16_t rk3ChannelCode(std::uint8_t byte)
{
    if (byte == 0xFF)
        return 0x00FF;
    if (byte >= 0xF5)
        return static_cast<std::uint16_t>(0x0100 + (byte - 0xF5));
    if (byte >= 0xD9)
        return static_cast<std::uint16_t>(0x0500 + (byte - 0xD9));
    return static_cast<std::uint16_t>(0x0300 + (byte == 0 ? 0 : byte - 1));
}

RK3ProcessorBase::RK3ProcessorBase(std::uint16_t loggerItemType) : LoggerProcessor(loggerItemType) {}

void RK3ProcessorBase::loadSetup(const void*, std::size_t)
{
    throw ulvo::InternalException(ulvo::translate("RK3ProcessorBase::loadSetup not expected."));
}

void RK3ProcessorBase::configureSource(logger::ChannelRecord& record)
{
    record.sourceType = vmf::kTidSource;
    record.searchContainers = false;
    record.matchByByteIndex = false;
}

bool RK3ProcessorBase::matchSourceIndex(BL5_Item item, logger::ChannelRecord& record, int itemIndex)
{
    const auto type = static_cast<std::uint8_t>(record.code >> 8);
    const std::size_t index = record.code & 0xFF;
    if (!m_wideCodes)
    {
        const std::vector<std::uint32_t>* table = tableOfType(m_sourceTables, type, false);
        if (!table)
            throw ulvo::Exception(ulvo::translate("Unexpected channel type in rectab ID"));
        if (index >= table->size())
            throw ulvo::Exception(ulvo::translate("Unexpected: Channel index exceeds lookup"));
        return (*table)[index] == static_cast<std::uint32_t>(itemIndex);
    }
    if (const auto word = vmf::readValue<std::uint16_t>(item, vmf::kVidWord1029))
        return *word == record.code;
    const std::vector<std::uint32_t>* table = tableOfType(m_sourceTables, type, true);
    return table && index < table->size() && (*table)[index] == static_cast<std::uint32_t>(itemIndex);
}

bool RK3ProcessorBase::process(const logger::ProcessRequest& request)
{
    const auto info = ulvo::logging::Level::Info;
    bool result = false;
    try
    {
        m_setupPath = request.setupPath;
        m_outputPath = request.outputPath;
        if (!request.loggerInfoPath.empty())
            readLoggerInfo(request.loggerInfoPath);
        if (!processSetup())
        {
            if (keepGoing())
                report(ulvo::translate("Error processing setup."), info);
            closeSession();
            return false;
        }
        resolveSources();
        if (m_decoder)
            m_decoder->refreshLayout();
        writeNotes();
        if (!keepGoing())
        {
            closeSession();
            return false;
        }
        m_completedCycles = 0;
        for (const ulvo::String& run : request.runFiles)
            if (!processLogRun(run))
                report(ulvo::translate("Error processing log run: ") + run.AfterLast(L'/'), info);
        if (!keepGoing())
        {
            closeSession();
            return false;
        }
        if (m_completedCycles > 0)
        {
            report(ulvo::translate("Generating VMF..."), info);
            finishLog();
            result = keepGoing() && writeFile();
        }
        else
            report(ulvo::translate("The log does not contain any valid data."), info);
    }
    catch (const std::exception& error)
    {
        const auto* own = dynamic_cast<const ulvo::Exception*>(&error);
        report(ulvo::translate("Error processing log: %0")
                   .arg(own ? own->message() : ulvo::fromUtf8(error.what())),
               info);
        result = false;
    }
    closeSession();
    return result;
}

bool RK3ProcessorBase::readHeader(const std::vector<std::uint8_t>& binary)
{
    if (binary.size() < 41)
        throw ulvo::Exception(ulvo::translate("Invalid setup binary header."));
    m_framePeriod = ulvo::Rational(binary[22], 1000);
    m_tableStart = rk3Le16(binary, 33);
    m_tableEnd = rk3Le16(binary, 35);
    m_documentOffset = rk3Le16(binary, 39);
    // Offsets first: nothing is read from outside the binary.
    if (m_tableEnd < m_tableStart || m_tableEnd >= binary.size() || m_documentOffset > binary.size())
        throw ulvo::Exception(ulvo::translate("Invalid setup binary header."));
    m_tableLength = static_cast<std::uint16_t>(m_tableEnd - m_tableStart);
    return true;
}

bool RK3ProcessorBase::processSetup()
{
    const auto info = ulvo::logging::Level::Info;
    report(ulvo::translate("Processing setup binary..."), info);
    const std::vector<std::uint8_t> binary = logger::readFileBytes(m_setupPath);
    readHeader(binary);
    if (!keepGoing())
        return false;
    m_wideCodes = (binary[m_tableEnd] & 0x80) != 0;
    m_channelCodes.clear();
    if (m_wideCodes)
        for (std::size_t i = 0; i + 1 < m_tableLength; i += 2)
            m_channelCodes.push_back(rk3Le16(binary, m_tableStart + i));
    else
        for (std::size_t i = 0; i < m_tableLength; ++i)
            m_channelCodes.push_back(rk3ChannelCode(binary[m_tableStart + i]));
    if (!m_channelCodes.empty() && m_channelCodes.back() != 0xFFFF)
        m_channelCodes.push_back(0xFFFF);
    if (!keepGoing())
        return false;
    std::vector<std::uint8_t> document;
    readSetupDocument(binary, document);
    if (!keepGoing())
        return false;
    m_setupSize = static_cast<std::uint32_t>(document.size());
    try
    {
        m_work = std::make_unique<logger::WorkFile>(m_outputPath);
        m_work->write(document.data(), document.size());
    }
    catch (const ulvo::Exception&)
    {
        report(ulvo::translate("Cannot open output file."), info);
        return false;
    }
    if (m_session.openPath(m_work->path()) != BL5_OK)
    {
        report(ulvo::translate("Error opening processed brindle setup."), info);
        return false;
    }
    m_sourceTables.load(loggerItem());
    createTableDecoder(m_channelCodes);
    return true;
}

void RK3ProcessorBase::readSetupDocument(const std::vector<std::uint8_t>& binary,
                                         std::vector<std::uint8_t>& document)
{
    const std::size_t offset = m_documentOffset;
    const std::size_t tag = sizeof kCompressedTag - 1;
    if (binary.size() >= offset + tag && std::memcmp(binary.data() + offset, kCompressedTag, tag) == 0)
    {
        document.assign(kMaxDocument + 1, 0);
        std::uint64_t written = 0;
        try
        {
            written = ulvo::lzrw1Decompress(reinterpret_cast<const char*>(binary.data() + offset + tag),
                                            reinterpret_cast<char*>(document.data()),
                                            binary.size() - offset - tag, document.size());
        }
        catch (const ulvo::LZRW1Exception&)
        {
            written = document.size();
        }
        if (written > kMaxDocument)
            throw ulvo::Exception(ulvo::translate("Corrupted file in Decompress()."));
        document.resize(written);
        return;
    }
    document.assign(binary.begin() + static_cast<std::ptrdiff_t>(offset), binary.end());
}

bool RK3ProcessorBase::convertSetup(const ulvo::String& setupPath, const ulvo::String& outputPath,
                                    const ulvo::String& loggerInfoPath, const ContinueCallback& cancel)
{
    const auto info = ulvo::logging::Level::Info;
    setContinueCallback(cancel);
    m_setupPath = setupPath;
    m_outputPath = outputPath;
    bool result = false;
    try
    {
        if (!loggerInfoPath.empty())
            readLoggerInfo(loggerInfoPath);
        if (processSetup())
        {
            writeNotes();
            if (m_session.savePath(outputPath) == BL5_OK)
                result = true;
            else
                report(ulvo::translate("Failed to save setup."), info);
        }
    }
    catch (const std::exception& error)
    {
        const auto* own = dynamic_cast<const ulvo::Exception*>(&error);
        report(ulvo::translate("Error processing setup: %0")
                   .arg(own ? own->message() : ulvo::fromUtf8(error.what())),
               info);
    }
    closeSession();
    return result;
}

} // namespace ryn
