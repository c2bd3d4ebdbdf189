/*
 * Holds the theme colours as constant tables: the groups, the primitive colours at the bottom, and
 * one row per themed colour with its texts, its default for each theme and the member it belongs
 * to. Rows point at their group by position and at the colours they follow by name, so the tables
 * have to be kept in step with one another. Nothing is resolved to an actual colour here; callers
 * read the tables through spans and use the key lookup to get from a followed name to its row.
 * That lookup builds its index on first use.
 */
#include "theme_catalogue.h"

#include <unordered_map>

namespace ryn
{

namespace
{

// A group's position is the number the catalogue rows carry: 0 is "base", 4 is "frame", 14 is
// "dyno_plot". Inserting or moving a group therefore means renumbering the rows behind it. The
// last value is the number of catalogue rows in the group, and the rows stand together in group
// order, so the counts also give each group's first row: 16 + 1 + 8 puts "palette" at row 25, and
// its 30 rows put "frame" at 55. All fifteen add up to 184, the size of the catalogue. A row added
// to a group needs its count raised here too.
constexpr ThemeColourGroup kThemeColourGroups[] = {
    {L"base", L"Base", 16},
    {L"markers", L"Markers", 1},
    {L"layers", L"Layers", 8},
    {L"palette", L"Palette", 30},
    {L"frame", L"Frame", 6},
    {L"view", L"View", 14},
    {L"gauge", L"Gauge", 10},
    {L"status_light", L"Status Light", 6},
    {L"grids", L"Grids", 10},
    {L"track", L"Track", 8},
    {L"graphs", L"Graphs", 21},
    {L"reports", L"Reports", 16},
    {L"math_editor", L"Maths Editor", 14},
    {L"tacho_base", L"Tacho", 8},
    {L"dyno_plot", L"Dyno Plot", 16},
};

// These are the names at which a chain of followed colours can end without being a catalogue row:
// BaseBackground follows Control, and Control stands only here. The flag is true in the four rows
// whose second text names a system colour, such as ButtonFace, and false where that text is a
// colour itself, such as White or #AAAAAA. A system name with the flag off, or the reverse, would
// be taken for the wrong kind of text. No name here is also a catalogue key, so a followed name
// means one thing only; a new primitive should keep to that.
constexpr ThemePrimitiveRow kThemePrimitives[] = {
    {L"Control", L"ButtonFace", true, L"#2D2D2D", L"#EEEEEE"},
    {L"ControlText", L"ButtonText", true, L"#F1F1F1", L"Black"},
    {L"Editor", L"Window", true, L"#252526", L"White"},
    {L"EditorText", L"WindowText", true, L"#F1F1F1", L"Black"},
    {L"Workspace", L"White", false, L"#1E1E1E", L"White"},
    {L"Border", L"#AAAAAA", false, L"#1E1E1E", L"#AAAAAA"},
    {L"BorderStrong", L"#888888", false, L"#3F3F46", L"#888888"},
};

// Key, name, label, description, group, defaults (System, Dark, Print), member set and index,
// number bound to "%0", plain label.
// clang-format off
constexpr ThemeCatalogueRow kThemeCatalogue[] = {
    {L"BaseWorkspace", L"base_workspace", L"Workspace", L"Base workspace colour, inherited by other colours", 0, {followsDefault(L"Workspace"), followsDefault(L"Workspace"), fixedDefault(L"White")}, ThemeMemberSet::Plain, 0, -1, false},
    {L"BaseBackground", L"base_bg", L"Background", L"Base background colour, inherited by other colours.", 0, {followsDefault(L"Control"), followsDefault(L"Control"), fixedDefault(L"White")}, ThemeMemberSet::Plain, 1, -1, false},
    {L"BaseBackground2", L"base_bg2", L"Background 2", L"Base background gradient colour, inherited by other colours.", 0, {followsDefault(L"Control"), followsDefault(L"Control"), fixedDefault(L"White")}, ThemeMemberSet::Plain, 2, -1, false},
    {L"BaseBackgroundAlt", L"base_bg_alt", L"Background Alt", L"Base alternation for grids.", 0, allThemes(tintDefault(L"BaseBackground", L"BaseText", 0.05f)), ThemeMemberSet::Plain, 3, -1, false},
    {L"BaseBorder", L"base_border", L"Border", L"Border.", 0, {followsDefault(L"Border"), followsDefault(L"Border"), fixedDefault(L"Gray")}, ThemeMemberSet::Plain, 4, -1, false},
    {L"BaseBorderInactive", L"base_border_inactive", L"Border Inactive", L"Border for inactive frames.", 0, {followsDefault(L"Border"), followsDefault(L"Border"), fixedDefault(L"Gray")}, ThemeMemberSet::Plain, 5, -1, false},
    {L"BaseBorderLine", L"base_border_line", L"Border Line", L"Border Line.", 0, {followsDefault(L"BorderStrong"), followsDefault(L"Border"), fixedDefault(L"Gray")}, ThemeMemberSet::Plain, 6, -1, false},
    {L"BaseBorderLineInner", L"base_border_line_inner", L"Border Line Inner", L"Border Line Inner.", 0, {followsDefault(L"Control"), followsDefault(L"Control"), fixedDefault(L"Gray")}, ThemeMemberSet::Plain, 7, -1, false},
    {L"BaseText", L"base_text", L"Text", L"Base text colour, inherited by other colours.", 0, {followsDefault(L"ControlText"), followsDefault(L"ControlText"), fixedDefault(L"Black")}, ThemeMemberSet::Plain, 8, -1, false},
    {L"BaseLine", L"base_line", L"Line", L"Base line colour, inherited by other colours.", 0, {followsDefault(L"ControlText"), fixedDefault(L"#999999"), fixedDefault(L"Gray")}, ThemeMemberSet::Plain, 9, -1, false},
    {L"BaseGridLine", L"base_grid_line", L"Grid Line", L"Base grid line colour, inherited by other colours.", 0, {followsDefault(L"Border"), fixedDefault(L"#777777"), fixedDefault(L"Black")}, ThemeMemberSet::Plain, 10, -1, false},
    {L"BaseWarning", L"base_warning", L"Warning", L"Base warning colour, inherited by other colours.", 0, allThemes(fixedDefault(L"GoldenYellow")), ThemeMemberSet::Plain, 11, -1, false},
    {L"BaseWarningText", L"base_warning_text", L"Warning Text", L"Base warning text colour, inherited by other colours.", 0, allThemes(fixedDefault(L"White")), ThemeMemberSet::Plain, 12, -1, false},
    {L"BaseAlarm", L"base_alarm", L"Alarm", L"Base alarm colour, inherited by other colours.", 0, allThemes(fixedDefault(L"Red")), ThemeMemberSet::Plain, 13, -1, false},
    {L"BaseAlarmText", L"base_alarm_text", L"Alarm Text", L"Base alarm text colour, inherited by other colours.", 0, allThemes(fixedDefault(L"White")), ThemeMemberSet::Plain, 14, -1, false},
    {L"Undefined", L"undefined", L"Undefined", L"Colour for undefined items", 0, allThemes(fixedDefault(L"Magenta")), ThemeMemberSet::Plain, 15, -1, false},
    {L"MarkerLap", L"lap", L"Lap", L"Lap Marker Colour.", 1, allThemes(fixedDefault(L"Red")), ThemeMemberSet::Plain, 16, -1, false},
    {L"LayerDefault0", L"layer_default0", L"Layer %0 Default", L"Default colour for layer %0.", 2, {fixedDefault(L"#23BE33"), fixedDefault(L"#88FF88"), fixedDefault(L"#23BE33")}, ThemeMemberSet::Layer, 0, 0, false},
    {L"LayerDefault1", L"layer_default1", L"Layer %0 Default", L"Default colour for layer %0.", 2, allThemes(fixedDefault(L"#ffa600")), ThemeMemberSet::Layer, 1, 1, false},
    {L"LayerDefault2", L"layer_default2", L"Layer %0 Default", L"Default colour for layer %0.", 2, allThemes(fixedDefault(L"#ff7f2e")), ThemeMemberSet::Layer, 2, 2, false},
    {L"LayerDefault3", L"layer_default3", L"Layer %0 Default", L"Default colour for layer %0.", 2, allThemes(fixedDefault(L"#ff584c")), ThemeMemberSet::Layer, 3, 3, false},
    {L"LayerDefault4", L"layer_default4", L"Layer %0 Default", L"Default colour for layer %0.", 2, allThemes(fixedDefault(L"#f03567")), ThemeMemberSet::Layer, 4, 4, false},
    {L"LayerDefault5", L"layer_default5", L"Layer %0 Default", L"Default colour for layer %0.", 2, allThemes(fixedDefault(L"#d0217e")), ThemeMemberSet::Layer, 5, 5, false},
    {L"LayerDefault6", L"layer_default6", L"Layer %0 Default", L"Default colour for layer %0.", 2, allThemes(fixedDefault(L"#a4258f")), ThemeMemberSet::Layer, 6, 6, false},
    {L"LayerDefault7", L"layer_default7", L"Layer %0 Default", L"Default colour for layer %0.", 2, allThemes(fixedDefault(L"#6b3097")), ThemeMemberSet::Layer, 7, 7, false},
    {L"Palette01", L"palette01", L"Palette 01", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(0)), ThemeMemberSet::Palette, 0, -1, true},
    {L"Palette02", L"palette02", L"Palette 02", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(1)), ThemeMemberSet::Palette, 1, -1, true},
    {L"Palette03", L"palette03", L"Palette 03", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(2)), ThemeMemberSet::Palette, 2, -1, true},
    {L"Palette04", L"palette04", L"Palette 04", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(3)), ThemeMemberSet::Palette, 3, -1, true},
    {L"Palette05", L"palette05", L"Palette 05", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(4)), ThemeMemberSet::Palette, 4, -1, true},
    {L"Palette06", L"palette06", L"Palette 06", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(5)), ThemeMemberSet::Palette, 5, -1, true},
    {L"Palette07", L"palette07", L"Palette 07", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(6)), ThemeMemberSet::Palette, 6, -1, true},
    {L"Palette08", L"palette08", L"Palette 08", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(7)), ThemeMemberSet::Palette, 7, -1, true},
    {L"Palette09", L"palette09", L"Palette 09", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(8)), ThemeMemberSet::Palette, 8, -1, true},
    {L"Palette10", L"palette10", L"Palette 10", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(9)), ThemeMemberSet::Palette, 9, -1, true},
    {L"Palette11", L"palette11", L"Palette 11", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(10)), ThemeMemberSet::Palette, 10, -1, true},
    {L"Palette12", L"palette12", L"Palette 12", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(11)), ThemeMemberSet::Palette, 11, -1, true},
    {L"Palette13", L"palette13", L"Palette 13", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(12)), ThemeMemberSet::Palette, 12, -1, true},
    {L"Palette14", L"palette14", L"Palette 14", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(13)), ThemeMemberSet::Palette, 13, -1, true},
    {L"Palette15", L"palette15", L"Palette 15", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(14)), ThemeMemberSet::Palette, 14, -1, true},
    {L"Palette16", L"palette16", L"Palette 16", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(15)), ThemeMemberSet::Palette, 15, -1, true},
    {L"Palette17", L"palette17", L"Palette 17", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(16)), ThemeMemberSet::Palette, 16, -1, true},
    {L"Palette18", L"palette18", L"Palette 18", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(17)), ThemeMemberSet::Palette, 17, -1, true},
    {L"Palette19", L"palette19", L"Palette 19", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(18)), ThemeMemberSet::Palette, 18, -1, true},
    {L"Palette20", L"palette20", L"Palette 20", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(19)), ThemeMemberSet::Palette, 19, -1, true},
    {L"Palette21", L"palette21", L"Palette 21", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(20)), ThemeMemberSet::Palette, 20, -1, true},
    {L"Palette22", L"palette22", L"Palette 22", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(21)), ThemeMemberSet::Palette, 21, -1, true},
    {L"Palette23", L"palette23", L"Palette 23", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(22)), ThemeMemberSet::Palette, 22, -1, true},
    {L"Palette24", L"palette24", L"Palette 24", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(23)), ThemeMemberSet::Palette, 23, -1, true},
    {L"Palette25", L"palette25", L"Palette 25", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(24)), ThemeMemberSet::Palette, 24, -1, true},
    {L"Palette26", L"palette26", L"Palette 26", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(25)), ThemeMemberSet::Palette, 25, -1, true},
    {L"Palette27", L"palette27", L"Palette 27", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(26)), ThemeMemberSet::Palette, 26, -1, true},
    {L"Palette28", L"palette28", L"Palette 28", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(27)), ThemeMemberSet::Palette, 27, -1, true},
    {L"Palette29", L"palette29", L"Palette 29", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(28)), ThemeMemberSet::Palette, 28, -1, true},
    {L"Palette30", L"palette30", L"Palette 30", L"Default palette colour for graphs / charts.", 3, allThemes(paletteDefault(29)), ThemeMemberSet::Palette, 29, -1, true},
    {L"FrameCaptionBackground", L"caption_bg", L"Caption Background", L"Title bar background colour for active (focused) docked frames.", 4, allThemes(fixedDefault(L"GoldenYellow")), ThemeMemberSet::Plain, 17, -1, false},
    {L"FrameCaptionText", L"caption_text", L"Caption Text", L"Title bar text colour for active (focused) docked frames.", 4, allThemes(fixedDefault(L"Black")), ThemeMemberSet::Plain, 18, -1, false},
    {L"FrameCaptionBackgroundInactive", L"caption_bg_inactive", L"Caption Background Inactive", L"Title bar background colour for inactive docked frames.", 4, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Plain, 19, -1, false},
    {L"FrameCaptionTextInactive", L"caption_text_inactive", L"Caption Text Inactive", L"Title bar text colour for inactive docked frames.", 4, allThemes(followsDefault(L"BaseText")), ThemeMemberSet::Plain, 20, -1, false},
    {L"FrameBorder", L"border", L"Border", L"Border colour for active (focused) docked frames.", 4, allThemes(followsDefault(L"BaseBorder")), ThemeMemberSet::Plain, 21, -1, false},
    {L"FrameBorderInactive", L"border_inactive", L"Border Inactive", L"Border colour for inactive docked frames.", 4, allThemes(followsDefault(L"BaseBorderInactive")), ThemeMemberSet::Plain, 22, -1, false},
    {L"ViewBorderOuter", L"border_outer", L"Outer Border", L"Outer border line colour for windows within tabbed areas.", 5, allThemes(followsDefault(L"BaseBorderLine")), ThemeMemberSet::Plain, 23, -1, false},
    {L"ViewBorderInner", L"border_inner", L"Inner Border", L"Inner border line colour for windows within tabbed areas.", 5, allThemes(followsDefault(L"BaseBorderLineInner")), ThemeMemberSet::Plain, 24, -1, false},
    {L"ViewBackground", L"background", L"Background", L"Background colour for windows within tabbed areas.", 5, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Plain, 25, -1, false},
    {L"ViewWorkspace", L"workspace", L"Workspace", L"Workspace background colour for windows within tabbed areas.", 5, allThemes(followsDefault(L"BaseWorkspace")), ThemeMemberSet::Plain, 26, -1, false},
    {L"ViewTabsBackground", L"tab_bg", L"Tab Background", L"colour for tab strip of windows within tabbed areas.", 5, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Tabs, 0, -1, false},
    {L"ViewTabsOutline", L"tab_outline", L"Tab Outline", L"colour for tab strip of windows within tabbed areas.", 5, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Tabs, 1, -1, false},
    {L"ViewTabsText", L"tab_text", L"Tab Text", L"colour for tab strip of windows within tabbed areas.", 5, allThemes(followsDefault(L"BaseText")), ThemeMemberSet::Tabs, 8, -1, false},
    {L"ViewTabsTextInactive", L"tab_text_inactive", L"Tab Text Inactive", L"colour for tab strip of windows within tabbed areas.", 5, allThemes(systemDefault(L"GrayText")), ThemeMemberSet::Tabs, 9, -1, false},
    {L"ViewTabsTopLine", L"tab_top_line", L"Tab Top Line", L"colour for tab strip of windows within tabbed areas.", 5, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Tabs, 4, -1, false},
    {L"ViewTabsInactive1", L"tab_inactive1", L"Tab Inactive 1", L"colour for tab strip of windows within tabbed areas.", 5, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Tabs, 2, -1, false},
    {L"ViewTabsInactive2", L"tab_inactive2", L"Tab Inactive 2", L"colour for tab strip of windows within tabbed areas.", 5, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Tabs, 3, -1, false},
    {L"ViewTabsActive", L"tab_active", L"Tab Active", L"colour for tab strip of windows within tabbed areas.", 5, allThemes(fixedDefault(L"Gray")), ThemeMemberSet::Tabs, 5, -1, false},
    {L"ViewTabsActiveLine1", L"tab_active_line1", L"Tab Active Line 1", L"colour for tab strip of windows within tabbed areas.", 5, allThemes(fixedDefault(L"Red")), ThemeMemberSet::Tabs, 6, -1, false},
    {L"ViewTabsActiveLine2", L"tab_active_line2", L"Tab Active Line 2", L"colour for tab strip of windows within tabbed areas.", 5, allThemes(fixedDefault(L"Tomato")), ThemeMemberSet::Tabs, 7, -1, false},
    {L"GaugeBackground", L"background", L"Background", L"Background colour for gauges.", 6, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Plain, 27, -1, false},
    {L"GaugeAlarmBackground", L"alarm_background", L"Limits Alarm Background", L"Background colour for gauges when value is out of range.", 6, allThemes(followsDefault(L"BaseAlarm")), ThemeMemberSet::Plain, 28, -1, false},
    {L"GaugeText", L"text", L"Text", L"Label text colour for gauges.", 6, allThemes(followsDefault(L"BaseText")), ThemeMemberSet::Plain, 29, -1, false},
    {L"GaugeTextShadow", L"text_shadow", L"Text Shadow", L"Label text shadow colour for gauges.", 6, allThemes(fixedDefault(L"Black")), ThemeMemberSet::Plain, 30, -1, false},
    {L"GaugeAlarmText", L"alarm_text", L"Limits Alarm Text", L"Label text colour for gauges when value is out of range.", 6, allThemes(fixedDefault(L"White")), ThemeMemberSet::Plain, 31, -1, false},
    {L"GaugeAxis", L"axis", L"Axis", L"Axis line colour for gauges.", 6, allThemes(fixedDefault(L"White")), ThemeMemberSet::Plain, 32, -1, false},
    {L"GaugeMinorAxis", L"minor_axis", L"Minor Axis", L"Minor axis line colour for gauges.", 6, allThemes(fixedDefault(L"Gray")), ThemeMemberSet::Plain, 33, -1, false},
    {L"GaugeLine", L"line", L"Line", L"Line colour for gauges.", 6, allThemes(fixedDefault(L"GoldenYellow")), ThemeMemberSet::Plain, 34, -1, false},
    {L"GaugeHistogramBarFill", L"histogram_bar_fill", L"Histogram Bar Fill", L"Default fill colour for histogram bars.", 6, allThemes(fixedDefault(L"GoldenYellow")), ThemeMemberSet::Plain, 35, -1, false},
    {L"GaugeHistogramBarOutline", L"histogram_bar_outline", L"Histogram Bar Outline", L"Default outline colour for histogram bars.", 6, allThemes(fixedDefault(L"DarkOrange")), ThemeMemberSet::Plain, 36, -1, false},
    {L"StatusLightBackground", L"background", L"Background", L"Default background colour for status light gauges.", 7, allThemes(followsDefault(L"GaugeBackground")), ThemeMemberSet::Plain, 37, -1, false},
    {L"StatusLightLabel", L"label", L"Label", L"Default label colour for status light gauges.", 7, allThemes(followsDefault(L"GaugeText")), ThemeMemberSet::Plain, 38, -1, false},
    {L"StatusLightMin", L"min", L"Min Background", L"Default min background colour for status light gauges.", 7, allThemes(followsDefault(L"GaugeAlarmBackground")), ThemeMemberSet::Plain, 39, -1, false},
    {L"StatusLightMax", L"max", L"Max Background", L"Default max background colour for status light gauges.", 7, allThemes(followsDefault(L"GaugeAlarmText")), ThemeMemberSet::Plain, 40, -1, false},
    {L"StatusLightMinLabel", L"min_label", L"Min Label", L"Default min label colour for status light gauges.", 7, allThemes(followsDefault(L"GaugeAlarmText")), ThemeMemberSet::Plain, 41, -1, false},
    {L"StatusLightMaxLabel", L"max_label", L"Max Label", L"Default max label colour for status light gauges.", 7, allThemes(followsDefault(L"GaugeAlarmText")), ThemeMemberSet::Plain, 42, -1, false},
    {L"GridBackground", L"background", L"Background", L"Background colour for grids.", 8, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Plain, 43, -1, false},
    {L"GridBackground2", L"background2", L"Background2", L"Background colour (alternate) for grids.", 8, allThemes(followsDefault(L"BaseBackground2")), ThemeMemberSet::Plain, 44, -1, false},
    {L"GridAlarmBackground", L"alarm_bg", L"Limits Alarm Background", L"Background colour for grids when in the Alarm State.", 8, allThemes(followsDefault(L"BaseAlarm")), ThemeMemberSet::Plain, 45, -1, false},
    {L"GridLine", L"grid_line", L"Grid Line", L"Grid line colour.", 8, allThemes(followsDefault(L"BaseGridLine")), ThemeMemberSet::Plain, 46, -1, false},
    {L"GridText", L"grid_text", L"Text", L"Grid text colour.", 8, allThemes(followsDefault(L"BaseText")), ThemeMemberSet::Plain, 47, -1, false},
    {L"GridHeaderBackground", L"grid_header_bg", L"Header Background", L"Grid header background colour.", 8, allThemes(followsDefault(L"BaseBackgroundAlt")), ThemeMemberSet::Plain, 48, -1, false},
    {L"GridHeaderLine", L"grid_header_line", L"Header Line", L"Grid header line colour.", 8, allThemes(followsDefault(L"BaseGridLine")), ThemeMemberSet::Plain, 49, -1, false},
    {L"GridHeaderText", L"grid_header_text", L"Header Text", L"Grid header text colour.", 8, allThemes(followsDefault(L"BaseText")), ThemeMemberSet::Plain, 50, -1, false},
    {L"GridHeaderHoverBackground", L"grid_header_hover_bg", L"Header Hover Background", L"Grid header text colour when hovered with the mouse.", 8, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Plain, 51, -1, false},
    {L"GridHeaderHoverText", L"grid_header_hover_text", L"Header Hover Text", L"Grid header text colour when hovered with the mouse.", 8, allThemes(followsDefault(L"BaseText")), ThemeMemberSet::Plain, 52, -1, false},
    {L"TrackBackground", L"background", L"Background", L"", 9, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Track, 0, -1, false},
    {L"TrackOutline", L"outline", L"Outline", L"", 9, {fixedDefault(L"#333333"), fixedDefault(L"#EEEEEE"), fixedDefault(L"Black")}, ThemeMemberSet::Track, 3, -1, false},
    {L"TrackLeftCorner", L"left_corner", L"Left Corner", L"", 9, {fixedDefault(L"#7F7FFF"), fixedDefault(L"#F05757"), fixedDefault(L"Red")}, ThemeMemberSet::Track, 1, -1, false},
    {L"TrackRightCorner", L"right_corner", L"Right Corner", L"", 9, {fixedDefault(L"#FF7F7F"), fixedDefault(L"#587BE4"), fixedDefault(L"Blue")}, ThemeMemberSet::Track, 2, -1, false},
    {L"TrackStartLine", L"start_line", L"Start Line", L"", 9, allThemes(fixedDefault(L"DarkGreen")), ThemeMemberSet::Track, 4, -1, false},
    {L"TrackCursor", L"cursor", L"Cursor", L"", 9, allThemes(fixedDefault(L"DarkRed")), ThemeMemberSet::Track, 5, -1, false},
    {L"TrackText", L"text", L"Text", L"", 9, allThemes(followsDefault(L"BaseText")), ThemeMemberSet::Track, 6, -1, false},
    {L"TrackSelection", L"selection", L"Selection", L"", 9, allThemes(fixedDefault(L"GreenYellow")), ThemeMemberSet::Track, 7, -1, false},
    {L"GraphBackground", L"background", L"Background", L"Background colour for graphs.", 10, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Plain, 53, -1, false},
    {L"GraphMarginBackground", L"margin_bg", L"Margin Bg", L"Margin background colour for graphs.", 10, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Plain, 54, -1, false},
    {L"GraphText", L"text", L"Text", L"Text colour for graphs.", 10, allThemes(followsDefault(L"BaseText")), ThemeMemberSet::Plain, 55, -1, false},
    {L"GraphMinorGrid", L"minor_grid", L"Minor Grid Line", L"Minor grid line colour for graphs.", 10, {tintDefault(L"GraphBackground", L"GraphAxis", 0.05f), tintDefault(L"GraphBackground", L"GraphAxis", 0.1f), tintDefault(L"GraphBackground", L"GraphAxis", 0.05f)}, ThemeMemberSet::Plain, 56, -1, false},
    {L"GraphMajorGrid", L"major_grid", L"Major Grid Line", L"Major grid line colour for graphs.", 10, {tintDefault(L"GraphBackground", L"GraphAxis", 0.1f), tintDefault(L"GraphBackground", L"GraphAxis", 0.2f), tintDefault(L"GraphBackground", L"GraphAxis", 0.1f)}, ThemeMemberSet::Plain, 57, -1, false},
    {L"GraphZeroGrid", L"zero_grid", L"Grid Zero Line", L"Colour of the zero line on graphs.", 10, allThemes(followsDefault(L"BaseLine")), ThemeMemberSet::Plain, 58, -1, false},
    {L"GraphCursor", L"cursor", L"Cursor", L"Graph cursor line colour.", 10, allThemes(fixedDefault(L"DodgerBlue")), ThemeMemberSet::Plain, 59, -1, false},
    {L"GraphLegend", L"legend", L"Legend", L"Background base colour for legend area on graphs.", 10, allThemes(followsDefault(L"GraphBackground")), ThemeMemberSet::Plain, 60, -1, false},
    {L"GraphLegendText", L"legend_text", L"Legend Text", L"Legend text colour for graphs.", 10, allThemes(followsDefault(L"BaseText")), ThemeMemberSet::Plain, 61, -1, false},
    {L"GraphLaneHighlight", L"lane_highlight", L"Lane Highlight", L"Highlight base colour for graph lanes (e.g. on right click).", 10, allThemes(systemDefault(L"Highlight")), ThemeMemberSet::Plain, 62, -1, false},
    {L"GraphFlashChannel", L"flash_channel", L"Flash Channel Highlight", L"Channel flash colour when selected.", 10, allThemes(fixedDefault(L"White")), ThemeMemberSet::Plain, 63, -1, false},
    {L"GraphNonPrimaryHighlight", L"non_pri_hlight", L"Non Primary Highlight", L"Non primary region highlight base colour.", 10, allThemes(fixedDefault(L"Gainsboro")), ThemeMemberSet::Plain, 64, -1, false},
    {L"GraphSeparatorLine", L"separator_line", L"Separator Line", L"Horizontal lane separator line colour.", 10, allThemes(fixedDefault(L"Gray")), ThemeMemberSet::Plain, 65, -1, false},
    {L"GraphMarginText", L"margin_text", L"Margin Text", L"Axis label colour.", 10, allThemes(fixedDefault(L"White")), ThemeMemberSet::Plain, 66, -1, false},
    {L"GraphAxis", L"axis", L"Axis", L"Axis line colour.", 10, allThemes(followsDefault(L"BaseLine")), ThemeMemberSet::Plain, 67, -1, false},
    {L"GraphSelection", L"selection", L"Selection", L"Graph selection background colour.", 10, allThemes(rgbDefault(0, 83, 166)), ThemeMemberSet::Plain, 68, -1, false},
    {L"GraphAlarm", L"alarm", L"Limits Alarm", L"Graph limits alarm background colour.", 10, allThemes(fixedDefault(L"Red")), ThemeMemberSet::Plain, 69, -1, false},
    {L"GraphAlarmBounds", L"alarm_bounds", L"Limits Bounds", L"Graph limits alarm boundary line colour.", 10, allThemes(fixedDefault(L"IndianRed")), ThemeMemberSet::Plain, 70, -1, false},
    {L"GraphViewBox", L"view_box", L"View Box", L"Line colour of global view box.", 10, allThemes(fixedDefault(L"ForestGreen")), ThemeMemberSet::Plain, 71, -1, false},
    {L"GraphXYSolid", L"xy_solid", L"XY Point Colour", L"Default solid colour for points in XY plots.", 10, allThemes(fixedDefault(L"GoldenYellow")), ThemeMemberSet::Plain, 72, -1, false},
    {L"GraphXYRegressionLine", L"xy_regression", L"XY Regression Line", L"XY Plot regression line colour.", 10, allThemes(fixedDefault(L"Red")), ThemeMemberSet::Plain, 73, -1, false},
    {L"ReportMin", L"min", L"Min", L"", 11, {fixedDefault(L"LightSteelBlue"), fixedDefault(L"RoyalBlue"), fixedDefault(L"LightSteelBlue")}, ThemeMemberSet::Plain, 74, -1, false},
    {L"ReportMax", L"max", L"Max", L"", 11, {fixedDefault(L"YellowGreen"), fixedDefault(L"SeaGreen"), fixedDefault(L"YellowGreen")}, ThemeMemberSet::Plain, 75, -1, false},
    {L"ReportAlarmLower", L"alarm_lower", L"Alarm Low Limit", L"", 11, allThemes(fixedDefault(L"#FF7F7F")), ThemeMemberSet::Plain, 76, -1, false},
    {L"ReportAlarmUpper", L"alarm_upper", L"Alarm High Limit", L"", 11, allThemes(fixedDefault(L"Red")), ThemeMemberSet::Plain, 77, -1, false},
    {L"ReportFastest", L"fastest", L"Fastest", L"", 11, {fixedDefault(L"MediumAquamarine"), fixedDefault(L"DarkOliveGreen"), fixedDefault(L"MediumAquamarine")}, ThemeMemberSet::Plain, 78, -1, false},
    {L"ReportRollingFastest", L"rolling_fastest", L"Rolling Fastest", L"", 11, allThemes(fixedDefault(L"Orange")), ThemeMemberSet::Plain, 79, -1, false},
    {L"ReportTotal", L"total", L"Total", L"", 11, {fixedDefault(L"Silver"), fixedDefault(L"DarkSlateGray"), fixedDefault(L"Silver")}, ThemeMemberSet::Plain, 80, -1, false},
    {L"ReportBackground", L"background", L"Background", L"", 11, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Plain, 81, -1, false},
    {L"ReportBackground2", L"background2", L"Background2", L"", 11, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Plain, 82, -1, false},
    {L"ReportGridline", L"gridline", L"Gridline", L"", 11, allThemes(followsDefault(L"BaseGridLine")), ThemeMemberSet::Plain, 83, -1, false},
    {L"ReportText", L"text", L"Text", L"", 11, allThemes(followsDefault(L"BaseText")), ThemeMemberSet::Plain, 84, -1, false},
    {L"ReportSelection", L"selection", L"Selection", L"", 11, allThemes(fixedDefault(L"DodgerBlue")), ThemeMemberSet::Plain, 85, -1, false},
    {L"ReportSelectionText", L"selection_text", L"Selection Text", L"", 11, allThemes(fixedDefault(L"White")), ThemeMemberSet::Plain, 86, -1, false},
    {L"ReportHeaderBackground", L"header_background", L"Background", L"", 11, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Plain, 87, -1, false},
    {L"ReportHeaderGridline", L"header_gridline", L"Gridline", L"", 11, allThemes(followsDefault(L"BaseGridLine")), ThemeMemberSet::Plain, 88, -1, false},
    {L"ReportHeaderText", L"header_text", L"Text", L"", 11, allThemes(followsDefault(L"BaseText")), ThemeMemberSet::Plain, 89, -1, false},
    {L"CodeBackground", L"background", L"Background", L"Maths editor backround colour.", 12, {fixedDefault(L"White"), followsDefault(L"Editor"), systemDefault(L"Window")}, ThemeMemberSet::Code, 0, -1, false},
    {L"CodeMargin", L"margin", L"Margin", L"Maths editor margin colour.", 12, {fixedDefault(L"Black"), followsDefault(L"Control"), systemDefault(L"ButtonFace")}, ThemeMemberSet::Code, 1, -1, false},
    {L"CodeText", L"text", L"Text", L"Maths editor text colour.", 12, {fixedDefault(L"Black"), followsDefault(L"EditorText"), systemDefault(L"WindowText")}, ThemeMemberSet::Code, 2, -1, false},
    {L"CodeChannel", L"text_channel", L"Channel", L"Maths editor channel colour.", 12, {fixedDefault(L"DodgerBlue"), fixedDefault(L"MediumAquamarine"), fixedDefault(L"DodgerBlue")}, ThemeMemberSet::Code, 3, -1, false},
    {L"CodeUnits", L"text_units", L"Units", L"Maths editor units colour.", 12, {fixedDefault(L"DarkSlateGray"), fixedDefault(L"#9CDCFE"), fixedDefault(L"DarkSlateGray")}, ThemeMemberSet::Code, 5, -1, false},
    {L"CodeNumber", L"text_number", L"Number", L"Maths editor number colour.", 12, {fixedDefault(L"Orchid"), fixedDefault(L"#B5CEA8"), fixedDefault(L"Orchid")}, ThemeMemberSet::Code, 6, -1, false},
    {L"CodeUndefined", L"text_undefined", L"Undefined", L"Maths editor undefined identifier colour.", 12, {fixedDefault(L"Red"), fixedDefault(L"#F14C4C"), fixedDefault(L"Red")}, ThemeMemberSet::Code, 7, -1, false},
    {L"CodeOperator", L"text_operator", L"Operator", L"Maths editor operator colour.", 12, {fixedDefault(L"SlateGray"), fixedDefault(L"Gold"), fixedDefault(L"SlateGray")}, ThemeMemberSet::Code, 8, -1, false},
    {L"CodeComment", L"text_comment", L"Comment", L"Maths editor comment colour.", 12, {fixedDefault(L"DarkGray"), fixedDefault(L"#6A9955"), fixedDefault(L"DarkGray")}, ThemeMemberSet::Code, 9, -1, false},
    {L"CodeFunction", L"text_function", L"Function", L"Maths editor function identifier colour.", 12, {fixedDefault(L"Teal"), fixedDefault(L"#DCDCAA"), fixedDefault(L"Teal")}, ThemeMemberSet::Code, 10, -1, false},
    {L"CodeConstant", L"text_constant", L"Constant", L"Maths editor constant identifier colour.", 12, {fixedDefault(L"DarkGoldenRod"), fixedDefault(L"#BEB7FF"), fixedDefault(L"DarkGoldenRod")}, ThemeMemberSet::Code, 11, -1, false},
    {L"CodeVariable", L"text_variable", L"Variable", L"Maths editor variable identifier colour.", 12, {fixedDefault(L"Orange"), fixedDefault(L"#8CDCFE"), fixedDefault(L"Orange")}, ThemeMemberSet::Code, 12, -1, false},
    {L"CodeErrorLine", L"error_line", L"Error Underline", L"Maths editor error underline (squiggle) colour.", 12, {fixedDefault(L"Red"), fixedDefault(L"#F14C4C"), fixedDefault(L"Red")}, ThemeMemberSet::Code, 13, -1, false},
    {L"CodeIndentGuide", L"indent_guide", L"Indent Guide", L"Maths editor indentation guide lines colour.", 12, {fixedDefault(L"DarkGray"), followsDefault(L"Control"), fixedDefault(L"DarkGray")}, ThemeMemberSet::Code, 14, -1, false},
    {L"TachoBackground", L"bg", L"Background", L"", 13, allThemes(followsDefault(L"BaseBackground")), ThemeMemberSet::Plain, 90, -1, false},
    {L"TachoArmature", L"arm", L"Armature", L"", 13, allThemes(fixedDefault(L"Red")), ThemeMemberSet::Plain, 91, -1, false},
    {L"TachoArmatureGlow", L"arm_glow", L"Armature Glow", L"", 13, allThemes(fixedDefault(L"Black")), ThemeMemberSet::Plain, 92, -1, false},
    {L"TachoLabel", L"label", L"Label", L"", 13, allThemes(followsDefault(L"GaugeText")), ThemeMemberSet::Plain, 93, -1, false},
    {L"TachoInnerLabel", L"inner_label", L"Inner Label", L"", 13, allThemes(followsDefault(L"GaugeText")), ThemeMemberSet::Plain, 94, -1, false},
    {L"TachoTick", L"tick", L"Tick", L"", 13, allThemes(followsDefault(L"GaugeText")), ThemeMemberSet::Plain, 95, -1, false},
    {L"TachoGloss", L"gloss", L"Gloss", L"", 13, allThemes(fixedDefault(L"LightCyan")), ThemeMemberSet::Plain, 96, -1, false},
    {L"TachoValueText", L"value_text", L"Value Text", L"", 13, allThemes(followsDefault(L"GaugeText")), ThemeMemberSet::Plain, 97, -1, false},
    {L"DynoPlotBackground", L"bg", L"Background", L"", 14, allThemes(followsDefault(L"GraphBackground")), ThemeMemberSet::Dyno, 0, -1, false},
    {L"DynoPlotMarginBackground", L"margin_bg", L"Margin Background", L"", 14, allThemes(followsDefault(L"GraphMarginBackground")), ThemeMemberSet::Dyno, 1, -1, false},
    {L"DynoPlotText", L"text", L"Text", L"", 14, allThemes(followsDefault(L"GraphText")), ThemeMemberSet::Dyno, 2, -1, false},
    {L"DynoPlotMarginText", L"margin_text", L"Margin Text", L"", 14, allThemes(followsDefault(L"GraphMarginText")), ThemeMemberSet::Dyno, 3, -1, false},
    {L"DynoPlotMinorGrid", L"minor_grid", L"Minor Grid", L"", 14, allThemes(followsDefault(L"GraphMinorGrid")), ThemeMemberSet::Dyno, 4, -1, false},
    {L"DynoPlotMajorGrid", L"major_grid", L"Major Grid", L"", 14, allThemes(followsDefault(L"GraphMajorGrid")), ThemeMemberSet::Dyno, 5, -1, false},
    {L"DynoPlotAxis", L"axis", L"Axis", L"", 14, allThemes(followsDefault(L"GraphAxis")), ThemeMemberSet::Dyno, 6, -1, false},
    {L"DynoPlotCursor", L"cursor", L"Cursor", L"", 14, allThemes(followsDefault(L"GraphCursor")), ThemeMemberSet::Dyno, 7, -1, false},
    {L"DynoPlotPowerLine1", L"power_line_1", L"Power Line 1", L"", 14, allThemes(fixedDefault(L"Red")), ThemeMemberSet::Dyno, 8, -1, false},
    {L"DynoPlotPowerLine2", L"power_line_2", L"Power Line 2", L"", 14, {fixedDefault(L"Maroon"), fixedDefault(L"Maroon"), fixedDefault(L"LightPink")}, ThemeMemberSet::Dyno, 9, -1, false},
    {L"DynoPlotTorqueLine1", L"torque_line_1", L"Torque Line 1", L"", 14, allThemes(fixedDefault(L"DodgerBlue")), ThemeMemberSet::Dyno, 10, -1, false},
    {L"DynoPlotTorqueLine2", L"torque_line_2", L"Torque Line 2", L"", 14, {rgbDefault(15, 73, 127), rgbDefault(15, 73, 127), fixedDefault(L"SkyBlue")}, ThemeMemberSet::Dyno, 11, -1, false},
    {L"DynoPlotPlotALine1", L"plot_a_line_1", L"Plot A Line 1", L"", 14, allThemes(followsDefault(L"DynoPlotPowerLine1")), ThemeMemberSet::Dyno, 12, -1, false},
    {L"DynoPlotPlotALine2", L"plot_a_line_2", L"Plot A Line 2", L"", 14, allThemes(followsDefault(L"DynoPlotPowerLine2")), ThemeMemberSet::Dyno, 13, -1, false},
    {L"DynoPlotPlotBLine1", L"plot_b_line_1", L"Plot B Line 1", L"", 14, allThemes(followsDefault(L"DynoPlotTorqueLine1")), ThemeMemberSet::Dyno, 14, -1, false},
    {L"DynoPlotPlotBLine2", L"plot_b_line_2", L"Plot B Line 2", L"", 14, allThemes(followsDefault(L"DynoPlotTorqueLine2")), ThemeMemberSet::Dyno, 15, -1, false},
};
// clang-format on

static_assert(std::size(kThemeCatalogue) == kThemeColourCount);
// The array takes its size from its initialisers, so a row added or dropped without changing the
// constant stops the build, as the check above does for the catalogue. Only the number of rows is
// checked. A wrong group number, a misspelt followed name, a repeated key or a group count that no
// longer fits still compiles, and has to be looked for by hand when a table is edited.
static_assert(std::size(kThemePrimitives) == kThemePrimitiveCount);

} // namespace

// The order is part of what callers get, because a group's position is what a row's group number
// refers to. To walk the catalogue by group, keep a running start and take each group's count from
// it: "base" covers rows 0 to 15, "markers" row 16, "layers" rows 17 to 24. A count that is off by
// one would shift the start of every later group in such a walk, although each row still carries
// its own group number.
std::span<const ThemeColourGroup> themeColourGroups()
{
    // The span refers straight to the constant table, which lives as long as the program, so
    // callers may keep it and nothing is copied. The tables have internal linkage, which makes
    // these accessors the way in from other source files.
    return kThemeColourGroups;
}

// Each row has three defaults, in the order System, Dark, Print; allThemes is used where one
// default serves all three. A default can follow another colour, and that one can follow the next:
// StatusLightMin follows GaugeAlarmBackground, which follows BaseAlarm, which is fixed as Red. The
// order of rows promises nothing about this: GraphMinorGrid, row 112, is tinted from GraphAxis,
// row 123, so a single pass from top to bottom cannot settle every colour. A new row must not
// close a circle, since no colour would stand at its end.
std::span<const ThemeCatalogueRow> themeCatalogue()
{
    // Member set and index together say where a row's colour belongs, and no two rows share a
    // pair. The index is not the position in the group: ViewTabsText is the third tab row but has
    // index 8 in Tabs, and TrackOutline comes second with index 3. Plain runs from 0 to 97 across
    // several groups, while Code goes from 3 to 5 without a row for 4. A new row needs a free
    // index in its set; moving a row within its group leaves its index as it is.
    return kThemeCatalogue;
}

// A followed name that is not a catalogue key is to be looked for here. In the Dark theme
// DynoPlotBackground, row 168, follows GraphBackground, row 109, which follows BaseBackground, row
// 1, which follows Control; themeCatalogueRowOf gives -1 for that last name, and the chain ends in
// this table. In the Print theme the same chain stops one step earlier, since BaseBackground is
// fixed there as White. Outside the base group only a few maths editor rows follow a primitive
// directly.
std::span<const ThemePrimitiveRow> themePrimitives()
{
    // Unlike the catalogue, this table has no key index in this file, so a caller finds a
    // primitive by comparing names. With seven rows a plain search is short. As with the other
    // tables, the view stays valid for the whole run.
    return kThemePrimitives;
}

// Turns a key into its position in themeCatalogue(): "BaseBackground" gives 1, "BaseText" 8,
// "LayerDefault0" 17 and "DynoPlotPlotBLine2" 183. The match is exact, letter case included. It
// takes the key, not the row's name: keys are unique in the whole table, whereas a name such as
// "background" occurs in several groups and is unique only within one. A primitive's name, an
// empty text or a misspelling gives -1, so check the result before using it as an index.
int themeCatalogueRowOf(std::wstring_view key)
{
    // Every tree looks up the rows its defaults follow; the keys are the table's own texts.
    static const std::unordered_map<std::wstring_view, int> rows = []
    {
        // The map holds views, not copies of the texts. That works because the keys are string
        // literals in a constant table and outlive the map; a key built at run time must not be
        // put in here, as its view would be left pointing at freed memory.
        std::unordered_map<std::wstring_view, int> byKey;
        // Makes room for all 184 rows at once, so the map does not have to rehash while it is
        // being filled.
        byKey.reserve(std::size(kThemeCatalogue));
        // The stored number is the row's position, so it moves when rows are inserted before it: a
        // new row in "markers" would turn "LayerDefault0" from 17 into 18. Code that needs a
        // lasting reference to a colour should hold the key and look up the row. try_emplace
        // leaves an existing entry alone, so if a key were ever repeated, the earlier row would be
        // found and the later one could not be reached by key. The cast is there because the loop
        // counts in std::size_t while the result has to be able to hold -1.
        for (std::size_t i = 0; i < std::size(kThemeCatalogue); ++i)
            byKey.try_emplace(kThemeCatalogue[i].key, static_cast<int>(i));
        // The finished map initialises the static variable on the first call, and the language
        // makes other threads that arrive meanwhile wait for it. The variable is const and later
        // calls only read it, so lookups from several threads need no lock. It also means that the
        // index is built once from the constant table and never has to be refreshed.
        return byKey;
    }();
    // The search takes the caller's view as it is, without making a string, and needs it only for
    // the length of the call. find also leaves the map unchanged on a miss, whereas operator[]
    // would add an entry with row 0 and does not compile on a const map.
    const auto found = rows.find(key);
    // The miss value has to be negative because 0 is a real row, BaseWorkspace. Test for a result
    // below zero; treating the number as true or false would take the first row for a miss and -1
    // for a hit.
    return found == rows.end() ? -1 : found->second;
}

} // namespace ryn
