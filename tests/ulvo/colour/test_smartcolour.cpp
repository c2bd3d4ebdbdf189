/*
 * Exercises colours that hold a fixed value or follow a source: a system, named or preference
 * entry, a tint or another colour. A change runs from the source through the colours following it
 * to their observers, and a reference text names the source so that it can be parsed or loaded
 * again. The fixture computes the system palette from a flag, so switching the theme means
 * flipping the flag and announcing it. The groups are shared by the whole process and added
 * preferences stay in them, which is why each test picks preference names of its own.
 */
#include "colour_printer.h"
#include "string_printer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include "ulvo_archivexml.h"
#include "ulvo_colourgroups.h"
#include "ulvo_colourwatch.h"

#include <cwchar>
#include <functional>
#include <memory>

namespace
{

using ulvo::String;
using ulvo::gui::wx::Colour;
using ulvo::gui::wx::IColourObserver;
using ulvo::gui::wx::IColourSource;
using ulvo::gui::wx::SmartColour;
namespace cw = ulvo::gui::wx;

// These numbers are both indexes into the system group and the argument the palette provider
// receives.
constexpr int kWindow = 5;
constexpr int kHighlight = 13;
constexpr int kButtonFace = 15;

// Records every notification, optionally running an action inside it.
struct RecordingColourObserver : IColourObserver
{
    void onColourChanged(IColourSource* source) override
    {
        log->push_back(name);
        sources.push_back(source);
        // The action runs last, after the call is recorded, because it may remove observers or
        // destroy the colour that is notifying.
        if (action)
            action();
    }

    // Points to the observer's own log unless a test redirects it to a shared one to see the order
    // among several observers. A copied observer would still write to the original's log.
    std::vector<String>* log = &ownLog;
    std::vector<String> ownLog;
    String name;
    std::vector<IColourSource*> sources;
    std::function<void()> action;
};

// A provider of two palettes, switched like the desktop theme.
struct ColourThemeFixture : ::testing::Test
{
    ColourThemeFixture()
    {
        cw::setSystemColourProvider([this](int number) { return palette(number); });
    }
    ~ColourThemeFixture() override
    {
        // The provider captures this fixture, so it has to be uninstalled before the fixture is
        // gone. Overrides are global as well and would otherwise reach into the next test.
        cw::setSystemColourProvider(nullptr);
        for (int i = 0; i < 31; ++i)
            cw::setSystemColourOverride(i, Colour{0, 0, 0, 0});
    }

    Colour palette(int number) const
    {
        // Window, number 5, is {205, 205, 5} in the light theme and {25, 25, 5} in the dark one.
        // Blue carries the number itself, so two entries never share a colour, and with numbers up
        // to 30 the level stays within a byte.
        const auto level = static_cast<unsigned char>(dark ? 20 + number : 200 + number);
        return Colour{level, level, static_cast<unsigned char>(number), 255};
    }

    void switchTheme(bool toDark)
    {
        // The flag has to change first: the announcement makes followers read their colour again
        // through palette().
        dark = toDark;
        cw::systemColoursChanged();
    }

    bool dark = false;
};

String referenceOf(const SmartColour& colour)
{
    String text;
    colour.getReferenceText(text);
    return text;
}

// Pass only names that the table has: findByName() answers -1 for others, and the result goes
// straight into member().
IColourSource* named(const wchar_t* name)
{
    return cw::namedGroup().member(cw::namedGroup().findByName(name));
}

TEST(NamedColours, TableOrderAndValues)
{
    const cw::ColourGroupStatic& group = cw::namedGroup();
    ASSERT_EQ(146, group.count());
    const auto nameAt = [&](int i)
    {
        String name;
        group.member(i)->getName(name);
        return name;
    };
    const auto colourOf = [&](const wchar_t* name)
    {
        Colour colour;
        group.member(group.findByName(name))->getColour(colour);
        return colour;
    };
    // Positions are pinned as well as values, since lookups answer with an index and the earlier
    // of two equal colours wins. LightGreen stands before LightGray, so the table is not strictly
    // alphabetical.
    EXPECT_EQ(String("Charcoal"), nameAt(47));
    EXPECT_EQ(String("GoldenYellow"), nameAt(51));
    EXPECT_EQ(String("LightGreen"), nameAt(72));
    EXPECT_EQ(String("LightGray"), nameAt(73));
    EXPECT_EQ((Colour{0x2C, 0x3B, 0x3E, 255}), colourOf(L"Charcoal"));
    EXPECT_EQ((Colour{0x8F, 0xBC, 0x8B, 255}), colourOf(L"DarkSeaGreen"));
    EXPECT_EQ((Colour{0x9F, 0xAF, 0xDF, 255}), colourOf(L"navyBLUE"));
    EXPECT_EQ((Colour{0, 0, 0x80, 255}), colourOf(L"Navy"));
    // UlvoYellow leads to the index of GoldenYellow, so a colour parsed from the old name is
    // written back as Named/GoldenYellow.
    EXPECT_EQ(group.findByName(L"GoldenYellow"), group.findByName(L"UlvoYellow"));
    EXPECT_EQ(-1, group.findByName(L"ulvoyellow")) << "old names compare exactly";
    EXPECT_EQ(group.findByName(L"Aqua"), group.findByColour(Colour{0, 255, 255, 255}))
        << "first of equal colours";
}

// Every member's name in any case, alone or as a piece of a longer text, finds the first member
// of that name ignoring case, as a walk over the members does; other names find none.
TEST(NamedColours, FixedGroupsFindEveryNameAsAWalkDoes)
{
    for (const cw::ColourGroup* group : {static_cast<const cw::ColourGroup*>(&cw::namedGroup()),
                                         static_cast<const cw::ColourGroup*>(&cw::systemGroup())})
    {
        const auto firstOfName = [group](const String& name)
        {
            for (int i = 0; i < group->count(); ++i)
            {
                String candidate;
                group->member(i)->getName(candidate);
                if (candidate.CmpNoCase(name) == 0)
                    return i;
            }
            return -1;
        };
        for (int i = 0; i < group->count(); ++i)
        {
            String name;
            group->member(i)->getName(name);
            for (const String& asked : {name, String(name.Upper()), String(name.Lower())})
            {
                EXPECT_EQ(firstOfName(asked), group->findByName(asked)) << asked;
                const String text = String(L"Group/") + asked + L"/more";
                // Skips the six characters of "Group/" and passes a length, so the lookup has to
                // stop before "/more" instead of running to the terminator.
                EXPECT_EQ(firstOfName(asked), group->findByName(text.wc_str() + 6, asked.length())) << asked;
            }
        }
        // Names are neither trimmed nor split at a slash: "Red " and "Named/Red" find nothing
        // although Red is a member of the named group.
        for (const wchar_t* other : {L"", L"Missing", L"Grün", L"Red ", L"Named/Red"})
            EXPECT_EQ(-1, group->findByName(other)) << String(other);
        EXPECT_EQ(-1, group->findByName(String(std::wstring(70, L'a'))));
    }
}

TEST_F(ColourThemeFixture, ReferenceTextsReadBackToTheSameSource)
{
    // The preference has to exist before the texts are parsed, because two of them refer to it by
    // name.
    cw::ColourSourcePreference* preference = cw::addPreferenceColour(named(L"Orange"), L"RoundTripAccent");
    // The texts are already in the form the writer produces, such as two decimals for a tint's
    // fraction, since they are compared character by character. The empty one does not parse, but
    // the state it leaves has to survive saving and loading too, so the result of parse() is not
    // tested here.
    const wchar_t* texts[] = {
        L"System/Window",
        L"Named/Black",
        L"Preferences/RoundTripAccent",
        L"#FF8000",
        L"#80FF8000",
        L"tint(System/ButtonFace, #FFFFFF, 0.50)",
        L"tint(Named/Red, tint(System/Window, Preferences/RoundTripAccent, 0.25), 0.75)",
        L"tint(, Named/Blue, 0.10)",
        L"",
    };
    for (const wchar_t* text : texts)
    {
        SmartColour colour;
        SmartColour::parse(text, colour);
        EXPECT_EQ(String(text), referenceOf(colour)) << text;

        ulvo::ArchiveXml out(ulvo::Archive::kSaving);
        out.serializeObjectChild(L"colour", colour);
        String xml;
        out.toString(xml, true);
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(xml);
        // Starts from a different fixed colour, so a load that left the object untouched would be
        // noticed.
        SmartColour loaded(Colour{1, 2, 3, 255});
        in.serializeObjectChild(L"colour", loaded);
        EXPECT_EQ(String(text), referenceOf(loaded)) << xml;
        EXPECT_EQ(colour.colour(), loaded.colour()) << text;
    }
    Colour accent;
    preference->getColour(accent);
    EXPECT_EQ((Colour{0xFF, 0xA5, 0, 255}), accent);
}

TEST_F(ColourThemeFixture, ParsingFindsGroupsAndNamesIgnoringCase)
{
    // A name without a group is searched for in the groups, and empty pieces between slashes are
    // skipped, but a second name after the member is refused. Decimal 16, 32, 48 is hexadecimal
    // 10, 20, 30 and reads back as #102030. A tint needs three arguments, the last a number, and
    // an input that names something unknown fails the whole text.
    const struct
    {
        const wchar_t* text;
        bool ok;
        const wchar_t* reference;
    } cases[] = {
        {L"window", true, L"System/Window"},
        {L"named/black", true, L"Named/Black"},
        {L"/Named//White/", true, L"Named/White"},
        {L"Named/White/Black", false, L""},
        {L"UlvoYellow", true, L"Named/GoldenYellow"},
        {L"Bogus/Black", false, L""},
        {L"System/NoSuchColour", false, L""},
        {L"#102030", true, L"#102030"},
        {L"16, 32, 48", true, L"#102030"},
        {L"#12", false, L""},
        {L"1, x, 3", false, L""},
        {L"", false, L""},
        {L"/", false, L""},
        {L"tint(Named/Red, Named/Blue)", false, L""},
        {L"tint(Named/Red, Named/Blue, half)", false, L""},
        {L"tint(Nowhere/Red, Named/Blue, 0.5)", false, L""},
    };
    for (const auto& c : cases)
    {
        // The starting value shows that a failed parse does not leave the colour alone: it ends up
        // on the invalid source with a default colour.
        SmartColour colour(Colour{9, 9, 9, 255});
        EXPECT_EQ(c.ok, SmartColour::parse(c.text, colour)) << c.text;
        EXPECT_EQ(String(c.reference), referenceOf(colour)) << c.text;
        if (!c.ok)
        {
            EXPECT_EQ(cw::invalidColourSource(), colour.source()) << c.text;
            EXPECT_EQ(Colour(), colour.colour()) << c.text;
        }
    }
}

TEST_F(ColourThemeFixture, TintMixesItsInputsAndFollowsThem)
{
    SmartColour a(Colour{10, 100, 200, 255});
    SmartColour b(Colour{250, 0, 51, 55});
    for (const float t : {0.0f, 0.3f, 0.5f, 1.0f})
    {
        const SmartColour tint = SmartColour::makeTint(&a, &b, t);
        // The fraction is widened to double and the result truncated, alpha included. At 0.3f
        // alpha is 255 - 60.0000024 = 194.9999976, hence 194; single precision would round that to
        // 195, so the expectation has to calculate in the same width as the tint.
        const auto expected = [t](int p, int q)
        { return static_cast<unsigned char>(p + (q - p) * double(t)); };
        EXPECT_EQ((Colour{expected(10, 250), expected(100, 0), expected(200, 51), expected(255, 55)}),
                  tint.colour())
            << t;
    }
    EXPECT_EQ(a.colour(), SmartColour::makeTint(&a, &b, 0).colour());
    EXPECT_EQ(b.colour(), SmartColour::makeTint(&a, &b, 1).colour());
    EXPECT_EQ(Colour(), SmartColour::makeTint(nullptr, nullptr, 0.5f).colour());

    SmartColour tint = SmartColour::makeTint(&a, &b, 0.5f);
    RecordingColourObserver observer;
    tint.addObserver(&observer);
    // Gives the first input the value of the second. With no difference left to mix, the tint has
    // to equal b exactly, whatever the fraction.
    a.setColour(Colour{250, 0, 51, 55});
    EXPECT_EQ(b.colour(), tint.colour());
    EXPECT_EQ(1u, observer.ownLog.size());
    // The observer is declared after the tint and is destroyed before it, so it has to be removed
    // while both still exist.
    tint.removeObserver(&observer);

    const SmartColour highlight = SmartColour::highlightTint(0.5f);
    // The display name uses bare member names, whereas the reference text would put the group in
    // front, as in System/Window.
    EXPECT_EQ(String("tint(Window, Highlight, 0.50)"),
              [&]
              {
                  String name;
                  highlight.getName(name);
                  return name;
              }());
    EXPECT_EQ(SmartColour::mixSystemColours(kWindow, kHighlight, 0.5), highlight.colour());
}

TEST_F(ColourThemeFixture, ChainCarriesAPreferenceChangeToTheOuterObservers)
{
    cw::ColourSourcePreference* preference = cw::addPreferenceColour(named(L"Red"), L"ChainAccent");
    SmartColour inner(preference);
    SmartColour outer(&inner);
    RecordingColourObserver observer;
    outer.addObserver(&observer);

    // The change passes from the preference's own colour to inner, then to outer, then to the
    // observer. The observer is handed outer, the colour it registered with, and not the
    // preference where the change began.
    preference->colour().setSource(named(L"Lime"));
    EXPECT_EQ((Colour{0, 255, 0, 255}), outer.colour());
    ASSERT_EQ(1u, observer.ownLog.size());
    EXPECT_EQ(&outer, observer.sources[0]);

    // Only the preference's colour changes from following to fixed; inner keeps the preference as
    // its source, so the new value still arrives at the end of the chain.
    preference->colour().setColour(Colour{1, 2, 3, 255});
    EXPECT_EQ((Colour{1, 2, 3, 255}), outer.colour());
    EXPECT_EQ(preference, SmartColour::fromPreferenceName(L"chainaccent").source());
    outer.removeObserver(&observer);
}

TEST_F(ColourThemeFixture, CircularReferencesAreRefusedAndChangeNothing)
{
    SmartColour a(named(L"Red"));
    SmartColour b(&a);
    SmartColour c(&b);
    // c follows b and b follows a, so letting a follow c would close a loop in which reading or
    // notifying never ends. The check comes before any change, which is why a still follows Red
    // afterwards.
    EXPECT_EQ(String("SmartColour: Circular reference detected."),
              ulvo::testing::thrownMessage<cw::CircularReferenceError>([&] { a.setSource(&c); }));
    EXPECT_THROW(a.setSource(&a), cw::CircularReferenceError);
    EXPECT_EQ(named(L"Red"), a.source());
    EXPECT_EQ((Colour{255, 0, 0, 255}), a.colour());

    // Through a tint and a preference too.
    SmartColour tint = SmartColour::makeTint(&a, named(L"Blue"), 0.5f);
    EXPECT_THROW(a.setSource(tint.source()), cw::CircularReferenceError);
    // This preference stays in the shared group after the local colour it follows is destroyed. It
    // can do so because a follower then takes over the source of the colour that goes, here Red.
    cw::ColourSourcePreference* preference = cw::addPreferenceColour(&a, L"CircularAccent");
    EXPECT_THROW(a.setSource(preference), cw::CircularReferenceError);
    EXPECT_EQ(named(L"Red"), a.source());
}

TEST_F(ColourThemeFixture, DestroyedColourHandsItsFollowersItsOwnSource)
{
    SmartColour follower;
    {
        // Destroyed at the closing brace while follower still refers to it. The follower is moved
        // on to Teal, so it is not left with a pointer to a dead object.
        SmartColour middle(named(L"Teal"));
        follower.setSource(&middle);
    }
    EXPECT_EQ(named(L"Teal"), follower.source());

    {
        // A fixed colour has no source to hand on, so the follower receives the value and ends up
        // fixed itself.
        SmartColour fixed(Colour{7, 8, 9, 255});
        follower.setSource(&fixed);
    }
    EXPECT_EQ(nullptr, follower.source());
    EXPECT_EQ((Colour{7, 8, 9, 255}), follower.colour());
}

TEST_F(ColourThemeFixture, DefaultsResetAndCompare)
{
    SmartColour colour;
    RecordingColourObserver observer;
    colour.addObserver(&observer);
    // Setting the colour it already has is not a change and notifies nobody, unlike the reset
    // below.
    colour.setColour(Colour());
    EXPECT_EQ(0u, observer.ownLog.size());
    colour.resetToDefault();
    EXPECT_EQ(nullptr, colour.source()) << "the invalid default leaves no source";
    EXPECT_EQ(1u, observer.ownLog.size()) << "notified though the colour stayed";

    colour.setSystemNameAsDefault(L"buttonface");
    EXPECT_TRUE(colour.isDefault());
    colour.setColour(Colour{1, 1, 1, 255});
    EXPECT_FALSE(colour.isDefault());
    colour.resetToDefault();
    EXPECT_EQ(cw::systemGroup().member(kButtonFace), colour.source());

    colour.setNamedOrHexAsDefault(L"NoSuchName");
    EXPECT_EQ(cw::systemGroup().member(kButtonFace), colour.defaultSource())
        << "unknown names change nothing";
    // A malformed hex text is treated differently from an unknown name: it does replace the
    // default, with a default-constructed colour and no source.
    colour.setNamedOrHexAsDefault(L"#zz");
    EXPECT_EQ((Colour()), colour.defaultColour());
    EXPECT_EQ(nullptr, colour.defaultSource());
    // No reset follows, yet the colour compares equal to 1, 2, 3 below: here the new default is
    // also taken as the current value.
    colour.setRgbAsDefault(1, 2, 3);
    EXPECT_TRUE(colour.isDefault());
    EXPECT_TRUE(SmartColour(Colour{1, 2, 3, 255}) == colour);
    // Comparison looks at the source as well as the colour shown: following Named/Black is not
    // equal to being fixed at black.
    EXPECT_FALSE(SmartColour(named(L"Black")) == SmartColour(Colour{0, 0, 0, 255}));

    cw::ColourSourcePreference* preference = cw::addPreferenceColour(named(L"Plum"), L"DefaultsAccent");
    // The preferences are searched for one that follows the given source. No other test here uses
    // Plum, so only the preference just added can match.
    colour.setPreferenceOrSourceAsDefault(named(L"Plum"));
    EXPECT_EQ(preference, colour.defaultSource()) << "a preference following the source is preferred";
    colour.removeObserver(&observer);
}

TEST_F(ColourThemeFixture, ObserversHearNewestFirstAndMayLeaveDuringTheCall)
{
    SmartColour colour(Colour{0, 0, 0, 255});
    std::vector<String> log;
    RecordingColourObserver first, second, third;
    first.name = "first";
    second.name = "second";
    third.name = "third";
    for (auto* observer : {&first, &second, &third})
    {
        observer->log = &log;
        colour.addObserver(observer);
    }
    // The middle one leaves and takes the first with it while being told.
    second.action = [&]
    {
        colour.removeObserver(&second);
        colour.removeObserver(&first);
    };
    // The round goes third, second, first. A removal counts at once: first was registered when the
    // round began but is no longer told. Third was told before the removals and stays, so it alone
    // hears the next change.
    colour.setColour(Colour{1, 0, 0, 255});
    EXPECT_EQ((std::vector<String>{"third", "second"}), log);
    log.clear();
    colour.setColour(Colour{2, 0, 0, 255});
    EXPECT_EQ((std::vector<String>{"third"}), log);
    colour.removeObserver(&third);
}

TEST_F(ColourThemeFixture, TintFollowerMayLetGoWhileTheTintNotifies)
{
    SmartColour input(Colour{0, 0, 0, 255});
    auto follower = std::make_unique<SmartColour>(SmartColour::makeTint(&input, named(L"White"), 0.5f));
    RecordingColourObserver observer;
    // Destroys the follower from inside its own notification, so neither it nor the tint may touch
    // its members once the observer returns.
    observer.action = [&] { follower.reset(); };
    follower->addObserver(&observer);
    // The follower is the tint's last observer: the tint goes while it is notifying.
    input.setColour(Colour{100, 100, 100, 255});
    EXPECT_EQ(nullptr, follower);
    // The tint was itself observing the input. A count of zero shows that it detached when it
    // went; a pointer left behind would be called at the next change.
    EXPECT_EQ(0u, input.observerCount());
}

TEST_F(ColourThemeFixture, ThemeSwitchReachesEveryFollower)
{
    SmartColour window(kWindow);
    SmartColour caption(SmartColour::makeTint(cw::systemGroup().member(kWindow), named(L"Black"), 0.5f));
    RecordingColourObserver observer;
    window.addObserver(&observer);
    EXPECT_EQ(palette(kWindow), window.colour());

    switchTheme(true);
    EXPECT_EQ(palette(kWindow), window.colour());
    EXPECT_EQ(1u, observer.ownLog.size());
    const Colour dark = palette(kWindow);
    // Half way to black halves each channel and truncates: {25, 25, 5} becomes {12, 12, 2}, the
    // same as integer division by two.
    EXPECT_EQ((Colour{static_cast<unsigned char>(dark.red / 2), static_cast<unsigned char>(dark.green / 2),
                      static_cast<unsigned char>(dark.blue / 2), 255}),
              caption.colour());

    cw::setSystemColourOverride(kWindow, Colour{1, 2, 3, 255});
    EXPECT_EQ(palette(kWindow), window.colour()) << "an override alone does not notify";
    // The provider now answers {205, 205, 5} again, but the override takes precedence once the
    // announcement makes the colour read its value anew.
    switchTheme(false);
    EXPECT_EQ((Colour{1, 2, 3, 255}), window.colour());
    EXPECT_EQ((Colour{1, 2, 3, 255}), SmartColour::SystemColour(kWindow));
    window.removeObserver(&observer);
}

TEST_F(ColourThemeFixture, WatchListsAttachAndDetachTheirOwner)
{
    RecordingColourObserver owner;
    // The inner block ends the lists before their owner and before the watched colour, so what
    // follows can check that their destructors detached the owner.
    SmartColour watched(named(L"Red"));
    {
        cw::ColourWatchList colours(&owner);
        cw::SourceWatchList sources(&owner);
        colours.add(watched);
        sources.add(named(L"Gold"));
        watched.setSource(named(L"Blue"));
        EXPECT_EQ(1u, owner.ownLog.size());
        EXPECT_EQ((Colour{0, 0, 255, 255}), colours[0].colour());
        // The exact count relies on no other test here following Gold. The cast is needed because
        // the count belongs to the base class of the members, not to the source interface.
        EXPECT_EQ(1u, static_cast<cw::SmartColourBase*>(named(L"Gold"))->observerCount());
    }
    EXPECT_EQ(0u, static_cast<cw::SmartColourBase*>(named(L"Gold"))->observerCount());
    watched.setSource(named(L"Red"));
    EXPECT_EQ(1u, owner.ownLog.size());
}

TEST(ColourGroups, RegistrationAndLookup)
{
    EXPECT_EQ(0, cw::findGroup(L"system"));
    EXPECT_EQ(1, cw::findGroup(L"NAMED"));
    EXPECT_EQ(2, cw::findGroup(L"Preferences"));
    EXPECT_EQ(-1, cw::findGroup(L"Other"));
    // A piece of a longer text, as reference texts are looked up.
    const std::wstring text = L"prefERENCES/Palette01";
    // "prefERENCES" has 11 characters. One fewer or one more, which takes in the slash, finds
    // nothing: the whole piece has to match, not a prefix.
    EXPECT_EQ(2, cw::findGroup(text.data(), 11));
    EXPECT_EQ(-1, cw::findGroup(text.data(), 10));
    EXPECT_EQ(-1, cw::findGroup(text.data(), 12));
    EXPECT_EQ(0, cw::findGroup(L"SystemX", 6));
    // The null source is rejected when the entry is pushed, and the lookup below confirms that
    // nothing was left in the group.
    EXPECT_EQ(String("Null pointer in 'push_back()'"),
              ulvo::testing::thrownMessage<ulvo::InternalException>(
                  [] { cw::addPreferenceColour(nullptr, L"Nothing"); }));
    EXPECT_EQ(-1, cw::preferencesGroup().findByName(L"Nothing"));
}

} // namespace

namespace
{

// What the lookup answered before it kept an index: the first entry equal ignoring case.
int firstEqualIgnoringCase(const cw::ColourGroupCustomBase& group, const String& name)
{
    for (int i = 0; i < group.count(); ++i)
        if (group.entry(i)->name().CmpNoCase(name) == 0)
            return i;
    return -1;
}

void expectLookupsAsWithoutIndex(const cw::ColourGroupCustomBase& group)
{
    const std::wstring longName(70, L'a');
    // Covers other spellings of names the group may hold, names it lacks, and one of 70
    // characters. Whether "GRÜN" equals "grün" depends on the locale, so answers are compared with
    // the walk and not with fixed indexes.
    for (const wchar_t* name : {L"Accent", L"ACCENT", L"accent", L"Palette07", L"palette7", L"Palette7",
                                L"Grün", L"GRÜN", L"Back Ground", L"", L"Missing", longName.c_str()})
    {
        EXPECT_EQ(firstEqualIgnoringCase(group, name), group.findByName(name)) << String(name);
        // The same name as the piece of a reference text.
        const std::wstring text = std::wstring(L"Preferences/") + name + L"/more";
        // "Preferences/" is 12 characters long; the length ends the piece before "/more".
        EXPECT_EQ(group.findByName(name), group.findByName(text.data() + 12, std::wcslen(name)))
            << String(name);
    }
}

} // namespace

TEST(ColourGroups, NamesAreFoundIgnoringCaseAsEntriesComeAndGo)
{
    // A local group, not the shared one, so that positions are known and entries can be erased.
    cw::ColourGroupPreferences group;
    auto add = [&group](const wchar_t* name)
    {
        auto entry = std::make_unique<cw::ColourSourcePreference>(named(L"Red"), name);
        // The group takes ownership with the move, so the plain pointer has to be fetched first;
        // erase() needs it later.
        cw::ColourSourcePreference* added = entry.get();
        group.push_back(std::move(entry));
        return added;
    };
    add(L"Palette07");
    cw::ColourSourcePreference* accent = add(L"Accent");
    add(L"ACCENT");
    add(L"Back Ground");
    add(L"Palette7");
    // Longer than names usually are.
    add(std::wstring(70, L'A').c_str());
    expectLookupsAsWithoutIndex(group);
    EXPECT_EQ(1, group.findByName(L"aCcEnT"));
    EXPECT_EQ(5, group.findByName(std::wstring(70, L'a')));

    // The first of a name goes: the next one of it is found.
    group.erase(accent);
    expectLookupsAsWithoutIndex(group);
    // ACCENT moved from position 2 to 1 when Accent went, so the answer is the same number but
    // another entry, and every later position has shifted as well.
    EXPECT_EQ(1, group.findByName(L"accent"));

    // A name beyond ASCII is left to the locale's folding.
    add(L"grün");
    expectLookupsAsWithoutIndex(group);
    // Added at the end, behind ACCENT at position 1, which has to remain the one found: a newer
    // duplicate must not replace the earlier.
    add(L"Accent");
    expectLookupsAsWithoutIndex(group);
}
