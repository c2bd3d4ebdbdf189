/*
 * Turns a condition item of the schema into a test that is run on other items later.
 * MakeVidCompareFunction reads the condition's signedness and comparator and takes the value type
 * from the value id; compareWithOperator or its UTF-8 twin then settles the operator. The operand
 * is read and stored in the test at that point, so running the test does not read the condition
 * item again. A running test climbs through ancestorItem to the item whose value it compares.
 */
#include "setup_propertycompare.h"

#include "setup_kpsids.h"

#include "brindle5/bl5_vid.h"
#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

namespace ryn::kps
{

namespace
{

// Comparators 1 to 6 stand for <, >, ==, !=, <= and >=. compareUtf8WithOperator repeats this
// numbering for text, so the two must be changed together.
template<class T>
ItemTest compareWithOperator(std::uint8_t op, std::uint16_t vid, BL5_Item item, std::uint8_t levels)
{
    switch (op)
    {
    case 1:
        return MakeVidCompareFunctionTC<T, std::less<T>>(vid, item, levels);
    case 2:
        return MakeVidCompareFunctionTC<T, std::greater<T>>(vid, item, levels);
    case 3:
        return MakeVidCompareFunctionTC<T, std::equal_to<T>>(vid, item, levels);
    case 4:
        return MakeVidCompareFunctionTC<T, std::not_equal_to<T>>(vid, item, levels);
    case 5:
        return MakeVidCompareFunctionTC<T, std::less_equal<T>>(vid, item, levels);
    case 6:
        return MakeVidCompareFunctionTC<T, std::greater_equal<T>>(vid, item, levels);
    default:
        throw ulvo::Exception(ulvo::translate("Unhandled comparator value %0").arg(static_cast<int>(op)));
    }
}

ItemTest compareUtf8WithOperator(std::uint8_t op, std::uint16_t vid, BL5_Item item, std::uint8_t levels)
{
    switch (op)
    {
    case 1:
        return MakeVidCompareFunctionUtf8C<std::less<std::string>>(vid, item, levels);
    case 2:
        return MakeVidCompareFunctionUtf8C<std::greater<std::string>>(vid, item, levels);
    case 3:
        return MakeVidCompareFunctionUtf8C<std::equal_to<std::string>>(vid, item, levels);
    case 4:
        return MakeVidCompareFunctionUtf8C<std::not_equal_to<std::string>>(vid, item, levels);
    case 5:
        return MakeVidCompareFunctionUtf8C<std::less_equal<std::string>>(vid, item, levels);
    case 6:
        return MakeVidCompareFunctionUtf8C<std::greater_equal<std::string>>(vid, item, levels);
    default:
        throw ulvo::Exception(ulvo::translate("Unhandled comparator value %0").arg(static_cast<int>(op)));
    }
}

std::uint8_t compareByte(BL5_Item item, std::uint16_t vid, std::uint8_t fallback)
{
    std::uint8_t byte = fallback;
    // A value stored in another width is not read at all and the fallback stands, which also keeps
    // the read within the one-byte buffer.
    if (BL5_getValueSize(item, vid) == 1)
        BL5_getValue(item, vid, &byte, 1);
    return byte;
}

} // namespace

BL5_Item ancestorItem(BL5_Item item, std::uint8_t levels)
{
    BL5_Item at = item;
    // The item reached by the last step is not looked at here, so it may be null or detached; the
    // tests check for both before they read a value.
    for (std::uint8_t i = 0; i < levels && at; ++i)
    {
        if (BL5_isItemDetached(at))
            return at;
        at = BL5_getParent(at);
    }
    return at;
}

std::string compare::readUtf8(BL5_Item item, std::uint16_t vid)
{
    std::string text;
    Brindle5::Item::getUtf8(item, vid, text);
    return text;
}

ItemTest MakeVidCompareFunction(std::uint16_t vid, BL5_Item conditionItem, std::uint8_t levels)
{
    const bool isSigned = compareByte(conditionItem, VID_SIGNED, 0) != 0;
    // A condition without a comparator tests for equality, as 3 is equal_to.
    const std::uint8_t op = compareByte(conditionItem, VID_COMPARATOR, 3);
    switch (Brindle5::valueTypeOf(vid))
    {
    case Brindle5::TypeBool:
        return compareWithOperator<std::uint8_t>(op, vid, conditionItem, levels);
    // Signedness changes the order: a stored byte 0xFF against an operand of 1 is less as int8_t
    // (-1 < 1) but greater as uint8_t (255 > 1).
    case Brindle5::TypeInt8:
        return isSigned ? compareWithOperator<std::int8_t>(op, vid, conditionItem, levels)
                        : compareWithOperator<std::uint8_t>(op, vid, conditionItem, levels);
    case Brindle5::TypeInt16:
        return isSigned ? compareWithOperator<std::int16_t>(op, vid, conditionItem, levels)
                        : compareWithOperator<std::uint16_t>(op, vid, conditionItem, levels);
    case Brindle5::TypeInt32:
        return isSigned ? compareWithOperator<std::int32_t>(op, vid, conditionItem, levels)
                        : compareWithOperator<std::uint32_t>(op, vid, conditionItem, levels);
    case Brindle5::TypeText3:
        return isSigned ? compareWithOperator<int24>(op, vid, conditionItem, levels)
                        : compareWithOperator<uint24>(op, vid, conditionItem, levels);
    case Brindle5::TypeUInt64:
        return isSigned ? compareWithOperator<std::int64_t>(op, vid, conditionItem, levels)
                        : compareWithOperator<std::uint64_t>(op, vid, conditionItem, levels);
    case Brindle5::TypeReal:
    case Brindle5::TypeReal2:
        return compareWithOperator<double>(op, vid, conditionItem, levels);
    // These kinds are ordered by their UTF-8 bytes, not as numbers, so the text "10" comes before
    // "9". The signedness read above plays no part.
    case Brindle5::TypeNarrowText:
    case Brindle5::TypeWideText:
    case Brindle5::TypeVersion:
        return compareUtf8WithOperator(op, vid, conditionItem, levels);
    case Brindle5::TypeData:
        throw ulvo::Exception(
            ulvo::translate("Schema: Relational compare not available for binary data types"));
    default:
        throw ulvo::Exception(ulvo::translate("Schema: Undefined type when generating compare function"));
    }
}

} // namespace ryn::kps
