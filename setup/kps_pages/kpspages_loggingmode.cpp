/*
 * Reduces a logger's conditions to two flags, start and stop, and picks one of four texts from
 * them.
 */
#include "kpspages_loggingmode.h"

#include "setup_item.h"
#include "setup_kpsids.h"

#include "ulvo_stringarg.h"

namespace ryn
{
namespace
{

constexpr std::uint16_t kVidConditionKind = 8043;

} // namespace

ulvo::String loggingModeText(BL5_Item logger)
{
    bool start = false;
    bool stop = false;
    const kps::Item item(logger);
    const int count = item.childCount(kps::TID_CONDITION);
    for (int i = 0; i < count; ++i)
    {
        // A missing enabled value reads as 0, so that condition is skipped.
        const kps::Item condition = item.child(kps::TID_CONDITION, i);
        if (!condition || condition.valueOr<std::uint8_t>(kps::VID_PRESENT, 0) == 0)
            continue;
        // A missing kind reads as 0 and counts as a start condition. Enabled kinds 0 and 1
        // together set both flags, just as a single kind 2 does.
        const std::uint16_t kind = condition.valueOr<std::uint16_t>(kVidConditionKind, 0);
        start = start || kind == 0 || kind == 2;
        stop = stop || kind == 1 || kind == 2;
    }
    if (start && stop)
        return ulvo::translate("Logging enabled by start/stop conditions");
    if (start)
        return ulvo::translate("Log until power-off when start condition is met");
    if (stop)
        return ulvo::translate("Log from power-on until stop condition is met");
    return ulvo::translate("Logging always enabled");
}

} // namespace ryn
