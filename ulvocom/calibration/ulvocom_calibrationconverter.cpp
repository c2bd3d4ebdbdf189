#include "ulvocom_calibrationconverter.h"

#include "ulvocom_datastream.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_siteconverters.h"

#include "ulvo_stringarg.h"

#include <algorithm>

namespace ulvocom
{

namespace
{

bool sameText(const ulvo::String& a, const ulvo::String& b)
{
    return a.toLowerAscii() == b.toLowerAscii();
}

bool isOldNameOf(const ulvo::String& name, const OrtItem& item)
{
    return std::any_of(item.oldNames().begin(), item.oldNames().end(),
                       [&](const ulvo::String& old) { return sameText(name, old); });
}

bool contains(const CalibrationProcessor::Items& items, const OrtItem* item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

void addOnce(CalibrationProcessor::Items& items, OrtItem* item)
{
    if (!contains(items, item))
        items.push_back(item);
}

void remove(CalibrationProcessor::Items& items, const OrtItem* item)
{
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

std::uint32_t valueBytes(const OrtItem& item)
{
    const EcuObject* object = const_cast<OrtItem&>(item).asEcuObject();
    return object ? object->storedDataRef().byteCount : 0;
}

bool isAliased(const OrtItem& item)
{
    return item.isIgnoredInConversion();
}

bool passes(const AspectChildren* filter, const OrtItem& item)
{
    return !filter || hasAspectItem(*filter, item);
}

// A calibration's selection counts only when it holds something.
const AspectChildren* itemFilterOf(ICalibration& calibration)
{
    const auto* aspect = dynamic_cast<const CalibrationAspect*>(calibration.auxiliaryData());
    return aspect && !aspect->children.empty() ? &aspect->children : nullptr;
}

std::vector<OrtItem*> itemsOfKind(const Ort& definition, int kind)
{
    std::vector<OrtItem*> items;
    for (std::uint32_t i = 0; i < definition.itemCount(kind); ++i)
        if (OrtItem* item = definition.itemAt(kind, static_cast<std::int32_t>(i)))
            items.push_back(item);
    return items;
}

std::vector<OrtItem*> dataStreamOf(const Ort& definition)
{
    if (DataStream* stream = definition.dataStream())
        return {stream};
    return {};
}

// Switches user-scalar evaluation and option-given names off while the loops run; restores them
// on every way out.
class DefinitionSuspension
{
public:
    DefinitionSuspension(Ort* destination, Ort* source) : m_destination(destination), m_source(source)
    {
        for (const ulvo::GuardedPtr<Ort>& definition : {m_destination, m_source})
            if (definition)
                definition->setUserScalarsEnabled(false);
        m_destinationNamed = suspendNames(m_destination.get());
        m_sourceNamed = suspendNames(m_source.get());
    }
    DefinitionSuspension(const DefinitionSuspension&) = delete;
    DefinitionSuspension& operator=(const DefinitionSuspension&) = delete;
    ~DefinitionSuspension()
    {
        if (m_destinationNamed && m_destination)
            m_destination->setNamesItemsByOptions(true);
        if (m_sourceNamed && m_source)
            m_source->setNamesItemsByOptions(true);
        for (const ulvo::GuardedPtr<Ort>& definition : {m_source, m_destination})
            if (definition)
                definition->setUserScalarsEnabled(true);
    }

private:
    static bool suspendNames(Ort* definition)
    {
        if (!definition || !definition->namesItemsByOptions())
            return false;
        definition->setNamesItemsByOptions(false);
        return true;
    }

    ulvo::GuardedPtr<Ort> m_destination;
    ulvo::GuardedPtr<Ort> m_source;
    bool m_destinationNamed = false;
    bool m_sourceNamed = false;
};

} // namespace

ulvo::String conversionItemText(const OrtItem& item)
{
    return OrtItem::kindWord(item) + L" \"" + item.displayName() + L"\"";
}

bool OrtNameMatcher::matches(const OrtItem& first, const OrtItem& second) const
{
    const ulvo::String firstName = first.displayName();
    const ulvo::String secondName = second.displayName();
    return sameText(firstName, secondName) || isOldNameOf(firstName, second) ||
           isOldNameOf(secondName, first);
}

bool BinaryCompatibleOrtItemMatcher::matches(const OrtItem& first, const OrtItem& second) const
{
    return m_inner.matches(first, second) && valueBytes(first) == valueBytes(second) &&
           axisSizes(first, nullptr) == axisSizes(second, nullptr);
}

// Bookkeeping

void CalibrationProcessor::markSourceConverted(OrtItem* item)
{
    addOnce(convertedSourceItems, item);
    remove(leftOverSourceItems, item);
}

void CalibrationProcessor::markDestinationConverted(OrtItem* item)
{
    addOnce(convertedTargetItems, item);
    remove(unmatchedTargetItems, item);
}

void CalibrationProcessor::markSourceSkipped(OrtItem* item)
{
    addOnce(skippedSourceItems, item);
    remove(leftOverSourceItems, item);
}

void CalibrationProcessor::markDestinationSkipped(OrtItem* item)
{
    addOnce(skippedTargetItems, item);
    remove(unmatchedTargetItems, item);
}

void CalibrationProcessor::markDestinationUnmatched(OrtItem* item)
{
    if (!contains(convertedTargetItems, item) && !contains(unmatchedTargetItems, item))
        unmatchedTargetItems.push_back(item);
}

// The run

void CalibrationProcessor::convert(ICalibration& destination, ICalibration& source)
{
    const OrtNameMatcher names;
    Ort* destinationDefinition = destination.definition();
    Ort* sourceDefinition = source.definition();
    destination.setFileName(source.fileName());
    for (int i = 0; i < source.propertyCount(); ++i)
    {
        const auto [key, value] = source.propertyAt(i);
        destination.setProperty(key, value);
    }
    if (destinationDefinition && sourceDefinition && destinationDefinition->hasSecurity() &&
        !sourceDefinition->hasSecurity())
        introduceSecurity(destination, *destinationDefinition);
    convertItems(destination, source, names);
}

void CalibrationProcessor::introduceSecurity(ICalibration& destination, Ort& destinationDefinition)
{
    addMessage(ulvo::translate("Set security to 0xFF"));
    for (std::uint32_t i = Security::kCharCount; i-- > 0;)
        if (const SecurityChar* character = destinationDefinition.securityChar(i))
            destination.writeBytes(character->dataRef(), {0xFF}, 31, 1);
    for (std::uint32_t i = destinationDefinition.itemCount(ItemKind::kOption); i-- > 0;)
    {
        OrtItem* option = destinationDefinition.itemAt(ItemKind::kOption, static_cast<std::int32_t>(i));
        if (option && sameText(option->displayName().Left(6), L"ULVOEC"))
            markDestinationConverted(option);
    }
}

void CalibrationProcessor::convertItems(ICalibration& destination, ICalibration& source,
                                        const OrtItemMatcher& names)
{
    const BinaryCompatibleOrtItemMatcher compatible(names);
    ConversionContext context;
    context.processor = this;
    context.destination = &destination;
    context.source = &source;
    context.destinationDefinition = destination.definition();
    context.sourceDefinition = source.definition();
    context.matcher = binaryCompatible ? static_cast<const OrtItemMatcher*>(&compatible) : &names;
    context.sameIdentity =
        context.destinationDefinition && context.sourceDefinition &&
        EcuIdentity::matches(context.destinationDefinition->identity(), context.sourceDefinition->identity());
    context.destinationFilter = itemFilterOf(destination);
    context.sourceFilter = itemFilterOf(source);
    if (!context.destinationDefinition || !context.sourceDefinition)
        return;
    {
        const DefinitionSuspension suspended(context.destinationDefinition, context.sourceDefinition);
        const bool rawMode = context.sameIdentity || binaryCompatible;
        const Ort& to = *context.destinationDefinition;
        const Ort& from = *context.sourceDefinition;
        for (const int kind : {ItemKind::kOption, ItemKind::kTable, ItemKind::kMap})
            convertKind(context, itemsOfKind(to, kind), itemsOfKind(from, kind), rawMode);
        convertKind(context, dataStreamOf(to), dataStreamOf(from), rawMode);
    }
    destination.updateChecksums();
}

void CalibrationProcessor::convertKind(ConversionContext context,
                                       const std::vector<OrtItem*>& destinationItems,
                                       const std::vector<OrtItem*>& sourceItems, bool rawMode)
{
    const ulvo::SignalConnectionTemporary counting =
        context.destination->anyChanged.connect([this](const ICalibration::Changes&) { ++changeCounter; });
    for (OrtItem* destinationItem : destinationItems)
    {
        context.destinationItem = destinationItem;
        if (contains(convertedTargetItems, destinationItem) || contains(skippedTargetItems, destinationItem))
            continue;
        const auto match = std::find_if(sourceItems.begin(), sourceItems.end(),
                                        [&](const OrtItem* candidate)
                                        { return context.matcher->matches(*destinationItem, *candidate); });
        context.sourceItem = match == sourceItems.end() ? nullptr : *match;
        if (!context.sourceItem)
        {
            markDestinationUnmatched(destinationItem);
            continue;
        }
        const std::uint32_t before = changeCounter;
        if (!passes(context.sourceFilter, *context.sourceItem) ||
            !passes(context.destinationFilter, *destinationItem) ||
            (checkOption && (isAliased(*context.sourceItem) || isAliased(*destinationItem))) ||
            !destinationItem->asEcuObject() || !context.sourceItem->asEcuObject())
        {
            markSourceSkipped(context.sourceItem);
            markDestinationSkipped(destinationItem);
            continue;
        }
        checkDimensions(context);
        convertPair(context, rawMode);
        markSourceConverted(context.sourceItem);
        markDestinationConverted(destinationItem);
        if (context.aliasConflictCheck && checkOption && changeCounter != before)
            reportAliasConflicts(*destinationItem, destinationItems);
    }
    counting.signal->disconnect(counting.slot);
    for (OrtItem* sourceItem : sourceItems)
        if (!contains(convertedSourceItems, sourceItem) && !contains(skippedSourceItems, sourceItem))
            addOnce(leftOverSourceItems, sourceItem);
}

void CalibrationProcessor::checkDimensions(ConversionContext& context)
{
    const Dimensions destinationSizes = axisSizes(*context.destinationItem, context.destination);
    const Dimensions sourceSizes = axisSizes(*context.sourceItem, context.source);
    const ulvo::String from = conversionItemText(*context.sourceItem);
    const ulvo::String to = conversionItemText(*context.destinationItem);
    if (destinationSizes.count() != sourceSizes.count())
        addMessage(ulvo::translate("Axis count changed when converting %1 to %2").arg(from).arg(to));
    else if (!(destinationSizes == sourceSizes))
        addMessage(ulvo::translate("Dimensions changed when converting %1 to %2").arg(from).arg(to));
}

void CalibrationProcessor::convertPair(ConversionContext& context, bool rawMode)
{
    const AxisMapping mapping = AxisMapping::build(context);
    const OrtItem& destination = *context.destinationItem;
    const OrtItem& source = *context.sourceItem;
    const auto run = [&](auto converter) { converter.convertAll(mapping); };
    if (rawMode)
        return run(RawSiteConverter(context));
    if (destination.isComCode(context.destination))
    {
        if (context.sameIdentity)
            return run(RawSiteConverter(context));
        if (!source.isComCode(context.source))
            addMessage(
                ulvo::translate("Converting non-commcode %1 to a commcode in %2, assuming the original is "
                                "a channel address")
                    .arg(conversionItemText(source))
                    .arg(conversionItemText(destination)));
        return run(CommCodeSiteConverter(context));
    }
    const EcuObject& to = *const_cast<OrtItem&>(destination).asEcuObject();
    const EcuObject& from = *const_cast<OrtItem&>(source).asEcuObject();
    if (to.enumerationIndex() >= 0)
    {
        if (from.enumerationIndex() < 0)
            addMessage(ulvo::translate("Converting non-enumeration item %1 to enumeration item %2")
                           .arg(conversionItemText(source))
                           .arg(conversionItemText(destination)));
        return run(EnumerationSiteConverter(context));
    }
    if (!destination.hasNoEnumeration(context.destination) || !source.hasNoEnumeration(context.source))
    {
        addMessage(ulvo::translate("Using raw value conversion from %1 to %2")
                       .arg(conversionItemText(source))
                       .arg(conversionItemText(destination)));
        return run(RawSiteConverter(context));
    }
    const bool lerp = to.allowsLerpConversion() || from.allowsLerpConversion();
    if (!lerp && (to.allowsStaticConversion() || from.allowsStaticConversion()))
        return run(StaticRealSiteConverter(context));
    if (!lerp && (to.allowsRawConversion() || from.allowsRawConversion()))
        return run(RawSiteConverter(context));
    if (!lerp && sameText(destination.displayName(), L"tooth control"))
        return run(StaticRealSiteConverter(context));
    run(InterpolatedSiteConverter(context));
}

void CalibrationProcessor::reportAliasConflicts(const OrtItem& converted,
                                                const std::vector<OrtItem*>& destinationItems)
{
    const EcuObject* convertedObject = const_cast<OrtItem&>(converted).asEcuObject();
    for (OrtItem* other : destinationItems)
    {
        const EcuObject* otherObject = other->asEcuObject();
        if (!otherObject || isAliased(*other) || !contains(convertedTargetItems, other) ||
            !convertedObject->sharesMemoryWith(*otherObject))
            continue;
        addMessage(ulvo::translate("Alias conflict: %1 \"%2\" is aliased with %3 \"%4\", which had different "
                                   "conversion results.")
                       .arg(OrtItem::kindWord(converted))
                       .arg(converted.displayName())
                       .arg(OrtItem::kindWord(*other))
                       .arg(other->displayName()));
    }
}

} // namespace ulvocom
