/*
 * Runs the channel list's view model against log and channel models that are fed by fake sources.
 * A log opens through its source factory and loads on the event loop; added as a layer it becomes
 * a column of the ChannelsModel, from which the view model builds its rows. Loading and cursor
 * moves finish later, so the helpers wait for the result they need before a test reads a cell.
 * View rows and channel model rows are different counts, and layer n is shown in column n + 1,
 * behind the names.
 */
#include "channellist_viewmodel.h"

#include "log_fileimpl.h"
#include "log_logcontext.h"
#include "log_valuetexts.h"

#include "console_app.h"
#include "fake_log_source.h"

#include "ulvo_archivexml.h"
#include "ulvo_scopedconnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr std::int64_t kChannelListSecond = 1000000000;

struct ChannelListFake
{
    ulvo::String name;
    std::vector<double> values;
};

// Ties the models together for a test. The ChannelsModel takes the context in its constructor, so
// the pointer to it starts null here and the fixture sets it afterwards. That pointer does not own
// the model.
class ChannelListContext : public ryn::LogContext
{
public:
    void addHandler(ulvo::GuardedObject* handler) override { model.addListener(handler); }
    void removeHandler(ulvo::GuardedObject*) override {}
    ryn::Ranges* getRanges() override { return nullptr; }
    ryn::LogFileModel* getLogFileModel() override { return &model; }
    ryn::ChannelsModel* getChannelsModel() override { return channels; }
    ryn::Palette& getPalette() override { return palette; }
    ryn::DecimationSettings& getDecimationSettings() override { return decimation; }
    void showPaletteDialog() override {}
    void notifyChanged() override {}

    ryn::LogFileModel model;
    ryn::ChannelsModel* channels = nullptr;
    ryn::Palette palette;
    ryn::DecimationSettings decimation;
};

// Two logs as layers: RPM, Speed and names differing in case in both, "Only1" in the second.
class ChannelViewModelTest : public ulvo::testing::ConsoleAppTest
{
protected:
    ChannelViewModelTest()
    {
        channels = ulvo::RCPtr<ryn::ChannelsModel>(new ryn::ChannelsModel(&context));
        context.channels = channels.get();
    }
    ~ChannelViewModelTest() override
    {
        // Detaching the view first keeps the closing logs from driving it through the channel
        // model.
        view.setChannelsModel(nullptr);
        context.model.closeAllLogFiles();
    }

    // Opens a log and returns once it is loaded, but does not make it a layer. The list needs at
    // least one channel, because the first one gives the duration: three values make three
    // seconds. The wait is an EXPECT because ASSERT cannot stand in a function that returns a
    // value.
    ryn::LogFile* openLog(const std::vector<ChannelListFake>& fakes)
    {
        ryn::LogFilePtr file =
            context.model.createLogFile(L"/logs/run" + std::to_wstring(++opened) + L".fake");
        // The factory stays with the file after this call, so it captures its own copy of the
        // channels.
        file->impl().setSourceFactory(
            [fakes](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
            {
                auto* source = new ryn::testing::FakeLogSource(host);
                for (const ChannelListFake& fake : fakes)
                    source->addChannelData(
                        ryn::testing::fakeFixedRateChannel(fake.name, kChannelListSecond, fake.values));
                source->setDuration(static_cast<std::int64_t>(fakes.front().values.size()) *
                                    kChannelListSecond);
                return ryn::LogDataSourcePtr(source);
            });
        file->open();
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return file->isLoaded(); }));
        return file.get();
    }

    void openTwoLayers()
    {
        ryn::LogFile* first = openLog({{L"RPM", {4200, 4200, 4200}},
                                       {L"Speed", {50, 60, 70}},
                                       {L"abc", {1, 1, 1}},
                                       {L"ABC", {2, 2, 2}}});
        ryn::LogFile* second = openLog({{L"RPM", {4000, 4000, 4000}},
                                        {L"Speed", {40, 50, 60}},
                                        {L"abc", {1, 1, 1}},
                                        {L"ABC", {2, 2, 2}},
                                        {L"Only1", {9, 9, 9}}});
        // -1 appends, so the first log becomes layer 0, the main one.
        context.getLayers().addLayer(first, -1);
        context.getLayers().addLayer(second, -1);
        // The view is attached only after the channel model has its name column, both layer
        // columns and the Only1 row, so it starts from complete rows.
        ASSERT_TRUE(ulvo::testing::runEventLoopUntil(
            [&] { return channels->columnCount() == 3 && channels->findRowName(L"Only1"); }));
        view.setChannelsModel(channels.get());
    }

    // Waits until the cursor records of layers 0 and 1 carry the time, so it needs both layers
    // open. A cell read earlier could still show the previous cursor.
    void moveCursorTo(std::int64_t time)
    {
        ryn::LogCursor cursor;
        cursor.flags = 1;
        cursor.time = ryn::TimeValue(time);
        context.setCursorWithoutFlag(cursor);
        ASSERT_TRUE(ulvo::testing::runEventLoopUntil(
            [&]
            {
                const ryn::CursorRecord* a = context.model.getLayerCursorRecord(0);
                const ryn::CursorRecord* b = context.model.getLayerCursorRecord(1);
                return a && b && a->time.count() == time && b->time.count() == time;
            }));
    }

    std::vector<std::wstring> channelRows() const
    {
        std::vector<std::wstring> names;
        // Starts below the detail rows and their separator, which are not channels.
        for (int row = view.firstChannelRow(); row < view.rowCount(); ++row)
            names.push_back(view.channelNameAt(row).ToStdWstring());
        return names;
    }

    // The test's own names among the rows, in row order.
    std::vector<std::wstring> ownRows() const
    {
        // Filtering by these names keeps the expected orders free of rows that the channel model
        // may list on its own.
        const std::vector<std::wstring> own{L"RPM", L"Speed", L"abc", L"ABC", L"Only1", L"b", L"A", L"c"};
        std::vector<std::wstring> names;
        for (const std::wstring& name : channelRows())
        {
            if (std::find(own.begin(), own.end(), name) != own.end())
                names.push_back(name);
        }
        return names;
    }

    static ulvo::String savedModel(ryn::ChannelViewModel& model)
    {
        ulvo::ArchiveXml out(ulvo::Archive::kSaving);
        out.enterChild(L"model");
        model.serialize(out);
        out.leaveChild();
        ulvo::String xml;
        out.toString(xml, false);
        return xml;
    }

    static void loadModel(ryn::ChannelViewModel& model, const ulvo::String& xml)
    {
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(xml);
        ASSERT_TRUE(in.enterChild(L"model"));
        model.serialize(in);
        in.leaveChild();
    }

    // Role 5 is the shown text, role 6 the tip.
    std::wstring cell(int row, int column, int role = 5) const
    {
        return view.text(ulvo::ModelIndex(row, column), role).ToStdWstring();
    }

    ChannelListContext context;
    ulvo::RCPtr<ryn::ChannelsModel> channels;
    ryn::ChannelViewModel view;
    // Numbers the log paths so that no two logs of a test share one.
    int opened = 0;
};

TEST_F(ChannelViewModelTest, DetailRowsFollowTheFlagsAndTheSeparatorOnlyWithThem)
{
    openTwoLayers();
    // Six details in rows 0 to 5, the separator in row 6, channels from row 7. The separator is
    // neither a detail nor a channel, so both lookups give -1.
    EXPECT_EQ(view.detailRowCount(), 6);
    EXPECT_EQ(view.firstChannelRow(), 7);
    EXPECT_EQ(view.detailKindAt(6), -1);
    EXPECT_EQ(view.channelRowOf(6), -1);
    EXPECT_EQ(cell(6, 0), L"");

    // Two details fewer leave rows 0 to 3 and the separator in row 4. Distance moves from row 3 to
    // row 2 because the hidden time row stood above it.
    view.setShowTime(false);
    view.setShowLapDistance(false);
    EXPECT_EQ(view.detailKindAt(0), ryn::kDetailLapTime);
    EXPECT_EQ(view.detailKindAt(2), ryn::kDetailDistance);
    EXPECT_EQ(view.detailKindAt(3), ryn::kDetailLayerDistance);
    EXPECT_EQ(view.firstChannelRow(), 5);
    EXPECT_EQ(view.iconKind(0), ryn::kKindTimeRow);
    EXPECT_EQ(view.iconKind(3), ryn::kKindDistanceRow);

    for (int kind = 0; kind < ryn::kDetailKindCount; ++kind)
        view.setShowDetail(kind, false);
    // Without details the separator goes too, so the channels start at row 0.
    EXPECT_EQ(view.firstChannelRow(), 0);
    EXPECT_EQ(view.rowCount(), static_cast<int>(view.rows().size()));
    EXPECT_EQ(view.detailKindAt(0), -1);
    EXPECT_EQ(view.channelRowOf(0), view.rows().front());

    view.setShowDetail(ryn::kDetailTime, true);
    // The overall switch wins over the single flags: the time row is on but stays hidden.
    view.setShowCursorDetails(false);
    EXPECT_EQ(view.firstChannelRow(), 0);
    EXPECT_EQ(view.detailKindAt(0), -1);
}

TEST_F(ChannelViewModelTest, ColumnCountsAndHeaders)
{
    // Without a channel model there is still a name column and one layer column, and seven rows
    // made of six details and the separator.
    EXPECT_EQ(view.columnCount(), 2);
    EXPECT_EQ(view.columnHeaderText(0), L"");
    EXPECT_EQ(view.rowCount(), 7);
    openTwoLayers();
    ryn::LogFile* third = openLog({{L"RPM", {1, 1, 1}}});
    context.getLayers().addLayer(third, -1);
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return channels->columnCount() == 4; }));
    // Three layers are open but the starting limit allows two, so 1 + 2 columns. A limit of 0
    // leaves the names alone, and 5 gives 1 + 3, as there are no more layers.
    EXPECT_EQ(view.columnCount(), 3);
    view.setMaxLayerColumns(0);
    EXPECT_EQ(view.columnCount(), 1);
    view.setMaxLayerColumns(5);
    EXPECT_EQ(view.columnCount(), 4);

    EXPECT_EQ(view.columnHeaderText(0), L"Channel");
    EXPECT_EQ(view.columnHeaderText(1), channels->columnHeaderText(1));
    view.setShowRawValues(true);
    EXPECT_EQ(view.columnHeaderText(0), L"Channel [raw]");
    EXPECT_EQ(view.columnHeaderText(1), channels->columnHeaderText(1));

    // Differences to layer 1: the other layers say so, the reference does not.
    view.toggleDeltaLayer(1);
    EXPECT_EQ(view.columnHeaderText(1), L"\u0394 " + channels->columnHeaderText(1));
    EXPECT_EQ(view.columnHeaderText(2), channels->columnHeaderText(2));
    EXPECT_EQ(view.columnHeaderText(3), L"\u0394 " + channels->columnHeaderText(3));
    view.toggleDeltaLayer(1);
    EXPECT_EQ(view.columnHeaderText(3), channels->columnHeaderText(3));
}

TEST_F(ChannelViewModelTest, SortIsCaseInsensitiveAndStable)
{
    openTwoLayers();
    view.setShowAll(false);
    // 0 keeps the list's order, 1 sorts upwards by name and 2 downwards.
    view.setSort(0);
    view.setChannels({L"c", L"b", L"ABC", L"Speed", L"abc", L"Missing", L"RPM"});
    // Unknown names stay in the list but show no row.
    EXPECT_EQ(ownRows(), (std::vector<std::wstring>{L"ABC", L"Speed", L"abc", L"RPM"}));
    EXPECT_EQ(view.channels().size(), 7u);

    view.setSort(1);
    EXPECT_EQ(ownRows(), (std::vector<std::wstring>{L"ABC", L"abc", L"RPM", L"Speed"}));
    view.setSort(2);
    // ABC and abc count as equal and keep their list order here too. The downward sort is
    // therefore not the upward one reversed, which would end in abc, ABC.
    EXPECT_EQ(ownRows(), (std::vector<std::wstring>{L"Speed", L"RPM", L"ABC", L"abc"}));

    view.setChannels({L"abc", L"RPM", L"ABC"});
    view.setSort(1);
    EXPECT_EQ(ownRows(), (std::vector<std::wstring>{L"abc", L"ABC", L"RPM"}));

    // Show-all keeps the channel model's order unsorted.
    view.setShowAll(true);
    view.setSort(0);
    std::vector<int> expected(static_cast<std::size_t>(channels->rowCount()));
    // Row i of the view has to be row i of the channel model.
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<int>(i);
    EXPECT_EQ(view.rows(), expected);
}

TEST_F(ChannelViewModelTest, InsertChannelAfterPlacesOnceAndAppendsForUnknownAnchors)
{
    openTwoLayers();
    view.setShowAll(false);
    view.setSort(0);
    view.setChannels({L"RPM", L"Speed"});
    // The list grows to RPM, abc, Speed, and Only1 goes to the end for want of its anchor. Speed
    // already follows abc, so the last call must not leave it in the list twice.
    view.insertChannelAfter(L"abc", L"RPM");
    view.insertChannelAfter(L"Only1", L"Nowhere");
    view.insertChannelAfter(L"Speed", L"abc");
    EXPECT_EQ(view.channels(), (std::vector<ulvo::String>{L"RPM", L"abc", L"Speed", L"Only1"}));
    EXPECT_EQ(ownRows(), (std::vector<std::wstring>{L"RPM", L"abc", L"Speed", L"Only1"}));
}

TEST_F(ChannelViewModelTest, DetailTextsWithAndWithoutDifferences)
{
    openTwoLayers();
    // 1.5 seconds, inside the three seconds of both logs.
    moveCursorTo(kChannelListSecond + kChannelListSecond / 2);
    EXPECT_EQ(cell(0, 0), L"Time");
    EXPECT_EQ(cell(3, 0), L"Distance [m]");
    EXPECT_EQ(cell(0, 1), ryn::formatLogTime(ryn::TimeValue(kChannelListSecond + kChannelListSecond / 2), 3));
    EXPECT_EQ(cell(3, 1), L"0");
    EXPECT_EQ(cell(0, 0, 6), L"");

    // The reference column shows its own values; the other layer its difference.
    view.toggleDeltaLayer(0);
    EXPECT_EQ(cell(0, 1), ryn::formatLogTime(ryn::TimeValue(kChannelListSecond + kChannelListSecond / 2), 3));
    // Both layers stand at the same time, so the difference is zero; it carries a sign, as does
    // the +0 for the distance.
    EXPECT_EQ(cell(0, 2), ryn::formatLogTimeSigned(ryn::TimeValue(0), 3));
    EXPECT_EQ(cell(3, 2), L"+0");
    view.setDistancePrecision(2);
    EXPECT_EQ(cell(5, 2), L"+0.00");
    view.toggleDeltaLayer(0);
    EXPECT_EQ(view.deltaLayer(), -1);
    EXPECT_EQ(cell(5, 2), L"0.00");
}

TEST_F(ChannelViewModelTest, ChannelCellsTipsAndRawValues)
{
    openTwoLayers();
    moveCursorTo(kChannelListSecond);
    view.setShowCursorDetails(false);
    view.setShowAll(false);
    view.setChannels({L"RPM", L"Only1"});
    // The list names RPM first, but the sort is untouched and puts Only1 before it. The rows are
    // asserted because the checks below address them by number.
    ASSERT_EQ(view.channelNameAt(0), L"Only1");
    ASSERT_EQ(view.channelNameAt(1), L"RPM");
    EXPECT_EQ(cell(1, 0), channels->getLabelWithUnits(L"RPM").ToStdWstring());
    EXPECT_EQ(cell(1, 0, 6), L"RPM");
    // A channel only in layer 1 has no tip in the main layer's column.
    EXPECT_EQ(cell(0, 0, 6), L"");
    EXPECT_EQ(cell(0, 2, 6), L"Only1");
    EXPECT_EQ(view.iconKind(1), channels->rowKind(view.channelRowOf(1)));

    ryn::LogFile* main = context.model.getLayers().getMainLogFile();
    const ryn::LogChannelPtr rpm = main->findChannel(L"RPM");
    ryn::LogChannelInfoPtr scripted = ryn::LogChannelInfo::clone(*rpm->getInfo());
    scripted->script = L"x * 2";
    rpm->setInfo(scripted);
    // The script follows the name in the tip after an empty line, in the name column and in the
    // layer's column alike.
    EXPECT_EQ(cell(1, 0, 6), L"RPM\n\nx * 2");
    EXPECT_EQ(cell(1, 1, 6), L"RPM\n\nx * 2");
    view.toggleDeltaLayer(1);
    EXPECT_EQ(cell(1, 1, 6), L"");

    struct Case
    {
        bool raw;
        bool hex;
        int layer;
        // Reference layer for a difference, or -1 for the plain value.
        int delta;
    };
    for (const Case& c : {Case{false, false, 0, -1}, Case{true, false, 0, -1}, Case{true, true, 0, -1},
                          Case{false, false, 1, 0}, Case{true, true, 1, 0}})
    {
        view.setShowRawValues(c.raw);
        view.setShowRawHex(c.hex);
        ulvo::String text;
        ulvo::String expected;
        double value = 0;
        double expectedValue = 0;
        bool alarm = false;
        bool expectedAlarm = false;
        // The view has to turn its two flags into the format number the channel model takes: 0
        // plain, 1 raw, 2 raw in hex. Both sides read the same cursor, so text and value have to
        // agree exactly.
        view.cellValueText(text, value, alarm, L"RPM", c.layer, c.delta);
        channels->cellText(expected, expectedValue, expectedAlarm, L"RPM", c.layer, c.delta,
                           c.raw ? (c.hex ? 2 : 1) : 0);
        EXPECT_EQ(text, expected) << c.raw << c.hex << c.layer;
        EXPECT_EQ(value, expectedValue);
    }
    view.setShowRawValues(true);
    view.setShowRawHex(true);
    ulvo::String hex;
    double value = 0;
    bool alarm = false;
    view.cellValueText(hex, value, alarm, L"RPM", 0, -1);
    // RPM is 4200 in layer 0, which is 0x1068: 4096 + 104.
    EXPECT_NE(hex.Lower().Find(L"1068"), wxNOT_FOUND) << hex;
}

TEST_F(ChannelViewModelTest, ArchiveRoundTripAndHostileValues)
{
    openTwoLayers();
    view.setShowAll(false);
    view.setSort(2);
    view.setChannels({L"Speed", L"RPM"});
    view.setMaxLayerColumns(7);
    view.setTimePrecision(-1);
    view.setDistancePrecision(2);
    view.toggleDeltaLayer(1);
    view.setShowLapTime(false);
    const ulvo::String xml = savedModel(view);
    ryn::ChannelViewModel restored;
    // The new model has its channels before loading, so the rows can be compared too.
    restored.setChannelsModel(channels.get());
    loadModel(restored, xml);
    EXPECT_FALSE(restored.showAll());
    EXPECT_EQ(restored.sort(), 2);
    EXPECT_EQ(restored.channels(), view.channels());
    EXPECT_EQ(restored.maxLayerColumns(), 7);
    EXPECT_EQ(restored.timePrecision(), -1);
    EXPECT_EQ(restored.distancePrecision(), 2);
    EXPECT_EQ(restored.deltaLayer(), 1);
    EXPECT_FALSE(restored.showLapTime());
    EXPECT_EQ(restored.rows(), view.rows());

    // An empty list writes no length and reads back empty.
    view.setChannels({});
    const ulvo::String empty = savedModel(view);
    EXPECT_EQ(empty.Find(L"length"), wxNOT_FOUND) << empty;
    // An entry that loading has to remove, even though the archive brings no items.
    restored.setChannels({L"x"});
    loadModel(restored, empty);
    EXPECT_TRUE(restored.channels().empty());

    // Values far outside their ranges: the column limit and the precisions are cut to the nearest
    // bound, -50 to -1 and 40 to 3, while layer 99 turns the differences off. The length claims
    // four billion names, yet only the one item counts and little is reserved.
    const ulvo::String hostile =
        L"<model max_layer_columns=\"100000\" delta_layer=\"99\"><sort>7</sort>"
        L"<channels length=\"4000000000\"><item name=\"RPM\"/></channels>"
        L"<time_precision>-50</time_precision><distance_precision>40</distance_precision></model>";
    loadModel(restored, hostile);
    EXPECT_EQ(restored.maxLayerColumns(), ryn::kMaxLayerColumnsLimit);
    EXPECT_EQ(restored.deltaLayer(), -1);
    EXPECT_EQ(restored.timePrecision(), -1);
    EXPECT_EQ(restored.distancePrecision(), 3);
    EXPECT_EQ(restored.channels(), (std::vector<ulvo::String>{L"RPM"}));
    EXPECT_LE(restored.channels().capacity(), ryn::kMaxChannelListReserve);
}

TEST_F(ChannelViewModelTest, ChannelModelSignalsRebuildAndEndWithEitherObject)
{
    openTwoLayers();
    int resets = 0;
    // Ends with the count: the fixture's teardown resets the view once more.
    const ulvo::ScopedConnection counting = view.resetSignal().connect([&] { ++resets; });
    // The first call fetches the signal, the second sends it.
    channels->cursorValuesChanged()();
    EXPECT_EQ(resets, 1);
    const std::size_t before = view.rows().size();
    // The log is opened but not added as a layer; its new channel still becomes one more row.
    openLog({{L"Late", {1, 1}}});
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return view.rows().size() == before + 1; }));

    // Dropping the reference ends the channel model, and the view's pointer turns null without a
    // call to setChannelsModel. The context's plain pointer does not follow, so it is cleared by
    // hand.
    channels.reset();
    context.channels = nullptr;
    EXPECT_EQ(view.channelsModel(), nullptr);
    EXPECT_EQ(view.columnHeaderText(0), L"");
    view.rebuildRows();
    EXPECT_TRUE(view.rows().empty());
}

} // namespace
