#include "ulvocom_comtype.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_functiontable.h"
#include "ulvocom_itemvalueadapter.h"
#include "ulvocom_logdocumentwriter.h"
#include "ulvocom_logprocessor.h"

namespace ulvocom
{

namespace
{

constexpr std::uint16_t kLinearScaling = 101;
constexpr std::uint16_t kFunctionTableScaling = 102;
constexpr std::uint16_t kTablePoint = 108;
constexpr std::uint16_t kOptionListScaling = 120;
constexpr std::uint16_t kRationalScaling = 288;
constexpr std::uint32_t kMaxSampleBytes = 2;

BL5_Item appendNamed(const DocumentWriter& out, BL5_Item parent, std::uint16_t tid, const ulvo::String& name)
{
    BL5_Item item = out.append(parent, tid);
    out.text(item, DocumentWriter::kVidName, name);
    return item;
}

void checkSampleBytes(const ComType& item)
{
    if (item.dataRef().byteCount > kMaxSampleBytes)
        throw ProcessLogException(
            ulvo::String("Writing log file: Data size of \"%0\" exceeds supported size (2 bytes)")
                .arg(item.name()));
}

// The raw mask as a number, or none when it keeps every bit of the value.
bool partialMask(const ComType& item, std::uint64_t& mask)
{
    const EcuRaw& raw = item.rawMask();
    mask = 0;
    for (std::uint32_t i = raw.count; i-- > 0;)
        mask = (mask << 8) | raw.bytes[i];
    const std::uint64_t whole =
        raw.count >= 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * raw.count)) - 1;
    return raw.count > 0 && mask != whole;
}

} // namespace

ItemValueAdapter LogProcessor::channelScaling(const LogChannelFileData& channel, const ComType& item)
{
    return ItemValueAdapter(channel, item);
}

BL5_Item LogProcessor::writeRationalScaling(const DocumentWriter& out, BL5_Item parent,
                                            const ItemValueAdapter& adapter, std::int32_t index)
{
    const RationalFunction& conversion = adapter.conversion();
    const bool linear = conversion.isLinear();
    BL5_Item scaling = appendNamed(out, parent, linear ? kLinearScaling : kRationalScaling,
                                   adapter.itemName() + ulvo::String("_SC%0").arg(index));
    out.checkedRun(
        [&]
        {
            if (linear)
                conversion.writeBrindleLinear(scaling);
            else
                conversion.writeBrindleRational(scaling);
        });
    writeLimits(out, scaling, adapter.item());
    writeSignedFlag(out, scaling, adapter.item());
    writeItemMask(out, scaling, adapter.item());
    checkSampleBytes(adapter.item());
    out.integer(scaling, 1010, adapter.sampleFormat());
    return scaling;
}

BL5_Item LogProcessor::writeOptionListScaling(const DocumentWriter& out, BL5_Item parent, const ComType& item,
                                              std::int32_t index)
{
    BL5_Item scaling =
        appendNamed(out, parent, kOptionListScaling, item.name() + ulvo::String("_OL%0").arg(index));
    out.checkedRun([&] { item.enumeration()->writeBrindle(scaling); });
    writeItemMask(out, scaling, item);
    writeLimits(out, scaling, item);
    writeSignedFlag(out, scaling, item);
    return scaling;
}

BL5_Item LogProcessor::writeFunctionTableScaling(const DocumentWriter& out, BL5_Item parent,
                                                 const ItemValueAdapter& adapter, std::int32_t index)
{
    BL5_Item scaling = appendNamed(out, parent, kFunctionTableScaling,
                                   adapter.itemName() + ulvo::String("_FT%0").arg(index));
    for (const FunctionTable::Entry& entry : adapter.item().functionTable()->entries())
    {
        BL5_Item point = out.append(scaling, kTablePoint);
        out.integer(point, 1025, static_cast<std::uint16_t>(entry.raw.toDouble()));
        out.integer(point, 6056, entry.raw.type() & 0xFF);
        out.integer(point, 13502, entry.raw.payload());
        out.real(point, 1031, adapter.toPhysical(entry.raw).toDouble());
        checkAbort();
    }
    writeLimits(out, scaling, adapter.item());
    writeSignedFlag(out, scaling, adapter.item());
    checkSampleBytes(adapter.item());
    out.integer(scaling, 1010, adapter.sampleFormat());
    return scaling;
}

void LogProcessor::writeSignedFlag(const DocumentWriter& out, BL5_Item scaling, const ComType& item)
{
    out.integer(scaling, 1009, item.isSigned() ? 1 : 0);
}

void LogProcessor::writeLimits(const DocumentWriter& out, BL5_Item scaling, const ComType& item)
{
    Var minimum;
    Var maximum;
    item.rawRange(&minimum, &maximum);
    out.real(scaling, 1005, minimum.toDouble());
    out.real(scaling, 1006, maximum.toDouble());
    if (!minimum.isFloating())
    {
        out.integer(scaling, 6059, minimum.type() & 0xFF);
        out.integer(scaling, 13503, minimum.payload());
    }
    if (!maximum.isFloating())
    {
        out.integer(scaling, 6061, maximum.type() & 0xFF);
        out.integer(scaling, 13505, maximum.payload());
    }
}

void LogProcessor::writeItemMask(const DocumentWriter& out, BL5_Item scaling, const ComType& item)
{
    std::uint64_t mask = 0;
    if (!partialMask(item, mask))
        return;
    out.integer(scaling, 1048, mask & 0xFFFF);
    out.integer(scaling, 10016, mask & 0xFFFFFFFF);
    out.integer(scaling, 13500, mask);
}

} // namespace ulvocom
