#include "ulvo_gui_wx_codeeditorcolours.h"

namespace ulvo::gui::wx
{

namespace
{

// Colour texts as the colour system reads them: "System/..." follows a system colour.
constexpr const char* kLight[CodeEditorColourScheme::kCount] = {
    "System/Window",
    "System/ButtonFace",
    "System/WindowText",
    "DodgerBlue",
    "Green",
    "DarkSlateGray",
    "Orchid",
    "Red",
    "SlateGray",
    "DarkGray",
    "Teal",
    "DarkGoldenRod",
    "Orange",
    "Red",
    "DarkGray",
    "Gray",
};
constexpr const char* kDark[CodeEditorColourScheme::kCount] = {
    "System/Window", "System/ButtonFace", "System/WindowText", "MediumAquamarine",
    "#D69D85",       "#9CDCFE",           "#B5CEA8",           "#F14C4C",
    "Gold",          "#6A9955",           "#DCDCAA",           "#BEB7FF",
    "#8CDCFE",       "#F14C4C",           "System/ButtonFace", "Gray",
};

} // namespace

void CodeEditorColourScheme::assign(const CodeEditorColourScheme& other)
{
    for (int i = 0; i < kCount; ++i)
        m_colours[i] = other.m_colours[i];
}

void CodeEditorColourScheme::setLightDefaults()
{
    for (int i = 0; i < kCount; ++i)
        m_colours[i] = SmartColour(kLight[i]);
}

void CodeEditorColourScheme::setDarkDefaults()
{
    for (int i = 0; i < kCount; ++i)
        m_colours[i] = SmartColour(kDark[i]);
}

} // namespace ulvo::gui::wx
