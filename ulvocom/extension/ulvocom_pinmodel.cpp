/*
 * Supplies the table rows from which a pin, PWM output or switch number is chosen, and converts
 * between such numbers and their labels. Each derived model builds its rows in rebuild and then
 * calls indexRows, which maps numbers to rows. Routing details come from the extension through
 * fillRow; a region change clears them and rowAt fills them again on the next read, while a change
 * of the extension runtime rebuilds the rows altogether.
 */
#include "ulvocom_pinmodel.h"

#include "ulvocom_ecuobject.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"
#include "ulvocom_var_convert.h"

#include "ulvo_stringarg.h"

#include <cmath>

namespace ulvocom
{
namespace
{

using Ext = ZorAzaExtension;

constexpr int kColumns = 4;
const FindOptions kAnyCase{false, true};

// Pads with zeros up to the width, so number 5 with width 2 gives "Analog 05".
ulvo::String numbered(const wchar_t* format, std::int32_t number, int width = 0)
{
    return ulvo::String(format).arg(number, width, 10, L'0');
}

ulvo::String widened(const std::string& utf8)
{
    return ulvo::fromUtf8(utf8.c_str());
}

// 0 empty, 2 "Switches...", 1 "Switch..." otherwise, 3 any other name.
int rankOf(const ulvo::String& name)
{
    if (name.empty())
        return 0;
    // Must be tested before "Switch", which is a prefix of it.
    if (name.StartsWith(L"Switches"))
        return 2;
    return name.StartsWith(L"Switch") ? 1 : 3;
}

} // namespace

// Only connects the signals. Rows are built by the derived constructors, because a call from here
// would not reach their overrides of rebuild. Without a calibration nothing is connected.
PinModel::PinModel(ICalibration* calibration) : m_calibration(calibration)
{
    if (!calibration)
        return;
    calibration->regionChanged.connect(this, [this] { resetUsage(); });
    calibration->extensionRuntimeChanged.connect(this, [this] { rebuild(); });
}

PinModel::~PinModel() = default;

const ZorAzaExtension* PinModel::extension() const
{
    const ICalibration* owner = calibration();
    return owner ? owner->extension() : nullptr;
}

bool PinModel::validIndex(const ulvo::ModelIndex& index) const
{
    return index.row() >= 0 && index.row() < rowCount() && index.column() >= 0 && index.column() < kColumns;
}

int PinModel::rowCount(const ulvo::ModelIndex&) const
{
    return static_cast<int>(m_rows.size());
}

int PinModel::columnCount(const ulvo::ModelIndex&) const
{
    return kColumns;
}

ulvo::String PinModel::columnHeaderText(int column, const ulvo::ModelIndex&) const
{
    const wchar_t* const headers[] = {firstHeader(), L"Routing", L"PU / PD", L"Connector Pin"};
    return column >= 0 && column < kColumns ? ulvo::translate(headers[column]) : ulvo::String();
}

const PinModel::Row* PinModel::rowAt(int index) const
{
    // Reading a row arms resetUsage again, which otherwise returns at once after its first run.
    m_resetDone = false;
    if (index < 0 || index >= rowCount())
        return nullptr;
    Row& row = m_rows[static_cast<std::size_t>(index)];
    // Filling happens in a const method because the rows act as a cache. A row without an
    // extension stays uncomputed and is tried again on each read.
    if (!row.usage.computed)
        fillRow(row);
    return &row;
}

ulvo::String PinModel::text(const ulvo::ModelIndex& index, int role) const
{
    const Row* row = validIndex(index) ? rowAt(index.row()) : nullptr;
    if (!row || (role != kDisplayRole && role != kToolTipRole))
        return {};
    const int column = index.column();
    // The pin column has its own tool tip, which differs from the cell text in showing the long
    // resource names; it is handled before the general tool tip below.
    if (column == 3)
    {
        if (row->pinId.empty())
            return {};
        ulvo::String pin = ulvo::translate(L"Pin ") + row->pinId;
        const ulvo::String& resources = role == kDisplayRole ? row->shortResources : row->longResources;
        if (!resources.empty())
            pin += L" [" + resources + L"]";
        return pin;
    }
    // Errors displace the list of users in the tool tip, so a problem is seen first.
    if (role == kToolTipRole)
        return row->usage.errors.empty() ? row->usage.users : row->usage.errors;
    switch (column)
    {
    case 0:
        return row->label;
    case 1:
        return row->usage.users;
    default:
        return row->usage.pullupText;
    }
}

// Colours apply only to rows whose usage is marked as shared; other rows keep the view's own
// colours.
bool PinModel::roleValue(const ulvo::ModelIndex& index, int role, std::uint32_t& colour) const
{
    const Row* row = validIndex(index) ? rowAt(index.row()) : nullptr;
    if (!row || !row->usage.shared)
        return false;
    const std::uint32_t usage = row->usage.colour;
    if (role == kBackgroundRole)
    {
        colour = usage;
        return true;
    }
    if (role != kTextColourRole)
        return false;
    // Red is in the lowest byte and blue in the third. The weighted brightness then picks the text
    // colour: pure red gives 76, and 255 - 76 = 179 is at least 128, so the text is white; yellow
    // gives 225, which leaves 30, so it is black.
    const double red = usage & 0xFF;
    const double green = (usage >> 8) & 0xFF;
    const double blue = (usage >> 16) & 0xFF;
    const int y = static_cast<int>(0.587 * green + 0.299 * red + 0.114 * blue);
    colour = 255 - y >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
    return true;
}

ulvo::String PinModel::nameForValue(std::int32_t number) const
{
    // The index also covers negated numbers where the model asked for them, so -5 finds the row of
    // 5. A number without a row is shown as plain digits.
    const auto found = m_index.find(number);
    if (found == m_index.end())
        return ulvo::String() << number;
    if (isInverted(number))
        return ulvo::translate(L"!%0 (Inverted)").arg(found->second->label);
    return found->second->label;
}

// The reverse of nameForValue for labels, ignoring case; of two rows with the same label the first
// wins. Plain labels are tried before the inverted form. Unknown text gives 0, which is
// indistinguishable from the row numbered 0.
std::int32_t PinModel::valueForName(const ulvo::String& text) const
{
    for (const Row& row : m_rows)
        if (row.label.CmpNoCase(text) == 0)
            return row.number;
    if (!text.StartsWith(L"!"))
        return 0;
    // Measured on the translated suffix, so its translation must be as long as the ending of the
    // translated "!%0 (Inverted)", or the name is cut in the wrong place.
    const std::size_t cut = ulvo::translate(L" (Inverted)").length();
    // Keeps the unsigned subtraction below from wrapping around on short text.
    if (text.length() < 1 + cut)
        return 0;
    // The suffix is cut by its length, not compared.
    const ulvo::String name = text.Mid(1, text.length() - 1 - cut);
    for (const Row& row : m_rows)
        if (row.label.CmpNoCase(name) == 0)
            return -row.number;
    return 0;
}

void PinModel::resetUsage()
{
    if (m_resetDone)
        return;
    m_resetDone = true;
    for (Row& row : m_rows)
        row.usage.clear();
}

// The index points into the row vector, so both are emptied together.
void PinModel::clearRows()
{
    m_rows.clear();
    m_index.clear();
}

// Call it after the last row has been added, since growing the vector moves the rows and would
// leave the pointers dangling.
void PinModel::indexRows(bool withNegatives)
{
    m_index.clear();
    for (Row& row : m_rows)
        m_index[row.number] = &row;
    if (withNegatives)
        for (Row& row : m_rows)
            m_index.try_emplace(-row.number, &row);
}

void PinModel::fillFrom(Row& row, const Ext::Pin* pin, const Ext::Pin& standIn,
                        const ulvo::String& suffix) const
{
    ICalibration* owner = calibration();
    if (!pin)
    {
        row.usage.compute(owner, standIn);
        return;
    }
    row.pinId = widened(pin->id) + suffix;
    row.shortResources = pin->resourceTextShort();
    row.longResources = pin->resourceText();
    row.usage.compute(owner, *pin);
}

A2DPinModel::A2DPinModel(ICalibration* calibration) : PinModel(calibration)
{
    rebuild();
}

void A2DPinModel::rebuild()
{
    clearRows();
    const Ort* definition = calibration() ? calibration()->definition() : nullptr;
    for (std::int32_t i = 0; definition && i < 128; ++i)
    {
        const ulvo::String name = numbered(L"Analog %0", i, 2);
        const Parameter* parameter = definition->findParameter(name, kAnyCase);
        // The first gap ends the list, so a definition with "Analog 00" to "Analog 15" gives 16
        // rows even if "Analog 17" exists.
        if (!parameter)
            break;
        const ulvo::String input = parameter->attribute(L"input_name");
        // The input name from the definition is preferred for the label; without one, the
        // parameter's name is repeated there.
        Row row(i, name, ulvo::String(L"A%0: %1").arg(i).arg(input.empty() ? name : input));
        row.item = parameter;
        fillRow(row);
        m_rows.push_back(std::move(row));
    }
    m_lowest = 0;
    m_highest = 127;
    indexRows(false);
}

void A2DPinModel::fillRow(Row& row) const
{
    // The method also runs on rows that were filled before, so old texts must go first; otherwise
    // they would survive when no pin is found any more.
    row.pinId.clear();
    row.shortResources.clear();
    row.longResources.clear();
    const ZorAzaExtension* ext = extension();
    if (!ext)
        return;
    Ext::Pin standIn;
    standIn.a2d = row.number;
    fillFrom(row, ext->findPinByA2d(row.number), standIn);
}

OutPinModel::OutPinModel(ICalibration* calibration) : PinModel(calibration)
{
    rebuild();
}

void OutPinModel::rebuild()
{
    clearRows();
    m_rows.emplace_back(0, ulvo::translate(L"Unassigned"));
    for (std::int32_t i = 1; i <= 126; ++i)
    {
        Row row(i, numbered(L"O%0", i));
        fillRow(row);
        m_rows.push_back(std::move(row));
    }
    m_lowest = -128;
    m_highest = 127;
    // Negative numbers are indexed because an output number can also be given inverted.
    indexRows(true);
}

void OutPinModel::fillRow(Row& row) const
{
    row.pinId.clear();
    row.shortResources.clear();
    row.longResources.clear();
    const ZorAzaExtension* ext = extension();
    if (!ext)
        return;
    const Ext::Pin* pin = ext->findPinByOutPin(row.number);
    // Number 0 is the "Unassigned" row. Marking it as computed avoids a search for users of output
    // 0, unless the extension does describe such a pin.
    if (!pin && row.number == 0)
    {
        row.usage.computed = true;
        return;
    }
    Ext::Pin standIn;
    standIn.outPin = row.number;
    fillFrom(row, pin, standIn);
}

PwmPinModel::PwmPinModel(ICalibration* calibration) : PinModel(calibration)
{
    rebuild();
}

void PwmPinModel::rebuild()
{
    clearRows();
    m_rows.emplace_back(0, ulvo::translate(L"Unassigned"));
    const Ort* definition = calibration() ? calibration()->definition() : nullptr;
    std::int32_t count = 0;
    for (std::int32_t n = 1; definition; ++n)
    {
        const Option* pwm = definition->findOption(numbered(L"PWM%0", n), kAnyCase);
        const Option* out = definition->findOption(numbered(L"Out PWM%0", n), kAnyCase);
        // Either option is enough for a row; the list ends at the first number for which both are
        // absent.
        if (!pwm && !out)
            break;
        Row row(n, numbered(L"PWM %0", n));
        // Must be set before fillRow, which reads the output number from it.
        row.outPwmOption = out;
        fillRow(row);
        m_rows.push_back(std::move(row));
        count = n;
    }
    // The range follows the rows found: three of them allow -3 to 3.
    m_lowest = -count;
    m_highest = count;
    indexRows(true);
}

void PwmPinModel::fillRow(Row& row) const
{
    row.pinId.clear();
    row.shortResources.clear();
    row.longResources.clear();
    if (row.number == 0)
    {
        row.usage.computed = true;
        return;
    }
    const ZorAzaExtension* ext = extension();
    if (!ext)
        return;
    if (const Ext::Pin* pin = ext->findPinByPwm(row.number))
    {
        const ulvo::String out = pin->outPin ? numbered(L" (O%0)", *pin->outPin) : ulvo::String();
        fillFrom(row, pin, *pin, out);
        return;
    }
    Ext::Pin standIn;
    standIn.pwm = row.number;
    // The fraction is cut off, so 3.9 selects output 3; 0 means that no output is set.
    const std::int32_t outPin =
        row.outPwmOption ? detail::trunc32(std::trunc(row.outPwmOption->readReal({}).toDouble())) : 0;
    if (outPin != 0)
    {
        if (const Ext::Pin* carrier = ext->findPinByOutPin(outPin))
            return fillFrom(row, carrier, *carrier, numbered(L" (O%0)", outPin));
        row.pinId = numbered(L"(O%0)", outPin);
        standIn.outPin = outPin;
    }
    row.usage.compute(calibration(), standIn);
}

SwitchModel::SwitchModel(ICalibration* calibration) : PinModel(calibration)
{
    rebuild();
}

// The row order matters: "Always OFF" and "Always ON" take places 0 and 1, so switch k stands at k
// + 1, and readGroups relies on that.
void SwitchModel::rebuild()
{
    clearRows();
    Row off(0, ulvo::translate(L"Always OFF"));
    off.stateText = ulvo::translate(L"OFF");
    m_rows.push_back(std::move(off));
    Row on(-128, ulvo::translate(L"Always ON"));
    on.stateText = ulvo::translate(L"ON");
    m_rows.push_back(std::move(on));
    for (std::int32_t k = 1; k <= 127; ++k)
        m_rows.emplace_back(k, numbered(L"S%0", k));
    // Both naming schemes number the switches from 1, so groups found by the second call replace
    // the rows that the first one wrote.
    readGroups(L"Switches#%0");
    readGroups(L"Switches group %0");
    for (Row& row : m_rows)
        fillRow(row);
    indexRows(true);
}

// Gives each bit of the group parameters the next switch number and looks for the most telling
// name among the definition items that share its memory.
void SwitchModel::readGroups(const wchar_t* pattern)
{
    const Ort* definition = calibration() ? calibration()->definition() : nullptr;
    if (!definition)
        return;
    std::int32_t k = 1;
    for (std::int32_t g = 1; g <= 17; ++g)
    {
        const Parameter* group = definition->findParameter(numbered(pattern, g), kAnyCase);
        // A gap in the group numbers is skipped and uses up no switch numbers, because k advances
        // only for bits of groups that exist.
        if (!group)
            continue;
        ItemRangeIndex::Items items;
        definition->itemsInRange(group->dataRef(), items);
        const std::uint32_t bits = 8 * group->byteSize();
        for (std::uint32_t b = 0; b < bits; ++b, ++k)
        {
            const ulvo::String prefix = numbered(L"S%0", k) + L": ";
            Row best(k, ulvo::String(), numbered(L"S%0", k));
            // The remainder keeps the shift below 64, as the language requires for a 64-bit value.
            const std::uint64_t bit = std::uint64_t{1} << (b % 64);
            for (const EcuObject* item : items)
            {
                if (item == group)
                    continue;
                const ulvo::String shown = item->displayName(definition->currentCalibration());
                const std::uint64_t mask = item->bitMask();
                Row candidate;
                // An item without a mask covers more than this bit, so the bit number is added to
                // its name. An item with a mask counts only if the mask is exactly this bit: for b
                // = 3 that is 8, while a mask of 12 is passed over.
                if (mask == 0)
                {
                    const ulvo::String name = shown + ulvo::translate(L", Bit %0").arg(b);
                    candidate = Row(k, name, prefix + name);
                }
                else if (mask == bit)
                    candidate = Row(k, shown, prefix + shown, mask);
                else
                    continue;
                // Only a higher rank replaces the best so far, so the first item of equal rank
                // stays. A name such as "Fuel pump" has rank 3 and beats "Switches A, Bit 3" with
                // rank 2.
                if (rankOf(candidate.name) > rankOf(best.name))
                    best = candidate;
            }
            // The row points to the group itself, whichever item supplied the name, since the bit
            // lies in the group's memory.
            best.item = group;
            best.bitMask = bit;
            const std::size_t at = static_cast<std::size_t>(k) + 1;
            // Groups can hold more bits than the 127 prepared rows: 17 groups of one byte reach
            // switch 136, which needs place 137.
            if (at >= m_rows.size())
                m_rows.resize(at + 1);
            m_rows[at] = std::move(best);
        }
    }
}

void SwitchModel::fillRow(Row& row) const
{
    row.pinId.clear();
    row.shortResources.clear();
    row.longResources.clear();
    const ZorAzaExtension* ext = extension();
    if (!ext)
        return;
    const Ext::Pin* pin = ext->findPinBySwitch(row.number);
    // "Always OFF" has number 0 and gets no search for users, unless the extension describes a pin
    // for it.
    if (!pin && row.number == 0)
    {
        row.usage.computed = true;
        return;
    }
    Ext::Pin standIn;
    standIn.swt = row.number;
    fillFrom(row, pin, standIn);
}

} // namespace ulvocom
