/*
 * Turns the numbered log codes of an ECU definition into logger inputs and the variables inside
 * them into output channels. The builder's constructor collects the codes, attaches each variable
 * to the codes whose bytes it overlaps, and takes the band sizes from the log type. Adding then
 * walks that list and places each two-byte block before the channels derived from it, either
 * through the setup's normal add operations or into the container alone. The counter at the end
 * settles which inputs count as logged when it is built.
 */
#include "vmf_kvt_ecuimport.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <regex>

namespace ryn
{

namespace
{

constexpr std::int32_t kEcuLogKind = 252;
constexpr std::uint32_t kWordBytes = 2;

// The size test comes first because this form of std::equal reads as many characters from the
// second range as the first has. The cast keeps std::tolower defined for bytes above 0x7F.
bool equalsIgnoringCase(const ulvo::String& a, const char* b)
{
    const std::string text(a.utf8_str());
    const std::string other(b);
    return text.size() == other.size() && std::equal(text.begin(), text.end(), other.begin(),
                                                     [](char x, char y) {
                                                         return std::tolower(static_cast<unsigned char>(x)) ==
                                                                std::tolower(static_cast<unsigned char>(y));
                                                     });
}

} // namespace

EcuLogSetupBuilder::EcuLogSetupBuilder(const EcuLogDefinition& definition)
{
    // The whole name must match, in either case: Log Code 12 is taken and becomes index 11, Log
    // Code 12 b is not.
    const std::regex pattern("^log code ([0-9]+)$", std::regex::extended | std::regex::icase);
    for (std::size_t i = 0; i < definition.objectCount(); ++i)
    {
        const std::string name(definition.objectName(i).utf8_str());
        std::smatch match;
        if (!std::regex_match(name, match, pattern))
            continue;
        const std::optional<ulvocom::EcuComCode> address = definition.objectAddress(i);
        if (!address)
            continue;
        LogCode code;
        code.index = std::stoi(match[1].str()) - 1;
        code.commCode = *address;
        const ulvocom::EcuDataRef ref = address->toDataRef();
        // A code without an address keeps address -1 and byteCount 1. It still becomes an input,
        // but the overlap test below gives it no variables.
        if (ref.hasAddress())
        {
            code.address = static_cast<std::int64_t>(ref.start());
            code.byteCount = ref.byteCount;
        }
        m_codes.push_back(std::move(code));
    }
    for (std::size_t v = 0; v < definition.logVariableCount(); ++v)
    {
        const EcuLogVariable variable = definition.logVariable(v);
        const ulvocom::EcuDataRef& ref = variable.ref;
        for (LogCode& code : m_codes)
        {
            if (ref.page != code.addressExtension || ref.byteCount < 1 || !ref.hasAddress() ||
                code.byteCount == 0 || code.address < 0)
                continue;
            const auto start = static_cast<std::uint32_t>(code.address);
            const auto first = static_cast<std::uint32_t>(ref.start());
            // Two inclusive byte ranges overlap: a two-byte code at 0x100 covers 0x100 to 0x101,
            // so a variable starting at 0x101 joins it and one at 0x102 does not. A variable can
            // join several codes.
            if (first + ref.byteCount - 1 >= start && start + code.byteCount - 1 >= first)
                code.variables.push_back(variable);
        }
    }
    // The mere presence of linear_log selects 1; a LOG_TYPE with at least two entries then
    // overrides it, and its second entry decides. Without either, the fast count stays 0 and the
    // codes are all named ECU Slow.
    m_logType = definition.property(L"linear_log") ? 1 : 0;
    const std::optional<std::vector<ulvo::String>> logType = definition.property(L"LOG_TYPE");
    if (logType && logType->size() >= 2)
    {
        const ulvo::String& kind = (*logType)[1];
        if (equalsIgnoringCase(kind, "linear"))
            m_logType = 1;
        else if (equalsIgnoringCase(kind, "normal"))
            m_logType = 0, m_fastCount = 7;
        else if (equalsIgnoringCase(kind, "v0.06"))
            m_logType = 2, m_fastCount = 6, m_mediumCount = 8;
        else if (equalsIgnoringCase(kind, "QZ80_00v01"))
            m_logType = 3, m_fastCount = 24;
        else
            m_logType = -1, m_fastCount = 7;
    }
}

// Bands follow each other by index. With 6 fast and 8 medium codes, index 5 is ECU Fast 6, 6 is
// ECU Medium 1, 13 is ECU Medium 8 and 14 is ECU Slow 1.
ulvo::String EcuLogSetupBuilder::rateName(std::int32_t index) const
{
    if (m_logType == 1)
        return ulvo::translate("ECU Log %0").arg(index + 1);
    if (index < m_fastCount)
        return ulvo::translate("ECU Fast %0").arg(index + 1);
    const std::int32_t i = index - m_fastCount;
    if (i < m_mediumCount)
        return ulvo::translate("ECU Medium %0").arg(i + 1);
    return ulvo::translate("ECU Slow %0").arg(i - m_mediumCount + 1);
}

void EcuLogSetupBuilder::add(LoggerSetupKvt& setup, bool containerOnly) const
{
    for (const LogCode& code : m_codes)
    {
        auto block = LogChannelInfo::create();
        block->name = rateName(code.index);
        block->sourceKind = kEcuLogKind;
        block->sourceIndex = code.index;
        block->setRawType(2);
        block->setRawSize(kWordBytes);
        block->sampleFormat.endian = ulvo::EndianSwap::Swap;
        block->comcode32 = code.commCode.toValue();
        block->comcode = static_cast<std::uint16_t>(code.address);
        if (containerOnly)
            setup.addInputToContainer(block);
        else
            setup.addInput(block);
        for (const EcuLogVariable& variable : code.variables)
            addVariable(setup, containerOnly, code, block, variable);
    }
}

void EcuLogSetupBuilder::addVariable(LoggerSetupKvt& setup, bool containerOnly, const LogCode& code,
                                     const LogChannelInfo::Ptr& block, const EcuLogVariable& variable) const
{
    // An import leaves an existing channel of that name alone; a container-only run gives the new
    // one a unique name instead.
    if (!containerOnly && setup.channelExists(variable.name))
        return;
    const ulvo::String name = containerOnly ? setup.uniqueOutputName(variable.name) : variable.name;
    const ulvocom::EcuDataRef& ref = variable.ref;
    const auto c = static_cast<std::int64_t>(kWordBytes);
    const std::int64_t f = code.address;
    const auto e = static_cast<std::int64_t>(ref.start());
    const auto d = static_cast<std::int64_t>(ref.byteCount);
    // Bytes between the end of the variable and the end of the word. With the code at 0x100, a
    // one-byte variable there gives 1, hence bit 8, and one at 0x101 gives 0, hence bit 0: the
    // lower address is the high byte.
    const std::int64_t g = (f + c) - (e + d);
    if (d > c && g < 0)
    {
        // Its value would need bytes the log code does not carry.
        if (ulvo::logging::Logger* logger = ulvo::logging::logger())
            logger->write(
                ulvo::logging::Level::Warning,
                std::string(
                    ulvo::String(
                        ulvo::translate("ECU variable '%0' runs past the end of '%1' and was not imported")
                            .arg(name)
                            .arg(block->name))
                        .utf8_str()));
        return;
    }
    const ulvocom::EcuComCode own = ulvocom::EcuComCode::fromDataRef(ref);
    auto channel = LogChannelInfo::createDerived(block);
    channel->comcode = static_cast<std::uint16_t>(ref.start());
    channel->comcode32 = own.toValue();
    channel->name = name;
    channel->sourceKind = 0;
    channel->sampleFormat = block->sampleFormat;
    SampleFormat& format = channel->sampleFormat;
    format.byteMask = (1u << kWordBytes) - 1;
    format.arithmetic = variable.isFloat    ? ulvo::Arithmetic::Float
                        : variable.isSigned ? ulvo::Arithmetic::Signed
                                            : ulvo::Arithmetic::Unsigned;
    format.endian = ulvo::EndianSwap::NotSet;
    format.bitStart = 0;
    format.bitLength = static_cast<std::uint8_t>(8 * d);
    if (d < c)
        format.bitStart = static_cast<std::uint8_t>(8 * g);
    else if (d > c)
    {
        // A longer variable ends inside the word here, so the word holds its last bytes: four
        // bytes at 0xFD end at 0x100, g is 1, and just the 8 bits from bit 8 belong to it.
        format.bitStart = static_cast<std::uint8_t>(8 * g);
        format.bitLength = static_cast<std::uint8_t>(8 * (c - g));
    }
    channel->setUnits(ulvo::units::UnitID(variable.units));

    ulvo::RCPtr<LogSensorInfo> sensor(new LogSensorInfo());
    sensor->byteSelect = code.byteCount == 2 ? 0 : code.byteCount == 1 ? 9 : 10;
    sensor->name = name;
    sensor->bitmask = variable.bitMask;
    sensor->scaling = variable.scaling;
    sensor->setSigned(variable.isSigned);
    if (const ulvocom::FunctionTable* table = variable.functionTable)
    {
        sensor->table = *table;
        sensor->flags = (sensor->flags & ~0x3FEu) | LogSensorInfo::kKindTable;
    }
    else
        sensor->flags = (sensor->flags & ~0x3FEu) | LogSensorInfo::kKindScalar;
    channel->setSensor(sensor);
    if (containerOnly)
    {
        setup.addSensorToContainer(sensor);
        setup.addOutputToContainer(channel);
        return;
    }
    setup.addSensor(sensor);
    setup.addOutput(channel);
}

// Outside a batch the set lands in m_scratch and m_logged points at this object's own member, so a
// copy of the counter would still point into the original. m_scratch must stay declared before
// m_logged, as members are initialised in declaration order.
CanIdCounter::CanIdCounter(const LoggerSetupKvt& setup, bool loggedOnly)
    : m_logged(loggedOnly ? &setup.loggedInputs(m_scratch) : nullptr)
{
}

} // namespace ryn
