/*
 * Checks colour gradients: their curve, editing, copying and archive form, the smart gradients
 * that follow a source or hold a gradient of their own, and the predefined and preference groups.
 * Helpers build a black-to-white gradient, pass gradients through XML and look up predefined ones.
 * The groups are shared by the whole process, so lookups register the predefined gradients first,
 * and a test that replaces the system colour provider removes it again. The last test runs in a
 * child process to check the order of destruction at exit.
 */
#include "colour_printer.h"
#include "string_printer.h"

#include <gtest/gtest.h>

#include "ulvo_archivexml.h"
#include "ulvo_colourgroups.h"
#include "ulvo_predefinedgradients.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace
{

using ulvo::String;
using ulvo::gui::wx::Colour;
using ulvo::gui::wx::Gradient;
using ulvo::gui::wx::SmartColour;
using ulvo::gui::wx::SmartGradient;
namespace gw = ulvo::gui::wx;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The colour fraction at fraction f of a segment whose curve passes stored value s at f = 0.5,
// written as the odds form s f / (s f + (1 - s)(1 - f)).
double expectedGradientFraction(double f, double s)
{
    // For s = 0.8 and f = 0.25 this is 0.2 / (0.2 + 0.15), about 0.571, so the colour is already
    // past halfway at a quarter of the segment. With s = 0.5 the result is f itself, a straight
    // line.
    return s * f / (s * f + (1 - s) * (1 - f));
}

// The midpoint of a stop shapes the segment that begins there, so only the first stop takes the
// parameter. The last stop has no segment after it.
Gradient blackToWhite(double midpoint)
{
    return Gradient(Gradient::Stop(SmartColour(Colour{0, 0, 0, 255}), midpoint),
                    Gradient::Stop(SmartColour(Colour{255, 255, 255, 255}), 0.5));
}

// The gradient is not const because the same serialize() both saves and loads, depending on the
// mode of the archive.
String gradientXml(Gradient& gradient)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"root");
    gradient.serialize(out);
    out.leaveChild();
    String xml;
    out.toString(xml, true);
    return xml;
}

// Returns whether all nodes were understood. False does not mean that the gradient is unusable:
// bad nodes are repaired or dropped, and the rest is loaded.
bool loadGradientXml(const String& xml, Gradient& gradient)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    ulvo::Archive::LeaveChildGuard leave(in);
    in.enterChild(L"root");
    return gradient.serialize(in);
}

const gw::IGradientSource* predefined(const wchar_t* name)
{
    // Registration must come before the lookup, or the group may not be filled yet. Repeating it
    // is harmless, so each caller can simply ask for a name.
    gw::registerPredefinedGradients();
    const gw::GradientGroup* group = gw::gradientGroup(gw::findGradientGroup(L"Predefined"));
    return group->at(group->indexOfName(name));
}

TEST(Gradient, ColoursFollowTheMidpointCurve)
{
    for (const double s : {0.5, 0.25, 0.8, 0.01})
    {
        const Gradient gradient = blackToWhite(s);
        for (const double x : {0.0, 0.1, 0.25, 0.5, 0.6, 0.9, 1.0})
        {
            // The cast cuts off the fraction, as the gradient does: 255 * 0.5 = 127.5 becomes 127,
            // and 255 * 0.25 = 63.75 becomes 63. Rounding would give 128 and 64.
            const auto expected = static_cast<unsigned char>(255 * expectedGradientFraction(x, s));
            EXPECT_EQ((Colour{expected, expected, expected, 255}), gradient.colourAt(x)) << s << " at " << x;
        }
        // Positions outside 0 to 1 take the colour of the nearest end.
        EXPECT_EQ((Colour{255, 255, 255, 255}), gradient.colourAt(7.0));
        EXPECT_EQ((Colour{0, 0, 0, 255}), gradient.colourAt(-1.0));
    }
    EXPECT_EQ((Colour{127, 127, 127, 255}), blackToWhite(0.5).colourAt(0.5));
    EXPECT_EQ((Colour{63, 63, 63, 255}), blackToWhite(0.25).colourAt(0.5));
}

// NaN has no place on the gradient and compares false with everything, so it gets a separate
// colour, which is Colour() until one is set.
TEST(Gradient, NotANumberGivesTheInvalidColour)
{
    Gradient gradient = blackToWhite(0.5);
    EXPECT_EQ(Colour(), gradient.colourAt(kNaN));
    gradient.setInvalidColour(SmartColour(Colour{1, 2, 3, 255}));
    EXPECT_EQ((Colour{1, 2, 3, 255}), gradient.colourAt(kNaN));
}

TEST(Gradient, EditingKeepsOrderEndsAndSharing)
{
    Gradient gradient = blackToWhite(0.5);
    const Gradient copy = gradient;
    // addStop() returns the index where the stop landed, here 1, between the two ends. A position
    // that is not finite is refused with -1 and adds nothing.
    EXPECT_EQ(1, gradient.addStop(Gradient::Stop(SmartColour(Colour{255, 0, 0, 255}), 0.5), 0.5));
    EXPECT_EQ(-1, gradient.addStop(Gradient::Stop(), kNaN));
    EXPECT_EQ(-1, gradient.addStop(Gradient::Stop(), std::numeric_limits<double>::infinity()));
    EXPECT_EQ(3, gradient.stopCount());
    EXPECT_EQ(2, copy.stopCount()) << "the copy kept its own stops";
    EXPECT_EQ(3, gradient.addStop(Gradient::Stop(), 9.0)) << "clamped to 1, after the stop already there";
    EXPECT_EQ(-1, gradient.setStopPosition(1, kNaN));
    EXPECT_EQ(0.5, gradient.stopPosition(1));
    // The first and the last stop cannot be removed, so both calls do nothing and the count stays
    // at 4. Only the removal of the inner stop below takes effect.
    gradient.removeStop(0);
    gradient.removeStop(gradient.stopCount() - 1);
    EXPECT_EQ(4, gradient.stopCount());
    gradient.removeStop(1);
    EXPECT_EQ(3, gradient.stopCount());
    // Midpoints are kept within 0.01 to 0.99, because at 0 or 1 the curve could divide zero by
    // zero at an end of the segment. NaN becomes 0.5, the straight line.
    EXPECT_EQ(0.99, Gradient::Stop(SmartColour(), 5).midpoint);
    EXPECT_EQ(0.01, Gradient::Stop(SmartColour(), 0).midpoint);
    EXPECT_EQ(0.5, Gradient::Stop(SmartColour(), kNaN).midpoint);

    // A colour handed out for editing stops later copies from sharing it.
    Gradient edited = blackToWhite(0.5);
    // stopColour() on a gradient that is not const hands out a reference that can be written to
    // later, unnoticed by the gradient. A copy that still shared the stops would then change from
    // 9 to 8 along with the original.
    edited.stopColour(0).setColour(Colour{9, 9, 9, 255});
    Gradient later = edited;
    edited.stopColour(0).setColour(Colour{8, 8, 8, 255});
    EXPECT_EQ((Colour{9, 9, 9, 255}), later.stopColour(0).colour());
}

TEST(Gradient, ArchiveRoundTrip)
{
    // The stops cover three ways to give a colour: by name, by number and as fixed values with an
    // alpha of their own. The midpoints 0.3 and 0.7 must survive the text form too, since the
    // curve depends on them.
    Gradient gradient(Gradient::Stop(SmartColour(L"Named/Red"), 0.3), Gradient::Stop(SmartColour(5), 0.5));
    gradient.addStop(Gradient::Stop(SmartColour(Colour{10, 20, 30, 40}), 0.7), 0.25);
    gradient.setInvalidColour(SmartColour(L"Named/Gold"));
    String xml = gradientXml(gradient);
    Gradient loaded;
    EXPECT_TRUE(loadGradientXml(xml, loaded)) << xml;
    EXPECT_TRUE(loaded == gradient) << xml;
    EXPECT_EQ(gradient.colourAt(kNaN), loaded.colourAt(kNaN));
    for (const double x : {0.1, 0.25, 0.6})
        EXPECT_EQ(gradient.colourAt(x), loaded.colourAt(x)) << x;
}

TEST(Gradient, LoadingRepairsBadNodes)
{
    // The flag understood is the expected result of serialize(), and stops is the count after
    // repair. The two are independent: an unknown colour name gives false but keeps its stop,
    // while a lone node gives true and gains a second stop.
    const struct
    {
        const char* nodes;
        bool understood;
        int stops;
    } cases[] = {
        // One node: moved to 0, a default stop added at 1.
        {R"(<node x="0.4" colour="Named/Lime" t="0.5"/>)", true, 2},
        // A midpoint of 0 would give infinite colours.
        {R"(<node x="0" colour="#000000" t="0"/><node x="1" colour="#FFFFFF" t="0"/>)", true, 2},
        {R"(<node x="0" colour="#000000" t="-3"/><node x="1" colour="#FFFFFF" t="1"/>)", true, 2},
        // A position that is no number is dropped.
        {R"(<node x="0" colour="#000000" t="0.5"/><node x="nan" colour="#FF0000" t="0.5"/>)"
         R"(<node x="1" colour="#FFFFFF" t="0.5"/>)",
         false, 2},
        {R"(<node x="0" colour="Nowhere/Red" t="0.5"/><node x="1" colour="#FFFFFF" t="0.5"/>)", false, 2},
        // A stop never given a colour is saved with the empty text.
        {R"(<node x="0" colour="#000000" t="0.5"/><node x="1" colour="" t="0.5"/>)", true, 2},
    };
    for (const auto& c : cases)
    {
        const String xml = String("<?xml version=\"1.0\"?><root>") + c.nodes + "</root>";
        Gradient gradient;
        EXPECT_EQ(c.understood, loadGradientXml(xml, gradient)) << c.nodes;
        // Fatal, because the checks below use the first and the last index and make no sense with
        // a wrong count.
        ASSERT_EQ(c.stops, gradient.stopCount()) << c.nodes;
        EXPECT_EQ(0.0, gradient.stopPosition(0));
        EXPECT_EQ(1.0, gradient.stopPosition(gradient.stopCount() - 1));
        // Points very close to the ends are included because extreme midpoints bend the curve most
        // sharply there.
        for (const double x : {0.0, 0.001, 0.5, 0.999, 1.0})
        {
            const Colour colour = gradient.colourAt(x);
            EXPECT_EQ(255, colour.alpha) << c.nodes << " at " << x;
        }
        // The midpoints 0, -3 and 1 from the cases above must have been moved into the allowed
        // range on loading.
        EXPECT_GE(gradient.stopMidpoint(0), 0.01);
        EXPECT_LE(gradient.stopMidpoint(0), 0.99);
    }
    // The lone node moves to 0; a default stop ends the gradient.
    Gradient single;
    loadGradientXml(R"(<?xml version="1.0"?><root><node x="0.4" colour="Named/Lime" t="0.5"/></root>)",
                    single);
    EXPECT_EQ((Colour{0, 255, 0, 255}), single.colourAt(0.0));
    // The added stop has no colour set, so the end shows the default Colour(), which is opaque, as
    // the alpha check above also demands.
    EXPECT_EQ(Colour(), single.colourAt(1.0));
}

TEST(SmartGradient, FollowsParsesAndRefusesCircles)
{
    const gw::IGradientSource* sunset = predefined(L"Sunset");
    SmartGradient gradient;
    // Names are matched in any case, but the reference text gives the registered spelling of both
    // group and entry.
    EXPECT_TRUE(gradient.parse(L"predefined/SUNSET"));
    EXPECT_EQ(sunset, gradient.source());
    String reference;
    gradient.referenceText(reference);
    EXPECT_EQ(String("Predefined/Sunset"), reference);

    SmartGradient follower(&gradient);
    // The follower already depends on this gradient, so following it back would close a circle and
    // a colour lookup would never end. The refusal comes before any change, and the old source
    // stays.
    EXPECT_THROW(gradient.setSource(&follower), gw::CircularReferenceError);
    EXPECT_EQ(sunset, gradient.source());

    // A reference needs its group: "Sunset" alone is not found. Unlike a refused circle, a failed
    // parse does not keep the old source but sets the invalid one.
    EXPECT_FALSE(gradient.parse(L"Sunset"));
    EXPECT_EQ(gw::invalidGradientSource(), gradient.source());
    EXPECT_FALSE(gradient.parse(L"Predefined/Nothing"));

    SmartGradient fixed(blackToWhite(0.5));
    String name;
    fixed.sourceName(name);
    // A smart gradient with a gradient of its own has no source to name, so it shows this fixed
    // text.
    EXPECT_EQ(String("{Gradient}"), name);
}

TEST(SmartGradient, ArchiveKeepsAReferenceOrTheWholeGradient)
{
    // Called only to register the predefined group, without which the parse below could not find
    // its name. The returned source is not needed.
    predefined(L"Sunset");
    SmartGradient following;
    following.parse(L"Predefined/BuRd");
    SmartGradient fixed(blackToWhite(0.3));
    for (SmartGradient* original : {&following, &fixed})
    {
        ulvo::ArchiveXml out(ulvo::Archive::kSaving);
        out.serializeObjectChild(L"gradient", *original);
        String xml;
        out.toString(xml, true);
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(xml);
        SmartGradient loaded;
        in.serializeObjectChild(L"gradient", loaded);
        // Comparing the smart gradients themselves covers both forms: a follower is saved as a
        // reference, a fixed one with its stops.
        EXPECT_TRUE(loaded == *original) << xml;
    }
}

TEST(SmartGradient, PreferenceEntriesPassChangesOn)
{
    const gw::IGradientSource* sunset = predefined(L"Sunset");
    // The cast is there only because the function takes a pointer that is not const. The entry
    // follows the predefined gradient and does not edit it.
    gw::GradientSourcePreference* preference =
        gw::addPreferenceGradient(const_cast<gw::IGradientSource*>(sunset), L"TrackMapScale");
    SmartGradient follower;
    EXPECT_TRUE(follower.parse(L"PREFERENCES/trackmapscale"));
    String reference;
    follower.referenceText(reference);
    EXPECT_EQ(String("Preferences/TrackMapScale"), reference);
    EXPECT_TRUE(follower.gradient() == sunset->gradient());

    // This changes the entry, not the follower. The follower still has the entry as its source and
    // sees the new gradient through it, so users of a preference need not be told to look it up
    // again.
    preference->smartGradient().setGradient(blackToWhite(0.5));
    EXPECT_TRUE(follower.gradient() == blackToWhite(0.5));
    EXPECT_EQ(preference, follower.source());
    // The circle is refused here as well, although it runs through a registered entry rather than
    // directly between two smart gradients.
    EXPECT_THROW(preference->smartGradient().setSource(&follower), gw::CircularReferenceError);
}

TEST(PredefinedGradients, TableColours)
{
    gw::registerPredefinedGradients();
    const gw::GradientGroup* group = gw::gradientGroup(gw::findGradientGroup(L"Predefined"));
    ASSERT_EQ(35, group->count());
    // The group is shared by the process and other tests register too, so a second call must leave
    // the count as it is.
    gw::registerPredefinedGradients();
    EXPECT_EQ(35, group->count()) << "a second registration adds nothing";

    const struct
    {
        const wchar_t* name;
        double x;
        Colour colour;
    } cases[] = {
        {L"Black", 0.0, {0, 0, 0, 255}},
        {L"Black", 1.0, {0, 0, 0, 255}},
        {L"CharcoalDark", 0.7, {0x16, 0x1D, 0x1F, 255}},
        {L"YellowToRed", 0.8, {255, 127, 0, 255}},
        {L"RedYellowGreen", 0.5, {255, 255, 0, 255}},
        {L"RedYellowGreen", 0.75, {127, 255, 0, 255}},
        {L"Sunset", kNaN, {255, 255, 255, 255}},
        {L"Black", kNaN, {0, 0, 0, 255}},
        {L"Incandescent", 1.0, {0xA8, 0, 3, 255}},
    };
    // At 0.75 RedYellowGreen is halfway from yellow to green, so red is 127.5, cut to 127. The
    // rows with NaN show that each gradient brings its own invalid colour, white for Sunset and
    // black for Black.
    for (const auto& c : cases)
        EXPECT_EQ(c.colour, group->at(group->indexOfName(c.name))->gradient().colourAt(c.x))
            << c.name << " " << c.x;
}

TEST(PredefinedGradients, CaptionsFollowTheSystemColours)
{
    bool dark = false;
    // The provider refers to the local variable dark, so it must be removed before this test
    // returns. Changing dark does nothing visible by itself; systemColoursChanged() has to follow
    // for the gradients to take up the new colours.
    gw::setSystemColourProvider(
        [&](int number) {
            return dark ? Colour{10, 20, 30, 255} : Colour{200, 210, 220, 255};
        });
    gw::systemColoursChanged();
    const gw::IGradientSource* caption = predefined(L"WindowActiveCaption");
    const gw::IGradientSource* margin = predefined(L"Margin");
    EXPECT_EQ((Colour{200, 210, 220, 255}), caption->gradient().colourAt(1.0));
    // Halfway at 20 %: both ends are the same colour here, so only the end colour moves.
    dark = true;
    gw::systemColoursChanged();
    EXPECT_EQ((Colour{10, 20, 30, 255}), caption->gradient().colourAt(0.2));
    // The margin starts halfway between the caption colour and white: 10 + 245 / 2 = 132.5, cut to
    // 132, and in the same way 137 and 142.
    EXPECT_EQ((Colour{132, 137, 142, 255}), margin->gradient().colourAt(0.0)) << "the tint towards white";
    // Without this, later tests would call a lambda whose captured variable is gone. The second
    // notification makes the gradients drop the colours it supplied.
    gw::setSystemColourProvider(nullptr);
    gw::systemColoursChanged();
}

// Made before the colour registries, as a settings object with static storage is, so destroyed
// after them: it takes back the preferences it registered and drops a colour left unset.
struct ColourOwnerDestroyedLast
{
    // The body runs before the members are destroyed, so the entries leave their groups while the
    // colour and gradient that they were registered with still exist. Both erase() calls must
    // therefore work even after the registries have been torn down.
    ~ColourOwnerDestroyedLast()
    {
        gw::gradientPreferencesGroup().erase(gradientPreference);
        gw::preferencesGroup().erase(colourPreference);
    }
    // Holds a colour that is never given a value, so its destruction is tested apart from that of
    // a colour in use.
    std::optional<SmartColour> unset;
    std::optional<SmartColour> colour;
    std::optional<SmartGradient> gradient;
    // Handles from the registration, kept so that the destructor can take back exactly these
    // entries.
    gw::ColourSourcePreference* colourPreference = nullptr;
    gw::GradientSourcePreference* gradientPreference = nullptr;
};

TEST(ColourRegistries, OwnersWithStaticStorageReleaseTheirColoursAtExit)
{
    // A process of its own, so that no registry was made before the owner.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child process starts the program afresh and runs only this test, whereas a
    // plain fork would inherit registries that earlier tests have made. The owner is thus
    // constructed first and, since static objects are destroyed in reverse order, last to go.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit() runs the destructors of static objects, which is the step under test. A crash in
    // one of them would end the child with something other than exit code 0.
    EXPECT_EXIT(
        {
            static ColourOwnerDestroyedLast owner;
            owner.unset.emplace();
            owner.colour.emplace(Colour{10, 20, 30, 255});
            owner.colourPreference = gw::addPreferenceColour(&*owner.colour, L"ExitColour");
            owner.gradient.emplace(blackToWhite(0.5));
            owner.gradientPreference = gw::addPreferenceGradient(&*owner.gradient, L"ExitGradient");
            // Their stops and invalid colours follow sources made after the registry.
            gw::registerPredefinedGradients();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The style is a setting for the whole program, so the saved value is put back for the tests
    // that follow.
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
