#include "eculoggers_ethernetrules.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"
#include "ulvocom_portlist.h"

#include <cwctype>

namespace ryn
{

namespace
{

ulvo::String deviceTextOf(const ulvo::String& identity)
{
    if (!identity.StartsWith(L"<"))
        return identity;
    ulvocom::PortDescriptor port;
    ulvocom::PortList::fromXml(port, identity);
    return port.dev;
}

ulvo::String fourthField(const ulvo::String& text)
{
    std::vector<ulvo::String> fields;
    ulvo::String::split(fields, text, L';');
    return fields.size() > 3 ? fields[3] : ulvo::String();
}

// The unsigned number the field starts with; 0 when it starts with no digit.
std::uint64_t leadingNumber(const ulvo::String& field)
{
    const std::wstring text = field.ToStdWstring();
    const bool hex = text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
    std::uint64_t value = 0;
    for (std::size_t i = hex ? 2 : 0; i < text.size(); ++i)
    {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9')
            value = value * (hex ? 16 : 10) + std::uint64_t(c - L'0');
        else if (hex && std::iswxdigit(c))
            value = value * 16 + std::uint64_t(std::towlower(c) - L'a' + 10);
        else
            break;
    }
    return value;
}

[[noreturn]] void refuseLength(std::uint64_t length)
{
    throw ulvo::Exception(ulvo::String(ulvo::translate(L"Download length %0 is too large.")).arg(length));
}

} // namespace

bool isSchemaLoggerIdentity(const ulvo::String& identity)
{
    return (leadingNumber(fourthField(deviceTextOf(identity))) & 1) != 0;
}

std::string ecuSerialNumberText(const std::vector<std::uint8_t>& serial)
{
    if (serial.empty())
        return {};
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < serial.size() && i < 4; ++i)
        value = value << 8 | serial[i];
    return std::to_string(value);
}

std::vector<EthernetRunRead>
planEthernetRunReads(const LogRunList& list, const std::vector<std::int32_t>& runs, std::uint64_t maxBytes)
{
    if (list.runs.size() > kMaxEthernetRuns)
        refuseLength(list.runs.size());
    std::vector<EthernetRunRead> reads;
    for (const std::int32_t run : runs)
    {
        if (run < 0 || std::size_t(run) >= list.runs.size())
            continue;
        const LogRunItem& item = list.runs[std::size_t(run)];
        // The run list keeps the run's length where its name says end.
        const std::uint64_t length = item.dataEnd;
        if (length > maxBytes)
            refuseLength(length);
        reads.push_back({run, item.dataStart, length, ulvo::String::Format(L"kpd_%03d", run)});
    }
    return reads;
}

} // namespace ryn
