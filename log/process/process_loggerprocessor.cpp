/*
 * Converts logger runs and their setup into one storage file. process() takes separate files, or
 * hands a lone run without a setup to processCombined(), which finds both in one file. Either way
 * the setup is opened as the session, prepareSetup() readies it, a LogRunReader feeds each run to
 * processRunData(), and finishLog() and writeFile() complete and save that session. m_info
 * supplies the page and ECC sizes to the readers, so it must be filled before a run is read.
 * Standard exceptions on these paths are reported and turned into a false result.
 */
#include "process_loggerprocessor.h"

#include "process_setupfile.h"

#include "log_storagesave.h"
#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_filestream.h"
#include "ulvo_fs.h"
#include "ulvo_stringarg.h"

#include <cstring>
#include <stdexcept>

namespace ryn::logger
{

namespace
{

// The 23 characters and the terminating zero fill the array, so comparing 24 bytes also requires a
// zero after the text.
constexpr char kCombinedSignature[24] = "ECU LOG AND SETUP 00v01";
// Just long enough for the last header field read, 8 bytes at offset 36.
constexpr std::uint64_t kCombinedHeaderSize = 44;

// Builds the value from the highest byte down, so neither host byte order nor alignment matters.
std::uint64_t readLe64(const std::uint8_t* p)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

// Searches from the end, so "/runs/a.bin" gives "a.bin"; a path without a slash comes back whole.
ulvo::String fileNamePart(const ulvo::String& path)
{
    const int slash = path.Find(L'/', true);
    return slash == wxNOT_FOUND ? path : ulvo::String(path.Mid(static_cast<std::size_t>(slash) + 1));
}

ulvo::String exceptionText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const ulvo::Exception*>(&error))
        return own->message();
    return ulvo::fromUtf8(error.what());
}

} // namespace

LoggerProcessor::LoggerProcessor(std::uint16_t loggerType) : m_loggerType(loggerType)
{
    m_notes.setLoggerType(loggerTypeName(loggerType));
}

LoggerProcessor::~LoggerProcessor()
{
    m_session.close();
}

void LoggerProcessor::message(const ulvo::String& text)
{
    report(text, ulvo::logging::Level::Info);
}

// The callback gets messages of every level, while only errors and warnings collect in m_messages,
// which writeNotes() puts into the file.
void LoggerProcessor::report(const ulvo::String& text, ulvo::logging::Level level)
{
    if (m_onMessage)
        m_onMessage(text, level);
    const bool kept = level == ulvo::logging::Level::Error || level == ulvo::logging::Level::Warning;
    if (!kept || m_messagesTruncated)
        return;
    if (!m_messages.empty())
        m_messages += L"\n";
    m_messages += level == ulvo::logging::Level::Error ? L"Error" : L"Warning";
    m_messages += L": " + text;
    // The test follows the append, so the text can pass the limit by its last message. After that
    // only the callback is served.
    if (m_messages.length() >= kMessagesLimit)
    {
        m_messages += L"\n\n... further messages truncated ...";
        m_messagesTruncated = true;
    }
}

void LoggerProcessor::emitProgress(double value) const
{
    if (m_onProgress)
        m_onProgress(value);
}

void LoggerProcessor::closeSession()
{
    m_session.close();
    m_work.reset();
}

// Logger info is read first because its sizes are needed for the runs, and the setup must be
// prepared before any run can be decoded.
bool LoggerProcessor::process(const ProcessRequest& request)
{
    closeSession();
    m_outputPath = request.outputPath;
    bool result = false;
    try
    {
        if (!request.loggerInfoPath.empty())
            readLoggerInfo(request.loggerInfoPath);
        // processCombined() closes the session before each of its returns, so leaving from here
        // does not need the call at the end.
        if (request.setupPath.empty() && request.runFiles.size() == 1)
            return processCombined(request.runFiles.front(), request.outputPath);
        if (request.setupPath.empty())
            throw ulvo::Exception(ulvo::translate("No setup file was given."));
        const std::vector<std::uint8_t> setup = readFileBytes(request.setupPath);
        loadSetup(setup.data(), setup.size());
        if (!request.descriptorPath.empty())
            loadDescriptor(request.descriptorPath);
        if (!prepareSetup())
        {
            report(ulvo::translate("Error processing setup."), ulvo::logging::Level::Info);
            closeSession();
            return false;
        }
        if (!keepGoing())
        {
            closeSession();
            return false;
        }
        m_completedCycles = 0;
        // A run that returns false is reported and the next one still goes ahead; an exception
        // ends the loop and no file is written.
        for (const ulvo::String& run : request.runFiles)
            if (!processLogRun(run))
                report(ulvo::translate("Error processing log run: ") + fileNamePart(run),
                       ulvo::logging::Level::Info);
        if (keepGoing())
        {
            finishLog();
            // Asked again because a stop may have come during finishLog(); the file is then not
            // written.
            result = keepGoing() && writeFile();
        }
    }
    catch (const std::exception& error)
    {
        report(ulvo::translate("Error processing log: %0").arg(exceptionText(error)),
               ulvo::logging::Level::Info);
        result = false;
    }
    closeSession();
    return result;
}

bool LoggerProcessor::processLogRun(const ulvo::String& path)
{
    ulvo::TFileStream stream(path, ulvo::Win32File::kRead | ulvo::Win32File::kShared |
                                       ulvo::Win32File::kSequentialScan);
    const auto size = static_cast<std::uint64_t>(stream.size());
    stream.seek(0, 0);
    LogRunReader reader(stream, m_info.pageSize, m_info.eccSize, size, this, path);
    return processRunData(reader);
}

bool LoggerProcessor::processCombined(const ulvo::String& path, const ulvo::String& outputPath)
{
    closeSession();
    m_outputPath = outputPath;
    bool result = false;
    try
    {
        const std::uint64_t size = fileSizeOf(path);
        // Asking for no more than the file holds lets a short file fail the signature check below
        // instead of the read.
        const std::vector<std::uint8_t> header =
            readFileBytes(path, 0, std::min<std::uint64_t>(size, kCombinedHeaderSize));
        if (header.size() < kCombinedHeaderSize || std::memcmp(header.data(), kCombinedSignature, 24) != 0)
            throw std::runtime_error("Invalid file (not a combined log + setup).");
        const std::uint64_t start = readLe64(header.data() + 24);
        const std::uint64_t end = readLe64(header.data() + 36);
        // The setup lies from start up to end, and log data fills the rest. With start 44, end
        // 1044 and size 5044, the setup has 1000 bytes and the run 4000. These tests also keep the
        // unsigned subtractions below from wrapping around.
        if (start < kCombinedHeaderSize || end <= start || end > size)
            throw std::runtime_error("File does not appear to contain a valid setup area.");
        std::vector<std::uint8_t> area = readFileBytes(path, start, end - start);
        // Some loggers do not keep the first four bytes of the storage signature.
        if (area.size() >= 7 && std::memcmp(area.data() + 4, "DLE", 3) == 0)
            std::memcpy(area.data(), "BRIN", 4);
        loadSetup(area.data(), area.size());
        if (!prepareSetup())
        {
            report(ulvo::translate("Error processing setup."), ulvo::logging::Level::Info);
            closeSession();
            return false;
        }
        m_completedCycles = 0;
        // A file that ends with its setup has no run to read, but is still finished and written.
        if (end < size)
        {
            ulvo::TFileStream stream(path, ulvo::Win32File::kRead | ulvo::Win32File::kShared |
                                               ulvo::Win32File::kSequentialScan);
            stream.seek(static_cast<std::int64_t>(end), 0);
            LogRunReader reader(stream, m_info.pageSize, m_info.eccSize, size - end, this, ulvo::String());
            if (!processRunData(reader))
                report(ulvo::translate("Error processing one of the log runs."), ulvo::logging::Level::Info);
        }
        finishLog();
        result = keepGoing() && writeFile();
    }
    catch (const std::exception& error)
    {
        report(ulvo::translate("Error processing data: %0").arg(exceptionText(error)),
               ulvo::logging::Level::Info);
        result = false;
    }
    closeSession();
    return result;
}

// Replaces the whole of m_info, including the page and ECC sizes used for reading runs, not just
// the serial number.
void LoggerProcessor::setLoggerSerial(const LoggerInfo& info)
{
    m_info = info;
    updateNotes();
}

// The location only points to the options, so they must live until open() returns. Its data
// pointer is not const, hence the cast.
void LoggerProcessor::openSessionFromMemory(const void* data, std::size_t size)
{
    const BL5_Options options = storageOptions(false);
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = size;
    location.data = const_cast<void*>(data);
    location.options = &options;
    if (m_session.open(location) != BL5_OK)
        throw std::runtime_error("Failed to open brindle setup.");
}

void LoggerProcessor::loadSetup(const void* data, std::size_t size)
{
    openSessionFromMemory(data, size);
}

void LoggerProcessor::readLoggerInfo(const ulvo::String& path)
{
    report(ulvo::translate("Reading Logger Info..."), ulvo::logging::Level::Info);
    readLoggerInfoText(m_info, path);
    updateNotes();
    report(ulvo::translate("%0 version: %1")
               .arg(loggerTypeName(m_loggerType))
               .arg(ulvo::fromUtf8(m_info.version.c_str())),
           ulvo::logging::Level::Info);
    report(ulvo::translate("Serial: %0").arg(ulvo::fromUtf8(m_info.serialNumber.c_str())),
           ulvo::logging::Level::Info);
    report(ulvo::translate("Page size: %0, ECC size: %1").arg(m_info.pageSize).arg(m_info.eccSize),
           ulvo::logging::Level::Info);
    // Counts 3 ECC bytes for each full 256 bytes of a page: a 2048-byte page expects 24, so a
    // stated 16 is raised to 24. Zero is left alone, and so are larger values.
    const std::uint32_t expected = 3 * (m_info.pageSize / 256);
    if (m_info.eccSize != 0 && m_info.eccSize < expected)
    {
        report(
            ulvo::translate("The ECC size in %0 appears to be incorrect (read %1, expected %2); the expected "
                            "value is used to prevent a buffer overrun.")
                .arg(fileNamePart(path))
                .arg(m_info.eccSize)
                .arg(expected),
            ulvo::logging::Level::Info);
        m_info.eccSize = expected;
    }
}

void LoggerProcessor::loadDescriptor(const ulvo::String&) {}

// Sources are resolved only once the setup has been processed, and the decoder's layout is
// refreshed after that. A setup may leave the decoder unset.
bool LoggerProcessor::prepareSetup()
{
    if (!processSetup())
        return false;
    resolveSources();
    if (m_decoder)
        m_decoder->refreshLayout();
    return true;
}

// Null while no session is open; otherwise looks up the first item of this logger's type below the
// root.
BL5_Item LoggerProcessor::loggerItem() const
{
    return m_session.handle() ? BL5_getItem(m_session.root(), m_loggerType, 0) : nullptr;
}

// A parent already at the item limit and an append the library refuses both end in the exception,
// so callers can use the result without testing it.
BL5_Item LoggerProcessor::appendChecked(BL5_Item parent, std::uint16_t tid)
{
    BL5_Item item = nullptr;
    if (BL5_getItemCount(parent, tid) < kMaxItemsPerType)
        item = Brindle5::Item::appendItem(parent, tid);
    if (!item)
        throw ulvo::Exception(
            ulvo::translate("Brindle Error: %0").arg(BL5_lastErrorString(m_session.handle())));
    return item;
}

void LoggerProcessor::updateNotes()
{
    m_notes.stampApplication();
    m_notes.setLoggerType(loggerTypeName(m_loggerType));
    m_notes.setLoggerName(ulvo::fromUtf8(m_info.titleLine.c_str()));
    m_notes.setLoggerVersion(ulvo::fromUtf8(m_info.version.c_str()));
    m_notes.setLoggerSerial(ulvo::fromUtf8(m_info.serialNumber.c_str()));
    m_notes.stampCreated();
    m_notes.touchModified();
}

// Uses two nested notes items: the outer holds the collected messages, the inner the notes as XML.
// Items already in the setup are reused, so their text is replaced and no second pair is added.
// Messages reported after this call are not in the stored text.
void LoggerProcessor::writeNotes()
{
    updateNotes();
    BL5_Item root = m_session.root();
    BL5_Item outer = BL5_getItem(root, vmf::kTidNotes, 0);
    if (!outer)
        outer = appendChecked(root, vmf::kTidNotes);
    vmf::writeText(outer, vmf::kVidText, m_messages);
    BL5_Item inner = BL5_getItem(outer, vmf::kTidNotes, 0);
    if (!inner)
        inner = appendChecked(outer, vmf::kTidNotes);
    ulvo::String xml;
    m_notes.toXml(xml);
    vmf::writeText(inner, vmf::kVidText, xml);
}

bool LoggerProcessor::writeFile()
{
    report(ulvo::translate("Writing file (this may take a moment)..."), ulvo::logging::Level::Info);
    const int result = m_session.savePath(m_outputPath);
    // Sent whether or not the save worked, so a listener must rely on the result and not on
    // progress reaching 1.
    emitProgress(1.0);
    if (result == BL5_OK)
        return true;
    report(ulvo::translate("Brindle Error: %0").arg(BL5_lastErrorString(m_session.handle())),
           ulvo::logging::Level::Info);
    return false;
}

// Without a title line no item is written, even if a version or identity is known.
void LoggerProcessor::writeLoggerInfoItem(BL5_Item parent)
{
    if (m_info.titleLine.empty())
        return;
    BL5_Item item = appendChecked(parent, vmf::kTidEcuIdentity);
    BL5_setUtf8(item, vmf::kVidName, m_info.titleLine.c_str());
    // The version is stored as exactly 5 bytes without a terminator: "1.2" gets two spaces added,
    // and "10.2.33" is cut to "10.2.".
    std::string version = m_info.version.substr(0, 5);
    version.resize(5, ' ');
    BL5_setValue(item, vmf::kVidVersion, version.data(), 5);
    if (!m_info.identity.empty())
        BL5_setUtf8(item, vmf::kVidText, m_info.identity.c_str());
}

// Succeeds only when the table is not empty, the stated length equals the stored one and all bytes
// could be read. The old contents of codes are lost either way, and after a failure it holds
// nothing or zeros, so callers must check the result.
bool LoggerProcessor::readRecordTable(BL5_Item item, std::vector<std::uint16_t>& codes)
{
    const std::uint32_t stated = vmf::valueOr<std::uint32_t>(item, vmf::kVidDataLength, 0);
    const std::uint32_t stored = BL5_getValueSize(item, Brindle5::VID_DATA);
    // Rounds up, so 7 stored bytes give 4 codes. The byte buffer is then 8 long and zero-filled,
    // which keeps the pairwise reading below in range and makes the missing high byte zero.
    codes.assign((stored + 1) / 2, 0);
    if (codes.empty())
    {
        report(ulvo::translate("Record table is empty."), ulvo::logging::Level::Info);
        return false;
    }
    std::vector<std::uint8_t> bytes(codes.size() * 2, 0);
    const int read = BL5_getValue(item, Brindle5::VID_DATA, bytes.data(), stored);
    if (stated != stored || read != static_cast<int>(stored))
    {
        report(ulvo::translate("Failed to get record table data."), ulvo::logging::Level::Info);
        return false;
    }
    // Codes are stored low byte first: 0x34 0x12 becomes 0x1234.
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return true;
}

// Both kinds of decoder share the one m_decoder slot, so a later call of either create method
// replaces the earlier decoder. prepareSetup() refreshes the one that is set.
void LoggerProcessor::createTableDecoder(const std::vector<std::uint16_t>& codes)
{
    m_decoder = std::make_unique<ChannelSequenceDecoderTable>(codes, m_records);
}

void LoggerProcessor::createCompactDecoder(const std::vector<CompactEntry>& channels)
{
    m_decoder = std::make_unique<ChannelSequenceDecoderCompact>(channels, m_records);
}

} // namespace ryn::logger
