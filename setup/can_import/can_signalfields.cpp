#include "can_signalfields.h"

#include "ulvo_stringarg.h"

#include <locale>
#include <sstream>

namespace ryn
{

namespace
{

ulvo::String fromUtf8(const std::string& text)
{
    return ulvo::fromUtf8(text.c_str());
}

// Six significant digits, as a wide stream writes them, with a decimal point in every locale.
ulvo::String streamText(double value)
{
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return ulvo::String(stream.str());
}

ulvo::String typeText(const sdb::SignalSpec& spec)
{
    if (spec.valueType == 1)
        return "float";
    if (spec.valueType == 2)
        return "double";
    return spec.isSigned() ? "signed" : "unsigned";
}

} // namespace

ulvo::String networkFieldHeader(CanGridWording wording, int column)
{
    if (column != 0)
        return {};
    return ulvo::translate(wording == CanGridWording::Dbc ? "Network" : "Channel");
}

ulvo::String frameFieldHeader(CanGridWording wording, int column)
{
    switch (column)
    {
    case 0:
        return ulvo::translate(wording == CanGridWording::Dbc ? "Frame" : "Message");
    case 1:
        return ulvo::translate("ID");
    default:
        return {};
    }
}

ulvo::String signalFieldHeader(int column)
{
    static const char* const headers[kSignalFieldCount] = {"Signal", "Offset", "Count", "Endian",
                                                           "Type",   "M",      "C",     "Units"};
    if (column < 0 || column >= kSignalFieldCount)
        return {};
    return ulvo::translate(headers[column]);
}

ulvo::String networkFieldText(const sdb::Network& network, int column)
{
    return column == 0 ? fromUtf8(network.name()) : ulvo::String();
}

ulvo::CanId canSetupIdentifier(std::uint32_t databaseId)
{
    if (databaseId & sdb::Frame::kExtendedFlag)
        return (databaseId & ulvo::kExtendedCanIdMask) | ulvo::kCanIdExtendedFlag;
    return databaseId & ulvo::kStandardCanIdMask;
}

ulvo::String frameFieldText(const sdb::Frame& frame, int column, ulvo::CanIdStyle style)
{
    switch (column)
    {
    case 0:
        return fromUtf8(frame.name());
    case 1:
        return ulvo::formatCanId(canSetupIdentifier(frame.id()), style);
    default:
        return {};
    }
}

ulvo::String signalFieldText(const sdb::Signal& signal, int column)
{
    const sdb::SignalSpec& spec = signal.spec();
    switch (column)
    {
    case 0:
        return fromUtf8(spec.name);
    case 1:
        return ulvo::String::number(lsbBitPosition(spec.startBit, spec.bitLength, spec.bigEndian()));
    case 2:
        return ulvo::String::number(static_cast<unsigned int>(spec.bitLength));
    case 3:
        return spec.bigEndian() ? "BE/Motorola" : "LE/Intel";
    case 4:
        return typeText(spec);
    case 5:
        return streamText(spec.factor);
    case 6:
        return streamText(spec.offset);
    case 7:
        return fromUtf8(spec.unit);
    default:
        return {};
    }
}

int lsbBitPosition(int startBit, int bitLength, bool bigEndian)
{
    if (!bigEndian)
        return startBit;
    // Remainders keep the dividend's sign, as the DBC tools compute them.
    const int d = startBit + bitLength - 2 * (startBit % 8) + 6;
    return d - 2 * (d % 8) + 7;
}

bool fieldTextLess(const ulvo::String& left, const ulvo::String& right)
{
    return left.CmpNoCase(right) < 0;
}

} // namespace ryn
