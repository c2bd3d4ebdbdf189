/*
 * Turns a run list document into a LogRunList: the file is opened in a session, its root is
 * searched for the run list item, and each run item below becomes one record. Values are read by
 * id and exact size, and missing ones fall back to zero, an empty text or an older id. Tick counts
 * become nanoseconds on the way.
 */
#include "log_logrunlistfile.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include <cstring>
#include <limits>
#include <string>

namespace ryn
{
namespace
{

constexpr std::uint16_t kRunListItem = 272;
constexpr std::uint16_t kRunItem = 110;
constexpr std::uint16_t kTargetZoneValue = 2032;
constexpr std::uint16_t kRtcZoneValue = 2033;
// The loggers that write this file keep the run number there.
constexpr std::uint16_t kRunNumberValue = 1041;
constexpr std::uint16_t kLengthTicksValue = 13524;
constexpr std::uint16_t kTickRateValue = 13514;
constexpr std::uint16_t kDataStartValue = 13510;
constexpr std::uint16_t kDataStartValueOld = 10069;
constexpr std::uint16_t kDataEndValue = 13516;
constexpr std::uint16_t kDataEndValueOld = 10070;
constexpr std::uint16_t kYearValue = 1073;
constexpr std::uint16_t kMonthValue = 1072;
constexpr std::uint16_t kDayValue = 1071;
constexpr std::uint16_t kHourValue = 1070;
constexpr std::uint16_t kMinuteValue = 1069;
constexpr std::uint16_t kSecondValue = 1068;
constexpr std::uint16_t kMillisecondValue = 1067;
// Opens the UTF-16 path for reading.
constexpr std::int32_t kRunListOpenFlags = 2;

// The value when the library gives exactly that many bytes.
template<class T>
bool runListValue(BL5_Item item, std::uint16_t vid, T& value)
{
    // Read into a temporary, so a missing value or one of another size leaves the caller's
    // variable untouched.
    T read{};
    if (BL5_getValue(item, vid, &read, sizeof read) != static_cast<int>(sizeof read))
        return false;
    value = read;
    return true;
}

// A missing value and a stored zero look the same to the caller.
template<class T>
T runListValueOr0(BL5_Item item, std::uint16_t vid)
{
    T value{};
    runListValue(item, vid, value);
    return value;
}

std::string runListText(BL5_Item item, std::uint16_t vid)
{
    std::string text;
    if (!Brindle5::Item::getUtf8(item, vid, text))
        text.clear();
    return text;
}

std::uint64_t runListPosition(BL5_Item item, std::uint16_t vid, std::uint16_t olderVid)
{
    // The 64-bit value wins unless it is missing or zero; then the 32-bit one under the older id
    // is widened. With neither present the position is 0.
    const std::uint64_t position = runListValueOr0<std::uint64_t>(item, vid);
    return position != 0 ? position : runListValueOr0<std::uint32_t>(item, olderVid);
}

ulvo::SYSTEMTIME runListStart(BL5_Item item)
{
    ulvo::SYSTEMTIME start{};
    const std::uint8_t month = runListValueOr0<std::uint8_t>(item, kMonthValue);
    const std::uint8_t day = runListValueOr0<std::uint8_t>(item, kDayValue);
    // Without a month or day the start stays all zero, which isUnknownStart recognises, even if
    // the item holds a year or a time.
    if (month == 0 || day == 0)
        return start;
    start.wYear = runListValueOr0<std::uint16_t>(item, kYearValue);
    start.wMonth = month;
    start.wDay = day;
    start.wHour = runListValueOr0<std::uint8_t>(item, kHourValue);
    start.wMinute = runListValueOr0<std::uint8_t>(item, kMinuteValue);
    start.wSecond = runListValueOr0<std::uint8_t>(item, kSecondValue);
    start.wMilliseconds = runListValueOr0<std::uint16_t>(item, kMillisecondValue);
    return start;
}

LogRunItem runListRun(BL5_Item item, int position)
{
    LogRunItem run;
    std::uint16_t number = 0;
    // The fallback is the item's index, which counts from 0.
    run.number = runListValue(item, kRunNumberValue, number) ? number : position;
    // The file holds no lap beacon count.
    run.lapBeacons = -1;
    run.length = TimeValue(logRunLengthNanoseconds(runListValueOr0<std::int64_t>(item, kLengthTicksValue),
                                                   runListValueOr0<std::int64_t>(item, kTickRateValue)));
    run.dataStart = runListPosition(item, kDataStartValue, kDataStartValueOld);
    run.dataEnd = runListPosition(item, kDataEndValue, kDataEndValueOld);
    run.start = runListStart(item);
    run.download = true;
    return run;
}

} // namespace

std::int64_t logRunLengthNanoseconds(std::int64_t ticks, std::int64_t rate)
{
    if (rate < 0)
        return 0;
    // The product needs 128 bits: at a billion per tick, 64 bits overflow beyond about 9.2 billion
    // ticks. For example, 5 ticks at rate 2 give 2500000000, 3 ticks at rate 7 give 428571428, and
    // 1500 ticks at rate 0 give 1500000000.
    const __int128 length =
        rate == 0 ? static_cast<__int128>(ticks) * 1000000 : static_cast<__int128>(ticks) * 1000000000 / rate;
    // Tested while still 128 bits wide, since narrowing first would hide the overflow.
    if (length > std::numeric_limits<std::int64_t>::max() ||
        length < std::numeric_limits<std::int64_t>::min())
        return 0;
    return static_cast<std::int64_t>(length);
}

bool readLogRunListFile(const ulvo::String& path, LogRunList& list)
{
    const std::u16string wide = Brindle5::toUtf16(path);
    BL5_Location location{};
    location.kind = kRunListOpenFlags;
    // The location only points into `wide`, which therefore has to outlive the open call.
    location.data = const_cast<char16_t*>(wide.c_str());
    Brindle5::Session session;
    if (session.open(location) != BL5_OK)
        return false;
    // The list is filled while the session is still open, because the root comes from its handle.
    readLogRunList(BL5_getRoot(session.handle()), list);
    return true;
}

void readLogRunList(BL5_Item root, LogRunList& list)
{
    const BL5_Item runList = BL5_getItem(root, kRunListItem, 0);
    // Leaves before anything is assigned, so the list keeps its former zone names and runs.
    if (!runList || BL5_isItemDetached(runList))
        return;
    list.targetTimeZone = runListText(runList, kTargetZoneValue);
    list.rtcTimeZone = runListText(runList, kRtcZoneValue);
    const int count = BL5_getItemCount(runList, kRunItem);
    for (int position = 0; position < count; ++position)
    {
        const BL5_Item item = BL5_getItem(runList, kRunItem, position);
        // Ends the list at the first run item that cannot be had; the runs appended before it
        // stay.
        if (!item || BL5_isItemDetached(item))
            break;
        list.runs.push_back(runListRun(item, position));
    }
}

} // namespace ryn
