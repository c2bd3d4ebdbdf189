#include "log_fileimpl.h"
#include "log_layers.h"
#include "log_logfilemodel.h"
#include "log_ranges.h"

#include "console_app.h"
#include "fake_log_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ryn::LogFilePtr;
using ryn::RangeVariant;

constexpr std::int64_t kSecond = 1000000000;

RangeVariant times(std::int64_t start, std::int64_t end)
{
    return ryn::TRange<ryn::TimeValue>{ryn::TimeValue(start), ryn::TimeValue(end)};
}

RangeVariant metres(double start, double end)
{
    return ryn::TRange<ryn::Metres>{start, end};
}

// Writes down every range event.
class RangeEvents : public ulvo::GuardedObject,
                    public ulvo::EventHandler<ryn::events::ViewTime>,
                    public ulvo::EventHandler<ryn::events::ViewDistance>,
                    public ulvo::EventHandler<ryn::events::ViewCorrelated>,
                    public ulvo::EventHandler<ryn::events::SelectionTime>,
                    public ulvo::EventHandler<ryn::events::SelectionDistance>,
                    public ulvo::EventHandler<ryn::events::SelectionCorrelated>,
                    public ulvo::EventHandler<ryn::events::LayerSelectionCorrelatedAll>
{
public:
    void handleEvent(const ryn::events::ViewTime&) override { lines.push_back("view time"); }
    void handleEvent(const ryn::events::ViewDistance&) override { lines.push_back("view distance"); }
    void handleEvent(const ryn::events::ViewCorrelated&) override { lines.push_back("view correlated"); }
    void handleEvent(const ryn::events::SelectionTime&) override { lines.push_back("selection time"); }
    void handleEvent(const ryn::events::SelectionDistance&) override
    {
        lines.push_back("selection distance");
    }
    void handleEvent(const ryn::events::SelectionCorrelated&) override
    {
        lines.push_back("selection correlated");
    }
    void handleEvent(const ryn::events::LayerSelectionCorrelatedAll&) override { lines.push_back("all"); }
    std::vector<std::string> lines;
};

class LoadedCount : public ulvo::GuardedObject, public ulvo::EventHandler<ryn::events::LogLoaded>
{
public:
    void handleEvent(const ryn::events::LogLoaded&) override { ++count; }
    int count = 0;
};

// Logs of 20 s whose "Distance" grows 10 m a second times the log's factor.
class RangesTest : public ulvo::testing::ConsoleAppTest
{
protected:
    RangesTest() : model(new ryn::LogFileModel()), layers(model->getLayers()), ranges(*model)
    {
        ranges.addListener(&events);
    }
    ~RangesTest() override
    {
        for (const LogFilePtr& file : files)
            file->close();
    }

    ryn::LogFile* openLog(double factor)
    {
        LogFilePtr file(new ryn::LogFile(nullptr, nullptr));
        file->impl().setSourceFactory(
            [factor](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
            {
                auto* source = new ryn::testing::FakeLogSource(host);
                std::vector<double> distance;
                for (int i = 0; i <= 20; ++i)
                    distance.push_back(10.0 * factor * i);
                auto channel = ryn::testing::fakeFixedRateChannel(L"Distance", kSecond, distance);
                channel.units = ulvo::units::UnitID(L"m", L"distance");
                source->addChannelData(channel);
                source->setDuration(21 * kSecond);
                return ryn::LogDataSourcePtr(source);
            });
        ryn::DistanceChannelSettings settings;
        settings.distanceChannels = {L"Distance"};
        file->impl().setDistanceSettings(settings);
        file->addEventHandler(&loaded);
        file->setFileName(L"/logs/run" + std::to_wstring(files.size()) + L".fake");
        file->open();
        const int before = loaded.count;
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return loaded.count > before; }));
        files.push_back(file);
        layers.addLayer(file.get(), -1);
        return file.get();
    }

    bool settled()
    {
        return ulvo::testing::runEventLoopUntil(
            [&] { return !events.lines.empty() && events.lines.back() == "all"; });
    }

    LoadedCount loaded;
    std::vector<LogFilePtr> files;
    ulvo::RCPtr<ryn::LogFileModel> model;
    ryn::Layers& layers;
    ryn::Ranges ranges;
    RangeEvents events;
};

TEST_F(RangesTest, EveryLayerConvertsTheSelectionAndTheLastAnswerClosesTheRound)
{
    openLog(1);
    openLog(2);
    openLog(4);
    ranges.setSelection(metres(20, 40));
    ASSERT_TRUE(settled());
    EXPECT_EQ(events.lines, (std::vector<std::string>{"selection distance", "selection correlated", "all"}));
    EXPECT_EQ(ranges.getLayerSelectionTime(0),
              (ryn::TRange<ryn::TimeValue>{ryn::TimeValue(2 * kSecond), ryn::TimeValue(4 * kSecond)}));
    EXPECT_EQ(ranges.getLayerSelectionTime(2),
              (ryn::TRange<ryn::TimeValue>{ryn::TimeValue(kSecond / 2), ryn::TimeValue(kSecond)}));
    EXPECT_EQ(ranges.getLayerSelectionTime(5), ryn::TRange<ryn::TimeValue>{});
    EXPECT_EQ(ranges.getSelection(0), times(2 * kSecond, 4 * kSecond));

    // The same selection again: converted again, nothing changed, so only the round's end.
    events.lines.clear();
    ranges.refreshSelection();
    ASSERT_TRUE(settled());
    EXPECT_EQ(events.lines, (std::vector<std::string>{"all"}));
}

TEST_F(RangesTest, TheSameViewTwiceIsAnnouncedOnce)
{
    openLog(1);
    ranges.setView(times(kSecond, 3 * kSecond));
    ranges.setView(times(kSecond, 3 * kSecond));
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return events.lines.size() >= 2; }));
    EXPECT_EQ(events.lines, (std::vector<std::string>{"view time", "view correlated"}));
    EXPECT_EQ(ranges.getViewDistance(), (ryn::TRange<ryn::Metres>{10, 30}));
    // Before an answer the other unit reads the last computed range.
    ranges.setView(times(2 * kSecond, 3 * kSecond));
    EXPECT_EQ(ranges.getView(1), metres(10, 30));
    EXPECT_THROW(ranges.getView(2), std::domain_error);
}

TEST_F(RangesTest, APointSelectionNeedsNoConversionForTheMainLayer)
{
    ranges.setSelectionPoint(ryn::RangeCorrelated::kTimeValid | ryn::RangeCorrelated::kDistanceValid,
                             ryn::TimeValue(5 * kSecond), 50.0);
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"selection time", "selection distance", "selection correlated"}));
    EXPECT_EQ(ranges.getSelection(1), metres(50, 50));
    EXPECT_EQ(ranges.getSelectionDistance(), (ryn::TRange<ryn::Metres>{50, 50}));
}

TEST_F(RangesTest, WithoutLayersNothingStartsYetAChangeIsAnnounced)
{
    ranges.setSelection(times(0, kSecond));
    EXPECT_EQ(events.lines, (std::vector<std::string>{"selection time"}));
    EXPECT_EQ(ranges.getSelection(0), times(0, 0));
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(20));
    EXPECT_EQ(events.lines.size(), 1u);
}

TEST(RangeCorrelatedTest, AddSetsTheBitOfItsKind)
{
    ryn::RangeCorrelated correlated;
    correlated.add(metres(1, 2));
    EXPECT_EQ(correlated.flags, ryn::RangeCorrelated::kDistanceValid);
    correlated.add(times(3, 4));
    EXPECT_EQ(correlated.flags, ryn::RangeCorrelated::kDistanceValid | ryn::RangeCorrelated::kTimeValid);
    EXPECT_EQ(correlated.time.end, ryn::TimeValue(4));
}

} // namespace
