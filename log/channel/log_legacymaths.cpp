/*
 * Converts the maths items of a Brindle5 storage document into maths channel definitions.
 * LegacyMathsFile::open starts a session and readEntries fills one LegacyMathsEntry per item while
 * that session lives. fillLibrary works later from the entries alone, passing each through
 * toChannelInfo. A formula that fails does not stop the others: its error text travels in the
 * definition's sourceText.
 */
#include "log_legacymaths.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_exception.h"

#include <algorithm>

namespace ryn
{

namespace
{

constexpr std::uint16_t kLegacyMathsItem = 107;
constexpr std::uint16_t kLegacyEquationSlot = 65;
constexpr std::uint16_t kLegacyVidName = 1002;
constexpr std::int32_t kLegacyRealType = 72;
// The document is read, never written back.
constexpr std::int32_t kLegacyOpenForReading = BL5_LOCATION_SAVE_PATH;

} // namespace

void LegacyMathsEntry::read(BL5_Item item)
{
    Brindle5::Item::readUtf16(item, kLegacyVidName, name);
    // Cleared first because an item without a usable equation skips readEquation; a reused entry
    // would otherwise keep its previous formula.
    tokens.clear();
    inputNames.clear();
    const BL5_Item equation = BL5_getReference(item, kLegacyEquationSlot);
    if (equation && !BL5_isItemDetached(equation))
        readEquation(equation);
    readInputNames(item);
}

ulvo::String LegacyMathsEntry::writeScript(ulvo::String& text) const
{
    LegacyMathsConversion conversion;
    ulvo::String failure;
    try
    {
        // A failed parse shows either in the status or as an exception; both end up in the same
        // returned text.
        const MathCompileStatus status = conversion.parse(tokens);
        if (!status.ok)
            failure = status.message;
    }
    catch (const ulvo::Exception& e)
    {
        // What was built before the syntax error is still written.
        failure = e.message();
    }
    // Stands outside the try, so an exception from write reaches the caller; fillLibrary catches
    // it.
    conversion.write(text, &inputNames);
    return failure;
}

void LegacyMathsEntry::scriptText(ulvo::String& text) const
{
    writeScript(text);
}

void LegacyMathsEntry::toChannelInfo(LogChannelInfo& info) const
{
    info.name = name;
    info.flags.maths = 1;
    // Maths values are computed doubles, never raw logged words.
    info.flags.raw = 0;
    info.setRawType(kLegacyRealType);
    ulvo::String script;
    // When this throws, the name and maths marks are already set, but the script and range
    // assignments below are not reached.
    info.sourceText = writeScript(script);
    info.script = script;
    info.flags.autoRange = autoRange ? 1 : 0;
    // The two limits may come in either order: 10 and -5 give the range -5 to 10.
    info.rangeMin = std::min(minimum, maximum);
    info.rangeMax = std::max(minimum, maximum);
    info.ensureSensor();
    LogSensorInfo& sensor = *info.sensor();
    sensor.typeCode = kLegacyRealType;
    sensor.size = 8;
    sensor.min = minimum;
    sensor.max = maximum;
}

void convertLegacyMathsItem(BL5_Item item, LogChannelInfo& info)
{
    LegacyMathsEntry entry;
    entry.read(item);
    entry.toChannelInfo(info);
}

bool LegacyMathsFile::open(const ulvo::String& path)
{
    const std::u16string wide = Brindle5::toUtf16(path);
    BL5_Location location{};
    location.kind = kLegacyOpenForReading;
    // The location holds only a pointer into wide, which must therefore outlive the open call.
    location.data = const_cast<char16_t*>(wide.c_str());
    Brindle5::Session session;
    if (session.open(location) != BL5_OK)
        return false;
    return readEntries(BL5_getRoot(session.handle()));
}

bool LegacyMathsFile::readEntries(BL5_Item root)
{
    // A negative count would become a huge size in the cast below, so it is taken as no items.
    const int count = std::max(0, BL5_getItemCount(root, kLegacyMathsItem));
    entries.assign(static_cast<std::size_t>(count), LegacyMathsEntry());
    for (int i = 0; i < count; ++i)
    {
        const BL5_Item item = BL5_getItem(root, kLegacyMathsItem, i);
        // With five items and the third detached, entries 0 and 1 are read and 2 to 4 stay as
        // assigned above.
        if (!item || BL5_isItemDetached(item))
            break;
        entries[static_cast<std::size_t>(i)].read(item);
    }
    return true;
}

void LegacyMathsFile::fillLibrary(MathLibrary& library) const
{
    library.clearChannels();
    for (const LegacyMathsEntry& entry : entries)
    {
        const LogChannelInfo::Ptr info = LogChannelInfo::create();
        try
        {
            entry.toChannelInfo(*info);
        }
        catch (const ulvo::Exception& e)
        {
            info->sourceText = e.message();
        }
        // Each info is a new object, so addChannel, which refuses only an object already listed,
        // takes every one.
        library.addChannel(info);
    }
}

} // namespace ryn
