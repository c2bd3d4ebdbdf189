/*
 * Converts a paged log and its setup file, with page sizes taken from an information file, into
 * one document. extractSetup fills m_channelCodes and m_ticks from the setup table, buildChannels
 * turns the codes into named channels, and readLogPages deals the page samples to them in table
 * order while collecting beacons. One pass through the table is a cycle, and the count of complete
 * cycles gives both the run time and the time offset of later runs. The continue query is asked
 * between steps and again after a step returns, which tells a stop from a failure, so it has to
 * stay false once it has answered false.
 */
#include "legacy_rk2processor.h"

#include "loggers_setuptables.h"
#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_exception.h"
#include "ulvo_filestream.h"
#include "ulvo_stringarg.h"

#include <bit>
#include <cmath>
#include <fstream>
#include <sstream>

namespace ryn::legacy
{

namespace
{

constexpr std::size_t kRk2SetupCapacity = 1048575;

std::string rk2Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\v\f");
    if (first == std::string::npos)
        return {};
    // Since `first` exists, the search from the end finds a character too: two blanks, "ab" and
    // one blank give start 2 and length 2.
    return text.substr(first, text.find_last_not_of(" \t\v\f") - first + 1);
}

std::string rk2Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Accepts digits only, so signs and inner blanks throw, while an empty value counts as 0.
std::uint32_t rk2Unsigned(const std::string& value)
{
    if (value.empty())
        return 0;
    std::uint64_t number = 0;
    for (const char c : value)
    {
        // Testing against 429,496,729 before the multiplication keeps the number small, but still
        // lets 4,294,967,296 through as far as the final check, which refuses it.
        if (c < '0' || c > '9' || number > 0xFFFFFFFFull / 10)
            throw ulvo::Exception(ulvo::translate("'%0' is not a valid unsigned integer.")
                                      .arg(ulvo::fromCodePage(value, 1252)));
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (number > 0xFFFFFFFFull)
        throw ulvo::Exception(
            ulvo::translate("'%0' is not a valid unsigned integer.").arg(ulvo::fromCodePage(value, 1252)));
    return static_cast<std::uint32_t>(number);
}

} // namespace

// Looks up the source index in `list`; a position past its end is used as the index itself. The
// entry 0xFFFF and an index without a source item both give "UNDEFINED".
ulvo::String legacySourceName(BL5_Item logger, const std::vector<std::uint32_t>& list, std::size_t relative)
{
    const std::uint32_t index =
        relative < list.size() ? list[relative] : static_cast<std::uint32_t>(relative);
    BL5_Item source =
        index == 0xFFFF ? nullptr : BL5_getItem(logger, vmf::kTidSource, static_cast<int>(index));
    return source ? vmf::readText(source, vmf::kVidName) : ulvo::String(L"UNDEFINED");
}

// The first rate item of that name decides. 255 is returned both when no name matches and when the
// item has no table index, and writeChannels then writes no index.
std::uint8_t legacyRateOf(BL5_Item logger, const ulvo::String& name)
{
    const int count = BL5_getItemCount(logger, vmf::kTidRate);
    for (int i = 0; i < count; ++i)
    {
        BL5_Item rate = BL5_getItem(logger, vmf::kTidRate, i);
        if (vmf::readText(rate, vmf::kVidName) == name)
            return vmf::valueOr<std::uint8_t>(rate, vmf::kVidTableIndex, 255);
    }
    return 255;
}

RK2Processor::RK2Processor() : LegacyProcessor(kLoggerType) {}

RK2Processor::~RK2Processor()
{
    // The base destructor closes the document but does not know this list, so the spill files have
    // to be removed here.
    deleteSpillFiles(m_distinct);
}

void RK2Processor::readLoggerInfo(const ulvo::String& informationPath)
{
    report(ulvo::translate("Processing Logger Info..."));
    std::ifstream file(ulvo::toUtf8(informationPath), std::ios::binary);
    // Without the file, the page sizes and the logger notes stay as they were.
    if (!file)
        return;
    std::ostringstream whole;
    whole << file.rdbuf();
    const std::string text = whole.str();
    std::string name, version, serial;
    std::uint32_t pageSize = 2048;
    std::uint32_t eccSize = 24;
    bool first = true;
    std::size_t at = 0;
    // Lines end at either CR or LF, so a CR LF pair yields an extra empty line, which is skipped
    // below. The last line needs no line end: `at` then becomes the size plus one and the loop
    // stops.
    while (at <= text.size())
    {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        // The first line is the logger name even when it is empty, and it is still examined for a
        // key afterwards.
        if (first)
        {
            name = line;
            first = false;
        }
        if (line.empty())
            continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = rk2Lower(rk2Trim(line.substr(0, colon)));
        const std::string value = rk2Trim(line.substr(colon + 1));
        if (key == "serial number")
            serial = value;
        else if (key == "version")
            version = value;
        else if (key == "pagesize")
            pageSize = rk2Unsigned(value);
        else if (key == "eccsize")
            eccSize = rk2Unsigned(value);
    }
    report(ulvo::translate("RK2 version: %0").arg(ulvo::fromCodePage(version, 1252)));
    report(ulvo::translate("Serial: %0").arg(ulvo::fromCodePage(serial, 1252)));
    report(ulvo::translate("Page size: %0, ECC size: %1").arg(pageSize).arg(eccSize));
    logNotes.setLoggerTypeCode(kLoggerType);
    logNotes.setLoggerName(ulvo::fromCodePage(name, 1252));
    logNotes.setLoggerVersion(ulvo::fromCodePage(version, 1252));
    logNotes.setLoggerSerial(ulvo::fromCodePage(serial, 1252));
    // Three bytes are expected for every 256 bytes of page: 2048 gives 8 * 3 = 24. An ECC size of
    // 0 is kept, and only a smaller nonzero value is raised.
    const std::uint32_t expected = pageSize / 256 * 3;
    if (eccSize != 0 && eccSize < expected)
    {
        report(ulvo::translate(
                   "ECC size in RK2_INFO.txt appears to be incorrect: got %0, expected %1.\nSetting ECC "
                   "size to %1 to prevent buffer overrun.")
                   .arg(eccSize)
                   .arg(expected));
        eccSize = expected;
    }
    // Comes before the members are set, so sizes that make it throw are not stored.
    logger::checkLoggerGeometry(pageSize, eccSize);
    m_pageSize = pageSize;
    m_eccSize = eccSize;
}

bool RK2Processor::extractSetup(const ulvo::String& setupPath, const ulvo::String& outputPath,
                                const ulvo::String& informationPath, const ContinueQuery& query)
{
    try
    {
        readLoggerInfo(informationPath);
        report(ulvo::translate("Processing Setup..."));
        if (!std::ifstream(ulvo::toUtf8(setupPath), std::ios::binary))
        {
            report(ulvo::translate("Cannot open setup file."));
            return false;
        }
        const std::vector<std::uint8_t> file = logger::readFileBytes(setupPath);
        m_tickPeriod = headerByte(file, 22);
        const std::uint16_t tableStart = headerLe16(file, 33);
        const std::uint16_t tableEnd = headerLe16(file, 35);
        const std::uint16_t sectionStart = headerLe16(file, 39);
        if (tableStart > tableEnd || tableEnd > file.size())
            throw ulvo::Exception(ulvo::translate("Invalid setup file header."));
        m_channelCodes.clear();
        m_ticks = 0;
        // Each 0xFF closes a tick and every other byte is a channel code, with repeats kept in
        // order: 5, 0xFF, 5, 9, 0xFF gives the codes 5, 5, 9 and two ticks.
        for (std::size_t i = tableStart; i < tableEnd; ++i)
        {
            if (!query())
                return false;
            if (file[i] == 0xFF)
                ++m_ticks;
            else
                m_channelCodes.push_back(file[i]);
        }
        const std::vector<std::uint8_t> section =
            setupSection(file, sectionStart, file.size(), kRk2SetupCapacity);
        if (!query())
            return false;
        return writeSetupSection(section, outputPath);
    }
    catch (const std::exception& error)
    {
        report(ulvo::translate("Error processing setup: %0").arg(exceptionText(error)));
        return false;
    }
}

bool RK2Processor::processSetup(const ulvo::String& setupPath, const ulvo::String& outputPath,
                                const ulvo::String& informationPath, ContinueQuery query)
{
    bool result = false;
    try
    {
        result = extractSetup(setupPath, outputPath, informationPath, query) &&
                 finishSetupOnly(outputPath, &query);
    }
    catch (const std::exception& error)
    {
        report(ulvo::translate("Error processing setup: %0").arg(exceptionText(error)));
        result = false;
    }
    closeDocument();
    return result;
}

// Fills two lists of pointers into m_table: m_distinct has each channel once, in order of first
// appearance, and m_entries has one pointer per table entry, so a channel sampled twice per cycle
// appears twice. Names and rates are read here because writeChannels later deletes the setup's
// rate items.
void RK2Processor::buildChannels(ProtectedSession& document, const ContinueQuery& query)
{
    restartChannels(m_table, m_distinct, m_entries);
    BL5_Item logger = document.root() ? BL5_getItem(document.root(), kLoggerType, 0) : nullptr;
    const SetupChannelLists lists = readSetupChannelLists(logger);
    for (const std::uint8_t code : m_channelCodes)
    {
        if (!query())
            return;
        RK2Channel& channel = m_table[code];
        if (!channel.seen)
        {
            channel.seen = true;
            m_distinct.push_back(&channel);
            // The code range selects the list and the position in it: 1 to 216 become 0 to 215,
            // 217 to 244 become 0 to 27, and from 245 on they start at 0 again. Code 220 is
            // position 3 of kind1.
            if (code == 0)
                channel.name = L"UNDEFINED";
            else if (code <= 216)
                channel.name = legacySourceName(logger, lists.kinds0and2, code - 1);
            else if (code <= 244)
                channel.name = legacySourceName(logger, lists.kind1, code - 217);
            else
                channel.name = legacySourceName(logger, lists.kind3, code - 245);
            channel.rate = legacyRateOf(logger, channel.name);
        }
        m_entries.push_back(&channel);
    }
}

// Takes back the samples of an unfinished cycle, walking from `cursor` down to the first entry.
// With the codes 5, 5, 9 and a cursor of 2, channel 5 loses two samples and channel 9 none. A
// false result means the query stopped it midway.
bool RK2Processor::dropPartialCycle(std::size_t& cursor, const ContinueQuery& query)
{
    while (cursor > 0)
    {
        --cursor;
        m_entries[cursor]->dropLast();
        if (!query())
            return false;
    }
    return true;
}

bool RK2Processor::readLogPages(ProtectedSession&, const ulvo::String& logPath, int& cycles,
                                const ContinueQuery& query)
{
    report(ulvo::translate("Downloading/Processing Log..."));
    const std::uint64_t cycleTicks = std::uint64_t{m_tickPeriod} * m_ticks;
    // Beacon times count from the start of their own run, so the cycles already dealt are added to
    // them: a period of 2, 5 ticks and 30 cycles give an offset of 300.
    std::uint64_t offset = cycleTicks * static_cast<std::uint64_t>(cycles);
    ulvo::TFileStream stream(logPath, ulvo::Win32File::kRead | ulvo::Win32File::kShared |
                                          ulvo::Win32File::kSequentialScan);
    EccPageReader reader(stream, m_pageSize, m_eccSize, 0, this);
    // Pages are read and repaired while the ones before them are dealt.
    reader.readAhead();
    const std::uint64_t total = reader.dataSize();
    std::uint64_t remaining = total;
    std::vector<std::uint8_t> chunk(m_pageSize);
    m_dealer.reset(m_distinct, m_entries);
    std::size_t cursor = 0;
    int previousRun = -1;
    long lastPermille = -1;
    bool failed = false;
    // Pages are dealt where the reader holds them; a copy only when it cannot show one whole.
    const std::uint8_t* page = nullptr;
    // Makes `page` point to the next whole page and takes it off `remaining`; a shorter rest at
    // the end is not read. A failed read still returns true, because readChunk signals it through
    // `failed`.
    const auto nextPage = [&]
    {
        if (remaining < chunk.size())
            return false;
        page = reader.view(chunk.size());
        if (page)
            remaining -= chunk.size();
        else if (readChunk(reader, chunk.data(), chunk.size(), remaining, failed))
            page = chunk.data();
        else
            return false;
        return true;
    };
    while (nextPage())
    {
        // Has to come before any use of `page`, whose bytes are not valid after a failed read.
        if (failed)
            return false;
        if (!query())
            return false;
        const int run = page[0] | (page[1] << 8);
        // A new run starts at the first table entry, so the open cycle of the previous run is
        // dropped and the offset is computed anew. The first page has no predecessor, which the -1
        // marks.
        if (previousRun >= 0 && run != previousRun)
        {
            if (!dropPartialCycle(cursor, query))
                return false;
            offset = cycleTicks * static_cast<std::uint64_t>(cycles);
        }
        previousRun = run;
        std::size_t at = 2;
        bool ended = false;
        // After the two run bytes come 12-byte beacon records up to an end marker. A page that
        // fills up without one holds beacons only, and no samples are taken from it.
        while (chunk.size() - at >= 12)
        {
            const std::uint8_t low = page[at];
            const std::uint8_t high = page[at + 1];
            if (low == 0xFF && high == 0xFF)
                ended = true;
            else if (std::popcount(low) >= 7 && std::popcount(high) >= 7)
            {
                report(ulvo::translate("Corrupted end of beacon table marker detected, continuing."));
                ended = true;
            }
            if (ended)
            {
                at += 2;
                break;
            }
            BeaconRecord record = BeaconRecord::fromBytes(page + at);
            record.time += static_cast<std::uint32_t>(offset);
            m_beacons.push_back(record);
            at += 12;
            if (!query())
                return false;
        }
        if (ended && chunk.size() - at >= 2)
        {
            // Everything behind the marker is 16-bit samples: a 2048-byte page without beacons has
            // 1022. `cursor` carries over to the next page, because a cycle may cross the page
            // boundary.
            cycles += static_cast<int>(m_dealer.deal(page + at, (chunk.size() - at) / 2, cursor));
            if (!query())
                return false;
        }
        const double fraction =
            total ? static_cast<double>(total - remaining) / static_cast<double>(total) : 1.0;
        const long permille = std::lround(std::floor(fraction * 1000));
        // Signals only when the thousandth changes, which keeps listeners from being called for
        // every page of a long log.
        if (permille != lastPermille)
        {
            lastPermille = permille;
            progress(fraction);
        }
    }
    // The log may stop in the middle of a cycle; dropping the rest leaves the channels with
    // complete cycles only.
    if (!dropPartialCycle(cursor, query))
        return false;
    writeMarkers(m_beacons, false, query);
    return true;
}

bool RK2Processor::processLog(const ulvo::String& logPath, const ulvo::String& setupPath,
                              const ulvo::String& outputPath, const ulvo::String& informationPath,
                              ContinueQuery query)
{
    bool result = false;
    try
    {
        result = runLog(logPath, setupPath, outputPath, informationPath, query);
    }
    catch (const std::exception& error)
    {
        report(ulvo::translate("Error processing data: %0").arg(exceptionText(error)));
        result = false;
    }
    // Waits until runLog has returned, because writeChannels still draws on the channels inside
    // it.
    deleteSpillFiles(m_distinct);
    closeDocument();
    return result;
}

bool RK2Processor::runLog(const ulvo::String& logPath, const ulvo::String& setupPath,
                          const ulvo::String& outputPath, const ulvo::String& informationPath,
                          const ContinueQuery& query)
{
    if (!extractSetup(setupPath, outputPath, informationPath, query))
    {
        // A stop requested through the query ends without a message; only a real failure is
        // reported.
        if (query())
            report(ulvo::translate("Error processing setup."));
        return false;
    }
    if (m_channelCodes.empty())
    {
        report(ulvo::translate("Record table is empty."));
        return false;
    }
    if (!openProcessedSetup(ulvo::translate("Error opening processed brindle setup.")))
        return false;
    buildChannels(m_session, query);
    if (!query())
        return false;
    int cycles = 0;
    if (!readLogPages(m_session, logPath, cycles, query))
    {
        if (!query())
            return false;
        // A read failure does not end the conversion: the cycles dealt before it are still
        // written.
        report(ulvo::translate("Error processing one of the log runs."));
    }
    if (!query())
        return false;
    // Must precede the run time, where cycles - 1 would be negative and turn into a huge unsigned
    // value.
    if (cycles == 0)
    {
        report(ulvo::translate("The log does not contain any valid data."));
        return false;
    }
    report(ulvo::translate("Generating VMF..."));
    // Counts the intervals between cycles: 301 cycles with a period of 2 give 300 * 2 * 100 =
    // 60,000 ms.
    const auto runTime =
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(cycles - 1) * m_tickPeriod * 100);
    writeChannels(m_distinct, runTime, query);
    // writeChannels returns nothing when it is stopped, so asking again here keeps a partly filled
    // document from being saved.
    if (!query())
        return false;
    writeNotes();
    if (!query())
        return false;
    report(ulvo::translate("Writing file (this may take a while)..."));
    return saveTo(outputPath);
}

} // namespace ryn::legacy
