// KVT inputs: their classification by logger family, the capabilities of each family, serial
// protocols, CAN bit timing and the logged CAN identifier limits.
#include "vmf_kvt_ecuimport.h"
#include "vmf_kvt_loggertypes.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn
{

using namespace kvt;

namespace
{

// The code listed as INS LNAV in serialProtocols; setLoggerOptions gives this protocol 100 serial
// inputs where the others get 28.
constexpr std::uint8_t kInsLnav = 10;

bool kindIs(const LogChannelInfo& input, std::initializer_list<std::int32_t> kinds)
{
    return std::find(kinds.begin(), kinds.end(), input.sourceKind) != kinds.end();
}

// The serial protocol code lives in the option block's first stream byte.
std::uint8_t serialProtocolOf(const vmf::LoggerOptions& block)
{
    return block.serialProtocol;
}

} // namespace

// rootFlag9 settles the matter before the type is asked. Without it the accepted kinds depend on
// the logger: kind 3 is CAN on a PX10 but internal on an RK2, so sourceKind means nothing without
// loggerType().
bool LoggerSetupKvt::isCanInput(const LogChannelInfo& input) const
{
    if (input.flags.rootFlag9)
        return true;
    const std::uint16_t type = loggerType();
    if (type == 21)
        return kindIs(input, {0, 1});
    if (kvt::isRk1Family(type))
        return input.sourceKind == 0;
    if (type == kPx10)
        return input.sourceKind == 3;
    if (type == kMz90 || isImportedData())
        return false;
    return kindIs(input, {0, 1});
}

bool LoggerSetupKvt::isAnalogueInput(const LogChannelInfo& input) const
{
    const std::uint16_t type = loggerType();
    if (kvt::isRk1Family(type))
        return false;
    if (type == 21)
        return input.sourceKind == 2;
    if (type == kPx10)
        return input.sourceKind == 1;
    if (type == kMz90 || isImportedData())
        return false;
    return input.sourceKind == 2;
}

// RK1, RK2 and the RK3 family have no speed inputs, which is why kind 6 can stand for an internal
// input in the RK3 family.
bool LoggerSetupKvt::isSpeedInput(const LogChannelInfo& input) const
{
    const std::uint16_t type = loggerType();
    if (type == 21 || type == kRk1 || type == kRk2 || type == kMz90 || kvt::isRk3Family(type))
        return false;
    if (type == kPx10)
        return input.sourceKind == 2;
    if (isImportedData())
        return false;
    return kindIs(input, {6, 7, 8, 9});
}

bool LoggerSetupKvt::isInternalInput(const LogChannelInfo& input) const
{
    const std::uint16_t type = loggerType();
    if (kvt::isRk3Family(type))
        return kindIs(input, {3, 6});
    if (type == kPx10 || type == kRk1)
        return false;
    if (type == 21 || type == kRk2 || type == kMz90)
        return input.sourceKind == 3;
    // For imported data the kind is not looked at: an input that gets this far is internal.
    return isImportedData() || input.sourceKind == 3;
}

bool LoggerSetupKvt::isSerialInput(const LogChannelInfo& input) const
{
    const std::uint16_t type = loggerType();
    if (type == 21 || type == kMz90)
        return false;
    if (type == kPx10)
        return input.sourceKind == 5;
    // Here an input without rootFlag9 is serial whatever its kind, so this test can overlap with
    // isCanInput and isInternalInput. Callers that want one answer must ask in a fixed order, as
    // inputTypeName does.
    if (type == kRk1 || type == kRk2)
        return input.sourceKind == 1 || !input.flags.rootFlag9;
    if (kvt::isRk3Family(type))
        return input.sourceKind == 1;
    if (isImportedData())
        return false;
    return kindIs(input, {4, 5});
}

// The first test that matches names the input, so the order decides when several would. CCP and
// XCP come first because such an input may also pass isCanInput.
ulvo::String LoggerSetupKvt::inputTypeName(const LogChannelInfo& input) const
{
    if (input.flags.ccp || input.flags.xcp)
        return ulvo::translate("CAN CCP/XCP");
    if (isCanInput(input))
        return ulvo::translate("CAN");
    if (isAnalogueInput(input))
        return ulvo::translate("Analogue");
    if (isSpeedInput(input))
    {
        if (loggerType() == kPx10)
            return ulvo::translate("Speed");
        switch (input.sourceKind)
        {
        case 6:
            return ulvo::translate("Speed (Frequency)");
        case 7:
            return ulvo::translate("Speed (Switched)");
        case 8:
            return ulvo::translate("Speed (Pulse Width)");
        case 9:
            return ulvo::translate("Speed (PWM %)");
        default:
            return ulvo::translate("Speed");
        }
    }
    if (isInternalInput(input))
        return ulvo::translate("Internal");
    if (isSerialInput(input))
        return ulvo::translate("Serial");
    return ulvo::translate("Undefined");
}

// Port 1 of a two-port logger gets kind 2, which isCanInput accepts only with rootFlag9 set; port
// 0 gets kind 0.
std::int32_t LoggerSetupKvt::newCanInputKind(int port) const
{
    const std::uint16_t type = loggerType();
    if (hasTwoCanPorts(type))
        return port == 1 ? 2 : 0;
    return type == kPx10Alias ? 3 : 0;
}

// Negative and 0xFF both mean no port. On a logger with one CAN port they become 0; otherwise the
// value comes back unchanged, so -1 stays -1 on a two-port logger.
int LoggerSetupKvt::canInputPort(int port) const
{
    const bool none = port < 0 || port == 0xFF;
    return none && canPortCount() == 1 ? 0 : port;
}

// A PX10 has a CAN port only as a display logger; imported data, ECU loggers and MZ90 have none.
// messageTable relies on this count to reject ports.
unsigned LoggerSetupKvt::canPortCount() const
{
    const std::uint16_t type = loggerType();
    if (isEcuLogOrImported())
        return 0;
    if ((type == kPx10 && !m_file->isDisplayLogger()) || type == kPx10Alias || type == kMz90)
        return 0;
    return hasTwoCanPorts(type) ? 2 : 1;
}

bool LoggerSetupKvt::hasLoggingConditions() const
{
    return !isEcuLogOrImported() && kvt::isRk1Family(loggerType());
}

bool LoggerSetupKvt::usesRk99Options() const
{
    return !isEcuLogOrImported() && isRk99OptionFamily(loggerType());
}

bool LoggerSetupKvt::hasSerialInputs() const
{
    return !isEcuLogOrImported() && loggerType() != kType12 && loggerType() != kMz90;
}

bool LoggerSetupKvt::hasCanPort1() const
{
    return !isEcuLogOrImported() && loggerType() != kMz90;
}

bool LoggerSetupKvt::hasCanPort2() const
{
    return hasCanPort1() && hasTwoCanPorts(loggerType());
}

bool LoggerSetupKvt::hasXcpCcp(int port) const
{
    return kvt::isRk3Family(loggerType()) && (port == 0 || port == 1);
}

bool LoggerSetupKvt::hasAnalogueAndSerialPages() const
{
    return !isEcuLogOrImported() && (loggerType() == 2 || loggerType() == kRk99);
}

bool LoggerSetupKvt::hasInternalInputs() const
{
    const std::uint16_t type = loggerType();
    return !isEcuLogOrImported() &&
           (type == 2 || type == kRk99 || type == kType12 || type == kRk2 || type == kMz90);
}

bool LoggerSetupKvt::hasRk3Internals() const
{
    return !isEcuLogOrImported() && kvt::isRk3Family(loggerType());
}

bool LoggerSetupKvt::isRk1Family() const
{
    return kvt::isRk1Family(loggerType());
}

bool LoggerSetupKvt::isRk3Family() const
{
    return kvt::isRk3Family(loggerType());
}

bool LoggerSetupKvt::isRk99Family() const
{
    return kvt::isRk99Family(loggerType());
}

bool LoggerSetupKvt::isPx10WithoutDisplay() const
{
    return loggerType() == kPx10 && !m_file->isDisplayLogger();
}

bool LoggerSetupKvt::outputsEditable() const
{
    return isRk3Family();
}

bool LoggerSetupKvt::hasInputComCodes() const
{
    return !kvt::isRk1Family(loggerType());
}

bool LoggerSetupKvt::showsZeroTrigger() const
{
    return isRk3Family() || outputRatesInherited();
}

// The input goes into the file first, then into the tables. The cache is told last, because
// noteCanCodeMembership recognises the new input by its place as the last row of a table.
void LoggerSetupKvt::addInput(const LogChannelInfo::Ptr& input)
{
    m_file->addSource(input);
    postMathInfoChanged();
    placeInput(input);
    if (m_lookups)
        noteCanCodeMembership(input);
}

void LoggerSetupKvt::noteCanCodeMembership(const LogChannelInfo::Ptr& input)
{
    // CCP and XCP inputs also join their ports' groups: count those again.
    for (const InputTable* grouped : {&m_ccpInputs, &m_xcpInputs})
        if (!grouped->elements().empty() && grouped->elements().back() == input)
        {
            m_lookups->dropCanCodeCounts();
            return;
        }
    // Not being the last CAN row means the input was not placed as CAN, so no count changes.
    if (m_canInputs.elements().empty() || m_canInputs.elements().back() != input)
        return;
    m_lookups->noteCanCodeMember(-1, *input);
    for (std::size_t port = 0; port < m_canPorts.size(); ++port)
    {
        const auto& rows = m_canPorts[port]->inputs.elements();
        if (!rows.empty() && rows.back() == input)
            m_lookups->noteCanCodeMember(static_cast<int>(port), *input);
    }
}

void LoggerSetupKvt::removeInput(const LogChannelInfo::Ptr& input)
{
    // Must come first: the cached sets hold raw channel pointers, which would dangle if the
    // input's last reference goes away below.
    dropBatchLookups();
    m_file->removeSource(input);
    const auto drop = [&input](InputTable& table)
    {
        const auto& rows = table.elements();
        const auto found = std::find(rows.begin(), rows.end(), input);
        if (found != rows.end())
            table.removeAt(static_cast<int>(found - rows.begin()));
    };
    drop(m_inputs);
    drop(m_canInputs);
    for (const auto& port : m_canPorts)
    {
        drop(port->inputs);
        port->ccpGroups.removeChannelFromGroups(input);
        port->xcpGroups.removeChannelFromGroups(input);
    }
    for (InputTable* table : {&m_serialInputs, &m_analogueInputs, &m_speedInputs, &m_internalInputs,
                              &m_ccpInputs, &m_xcpInputs, &m_ecuLogInputs, &m_kind253Inputs})
        drop(*table);
    postMathInfoChanged();
}

// With duplicate names the first source in file order wins; null means no match.
LogChannelInfo::Ptr LoggerSetupKvt::findInput(const ulvo::String& name) const
{
    for (std::size_t i = 0; i < m_file->sourceCount(); ++i)
        if (m_file->sourceAt(i)->info->name == name)
            return m_file->sourceAt(i)->info;
    return nullptr;
}

void LoggerSetupKvt::removeSerialInputs()
{
    std::size_t i = 0;
    // After a removal the next source has moved to index i, so i advances only when nothing was
    // removed.
    while (i < m_file->sourceCount())
    {
        // A copy of the pointer, as removeInput takes a reference and would otherwise refer to an
        // entry it deletes.
        const LogChannelInfo::Ptr input = m_file->sourceAt(i)->info;
        if (isSerialInput(*input))
            removeInput(input);
        else
            ++i;
    }
}

void LoggerSetupKvt::addSerialInputs(int count)
{
    // The serial kind of the family: 4 for the RK99 family, 1 for the others.
    const std::int32_t kind = kvt::isRk99Family(loggerType()) ? 4 : 1;
    for (int i = 1; i <= count; ++i)
    {
        auto input = LogChannelInfo::create();
        input->name = ulvo::String(L"Serial %0").arg(i);
        input->sourceKind = kind;
        addInput(input);
    }
}

// Storing the block can change the set of inputs. When the protocol byte differs from the stored
// one, the serial inputs are removed and new ones numbered from 1: 100 for code 10, 28 for the
// rest. Code holding old serial inputs must look them up again.
void LoggerSetupKvt::setLoggerOptions(const vmf::LoggerOptions& block)
{
    const std::uint8_t before = serialProtocolOf(m_file->loggerOptions());
    m_file->setLoggerOptions(block);
    const std::uint8_t after = serialProtocolOf(block);
    if (after == before)
        return;
    removeSerialInputs();
    addSerialInputs(after == kInsLnav ? 100 : 28);
}

// A code has no meaning without the logger type: 1, for instance, names a different protocol in
// each of the two lists.
std::vector<LoggerSetupKvt::SerialProtocol> LoggerSetupKvt::serialProtocols() const
{
    if (usesRk99Options())
        return {{L"Subaru, 9600", 0}, {L"ULVO, 9600", 1},         {L"Motec, 1200", 2},
                {L"Motec, 9600", 3},  {L"Pectel/ULVO, 19200", 4}, {L"Pectel/Stack, 19200", 5},
                {L"ULVO GPS", 6}};
    std::vector<SerialProtocol> list{{L"Autronic", 6},    {L"ULVO", 0},        {L"GPS (NMEA)", 7},
                                     {L"Motec", 1},       {L"Pectel/ULVO", 2}, {L"Pectel/Stack", 3},
                                     {L"PI System 3", 5}, {L"Zytek", 8}};
    if (isRk3Family())
    {
        list.push_back({L"Techmor", 9});
        list.push_back({L"INS LNAV", 10});
    }
    return list;
}

bool LoggerSetupKvt::renumberComcodes()
{
    if (!isRk99Family())
        return false;
    const std::size_t n = m_file->sourceCount();
    // The last five sources keep their own codes, which buildRk99 sets to fixed values. With 154
    // sources, indexes 0 to 148 are renumbered, up to 0xFD28. Adding 5 to i avoids the unsigned
    // wrap that n - 5 would give for fewer than five sources.
    for (std::size_t i = 0; i + 5 < n; ++i)
        m_file->sourceAt(i)->info->comcode = static_cast<std::uint16_t>(0xFC00 + 2 * i);
    for (InputTable* table :
         {&m_inputs, &m_canInputs, &m_serialInputs, &m_analogueInputs, &m_speedInputs, &m_internalInputs})
        table->notifyAllChanged();
    return true;
}

std::uint32_t LoggerSetupKvt::canBusSetting(int port) const
{
    if (port != 0 && port != 1)
        throw ulvo::Exception(ulvo::translate("Invalid CAN channel"));
    return m_file->canBusSetting(port);
}

// Reads what setCanBusSpeed packs. Outside the RK99 options the two low bytes are swapped, 0x4345
// giving 0x4543; with them the code sits in the upper half, 0x41140000 giving 0x4114. Legacy mode
// stores a bare choice: a low byte of 0 means 0x4014, another value 0xC425.
std::uint16_t LoggerSetupKvt::canBusCode(int port) const
{
    const std::uint32_t setting = canBusSetting(port);
    if (usesRk99Options())
    {
        if (optionBlock().legacyMode)
            return (setting & 0xFF) ? 0xC425 : 0x4014;
        return static_cast<std::uint16_t>(setting >> 16);
    }
    return static_cast<std::uint16_t>(((setting & 0xFF) << 8) | ((setting >> 8) & 0xFF));
}

void LoggerSetupKvt::setCanBusSetting(int port, std::uint32_t setting)
{
    m_file->setCanBusSetting(port, setting);
}

// Which rates exist depends on the logger: legacy mode knows 1000000 and 160000, the RK99 options
// without it add 250000 and 500000, and the other loggers also take 125000. Another rate returns
// false and leaves the stored setting as it was.
bool LoggerSetupKvt::setCanBusSpeed(int port, std::uint32_t bitsPerSecond)
{
    std::uint32_t setting = 0;
    if (usesRk99Options() && optionBlock().legacyMode)
    {
        if (bitsPerSecond == 1000000)
            setting = 0;
        else if (bitsPerSecond == 160000)
            setting = 1;
        else
            return false;
    }
    else if (usesRk99Options())
    {
        std::uint32_t code = 0;
        switch (bitsPerSecond)
        {
        case 160000:
            code = 0xC425;
            break;
        case 250000:
            code = 0x4314;
            break;
        case 500000:
            code = 0x4114;
            break;
        case 1000000:
            code = 0x4014;
            break;
        default:
            return false;
        }
        setting = code << 16;
    }
    else
    {
        switch (bitsPerSecond)
        {
        case 125000:
            setting = 0x0480;
            break;
        case 160000:
            setting = 0x4E6B;
            break;
        case 250000:
            setting = 0x4F45;
            break;
        case 500000:
            setting = 0x4745;
            break;
        case 1000000:
            setting = 0x4345;
            break;
        default:
            return false;
        }
    }
    m_file->setCanBusSetting(port, setting);
    return true;
}

// A negative port selects the CAN inputs of all ports together. Both limits are needed:
// canPortCount says what the logger has, m_canPorts which tables exist to be indexed.
const LoggerSetupKvt::InputTable* LoggerSetupKvt::messageTable(int port) const
{
    if (port < 0)
        return &m_canInputs;
    if (static_cast<unsigned>(port) >= canPortCount() || static_cast<std::size_t>(port) >= m_canPorts.size())
        return nullptr;
    return &m_canPorts[static_cast<std::size_t>(port)]->inputs;
}

// A message is four consecutive rows: index 2 covers rows 8 to 11 and needs at least 12 rows. out
// is cleared first, so a failed call leaves empty pointers.
bool LoggerSetupKvt::canMessage(unsigned index, Inputs& out, int port) const
{
    out = Inputs();
    const InputTable* table = messageTable(port);
    if (!table || static_cast<std::size_t>(table->count()) < 4 * (static_cast<std::size_t>(index) + 1))
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = table->element(static_cast<int>(4 * index + i));
    return true;
}

// The search covers no more blocks of four than there are distinct identifiers, nor more than are
// complete: 3 identifiers in 20 rows give 3 blocks, 9 identifiers in 20 rows give 5. A trailing
// block of fewer than four rows is left out.
std::size_t LoggerSetupKvt::searchedMessages(int port, const InputTable*& table) const
{
    const unsigned count = canIdCount(port);
    table = messageTable(port);
    return table ? std::min<std::size_t>(count, table->elements().size() / 4) : 0;
}

// One matching address among the four rows is enough, and the whole block is returned; the first
// hit in table order wins.
bool LoggerSetupKvt::findCanMessage(std::uint32_t identifier, Inputs& out, int port) const
{
    const InputTable* table = nullptr;
    const std::size_t messages = searchedMessages(port, table);
    for (std::size_t index = 0; index < messages; ++index)
    {
        const auto block = table->elements().begin() + static_cast<std::ptrdiff_t>(4 * index);
        if (std::any_of(block, block + 4,
                        [identifier](const auto& in) { return in && in->address == identifier; }))
        {
            std::copy(block, block + 4, out.begin());
            return true;
        }
    }
    out = Inputs();
    return false;
}

// A message is free when none of its four inputs is the base of an output, beacon or maths
// channel.
bool LoggerSetupKvt::findFreeCanMessage(Inputs& out, int port) const
{
    const InputTable* table = nullptr;
    const std::size_t messages = searchedMessages(port, table);
    KvtLookupCache::ChannelSet scratch;
    const KvtLookupCache::ChannelSet& used = usedInputs(scratch);
    // Evaluated after usedInputs, which fills the cache's usage through batchUsage, so that
    // hasUsage() can be true here during a batch.
    KvtLookupCache* const cache = m_lookups && m_lookups->hasUsage() ? m_lookups.get() : nullptr;
    // Within a batch the scan resumes at the position kept in the cache, so repeated calls do not
    // test blocks already found used.
    for (std::size_t index = cache ? cache->freeMessageFrom(port) : 0; index < messages; ++index)
    {
        const auto block = table->elements().begin() + static_cast<std::ptrdiff_t>(4 * index);
        if (std::none_of(block, block + 4, [&used](const auto& in) { return in && used.count(in.get()); }))
        {
            if (cache)
                cache->keepFreeMessageFrom(port, index);
            std::copy(block, block + 4, out.begin());
            return true;
        }
        if (cache)
            cache->keepFreeMessageFrom(port, index + 1);
    }
    out = Inputs();
    return false;
}

// Addresses must be changed through here during a batch: a direct write would leave the cached
// identifier counts on the old address.
void LoggerSetupKvt::setCanInputAddress(LogChannelInfo& input, std::uint32_t address)
{
    if (input.address == address)
        return;
    input.address = address;
    if (m_lookups)
        m_lookups->noteInputChanged(input);
}

unsigned LoggerSetupKvt::loggedCanCodeCount() const
{
    return canCodeCount(-1, true);
}

// A negative port gives 0 here, whereas canIdCount takes it as all ports.
unsigned LoggerSetupKvt::loggedCanCodeCount(int port) const
{
    return port < 0 ? 0 : canCodeCount(port, true);
}

unsigned LoggerSetupKvt::canIdCount(int port) const
{
    return canCodeCount(port, false);
}

// Without a batch each call counts afresh. In a batch the distinct and the logged count of a port
// are gathered once in the cache, and loggedOnly just picks between them.
unsigned LoggerSetupKvt::canCodeCount(int port, bool loggedOnly) const
{
    if (port >= 0 && static_cast<std::size_t>(port) >= m_canPorts.size())
        return 0;
    if (!m_lookups)
    {
        CanIdCounter counter(*this, loggedOnly);
        forEachCanCodeTable(port, [&counter](const InputTable& rows) { counter.add(rows); });
        return counter.count();
    }
    // Called for its effect: the usage of the rows must be known before members are counted as
    // logged.
    batchUsage();
    const KvtLookupCache::CanCodeCounts* kept = m_lookups->canCodeCounts(port);
    if (!kept)
    {
        // The unchecked read of kept below relies on an entry existing from here on, even for a
        // port without rows.
        m_lookups->startCanCodeCount(port);
        forEachCanCodeTable(port,
                            [this, port](const InputTable& rows)
                            {
                                for (const LogChannelInfo::Ptr& row : rows.elements())
                                    m_lookups->noteCanCodeMember(port, *row);
                            });
        kept = m_lookups->canCodeCounts(port);
    }
    return loggedOnly ? kept->logged : kept->identifiers;
}

// The port must exist in m_canPorts; canCodeCount checks that before it calls.
void LoggerSetupKvt::forEachCanCodeTable(int port, const std::function<void(const InputTable&)>& visit) const
{
    if (port < 0)
    {
        visit(m_canInputs);
        visit(m_ccpInputs);
        return;
    }
    CanPortTables& tables = *m_canPorts[static_cast<std::size_t>(port)];
    visit(tables.inputs);
    const auto visitGroup = [&visit](LogChannelList& channels) { visit(channels); };
    tables.ccpGroups.forEachGroupChannels(visitGroup);
    tables.xcpGroups.forEachGroupChannels(visitGroup);
}

// Loggers without a fixed limit answer with their present count, so comparing that count against
// it never fails.
unsigned LoggerSetupKvt::maxLoggedCanCodes() const
{
    const std::uint16_t type = loggerType();
    if (hasTwoCanPorts(type))
        return 54;
    if (type == kRk1)
        return 32;
    return loggedCanCodeCount();
}

// Both limits apply on two-port loggers: 30 codes on each port pass the 52 per port, but if all 60
// are distinct they break the total of 54.
unsigned LoggerSetupKvt::maxLoggedCanCodesPerPort() const
{
    return hasTwoCanPorts(loggerType()) ? 52 : maxLoggedCanCodes();
}

bool LoggerSetupKvt::canCodeCountOk(unsigned count) const
{
    return !isRk1Family() || maxLoggedCanCodes() >= count;
}

bool LoggerSetupKvt::portCanCodeCountOk(unsigned count) const
{
    return maxLoggedCanCodesPerPort() >= count;
}

// Returns an empty string when the counts fit. The ports are checked first, and the text numbers
// them from 1 while the index starts at 0.
ulvo::String LoggerSetupKvt::checkCanCodeCounts() const
{
    const unsigned perPort = maxLoggedCanCodesPerPort();
    for (unsigned port = 0; port < canPortCount(); ++port)
    {
        const unsigned count = loggedCanCodeCount(static_cast<int>(port));
        if (perPort < count)
            return ulvo::translate("CAN Channel %0: The logged CAN code count (%1) is nore than the number "
                                   "supported by the "
                                   "logger (%2).")
                .arg(port + 1)
                .arg(count)
                .arg(perPort);
    }
    const unsigned total = loggedCanCodeCount();
    const unsigned limit = maxLoggedCanCodes();
    if (limit < total)
        return ulvo::translate(
                   "The logged CAN code count (%1) is nore than the number supported by the logger (%2).")
            .arg(total)
            .arg(limit);
    return {};
}

CanTxMessageModel& LoggerSetupKvt::canTxMessages(std::uint8_t port)
{
    return m_file->canTransmit().channelForPort(port)->messages;
}

// The file stores the opposite sense, so getter and setter both negate.
bool LoggerSetupKvt::isCanTxLegacyMode() const
{
    return !m_file->canTransmit().legacyModeOff;
}

void LoggerSetupKvt::setCanTxLegacyMode(bool on)
{
    m_file->canTransmit().legacyModeOff = !on;
}

bool LoggerSetupKvt::isUsed(const LogChannelInfo::Ptr& input) const
{
    for (const InputTable* table : {&m_outputs, &m_beacons, &m_maths})
        for (const LogChannelInfo::Ptr& row : table->elements())
            if (row && row->getBase() == input)
                return true;
    return false;
}

bool LoggerSetupKvt::isLogged(const LogChannelInfo::Ptr& input) const
{
    // Outside a batch this builds the whole logged set for one answer; hold a BatchLookups around
    // loops that ask repeatedly.
    return input && loggedInputs().count(input.get()) != 0;
}

std::unordered_set<const LogChannelInfo*> LoggerSetupKvt::usedInputs() const
{
    if (const KvtLookupCache* cache = batchUsage())
        return cache->usedInputs();
    std::unordered_set<const LogChannelInfo*> used;
    for (const InputTable* table : {&m_outputs, &m_beacons, &m_maths})
        for (const LogChannelInfo::Ptr& row : table->elements())
            if (row)
                if (const LogChannelInfo::Ptr base = row->getBase())
                    used.insert(base.get());
    return used;
}

std::unordered_set<const LogChannelInfo*> LoggerSetupKvt::loggedInputs() const
{
    if (const KvtLookupCache* cache = batchUsage())
        return cache->loggedInputs();
    // The first definition over an input decides, in the order outputs, beacons, maths channels.
    std::unordered_set<const LogChannelInfo*> seen;
    std::unordered_set<const LogChannelInfo*> logged;
    for (const InputTable* table : {&m_outputs, &m_beacons, &m_maths})
        for (const LogChannelInfo::Ptr& row : table->elements())
        {
            const LogChannelInfo::Ptr base = row ? row->getBase() : nullptr;
            // insert reports false for an input seen before, so later rows over it are skipped. If
            // an output whose rate is neither timed nor variable comes first, a timed maths
            // channel on the same input does not make it logged.
            if (!base || !seen.insert(base.get()).second)
                continue;
            const LogRate& rate = row->logRate;
            if (rate.isTimed() || rate.kind() == LogRate::Kind::Variable)
                logged.insert(base.get());
        }
    return logged;
}

// The reference points either into the batch cache or at scratch, so it holds only while scratch
// lives and the cache is not dropped.
const KvtLookupCache::ChannelSet& LoggerSetupKvt::usedInputs(KvtLookupCache::ChannelSet& scratch) const
{
    if (const KvtLookupCache* cache = batchUsage())
        return cache->usedInputs();
    scratch = usedInputs();
    return scratch;
}

const KvtLookupCache::ChannelSet& LoggerSetupKvt::loggedInputs(KvtLookupCache::ChannelSet& scratch) const
{
    if (const KvtLookupCache* cache = batchUsage())
        return cache->loggedInputs();
    scratch = loggedInputs();
    return scratch;
}

// Null outside a batch. The first call in a batch, or after dropBatchUsage, scans the rows;
// outputs, beacons and maths channels must come in this order, since the first row over an input
// decides whether it is logged.
const KvtLookupCache* LoggerSetupKvt::batchUsage() const
{
    if (!m_lookups)
        return nullptr;
    if (!m_lookups->hasUsage())
    {
        m_lookups->startUsage();
        const std::pair<const InputTable*, KvtLookupCache::Table> tables[] = {
            {&m_outputs, KvtLookupCache::Table::Outputs},
            {&m_beacons, KvtLookupCache::Table::Beacons},
            {&m_maths, KvtLookupCache::Table::Maths}};
        for (const auto& [table, kind] : tables)
            for (const LogChannelInfo::Ptr& row : table->elements())
                if (row)
                    m_lookups->noteRow(*row, kind);
    }
    return m_lookups.get();
}

// Only the outermost object owns the cache. m_owner is settled before the cache is created, so a
// nested one finds it present and its destructor leaves it alone.
LoggerSetupKvt::BatchLookups::BatchLookups(LoggerSetupKvt& setup) : m_setup(setup), m_owner(!setup.m_lookups)
{
    if (m_owner)
        m_setup.m_lookups = std::make_unique<KvtLookupCache>();
}

LoggerSetupKvt::BatchLookups::~BatchLookups()
{
    if (m_owner)
        m_setup.m_lookups.reset();
}

void LoggerSetupKvt::dropBatchUsage() const
{
    if (m_lookups)
        m_lookups->dropUsage();
}

// Goes further than dropBatchUsage by forgetting the names as well, which removeInput needs
// because a removed input takes its name with it.
void LoggerSetupKvt::dropBatchLookups() const
{
    if (m_lookups)
    {
        m_lookups->dropUsage();
        m_lookups->dropNames();
    }
}

} // namespace ryn
