/*
 * Builds the properties of a tacho gauge's style from a single table and links them to a parent
 * style. A row's position in the table is also the slot of its property and the value of its
 * enumerator, which ties the table, the enumerations and the member arrays together; static
 * assertions watch over that at compile time. Construction sets up the colour and gradient
 * members, then creates the properties that point at them, then links these to the parent. The
 * grid and the archive both see the properties through defineProperties, which finds them by key.
 */
#include "gaugestyle_tachostyle.h"

#include "ulvo_archive.h"
#include "ulvo_propertymodel.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>

#include <cstddef>
#include <iterator>
#include <limits>
#include <string_view>

namespace ryn
{

namespace
{

using ulvo::gui::wx::FontSelection;
using ulvo::gui::wx::SmartColour;
using ulvo::gui::wx::SmartGradient;

// Decides which property class createProperties makes for a row and which class inheritFrom casts
// the slot to. The two switches have to agree, and a new kind needs a case in both.
enum class Kind
{
    Flag,
    Real,
    Integer,
    Font,
    Colour,
    Gradient,
};

// One property of the style. The initial value is a double for all kinds: a flag is on when it is
// not 0, an integer is cast, so 11 major ticks come from 11.0, and fonts, colours and gradients
// ignore it because their starting values come from elsewhere.
struct Row
{
    const char* key;
    Kind kind;
    double initial;
    const char* label;
    const char* description;
};

// The record's order, which is also the order of the enumerations' values.
constexpr Row kRows[TachoStyle::kPropertyCount] = {
    {"show_overlay", Kind::Flag, 1, "Show Layer", "Shows the secondary layer value on the gauge."},
    {"align_x", Kind::Flag, 1, "Align X Center", "Align to center of view (horizontally)."},
    {"align_y", Kind::Flag, 1, "Align Y Center", "Align to center of view (vertically)."},
    {"center_x", Kind::Real, 0.5, "Center X", "X Position of tacho center in relative coordinates."},
    {"center_y", Kind::Real, 0.5, "Center Y", "Y Position of tacho center in relative coordinates."},
    {"arm_length", Kind::Real, 0.9, "Armature Length", "Length of the armature in relative coordinates."},
    {"start_angle", Kind::Real, 45.0, "Start Angle", "Starting angle of the gauge, in radians."},
    {"end_angle", Kind::Real, 315.0, "End Angle", "Ending angle of the gauge, in radians."},
    {"tick_radius", Kind::Real, 0.9, "Outer Tick Radius",
     "Outer radius of all tick lines, in relative coordinates."},
    {"tick_radius_minor", Kind::Real, 0.85, "Minor Tick Radius",
     "Inner radius of minor tick lines, in relative coordinates."},
    {"tick_radius_major", Kind::Real, 0.8, "Major Tick Radius",
     "Inner radius of major tick lines, in relative coordinates."},
    {"thold_radius_inner", Kind::Real, 0.8, "Thresholds Inner Radius",
     "Inner radius of the gauge threshold markers line."},
    {"thold_radius_outer", Kind::Real, 0.9, "Thresholds Outer Radius",
     "Outer radius of the gauge threshold markers line."},
    {"bezel_width_outer", Kind::Real, 0.08, "Outer Bezel Width",
     "Outer radius of the tacho bezel, in relative coordinates."},
    {"bezel_width_inner", Kind::Real, 0.09, "Inner Bezel Width",
     "Inner radius of the tacho bezel, in relative coordinates."},
    {"major_ticks", Kind::Integer, 11, "Major Ticks", "Maximum number of major ticks."},
    {"minor_ticks", Kind::Integer, 10, "Minor Ticks", "Number of minor ticks per major tick."},
    {"scale_font", Kind::Flag, 0, "Scale Font", "Scale font with the window size."},
    {"font_size", Kind::Real, 14.0, "Tick Font Size", "Size of the font used to draw the major tick values."},
    {"inner_font_size", Kind::Real, -1.0, "Label Font Size",
     "Size of the font used to draw the inner label."},
    {"value_font_size", Kind::Real, -1.0, "Value Font Size",
     "Size of the font used to draw the current value."},
    {"label_font", Kind::Font, 0, "Label Font", "Font for axis labels"},
    {"inner_font", Kind::Font, 0, "Inner Font", "Font for the inner label"},
    {"value_font", Kind::Font, 0, "Value Font", "Font for the dsiplayed value"},
    {"draw_bg", Kind::Flag, 1, "Draw Background", "Enable drawing of tacho background."},
    {"draw_ticks", Kind::Flag, 1, "Draw Ticks", "Enable drawing of tacho tick marks."},
    {"draw_tick_labels", Kind::Flag, 1, "Draw Tick Labels", "Enable drawing of tacho tick labels."},
    {"label_x", Kind::Real, 0.5, "Label X", "X Position of label in relative coordinates."},
    {"label_y", Kind::Real, 0.35, "Label Y", "Y Position of label in relative coordinates."},
    {"scale_x", Kind::Real, 1.0, "Scale X", "X Scaling Factor."},
    {"scale_y", Kind::Real, 1.0, "Scale Y", "Y Scaling Factor."},
    {"show_value", Kind::Flag, 1, "Show Value", "Shows the value as text on the gauge."},
    {"value_x", Kind::Real, 0.5, "Value X", "X Position of value text in relative coordinates."},
    {"value_y", Kind::Real, 0.8, "Value Y", "Y Position of value text in relative coordinates."},
    {"bg_image_offset_x", Kind::Real, 0.0, "BG Image Offset X",
     "Horizontal Position of background image, in relative coordinates."},
    {"bg_image_offset_y", Kind::Real, 0.0, "BG Image Offset Y",
     "Vertical Position of background image, in relative coordinates."},
    {"bg_image_scale_x", Kind::Real, 1.0, "BG Image Scale X",
     "Horizontal Scale of background image, in relative coordinates."},
    {"bg_image_scale_y", Kind::Real, 1.0, "BG Image Scale Y",
     "Vertical Scale of background image, in relative coordinates."},
    {"tick_decimal_places", Kind::Integer, -1, "Tick Decimal Places", "Decimal places of tick values."},
    {"value_decimal_places", Kind::Integer, -1, "Value Decimal Places",
     "Decimal places of the current value display."},
    {"label_opacity", Kind::Real, 0.8, "Label Opacity", ""},
    {"inner_label_opacity", Kind::Real, 0.7, "Inner Label Opacity", ""},
    {"tick_opacity", Kind::Real, 0.8, "Tick Opacity", ""},
    {"armature_opacity", Kind::Real, 1.0, "Armature Opacity", ""},
    {"armature_glow_opacity", Kind::Real, 0.4, "Armature Glow Opacity", ""},
    {"gloss_opacity2", Kind::Real, 0.0, "Gloss Opacity", ""},
    {"value_opacity", Kind::Real, 0.8, "Value Opacity", ""},
    {"background_colour", Kind::Colour, 0, "Background Colour", ""},
    {"armature_colour", Kind::Colour, 0, "Armature Colour", ""},
    {"armature_glow_colour", Kind::Colour, 0, "Armature Glow", ""},
    {"label_colour2", Kind::Colour, 0, "Label Colour", ""},
    {"inner_label_colour2", Kind::Colour, 0, "Inner Label Colour", ""},
    {"tick_colour2", Kind::Colour, 0, "Tick Colour", ""},
    {"gloss_colour", Kind::Colour, 0, "Gloss Colour", ""},
    {"value_colour2", Kind::Colour, 0, "Value Colour", ""},
    {"face_gradient", Kind::Gradient, 0, "Face Gradient", ""},
    {"arm_base_bevel_gradient", Kind::Gradient, 0, "Arm Base Bevel Gradient", ""},
    {"arm_base_gradient", Kind::Gradient, 0, "Arm Base Gradient", ""},
    {"bezel_gradient", Kind::Gradient, 0, "Bezel Gradient", ""},
    {"bezel_inner_gradient", Kind::Gradient, 0, "Inner Bezel Gradient", ""},
};

// Works for each of the enumerations without an offset, since their values are positions in the
// whole table and do not start at 0 for each kind. TachoFlag::ShowValue, for example, has the
// value 31, the row of "show_value".
template<class E>
constexpr const Row& rowOf(E which)
{
    return kRows[static_cast<int>(which)];
}

// Compares the text of the key as well as the kind: a number that is off by one often lands on a
// row of the same kind, which the kind alone would not reveal.
constexpr bool rowIs(const Row& row, std::string_view key, Kind kind)
{
    return row.key == key && row.kind == kind;
}

// The enumerations are hand-numbered: a slip would read another property's value.
static_assert(rowIs(rowOf(TachoFlag::ShowValue), "show_value", Kind::Flag));
// Each row tested in this group ends a run of rows of one kind, so a row inserted further up
// shifts it and stops the build. One more row before "major_ticks" would move "minor_ticks" from
// 16 to 17, and the enumerators from there on have to be raised by one to match.
static_assert(rowIs(rowOf(TachoFlag::DrawTickLabels), "draw_tick_labels", Kind::Flag));
static_assert(rowIs(rowOf(TachoReal::BezelWidthInner), "bezel_width_inner", Kind::Real));
static_assert(rowIs(rowOf(TachoReal::ValueFontSize), "value_font_size", Kind::Real));
static_assert(rowIs(rowOf(TachoReal::ScaleY), "scale_y", Kind::Real));
static_assert(rowIs(rowOf(TachoReal::BackgroundImageScaleY), "bg_image_scale_y", Kind::Real));
static_assert(rowIs(rowOf(TachoReal::ValueOpacity), "value_opacity", Kind::Real));
static_assert(rowIs(rowOf(TachoInteger::MinorTicks), "minor_ticks", Kind::Integer));
static_assert(rowIs(rowOf(TachoInteger::ValueDecimalPlaces), "value_decimal_places", Kind::Integer));
static_assert(rowIs(rowOf(TachoFont::Value), "value_font", Kind::Font));
static_assert(rowIs(rowOf(TachoColour::ValueText), "value_colour2", Kind::Colour));
static_assert(rowIs(rowOf(TachoGradient::BezelInner), "bezel_inner_gradient", Kind::Gradient));

// Colours and gradients live in arrays of their own that start at 0, so the value of the first
// enumerator is subtracted from a row's position to get the member. This needs the rows of each of
// the two kinds to stay together in the table.
constexpr int kFirstColour = static_cast<int>(TachoColour::Background);
constexpr int kFirstGradient = static_cast<int>(TachoGradient::Face);

// The theme's preference entries behind the members, in member order.
constexpr const wchar_t* kColourReferences[TachoStyle::kColourCount] = {
    L"Preferences/TachoBackground", L"Preferences/TachoArmature",   L"Preferences/TachoArmatureGlow",
    L"Preferences/TachoLabel",      L"Preferences/TachoInnerLabel", L"Preferences/TachoTick",
    L"Preferences/TachoGloss",      L"Preferences/TachoValueText",
};
// Follows the table, with the bevel ahead of the arm base. The grid's list has these two the other
// way round, which it may, because it goes by key and not by position.
constexpr const wchar_t* kGradientReferences[TachoStyle::kGradientCount] = {
    L"Preferences/TachoFace",  L"Preferences/TachoArmatureBaseBevel", L"Preferences/TachoArmatureBase",
    L"Preferences/TachoBezel", L"Preferences/TachoBezelInner",
};

// The keys of the grid, by category; "show_value" is each gauge's own.
constexpr const char* kRootKeys[] = {"major_ticks", "minor_ticks"};
// Within a category the properties are added to the model in the order written here, which is
// independent of the table's order.
constexpr const char* kLabelKeys[] = {"scale_font",      "font_size",           "inner_font_size",
                                      "value_font_size", "tick_decimal_places", "value_decimal_places",
                                      "label_font",      "inner_font",          "value_font"};
constexpr const char* kDataKeys[] = {"show_overlay"};
constexpr const char* kStyleKeys[] = {
    "align_x",
    "align_y",
    "center_x",
    "center_y",
    "scale_x",
    "scale_y",
    "label_x",
    "label_y",
    "value_x",
    "value_y",
    "bg_image_offset_x",
    "bg_image_offset_y",
    "bg_image_scale_x",
    "bg_image_scale_y",
    "arm_length",
    "start_angle",
    "end_angle",
    "tick_radius",
    "tick_radius_minor",
    "tick_radius_major",
    "thold_radius_inner",
    "thold_radius_outer",
    "bezel_width_outer",
    "bezel_width_inner",
    "draw_bg",
    "background_colour",
    "draw_ticks",
    "draw_tick_labels",
    "tick_colour2",
    "tick_opacity",
    "armature_colour",
    "armature_opacity",
    "armature_glow_colour",
    "armature_glow_opacity",
    "label_colour2",
    "label_opacity",
    "inner_label_colour2",
    "inner_label_opacity",
    "value_colour2",
    "value_opacity",
    "gloss_colour",
    "gloss_opacity2",
    "face_gradient",
    "arm_base_gradient",
    "arm_base_bevel_gradient",
    "bezel_gradient",
    "bezel_inner_gradient",
};

// Returns the first row with this key, or -1 for an unknown one. It runs at compile time for the
// assertion on the grid's lists and again at run time in defineProperties, which uses the result
// as an index without testing it.
constexpr int indexOfKey(std::string_view key)
{
    for (int i = 0; i < TachoStyle::kPropertyCount; ++i)
    {
        if (kRows[i].key == key)
            return i;
    }
    return -1;
}

// Takes the list by reference to an array, so its length is deduced and a list may grow without a
// count to maintain.
template<std::size_t N>
constexpr bool allKnown(const char* const (&keys)[N])
{
    for (const char* key : keys)
    {
        if (indexOfKey(key) < 0)
            return false;
    }
    return true;
}

// Every property but "show_value" once.
constexpr bool gridListsComplete()
{
    // Checks that each key exists in the table and that the sizes add up: 2 root, 9 label, 1 data
    // and 47 style keys make 59, one less than the 60 rows.
    return allKnown(kRootKeys) && allKnown(kLabelKeys) && allKnown(kDataKeys) && allKnown(kStyleKeys) &&
           std::size(kRootKeys) + std::size(kLabelKeys) + std::size(kDataKeys) + std::size(kStyleKeys) ==
               TachoStyle::kPropertyCount - 1;
}
// A misspelt key would otherwise become the index -1 in defineProperties, and a property left out
// of the lists would be missing from the grid and from what serialize handles. A new row in the
// table therefore also needs its key in one of the lists.
static_assert(gridListsComplete());

// The fonts' own value: no such face, so it resolves to the gauge's font, drawn bold italic.
FontSelection boldItalicGaugeFont()
{
    FontSelection selection;
    selection.font = wxFont();
    // With both flags off, the selection's own face and its own weight and style count instead of
    // the defaults.
    selection.defaultFace = false;
    selection.defaultStyle = false;
    selection.weight = wxFONTWEIGHT_BOLD;
    selection.style = wxFONTSTYLE_ITALIC;
    return selection;
}

// Shared by every real property of the record: a plain number field in the general format. No
// number is "the default", so exactly the values of their own are saved.
ulvo::RealPropertyPolicy realPolicy()
{
    ulvo::RealPropertyPolicy policy;
    // NaN is equal to no number, not even to itself, so a comparison with this default cannot
    // succeed.
    policy.defaultValue = std::numeric_limits<double>::quiet_NaN();
    return policy;
}

// "Default" stands for the font a gauge starts with; without a display there is none to ask.
ulvo::gui::wx::FontPropertyPolicy fontPolicy()
{
    ulvo::gui::wx::FontPropertyPolicy policy;
    if (const wxAppConsole* app = wxAppConsole::GetInstance(); app != nullptr && app->IsGUI())
        policy.referenceFont = *wxNORMAL_FONT;
    return policy;
}

ulvo::String translated(const char* text)
{
    // An empty text is returned as it is without asking for a translation; the opacity, colour and
    // gradient rows have such empty descriptions.
    return *text ? ulvo::translate(ulvo::String(text)) : ulvo::String();
}

// The order in which properties follow a parent or return to it.
template<class F>
void inInheritOrder(F&& visit)
{
    // Visits each row once, with the fonts last: with the label font on row 21 the order is 0 to
    // 20, 24 to 59, then 21, 22 and 23. The count has to follow the number of font rows, which
    // must stay adjacent, or a font would be visited among the others.
    constexpr int kFirstFont = static_cast<int>(TachoFont::Label);
    constexpr int kFontCount = 3;
    for (int i = 0; i < TachoStyle::kPropertyCount; ++i)
    {
        if (i < kFirstFont || i >= kFirstFont + kFontCount)
            visit(i);
    }
    for (int i = kFirstFont; i < kFirstFont + kFontCount; ++i)
        visit(i);
}

} // namespace

// The order of the three steps matters: the colour and gradient properties are given pointers to
// members that setUpMembers has filled, and linking needs properties on both sides. Without a
// parent the style stands on its own initial values.
TachoStyle::TachoStyle(TachoStyle* parent)
{
    setUpMembers();
    createProperties();
    inheritFrom(parent);
}

TachoStyle::~TachoStyle() = default;

void TachoStyle::setUpMembers()
{
    // A reference that names nothing leaves the member without a source.
    for (int i = 0; i < kColourCount; ++i)
    {
        SmartColour::parse(kColourReferences[i], m_colours[i]);
        // Has to follow the parsing, so that the theme's entry is what the member returns to when
        // its property is reset.
        m_colours[i].makeDefault();
    }
    for (int i = 0; i < kGradientCount; ++i)
    {
        m_gradients[i].parse(kGradientReferences[i]);
        // As with the colours, the default is taken only after the reference was parsed.
        m_gradients[i].makeCurrentDefault();
    }
}

void TachoStyle::createProperties()
{
    // The policies and the font are made once and passed to all properties of their kind, so a
    // change to one of them affects the whole kind.
    const ulvo::RealPropertyPolicy reals = realPolicy();
    const ulvo::SignedIntPolicy integers;
    const ulvo::BoolPropertyPolicy flags;
    const ulvo::gui::wx::FontPropertyPolicy fonts = fontPolicy();
    const FontSelection font = boldItalicGaugeFont();
    for (int i = 0; i < kPropertyCount; ++i)
    {
        const Row& row = kRows[i];
        const ulvo::String key(row.key);
        const ulvo::String label = translated(row.label);
        const ulvo::String description = translated(row.description);
        switch (row.kind)
        {
        case Kind::Flag:
            m_properties[i] = new FlagProperty(row.initial != 0, key, label, flags, description);
            break;
        case Kind::Real:
            m_properties[i] = new RealProperty(row.initial, key, label, reals, description);
            break;
        case Kind::Integer:
            m_properties[i] =
                new IntegerProperty(static_cast<int>(row.initial), key, label, integers, description);
            break;
        case Kind::Font:
            m_properties[i] = new FontProperty(font, key, label, fonts, description);
            break;
        // The property is handed the address of the style's own member, not a value, so the arrays
        // must stay where they are while the properties are in use. With the first colour on row
        // 47, "value_colour2" on row 54 gets member 7, the last of the eight references.
        case Kind::Colour:
            m_properties[i] =
                new ulvo::SmartColourProperty(key, label, &m_colours[i - kFirstColour], description);
            break;
        case Kind::Gradient:
            m_properties[i] =
                new ulvo::SmartGradientProperty(key, label, &m_gradients[i - kFirstGradient], description);
            break;
        }
    }
}

// Links each property to the one in the same slot of the other style; the slots correspond because
// both styles are built from the same table. Null changes nothing, so links that exist already are
// kept.
void TachoStyle::inheritFrom(TachoStyle* other)
{
    if (!other)
        return;
    inInheritOrder(
        [&](int i)
        {
            // The source has to be passed as the property's concrete class, hence the switch. The
            // class named in each case must be the one createProperties made for that kind.
            switch (kRows[i].kind)
            {
            case Kind::Flag:
                typed<FlagProperty>(i).setLinkSource(&other->typed<FlagProperty>(i));
                break;
            case Kind::Real:
                typed<RealProperty>(i).setLinkSource(&other->typed<RealProperty>(i));
                break;
            case Kind::Integer:
                typed<IntegerProperty>(i).setLinkSource(&other->typed<IntegerProperty>(i));
                break;
            case Kind::Font:
                typed<FontProperty>(i).setLinkSource(&other->typed<FontProperty>(i));
                break;
            case Kind::Colour:
                typed<ulvo::SmartColourProperty>(i).setLinkSource(
                    &other->typed<ulvo::SmartColourProperty>(i));
                break;
            case Kind::Gradient:
                typed<ulvo::SmartGradientProperty>(i).setLinkSource(
                    &other->typed<ulvo::SmartGradientProperty>(i));
                break;
            }
        });
}

// Returns the whole style to its inherited state, including "show_value", which the grid does not
// list. Unlike inheritFrom it needs no switch, as both calls are made through the common property
// pointer and the link sources stay as they were set.
void TachoStyle::inheritAll()
{
    inInheritOrder(
        [&](int i)
        {
            // A colour or gradient returns its member to the default too, which is what is drawn.
            m_properties[i]->relink();
            m_properties[i]->setLinked(true);
        });
}

void TachoStyle::defineProperties(ulvo::PropertyModel& model)
{
    // A null category places the properties at the root of the model. The lookup by key cannot
    // fail here, because the static assertion has checked all four lists.
    const auto addAll = [&](const auto& keys, ulvo::Property* category)
    {
        for (const char* key : keys)
            model.add(m_properties[indexOfKey(key)], category);
    };
    addAll(kRootKeys, nullptr);
    // The first argument is a fixed key and only the title is translated, so the key does not
    // change with the language.
    addAll(kLabelKeys, model.category("label", ulvo::translate(ulvo::String("Label"))));
    addAll(kDataKeys, model.category("data", ulvo::translate(ulvo::String("Data"))));
    addAll(kStyleKeys, model.category("style", ulvo::translate(ulvo::String("Style"))));
}

void TachoStyle::serialize(ulvo::Archive& archive)
{
    // Only values of their own are saved, so a property absent from the archive has to follow its
    // source again instead of keeping what it held before loading. When saving, this step would
    // throw away the very values to be written.
    if (archive.isLoading())
        inheritAll();
    // The model exists only for this call and gives the archive the same categories and keys as
    // the grid. Since "show_value" is not among them, it is neither written nor read here, and
    // loading leaves it in the inherited state.
    const ulvo::RCPtr<ulvo::PropertyModel> model(new ulvo::PropertyModel);
    defineProperties(*model);
    model->serializeNode(archive, model->root());
}

SmartColour& TachoStyle::colourMember(TachoColour which)
{
    return m_colours[static_cast<int>(which) - kFirstColour];
}

// Turns the enumerator, a position in the whole table, into one in the array: with Face on row 55,
// BezelInner on row 59 gives member 4. The reference leads to the same object that the gradient's
// property points at.
SmartGradient& TachoStyle::gradientMember(TachoGradient which)
{
    return m_gradients[static_cast<int>(which) - kFirstGradient];
}

} // namespace ryn
