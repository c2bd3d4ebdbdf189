#pragma once
// The data object that carries a list of names through the clipboard and drag and drop.
#include "ulvo_string.h"

#include <wx/dataobj.h>

#include <string>
#include <vector>

namespace ulvo::gui::wx
{

// Offers and accepts the private name-list format and, for every other program, the names as
// UTF-8 text with CR LF between them. Data received from outside is checked: malformed or
// oversized data is refused (false) and leaves the object as it was.
class NameListClipboardData : public wxDataObject
{
public:
    // Empty, to receive data.
    NameListClipboardData();
    explicit NameListClipboardData(const std::vector<String>& names);
    ~NameListClipboardData() override;

    // The private format, "UlvoNameListClipboardDataFormat".
    static const wxDataFormat& privateFormat();

    wxDataFormat GetPreferredFormat(Direction dir = Get) const override;
    size_t GetFormatCount(Direction dir = Get) const override;
    void GetAllFormats(wxDataFormat* formats, Direction dir = Get) const override;
    size_t GetDataSize(const wxDataFormat& format) const override;
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override;
    bool SetData(const wxDataFormat& format, size_t length, const void* buffer) override;

    const String& text() const { return m_text; }

    std::vector<String> names;

private:
    bool isText(const wxDataFormat& format) const;
    bool receive(const wxDataFormat& format, const char* bytes, size_t length);

    wxDataFormat m_format;
    std::string m_serialized;
    String m_text;
    std::string m_textBytes; // m_text as sent
    bool m_offerText = true;
};

} // namespace ulvo::gui::wx
