// Checked measurements as setup channels: an XCP/CCP source channel with a named channel derived
// from it, or one CAN bridge channel.
#include "a2limport_nodes.h"
#include "a2limport_sensors.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace A2LImport
{
namespace
{

constexpr std::int32_t kDirectAddressing = 5;
constexpr std::int32_t kCcpKind = 250;
constexpr std::int32_t kXcpKind = 251;

enum ByteOrderCode : std::int32_t
{
    kLittleEndian = 1,
    kBigEndian = 2,
    kMsbLast = 3,
    kMsbFirst = 4,
    kMsbFirstMswLast = 5,
    kMsbLastMswFirst = 6,
};

// Hexadecimal digits are ASCII: no text conversion.
ulvo::String hexWide(std::uint32_t value)
{
    const std::string text = hexText(value);
    return ulvo::String(std::wstring(text.begin(), text.end()));
}

std::uint32_t extensionOf(const A2L::MEASUREMENT& measurement)
{
    if (!measurement.ecuAddressExtension)
        return 0;
    return static_cast<std::uint32_t>(
        static_cast<std::int32_t>(measurement.ecuAddressExtension->value.value));
}

std::uint32_t valueSize(std::uint32_t code)
{
    return code & ulvocom::Var::kSizeMask;
}

// The measurement's own byte order when it has one, else the module's; the flag says which.
std::pair<std::int32_t, bool> byteOrderOf(const A2L::MEASUREMENT& measurement, const ModuleImport& record)
{
    if (measurement.byteOrder)
        return {measurement.byteOrder->value.value, true};
    return {record.byteOrder, false};
}

void applyByteOrder(ryn::LogChannelInfo& channel, const A2L::MEASUREMENT& measurement,
                    const ModuleImport& record, std::uint32_t size)
{
    if (size <= 1)
        return;
    const auto [order, own] = byteOrderOf(measurement, record);
    switch (order)
    {
    case kLittleEndian:
    case kMsbLast:
        channel.sampleFormat.endian = ulvo::EndianSwap::Retain;
        return;
    case kBigEndian:
    case kMsbFirst:
        channel.sampleFormat.endian = ulvo::EndianSwap::Swap;
        return;
    case kMsbFirstMswLast:
    case kMsbLastMswFirst:
        if (size == 4 || size == 8)
        {
            const bool first = order == kMsbFirstMswLast;
            channel.sampleFormat.setSwizzleText(size == 4 ? (first ? L"2301" : L"1032")
                                                          : (first ? L"67452301" : L"10325476"));
        }
        else if (own)
            ModelNode::reportUnsupported(measurement.byteOrder.get(),
                                         "Mixed endian on anything other than 32 or 64 bit");
        return;
    default:
        if (own)
            ModelNode::reportUnsupported(measurement.byteOrder.get(), "Unknown endian mode");
        return;
    }
}

void applyBitOperation(ryn::LogChannelInfo& channel, A2L::BIT_OPERATION& operation)
{
    const std::int64_t left = operation.leftShift ? operation.leftShift->value.value : 0;
    const std::int64_t right = operation.rightShift ? operation.rightShift->value.value : 0;
    const std::int64_t shift = left - right;
    if (shift < -32768 || shift > 32767)
        ModelNode::reportUnsupported(&operation, "Bit shift beyond 16 bits");
    channel.sampleFormat.bitShift = static_cast<std::int16_t>(std::clamp<std::int64_t>(shift, -32768, 32767));
    if (operation.signExtend)
    {
        channel.sampleFormat.arithmetic = ulvo::Arithmetic::Signed;
        channel.flags.isSigned = true;
    }
}

} // namespace

std::uint32_t dataTypeCode(const A2L::DataType& type)
{
    static constexpr std::array<std::uint32_t, 11> kCodes = {0x01, 0x81, 0x02, 0x82, 0x04, 0x84,
                                                             0x08, 0x88, 0x42, 0x44, 0x48};
    return type.value >= 1 && type.value <= 11 ? kCodes[static_cast<std::size_t>(type.value - 1)] : 0;
}

ProjectNode::ProjectNode(A2L::PROJECT& project, const ulvo::String& path)
    : ModelNode(&project, wideText(project.name.text()), wideText(project.longIdentifier.text())),
      m_path(path)
{
    columnSpan = 2;
    ulvo::String shown = !longIdentifier.empty() ? longIdentifier : identifier;
    if (shown.empty())
        shown = ulvo::String(std::filesystem::path(std::wstring(path)).filename().wstring());
    label = ulvo::translate(L"Project: ") + shown;
}

MeasurementNode::MeasurementNode(A2L::MEASUREMENT& measurement)
    : ModelNode(&measurement, wideText(measurement.name.text()), wideText(measurement.longIdentifier.text()))
{
    address = measurement.ecuAddress ? measurement.ecuAddress->value.value : 0;
    extension = extensionOf(measurement);
    if (measurement.displayIdentifier)
        displayIdentifier = wideText(measurement.displayIdentifier->value.text());
    label = displayIdentifier.empty() ? identifier : displayIdentifier;
}

ulvo::String MeasurementNode::detail() const
{
    return ulvo::String(ulvo::translate(L"%0 \"%1\" (0x%2:%3)"))
        .arg(identifier)
        .arg(longIdentifier)
        .arg(hexWide(address))
        .arg(hexWide(extension));
}

bool MeasurementNode::validate(Model& model)
{
    A2L::MEASUREMENT& m = measurement();
    bool valid = true;
    if (m.addressType && m.addressType->value.value != kDirectAddressing)
    {
        reportUnsupported(m.addressType.get(), "Indirect addressing");
        valid = false;
    }
    if (m.matrixDim)
    {
        reportUnsupported(m.matrixDim.get(), "Multidimensional measurements");
        valid = false;
    }
    if (m.virtualSources && m.virtualSources->names.size() != 1)
    {
        reportUnsupported(m.virtualSources.get(), "Virtual measurements");
        valid = false;
    }
    const std::uint32_t code = dataTypeCode(m.dataType);
    if (code == 0 || valueSize(code) > model.maxValueSize())
    {
        reportUnsupported(
            &m.dataType,
            ulvo::toUtf8(ulvo::String(ulvo::translate(L"Data type: %0")).arg(wideText(m.dataType.text()))));
        valid = false;
    }
    return valid;
}

bool MeasurementNode::hasUnresolvedDependency(const ImportContext& context) const
{
    // A bridge channel reads its own address: it waits for nothing.
    const A2L::VIRTUAL* aliased = measurement().virtualSources.get();
    return aliased && context.record && !context.channelId.bridged() &&
           !context.record->namedChannels.contains(std::string(aliased->names[0].text()));
}

bool MeasurementNode::importInto(ImportContext& context)
{
    if (!context.record)
        return false;
    if (context.channelId.bridged())
        return makeBridgeChannel(context);
    ChannelEntry* base =
        measurement().virtualSources ? findAliasedChannel(context) : addSourceChannel(context);
    if (!base)
        return false;
    const SensorEntry* sensor = sensorFor(*this, context);
    if (!sensor)
        return true;
    addNamedChannel(context, *base, *sensor);
    return true;
}

std::pair<std::uint32_t, std::uint32_t> MeasurementNode::ecuAddress() const
{
    std::pair<std::uint32_t, std::uint32_t> result{address, extension};
    A2L::MEASUREMENT& m = measurement();
    for (std::size_t i = 0; i < m.ifData.size(); ++i)
    {
        const std::vector<A2L::DynamicBlock*> blobs =
            A2L::findIfDataBlocks(m.ifData[i], "ASAP1B_CCP/KP_BLOB");
        if (blobs.empty())
            continue;
        std::uint32_t value = 0;
        try
        {
            if (toUInt32(*blobs.front(), 0, value))
                result.second = value;
            if (toUInt32(*blobs.front(), 1, value))
                result.first = value;
        }
        catch (const A2L::bad_numeric_cast&)
        {
            // A value that does not read as an address leaves ECU_ADDRESS in force.
        }
        break;
    }
    return result;
}

std::pair<std::string, ChannelEntry> MeasurementNode::makeSourceChannel(const ImportContext& context) const
{
    const ModuleImport& record = *context.record;
    const bool ccp = record.protocol == kCcp;
    const std::uint32_t code = dataTypeCode(measurement().dataType);
    auto channel = ryn::LogChannelInfo::create();
    channel->flags.rootFlag9 = false;
    channel->flags.ccp = ccp;
    channel->flags.xcp = !ccp;
    channel->sourceKind = ccp ? kCcpKind : kXcpKind;
    channel->sourceInt = context.channelId.port();
    channel->xcpStation = record.station;
    channel->xcpId1 = normaliseCanId(record.masterId);
    channel->address = normaliseCanId(record.slaveId);
    const auto [ecuAddress, ecuExtension] = this->ecuAddress();
    channel->xcpAddress = ecuAddress;
    channel->xcpAddress2 = ecuExtension;
    channel->setRawType(static_cast<std::int32_t>(code));
    channel->xcpValueSize = static_cast<std::uint8_t>(valueSize(code));
    channel->name = ulvo::String(ccp ? L"CCP" : L"XCP") + ulvo::String(ulvo::translate(L"%0.%1.%2.%3.%4.%5"))
                                                              .arg(context.channelId.port() + 1)
                                                              .arg(hexWide(channel->address))
                                                              .arg(hexWide(channel->xcpStation))
                                                              .arg(hexWide(ecuAddress))
                                                              .arg(hexWide(ecuExtension))
                                                              .arg(valueSize(code));
    return {ulvo::toUtf8(channel->name), ChannelEntry{object, channel, {}}};
}

ChannelEntry* MeasurementNode::addSourceChannel(ImportContext& context) const
{
    auto [key, entry] = makeSourceChannel(context);
    return &context.record->sourceChannels.try_emplace(std::move(key), std::move(entry)).first->second;
}

ChannelEntry* MeasurementNode::findAliasedChannel(ImportContext& context) const
{
    auto found =
        context.record->namedChannels.find(std::string(measurement().virtualSources->names[0].text()));
    return found == context.record->namedChannels.end() ? nullptr : &found->second;
}

std::pair<std::string, ChannelEntry> MeasurementNode::makeNamedChannel(const ImportContext& context,
                                                                       const ChannelEntry& base,
                                                                       const SensorEntry& sensor) const
{
    A2L::MEASUREMENT& m = measurement();
    auto channel = ryn::LogChannelInfo::createDerived(base.channel);
    channel->name = label;
    channel->setSensor(sensor.sensor);
    channel->setUnits(sensor.sensor->unit);
    if (m.format)
    {
        channel->formatText = convertFormat(m.format->value.text(), m.format.get());
        channel->updateFormatter();
    }
    channel->interpolation = channel->defaultInterpolation = m.discrete ? 0 : 1;
    if (m.errorMask)
        reportUnsupported(m.errorMask.get(), "Error Masks");
    channel->setRawType(base.channel->rawType());
    if (m.bitMask)
        channel->sampleFormat.bitMask = m.bitMask->value.value;
    if (m.bitOperation)
        applyBitOperation(*channel, *m.bitOperation);
    applyByteOrder(*channel, m, *context.record, channel->rawSize());
    return {std::string(m.name.text()), ChannelEntry{object, channel, {}}};
}

void MeasurementNode::addNamedChannel(ImportContext& context, const ChannelEntry& base,
                                      const SensorEntry& sensor) const
{
    auto [key, entry] = makeNamedChannel(context, base, sensor);
    context.record->namedChannels.try_emplace(std::move(key), std::move(entry));
}

bool MeasurementNode::bridgeGainAndOffset(BridgeChannel& channel) const
{
    A2L::COMPU_METHOD* method = A2L::conversionMethodOf(measurement());
    if (!method)
        return true;
    switch (method->conversionType.value)
    {
    case 1: // IDENTICAL
    case 2: // FORM
    case 5: // TAB_INTP
    case 6: // TAB_NOINTP
    case 7: // TAB_VERB
        return true;
    case 3: // LINEAR
        if (!method->coeffsLinear)
        {
            reportMissing("COEFFS_LINEAR", method);
            return false;
        }
        channel.gain = method->coeffsLinear->a.value;
        channel.offset = method->coeffsLinear->b.value;
        return true;
    case 4: // RAT_FUNC
    {
        if (!method->coeffs)
        {
            reportMissing("COEFFS", method);
            return false;
        }
        ryn::LogSensorInfo inverse;
        const double lo = std::min(measurement().lowerLimit.value, measurement().upperLimit.value);
        const double hi = std::max(measurement().lowerLimit.value, measurement().upperLimit.value);
        std::array<double, 4> linear{};
        if (!coeffsAreLinearFractional(*method->coeffs, linear))
            return true;
        if (!invertCoeffs(*method->coeffs, inverse, lo, hi))
            return false;
        // A bridge item holds gain and offset only: a reciprocal has no such form.
        if (inverse.scaling.hasReciprocalTerm())
        {
            report(method->coeffs.get(), kWarningInexact,
                   ulvo::toUtf8(ulvo::String(ulvo::translate(L"Can't invert rational for domain %0 to %1"))
                                    .arg(lo)
                                    .arg(hi)));
            return false;
        }
        const ulvocom::LinearScale scale = inverse.scaling.toLinearScale();
        channel.gain = scale.gain;
        channel.offset = scale.offset;
        return true;
    }
    default:
        reportUnsupported(method, "Conversion type");
        return false;
    }
}

bool MeasurementNode::makeBridgeChannel(ImportContext& context) const
{
    A2L::MEASUREMENT& m = measurement();
    const ModuleImport& record = *context.record;
    const std::uint32_t size = valueSize(dataTypeCode(m.dataType));
    if (size > 2)
    {
        reportUnsupported(&m.dataType, "Values larger than 2 bytes.");
        return false;
    }
    if (m.bitMask)
        reportUnsupported(m.bitMask.get(), "Values with bitmask (bridged mode).  Mask will be ignored.");
    if (m.bitOperation)
        reportUnsupported(m.bitOperation.get(),
                          "Values with bit operations (bridged mode).  Bit operation will be ignored.");
    auto channel = std::make_shared<BridgeChannel>();
    channel->name = label;
    channel->port = context.channelId.port();
    channel->masterId = normaliseCanId(record.masterId);
    channel->slaveId = normaliseCanId(record.slaveId);
    channel->station = record.station;
    channel->size = static_cast<std::uint8_t>(size);
    channel->protocolFlag = record.protocol == kCcp ? 0 : 1;
    std::tie(channel->address, channel->extension) = ecuAddress();
    if (size > 1)
    {
        const auto [order, own] = byteOrderOf(m, record);
        if (order == kLittleEndian || order == kMsbLast || order == kMsbLastMswFirst)
            channel->byteOrder = 0;
        else if (order == kBigEndian || order == kMsbFirst || order == kMsbFirstMswLast)
            channel->byteOrder = 3;
        else
        {
            if (own)
                reportUnsupported(m.byteOrder.get(), "Unknown endian mode");
            return false;
        }
    }
    if (!bridgeGainAndOffset(*channel))
        return false;
    context.record->bridgeChannels.try_emplace(ulvo::toUtf8(channel->name), channel);
    return true;
}

} // namespace A2LImport
