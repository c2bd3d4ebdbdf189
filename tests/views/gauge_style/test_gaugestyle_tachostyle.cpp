// The tacho style at its three levels: factory, the user's defaults and a gauge's own, how they
// follow each other, what the settings grid shows and what the archive keeps.
#include "gaugestyle_tachostyle.h"

#include "ulvo_archivexml.h"
#include "ulvo_propertymodel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using ryn::TachoColour;
using ryn::TachoFlag;
using ryn::TachoFont;
using ryn::TachoGradient;
using ryn::TachoInteger;
using ryn::TachoReal;
using ryn::TachoStyle;
using ulvo::gui::wx::SmartColour;

// Properties are given a plain pointer to the listener, so it has to be removed from them before
// it goes out of scope.
class Listener : public ulvo::PropertyListener
{
public:
    void propertyChanged(ulvo::Property*) override { ++changes; }
    int changes = 0;
};

// A chain of styles, each following the one before it; the factory has no parent and ends the
// chain. Members are constructed in the order of declaration, so a parent must stand above the
// style that takes its address. Destruction runs the other way, so a parent also outlives its
// follower.
struct ThreeLevels
{
    TachoStyle factory{nullptr};
    TachoStyle user{&factory};
    TachoStyle gauge{&user};
};

// Writes the style inside a gauge_tacho element, the same one that load enters. The style is not
// const because serialize serves both directions, and the archive's mode decides whether it reads
// or writes.
ulvo::String saved(TachoStyle& style)
{
    ulvo::ArchiveXml saving(ulvo::Archive::kSaving);
    saving.enterChild(L"gauge_tacho");
    style.serialize(saving);
    saving.leaveChild();
    ulvo::String text;
    saving.toString(text, false);
    return text;
}

void load(TachoStyle& style, const ulvo::String& text)
{
    ulvo::ArchiveXml loading(ulvo::Archive::kLoading);
    loading.fromString(text);
    // A fatal check leaves only this helper, not the test that called it. The test then goes on
    // with the style as it was, already marked as failed.
    ASSERT_TRUE(loading.enterChild(L"gauge_tacho"));
    style.serialize(loading);
    loading.leaveChild();
}

// Gives the direct children only, in the order of the grid, by key and not by the label shown to
// the user.
std::vector<std::string> keysUnder(const ulvo::PropertyNode& node)
{
    std::vector<std::string> keys;
    for (const auto& child : node.children())
        keys.push_back(child->property()->name().utf8_string());
    return keys;
}

// Keys of the properties that hold a value of their own.
std::set<std::string> ownValues(const TachoStyle& style)
{
    std::set<std::string> own;
    for (int i = 0; i < TachoStyle::kPropertyCount; ++i)
    {
        // A linked property takes its value from the parent style, so only unlinked ones count as
        // own. An own value counts even when it equals the parent's.
        if (!style.propertyAt(i).isLinked())
            own.insert(style.propertyAt(i).name().utf8_string());
    }
    return own;
}

TEST(TachoStyle, AFreshGaugeShowsTheFactoryDefaults)
{
    const ThreeLevels levels;
    const TachoStyle& gauge = levels.gauge;
    // The gauge reads these through two links, from the user's defaults to the factory. The checks
    // for no own values further down show that nothing was copied on the way.
    EXPECT_EQ(gauge.real(TachoReal::StartAngle), 45.0);
    EXPECT_EQ(gauge.real(TachoReal::EndAngle), 315.0);
    EXPECT_EQ(gauge.integer(TachoInteger::MajorTicks), 11);
    EXPECT_EQ(gauge.integer(TachoInteger::MinorTicks), 10);
    EXPECT_EQ(gauge.integer(TachoInteger::TickDecimalPlaces), -1);
    EXPECT_EQ(gauge.real(TachoReal::FontSize), 14.0);
    EXPECT_EQ(gauge.real(TachoReal::ValueFontSize), -1.0);
    EXPECT_EQ(gauge.real(TachoReal::ValueY), 0.8);
    EXPECT_EQ(gauge.real(TachoReal::GlossOpacity), 0.0);
    EXPECT_EQ(gauge.real(TachoReal::BezelWidthInner), 0.09);
    EXPECT_TRUE(gauge.flag(TachoFlag::ShowValue));
    EXPECT_FALSE(gauge.flag(TachoFlag::ScaleFont));
    EXPECT_TRUE(ownValues(gauge).empty()) << "every property follows the user's defaults";
    EXPECT_TRUE(ownValues(levels.user).empty());

    // No face of its own: the gauge's font, drawn bold italic.
    for (TachoFont which : {TachoFont::Label, TachoFont::Inner, TachoFont::Value})
    {
        const ulvo::gui::wx::FontSelection& font = gauge.font(which);
        EXPECT_FALSE(font.font.IsOk());
        EXPECT_FALSE(font.defaultFace);
        EXPECT_FALSE(font.defaultStyle);
        EXPECT_EQ(font.weight, wxFONTWEIGHT_BOLD);
        EXPECT_EQ(font.style, wxFONTSTYLE_ITALIC);
    }
}

TEST(TachoStyle, TheUsersDefaultReachesEveryGaugeThatHasNoValueOfItsOwn)
{
    ThreeLevels levels;
    // A second gauge beside levels.gauge with the same parent. Its own value of 8 has to shield it
    // from the change below.
    TachoStyle setToEight(&levels.user);
    setToEight.integerProperty(TachoInteger::MajorTicks).setTypedValue(8);
    Listener following;
    Listener own;
    // The listeners are added after the 8 is set, so the counters see only the change of the
    // user's default.
    levels.gauge.integerProperty(TachoInteger::MajorTicks).addListener(&following);
    setToEight.integerProperty(TachoInteger::MajorTicks).addListener(&own);

    levels.user.integerProperty(TachoInteger::MajorTicks).setTypedValue(6);
    EXPECT_EQ(levels.gauge.integer(TachoInteger::MajorTicks), 6);
    EXPECT_EQ(following.changes, 1) << "the gauge repaints";
    EXPECT_EQ(setToEight.integer(TachoInteger::MajorTicks), 8);
    EXPECT_EQ(own.changes, 0);
    // A change goes down the chain and never up: the factory keeps 11 while the user's default is
    // 6.
    EXPECT_EQ(levels.factory.integer(TachoInteger::MajorTicks), 11);

    // A factory change reaches the gauge through the user's defaults while they follow it.
    levels.factory.realProperty(TachoReal::EndAngle).setTypedValue(270.0);
    EXPECT_EQ(levels.gauge.real(TachoReal::EndAngle), 270.0);

    // A colour is set in two steps: the member takes the value, then the property is unlinked so
    // that the style holds it as its own. For the other kinds setTypedValue does both.
    levels.user.colourMember(TachoColour::Tick) = SmartColour(ulvo::gui::wx::Colour{10, 20, 30, 255});
    levels.user.colourProperty(TachoColour::Tick).setLinked(false);
    EXPECT_EQ(levels.gauge.colour(TachoColour::Tick).colour().green, 20);

    // The listeners were declared after the styles and are destroyed before them, so they must be
    // taken off here or the properties would keep dangling pointers.
    levels.gauge.integerProperty(TachoInteger::MajorTicks).removeListener(&following);
    setToEight.integerProperty(TachoInteger::MajorTicks).removeListener(&own);
}

TEST(TachoStyle, InheritAllReturnsEveryValueToTheParent)
{
    ThreeLevels levels;
    TachoStyle& gauge = levels.gauge;
    gauge.flagProperty(TachoFlag::DrawTicks).setTypedValue(false);
    gauge.realProperty(TachoReal::ArmLength).setTypedValue(0.5);
    gauge.fontProperty(TachoFont::Value).setTypedValue(ulvo::gui::wx::FontSelection());
    gauge.colourMember(TachoColour::Gloss) = SmartColour(ulvo::gui::wx::Colour{1, 2, 3, 255});
    gauge.colourProperty(TachoColour::Gloss).setLinked(false);
    // One value each of the flag, real, font and colour kinds. The fatal check makes sure there is
    // something to give back before inheritAll is tried.
    ASSERT_EQ(ownValues(gauge).size(), 4u);

    gauge.inheritAll();
    EXPECT_TRUE(ownValues(gauge).empty());
    EXPECT_TRUE(gauge.flag(TachoFlag::DrawTicks));
    EXPECT_EQ(gauge.real(TachoReal::ArmLength), 0.9);
    EXPECT_FALSE(gauge.font(TachoFont::Value).defaultStyle);
    // What the renderer draws from is the member: it follows the parent's again.
    EXPECT_EQ(gauge.colourMember(TachoColour::Gloss).source(), &levels.user.colourMember(TachoColour::Gloss));
}

TEST(TachoStyle, TheSettingsGridHasEverySettingButShowValue)
{
    TachoStyle style(nullptr);
    const ulvo::RCPtr<ulvo::PropertyModel> model(new ulvo::PropertyModel);
    style.defineProperties(*model);
    // The node belongs to the model, which the counted pointer keeps alive to the end of the test.
    const ulvo::PropertyNode& root = *model->root();
    EXPECT_EQ(keysUnder(root),
              (std::vector<std::string>{"major_ticks", "minor_ticks", "label", "data", "style"}));
    EXPECT_EQ(root.child(2)->property()->label(), "Label");
    EXPECT_EQ(keysUnder(*root.child(2)),
              (std::vector<std::string>{"scale_font", "font_size", "inner_font_size", "value_font_size",
                                        "tick_decimal_places", "value_decimal_places", "label_font",
                                        "inner_font", "value_font"}));
    EXPECT_EQ(keysUnder(*root.child(3)), (std::vector<std::string>{"show_overlay"}));
    const std::vector<std::string> styleKeys = keysUnder(*root.child(4));
    // Fatal because the lines below index the list and would read past a shorter one. With the two
    // tick counts, nine label settings and one data setting, the grid holds 59 settings in all.
    ASSERT_EQ(styleKeys.size(), 47u);
    EXPECT_EQ(styleKeys.front(), "align_x");
    EXPECT_EQ(styleKeys[25], "background_colour");
    EXPECT_EQ(styleKeys.back(), "bezel_inner_gradient");
    // The other groups are compared in full above, so the style group is the only place where this
    // key could still hide.
    EXPECT_EQ(std::set<std::string>(styleKeys.begin(), styleKeys.end()).count("show_value"), 0u);
    // The grid edits the style's own objects.
    EXPECT_EQ(root.child(0)->property(), &style.integerProperty(TachoInteger::MajorTicks));
}

TEST(TachoStyle, OnlyWhatTheArchiveHoldsIsLoadedTheRestFollows)
{
    ThreeLevels levels;
    TachoStyle& user = levels.user;
    // An own value the archive below does not mention. Loading must drop it, so the style reads 11
    // again and not 3.
    user.integerProperty(TachoInteger::MajorTicks).setTypedValue(3);
    load(user, R"(<gauge_tacho><style><tick_opacity value="0.25"/></style></gauge_tacho>)");
    EXPECT_EQ(ownValues(user), (std::set<std::string>{"tick_opacity"}));
    EXPECT_EQ(user.real(TachoReal::TickOpacity), 0.25);
    EXPECT_EQ(levels.gauge.real(TachoReal::TickOpacity), 0.25);
    EXPECT_EQ(user.integer(TachoInteger::MajorTicks), 11) << "loading starts from the factory style";

    // A key outside its category, or a category alone, loads nothing.
    load(user, R"(<gauge_tacho><tick_opacity value="0.5"/><label/></gauge_tacho>)");
    // Also shows that the tick_opacity of the first load is gone: each load replaces the own
    // values and does not add to them.
    EXPECT_TRUE(ownValues(user).empty());
}

TEST(TachoStyle, OwnValuesOfEveryKindSurviveTheArchiveAndNothingElseIsWritten)
{
    ThreeLevels levels;
    TachoStyle& user = levels.user;
    // Has the same parent as the user's style and is never changed, so its text is the measure for
    // a style that has nothing of its own.
    TachoStyle untouched(&levels.factory);
    EXPECT_EQ(saved(user), saved(untouched)) << "nothing of its own";
    EXPECT_EQ(saved(user).Find("value_x"), wxNOT_FOUND);
    EXPECT_NE(saved(levels.factory).Find("value_x"), wxNOT_FOUND) << "the factory's values are its own";

    user.flagProperty(TachoFlag::AlignY).setTypedValue(false);
    // A value that equals the policy's zero is still the user's own.
    user.realProperty(TachoReal::CenterX).setTypedValue(0.0);
    // 12.125 is a sum of powers of two, so a double holds it exactly and the comparison after the
    // way through text needs no tolerance.
    user.realProperty(TachoReal::StartAngle).setTypedValue(12.125);
    user.integerProperty(TachoInteger::MinorTicks).setTypedValue(-4);
    ulvo::gui::wx::FontSelection plain;
    plain.defaultStyle = false;
    plain.weight = wxFONTWEIGHT_NORMAL;
    plain.style = wxFONTSTYLE_NORMAL;
    user.fontProperty(TachoFont::Inner).setTypedValue(plain);
    user.colourMember(TachoColour::Armature) = SmartColour(ulvo::gui::wx::Colour{200, 100, 50, 255});
    user.colourProperty(TachoColour::Armature).setLinked(false);
    // The seventh own value, and the only one that must not reach the archive: six keys are
    // expected in the copy, and its flag still reads true from the factory.
    user.flagProperty(TachoFlag::ShowValue).setTypedValue(false);
    const ulvo::String text = saved(user);

    TachoStyle copy(&levels.factory);
    load(copy, text);
    EXPECT_EQ(ownValues(copy), (std::set<std::string>{"align_y", "center_x", "start_angle", "minor_ticks",
                                                      "inner_font", "armature_colour"}))
        << text;
    EXPECT_FALSE(copy.flag(TachoFlag::AlignY));
    EXPECT_EQ(copy.real(TachoReal::CenterX), 0.0);
    EXPECT_EQ(copy.real(TachoReal::StartAngle), 12.125);
    EXPECT_EQ(copy.integer(TachoInteger::MinorTicks), -4);
    EXPECT_TRUE(copy.font(TachoFont::Inner) == plain);
    EXPECT_EQ(copy.colour(TachoColour::Armature).colour().green, 100);
    EXPECT_TRUE(copy.flag(TachoFlag::ShowValue)) << "each gauge keeps its own";
    // Saving what was loaded gives the same text, so neither direction loses or adds anything, and
    // the differing show_value leaves no trace.
    EXPECT_EQ(saved(copy), text);
}

} // namespace
