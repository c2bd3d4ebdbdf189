#include "ulvocom_siteconverters.h"

#include "ulvocom_axis.h"
#include "ulvocom_comtype.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"
#include "ulvocom_table.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <cmath>

namespace ulvocom
{

namespace
{

// The destination items reaching a site converter are memory items; the loop checks it.
EcuObject& memoryObject(OrtItem* item)
{
    return *item->asEcuObject();
}

Axis* tableDrivenAxis(const OrtItem& item, std::uint32_t index, ICalibration* calibration)
{
    MetaObject* axis = item.dimension(index, calibration);
    Axis* found = axis ? axis->asAxis() : nullptr;
    return found && found->isTableDriven() ? found : nullptr;
}

std::uint64_t packedCode(const EcuComCode& code, std::uint32_t width)
{
    // A 2-byte code carries its top two bits set, as the ECU reads it.
    if (width == 2)
        return code.toCode16() | 0xC000u;
    return width == 3 ? code.toCode24() : code.toValue();
}

} // namespace

Dimensions axisSizes(const OrtItem& item, ICalibration* calibration)
{
    Dimensions sizes;
    const std::uint32_t count = std::min(item.dimensionCount(calibration), Dimensions::kCapacity);
    sizes.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const MetaObject* axis = item.dimension(i, calibration);
        sizes[i] = axis ? axis->cellCount(calibration) : 0;
    }
    return sizes;
}

AxisMapping AxisMapping::build(const ConversionContext& context)
{
    const OrtItem& destination = *context.destinationItem;
    const OrtItem& source = *context.sourceItem;
    const std::uint32_t destinationCount = axisSizes(destination, context.destination).count();
    const std::uint32_t sourceCount = axisSizes(source, context.source).count();
    AxisMapping mapping;
    mapping.sourceTemplate.resize(sourceCount);
    for (std::uint32_t i = 0; i < destinationCount; ++i)
        mapping.sourceAxisOf.push_back(i < sourceCount ? static_cast<int>(i) : -1);

    for (std::uint32_t i = 0; i < destinationCount; ++i)
    {
        const Axis* destinationAxis = tableDrivenAxis(destination, i, context.destination);
        if (!destinationAxis)
            continue;
        const Table* destinationTable = destinationAxis->sourceTable(context.destination);
        if (!destinationTable)
            break;
        for (std::uint32_t j = 0; j < sourceCount; ++j)
        {
            const Axis* sourceAxis = tableDrivenAxis(source, j, context.source);
            if (!sourceAxis)
                continue;
            const Table* sourceTable = sourceAxis->sourceTable(context.source);
            if (!sourceTable)
                break;
            if (!context.matcher->matches(*destinationTable, *sourceTable))
                continue;
            const int previous = mapping.sourceAxisOf[i];
            for (int& bound : mapping.sourceAxisOf)
                if (bound == static_cast<int>(j))
                    bound = previous;
            mapping.sourceAxisOf[i] = static_cast<int>(j);
        }
    }
    return mapping;
}

bool AxisMapping::sourceSite(const Dimensions& destinationSite, const Dimensions& sourceSizes,
                             Dimensions& out) const
{
    out = sourceTemplate;
    for (std::uint32_t i = 0; i < sourceAxisOf.size() && i < destinationSite.count(); ++i)
        if (sourceAxisOf[i] >= 0)
            out[static_cast<std::uint32_t>(sourceAxisOf[i])] = destinationSite[i];
    for (std::uint32_t j = 0; j < out.count(); ++j)
        if (out[j] >= sourceSizes.position(j))
            return false;
    return true;
}

// Site converters

BasicSiteConverter::BasicSiteConverter(ConversionContext& context)
    : m_context(context), m_sourceObject(memoryObject(context.sourceItem)),
      m_destinationObject(memoryObject(context.destinationItem)),
      m_destinationSizes(axisSizes(*context.destinationItem, context.destination)),
      m_sourceSizes(axisSizes(*context.sourceItem, context.source))
{
    m_axisCount = m_destinationSizes.count();
    m_site.resize(m_axisCount);
    m_work.resize(m_axisCount);
}

Var BasicSiteConverter::readSourceRaw(const Dimensions& site) const
{
    return m_context.source->readItemValue(m_sourceObject, site);
}

Var BasicSiteConverter::sourceReal(const Dimensions& site) const
{
    return m_sourceObject.toReal(readSourceRaw(site), site, m_context.source);
}

void BasicSiteConverter::writeDestination(const Var& raw, const Dimensions& site) const
{
    m_context.destination->writeItemValue(m_destinationObject, raw, site, m_context.writeState,
                                          m_context.writeMode);
}

void BasicSiteConverter::writeZeroForMissingSite(const Dimensions& destination, const char* setting) const
{
    // The whole sentence goes to translation, as each message did before.
    m_context.processor->addMessage(
        ulvo::translate(
            ulvo::String("No matching site in %1 at offset %2 when converting to %3 at offset %4. ") +
            setting)
            .arg(sourceText())
            .arg(m_work.text())
            .arg(destinationText())
            .arg(destination.text()));
    writeDestination(Var::fromUnsigned(0, m_destinationObject.valueType(m_context.destination)), destination);
}

template<class F>
void BasicSiteConverter::forEachDestinationSite(F&& visit)
{
    if (m_axisCount == 0)
    {
        visit(Dimensions{});
        return;
    }
    if (m_destinationSizes.product() == 0)
        return;
    for (std::uint32_t i = 0; i < m_axisCount; ++i)
        m_site[i] = 0;
    for (;;)
    {
        visit(m_site);
        std::uint32_t axis = m_axisCount;
        while (axis > 0)
        {
            --axis;
            if (++m_site[axis] < m_destinationSizes[axis])
                break;
            m_site[axis] = 0;
            if (axis == 0)
                return;
        }
    }
}

void NonInterpolatedSiteConverter::convertAll(const AxisMapping& mapping)
{
    forEachDestinationSite(
        [&](const Dimensions& destination)
        {
            const bool found = mapping.sourceSite(destination, m_sourceSizes, m_work);
            convertSite(destination, found ? &m_work : nullptr);
        });
}

void RawSiteConverter::convertSite(const Dimensions& destination, const Dimensions* source)
{
    if (!source)
    {
        writeZeroForMissingSite(destination, "Setting value to 0");
        return;
    }
    writeDestination(readSourceRaw(*source), destination);
}

void StaticRealSiteConverter::convertSite(const Dimensions& destination, const Dimensions* source)
{
    if (!source)
    {
        writeZeroForMissingSite(destination, "Setting value to 0 (raw)");
        return;
    }
    const Var real = sourceReal(*source);
    writeDestination(m_destinationObject.toRaw(real, destination, m_context.destination), destination);
}

void CommCodeSiteConverter::convertSite(const Dimensions& destination, const Dimensions* source)
{
    const Var raw = source ? readSourceRaw(*source) : Var::fromUnsigned(0, Var::kU32);
    writeDestination(destinationCodeFor(raw), destination);
}

Var CommCodeSiteConverter::destinationCodeFor(const Var& sourceRaw)
{
    const ComType* sourceCom = const_cast<EcuObject&>(m_sourceObject).asComType();
    if (sourceRaw.payload() == 0 || !sourceCom)
        return sourceRaw;
    const EcuComCode code = sourceCom->comCodeOf(sourceRaw);
    if (code.sizeCode() == 0 || code.isSpecial())
        return sourceRaw;
    const Parameter* channel = m_context.sourceDefinition->findParameterByComCode(code);
    if (!channel)
    {
        m_context.processor->addMessage(
            ulvo::translate(
                "Cannot find channel with address 0x%1 from %2 to convert to %3. Setting to raw value")
                .arg(static_cast<unsigned long long>(code.address()),
                     static_cast<int>(2 * sourceCom->rawSize()), 16, L'0')
                .arg(sourceText())
                .arg(destinationText()));
        return sourceRaw;
    }
    const OrtNameMatcher names;
    const Ort& destinationDefinition = *m_context.destinationDefinition;
    for (std::uint32_t i = 0; i < destinationDefinition.itemCount(ItemKind::kParameter); ++i)
    {
        const Parameter* candidate = destinationDefinition.parameter(static_cast<std::int32_t>(i));
        if (!candidate || !names.matches(*candidate, *channel))
            continue;
        const auto* destinationCom = m_destinationObject.asComType();
        const std::uint32_t width = destinationCom ? destinationCom->rawSize() : 4;
        const EcuComCode destinationCode = EcuComCode::fromDataRef(candidate->storedDataRef());
        return Var::fromUnsigned(packedCode(destinationCode, width),
                                 m_destinationObject.valueType(m_context.destination));
    }
    m_context.processor->addMessage(
        ulvo::translate("Cannot find match for channel \"%1\" in destination when converting comcode %2 to "
                        "%3. Setting to raw value")
            .arg(channel->displayName())
            .arg(sourceText())
            .arg(destinationText()));
    return sourceRaw;
}

void EnumerationSiteConverter::convertSite(const Dimensions& destination, const Dimensions* source)
{
    Var real = Var::fromUnsigned(0, Var::kU32);
    if (source)
        real = sourceReal(*source);
    else
        m_context.processor->addMessage(
            ulvo::translate(
                "No matching site in source %1  when converting to %2 at offset %3. Setting value "
                "to default enumeration item")
                .arg(sourceText())
                .arg(destinationText())
                .arg(destination.text()));
    const Enumeration* enumeration = m_destinationObject.enumeration(m_context.destination);
    if (!enumeration)
    {
        writeDestination(source ? readSourceRaw(*source) : real, destination);
        return;
    }
    writeDestination(destinationValueFor(real, destination), destination);
}

Var EnumerationSiteConverter::destinationValueFor(const Var& real, const Dimensions& destination)
{
    const Enumeration& enumeration = *m_destinationObject.enumeration(m_context.destination);
    ICalibration* calibration = m_context.destination;
    if (m_sourceObject.enumerationIndex() < 0)
    {
        if (enumeration.indexOfValue(real) < 0)
        {
            ulvo::String text;
            real.toString(text, 10);
            m_context.processor->addMessage(
                ulvo::translate(
                    "No matching enumeration value \"%1\" when converting non-Enumeration %2 to %3 "
                    "at offset %4. Setting value to default enumeration item")
                    .arg(text)
                    .arg(sourceText())
                    .arg(destinationText())
                    .arg(destination.text()));
            return m_destinationObject.toRaw(enumeration.valueAt(0), destination, calibration);
        }
        return m_destinationObject.toRaw(real, destination, calibration);
    }
    const Enumeration* sourceEnumeration = m_sourceObject.enumeration(m_context.source);
    const ulvo::String name =
        sourceEnumeration ? sourceEnumeration->textAt(sourceEnumeration->indexOfValue(real)) : ulvo::String();
    const std::int32_t index = enumeration.indexOfName(name);
    if (index < 0)
        m_context.processor->addMessage(
            ulvo::translate(
                "No matching enumeration name \"%1\" when converting %2 to %3 at offset %4. Setting "
                "value to default enumeration item")
                .arg(name)
                .arg(sourceText())
                .arg(destinationText())
                .arg(destination.text()));
    return m_destinationObject.toRaw(enumeration.valueAt(index < 0 ? 0 : index), destination, calibration);
}

// Interpolation

InterpolatedSiteConverter::InterpolatedSiteConverter(ConversionContext& context)
    : BasicSiteConverter(context), m_fractionalIndex(m_axisCount), m_lower(m_axisCount), m_upper(m_axisCount),
      m_fraction(m_axisCount)
{
}

void InterpolatedSiteConverter::convertAll(const AxisMapping& mapping)
{
    m_mapping = &mapping;
    if (m_axisCount == 0)
    {
        const bool found = mapping.sourceSite({}, m_sourceSizes, m_work);
        convertSite({}, found ? &m_work : nullptr);
        return;
    }
    forEachDestinationSite(
        [&](const Dimensions& destination)
        {
            for (std::uint32_t k = 0; k < m_axisCount; ++k)
            {
                const int sourceAxis = mapping.sourceAxisOf[k];
                const std::uint32_t m = sourceAxis < 0 ? 0 : m_sourceSizes.position(sourceAxis);
                const std::uint32_t n = m_destinationSizes[k];
                const double position =
                    n < 2 ? 0.0 : double(destination[k]) * (double(m) - 1.0) / double(n - 1);
                // An unmapped or empty source axis reads index 0, never index -1.
                m_fractionalIndex[k] = std::clamp(position, 0.0, m == 0 ? 0.0 : double(m - 1));
                m_lower[k] = static_cast<std::uint32_t>(std::floor(m_fractionalIndex[k]));
                m_upper[k] = m_lower[k] + 1 < m ? m_lower[k] + 1 : m_lower[k];
                m_fraction[k] = m_fractionalIndex[k] - m_lower[k];
            }
            m_work = mapping.sourceTemplate;
            bool found = true;
            for (std::uint32_t j = 0; j < m_work.count(); ++j)
                found = found && m_sourceSizes[j] > 0;
            convertSite(destination, found ? &m_work : nullptr);
        });
}

void InterpolatedSiteConverter::convertSite(const Dimensions& destination, const Dimensions* source)
{
    if (!source)
    {
        writeZeroForMissingSite(destination, "Setting value to 0 (raw)");
        return;
    }
    Dimensions site = *source;
    const Var real = m_axisCount == 0 ? sourceReal(site) : Var::fromDouble(interpolate(0, site));
    writeDestination(m_destinationObject.toRaw(real, destination, m_context.destination), destination);
}

double InterpolatedSiteConverter::interpolate(std::uint32_t axis, Dimensions& sourceSite) const
{
    if (axis == m_axisCount)
        return sourceReal(sourceSite).toDouble();
    const int sourceAxis = m_mapping->sourceAxisOf[axis];
    if (sourceAxis < 0)
        return interpolate(axis + 1, sourceSite);
    const auto j = static_cast<std::uint32_t>(sourceAxis);
    sourceSite[j] = m_lower[axis];
    const double lower = interpolate(axis + 1, sourceSite);
    if (m_upper[axis] == m_lower[axis])
        return lower;
    sourceSite[j] = m_upper[axis];
    const double upper = interpolate(axis + 1, sourceSite);
    return lower + (upper - lower) * m_fraction[axis];
}

} // namespace ulvocom
