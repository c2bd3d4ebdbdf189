#include "ulvocom_ecustring.h"

#include "ulvocom_icalibration.h"

#include <algorithm>

namespace ulvocom
{

namespace
{

std::u16string toUtf16(const ulvo::String& text)
{
    std::u16string units;
    for (const wchar_t c : text.ToStdWstring())
    {
        const auto code = static_cast<std::uint32_t>(c);
        if (code >= 0x10000)
        {
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
        else
            units.push_back(static_cast<char16_t>(code));
    }
    return units;
}

ulvo::String fromUtf16(const std::u16string& units)
{
    std::wstring text;
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        const std::uint32_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000)
        {
            text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            ++i;
        }
        else
            text.push_back(static_cast<wchar_t>(unit));
    }
    return ulvo::String(text.c_str(), text.size());
}

} // namespace

void EcuString::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<EcuString>(visitor, *this))
        EcuObject::accept(visitor);
}

OrtItem* EcuString::getDependency(int index, ICalibration* calibration) const
{
    return index == 0 ? OrtItem::getDependency(0, calibration) : nullptr;
}

bool EcuString::writeText(const ulvo::String& text, const Dimensions&, std::uint8_t,
                          ICalibration* calibration)
{
    ICalibration* context = resolve(calibration);
    const EcuDataRef& ref = storedDataRef();
    if (!context || !ref.hasAddress() || m_length == 0)
        return false;
    std::vector<std::uint8_t> bytes;
    if (charWidth() == 1)
    {
        const std::string utf8 = ulvo::toUtf8(text);
        bytes.assign(utf8.begin(), utf8.end());
        bytes.resize(m_length, ' ');
    }
    else if (charWidth() == 2)
    {
        const bool highFirst = endianMode() == 2;
        std::u16string wide = toUtf16(text);
        wide.resize(m_length, u' ');
        for (const char16_t unit : wide)
        {
            const auto low = static_cast<std::uint8_t>(unit & 0xFF);
            const auto high = static_cast<std::uint8_t>(unit >> 8);
            bytes.push_back(highFirst ? high : low);
            bytes.push_back(highFirst ? low : high);
        }
    }
    else
        return false;
    return context->writeBytes({ref.address, static_cast<std::uint32_t>(bytes.size()), ref.page}, bytes, 31,
                               0);
}

ulvo::String EcuString::readText(ICalibration* calibration, std::uint8_t* status) const
{
    ICalibration* context = resolve(calibration);
    const EcuDataRef& ref = storedDataRef();
    ulvo::String text;
    if (!context || !ref.hasAddress() || m_length == 0 || (charWidth() != 1 && charWidth() != 2))
        return text;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> flags;
    context->readBytes({ref.address, charWidth() * m_length, ref.page}, bytes, flags);
    if (charWidth() == 1)
    {
        const auto end = std::find(bytes.begin(), bytes.end(), 0);
        text = ulvo::String::FromUTF8(reinterpret_cast<const char*>(bytes.data()),
                                      static_cast<std::size_t>(end - bytes.begin()));
    }
    else
    {
        const bool highFirst = endianMode() == 2;
        std::u16string wide;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        {
            const auto unit = static_cast<char16_t>(highFirst ? (bytes[i] << 8) | bytes[i + 1]
                                                              : (bytes[i + 1] << 8) | bytes[i]);
            if (unit == 0)
                break;
            wide.push_back(unit);
        }
        text = fromUtf16(wide);
    }
    if (status)
    {
        std::vector<std::uint8_t> one;
        std::vector<std::uint8_t> oneFlag;
        context->readBytes({ref.address, 1, ref.page}, one, oneFlag);
        *status = oneFlag.empty() ? 0 : oneFlag.front();
    }
    return text;
}

void EcuString::readText(ulvo::String& out, const Dimensions&, ICalibration* calibration) const
{
    out = readText(calibration);
}

} // namespace ulvocom
