#pragma once
// Carries the values of a calibration made for one definition into a calibration of another:
// items are paired by name per kind (options, tables, maps, the data stream), each pair is
// converted cell by cell and everything that could not be carried over exactly is reported.
#include "ulvocom_calibrationselection.h"

#include "ulvocom_dimensions.h"
#include "ulvocom_icalibration.h"

#include "ulvo_guarded.h"
#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ulvocom
{

class OrtItem;
class Ort;
class CalibrationProcessor;

class OrtItemMatcher
{
public:
    virtual ~OrtItemMatcher() = default;
    virtual bool matches(const OrtItem& first, const OrtItem& second) const = 0;
};

// Display names equal ignoring case, or either display name among the other's old names.
class OrtNameMatcher : public OrtItemMatcher
{
public:
    bool matches(const OrtItem& first, const OrtItem& second) const override;
};

// The inner matcher's pairs whose value bytes, axis count and points per axis agree.
class BinaryCompatibleOrtItemMatcher : public OrtItemMatcher
{
public:
    explicit BinaryCompatibleOrtItemMatcher(const OrtItemMatcher& inner) : m_inner(inner) {}
    bool matches(const OrtItem& first, const OrtItem& second) const override;

private:
    const OrtItemMatcher& m_inner;
};

// What every step of one conversion run works with.
struct ConversionContext
{
    CalibrationProcessor* processor = nullptr;
    ICalibration* destination = nullptr;
    ICalibration* source = nullptr;
    Ort* destinationDefinition = nullptr;
    Ort* sourceDefinition = nullptr;
    OrtItem* destinationItem = nullptr;
    OrtItem* sourceItem = nullptr;
    const OrtItemMatcher* matcher = nullptr;
    std::uint8_t writeState = 31;
    std::uint8_t writeMode = 0;
    std::uint8_t aliasConflictCheck = 1;
    bool sameIdentity = false;
    // Null, or a selection holding something: only its items take part.
    const AspectChildren* destinationFilter = nullptr;
    const AspectChildren* sourceFilter = nullptr;
};

class CalibrationProcessor : public ulvo::GuardedObject
{
public:
    using Items = std::vector<OrtItem*>;

    CalibrationProcessor() = default;
    CalibrationProcessor(const CalibrationProcessor&) = delete;
    CalibrationProcessor& operator=(const CalibrationProcessor&) = delete;
    ~CalibrationProcessor() override = default;

    // Every finding goes to `messages`; the destination's checksums are recalculated at the end.
    void convert(ICalibration& destination, ICalibration& source);

    void markSourceConverted(OrtItem* item);
    void markDestinationConverted(OrtItem* item);
    void markSourceSkipped(OrtItem* item);
    void markDestinationSkipped(OrtItem* item);
    void markDestinationUnmatched(OrtItem* item);
    void addMessage(const ulvo::String& text) { messages.push_back(text); }

    Items convertedSourceItems;
    Items leftOverSourceItems;
    Items skippedSourceItems;
    Items convertedTargetItems;
    Items unmatchedTargetItems;
    Items skippedTargetItems;
    // Pairs with an item that shares memory with another item are skipped; alias conflicts are
    // reported.
    bool checkOption = true;
    std::uint32_t changeCounter = 0;
    std::vector<ulvo::String> messages;
    bool binaryCompatible = false;

    // The names the converter's callers know the lists by.
    Items& sourceConverted() { return convertedSourceItems; }
    Items& sourceNotUsed() { return leftOverSourceItems; }
    Items& sourceSkipped() { return skippedSourceItems; }
    Items& destinationConverted() { return convertedTargetItems; }
    Items& destinationUnmatched() { return unmatchedTargetItems; }
    Items& destinationSkipped() { return skippedTargetItems; }

private:
    void introduceSecurity(ICalibration& destination, Ort& destinationDefinition);
    void convertItems(ICalibration& destination, ICalibration& source, const OrtItemMatcher& names);
    void convertKind(ConversionContext context, const std::vector<OrtItem*>& destinationItems,
                     const std::vector<OrtItem*>& sourceItems, bool rawMode);
    void convertPair(ConversionContext& context, bool rawMode);
    void reportAliasConflicts(const OrtItem& converted, const std::vector<OrtItem*>& destinationItems);
    void checkDimensions(ConversionContext& context);
};

// The converter the ECU connection runs: binary-compatible pairing.
class CalibrationConverter : public CalibrationProcessor
{
public:
    CalibrationConverter() { binaryCompatible = true; }
};

// "Table \"Fuel\"": the kind word and the display name.
ulvo::String conversionItemText(const OrtItem& item);

} // namespace ulvocom
