#include "ulvo_itemvalue.h"

#include "brindle5/bl5_vid.h"
#include "ulvo_brindleitem.h"

#include <cstring>

namespace
{

// A number of exactly its size; a short read gives 0.
template<class T>
T readItemNumber(BL5_Item item, std::uint16_t vid)
{
    T value{};
    if (BL5_getValue(item, vid, &value, sizeof value) != static_cast<int>(sizeof value))
        return T{};
    return value;
}

void insertItemBytes(BL5_Item item, const ulvo::ByteVector& bytes)
{
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = bytes.size();
    location.data = const_cast<unsigned char*>(bytes.data());
    BL5_insertData(item, &location, 0);
}

template<class T>
void writeItemNumber(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

// The library's string-to-number conversion; text that is no number gives 0.
double numberFromItemText(const ulvo::String& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

double doubleForItem(const ulvo::Variant& value)
{
    using Kind = ulvo::Variant::Kind;
    switch (value.kind())
    {
    case Kind::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case Kind::Int32:
        return value.toInt();
    case Kind::UInt32:
    case Kind::Colour:
    case Kind::HexInteger:
        return value.toUInt();
    case Kind::Int64:
        return static_cast<double>(value.toInt64());
    case Kind::UInt64:
        return static_cast<double>(value.toUInt64());
    case Kind::Double:
    case Kind::Float:
        return value.toDouble();
    case Kind::String:
    case Kind::Utf8String:
        return numberFromItemText(value.toString());
    case Kind::Bytes:
    {
        // Taken as narrow text.
        const ulvo::ByteVector bytes = value.toBytes();
        return numberFromItemText(ulvo::String(std::string(bytes.begin(), bytes.end()).c_str()));
    }
    default:
        return 0.0;
    }
}

} // namespace

namespace Brindle5
{

ulvo::Variant itemValue(BL5_Item item, std::uint16_t vid, Signedness signedness)
{
    if (!BL5_valueHandle(item, vid))
        return {};
    const bool isSigned = signedness == Signedness::Signed;
    switch (valueTypeForVid(vid))
    {
    case TypeBool:
        return ulvo::Variant(readItemNumber<std::uint8_t>(item, vid) != 0);
    case TypeInt8:
    {
        const auto raw = readItemNumber<std::uint8_t>(item, vid);
        return ulvo::Variant(isSigned ? static_cast<std::int32_t>(static_cast<std::int8_t>(raw))
                                      : static_cast<std::int32_t>(raw));
    }
    case TypeInt16:
    {
        const auto raw = readItemNumber<std::uint16_t>(item, vid);
        return ulvo::Variant(isSigned ? static_cast<std::int32_t>(static_cast<std::int16_t>(raw))
                                      : static_cast<std::int32_t>(raw));
    }
    case TypeInt32:
        return ulvo::Variant(readItemNumber<std::uint32_t>(item, vid));
    case TypeReal:
    case TypeReal2:
        return ulvo::Variant(readItemNumber<double>(item, vid));
    case TypeNarrowText:
    case TypeWideText:
    case TypeText3:
    case TypeVersion:
    {
        ulvo::String text;
        Item::readUtf16(item, vid, text);
        return ulvo::Variant(text);
    }
    case TypeData:
    {
        ulvo::ByteVector bytes(BL5_getValueSize(item, vid));
        const int read = BL5_getValue(item, vid, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
        return ulvo::Variant(std::move(bytes));
    }
    case TypeUInt64:
        return ulvo::Variant(readItemNumber<std::uint64_t>(item, vid));
    default:
        return {};
    }
}

void setItemValue(BL5_Item item, std::uint16_t vid, const ulvo::Variant& value)
{
    if (value.kind() == ulvo::Variant::Kind::Null || value.kind() == ulvo::Variant::Kind::Empty)
    {
        BL5_deleteValue(item, vid);
        return;
    }
    switch (valueTypeForVid(vid))
    {
    case TypeBool:
        writeItemNumber<std::uint8_t>(item, vid, value.toBool() ? 1 : 0);
        break;
    case TypeInt8:
        writeItemNumber(item, vid, static_cast<std::uint8_t>(value.toInt()));
        break;
    case TypeInt16:
        writeItemNumber(item, vid, static_cast<std::uint16_t>(value.toInt()));
        break;
    case TypeInt32:
        writeItemNumber(item, vid, static_cast<std::int32_t>(value.toInt()));
        break;
    case TypeReal:
    case TypeReal2:
        writeItemNumber(item, vid, doubleForItem(value));
        break;
    case TypeNarrowText:
    case TypeWideText:
    case TypeText3:
    case TypeVersion:
        BL5_setUtf16(item, vid, toUtf16(value.toString()).c_str());
        break;
    case TypeData:
        if (value.kind() == ulvo::Variant::Kind::Bytes)
            insertItemBytes(item, value.toBytes());
        break;
    case TypeUInt64:
        writeItemNumber(item, vid, value.toUInt64());
        break;
    default:
        break;
    }
}

} // namespace Brindle5
