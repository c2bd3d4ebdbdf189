/*
 * Moves the version-dependent item records between an OrtArchive and the objects, naming the
 * fields once for both directions. Value items pass through serializeComTypeRecord, then add the
 * fields of their own kind, and end with serializeScalingTail, which moves the function table if
 * there is one. The from() checks decide which fields a version has and how wide they are, so both
 * directions must meet them in the same order. When an older version is saved, many fields it
 * cannot hold are reported as warnings on the archive. Loading a value item runs its setters
 * inside one change batch and then calls afterLoad.
 */
#include "ulvocom_ortrecords.h"

#include "ulvocom_axis.h"
#include "ulvocom_category.h"
#include "ulvocom_comtype.h"
#include "ulvocom_datastream.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_ortexceptions.h"
#include "ulvocom_ortversion.h"
#include "ulvocom_parameter.h"
#include "ulvocom_parametertable.h"
#include "ulvocom_table.h"
#include "ulvocom_userscalar.h"

#include "ulvo_stringarg.h"

#include <os/codepage.h>

#include <cstring>
#include <limits>

namespace ulvocom
{

namespace
{

// Widths in bytes. Names and units have them only before 3.23, while the format text keeps its 12
// bytes in newer versions too.
constexpr int kNameWidth = 20;
constexpr int kUnitsWidth = 6;
constexpr int kFormatWidth = 12;
// Length of a value record before 3.16, counted from its name; serializeComTypeFields pads up to
// it.
constexpr std::size_t kOldRecordSize = 124;

// Inclusive: from(archive, 23) holds for 3.23 itself and for later versions.
bool from(const OrtArchive& archive, int minor)
{
    return archive.version() >= ortV3(minor);
}

// Saving writes the member where it is, without copying it; loading reads a fresh value and
// hands it to `set`.
template<class T, class Set>
void ioMember(OrtArchive& archive, const T& current, Set set)
{
    if (archive.isSaving())
    {
        // Writing only reads the value.
        archive.io(const_cast<T&>(current));
        return;
    }
    T value{};
    archive.io(value);
    set(std::move(value));
}

ulvo::String textOf(std::wstring_view chars)
{
    // An empty view may carry a null pointer, so the text is built from the pointer only when
    // there are characters.
    return chars.empty() ? ulvo::String() : ulvo::String(chars.data(), chars.size());
}

// Most items have no item text: none is made for them.
void ioItemText(OrtArchive& archive, OrtItem& item)
{
    if (archive.isSaving())
    {
        archive.writeText(item.itemText());
        return;
    }
    const std::wstring_view text = archive.readTextView(0);
    // An empty text still has to be set when the item already holds one, or the old text would
    // survive the load.
    if (!text.empty() || !item.itemText().empty())
        item.setItemText(textOf(text));
}

void warn(OrtArchive& archive, const char* text, const ulvo::String& name)
{
    archive.emitWarning(ulvo::translate(text).arg(name));
}

// A flag word bit carried as one byte.
void ioFlag(OrtArchive& archive, EcuObject& item, std::uint32_t bit)
{
    // Loading changes only the given bit: with flags 5 and bit 4, a stored false leaves 1 and a
    // stored true leaves 5.
    bool set = (item.flags() & bit) != 0;
    archive.io(set);
    if (archive.isLoading())
        item.setFlags(set ? item.flags() | bit : item.flags() & ~bit);
}

// `value` is only a carrier: a save writes `current` through it, and after a load the caller
// passes it to a setter. One variable can therefore serve several flags in turn.
void ioBool(OrtArchive& archive, bool& value, bool current)
{
    value = current;
    archive.io(value);
}

// A fixed-width text with the truncation warning of the older records.
void ioCutText(OrtArchive& archive, ulvo::String& text, int width, int codePage, const char* warning,
               const ulvo::String& name)
{
    // This only reports the loss; keeping to the width is left to ioFixedText. The text is
    // measured in characters here, the field in bytes.
    if (archive.isSaving() && static_cast<int>(text.length()) > width)
        archive.emitWarning(
            ulvo::translate(warning).arg(name).arg(text.Left(static_cast<std::size_t>(width))));
    archive.ioFixedText(text, width, codePage);
}

// From 3.23 the name has its own length. Before that it fills a fixed field of 20 bytes, and a
// 25-character name draws a warning that shows its first 20 characters.
void ioName(OrtArchive& archive, OrtItem& item)
{
    if (from(archive, 23))
    {
        if (archive.isSaving())
        {
            const std::wstring_view name = item.nameChars();
            archive.writeChars(name.data(), name.size());
            return;
        }
        const std::wstring_view name = archive.readTextView(0);
        // The view is used up before the next read from the archive, so no string has to be made
        // for the name.
        item.setName(name.data(), name.size());
        return;
    }
    ulvo::String name = item.name();
    if (archive.isSaving() && name.length() > static_cast<std::size_t>(kNameWidth))
        archive.emitWarning(
            ulvo::translate("\"%1\" truncated to \"%2\"").arg(name).arg(name.Left(kNameWidth)));
    archive.ioFixedText(name, kNameWidth);
    if (archive.isLoading())
        item.setName(name);
}

// Three forms: six fixed bytes for the unit before 3.23, a free-length unit in 3.23, and unit plus
// quantity from 3.24.
void ioUnits(OrtArchive& archive, ComType& item)
{
    if (from(archive, 23))
    {
        if (archive.isSaving())
        {
            const std::wstring_view unit = item.unitText();
            archive.writeChars(unit.data(), unit.size());
            if (from(archive, 24))
            {
                const std::wstring_view quantity = item.quantityText();
                archive.writeChars(quantity.data(), quantity.size());
            }
            return;
        }
        const std::wstring_view unit = archive.readTextView(0);
        // A 3.23 file holds no quantity, so the item is given an empty one rather than keeping
        // what it had. The two reads use different numbers because both views are held at once.
        const std::wstring_view quantity = from(archive, 24) ? archive.readTextView(1) : std::wstring_view();
        item.setUnitTexts(unit, quantity);
        return;
    }
    // A load starts from no units rather than a copy of the item's.
    ulvo::units::UnitID units = archive.isLoading() ? ulvo::units::UnitID() : item.units();
    ioCutText(archive, units.unit, kUnitsWidth, OrtArchive::kOemCodePage, "\"%1\" units truncated to \"%2\"",
              item.name());
    if (archive.isLoading())
        item.setUnits(std::move(units));
}

// From 3.30 multiplier, offset and divisor are stored as typed values. Older versions hold only
// the combined gain and the offset, both as f32, so a scaling that needs a divisor or more than
// float precision comes back rounded.
void ioScalar(OrtArchive& archive, ComType& item)
{
    if (from(archive, 30))
    {
        Var gain = item.multiplier(), offset = item.offset(), denominator = item.divisor();
        archive.ioVar(gain);
        archive.ioVar(offset);
        archive.ioVar(denominator);
        if (archive.isLoading())
        {
            item.setMultiplier(gain);
            item.setOffset(offset);
            item.setDivisor(denominator);
        }
        return;
    }
    float gain = toFloat32(item.gain().toDouble());
    float offset = toFloat32(item.offset().toDouble());
    archive.io(gain);
    archive.io(offset);
    if (archive.isLoading())
    {
        item.setMultiplier(Var::fromDouble(gain));
        item.setOffset(Var::fromDouble(offset));
        // An older record has no divisor, and one left in the item would change the gain just
        // read. The undefined value stands for none, which is also how warnDroppedFields tests it.
        item.setDivisor(Var());
    }
}

// Returns the value instead of setting it, because the item takes both limits in one call. Before
// 3.30 the type of the limit is lost: an integer limit comes back as a double.
Var ioLimit(OrtArchive& archive, const Var& current)
{
    Var value = current;
    if (from(archive, 30))
        archive.ioVar(value);
    else
    {
        double real = value.toDouble();
        archive.io(real);
        value = Var::fromDouble(real);
    }
    return value;
}

// Three cases: key and value pairs from 3.23, keys alone before that, and no call at all for value
// records before 3.21.
void ioAttributes(OrtArchive& archive, OrtItem& item)
{
    if (from(archive, 23))
    {
        if (archive.isSaving())
        {
            const ItemAttributes& attributes = item.attributes();
            archive.ioCount(attributes.size(), 8);
            for (auto at = attributes.begin(); at != attributes.end(); ++at)
            {
                archive.writeChars(at.key().data(), at.key().size());
                archive.writeChars(at.value().data(), at.value().size());
            }
            return;
        }
        const std::uint32_t count = archive.ioCount(0, 8);
        // With nothing in the file, the attributes the item already holds stay as they are.
        if (count == 0)
            return;
        // Read entries after any the item holds: a later key wins, as it always did.
        ItemAttributes attributes = item.attributes();
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::wstring_view key = archive.readTextView(0);
            const std::wstring_view value = archive.readTextView(1);
            attributes.append(key, value);
        }
        // Closes the run of append calls before the list is handed to the item.
        attributes.finishAppending();
        item.setAttributes(std::move(attributes));
        return;
    }
    // The older list has no values: a save writes only the keys, and a load gives each key an
    // empty value.
    std::vector<ulvo::String> keys;
    for (const auto& entry : item.attributes())
        keys.push_back(entry.first);
    archive.io(keys);
    if (archive.isLoading())
        for (const ulvo::String& key : keys)
            item.setAttribute(key, {});
}

// Moves valid minimum, valid maximum, view minimum and view maximum, in this order. The first flag
// tells a lower bound from an upper one, and `objectRecord` tells the archive which kind of record
// the value belongs to: true from serializeObjectRecord, false from ioNewerFields.
void ioRanges(OrtArchive& archive, EcuObject& item, bool objectRecord)
{
    // Start undefined, which is also what warnDroppedFields takes as a bound that is not set.
    Var validMinimum, validMaximum, viewMinimum, viewMaximum;
    item.validRangeBounds(&validMinimum, &validMaximum);
    item.viewRangeBounds(&viewMinimum, &viewMaximum);
    archive.ioRangeValue(validMinimum, false, objectRecord);
    archive.ioRangeValue(validMaximum, true, objectRecord);
    archive.ioRangeValue(viewMinimum, false, objectRecord);
    archive.ioRangeValue(viewMaximum, true, objectRecord);
    if (archive.isLoading())
    {
        item.setValidRange(validMinimum, validMaximum);
        item.setViewRange(viewMinimum, viewMaximum);
    }
}

void ioCategories(OrtArchive& archive, OrtItem& item)
{
    ioMember(archive, item.categories(),
             [&](std::vector<std::int32_t>&& categories) { item.setCategories(std::move(categories)); });
}

void ioIdentifiers(OrtArchive& archive, OrtItem& item)
{
    if (archive.isSaving())
    {
        archive.writeText(item.identifier());
        archive.writeText(item.longIdentifier());
        archive.writeText(item.displayIdentifier());
        return;
    }
    // Three views are held at once, so each is read with its own number, and setIdentifiers uses
    // them before anything else is read.
    const std::wstring_view identifier = archive.readTextView(0);
    const std::wstring_view longIdentifier = archive.readTextView(1);
    const std::wstring_view displayIdentifier = archive.readTextView(2);
    item.setIdentifiers(identifier, longIdentifier, displayIdentifier);
}

// The fields of 3.32: element padding, STATIC_LAYOUT, DISCRETE, bit shift and endian mode.
void ioLayoutFields(OrtArchive& archive, EcuObject& item)
{
    // Seven bytes in all: 2 of padding, one for each of the two flags, 2 of shift and 1 of endian
    // mode.
    std::uint16_t padding = item.elementPadding();
    archive.io(padding);
    ioFlag(archive, item, EcuObject::kFlagStaticLayout);
    ioFlag(archive, item, EcuObject::kFlagDiscrete);
    std::int16_t shift = item.bitShift();
    archive.io(shift);
    // The item's own mode is stored, where 0 means it has none, and not the mode it ends up using.
    std::uint8_t endian = static_cast<std::uint8_t>(item.ownEndianMode());
    archive.io(endian);
    if (archive.isLoading())
    {
        item.setElementPadding(padding);
        item.setBitShift(shift);
        item.setEndianMode(endian);
    }
}

// Covers the 3.32 fields that warnDroppedFields leaves out; bit shift and endian mode are reported
// there, so that one loss does not warn twice.
void warnLayoutFields(OrtArchive& archive, const ComType& item)
{
    const ulvo::String name = item.name();
    if ((item.flags() & EcuObject::kFlagDiscrete) != 0)
        warn(archive, "%0: DISCRETE specifier not supported in ORT verions < 3.32.", name);
    if (item.elementPadding() != 0)
        warn(archive, "%0: Inter-element padding is not supported in ORT verions < 3.32.", name);
    if (item.hasStaticLayout())
        archive.emitWarning(ulvo::translate("STATIC_LAYOUT is not supported in ORT verions < 3.32."));
}

// Value records have the identifiers only from 3.34, two versions after serializeItemPart stores
// them for the other items.
void warnIdentifiers(OrtArchive& archive, const ComType& item)
{
    const ulvo::String name = item.name();
    if (!item.identifier().empty())
        warn(archive, "%0: IDENTIFIER not supported in ORT verions < 3.34.", name);
    if (!item.longIdentifier().empty())
        warn(archive, "%0: LONG_IDENTIFIER not supported in ORT verions < 3.34.", name);
    if (!item.displayIdentifier().empty())
        warn(archive, "%0: DISPLAY_IDENTIFIER not supported in ORT verions < 3.34.", name);
}

// What the chosen version dropped from fields 15 to 26, in the order of the fields.
void warnDroppedFields(OrtArchive& archive, ComType& item)
{
    const ulvo::String name = item.name();
    Var validMinimum, validMaximum, viewMinimum, viewMaximum;
    item.validRangeBounds(&validMinimum, &validMaximum);
    item.viewRangeBounds(&viewMinimum, &viewMaximum);
    // `minor` is the first version that can hold the field, and `dropped` tells whether the item
    // has something to lose. A new field needs a line here with the same number as its from()
    // check in the record.
    const struct
    {
        int minor;
        bool dropped;
        const char* text;
    } gates[] = {
        {16, !item.profiles().empty(), "%1: Profiles cannot be stored in Ort file versions < 3.16"},
        {17, item.isIgnoredInConversion(),
         "%1: Ignore in conversion option cannot be stored in Ort file versions < 3.17"},
        {17, !item.oldNames().empty(), "%1: Old names cannot be stored in Ort file versions < 3.17"},
        {21, !item.attributes().empty(), "%1: Attributes cannot be stored in Ort file versions < 3.21"},
        {21, !item.defaultBytes().empty(), "%1: Default values cannot be stored in Ort file versions < 3.21"},
        {21, validMinimum.type() != 0 || validMaximum.type() != 0,
         "%1: Valid range values cannot be stored in Ort file versions < 3.21"},
        {21, viewMinimum.type() != 0 || viewMaximum.type() != 0,
         "%1: Default view range values cannot be stored in Ort file versions < 3.21"},
        {22, !item.categories().empty(), "%1: Categories cannot be stored in Ort file versions < 3.22"},
        {27, item.isHidden(), "%1: Hidden flag cannot be stored in Ort file versions < 3.27"},
        {28, item.namingOptionIndex() >= 0,
         "%1: Dynamic name options cannot be stored in Ort file versions < 3.28"},
        {30, (item.flags() & EcuObject::kFlagFloat) != 0,
         "%1: Floating point raw values cannot be used by Ort file versions < 3.30"},
        {30, item.divisor().type() != 0,
         "%1: Scalar denominator cannot be stored in Ort file versions < 3.30.  Scalar will be converted to "
         "a "
         "floating point number."},
        {32, item.ownEndianMode() != 0,
         "%1: Per-object endian mode not supported by Ort file versions < 3.32"},
        {32, item.bitShift() != 0, "%1: Bit shift not supported by Ort file versions < 3.32"},
    };
    // For a save as 3.20 the gates at 16 and 17 stay quiet, because those fields were written; the
    // gates from 21 on warn if their field is set.
    for (const auto& gate : gates)
        if (gate.dropped && !from(archive, gate.minor))
            warn(archive, gate.text, name);
}

void ioBitMask(OrtArchive& archive, ComType& item)
{
    std::uint64_t mask = item.bitMask();
    if (from(archive, 30))
        archive.io(mask);
    else
    {
        // Versions before 3.30 have 32 bits for the mask: 0x1000000FF is reported and stored as
        // 0xFF. On loading, the upper half becomes 0.
        if (archive.isSaving() && mask > std::numeric_limits<std::uint32_t>::max())
            archive.emitWarning(ulvo::translate("bitmask value is to large to be stored in archive"));
        std::uint32_t narrow = static_cast<std::uint32_t>(mask);
        archive.io(narrow);
        mask = narrow;
    }
    if (archive.isLoading())
        item.setBitMask(mask);
}

// The text uses the ANSI code page, unlike the unit text, which is OEM. Its width is the same in
// all versions, so there is no version check.
void ioFormatText(OrtArchive& archive, ComType& item)
{
    if (archive.isLoading())
    {
        const std::wstring_view format = archive.readFixedText(kFormatWidth, OrtArchive::kAnsiCodePage);
        // An empty text over an empty one changes nothing the record's fix-ups do not set again.
        if (!(format.empty() && item.ownFormatText().empty()))
            item.setFormatText(textOf(format));
        return;
    }
    ulvo::String format = item.ownFormatText();
    // Only the warning is made here; the field is kept to 12 bytes by ioFixedText.
    if (format.length() > static_cast<std::size_t>(kFormatWidth))
        archive.emitWarning(ulvo::translate("\"%1\" format text truncated to \"%2\"")
                                .arg(item.name())
                                .arg(format.Left(kFormatWidth)));
    archive.ioFixedText(format, kFormatWidth, OrtArchive::kAnsiCodePage);
}

// Fields 15 to 23 of 3.16 and later.
void ioNewerFields(OrtArchive& archive, ComType& item)
{
    // The checks in this routine rise from 16 to 27, as the fields were appended to the record
    // version by version. An older file simply ends earlier, and a new field must go behind the
    // existing ones.
    if (from(archive, 16))
    {
        ioMember(archive, item.profiles(),
                 [&](std::vector<std::int32_t>&& profiles) { item.setProfiles(std::move(profiles)); });
    }
    if (from(archive, 17))
    {
        ioFlag(archive, item, EcuObject::kFlagIgnoreInConversion);
        ioMember(archive, item.oldNames(),
                 [&](std::vector<ulvo::String>&& oldNames) { item.setOldNames(std::move(oldNames)); });
    }
    if (from(archive, 21))
    {
        ioAttributes(archive, item);
        // A copy serves both directions, and it goes back to the item only after a load.
        std::vector<std::uint8_t> defaults = item.defaultBytes();
        archive.io(defaults);
        if (archive.isLoading())
            item.setDefaultBytes(std::move(defaults));
        ioRanges(archive, item, false);
    }
    if (from(archive, 22))
        ioCategories(archive, item);
    if (from(archive, 23))
    {
        ioItemText(archive, item);
    }
    if (from(archive, 27))
        ioFlag(archive, item, EcuObject::kFlagHidden);
}

// Called for saves before 3.27, which have no place for these indexes. A negative index means that
// the axis uses no such option.
void warnAxisOptions(OrtArchive& archive, const Axis& axis)
{
    if (axis.channelOption() >= 0)
        archive.emitWarning(
            ulvo::translate("Indirect axis channel options cannot be stored in Ort file versions < 3.27"));
    if (axis.tableOption() >= 0)
        archive.emitWarning(
            ulvo::translate("Indirect axis table options cannot be stored in Ort file versions < 3.27"));
}

// The formatter text (3.29) and the static point count (3.32) of both axis forms.
void serializeAxisTail(OrtArchive& archive, Axis& axis)
{
    // Version 3.29 and later store the text even when it is empty; earlier ones warn only if there
    // is a text to lose.
    if (from(archive, 29))
    {
        ulvo::String formatter = axis.formatterText();
        archive.io(formatter);
        if (archive.isLoading())
            axis.setFormatterText(formatter);
    }
    else if (archive.isSaving() && !axis.formatterText().empty())
        archive.emitWarning(
            ulvo::translate("Axis formatter strings cannot be stored in Ort file versions < 3.29"));
    if (from(archive, 32))
    {
        // Starts from the axis's own count, which a save writes and a load replaces. Files before
        // 3.32 leave the axis as it is.
        std::uint32_t staticCount = axis.maxPointCount();
        archive.io(staticCount);
        if (archive.isLoading())
            axis.setMaxPointCount(staticCount);
    }
}

} // namespace

// The part shared by object records, categories and, from 3.33, enumerations. Value records do not
// use it, since they hold the same fields in other places and from other versions.
void serializeItemPart(OrtArchive& archive, OrtItem& item)
{
    if (from(archive, 22))
        ioCategories(archive, item);
    if (from(archive, 23))
    {
        ioItemText(archive, item);
    }
    if (from(archive, 28))
    {
        std::int32_t naming = item.namingOptionIndex();
        archive.io(naming);
        if (archive.isLoading())
            item.setNamingOption(naming);
    }
    if (from(archive, 32))
    {
        // From 3.32 identifiers and attributes belong to this part. Before that
        // serializeObjectRecord moves the attributes itself, at a later place in the record.
        ioIdentifiers(archive, item);
        ioAttributes(archive, item);
        return;
    }
    // The identifiers have no place before 3.32. Loading has nothing to do here, so the item keeps
    // its own.
    if (archive.isSaving())
    {
        if (!item.identifier().empty())
            archive.emitWarning(
                ulvo::translate("'Identifier' field not supported in ORT versions prior to 3.32"));
        if (!item.longIdentifier().empty())
            archive.emitWarning(
                ulvo::translate("'LongIdentifier' field not supported in ORT versions prior to 3.32"));
        if (!item.displayIdentifier().empty())
            archive.emitWarning(
                ulvo::translate("'DisplayIdentifier' field not supported in ORT versions prior to 3.32"));
    }
}

void serializeObjectRecord(OrtArchive& archive, EcuObject& item)
{
    // Comes ahead of the name, so categories, item text and the naming option are read before the
    // item is named.
    serializeItemPart(archive, item);
    ioName(archive, item);
    EcuDataRef ref = item.storedDataRef();
    archive.ioComCode(ref);
    if (archive.isLoading())
        item.setDataRef(ref);
    ioFlag(archive, item, EcuObject::kFlagSigned);
    ioFlag(archive, item, EcuObject::kFlagReadOnly);
    // Profiles, old names and defaults are read into locals and moved into the item further down,
    // once all three are there.
    std::vector<std::int32_t> profiles = item.profiles();
    archive.io(profiles);
    ioFlag(archive, item, EcuObject::kFlagIgnoreInConversion);
    std::vector<ulvo::String> oldNames = item.oldNames();
    archive.io(oldNames);
    // Up to 3.31 the attributes have their place here; from 3.32 serializeItemPart has already
    // moved them, and a second call would shift the fields behind.
    if (!from(archive, 32))
        ioAttributes(archive, item);
    std::vector<std::uint8_t> defaults = item.defaultBytes();
    archive.io(defaults);
    if (archive.isLoading())
    {
        item.setProfiles(std::move(profiles));
        item.setOldNames(std::move(oldNames));
        item.setDefaultBytes(std::move(defaults));
    }
    ioRanges(archive, item, true);
    if (from(archive, 27))
        ioFlag(archive, item, EcuObject::kFlagHidden);
    if (from(archive, 30))
        ioFlag(archive, item, EcuObject::kFlagFloat);
    // Before 3.32 only the DISCRETE flag is reported here when its field is left out.
    if (from(archive, 32))
        ioLayoutFields(archive, item);
    else if (archive.isSaving() && (item.flags() & EcuObject::kFlagDiscrete) != 0)
        archive.emitWarning(ulvo::translate("DISCRETE specifier not supported in ORT verions < 3.32."));
}

namespace
{

// The body of a value record for both directions. Returns the function-table flag: whether a table
// follows when loading, or whether the item has one when saving. The caller needs it for the
// scaling tail, which comes after the fields of the item's own kind.
bool serializeComTypeFields(OrtArchive& archive, ComType& item)
{
    // Kept only to measure how much of the 124-byte record has been used when an older version is
    // padded.
    const std::size_t start = archive.position();
    ioName(archive, item);
    ioUnits(archive, item);
    EcuDataRef ref = item.storedDataRef();
    archive.ioComCode(ref);
    // The reference goes to the item before the scaling and the limits, so the data width is known
    // when those are set.
    if (archive.isLoading())
        item.setDataRef(ref);
    ioScalar(archive, item);

    ioFlag(archive, item, EcuObject::kFlagReadOnly);
    // Carries four flags in turn; its value is handed to the item right after each load, before
    // the next io call replaces it.
    bool flag = false;
    ioBool(archive, flag, item.isBitField());
    if (archive.isLoading())
        item.setBitMaskFlag(flag);
    ioFlag(archive, item, EcuObject::kFlagSigned);
    ioBool(archive, flag, item.isRealFlag());
    if (archive.isLoading())
        item.setRealFlag(flag);
    std::int16_t radix = static_cast<std::int16_t>(item.radixMode());
    archive.io(radix);
    if (archive.isLoading())
        item.setRadixMode(radix);
    ioBitMask(archive, item);
    // Four bytes saved as 0; on loading they are read to keep the position and then dropped.
    std::uint32_t reserved = 0;
    archive.io(reserved);
    bool hasTable = false;
    ioBool(archive, hasTable, item.functionTable() != nullptr);
    // Both limits are read before either is set, as setStoredLimits takes them together.
    const Var minimum = ioLimit(archive, item.storedMinimum());
    const Var maximum = ioLimit(archive, item.storedMaximum());
    if (archive.isLoading())
        item.setStoredLimits(minimum, maximum);
    // Indexes are stored as i16 and read back with their sign, so -1 stays -1.
    std::int16_t userScalar = static_cast<std::int16_t>(item.userScalarIndex());
    archive.io(userScalar);
    if (archive.isLoading())
        item.setUserScalarIndex(userScalar);
    ioBool(archive, flag, item.isReciprocal());
    if (archive.isLoading())
        item.setReciprocal(flag);
    std::int16_t enumeration = static_cast<std::int16_t>(item.enumerationIndex());
    archive.io(enumeration);
    if (archive.isLoading())
        item.setEnumerationIndex(enumeration);
    ioFormatText(archive, item);
    ioBool(archive, flag, item.isComCode());
    if (archive.isLoading())
        item.setComCodeValue(flag);

    // Before 3.16 the fields so far take 83 bytes plus the com code, and the padding fills the
    // record up to 124. Later versions have no fixed size: the newer fields follow directly. The
    // check must come after all the old fields, since the padding is worked out from the current
    // position.
    if (from(archive, 16))
        ioNewerFields(archive, item);
    else
        archive.ioPadding(kOldRecordSize - (archive.position() - start));
    if (from(archive, 28))
    {
        // A negative index means that the item has no naming option.
        std::int32_t naming = item.namingOptionIndex();
        archive.io(naming);
        if (archive.isLoading())
            item.setNamingOption(naming);
    }
    if (from(archive, 30))
        ioFlag(archive, item, EcuObject::kFlagFloat);
    // The two layout branches and the two identifier branches below share a pattern: store the
    // fields if the version has them, otherwise warn on a save and do nothing on a load.
    if (from(archive, 32))
        ioLayoutFields(archive, item);
    else if (archive.isSaving())
        warnLayoutFields(archive, item);
    if (from(archive, 34))
        ioIdentifiers(archive, item);
    else if (archive.isSaving())
        warnIdentifiers(archive, item);
    return hasTable;
}

} // namespace

// Moves the fields, then does what belongs to one direction only: warnings about dropped fields
// after a save, afterLoad after a load. The caller must still move the scaling tail, with the flag
// returned here.
bool serializeComTypeRecord(OrtArchive& archive, ComType& item)
{
    if (archive.isSaving())
    {
        const bool hasTable = serializeComTypeFields(archive, item);
        warnDroppedFields(archive, item);
        return hasTable;
    }
    // Declared outside the block so that the flag outlives the batch.
    bool hasTable = false;
    {
        // One change for the whole record rather than one per field read.
        const ComType::ChangeBatch batch(item);
        hasTable = serializeComTypeFields(archive, item);
    }
    // Runs after the batch has ended with its block, so it works on the item with the complete
    // record applied.
    item.afterLoad();
    return hasTable;
}

// Moves the function table that closes a value record. It must be the last call for the record,
// because the table has no fixed length and its flag was stored long before it.
void serializeScalingTail(OrtArchive& archive, ComType& item, bool hasTable)
{
    if (archive.isSaving())
    {
        // A save goes by the item's table and not by `hasTable`; both agree, since the record took
        // its flag from the same pointer.
        if (const FunctionTable* table = item.functionTable())
            writeFunctionTableLegacy(archive, *table);
        return;
    }
    // Without the flag no bytes follow, and reading on would take the start of the next record for
    // a table.
    if (!hasTable)
        return;
    const ulvo::RCPtr<FunctionTable> table = readFunctionTableLegacy(archive);
    item.setFunctionTable(table.get());
    // The limits were set from the record before the table was attached. Passing them through
    // their setters again applies them with the table in place.
    item.setMaximum(item.maximum());
    item.setMinimum(item.minimum());
}

void serializeOptionRecord(OrtArchive& archive, Option& option)
{
    // The record is moved while the argument is worked out, so it comes before the tail in the
    // file.
    serializeScalingTail(archive, option, serializeComTypeRecord(archive, option));
}

void serializeParameterRecord(OrtArchive& archive, Parameter& parameter)
{
    const bool hasTable = serializeComTypeRecord(archive, parameter);
    // Three bytes stand between the value record and the tail: the u16 map number and the u8 flag.
    std::uint16_t map = parameter.mapNumber();
    std::uint8_t flag = parameter.parameterFlag();
    archive.io(map);
    archive.io(flag);
    if (archive.isLoading())
    {
        parameter.setMapNumber(map);
        parameter.setParameterFlag(flag);
    }
    serializeScalingTail(archive, parameter, hasTable);
}

void serializeTableRecord(OrtArchive& archive, Table& table)
{
    const bool hasTable = serializeComTypeRecord(archive, table);
    Axis& axis = table.tableAxis();
    // `false` gives the table axis 16-bit point count and flags. The axis's user scalar is not
    // part of the block and follows as an i16.
    serializeAxisBlock(archive, axis, false);
    std::int16_t userScalar = static_cast<std::int16_t>(axis.userScalarIndex());
    archive.io(userScalar);
    if (archive.isLoading())
        axis.setUserScalarIndex(userScalar);
    serializeScalingTail(archive, table, hasTable);
}

void serializeMapRecord(OrtArchive& archive, Map& map)
{
    const bool hasTable = serializeComTypeRecord(archive, map);
    serializeAxisBlock(archive, map.xAxis(), true);
    serializeAxisBlock(archive, map.yAxis(), true);
    // Copies: a save leaves the map alone, and a load hands over all three words in one call.
    std::array<std::uint32_t, 3> words = map.mapWords();
    for (std::uint32_t& word : words)
        archive.io(word);
    std::uint8_t byte = map.mapByte();
    archive.io(byte);
    // An index of -1 goes out as 0xFFFF, and the cast to i16 at loading turns it back into -1,
    // while 5 stays 5. Without that cast 0xFFFF would become index 65535.
    std::uint16_t xScalar = static_cast<std::uint16_t>(map.xAxis().userScalarIndex());
    std::uint16_t yScalar = static_cast<std::uint16_t>(map.yAxis().userScalarIndex());
    archive.io(xScalar);
    archive.io(yScalar);
    if (archive.isLoading())
    {
        map.setMapWords(words[0], words[1], words[2]);
        map.setMapByte(byte);
        // Bit 15 set stands for none.
        map.xAxis().setUserScalarIndex(static_cast<std::int16_t>(xScalar));
        map.yAxis().setUserScalarIndex(static_cast<std::int16_t>(yScalar));
    }
    serializeScalingTail(archive, map, hasTable);
}

void serializeProfileRecord(OrtArchive& archive, Profile& profile)
{
    ulvo::String name = profile.name();
    archive.io(name);
    if (archive.isLoading())
        profile.setName(name);
}

void serializeCategoryRecord(OrtArchive& archive, Category& category)
{
    // As in serializeObjectRecord, the shared part comes before the name.
    serializeItemPart(archive, category);
    ulvo::String name = category.name();
    ulvo::String second = category.secondText();
    std::int32_t parent = category.parentIndex();
    archive.io(name);
    archive.io(second);
    archive.io(parent);
    if (archive.isLoading())
    {
        category.setName(name);
        category.setSecondText(second);
        category.setParentIndex(parent);
    }
}

void serializeOrtUnits(OrtArchive& archive, ulvo::units::UnitID& units)
{
    // Before 3.24 the file has no quantity, so one left from earlier would be combined with the
    // unit just read. Both texts are emptied before the load.
    if (archive.isLoading() && !from(archive, 24))
    {
        units.unit.clear();
        units.quantity.clear();
    }
    // Before 3.23 the unit takes six bytes. From then on it has its own length, and from 3.24 the
    // quantity follows it.
    if (!from(archive, 23))
        archive.ioFixedText(units.unit, kUnitsWidth);
    else
    {
        archive.io(units.unit);
        if (from(archive, 24))
            archive.io(units.quantity);
    }
}

void serializeDataStreamRecord(OrtArchive& archive, DataStream& stream)
{
    const bool hasTable = serializeComTypeRecord(archive, stream);
    // The word stands between the value record and the tail, where the other item kinds have their
    // own fields.
    std::uint16_t word = stream.streamWord();
    archive.io(word);
    if (archive.isLoading())
        stream.setStreamWord(word);
    serializeScalingTail(archive, stream, hasTable);
}

void serializeParameterTableRecord(OrtArchive& archive, ParameterTable& table)
{
    ulvo::String name = table.name();
    // Before 3.23 the name has a fixed field of 64 bytes, wider than the 20 bytes of other items.
    if (from(archive, 23))
        archive.io(name);
    else
        archive.ioFixedText(name, 64);
    if (archive.isLoading())
        table.setName(name);
    Axis& axis = table.tableAxis();
    std::uint16_t count = static_cast<std::uint16_t>(table.indices().size());
    // From 3.23 the table holds a complete axis and then the count. Older files hold only start,
    // step, count and source index, with the count in the middle of the axis data, so the two
    // branches cannot share those calls.
    if (from(archive, 23))
    {
        serializeFullAxis(archive, axis);
        archive.io(count);
    }
    else
    {
        double start = axis.fixedStart().toDouble(), step = axis.fixedStep().toDouble();
        archive.io(start);
        archive.io(step);
        archive.io(count);
        std::int32_t source = axis.sourceIndex();
        if (from(archive, 15))
            archive.io(source);
        else
        {
            // Before 3.15 the source index is an i16; widening it again keeps its sign, so -1
            // remains -1.
            std::int16_t narrow = static_cast<std::int16_t>(source);
            archive.io(narrow);
            source = narrow;
        }
        if (archive.isLoading())
        {
            axis.setStartValue(Var::fromDouble(start));
            axis.setStepValue(Var::fromDouble(step));
            axis.setSourceIndex(source);
        }
    }
    // The count is checked with two bytes per index before the vector is sized from it. In the
    // older form it may only happen here, after the source index has been read.
    archive.checkCount(count, 2);
    std::vector<std::int16_t> indices = table.indices();
    // On loading this gives the vector as many places as the file announces, filled by the loop
    // below; indexes beyond that number are dropped.
    indices.resize(count, 0);
    for (std::int16_t& index : indices)
        archive.io(index);
    if (archive.isLoading())
        table.setParameters(count, indices.data());
}

void serializeFullAxis(OrtArchive& archive, Axis& axis)
{
    std::uint32_t flags = axis.flags(), count = axis.pointCount();
    archive.io(flags);
    archive.io(count);
    // Flags and count are set before the rest is read, because the start and step forms are asked
    // from the axis below.
    if (archive.isLoading())
    {
        axis.setFlags(flags);
        axis.setPointCount(count);
    }
    // Moves the start or the step of the axis. From an option it is an i32 index, otherwise a
    // double, so an axis with start option 3 and a fixed step uses 4 + 8 bytes. The member pointer
    // selects the setter, and the type of the value given to it, i32 or double, keeps the two
    // cases apart.
    const auto ioEnd =
        [&](bool fromOption, std::int32_t index, const Var& fixed, void (Axis::*set)(const Var&))
    {
        if (fromOption)
        {
            archive.io(index);
            if (archive.isLoading())
                (axis.*set)(Var::fromSigned(index, Var::kI32));
            return;
        }
        double value = fixed.toDouble();
        archive.io(value);
        if (archive.isLoading())
            (axis.*set)(Var::fromDouble(value));
    };
    // The two questions are asked after the loaded flags are in place. Asked earlier, they would
    // describe the old axis, and the wrong number of bytes would be read.
    ioEnd(axis.startFromOption(), axis.startOptionIndex(), axis.fixedStart(), &Axis::setStartValue);
    ioEnd(axis.stepFromOption(), axis.stepOptionIndex(), axis.fixedStep(), &Axis::setStepValue);
    // Both indexes have 32 bits in this form, while serializeAxisBlock stores the source as i16
    // and leaves the user scalar to its caller.
    std::int32_t source = axis.sourceIndex(), userScalar = axis.userScalarIndex();
    archive.io(source);
    archive.io(userScalar);
    if (archive.isLoading())
    {
        axis.setSourceIndex(source);
        axis.setUserScalarIndex(userScalar);
    }
    if (from(archive, 23))
    {
        ulvo::units::UnitID units = axis.units();
        serializeOrtUnits(archive, units);
        if (archive.isLoading())
            axis.setUnits(units);
    }
    if (from(archive, 27))
    {
        // i32 here and i16 in serializeAxisBlock; apart from that the two forms go by the same
        // version check.
        std::int32_t channel = axis.channelOption(), tableOption = axis.tableOption();
        archive.io(channel);
        archive.io(tableOption);
        if (archive.isLoading())
        {
            axis.setChannelOption(channel);
            axis.setTableOption(tableOption);
        }
    }
    else if (archive.isSaving())
        warnAxisOptions(archive, axis);
    serializeAxisTail(archive, axis);
}

// The compact axis inside table and map records. `mapWidth` selects 32-bit count and flags for a
// map and 16-bit ones for a table; the fields after them are the same. Units and the user scalar
// index are not part of the block.
void serializeAxisBlock(OrtArchive& archive, Axis& axis, bool mapWidth)
{
    std::uint32_t count = axis.pointCount();
    std::uint32_t flags = axis.flags();
    if (mapWidth)
    {
        archive.io(count);
        archive.io(flags);
    }
    else
    {
        std::uint16_t narrowCount = static_cast<std::uint16_t>(count);
        std::uint16_t narrowFlags = static_cast<std::uint16_t>(flags);
        archive.io(narrowCount);
        archive.io(narrowFlags);
        // Taken back from the narrow values, so the setters below see what the file holds.
        count = narrowCount;
        flags = narrowFlags;
    }
    if (archive.isLoading())
    {
        axis.setFlags(flags);
        axis.setPointCount(count);
    }
    // Asked after the loaded flags are set, since the answer decides how the two floats that
    // follow are to be understood.
    const bool startOption = axis.startFromOption();
    const bool stepOption = axis.stepFromOption();
    // The field is a float in both cases: option index 3 is saved as 3.0 and turned back into an
    // index by indexFromFloat at loading. A fixed start is rounded to float precision.
    float start =
        startOption ? static_cast<float>(axis.startOptionIndex()) : toFloat32(axis.fixedStart().toDouble());
    float step =
        stepOption ? static_cast<float>(axis.stepOptionIndex()) : toFloat32(axis.fixedStep().toDouble());
    archive.io(start);
    archive.io(step);
    std::int16_t source = static_cast<std::int16_t>(axis.sourceIndex());
    archive.io(source);
    if (archive.isLoading())
    {
        // The type of the value tells the axis what it gets: an i32 is an option index, a double a
        // fixed number.
        axis.setStartValue(startOption ? Var::fromSigned(indexFromFloat(start), Var::kI32)
                                       : Var::fromDouble(start));
        axis.setStepValue(stepOption ? Var::fromSigned(indexFromFloat(step), Var::kI32)
                                     : Var::fromDouble(step));
        axis.setSourceIndex(source);
    }
    if (from(archive, 27))
    {
        std::int16_t channel = static_cast<std::int16_t>(axis.channelOption());
        std::int16_t tableOption = static_cast<std::int16_t>(axis.tableOption());
        archive.io(channel);
        archive.io(tableOption);
        if (archive.isLoading())
        {
            axis.setChannelOption(channel);
            axis.setTableOption(tableOption);
        }
    }
    else if (archive.isSaving())
        warnAxisOptions(archive, axis);
    serializeAxisTail(archive, axis);
}

namespace
{

// Length of a user scalar record before 3.16. Its fields use 83 bytes: 26 of name and units, 8 of
// gain and offset, 3 flags, 21 for each of the two drives and 4 for the base index. That leaves
// 124 bytes of padding.
constexpr std::size_t kOldUserScalarSize = 207;

// A number of the scalar: typed from 3.30, a double before.
void ioScalarNumber(OrtArchive& archive, const Var& current, UserScalar& scalar,
                    void (UserScalar::*set)(const Var&))
{
    // The setter comes in as a member pointer, so one routine serves the gain, offset, factor and
    // addend fields. It is called only when loading.
    Var value = current;
    if (from(archive, 30))
        archive.ioVar(value);
    else
    {
        double real = value.toDouble();
        archive.io(real);
        value = Var::fromDouble(real);
    }
    if (archive.isLoading())
        (scalar.*set)(value);
}

// Before 3.30 the scalar's own gain and offset are f32, while the factors and addends moved by
// ioScalarDrive are doubles. That is why they cannot go through ioScalarNumber in older versions.
void ioScalarGain(OrtArchive& archive, UserScalar& scalar)
{
    if (from(archive, 30))
    {
        ioScalarNumber(archive, scalar.fixedGain(), scalar, &UserScalar::setGain);
        ioScalarNumber(archive, scalar.fixedOffset(), scalar, &UserScalar::setOffset);
        return;
    }
    float gain = toFloat32(scalar.fixedGain().toDouble());
    float offset = toFloat32(scalar.fixedOffset().toDouble());
    archive.io(gain);
    archive.io(offset);
    if (archive.isLoading())
    {
        scalar.setGain(Var::fromDouble(gain));
        scalar.setOffset(Var::fromDouble(offset));
    }
}

// Factor, addend, multiplies flag and option of the gain or the offset.
void ioScalarDrive(OrtArchive& archive, UserScalar& scalar, bool gain)
{
    // Getter and setter must be chosen by the same flag, or a load would put an offset's number
    // into the gain.
    ioScalarNumber(archive, gain ? scalar.gainFactor() : scalar.offsetFactor(), scalar,
                   gain ? &UserScalar::setGainFactor : &UserScalar::setOffsetFactor);
    ioScalarNumber(archive, gain ? scalar.gainAddend() : scalar.offsetAddend(), scalar,
                   gain ? &UserScalar::setGainAddend : &UserScalar::setOffsetAddend);
    bool multiplies = gain ? scalar.gainMultiplies() : scalar.offsetMultiplies();
    archive.io(multiplies);
    // An option index of four bytes; with the two doubles and the flag before it, a drive takes 21
    // bytes before 3.30.
    std::int32_t option = gain ? scalar.gainOption() : scalar.offsetOption();
    archive.io(option);
    if (!archive.isLoading())
        return;
    if (gain)
    {
        scalar.setGainMultiplies(multiplies);
        scalar.setGainOption(option);
    }
    else
    {
        scalar.setOffsetMultiplies(multiplies);
        scalar.setOffsetOption(option);
    }
}

void ioScalarFlag(OrtArchive& archive, bool current, UserScalar& scalar, void (UserScalar::*set)(bool))
{
    bool value = current;
    archive.io(value);
    if (archive.isLoading())
        (scalar.*set)(value);
}

} // namespace

// Moves a whole user scalar. The place of the function table depends on the version: from 3.30 the
// flag and the table stand together after the base index, while before that the flag is among the
// early flags and the table comes at the end.
void serializeUserScalarRecord(OrtArchive& archive, UserScalar& scalar)
{
    // Start of the record, needed to work out the padding of versions before 3.16.
    const std::size_t start = archive.position();
    ioName(archive, scalar);
    ulvo::units::UnitID units = scalar.unitId();
    serializeOrtUnits(archive, units);
    if (archive.isLoading())
        scalar.setUnits(units);
    ioScalarGain(archive, scalar);
    bool enabled = scalar.isEnabled();
    archive.io(enabled);
    ioScalarFlag(archive, scalar.isRealFlag(), scalar, &UserScalar::setRealFlag);
    bool hasTable = scalar.hasTable();
    const bool typed = from(archive, 30);
    // The old place of the flag. It must be read here even though the table follows much later.
    if (!typed)
        archive.io(hasTable);
    ioScalarDrive(archive, scalar, true);
    ioScalarDrive(archive, scalar, false);
    std::int32_t base = scalar.baseIndex();
    archive.io(base);
    if (archive.isLoading())
    {
        scalar.setEnabled(enabled);
        scalar.setUserScalar(base);
    }
    ulvo::RCPtr<FunctionTable> table = scalar.table();
    if (typed)
    {
        archive.io(hasTable);
        // A load replaces the local pointer with a new table; the scalar gets it only at the end
        // of the routine.
        if (hasTable)
            serializeFunctionTable(archive, table);
    }
    else if (!from(archive, 16))
        archive.ioPadding(kOldUserScalarSize - (archive.position() - start));
    // Begins with the scalar's own option, so a file before 3.27, which has no such field, leaves
    // it unchanged when it is set below. The format text works the same way.
    std::int32_t unitsOption = scalar.unitsOption();
    if (from(archive, 27))
        archive.io(unitsOption);
    ulvo::String format = scalar.formatText();
    if (from(archive, 29) && (typed || archive.version() == ortV3(29)))
        archive.io(format);
    // Older versions keep the table outside the fixed part, behind the padding and the later
    // fields, because its length varies.
    if (!typed && hasTable)
    {
        if (archive.isSaving())
            writeFunctionTableLegacy(archive, *table);
        else
            table = readFunctionTableLegacy(archive);
    }
    // The last fields of the record, so they also come after the function table.
    if (from(archive, 33))
    {
        ioScalarFlag(archive, scalar.isHidden(), scalar, &UserScalar::setHidden);
        ioIdentifiers(archive, scalar);
        ioAttributes(archive, scalar);
    }
    if (archive.isLoading())
    {
        scalar.setUnitsOption(unitsOption);
        scalar.setFormatText(format);
        // Without the flag an earlier table is removed, so the scalar does not keep one that the
        // file lacks.
        scalar.setTable(hasTable ? table.get() : nullptr);
    }
}

// Layout: u16 count, then the raw minimum and maximum and the raw entries as i32, then the same
// for the real values as f32. Raws and reals are two separate blocks, so the entries are walked
// twice. With 3 entries this makes 2 + 5 * 4 + 5 * 4 = 42 bytes.
void writeFunctionTableLegacy(OrtArchive& archive, const FunctionTable& table)
{
    const std::vector<FunctionTable::Entry>& entries = table.entries();
    // The count field has 16 bits, so more than 65535 entries stop the save before any part of
    // this table is written.
    if (entries.size() > std::numeric_limits<std::uint16_t>::max())
        throw ulvo::ArchiveException(
            ulvo::translate("Too many entries in a scaling table for this ORT version"));
    std::uint16_t count = static_cast<std::uint16_t>(entries.size());
    archive.io(count);
    // The limits stand before the entries, at places 0 and 1 of the block, which is where the
    // reader expects them.
    std::int32_t raws[2] = {toInt32Field(table.minRaw()), toInt32Field(table.maxRaw())};
    archive.write(raws, sizeof raws);
    for (const FunctionTable::Entry& entry : entries)
    {
        std::int32_t raw = toInt32Field(entry.raw);
        archive.io(raw);
    }
    float reals[2] = {toReal4(table.minReal()), toReal4(table.maxReal())};
    archive.write(reals, sizeof reals);
    for (const FunctionTable::Entry& entry : entries)
    {
        float real = toReal4(entry.real);
        archive.io(real);
    }
}

ulvo::RCPtr<FunctionTable> readFunctionTableLegacy(OrtArchive& archive)
{
    std::uint16_t count = 0;
    archive.io(count);
    // There are count + 2 pairs of 8 bytes, an i32 and an f32 each. The number is checked before
    // the vectors are sized from it, and it is widened first, so that 65535 + 2 does not wrap.
    archive.checkCount(std::uint64_t{count} + 2, 8);
    std::vector<std::int32_t> raws(std::size_t{count} + 2);
    std::vector<float> reals(std::size_t{count} + 2);
    archive.read(raws.data(), raws.size() * 4);
    archive.read(reals.data(), reals.size() * 4);
    // The count passed on leaves out the two limits, although both arrays begin with them.
    return ulvo::RCPtr<FunctionTable>(new FunctionTable(count, raws.data(), reals.data()));
}

void serializeFunctionTable(OrtArchive& archive, ulvo::RCPtr<FunctionTable>& table)
{
    // A load fills a new table, so other holders of the old one do not see it change. When saving,
    // the pointer must refer to a table, as it is dereferenced below.
    if (archive.isLoading())
        table = ulvo::RCPtr<FunctionTable>(new FunctionTable);
    FunctionTable& t = *table;
    // Fields older files lack stay at the values of a new table.
    if (from(archive, 32))
    {
        bool interpolate = t.interpolate();
        ulvo::String errorText = t.errorText();
        Var errorValue = t.errorValue();
        archive.io(interpolate);
        archive.io(errorText);
        archive.ioVar(errorValue);
        if (archive.isLoading())
        {
            t.setInterpolate(interpolate);
            t.setErrorText(errorText);
            t.setErrorValue(errorValue);
        }
    }
    if (from(archive, 33))
    {
        bool isSigned = t.isSigned();
        archive.io(isSigned);
        if (archive.isLoading())
            t.setSigned(isSigned);
    }
    Var minRaw = t.minRaw(), maxRaw = t.maxRaw(), minReal = t.minReal(), maxReal = t.maxReal();
    if (from(archive, 30))
    {
        archive.ioVar(minRaw);
        archive.ioVar(maxRaw);
        archive.ioVar(minReal);
        archive.ioVar(maxReal);
    }
    else
    {
        // Here the older form takes 24 bytes: two i32 raw limits and two double real limits.
        // writeFunctionTableLegacy stores the real ones as f32 instead, so the two layouts cannot
        // be exchanged.
        std::int32_t raws[2] = {toInt32Field(minRaw), toInt32Field(maxRaw)};
        double reals[2] = {minReal.toDouble(), maxReal.toDouble()};
        archive.io(raws[0]);
        archive.io(raws[1]);
        archive.io(reals[0]);
        archive.io(reals[1]);
        if (archive.isLoading())
        {
            minRaw = Var::fromSigned(raws[0], Var::kI32);
            maxRaw = Var::fromSigned(raws[1], Var::kI32);
            minReal = Var::fromDouble(reals[0]);
            maxReal = Var::fromDouble(reals[1]);
        }
    }
    std::vector<FunctionTable::Entry> entries = t.entries();
    archive.io(entries);
    if (archive.isLoading())
    {
        // The entries go in first and the limits after them, so the limits from the file are the
        // ones that remain.
        t.setEntries(std::move(entries));
        t.setMinRaw(minRaw);
        t.setMaxRaw(maxRaw);
        t.setMinReal(minReal);
        t.setMaxReal(maxReal);
    }
}

// The old form has no name and no ranges: a count, then a 16-bit value, a byte length and OEM text
// for each entry.
void serializeOldEnumerationRecord(OrtArchive& archive, Enumeration& enumeration)
{
    if (archive.isSaving())
    {
        const std::vector<Enumeration::Entry>& entries = enumeration.entries();
        std::uint16_t count = static_cast<std::uint16_t>(std::min<std::size_t>(entries.size(), 0xFFFF));
        archive.io(count);
        for (std::uint16_t i = 0; i < count; ++i)
        {
            std::int16_t value = static_cast<std::int16_t>(toInt32Field(entries[i].value));
            const std::wstring wide = entries[i].text.ToStdWstring();
            std::string bytes;
            // Converted before the length is taken, because the file counts bytes of the OEM text
            // and not characters.
            platform::wideToMultiByte(OrtArchive::kOemCodePage, wide.data(), wide.size(), bytes);
            // Held to 0x7FFF because the reader takes the length as a signed number and refuses
            // negative ones. Exactly this many bytes are written, so the next entry starts where
            // the reader looks for it.
            std::uint16_t length = static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size(), 0x7FFF));
            archive.io(value);
            archive.io(length);
            archive.write(bytes.data(), length);
        }
        return;
    }
    std::int16_t count = 0;
    archive.io(count);
    std::string bytes;
    for (std::int16_t i = 0; i < count; ++i)
    {
        std::int16_t value = 0, length = 0;
        archive.io(value);
        archive.io(length);
        // Must come before the resize: cast to an unsigned size, -1 would ask for an enormous
        // buffer.
        if (length < 0)
            throw ulvo::Exception(ulvo::translate("Enumeration: Invalid length value"));
        // One buffer serves all entries; a length of 0 gives an empty text.
        bytes.resize(static_cast<std::size_t>(length));
        archive.read(bytes.data(), bytes.size());
        std::wstring wide;
        platform::multiByteToWide(OrtArchive::kOemCodePage, bytes.data(), bytes.size(), wide);
        enumeration.addEntry(Var::fromSigned(value, Var::kI16), ulvo::String(wide));
    }
}

void serializeEnumerationRecord(OrtArchive& archive, Enumeration& enumeration)
{
    ulvo::String name = enumeration.name();
    archive.io(name);
    std::vector<Enumeration::Entry> entries = enumeration.entries();
    archive.io(entries);
    if (archive.isLoading())
    {
        enumeration.setName(name);
        for (const Enumeration::Entry& entry : entries)
        {
            // The stored entry has one form for single values and ranges. An undefined range end
            // marks a single value, and the two kinds are added through different calls.
            if (entry.rangeEnd.type() != Var::kUndefined)
                enumeration.addRange(entry.value, entry.rangeEnd, entry.text);
            else
                enumeration.addEntry(entry.value, entry.text);
        }
    }
    if (from(archive, 32))
    {
        ulvo::String invalid = enumeration.invalidText();
        archive.io(invalid);
        if (archive.isLoading())
            enumeration.setInvalidText(invalid);
    }
    else if (archive.isSaving() && enumeration.invalidText() != L"-")
        archive.emitWarning(
            ulvo::translate("Enumeration: invalid string not supported in ORT versions prior to 3.32"));
    // Enumerations got the shared item part only in 3.33, so it stands at the end of their record,
    // whereas objects and categories begin with it.
    if (from(archive, 33))
    {
        serializeItemPart(archive, enumeration);
        return;
    }
    // What follows only reports fields that a save before 3.33 leaves out; a load has nothing more
    // to read.
    if (!archive.isSaving())
        return;
    if (!enumeration.attributes().empty())
        archive.emitWarning(
            ulvo::translate("Enumeration: Attributes not supported in Ort file versions < 3.33"));
    if (!enumeration.identifier().empty())
        archive.emitWarning(
            ulvo::translate("Enumeration: 'Identifier' field not supported in ORT versions prior to 3.33"));
    if (!enumeration.longIdentifier().empty())
        archive.emitWarning(ulvo::translate(
            "Enumeration: 'LongIdentifier' field not supported in ORT versions prior to 3.33"));
    if (!enumeration.displayIdentifier().empty())
        archive.emitWarning(ulvo::translate(
            "Enumeration: 'DisplayIdentifier' field not supported in ORT versions prior to 3.33"));
}

} // namespace ulvocom
