/*
 * Runs a real channels model against log files whose data comes from in-memory sources, and checks
 * its rows, colours, units, view ranges, cursor cells and archive. The fixture builds a small
 * context and a model that point at each other. Its openLog puts a fake source behind a log file,
 * opens it and pumps the event loop until the log has loaded. Handlers registered with the context
 * are passed on to the log file model, so rows follow opening and closing by events. The manual
 * variant switches that relay off, and its test then decides with rebuild() when the model looks
 * at the logs.
 */
#include "log_channelinfo.h"
#include "log_channelsmodel.h"
#include "log_fileimpl.h"
#include "log_logcontext.h"

#include "console_app.h"
#include "fake_log_source.h"
#include "scripted_log_file.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace
{

using ryn::ChannelName;
using ulvo::gui::wx::Colour;
using ulvo::units::UnitID;

// In nanoseconds. It serves as both the sample spacing and the unit of the duration, so {50, 60,
// 70} has its samples at 0, 1 and 2 s and lasts 3 s.
constexpr std::int64_t kOneSecond = 1000000000;

// A fake log whose channel definitions keep the identities the test gives them.
class IdentifiedLogSource : public ryn::testing::FakeLogSource
{
public:
    IdentifiedLogSource(ryn::LogDataSourceHost* host, std::map<ulvo::String, ulvo::Uuid> identities)
        : FakeLogSource(host), m_identities(std::move(identities))
    {
    }

    // Only names found in the map get a fixed identity; other channels keep the guid the base
    // class gave them. A null info is handed back as it came.
    ryn::LogChannelInfoPtr getChannelInfo(std::uint64_t index) override
    {
        ryn::LogChannelInfoPtr info = FakeLogSource::getChannelInfo(index);
        if (info && m_identities.count(info->name))
            info->guid = m_identities.at(info->name);
        return info;
    }

private:
    std::map<ulvo::String, ulvo::Uuid> m_identities;
};

// The units default to an empty UnitID, so a test can write {name, values} for a channel without
// units.
struct FakeChannel
{
    ulvo::String name;
    std::vector<double> values;
    UnitID units{};
};

// The smallest context the model can work with. It owns the log files, palette and decimation
// settings, but only borrows the channels model, which the fixture sets after building it.
class TestContext : public ryn::LogContext
{
public:
    explicit TestContext(bool relayEvents) : m_relay(relayEvents) {}

    // With the relay on, the handler listens to the log file model directly and hears of files
    // opening and closing. With it off the handler is dropped, and nothing reaches it by this
    // path.
    void addHandler(ulvo::GuardedObject* handler) override
    {
        if (m_relay)
            model.addListener(handler);
    }
    void removeHandler(ulvo::GuardedObject*) override {}
    ryn::Ranges* getRanges() override { return nullptr; }
    ryn::LogFileModel* getLogFileModel() override { return &model; }
    ryn::ChannelsModel* getChannelsModel() override { return channels; }
    ryn::Palette& getPalette() override { return palette; }
    ryn::DecimationSettings& getDecimationSettings() override { return decimation; }
    void showPaletteDialog() override {}
    // Tests compare this count before and after a call to see whether a setter reported a change.
    void notifyChanged() override { ++changes; }

    ryn::LogFileModel model;
    // Not owned. It is null while the model's constructor runs, and stays null in a context that a
    // test builds for itself.
    ryn::ChannelsModel* channels = nullptr;
    ryn::Palette palette;
    ryn::DecimationSettings decimation;
    int changes = 0;

private:
    bool m_relay;
};

// Differs in the red part alone: 1 gives 10, 2 gives 20 and 3 gives 30, so a failed comparison
// shows at once which palette entry was taken.
Colour paletteColour(int i)
{
    return Colour{static_cast<unsigned char>(10 * i), 0, 0, 255};
}

class ChannelsModelTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // The palette gets three entries, with slots 0 to 2 holding paletteColour(1) to
    // paletteColour(3). The model needs the context's address and the context needs the model's,
    // so the pointer back is set last.
    explicit ChannelsModelTest(bool relayEvents = true) : context(relayEvents), relaysEvents(relayEvents)
    {
        context.palette.setNumChannels(3);
        for (int i = 1; i <= 3; ++i)
            context.palette.setColour(i - 1, 0, ulvo::gui::wx::SmartColour(paletteColour(i)));
        channels = ulvo::RCPtr<ryn::ChannelsModel>(new ryn::ChannelsModel(&context));
        context.channels = channels.get();
    }
    // The body runs before any member is destroyed, so the files close while the channels model
    // and the context still exist to hear about it.
    ~ChannelsModelTest() override { context.model.closeAllLogFiles(); }

    // Needs at least one channel, since the duration is taken from the first. The local reference
    // ends on return, so the pointer handed out is good only while the context's model keeps the
    // file, that is, until the test closes it.
    ryn::LogFile* openLog(const std::vector<FakeChannel>& fakes,
                          std::map<ulvo::String, ulvo::Uuid> identities = {},
                          ryn::testing::LogEventRecorder* recorder = nullptr)
    {
        // The counter makes each path unique: run1.fake, then run2.fake, so a second log is never
        // taken for the first.
        ryn::LogFilePtr file =
            context.model.createLogFile(L"/logs/run" + std::to_wstring(++opened) + L".fake");
        // Attached before open(), so that events sent during loading are recorded too.
        if (recorder)
            file->addEventHandler(recorder);
        // The lambda captures copies because the file keeps it and may call it after this
        // function's arguments are gone. It must be set before open(), which needs a source.
        file->impl().setSourceFactory(
            [fakes, identities](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
            {
                auto* source = new IdentifiedLogSource(host, identities);
                for (const FakeChannel& fake : fakes)
                {
                    auto data = ryn::testing::fakeFixedRateChannel(fake.name, kOneSecond, fake.values);
                    data.units = fake.units;
                    source->addChannelData(data);
                }
                // Two values give 2000000000 ns. The channels of one log should have equally many
                // values, as only the first one counts here.
                source->setDuration(static_cast<std::int64_t>(fakes.front().values.size()) * kOneSecond);
                return ryn::LogDataSourcePtr(source);
            });
        file->open();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return file->isLoaded(); }));
        if (relaysEvents)
        {
            // A loaded file does not yet mean that the rows are up to date, so this waits for them
            // separately. Without the relay no event would bring the rows, and the wait would run
            // out.
            EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return rowsInclude(fakes); }));
        }
        return file.get();
    }

    // Hidden names are passed over because they never get a row; waiting for "~Hidden" would never
    // end.
    bool rowsInclude(const std::vector<FakeChannel>& fakes) const
    {
        for (const FakeChannel& fake : fakes)
        {
            if (!ChannelName(fake.name).isHidden() && !channels->findRowName(fake.name))
                return false;
        }
        return true;
    }

    // Names in the model's row order, with those of the internal channels among them.
    std::vector<std::wstring> rows() const
    {
        std::vector<std::wstring> names;
        for (int row = 0; row < channels->rowCount(); ++row)
            names.push_back(channels->rowName(row).text().ToStdWstring());
        return names;
    }

    // The rows among the test's own channels, leaving out those every log adds.
    std::vector<std::wstring> ownRows(const std::vector<std::wstring>& own) const
    {
        // Walks the model's rows and not the given list, so the result keeps the model's order and
        // would show a doubled row twice. The order of names in own does not matter.
        std::vector<std::wstring> names;
        for (const std::wstring& row : rows())
        {
            if (std::find(own.begin(), own.end(), row) != own.end())
                names.push_back(row);
        }
        return names;
    }

    // Works on a clone and hands it back through setInfo, so the info the channel holds now is not
    // edited behind its back. A failed ASSERT leaves only this helper, not the test that called
    // it.
    static void setListed(ryn::LogFile* file, const ulvo::String& name, bool listed)
    {
        const ryn::LogChannelPtr channel = file->findChannel(name);
        ASSERT_TRUE(channel);
        ryn::LogChannelInfoPtr copy = ryn::LogChannelInfo::clone(*channel->getInfo());
        copy->flags.listed = listed ? 1 : 0;
        channel->setInfo(copy);
    }

    // Declared before channels and so destroyed after it: the model holds a pointer to this
    // context and must be released first.
    TestContext context;
    bool relaysEvents;
    ulvo::RCPtr<ryn::ChannelsModel> channels;
    int opened = 0;
};

// Speed is in both logs but gets one row, at the place the first log gave it. Gear and Throttle
// follow from the second log, and "~Hidden" gets none.
TEST_F(ChannelsModelTest, RowsAreTheVisibleListedNamesOnceInOrderOfFirstAppearance)
{
    const std::vector<std::wstring> own{L"RPM", L"Speed", L"~Hidden", L"Gear", L"Throttle"};
    openLog({{L"RPM", {1, 2}}, {L"Speed", {1, 2}}, {L"~Hidden", {1, 2}}});
    ryn::LogFile* second = openLog({{L"Gear", {1, 2}}, {L"Speed", {1, 2}}, {L"Throttle", {1, 2}}});
    EXPECT_EQ(ownRows(own), (std::vector<std::wstring>{L"RPM", L"Speed", L"Gear", L"Throttle"}));

    // Unlisted in the only file that has it: no row; listed in a later file: the row comes back.
    setListed(second, L"Throttle", false);
    // Called directly so that the unlisted flag shows at once, without waiting for an event.
    channels->rebuild();
    EXPECT_EQ(ownRows(own), (std::vector<std::wstring>{L"RPM", L"Speed", L"Gear"}));
    // The second log still has Throttle unlisted; one file that lists it is enough for a row.
    openLog({{L"Throttle", {1, 2}}});
    EXPECT_EQ(ownRows(own), (std::vector<std::wstring>{L"RPM", L"Speed", L"Gear", L"Throttle"}));
    // Ties the two lookups together: the distance from row 0's name to the found name must be the
    // row number, which holds only while the names lie in one contiguous array.
    EXPECT_EQ(channels->findRow(L"Gear").row(), channels->findRowName(L"Gear") - &channels->rowName(0));
    EXPECT_FALSE(channels->findRow(L"~Hidden").isValid());

    // Outside the rows: the shared empty name and empty texts.
    EXPECT_TRUE(channels->rowName(-1).empty());
    EXPECT_EQ(channels->rowNamePtr(channels->rowCount()), nullptr);
    EXPECT_EQ(channels->text(ulvo::ModelIndex(-1, 0), ulvo::RoleText), L"");
    EXPECT_EQ(channels->columnHeaderText(0), L"Channel");
    EXPECT_EQ(channels->columnHeaderText(channels->columnCount()), L"");

    // The model's own sort leaves the rebuild order.
    const std::vector<std::wstring> before = rows();
    // Starts as the identity map, so a sort that moved anything, even for Descending, would leave
    // some entry different from its index.
    ulvo::ModelRowMap order;
    for (int row = 0; row < channels->rowCount(); ++row)
        order.push_back(row);
    channels->sort(channels.get(), order, 0, ulvo::ModelSortMode::Descending);
    for (int row = 0; row < channels->rowCount(); ++row)
        EXPECT_EQ(order[static_cast<std::size_t>(row)], row);
}

TEST_F(ChannelsModelTest, NewNamesTakeThePaletteInTurnAndKeepTheirPropertiesWhileClosed)
{
    // Three first lookups use up the three entries, so D wraps round to the first. Asking for C
    // again finds its record and takes no further colour.
    channels->getChannelColour(L"A");
    channels->getChannelColour(L"B");
    channels->getChannelColour(L"C");
    EXPECT_EQ(channels->getChannelColour(L"D").colour.colour(), paletteColour(1));
    EXPECT_EQ(channels->getChannelColour(L"C").colour.colour(), paletteColour(3));

    ryn::LogFile* file = openLog({{L"Speed", {1, 2}}});
    // Read from the model and not worked out, because the log's internal channels are names too
    // and may have taken colours before this one.
    const Colour speed = channels->getChannelColour(L"Speed").colour.colour();
    channels->setDecimalPlaces(L"Speed", 3);
    context.model.closeLogFile(file);
    // Closing the only log removes the internal rows as well, so the count reaches zero. The
    // record of Speed must outlive its row.
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return channels->rowCount() == 0; }));
    openLog({{L"Speed", {1, 2}}});
    EXPECT_EQ(channels->getChannelColour(L"Speed").colour.colour(), speed);
    EXPECT_EQ(channels->getDecimalPlacesSetting(L"Speed"), 3);
}

// The empty name is no channel (a trace being read from a project has none yet): looking it up
// keeps no record and takes no palette colour, so a project saved again holds what it held.
TEST_F(ChannelsModelTest, TheEmptyNameKeepsNoRecordAndTakesNoColour)
{
    // The returned reference can be written to even for the empty name. The 4 must not stick: the
    // setting still reads -1 below.
    channels->getChannelColour(L"").decimalPlaces = 4;
    // Null pointers are allowed for both ends; the call is made only to see that it leaves no
    // record.
    channels->getViewRange(L"", nullptr, nullptr);
    EXPECT_EQ(channels->getDecimalPlacesSetting(L""), -1);
    // A gets the first colour, which shows that the two lookups above used none.
    EXPECT_EQ(channels->getChannelColour(L"A").colour.colour(), paletteColour(1));
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"channels");
    channels->serialize(out);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);
    EXPECT_EQ(xml.Find(L"<key name=\"\"/>"), wxNOT_FOUND) << xml.utf8_string();
    // The counterpart of the check above: a real name is found in this very form, so the missing
    // empty key is not just a search for text the archive never writes.
    EXPECT_NE(xml.Find(L"<key name=\"A\"/>"), wxNOT_FOUND) << xml.utf8_string();
}

TEST_F(ChannelsModelTest, SettingTheSameValueAgainChangesNothing)
{
    int displayChanges = 0;
    int alarmChanges = 0;
    channels->displayPropertiesChanged().connect([&] { ++displayChanges; });
    channels->alarmsChanged().connect([&] { ++alarmChanges; });
    const ryn::ChannelLimits alarms{{true, 1, 0}, {false, 0, 0}};
    const ulvo::gui::wx::SmartColour red(Colour{255, 0, 0, 255});
    // Six setters run twice with equal arguments. The first run fires the display signal three
    // times and the alarm signal once; the second must leave the display count and the context's
    // count where they were.
    const auto setAll = [&]
    {
        channels->setChannelColour(L"RPM", red);
        channels->setAlarms(L"RPM", alarms);
        channels->setDecimalPlaces(L"RPM", 2);
        channels->setInterpolation(L"RPM", ryn::interpolation::kLinear);
        channels->setZeroOffset(L"RPM", false);
        channels->setGlobalColourOnAll(true);
    };
    setAll();
    const int changes = context.changes;
    EXPECT_EQ(displayChanges, 3);
    EXPECT_EQ(alarmChanges, 1);
    setAll();
    EXPECT_EQ(context.changes, changes);
    EXPECT_EQ(displayChanges, 3);
    // Nothing was ever set for "Other"; the switch for all channels alone makes it use the global
    // colour.
    EXPECT_TRUE(channels->usesGlobalColour(L"Other"));
}

TEST_F(ChannelsModelTest, OpeningALogAnnouncesNoChangeOfChannelsTheModelFindsAtItsSettings)
{
    // The internal channels (":Time" and the others) come with every log and take settings too.
    ryn::testing::LogEventRecorder recorder;
    openLog({{L"RPM", {1, 2}}}, {}, &recorder);
    // Lets events that are still queued arrive before the recorder is read. The same is done after
    // the rebuild, since an event sent late would otherwise be missed.
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50));
    channels->rebuild();
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50));
    EXPECT_EQ(recorder.only({"channel "}), std::vector<std::string>{});
}

// The automatic ends are rounded outwards: data up to 80 gives a maximum of 100, and once a second
// log reaches 120 the maximum is 200. The second log is never made a layer, yet its range counts.
TEST_F(ChannelsModelTest, ViewRangesUniteTheFilesAutomaticRanges)
{
    ryn::LogFile* first = openLog({{L"Speed", {0, 80}}});
    context.getLayers().addLayer(first, -1);
    // As the limits job publishes its final result.
    first->findChannel(L"Speed")->setLimits({0, 80}, 40, 1, 0, true);
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return channels->viewRangeMax(L"Speed") == 100; }));
    EXPECT_EQ(channels->viewRangeMin(L"Speed"), 0);
    openLog({{L"Speed", {10, 120}}})->findChannel(L"Speed")->setLimits({10, 120}, 60, 1, 0, true);
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return channels->viewRangeMax(L"Speed") == 200; }));

    // Only the lower end is typed and switched on, so the range becomes -10 from the user and 200
    // still from the data.
    channels->setLimits(L"Speed", ryn::ChannelLimits{{true, -10, 3}, {false, 0, 0}});
    double min = 0;
    double max = 0;
    channels->getViewRange(L"Speed", &min, &max);
    EXPECT_EQ(min, -10);
    EXPECT_EQ(max, 200);

    // Typed ends the wrong way round: the context answers them low first.
    channels->setLimits(L"Speed", ryn::ChannelLimits{{true, 300, 3}, {true, 100, 3}});
    // The model returns the typed 300 as its minimum unchanged; only the context swaps the pair to
    // 100 and 300.
    EXPECT_EQ(channels->viewRangeMin(L"Speed"), 300);
    EXPECT_EQ(context.getViewRange(L"Speed"), (std::pair<double, double>{100, 300}));
}

TEST_F(ChannelsModelTest, LayersShowingDifferentUnitsLabelMixedUntilDisplayUnitsAreSet)
{
    ryn::LogFile* first = openLog({{L"Speed", {1, 2}, UnitID(L"km/h", L"speed")}, {L"RPM", {1, 2}}});
    ryn::LogFile* second = openLog({{L"Speed", {1, 2}, UnitID(L"m/s", L"speed")}});
    context.getLayers().addLayer(first, -1);
    EXPECT_EQ(channels->getLabelWithUnits(L"Speed"), L"Speed [km/h]");
    context.getLayers().addLayer(second, -1);
    // One column for the name and one for each layer, so 3 means that the second layer has
    // arrived.
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return channels->columnCount() == 3; }));
    EXPECT_EQ(channels->getLabelWithUnits(L"Speed"), L"Speed [mixed]");
    EXPECT_EQ(channels->getLabelWithUnits(L"RPM"), L"RPM");
    EXPECT_EQ(channels->text(channels->findRow(L"Speed"), ulvo::RoleText), L"Speed [mixed]");

    int unitChanges = 0;
    // Connected only now, so the count covers the one setDisplayUnits call and nothing from
    // loading or adding layers.
    channels->unitsChanged().connect([&] { ++unitChanges; });
    channels->setDisplayUnits(*second->findChannel(L"Speed"), UnitID(L"km/h", L"speed"));
    EXPECT_EQ(channels->getLabelWithUnits(L"Speed"), L"Speed [km/h]");
    EXPECT_EQ(unitChanges, 1);
    // The m/s log converts into the display units; the km/h one stays as it is.
    const ryn::LogChannelInfoPtr converted = second->findChannel(L"Speed")->getInfo();
    // 1 m/s is 3.6 km/h, so the second log's values are multiplied by 3.6 for display, while the
    // first log's gain stays at 1.
    EXPECT_DOUBLE_EQ(converted->displayGain, 3.6);
    EXPECT_DOUBLE_EQ(first->findChannel(L"Speed")->getInfo()->displayGain, 1.0);
}

TEST_F(ChannelsModelTest, UnitlessChannelsFileTheirBaseUnitsUnderTheEmptyKey)
{
    // The channel's units carry the quantity "unitless" and so are not a default UnitID, yet the
    // lookup must file them under UnitID().
    ryn::LogFile* file = openLog({{L"Ratio", {1, 2}, UnitID(L"", L"unitless")}});
    const UnitID percent(L"%", L"ratio");
    channels->setUserBaseUnits(*file->findChannel(L"Ratio"), percent);
    const ryn::BaseUnitLookup& lookup = channels->getChannelColour(L"Ratio").baseUnitLookup;
    ASSERT_EQ(lookup.count(UnitID()), 1u);
    EXPECT_EQ(lookup.at(UnitID()), percent);
    EXPECT_EQ(file->findChannel(L"Ratio")->getInfo()->overrideUnits, percent);
    // Setting the same base units again must find them under that same key and report nothing.
    const int changes = context.changes;
    channels->setUserBaseUnits(*file->findChannel(L"Ratio"), percent);
    EXPECT_EQ(context.changes, changes);
}

// One name, with units in one log and unitless in the other: each takes the base units of its
// own key, the unitless one those of the empty key alone.
TEST_F(ChannelsModelTest, BaseUnitsFollowEachChannelsOwnKey)
{
    ryn::LogFile* metres = openLog({{L"Level", {1, 2}, UnitID(L"m", L"length")}});
    ryn::LogFile* plain = openLog({{L"Level", {1, 2}}});
    const UnitID millimetres(L"mm", L"length");
    // Filed under the key for metres, so the log with no units, though its channel has the same
    // name, keeps an empty override.
    channels->setUserBaseUnits(*metres->findChannel(L"Level"), millimetres);
    EXPECT_EQ(metres->findChannel(L"Level")->getInfo()->overrideUnits, millimetres);
    EXPECT_EQ(plain->findChannel(L"Level")->getInfo()->overrideUnits, UnitID());

    const UnitID percent(L"%", L"ratio");
    channels->setUserBaseUnits(*plain->findChannel(L"Level"), percent);
    // Both entries now sit in one record. The rebuild hands them out again, and each channel must
    // still get the one for its own units.
    channels->rebuild();
    EXPECT_EQ(plain->findChannel(L"Level")->getInfo()->overrideUnits, percent);
    EXPECT_EQ(metres->findChannel(L"Level")->getInfo()->overrideUnits, millimetres);
}

TEST_F(ChannelsModelTest, ArchiveRoundTripRestoresPropertiesWithoutPaletteColours)
{
    channels->setChannelColour(L"Speed", ulvo::gui::wx::SmartColour(Colour{1, 2, 3, 255}));
    channels->setGlobalColourOnAll(true);
    channels->setZeroOffsetGlobal(false);
    channels->setDecimalPlaces(L"Speed", 1);
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"channels");
    channels->serialize(out);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);

    TestContext other(false);
    // Carries the palette over as text, so that both contexts offer the same three colours.
    other.palette.fromXmlText(context.palette.toXmlText());
    ulvo::RCPtr<ryn::ChannelsModel> restored(new ryn::ChannelsModel(&other));
    ryn::ChannelProperties& forgotten = restored->getChannelColour(L"Forgotten");
    forgotten.decimalPlaces = 5;
    // Finds which entry the first new name took, as the starting point need not be the first. This
    // has to happen before loading, which drops the record that forgotten refers to.
    int taken = 1;
    while (taken < 3 && !(forgotten.colour.colour() == paletteColour(taken)))
        ++taken;
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    in.enterChild(L"channels");
    restored->serialize(in);
    in.leaveChild();
    // The restored names took no palette colour: the next new name takes the one after the last.
    EXPECT_EQ(restored->getChannelColour(L"New").colour.colour(), paletteColour(taken % 3 + 1));
    EXPECT_TRUE(restored->isGlobalColourOnAll());
    EXPECT_FALSE(restored->isZeroOffsetGlobal());
    EXPECT_EQ(restored->getDecimalPlacesSetting(L"Speed"), 1);
    EXPECT_EQ(restored->getChannelColour(L"Speed").colour.colour(), (Colour{1, 2, 3, 255}));
    // Loading replaces the records and does not merge them, so the 5 set above is gone and the
    // setting reads -1.
    EXPECT_EQ(restored->getDecimalPlacesSetting(L"Forgotten"), -1);
}

// Loading replaces every record while logs stay open: the next rebuild must push and merge into
// the loaded records, not the ones it found before.
TEST_F(ChannelsModelTest, RebuildAfterLoadingPropertiesUsesTheLoadedRecords)
{
    ryn::LogFile* file = openLog({{L"Speed", {1, 2}}, {L"~Hidden", {1, 2}}});
    channels->setInterpolation(L"Speed", ryn::interpolation::kCosine);
    channels->rebuild();
    // Kept for comparison: after loading, the rebuild must merge the file's range into the new
    // record and come to the same end.
    const double max = channels->viewRangeMax(L"Speed");
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"channels");
    channels->serialize(out);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);

    // Makes the live state differ from the saved one, so finding kCosine in the file's info later
    // proves that the loaded record was pushed.
    channels->setInterpolation(L"Speed", ryn::interpolation::kHold);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    in.enterChild(L"channels");
    channels->serialize(in);
    in.leaveChild();
    channels->rebuild();
    EXPECT_EQ(file->findChannel(L"Speed")->getInfo()->interpolation, ryn::interpolation::kCosine);
    EXPECT_EQ(channels->viewRangeMax(L"Speed"), max);
    EXPECT_EQ(ownRows({L"Speed", L"~Hidden"}), (std::vector<std::wstring>{L"Speed"}));
    // Rebuilt again with nothing changed: the same rows, once each.
    channels->rebuild();
    EXPECT_EQ(ownRows({L"Speed", L"~Hidden"}), (std::vector<std::wstring>{L"Speed"}));
}

TEST_F(ChannelsModelTest, CellTextsOfCursorValuesAndTheirDifferences)
{
    // Constant values make the result independent of where between two samples the cursor falls
    // and of the interpolation.
    ryn::LogFile* first = openLog({{L"Speed", {50, 50, 50}}});
    ryn::LogFile* second = openLog({{L"Speed", {42.5, 42.5, 42.5}}, {L"Gear", {3, 3, 3}}});
    context.getLayers().addLayer(first, -1);
    context.getLayers().addLayer(second, -1);
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return channels->columnCount() == 3; }));
    ryn::LogCursor cursor;
    cursor.flags = 1;
    cursor.time = ryn::TimeValue(kOneSecond);
    context.setCursorWithoutFlag(cursor);
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil(
        [&]
        { return channels->cursorValue(L"Speed", 0) == 50 && channels->cursorValue(L"Speed", 1) == 42.5; }));
    channels->setDecimalPlaces(L"Speed", 2);
    // Only the upper limit is on. At 45 the first layer's 50 raises the alarm and the second
    // layer's 42.5 does not.
    channels->setAlarms(L"Speed", ryn::ChannelLimits{{false, 0, 0}, {true, 45, 0}});

    struct Case
    {
        const wchar_t* name;
        int layer;
        int reference;
        int rawMode;
        const wchar_t* text;
        double number;
        bool alarm;
    };
    // With a reference the cell shows the difference, 50 - 42.5 = +7.50, but the alarm still
    // judges the layer's own 50. A layer compared with itself shows its plain value. In raw mode
    // the difference 7.5 appears as "+8" and the number is left unwritten, so the preset 99
    // remains. A channel the layer lacks, or a layer that does not exist, gives "-" and 0.
    const Case cases[] = {
        {L"Speed", 0, -1, 0, L"50.00", 50, true},   {L"Speed", 1, -1, 0, L"42.50", 42.5, false},
        {L"Speed", 1, 1, 0, L"42.50", 42.5, false}, {L"Speed", 0, 1, 0, L"+7.50", 7.5, true},
        {L"Speed", 1, 0, 0, L"-7.50", -7.5, false}, {L"Speed", 0, 0, 1, L"50", 50, true},
        {L"Speed", 0, 1, 1, L"+8", 99, true},       {L"Gear", 0, -1, 0, L"-", 0, false},
        {L"Gear", 1, 0, 0, L"-", 0, false},         {L"Speed", 5, -1, 0, L"-", 0, false},
    };
    for (const Case& c : cases)
    {
        ulvo::String text;
        double number = 99;
        // Preset to the opposite of what is expected, so a call that forgot to write the flag
        // would fail.
        bool alarm = !c.alarm;
        channels->cellText(text, number, alarm, c.name, c.layer, c.reference, c.rawMode);
        EXPECT_EQ(text, c.text) << c.name << " " << c.layer << " " << c.reference;
        EXPECT_EQ(number, c.number) << c.name << " " << c.layer << " " << c.reference;
        EXPECT_EQ(alarm, c.alarm) << c.name << " " << c.layer << " " << c.reference;
    }
    ulvo::String text;
    channels->cursorValueText(text, L"Speed", 5);
    EXPECT_EQ(text, L"");
    channels->cursorValueText(text, L"Gear", 0);
    EXPECT_EQ(text, L"-");
    EXPECT_TRUE(channels->isAlarm(L"Speed", 0));
    // Column 0 holds the name, so column 2 is layer 1.
    EXPECT_EQ(channels->text(ulvo::ModelIndex(channels->findRow(L"Speed").row(), 2), ulvo::RoleText),
              L"42.50");
    EXPECT_EQ(channels->cursorValue(L"Speed", 7), 0);
}

// A maths channel the user removes takes its cursor value with it, so a gauge on it shows none.
TEST_F(ChannelsModelTest, ARemovedMathsChannelLeavesNoCursorValue)
{
    ryn::LogFile* log = openLog({{L"Speed", {50, 60, 70}}});
    context.getLayers().addLayer(log, -1);
    auto fast = std::make_shared<ryn::LogChannelInfo>();
    fast->initMaths();
    fast->flags.maths = 1;
    fast->name = L"Fast";
    fast->script = L"'Speed' * 2";
    context.model.addGlobalChannel(fast);
    ryn::LogCursor cursor;
    cursor.flags = 1;
    cursor.time = ryn::TimeValue(kOneSecond);
    context.setCursorWithoutFlag(cursor);
    // The cursor stands at 1 s, on the second sample: 60 * 2 = 120. The wait is needed because the
    // value is not there as soon as the cursor is set.
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return channels->cursorValue(L"Fast", 0) == 120; }));

    context.model.removeGlobalChannel(fast->guid);
    // Waits for both the row and the value to go, as they need not go in the same step.
    EXPECT_TRUE(ulvo::testing::runEventLoopUntil(
        [&] { return !channels->findRowName(L"Fast") && !channels->hasCursorValue(L"Fast", 0); }));
    EXPECT_EQ(channels->cursorValue(L"Fast", 0), 0);
    EXPECT_EQ(channels->cursorValue(L"Speed", 0), 60);
}

// Without the relay the model learns of opened and closed logs only through rebuild(), so a test
// can fix exactly which logs each rebuild sees.
class ChannelsModelManualTest : public ChannelsModelTest
{
protected:
    ChannelsModelManualTest() : ChannelsModelTest(false) {}
};

// Speed and Velocity share an identity, and while both logs are open the second name is no rename.
// After the Velocity log closes, the rebuild finds that name gone and its identity under Speed,
// and so reports Velocity to Speed, although Speed is the name from the earlier log.
TEST_F(ChannelsModelManualTest, ANameChangedUnderTheSameIdentityIsAnnouncedOnceTheOldNameIsGone)
{
    const ulvo::Uuid identity(true);
    std::vector<std::pair<std::wstring, std::wstring>> renames;
    channels->channelRenamed().connect(
        [&](const ChannelName& from, const ChannelName& to)
        { renames.emplace_back(from.text().ToStdWstring(), to.text().ToStdWstring()); });
    openLog({{L"Speed", {1, 2}}}, {{L"Speed", identity}});
    channels->rebuild();
    // While a loaded file still has the old name nothing is announced.
    ryn::LogFile* second = openLog({{L"Velocity", {1, 2}}}, {{L"Velocity", identity}});
    channels->rebuild();
    EXPECT_TRUE(renames.empty());
    context.model.closeLogFile(second);
    channels->rebuild();
    EXPECT_EQ(renames, (std::vector<std::pair<std::wstring, std::wstring>>{{L"Velocity", L"Speed"}}));
}

} // namespace
