#include "ulvo_gui_wx_namelistdata.h"

#include "ulvo_namelist.h"

#include <cstring>

namespace ulvo::gui::wx
{

NameListClipboardData::NameListClipboardData() : m_format(privateFormat()) {}

NameListClipboardData::NameListClipboardData(const std::vector<String>& names)
    : names(names), m_format(privateFormat()), m_serialized(nameListBytes(names)),
      m_text(joinNameList(names)), m_textBytes(toUtf8(m_text))
{
}

NameListClipboardData::~NameListClipboardData() = default;

const wxDataFormat& NameListClipboardData::privateFormat()
{
    static const wxDataFormat format("UlvoNameListClipboardDataFormat");
    return format;
}

wxDataFormat NameListClipboardData::GetPreferredFormat(Direction) const
{
    return m_format;
}

size_t NameListClipboardData::GetFormatCount(Direction) const
{
    return m_offerText ? 3 : 1;
}

// UTF-8 text before plain text: other GTK programs fill the plain STRING target in Latin-1.
void NameListClipboardData::GetAllFormats(wxDataFormat* formats, Direction) const
{
    formats[0] = m_format;
    if (!m_offerText)
        return;
    formats[1] = wxDataFormat(wxDF_UNICODETEXT);
    formats[2] = wxDataFormat(wxDF_TEXT);
}

bool NameListClipboardData::isText(const wxDataFormat& format) const
{
    return m_offerText && (format == wxDF_UNICODETEXT || format == wxDF_TEXT);
}

// GTK text targets carry UTF-8 without a terminator.
size_t NameListClipboardData::GetDataSize(const wxDataFormat& format) const
{
    if (format == m_format)
        return m_serialized.size();
    if (isText(format))
        return m_textBytes.size();
    return 0;
}

bool NameListClipboardData::GetDataHere(const wxDataFormat& format, void* buffer) const
{
    const std::string* bytes = nullptr;
    if (format == m_format)
        bytes = &m_serialized;
    else if (isText(format))
        bytes = &m_textBytes;
    if (!bytes || bytes->empty() || !buffer)
        return false;
    std::memcpy(buffer, bytes->data(), bytes->size());
    return true;
}

// Called from toolkit callbacks with data of any origin: nothing may escape.
bool NameListClipboardData::SetData(const wxDataFormat& format, size_t length, const void* buffer)
{
    if ((!buffer && length != 0) || length > kNameListMaxBytes)
        return false;
    try
    {
        return receive(format, static_cast<const char*>(buffer), length);
    }
    catch (...)
    {
        return false;
    }
}

bool NameListClipboardData::receive(const wxDataFormat& format, const char* bytes, size_t length)
{
    if (format == m_format)
    {
        std::string received(bytes, length);
        if (!readNameListBytes(received, names))
            return false;
        m_serialized.swap(received);
        return true;
    }
    if (!isText(format))
        return true;
    String text = length ? String::fromCodePage(bytes, length, 65001) : String();
    if (!splitNameList(text, names))
        return false;
    m_serialized.clear();
    m_text.swap(text);
    m_textBytes = toUtf8(m_text);
    return true;
}

} // namespace ulvo::gui::wx
