#include "setup_textclipboard.h"

#include "ulvo_gui_wx_clipboardoffers.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace ryn
{
namespace
{

class SystemTextClipboard : public TextClipboard
{
public:
    bool setText(const ulvo::String& text) override
    {
        wxClipboardLocker open;
        if (!open)
            return false;
        wxTheClipboard->UsePrimarySelection(false);
        return wxTheClipboard->SetData(new wxTextDataObject(text));
    }

    std::optional<ulvo::String> text() override
    {
        wxClipboardLocker open;
        if (!open)
            return std::nullopt;
        wxTheClipboard->UsePrimarySelection(false);
        wxTextDataObject data;
        if (!wxTheClipboard->IsSupported(data.GetFormat()) || !wxTheClipboard->GetData(data))
            return std::nullopt;
        return ulvo::String(data.GetText());
    }

    bool hasText() override { return ulvo::gui::wx::clipboardOffers(wxDF_UNICODETEXT); }
};

} // namespace

TextClipboard& TextClipboard::system()
{
    static SystemTextClipboard clipboard;
    return clipboard;
}

} // namespace ryn
