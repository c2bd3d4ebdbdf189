/*
 * Turns cell indices into ECU addresses and raw ECU bytes into typed values, and back. A loaded
 * read goes from the cell through cellOffset and elementDataRef to an address, fetches the bytes
 * from the calibration and decodes them in valueFromRaw; extractRaw is the reverse. Value type,
 * raw layout with its byte mask, and axis sizes are derived on demand and kept in mutable members,
 * so a setter that changes one of their inputs has to drop the matching one. A bit field is not
 * moved down to bit 0 by its mask: masks, limits and steps all work on the field in place.
 */
#include "ulvocom_ecuobject.h"

#include "ulvocom_axis.h"

#include "ulvocom_enumeration.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_ort.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <tuple>

namespace ulvocom
{

namespace
{

// C++ leaves a shift of a 64-bit value by 64 or more undefined, so such counts give 0 here.
std::uint64_t shiftedLeft(std::uint64_t value, unsigned count)
{
    return count >= 64 ? 0 : value << count;
}

std::uint64_t shiftedRight(std::uint64_t value, unsigned count)
{
    return count >= 64 ? 0 : value >> count;
}

// For 2 bytes this gives 0xFFFF. Eight bytes need their own case because 1 << 64 is undefined.
std::uint64_t lowBytesMask(std::uint32_t bytes)
{
    return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
}

// Whether a byte order is the identity or a plain reversal of its bytes, which need no byte walk.
EcuObject::RawLayout::Order orderKind(const std::array<std::uint8_t, 8>& order, std::uint8_t count)
{
    bool same = true;
    bool reversed = true;
    for (std::uint8_t i = 0; i < count; ++i)
    {
        same = same && order[i] == i;
        reversed = reversed && order[i] == count - 1 - i;
    }
    // A count of 1 with order {0} passes both tests; Same wins, which spares the byte swap. With
    // count 2, the order {1, 0} gives Reversed.
    return same       ? EcuObject::RawLayout::Order::Same
           : reversed ? EcuObject::RawLayout::Order::Reversed
                      : EcuObject::RawLayout::Order::Mapped;
}

// Integers below 64 bits as signed 64-bit values, so that a step below 0 is not wrapped.
Var widened(const Var& raw)
{
    Var wide = raw;
    // Floating values need no widening, and 8-byte integers keep their type because a signed
    // 64-bit value could not hold the upper half of the unsigned range.
    if (!raw.isFloating() && raw.size() < 8)
        wide.convertTo(Var::kI64);
    return wide;
}

// Opens an update bracket of a calibration for a scope.
class ChangeBracket
{
public:
    explicit ChangeBracket(ICalibration& calibration) : m_calibration(calibration)
    {
        m_calibration.beginChange();
    }
    // Closing in the destructor pairs endChange with beginChange on each way out of the scope, an
    // exception included.
    ~ChangeBracket() { m_calibration.endChange(); }
    // A copy would call endChange a second time for a single beginChange.
    ChangeBracket(const ChangeBracket&) = delete;
    ChangeBracket& operator=(const ChangeBracket&) = delete;

private:
    ICalibration& m_calibration;
};

} // namespace

// Extras and the sharing list are duplicated, so the two objects own separate blocks. Value type,
// layout and sizes are left at their empty defaults, and the copy derives them again on first use.
EcuObject::EcuObject(const EcuObject& other)
    : OrtItem(other), m_ref(other.m_ref), m_padding(other.m_padding), m_flags(other.m_flags),
      m_endianMode(other.m_endianMode), m_bitShift(other.m_bitShift),
      m_extras(other.m_extras ? std::make_unique<Extras>(*other.m_extras) : nullptr),
      m_validMinimum(other.m_validMinimum), m_validMaximum(other.m_validMaximum),
      m_indexMode(other.m_indexMode),
      m_sharing(other.m_sharing ? std::make_unique<std::vector<const EcuObject*>>(*other.m_sharing) : nullptr)
{
}

// Only setters should come through here, since the call allocates. Readers test m_extras and fall
// back to kNoProfiles, kNoBytes or an undefined Var.
EcuObject::Extras& EcuObject::extras()
{
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    return *m_extras;
}

const std::vector<std::int32_t> EcuObject::kNoProfiles;
const std::vector<std::uint8_t> EcuObject::kNoBytes;

void EcuObject::accept(ulvo::Visitor& visitor)
{
    // A visitor that does not handle EcuObject is offered the item as a plain OrtItem.
    if (!ulvo::visitAs<EcuObject>(visitor, *this))
        OrtItem::accept(visitor);
}

// Multiplies the axis counts, so axes of 8 and 6 points give 48. An item without axes has one
// cell, a null axis is passed over, and one empty axis makes the total 0.
std::uint32_t EcuObject::cellCount(ICalibration* calibration) const
{
    std::uint32_t count = 1;
    for (std::uint32_t i = dimensionCount(calibration); i-- > 0;)
        if (const MetaObject* source = axis(i, calibration))
            count *= source->cellCount(calibration);
    return count;
}

Var EcuObject::readValue(const Dimensions& cell, std::uint8_t* state, ICalibration* calibration) const
{
    ICalibration* context = resolve(calibration);
    if (!context)
    {
        if (state)
            *state = ICalibration::kNoCalibration;
        return {};
    }
    // The item holds no ECU bytes, so the calibration does the read and is given the state
    // pointer, which may be null.
    return context->readItemValue(*this, cell, state);
}

// Unlike readValue, this finds the address and decodes the bytes itself and reports no state. A
// missing calibration and a cell outside the item both give an undefined Var.
Var EcuObject::readLoadedValue(const Dimensions& cell, ICalibration* calibration) const
{
    ICalibration* context = resolve(calibration);
    if (!context)
        return {};
    const EcuDataRef ref = elementDataRef(cell, context);
    return ref.hasAddress() ? valueFromRaw(context->peekRaw(ref)) : Var();
}

bool EcuObject::writeValue(const Var& raw, const Dimensions& cell, std::uint8_t state,
                           ICalibration* calibration)
{
    ICalibration* context = resolve(calibration);
    // The value is clamped and converted before the calibration sees it. Without a calibration
    // nothing is written and the result is false.
    return context && context->writeItemValue(*this, toRawType(raw), cell, state, 1);
}

// Tries enumeration, then boolean, then plain number, then bit field. The order matters: a one-bit
// item with an enumeration must step through its names, not toggle.
Var EcuObject::stepRaw(const Var& raw, int steps, const Dimensions& cell, ICalibration* calibration) const
{
    if (steps == 0)
        return raw;
    ICalibration* context = resolve(calibration);
    if (const Enumeration* names = enumeration(context))
    {
        Var stepped = names->stepRaw(toReal(raw, cell, context), steps, {}, context);
        // An unsigned item cannot hold a negative enumeration value, so the result is cut to the
        // stored width: -1 in a one-byte item becomes 0xFF before it is turned back into a raw
        // value.
        if (!isSigned(context))
            stepped = Var(stepped.payload() & lowBytesMask(storedDataRef().byteCount), stepped.type());
        return toRaw(stepped, cell, context);
    }
    if (isBoolean(context))
    {
        if (steps < 0)
            return Var::fromUnsigned(0, Var::kU32);
        // Only the direction of the step counts. With mask 0x08 a step up gives 8, because the
        // flag keeps its place in the value.
        return bitMask() != 0 ? Var::fromUnsigned(bitMask(), Var::kU64) : Var::fromUnsigned(1, Var::kU32);
    }
    const std::uint32_t type = valueType(context);
    if (bitMask() == 0)
    {
        Var moved = widened(raw) + Var::fromSigned(steps);
        // Clamping comes before the conversion, which would otherwise wrap. For an unsigned byte,
        // 250 plus 10 is 260 and is held at 255, and 0 minus 1 is -1 and is held at 0. Only the
        // limit in the direction of the step is applied.
        moved = steps < 0 ? std::max(moved, Var::minOf(type)) : std::min(moved, Var::maxOf(type));
        moved.convertTo(type);
        return moved;
    }
    // Isolates the lowest set bit of the mask, which is what one step is worth in place. Mask 0xF0
    // gives 0x10, so a step up from 0x30 reaches 0x40.
    const std::uint64_t unit = bitMask() & (~bitMask() + 1);
    const Var moved = widened(raw) + Var::fromSigned(std::int64_t{steps} * static_cast<std::int64_t>(unit));
    if (isSigned(context))
    {
        const Var low = rawMinimum(context);
        const Var high = rawMaximum(context);
        if (steps < 0 && moved < low)
            return low;
        if (steps > 0 && moved > high)
            return high;
    }
    else
    {
        // Anything under one unit, negative results included, has left the field at the bottom and
        // becomes 0. At the top, the mask with all its bits set is the largest value the field can
        // hold.
        if (steps < 0 && moved.signedPayload() < static_cast<std::int64_t>(unit))
            return Var(0, type);
        if (steps > 0 && moved > Var::fromUnsigned(bitMask()))
            return Var(bitMask(), type);
    }
    // Drops bits that the given raw value carried outside the field.
    return Var(moved.payload() & bitMask(), type);
}

void EcuObject::toText(ulvo::String& out, const Var& raw, const Dimensions&, int, ICalibration*) const
{
    // The base form prints the raw value itself; cell, precision and calibration play no part.
    out.clear();
    raw.toString(out, 16);
}

Var EcuObject::fromText(const ulvo::String& text, const Dimensions&, bool* ok,
                        ICalibration* calibration) const
{
    return Var::fromTextAs(text, valueType(calibration), ok);
}

void EcuObject::rawRange(Var* minimum, Var* maximum, ICalibration* calibration) const
{
    if (minimum)
        *minimum = rawMinimum(calibration);
    if (maximum)
        *maximum = rawMaximum(calibration);
}

void EcuObject::range(Var* minimum, Var* maximum, const Dimensions&, bool, ICalibration* calibration) const
{
    // Converts the raw limits with an empty cell, so one range serves the whole item. The base
    // toReal returns an undefined Var, so the limits carry meaning only where a derived class
    // converts.
    if (minimum)
        *minimum = toReal(rawMinimum(calibration), {}, calibration);
    if (maximum)
        *maximum = toReal(rawMaximum(calibration), {}, calibration);
}

Dimensions EcuObject::layoutSizes(ICalibration* calibration) const
{
    Dimensions sizes;
    sizes.resize(std::min(dimensionCount(calibration), Dimensions::kCapacity));
    for (std::uint32_t i = 0; i < sizes.count(); ++i)
    {
        MetaObject* source = axis(i, calibration);
        // A missing axis counts as 0 here, although cellCount passes over it.
        sizes[i] = source ? source->cellCount(calibration) : 0;
        // A static layout keeps room for the most points the axis can have.
        const Axis* points = source && hasStaticLayout() ? source->asAxis() : nullptr;
        // A maximum of 0 leaves the present point count in place.
        if (points && points->maxPointCount() != 0)
            sizes[i] = points->maxPointCount();
    }
    return sizes;
}

std::int64_t EcuObject::cellOffset(const Dimensions& cell, ICalibration* calibration) const
{
    // The empty cell stands for the first element. dataRef relies on this to get the start address
    // of an item that has axes.
    if (cell.empty())
        return 0;
    const std::int64_t offset = Dimensions::toOffset(stampedLayoutSizes(calibration), cell, m_indexMode);
    if (offset < 0 || !hasStaticLayout())
        return offset;
    // Room past an axis's present points is no cell.
    for (std::uint32_t i = 0; i < cell.count(); ++i)
    {
        // With room for 8 points and 5 present, index 6 has a valid offset in the reserved memory
        // but is still refused.
        const MetaObject* source = axis(i, calibration);
        if (!source || cell[i] >= source->cellCount(calibration))
            return -1;
    }
    return offset;
}

Dimensions EcuObject::stampedLayoutSizes(ICalibration* calibration) const
{
    ICalibration* context = resolve(calibration);
    // Without a calibration there is no change counter to compare with, so the sizes are worked
    // out afresh and not kept.
    if (!context)
        return layoutSizes(calibration);
    const std::uint32_t revision = context->changeCounter();
    const std::uint32_t generation = owner() ? owner()->changeCount() : 0;
    // m_sizesReady must be tested first: m_sizes is null until the first use, and the flag is set
    // only after it has been made and filled.
    if (!m_sizesReady || context != m_sizes->calibration.get() || revision != m_sizes->revision ||
        generation != m_sizes->generation)
    {
        if (!m_sizes)
            m_sizes = std::make_unique<SizesCache>();
        m_sizes->sizes = layoutSizes(calibration);
        m_sizes->calibration = context;
        m_sizes->revision = revision;
        m_sizes->generation = generation;
        m_sizesReady = true;
    }
    return m_sizes->sizes;
}

EcuDataRef EcuObject::elementDataRef(const Dimensions& cell, ICalibration* calibration) const
{
    if (!m_ref.hasAddress())
        return m_ref;
    const std::int64_t offset = cellOffset(cell, calibration);
    // A cell outside the item names no memory, so nothing reads or writes before the item.
    const std::uint32_t stride = m_ref.byteCount + m_padding;
    // Unsigned arithmetic is used because addresses from 0x80000000 up are negative as
    // std::int32_t, and signed overflow is undefined. At address 0x1000, with 2-byte elements and
    // 2 bytes of padding, offset 3 gives 0x1000 + 3 * 4 = 0x100C.
    const std::int32_t address = offset < 0
                                     ? EcuDataRef::kNoAddress
                                     : static_cast<std::int32_t>(static_cast<std::uint32_t>(m_ref.address) +
                                                                 static_cast<std::uint32_t>(offset) * stride);
    // Built whole, not patched: a reference stored in parts and returned in one register stalls
    // the load that returns it.
    return EcuDataRef{address, m_ref.byteCount, m_ref.page};
}

std::uint32_t EcuObject::valueType(ICalibration* calibration) const
{
    // 0 means not decided yet. Once a type is found it is returned whatever calibration is passed,
    // until clearDerived resets it.
    if (m_valueType != 0)
        return m_valueType;
    const std::uint32_t count = m_ref.byteCount;
    m_valueType = [&]() -> std::uint32_t
    {
        // Tested first, so a com code item ignores the float and sign flags. Counts 2, 3 and 4 map
        // to kComCode16 plus 0, 1 and 2.
        if (isComCode(calibration) && count >= 2 && count <= 4)
            return Var::kComCode16 + (count - 2);
        // The float flag on another byte count has no effect, and the item falls through to the
        // integer types.
        if ((m_flags & kFlagFloat) != 0 && (count == 4 || count == 8))
            return count == 4 ? Var::kFloat : Var::kDouble;
        const std::uint32_t sign = (m_flags & kFlagSigned) != 0 ? Var::kSignedBit : 0;
        if (count == 1)
            return hasAttribute(L"bool") ? Var::kBool : 1 | sign;
        // An integer type code is its byte count, joined with the sign bit when signed. Other
        // sizes give 0, no type.
        if (count == 2 || count == 3 || count == 4 || count == 8)
            return count | sign;
        return 0;
    }();
    return m_valueType;
}

bool EcuObject::isBoolean(ICalibration* calibration) const
{
    // A mask of exactly one bit makes an item boolean whatever its value type.
    return valueType(calibration) == Var::kBool || std::popcount(bitMask()) == 1;
}

Enumeration* EcuObject::enumeration(ICalibration*) const
{
    // A negative index means no enumeration, which is what the base enumerationIndex returns.
    const std::int32_t index = enumerationIndex();
    OrtItem* item = owner() && index >= 0 ? owner()->itemAt(ItemKind::kEnumeration, index) : nullptr;
    return item ? item->asEnumeration() : nullptr;
}

void EcuObject::onCalibrationBound(ICalibration*)
{
    // The byte order may come from a region or from the definition's default, and a change there
    // does not reach this item's setters. The layout is therefore dropped and made anew here.
    m_layoutReady = false;
    m_sizesReady = false;
    layout();
}

const EcuObject::RawLayout& EcuObject::makeLayout() const
{
    const std::uint32_t type = valueType();
    // An item of no known type takes its size from the data reference. If that is 0 too, the
    // defaults of RawLayout stand: identity order, full mask, count 8.
    const std::uint32_t count = type != 0 ? Var::sizeOf(type) : m_ref.byteCount;
    RawLayout fresh;
    fresh.type = type;
    EcuRaw mask;
    if (count != 0)
    {
        const std::array<std::uint8_t, 8> order = endianByteOrder(
            static_cast<int>(endianMode()), static_cast<int>(std::min<std::uint32_t>(count, 8)));
        std::copy(order.begin(), order.end(), fresh.order.begin());
        fresh.count = static_cast<std::uint8_t>(std::min<std::uint32_t>(count, 8));
        fresh.kind = orderKind(fresh.order, fresh.count);
        std::tie(fresh.fieldMask, fresh.signBit) = fieldMasks();
        // The sign of the bit shift picks the direction, so at most one of the two counts is not
        // 0.
        fresh.leftShift = static_cast<std::uint8_t>(m_bitShift > 0 ? m_bitShift : 0);
        fresh.rightShift = static_cast<std::uint8_t>(m_bitShift < 0 ? -m_bitShift : 0);
        if (bitMask() != 0)
        {
            mask = EcuRaw(count);
            // The bit mask applies to the shifted value, so the shifts are undone to find the
            // stored bits. With a shift of -4 and mask 0x0F the stored bits are 0xF0.
            const std::uint64_t bits =
                shiftedRight(shiftedLeft(bitMask(), fresh.rightShift), fresh.leftShift);
            // Places each mask byte where the byte order puts it: with order {1, 0}, the low byte
            // of the mask lands in raw byte 1. Entries beyond the item's size are passed over.
            for (std::uint32_t i = 0; i < 8; ++i)
                if (fresh.order[i] < count)
                    mask.bytes[fresh.order[i]] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
    }
    // Layout and raw mask are stored together and the flag is set last, so an exception earlier on
    // leaves the layout marked as not ready.
    m_layout = fresh;
    m_rawMask = mask;
    m_layoutReady = true;
    return m_layout;
}

std::pair<std::uint64_t, std::uint64_t> EcuObject::fieldMasks() const
{
    const std::uint32_t type = valueType();
    const std::uint32_t count = type != 0 ? Var::sizeOf(type) : m_ref.byteCount;
    if (count == 0)
        return {~std::uint64_t{0}, 0};
    const std::uint64_t field = bitMask() != 0 ? bitMask() : lowBytesMask(count);
    const bool signedType = !Var::isFloating(type) && Var::isSigned(type);
    // The sign bit is the highest bit of the field: for 0xF0 there are 56 leading zeros, and 63 -
    // 56 gives bit 7, 0x80. The field cannot be 0 here, as the size is at least 1, so the shift
    // stays in range.
    return {field, signedType ? std::uint64_t{1} << (63 - std::countl_zero(field)) : 0};
}

Var EcuObject::valueFromRaw(const EcuRaw& raw) const
{
    const RawLayout& l = layout();
    std::uint64_t value = 0;
    if (l.kind == RawLayout::Order::Mapped)
    {
        for (std::uint32_t i = 0; i < 8; ++i)
            if (l.order[i] < 8)
                value |= std::uint64_t{raw.bytes[l.order[i]]} << (8 * i);
    }
    else
    {
        std::memcpy(&value, raw.bytes.data(), sizeof value);
        // Makes raw byte 0 the lowest byte of the value on a big-endian host too, as the steps
        // below expect.
        if constexpr (std::endian::native == std::endian::big)
            value = __builtin_bswap64(value);
        value &= lowBytesMask(l.count);
        // The swap leaves the wanted bytes at the top, and the shift brings them down. Bytes 12 34
        // load as 0x3412, swap to 0x1234 followed by six zero bytes, and shift right by 48 to
        // 0x1234. makeLayout keeps count between 1 and 8, so the shift stays below 64.
        if (l.kind == RawLayout::Order::Reversed)
            value = __builtin_bswap64(value) >> (8 * (8 - l.count));
    }
    value = shiftedRight(shiftedLeft(value, l.leftShift), l.rightShift) & l.fieldMask;
    // Sets all bits above the sign bit. With sign bit 0x80, 0xF0 becomes -16. A sign bit of 0,
    // used for unsigned and floating types, never passes the test.
    if ((value & l.signBit) != 0)
        value |= ~(l.signBit | (l.signBit - 1));
    return Var(value, l.type);
}

EcuRaw EcuObject::extractRaw(const Var& value) const
{
    const RawLayout& l = layout();
    EcuRaw raw(Var::sizeOf(valueType()));
    // Undoes valueFromRaw back to front: field mask first, then the shifts reversed. Bits outside
    // the field come out as 0, so a write of this result has to go under rawMask to keep its
    // neighbours.
    const std::uint64_t bits =
        shiftedRight(shiftedLeft(value.payload() & l.fieldMask, l.rightShift), l.leftShift);
    for (std::uint32_t i = 0; i < 8; ++i)
        if (l.order[i] < raw.count)
            raw.bytes[l.order[i]] = static_cast<std::uint8_t>(bits >> (8 * i));
    return raw;
}

void EcuObject::addressToIndices(std::int64_t address, Dimensions& out, ICalibration* calibration) const
{
    out.clear();
    const std::int64_t stride = std::int64_t{m_ref.byteCount} + m_padding;
    // The cleared list is the answer when there is no address, when the address lies before the
    // item, and when the stride is 0, which would divide by zero.
    if (!m_ref.hasAddress() || address < static_cast<std::int64_t>(m_ref.start()) || stride == 0)
        return;
    out.resize(std::min(dimensionCount(calibration), Dimensions::kCapacity));
    // The division rounds down, so an address inside an element or in its padding gives that
    // element: 14 bytes past the start with a stride of 4 is element 3.
    offsetToIndices((address - static_cast<std::int64_t>(m_ref.start())) / stride, out.data(), out.count(),
                    calibration);
}

void EcuObject::offsetToIndices(std::int64_t offset, std::uint32_t* out, std::uint32_t capacity,
                                ICalibration* calibration) const
{
    Dimensions::offsetToAxes(layoutSizes(calibration), offset, out, capacity, m_indexMode);
}

std::uint32_t EcuObject::byteSize(ICalibration* calibration) const
{
    const std::uint32_t stride = Var::sizeOf(valueType(calibration)) + m_padding;
    const std::uint32_t cells = cellCount(calibration);
    // No padding follows the last element: three 2-byte elements with 2 bytes of padding take 4 *
    // 3 - 2 = 10 bytes. An item with no cells still reports one stride.
    return cells == 0 ? stride : stride * cells - m_padding;
}

void EcuObject::viewRange(Var* minimum, Var* maximum, ICalibration* calibration) const
{
    if (!hasViewRange())
    {
        range(minimum, maximum, {}, false, calibration);
        return;
    }
    // The view limits are raw values and are cut to the raw range before conversion. A view
    // maximum of 300 on an unsigned byte without a mask is treated as 255.
    if (minimum)
        *minimum = toReal(std::max(m_extras->viewMinimum, rawMinimum(calibration)), {}, calibration);
    if (maximum)
        *maximum = toReal(std::min(m_extras->viewMaximum, rawMaximum(calibration)), {}, calibration);
}

bool EcuObject::isInProfiles(const std::vector<std::int32_t>& profiles) const
{
    for (const std::int32_t profile : profiles)
    {
        // Negative entries are special: -3 is passed over, -2 accepts any item, and -1 accepts
        // items that have no profiles. Other numbers must be in the item's own list.
        if (profile == -3)
            continue;
        if (profile == -2)
            return true;
        const std::vector<std::int32_t>& held = m_extras ? m_extras->profiles : kNoProfiles;
        if (profile == -1 ? held.empty() : std::find(held.begin(), held.end(), profile) != held.end())
            return true;
    }
    // An empty request accepts the item, but a list holding only -3 does not, because it is not
    // empty.
    return profiles.empty();
}

void EcuObject::setBitMask(std::uint64_t mask)
{
    OrtItem::setBitMask(mask);
    // The raw mask is rebuilt along with the layout. Value type and axis sizes do not depend on
    // the bit mask and stay.
    m_layoutReady = false;
}

bool EcuObject::conflictsWith(const EcuObject& other) const
{
    if (&other == this || !overlaps(other))
        return false;
    // Two bit fields may share bytes as long as their masks have no common bit, such as 0x0F and
    // 0xF0. If either item has no mask, the overlap alone is a conflict.
    if (bitMask() != 0 && other.bitMask() != 0)
        return (bitMask() & other.bitMask()) != 0;
    return true;
}

EcuDataRef EcuObject::dataRef() const
{
    EcuDataRef ref = elementDataRef({}, nullptr);
    ref.byteCount = byteSize();
    return ref;
}

void EcuObject::setSigned(bool isSigned)
{
    // Going through setFlags drops the kept value type, which depends on the sign flag.
    setFlags(isSigned ? m_flags | kFlagSigned : m_flags & ~kFlagSigned);
}

void EcuObject::attributesChanged()
{
    clearDerived();
}

void EcuObject::setEndianMode(std::uint32_t mode)
{
    m_endianMode = mode;
    m_layoutReady = false;
}

void EcuObject::setBitShift(std::int16_t shift)
{
    m_bitShift = shift;
    m_layoutReady = false;
}

std::uint32_t EcuObject::endianMode() const
{
    if (m_endianMode != 0)
        return m_endianMode;
    const Ort* ort = owner();
    if (!ort)
        return 0;
    // A region whose mode is 0 has none of its own and leaves the choice to the definition's
    // default.
    if (const Region* region = ort->regionAt(m_ref.address, m_ref.page); region && region->endianMode() != 0)
        return region->endianMode();
    return ort->defaultEndianMode();
}

Region* EcuObject::region(ICalibration*) const
{
    return owner() ? owner()->findRegionForAddress(m_ref) : nullptr;
}

void EcuObject::renumberProfile(std::int32_t from, std::int32_t to)
{
    if (m_extras)
        std::replace(m_extras->profiles.begin(), m_extras->profiles.end(), from, to);
}

void EcuObject::setValidRange(const Var& minimum, const Var& maximum)
{
    m_validMinimum = minimum;
    m_validMaximum = maximum;
}

void EcuObject::setViewRange(const Var& minimum, const Var& maximum)
{
    const auto unset = [](const Var& v) { return v.type() == Var::kUndefined && v.payload() == 0; };
    // Avoids making Extras just to hold two unset ends. When Extras exist, unset ends are stored
    // and so remove an earlier view range.
    if (!m_extras && unset(minimum) && unset(maximum))
        return;
    extras().viewMinimum = minimum;
    extras().viewMaximum = maximum;
}

void EcuObject::viewRangeBounds(Var* minimum, Var* maximum) const
{
    if (minimum)
        *minimum = m_extras ? m_extras->viewMinimum : Var();
    if (maximum)
        *maximum = m_extras ? m_extras->viewMaximum : Var();
}

const EcuRaw& EcuObject::rawMask() const
{
    // Called for its effect: m_rawMask is current only after the layout has been made.
    layout();
    return m_rawMask;
}

Var EcuObject::rawMinimum(ICalibration* calibration) const
{
    const std::uint32_t type = valueType(calibration);
    // Floating types use a fixed span of 1e10 either way, not the limits of the type, and ignore
    // the bit mask.
    if (type == Var::kFloat)
        return Var::fromFloat(-1e10f);
    if (type == Var::kDouble)
        return Var::fromDouble(-1e10);
    if (bitMask() == 0)
        return Var::minOf(type);
    // A signed field's smallest value is its sign bit alone; the type's minimum may lie outside it.
    return applyMask(isSigned(calibration) ? Var(signBitMask(), type) : Var::minOf(type));
}

Var EcuObject::rawMaximum(ICalibration* calibration) const
{
    const std::uint32_t type = valueType(calibration);
    if (type == Var::kFloat)
        return Var::fromFloat(1e10f);
    if (type == Var::kDouble)
        return Var::fromDouble(1e10);
    const Var maximum = Var::maxOf(type);
    if (bitMask() == 0)
        return maximum;
    // Shifting the mask right clears the sign bit, and masking again drops the bit that slid out
    // below the field. 0x0F gives 7; 0xF0 gives 0x78 and then 0x70.
    if (isSigned(calibration))
        return Var((bitMask() >> 1) & maximum.payload() & bitMask(), type);
    return applyMask(maximum);
}

Var EcuObject::toRawType(const Var& value) const
{
    if (value.type() == 0)
        return value;
    const std::uint32_t type = valueType();
    Var result = value;
    // Clamped before the conversion, so 300 becomes 255 in an unsigned byte and does not wrap.
    if (type != Var::kDouble && type != 0)
        result = std::clamp(result, Var::minOf(type), Var::maxOf(type));
    result.convertTo(type);
    return result;
}

Var EcuObject::applyMask(const Var& raw) const
{
    const RawLayout& l = layout();
    std::uint64_t value = raw.payload() & l.fieldMask;
    if ((value & l.signBit) != 0)
        value |= ~(l.signBit | (l.signBit - 1));
    // Keeps the type of the value passed in, where valueFromRaw uses the layout's type. No shift
    // is applied, as the value is already in its shifted form.
    return Var(value, raw.type());
}

bool EcuObject::overlaps(const EcuObject& other) const
{
    return sharesBytes(dataRef(), other.dataRef());
}

bool EcuObject::overlapsRange(const EcuDataRef& ref) const
{
    const EcuDataRef own = dataRef();
    if (!sharesBytes(own, ref))
        return false;
    if (bitMask() == 0)
        return true;
    const EcuRaw& mask = rawMask();
    const std::uint64_t stride = std::uint64_t{m_ref.byteCount} + m_padding;
    // Only the bytes both references hold count.
    const std::uint64_t first = std::max(own.start(), ref.start());
    const std::uint64_t last = std::min(own.end(), ref.end());
    for (std::uint64_t address = first; address < last; ++address)
    {
        // Reduces the address to a place within one element, since the mask repeats with each
        // stride. With a stride of 4 and only mask byte 0 set, offset 4 counts and offset 5 does
        // not. Places past the mask are padding.
        const std::uint64_t position = stride == 0 ? 0 : (address - own.start()) % stride;
        if (position < mask.count && mask.bytes[position] != 0)
            return true;
    }
    return false;
}

const std::vector<const EcuObject*>& EcuObject::sharingItems() const
{
    // The search uses the address at the first call, and clearDerived does not drop the list, so
    // ask only once the items have been placed.
    if (!m_sharing)
    {
        auto sharing = std::make_unique<std::vector<const EcuObject*>>();
        if (const Ort* ort = owner())
            for (const EcuObject* item : ort->objectsAt(dataRef()))
                if (item != this)
                    sharing->push_back(item);
        m_sharing = std::move(sharing);
    }
    return *m_sharing;
}

EcuRaw EcuObject::defaultElement(std::uint32_t index) const
{
    const std::size_t n = m_ref.byteCount;
    const std::vector<std::uint8_t>& defaults = defaultBytes();
    const std::size_t have = defaults.size();
    std::size_t from = 0;
    std::size_t count = have;
    // With 2-byte elements and 6 default bytes, index 1 takes bytes 2 and 3, while index 3 would
    // need 8 bytes and gives an empty result.
    if (have > n)
    {
        from = std::size_t{index} * n;
        count = have < from + n ? 0 : n;
    }
    EcuRaw raw(static_cast<std::uint32_t>(count));
    // When nothing is copied, the start of the list is used, because merely forming an iterator
    // past its end is undefined.
    std::copy_n(defaults.begin() + static_cast<std::ptrdiff_t>(count == 0 ? 0 : from), count,
                raw.bytes.begin());
    return raw;
}

void EcuObject::writeDefaults(ICalibration* calibration)
{
    ICalibration* context = resolve(calibration);
    const std::vector<std::uint8_t>& defaults = defaultBytes();
    if (!context || defaults.empty())
        return;
    // An empty raw mask means there are no neighbouring bits to keep, so the bytes go out in one
    // write.
    if (rawMask().count == 0)
    {
        context->writeBytes(
            EcuDataRef{m_ref.address, static_cast<std::uint32_t>(defaults.size()), m_ref.page}, defaults, 4,
            0);
        return;
    }
    const std::uint32_t count = m_ref.byteCount;
    if (count == 0)
        return;
    // Groups the element writes below into one change of the calibration.
    const ChangeBracket bracket(*context);
    // The division drops a partial element at the end: 5 bytes of 2-byte elements write two.
    for (std::size_t i = 0; i < defaults.size() / count; ++i)
    {
        EcuDataRef ref = m_ref;
        ref.address = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_ref.address) +
                                                static_cast<std::uint32_t>(i) * (count + m_padding));
        EcuRaw raw(count);
        std::copy_n(defaults.begin() + static_cast<std::ptrdiff_t>(i * count), count, raw.bytes.begin());
        // Writing under the raw mask leaves the bits of other fields in the same bytes as they
        // are.
        context->writeRawMasked(ref, raw, rawMask(), 4, 0);
    }
}

// Does nothing when the calibration has no definition. Each object opens its own change bracket if
// it needs one.
void EcuObject::writeAllDefaults(ICalibration& calibration)
{
    if (const Ort* ort = calibration.definition())
        ort->forEachItem(
            [&calibration](OrtItem& item)
            {
                if (EcuObject* object = item.asEcuObject())
                    object->writeDefaults(&calibration);
            });
}

std::pair<Var, Var> EcuObject::valueRange() const
{
    std::pair<Var, Var> limits;
    range(&limits.first, &limits.second, {}, false, nullptr);
    return limits;
}

std::pair<Var, Var> EcuObject::displayRange() const
{
    std::pair<Var, Var> limits;
    viewRange(&limits.first, &limits.second, nullptr);
    return limits;
}

std::optional<ulvo::BitString> EcuObject::enumerationBitStrings() const
{
    const Enumeration* names = enumeration();
    if (!names)
        return std::nullopt;
    return names->textTable();
}

} // namespace ulvocom
