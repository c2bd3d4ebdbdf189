#pragma once
// The clipboard as plain text, as the small editors copy and paste their rows. The editors reach
// it through this interface, so that tests run without a clipboard owner.
#include "ulvo_string.h"

#include <optional>

namespace ryn
{

class TextClipboard
{
public:
    virtual ~TextClipboard() = default;

    // False when the clipboard could not be opened or refused the text.
    virtual bool setText(const ulvo::String& text) = 0;
    // Nothing when the clipboard could not be opened or offers no text.
    virtual std::optional<ulvo::String> text() = 0;
    // Whether the clipboard offers text, without reading it.
    virtual bool hasText() { return text().has_value(); }

    // The desktop's CLIPBOARD selection.
    static TextClipboard& system();
};

} // namespace ryn
