#pragma once
// The sixty look-and-layout settings of a tacho gauge as properties, with the colours and
// gradients they edit. Styles chain: the factory style, the user's defaults following it, and each
// gauge's style following those; a property follows its parent until it is given a value.
#include "ulvo_gui_wx_fontpropertypolicy.h"
#include "ulvo_gui_wx_fontselection.h"
#include "ulvo_gui_wx_smartvalueproperties.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_realpropertypolicy.h"
#include "ulvo_refcount.h"
#include "ulvo_smartcolour.h"
#include "ulvo_smartgradient.h"
#include "ulvo_valueproperty.h"

#include <array>

namespace ulvo
{
class Archive;
class Property;
class PropertyModel;
} // namespace ulvo

namespace ryn
{

// Each enumerator is its property's place in the record.
enum class TachoFlag : int
{
    ShowOverlay = 0,
    AlignX = 1,
    AlignY = 2,
    ScaleFont = 17,
    DrawBackground = 24,
    DrawTicks = 25,
    DrawTickLabels = 26,
    ShowValue = 31,
};

enum class TachoReal : int
{
    CenterX = 3,
    CenterY,
    ArmLength,
    StartAngle,
    EndAngle,
    TickRadius,
    TickRadiusMinor,
    TickRadiusMajor,
    ThresholdRadiusInner,
    ThresholdRadiusOuter,
    BezelWidthOuter,
    BezelWidthInner,
    FontSize = 18,
    InnerFontSize,
    ValueFontSize,
    LabelX = 27,
    LabelY,
    ScaleX,
    ScaleY,
    ValueX = 32,
    ValueY,
    BackgroundImageOffsetX,
    BackgroundImageOffsetY,
    BackgroundImageScaleX,
    BackgroundImageScaleY,
    LabelOpacity = 40,
    InnerLabelOpacity,
    TickOpacity,
    ArmatureOpacity,
    ArmatureGlowOpacity,
    GlossOpacity,
    ValueOpacity,
};

enum class TachoInteger : int
{
    MajorTicks = 15,
    MinorTicks = 16,
    TickDecimalPlaces = 38,
    ValueDecimalPlaces = 39,
};

enum class TachoFont : int
{
    Label = 21,
    Inner,
    Value,
};

enum class TachoColour : int
{
    Background = 47,
    Armature,
    ArmatureGlow,
    Label,
    InnerLabel,
    Tick,
    Gloss,
    ValueText,
};

enum class TachoGradient : int
{
    Face = 55,
    ArmatureBaseBevel,
    ArmatureBase,
    Bezel,
    BezelInner,
};

class TachoStyle
{
public:
    static constexpr int kPropertyCount = 60;
    static constexpr int kColourCount = 8;
    static constexpr int kGradientCount = 5;

    using FlagProperty = ulvo::ValueProperty<bool, ulvo::BoolPropertyPolicy>;
    using RealProperty = ulvo::ValueProperty<double, ulvo::RealPropertyPolicy>;
    using IntegerProperty = ulvo::ValueProperty<int, ulvo::SignedIntPolicy>;
    using FontProperty = ulvo::ValueProperty<ulvo::gui::wx::FontSelection, ulvo::gui::wx::FontPropertyPolicy>;

    // Null gives a style of its own, the factory style.
    explicit TachoStyle(TachoStyle* parent);
    TachoStyle(const TachoStyle&) = delete;
    TachoStyle& operator=(const TachoStyle&) = delete;
    ~TachoStyle();

    // Every property follows the same one of `other`; nothing for null.
    void inheritFrom(TachoStyle* other);
    // Every property follows its parent again, colours and gradients back to their defaults.
    void inheritAll();
    // The properties a settings grid shows, without "show_value", which belongs to each gauge.
    void defineProperties(ulvo::PropertyModel& model);
    // By key within the grid's categories; loading starts from inheritAll, so what the archive
    // lacks follows the parent.
    void serialize(ulvo::Archive& archive);

    // The values in effect, the parent's where a property follows it.
    bool flag(TachoFlag which) const { return flagProperty(which).value(); }
    double real(TachoReal which) const { return realProperty(which).value(); }
    int integer(TachoInteger which) const { return integerProperty(which).value(); }
    const ulvo::gui::wx::FontSelection& font(TachoFont which) const { return fontProperty(which).value(); }
    const ulvo::gui::wx::SmartColour& colour(TachoColour which) const
    {
        return colourProperty(which).value();
    }
    const ulvo::gui::wx::SmartGradient& gradient(TachoGradient which) const
    {
        return gradientProperty(which).value();
    }

    FlagProperty& flagProperty(TachoFlag which) const { return typed<FlagProperty>(static_cast<int>(which)); }
    RealProperty& realProperty(TachoReal which) const { return typed<RealProperty>(static_cast<int>(which)); }
    IntegerProperty& integerProperty(TachoInteger which) const
    {
        return typed<IntegerProperty>(static_cast<int>(which));
    }
    FontProperty& fontProperty(TachoFont which) const { return typed<FontProperty>(static_cast<int>(which)); }
    ulvo::SmartColourProperty& colourProperty(TachoColour which) const
    {
        return typed<ulvo::SmartColourProperty>(static_cast<int>(which));
    }
    ulvo::SmartGradientProperty& gradientProperty(TachoGradient which) const
    {
        return typed<ulvo::SmartGradientProperty>(static_cast<int>(which));
    }
    // In the record's order; what a renderer watches for changes.
    ulvo::Property& propertyAt(int index) const { return *m_properties.at(index); }

    // The members the colour and gradient properties edit, for their observers.
    ulvo::gui::wx::SmartColour& colourMember(TachoColour which);
    ulvo::gui::wx::SmartGradient& gradientMember(TachoGradient which);

private:
    template<class P>
    P& typed(int index) const
    {
        return static_cast<P&>(*m_properties[index]);
    }
    void setUpMembers();
    void createProperties();

    std::array<ulvo::RCPtr<ulvo::Property>, kPropertyCount> m_properties;
    std::array<ulvo::gui::wx::SmartColour, kColourCount> m_colours;
    std::array<ulvo::gui::wx::SmartGradient, kGradientCount> m_gradients;
};

} // namespace ryn
