#pragma once
// Themed HTML texts of the schema-based setup pages: the colours and body of a summary page and
// the byte sizes they show.
#include "ulvo_domxml.h"
#include "ulvo_smartcolour.h"
#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ryn
{

struct ThemedHtmlPage
{
    ulvo::gui::wx::SmartColour background;
    ulvo::gui::wx::SmartColour text;
    ulvo::gui::wx::SmartColour link;
    ulvo::String body;
    // Callers escape their texts with it; rows take their cells as they are.
    ulvo::DomXmlFormat format;

    void addRow(const std::vector<ulvo::String>& cells);
    // The whole page in the page's background with the theme's text and link colours.
    ulvo::String html() const;
};

// The window background, window text and highlight colours as the theme resolves them now.
ThemedHtmlPage themedHtmlColours();

// "1023 B", "1.50 KiB", "1.00 MiB" ... up to TiB, two decimals past bytes.
ulvo::String formatByteSize(std::uint64_t bytes);

} // namespace ryn
