// Which of XCP or CCP a module speaks, with the identifiers and bit rate of its CAN link.
#include "a2limport_nodes.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_stringarg.h"

#include <array>
#include <charconv>

namespace A2LImport
{
namespace
{

constexpr std::array<const char*, 3> kProtocolNames = {"XCP", "XCPplus", "ASAP1B_CCP"};

template<class T>
const T* itemOf(const A2L::DynamicBlock& block, std::size_t index)
{
    return block.itemAs<T>(index);
}

// Any width of integer; false when the item is none. A value beyond the limit throws.
bool readInteger(const A2L::DynamicBlock& block, std::size_t index, std::uint32_t limit, std::uint32_t& out)
{
    if (const auto* u32 = itemOf<A2L::Integer<std::uint32_t>>(block, index))
    {
        if (u32->value > limit)
            throw A2L::bad_numeric_cast();
        out = u32->value;
        return true;
    }
    if (const auto* s32 = itemOf<A2L::Integer<std::int32_t>>(block, index))
    {
        // A negative 32-bit value keeps its bits; a narrower field cannot take it.
        if (s32->value < 0 && limit != 0xFFFFFFFFu)
            throw A2L::bad_numeric_cast();
        out = static_cast<std::uint32_t>(s32->value);
        return true;
    }
    // The reader keeps 64 bits only for values beyond 32.
    if (itemOf<A2L::Integer<std::int64_t>>(block, index) || itemOf<A2L::Integer<std::uint64_t>>(block, index))
        throw A2L::bad_numeric_cast();
    return false;
}

std::string_view itemText(const A2L::DynamicBlock& block, std::size_t index)
{
    if (const auto* identifier = itemOf<A2L::Identifier>(block, index))
        return identifier->text();
    if (const auto* text = itemOf<A2L::String>(block, index))
        return text->text();
    return {};
}

A2L::DynamicBlock* xcpOnCan(A2L::IF_DATA& ifData)
{
    if (A2L::DynamicBlock* direct = A2L::findBlock(ifData.generic, "XCP_ON_CAN"))
        return direct;
    A2L::DynamicBlock* daq = A2L::findBlock(ifData.generic, "DAQ");
    return daq ? A2L::findBlock(*daq, "XCP_ON_CAN") : nullptr;
}

template<class T>
void readKeyword(const A2L::DynamicBlock& block, std::string_view keyword, T& field)
{
    std::uint32_t value = 0;
    if (readIfDataUInt(block, keyword, value))
        field = value;
}

} // namespace

bool toUInt32(const A2L::DynamicBlock& block, std::size_t index, std::uint32_t& out)
{
    return readInteger(block, index, 0xFFFFFFFFu, out);
}

bool toUInt16(const A2L::DynamicBlock& block, std::size_t index, std::uint16_t& out)
{
    std::uint32_t value = 0;
    if (!readInteger(block, index, 0xFFFFu, value))
        return false;
    out = static_cast<std::uint16_t>(value);
    return true;
}

bool readIfDataUInt(const A2L::DynamicBlock& block, std::string_view keyword, std::uint32_t& out)
{
    for (std::size_t i = 0; i + 1 < block.items.size(); ++i)
    {
        const auto* identifier = itemOf<A2L::Identifier>(block, i);
        if (identifier && identifier->text() == keyword)
            return toUInt32(block, i + 1, out);
    }
    return false;
}

std::uint32_t normaliseCanId(std::int64_t id)
{
    if (id == kNotGiven)
        return 0;
    const auto value = static_cast<std::uint32_t>(id);
    if (value & 0x80000000u)
        return (value & 0x1FFFFFFFu) | 0x20000000u;
    return value & 0x7FFu;
}

std::string hexText(std::uint32_t value)
{
    const int digits = value < 0x100 ? 2 : value < 0x10000 ? 4 : 8;
    char buffer[9] = {};
    auto [end, error] = std::to_chars(buffer, buffer + 8, value, 16);
    std::string text(buffer, end);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::string(static_cast<std::size_t>(digits) - text.size(), '0') + text;
}

ModuleNode::ModuleNode(A2L::MODULE& module)
    : ModelNode(&module, wideText(module.name.text()), wideText(module.longIdentifier.text()))
{
    columnSpan = 2;
    label = ulvo::translate(L"Module: ") + longIdentifier;
}

ulvo::String ModuleNode::detail() const
{
    return ulvo::String(ulvo::translate(L"%0 \"%1\"")).arg(identifier).arg(longIdentifier);
}

bool ModuleNode::validate(Model&)
{
    for (const char* name : kProtocolNames)
        if (A2L::findIfData(module(), name))
            return true;
    const ulvo::String names = ulvo::String(kProtocolNames[0]) + ulvo::translate(L",") +
                               ulvo::String(kProtocolNames[1]) + ulvo::translate(L",") +
                               ulvo::String(kProtocolNames[2]);
    reportUnsupported(
        object, ulvo::toUtf8(ulvo::String(ulvo::translate(
                                              L"Could not detect protocol for module. Expected one of: %0"))
                                 .arg(names)));
    return false;
}

bool ModuleNode::importInto(ImportContext& context)
{
    ModuleImport& record = context.result->modules.emplace_back();
    context.record = &record;
    record.module = &module();
    record.identifier = std::string(module().name.text());
    record.channelId = context.channelId;
    if (module().modCommon && module().modCommon->byteOrder)
        record.byteOrder = module().modCommon->byteOrder->value.value;
    if (A2L::MOD_PAR* modPar = module().modPar.get())
    {
        for (std::size_t i = 0; i < modPar->systemConstants.size(); ++i)
        {
            A2L::SYSTEM_CONSTANT& constant = modPar->systemConstants[i];
            // A later constant of the same name replaces the earlier one.
            record.systemConstants[std::string(constant.name.text())] =
                SystemConstantEntry{&constant, {}, {}, false, false};
        }
    }
    return detectXcp(record) || detectCcp(record);
}

bool ModuleNode::detectXcp(ModuleImport& record) const
{
    A2L::IF_DATA* ifData = A2L::findIfData(module(), "XCP");
    if (!ifData)
        ifData = A2L::findIfData(module(), "XCPplus");
    if (!ifData)
        return false;
    record.protocol = kXcp;
    if (A2L::DynamicBlock* layer = A2L::findBlock(ifData->generic, "PROTOCOL_LAYER"))
        readAddressGranularity(*layer, record);
    A2L::DynamicBlock* can = xcpOnCan(*ifData);
    if (!can)
        return true;
    readKeyword(*can, "BAUDRATE", record.baudRate);
    readKeyword(*can, "CAN_ID_MASTER", record.masterId);
    readKeyword(*can, "CAN_ID_SLAVE", record.slaveId);
    readKeyword(*can, "CAN_ID_BROADCAST", record.broadcastId);
    record.protocolBlock = can;
    return true;
}

bool ModuleNode::detectCcp(ModuleImport& record) const
{
    A2L::IF_DATA* ifData = A2L::findIfData(module(), "ASAP1B_CCP");
    if (!ifData)
        return false;
    record.protocol = kCcp;
    A2L::DynamicBlock* blob = A2L::findBlock(ifData->generic, "TP_BLOB");
    if (!blob)
        return true;
    readKeyword(*blob, "BAUDRATE", record.baudRate);
    std::uint32_t value = 0;
    if (blob->items.size() >= 3 && toUInt32(*blob, 2, value))
        record.masterId = value;
    if (blob->items.size() >= 4 && toUInt32(*blob, 3, value))
        record.slaveId = value;
    if (blob->items.size() >= 5)
        toUInt16(*blob, 4, record.station);
    record.protocolBlock = blob;
    return true;
}

void ModuleNode::readAddressGranularity(A2L::DynamicBlock& protocolLayer, ModuleImport& record)
{
    constexpr std::size_t kGranularityItem = 11;
    const std::string_view text = itemText(protocolLayer, kGranularityItem);
    if (text == "ADDRESS_GRANULARITY_BYTE")
        record.granularity = 1;
    else if (text == "ADDRESS_GRANULARITY_WORD")
        record.granularity = 2;
    else if (text == "ADDRESS_GRANULARITY_DWORD")
        record.granularity = 4;
}

void ModuleImport::applyMasterId(ryn::LoggerSetupKvt& setup) const
{
    if (masterId != 0 && masterId != kNotGiven)
    {
        const std::uint32_t id = normaliseCanId(masterId);
        auto& tables = setup.canPort(channelId.port());
        if (id != 0)
            (protocol == kCcp ? tables.ccpGroups : tables.xcpGroups).setMasterId(id);
    }
    applyBaudRate(setup);
}

void ModuleImport::applyBaudRate(ryn::LoggerSetupKvt& setup) const
{
    if (baudRate == 0 || setup.setCanBusSpeed(channelId.port(), baudRate))
        return;
    if (protocolBlock)
        ModelNode::reportUnsupported(
            protocolBlock,
            ulvo::toUtf8(ulvo::String(ulvo::translate(L"Baudrate %0 not supported")).arg(baudRate)));
}

} // namespace A2LImport
