/*
 * Builds the "Predefined" gradient group from a table of colour names and hex values. Registration
 * creates the group, then turns each row into a Gradient and hands it to the group as a named
 * source. Named colours become followers of their colour source, so gradients built on system
 * colours stay tied to them, while hex values are fixed. The table holds only text, and colours
 * are looked up when a row is built, so the colour groups must be usable by then.
 */
#include "ulvo_predefinedgradients.h"

#include "ulvo_colourgroups.h"

#include <initializer_list>

namespace ulvo::gui::wx
{
namespace
{

// A node: a named colour, "System/Name", "#RRGGBB", or the caption margin tint.
struct PredefinedNode
{
    // A pointer to text that is not copied; the string literals in the table last as long as the
    // program.
    const wchar_t* colour;
    // Where between this node and the next the colour is halfway.
    double halfway = 0.5;
};

struct PredefinedGradient
{
    // Becomes the source's name and so the second half of its reference text, as in
    // "Predefined/Sunset". Renaming a row changes that reference.
    const wchar_t* name;
    // Needs at least one node. They are spread evenly from 0 to 1, and a single one serves as both
    // ends.
    std::vector<PredefinedNode> nodes;
    // Null means the default Colour() for values that are not numbers.
    const wchar_t* invalid = nullptr;
};

// Not a colour name but a marker that nodeColour() compares by content and replaces with a tint.
constexpr const wchar_t* kMarginTint = L"margin tint";

// For rows without bias: each node keeps the default halfway point of 0.5.
std::vector<PredefinedNode> hexNodes(std::initializer_list<const wchar_t*> colours)
{
    std::vector<PredefinedNode> nodes;
    for (const wchar_t* colour : colours)
        nodes.push_back({colour});
    return nodes;
}

const std::vector<PredefinedGradient>& predefinedGradientTable()
{
    // Built on the first call and kept. The order of the rows is the order of the indexes in the
    // group.
    static const std::vector<PredefinedGradient> table = {
        {L"Black", {{L"Black"}}},
        {L"White", {{L"White"}}},
        {L"CharcoalDark", {{L"CharcoalDark"}}},
        {L"CharcoalBlend", {{L"Charcoal", 0.4}, {L"CharcoalDark"}}},
        {L"WhiteToCharcoal", {{L"White"}, {L"Charcoal"}}},
        {L"YellowToRed", {{L"Yellow", 0.8}, {L"Red"}}},
        {L"RedYellowGreen", {{L"Red"}, {L"Yellow"}, {L"Lime"}}},
        {L"GreenOrangeRed", {{L"Green"}, {L"Orange"}, {L"Red"}}},
        {L"BlackWhite", {{L"Black"}, {L"White"}}},
        {L"FadedBlue", {{L"DarkBlue"}, {L"LightBlue"}}},
        {L"WhiteToRed", {{L"White"}, {L"Red"}}},
        {L"WhiteToDarkSeaGreen", {{L"White"}, {L"DarkSeaGreen"}}},
        {L"HueShift", {{L"Blue"}, {L"Cyan"}, {L"Lime"}, {L"Yellow"}, {L"Red"}}},
        {L"LightHueShift", {{L"DodgerBlue"}, {L"LightSkyBlue"}, {L"LightGreen"}, {L"Khaki"}, {L"Tomato"}}},
        {L"BlueWhiteRed", {{L"Blue"}, {L"White"}, {L"Red"}}},
        {L"Temperature", {{L"Blue"}, {L"Cyan"}, {L"Red"}, {L"Orange"}, {L"Yellow"}}},
        {L"TemperatureDark", {{L"Black"}, {L"Cyan"}, {L"Red"}, {L"Orange"}, {L"Yellow"}}},
        {L"TemperatureLight", {{L"Cyan"}, {L"Red"}, {L"Orange"}, {L"Yellow"}}},
        {L"BlueGreenOrange", {{L"Blue"}, {L"Green"}, {L"Orange"}}},
        {L"DefaultActiveCaption", {{L"GoldenYellow"}, {L"GoldenYellow"}}},
        {L"DefaultInactiveCaption", {{L"System/ButtonFace"}, {L"System/ButtonFace"}}},
        {L"OSActiveCaption", {{L"System/ActiveCaption", 0.2}, {L"System/ActiveCaptionGradient"}}},
        {L"OSInactiveCaption", {{L"System/InactiveCaption", 0.2}, {L"System/InactiveCaptionGradient"}}},
        {L"WindowActiveCaption", {{L"System/ActiveCaption", 0.2}, {L"System/Window"}}},
        {L"WindowInactiveCaption", {{L"System/InactiveCaption", 0.2}, {L"System/Window"}}},
        {L"ButtonFace", {{L"System/ButtonFace"}}},
        {L"AppWorkspace", {{L"System/AppWorkspace"}}},
        {L"ControlLight", {{L"System/ControlLight"}}},
        {L"Margin", {{kMarginTint, 0.4}, {L"System/ButtonFace"}}},
        {L"Sunset",
         hexNodes({L"#364B9A", L"#4A7BB7", L"#6EA6CD", L"#98CAE1", L"#C2E4EF", L"#EAECCC", L"#FEDA8B",
                   L"#FDB366", L"#F67E4B", L"#DD3D2D", L"#A50026"}),
         L"#FFFFFF"},
        {L"BuRd",
         hexNodes({L"#2166AC", L"#4393C3", L"#92C5DE", L"#D1E5F0", L"#F7F7F7", L"#FDDBC7", L"#F4A582",
                   L"#D6604D", L"#B2182B"}),
         L"#FFEE99"},
        {L"PRGn",
         hexNodes({L"#762A83", L"#9970AB", L"#C2A5CF", L"#E7D4E8", L"#F7F7F7", L"#D9F0D3", L"#ACD39E",
                   L"#5AAE61", L"#1B7837"}),
         L"#FFEE99"},
        {L"YlOrBr",
         hexNodes({L"#FFFFE5", L"#FFF7BC", L"#FEE391", L"#FEC44F", L"#FB9A29", L"#EC7014", L"#CC4C02",
                   L"#993404", L"#662506"}),
         L"#888888"},
        {L"Iridescent", hexNodes({L"#FEFBE9", L"#FCF7D5", L"#F5F3C1", L"#EAF0B5", L"#DDECBF", L"#D0E7CA",
                                  L"#CDE3D2", L"#B5DDD8", L"#A8D8DC", L"#98D2E1", L"#8DCBE4", L"#81C4E7",
                                  L"#7BBCE7", L"#7EB2E4", L"#88A5DD", L"#9398D2", L"#9B8AC4", L"#9D7DB2",
                                  L"#9A709E", L"#903388", L"#805779", L"#684957", L"#46353A"}),
         L"#999999"},
        {L"Incandescent",
         hexNodes({L"#CEFFFF", L"#C6F7D6", L"#A2F49B", L"#BBE453", L"#D5CE04", L"#E7B503", L"#F19903",
                   L"#F6790B", L"#F94902", L"#E40515", L"#A80003"}),
         L"#999999"},
    };
    return table;
}

SmartColour nodeColour(const wchar_t* colour)
{
    // Checked before parse(), which knows nothing of the marker. The tint mixes the button face
    // with white at 0.5 and follows the system colour.
    if (String(colour) == kMarginTint)
        return SmartColour(
            new ColourSourceTint(SmartColour(systemGroup().member(systemGroup().findByName(L"ButtonFace"))),
                                 SmartColour(Colour{255, 255, 255, 255}), 0.5f));
    SmartColour result;
    // The answer is not needed: a text that is not understood leaves result unset.
    SmartColour::parse(colour, result);
    return result;
}

// The node stores the complement of where the colour is halfway.
Gradient::Stop makeStop(const PredefinedNode& node)
{
    // For "YellowToRed" the colour is halfway at 0.8, so the stop's midpoint is 0.2: only a fifth
    // of the way to red in the middle. The default 0.5 stays 0.5.
    return Gradient::Stop(nodeColour(node.colour), 1.0 - node.halfway);
}

Gradient buildGradient(const PredefinedGradient& row)
{
    const auto& nodes = row.nodes;
    // For a row with one node, front and back are the same, which gives a gradient of one colour.
    Gradient gradient(makeStop(nodes.front()), makeStop(nodes.back()));
    // An empty row would make size() - 1 wrap around. With one node this is 0, but then the loop
    // below does not run and nothing is divided by it.
    const double last = static_cast<double>(nodes.size() - 1);
    // Only the inner nodes, as the ends are already there. Five nodes put these at 0.25, 0.5 and
    // 0.75.
    for (size_t i = 1; i + 1 < nodes.size(); ++i)
        gradient.addStop(makeStop(nodes[i]), static_cast<double>(i) / last);
    gradient.setInvalidColour(row.invalid ? SmartColour(String(row.invalid)) : SmartColour(Colour()));
    return gradient;
}

} // namespace

void registerPredefinedGradients()
{
    const int index = registerGradientGroup(L"Predefined");
    // The name is taken, so the group has been filled before.
    if (index < 0)
        return;
    // The result counts custom groups only, hence the + 1 past the preferences group. The cast
    // holds because registered groups are GradientGroupCustom objects.
    auto* const group = static_cast<GradientGroupCustomBase*>(gradientGroup(index + 1));
    for (const PredefinedGradient& row : predefinedGradientTable())
        group->push_back(
            std::make_unique<GradientSourceCustom>(row.name, SmartGradient(buildGradient(row)), group));
}

} // namespace ulvo::gui::wx
