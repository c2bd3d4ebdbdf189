#pragma once
// The sixteen colours of the code editor: background, margin, text, the lexer styles of the
// clients, error marks and indentation guides, with a light and a dark set of defaults.
#include "ulvo_smartcolour.h"

#include <array>

namespace ulvo::gui::wx
{

class CodeEditorColourScheme
{
public:
    static constexpr int kCount = 16;
    enum Entry
    {
        Background = 0,
        Margin = 1,
        Text = 2,
        Indicator = 13,
        IndentGuide = 14,
    };

    // Each colour follows the other's source from now on.
    void assign(const CodeEditorColourScheme& other);
    void setLightDefaults();
    void setDarkDefaults();

    SmartColour& operator[](int entry) { return m_colours[entry]; }
    const SmartColour& operator[](int entry) const { return m_colours[entry]; }

private:
    std::array<SmartColour, kCount> m_colours;
};

} // namespace ulvo::gui::wx
