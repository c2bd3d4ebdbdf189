#include "fake_log_source.h"
#include "log_rangerequests.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

constexpr std::int64_t kReqSecond = 1000000000;

ryn::RangeVariant reqTimes(std::int64_t start, std::int64_t end)
{
    return ryn::TRange<ryn::TimeValue>{ryn::TimeValue(start), ryn::TimeValue(end)};
}

ryn::RangeVariant reqDistances(double start, double end)
{
    return ryn::TRange<ryn::Metres>{start, end};
}

class RangeRequestsTest : public ::testing::Test
{
protected:
    // 10 m a second for 20 s.
    RangeRequestsTest() : source(new ryn::testing::FakeLogSource())
    {
        std::vector<double> metres;
        for (int i = 0; i <= 20; ++i)
            metres.push_back(10.0 * i);
        auto data = ryn::testing::fakeFixedRateChannel(L"Distance", kReqSecond, metres);
        data.units = ulvo::units::UnitID(L"m", L"distance");
        source->addChannelData(data);
        source->setDuration(21 * kReqSecond);
        ulvo::String error;
        EXPECT_TRUE(source->open(L"fake", &error));
        mapper.setChannel(source->findChannel(L"Distance"));
    }

    ulvo::RCPtr<ryn::testing::FakeLogSource> source;
    ryn::ChannelValueMapper mapper;
    ryn::LogRangeRequests requests;
};

TEST_F(RangeRequestsTest, ConvertsBetweenTimeAndDistanceFromTheReferenceTime)
{
    const struct
    {
        ryn::RangeVariant range;
        std::int64_t reference;
        ryn::RangeVariant converted;
    } cases[] = {
        {reqTimes(10 * kReqSecond, 5 * kReqSecond), 2 * kReqSecond, reqDistances(30, 80)},
        {reqTimes(kReqSecond, 3 * kReqSecond), 2 * kReqSecond, reqDistances(-10, 10)},
        {reqDistances(50, 5), 2 * kReqSecond, reqTimes(2 * kReqSecond + kReqSecond / 2, 7 * kReqSecond)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ryn::correlatedRange(mapper, c.range, c.reference), c.converted);
}

TEST_F(RangeRequestsTest, NewestRequestsAreServedFirstAndAnsweredOnDelivery)
{
    std::vector<int> order;
    auto first =
        requests.request(reqTimes(0, kReqSecond), 0, [&](ryn::LogDataFuture*) { order.push_back(1); });
    auto second =
        requests.request(reqTimes(0, 2 * kReqSecond), 0, [&](ryn::LogDataFuture*) { order.push_back(2); });
    ryn::RangeVariant asked = reqDistances(-1, -1);
    ryn::RangeVariant answer = asked;
    EXPECT_FALSE(first->getResult(asked, answer));
    EXPECT_EQ(answer, reqDistances(-1, -1)) << "untouched before completion";

    ASSERT_TRUE(requests.serveNewest(mapper));
    EXPECT_TRUE(second->isReady());
    EXPECT_FALSE(first->isReady());
    ASSERT_TRUE(requests.serveNewest(mapper));
    EXPECT_FALSE(requests.serveNewest(mapper));
    EXPECT_TRUE(order.empty()) << "callbacks run only on delivery";
    requests.deliverCompleted();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    ASSERT_TRUE(second->getResult(asked, answer));
    EXPECT_EQ(asked, reqTimes(0, 2 * kReqSecond));
    EXPECT_EQ(answer, reqDistances(0, 20));
}

TEST_F(RangeRequestsTest, ADroppedRequestIsSkippedWithoutACallback)
{
    int calls = 0;
    requests.request(reqTimes(0, kReqSecond), 0, [&](ryn::LogDataFuture*) { ++calls; });
    EXPECT_FALSE(requests.serveNewest(mapper));
    requests.deliverCompleted();
    EXPECT_EQ(calls, 0);
    // Its record serves the next request.
    auto next = requests.request(reqTimes(0, kReqSecond), 0, nullptr);
    EXPECT_TRUE(requests.serveNewest(mapper));
    EXPECT_NO_THROW(requests.deliverCompleted()) << "an empty callback does nothing";
    EXPECT_TRUE(next->isReady());
}

TEST_F(RangeRequestsTest, AThrowingCallbackDoesNotLoseTheOthers)
{
    int calls = 0;
    auto a = requests.request(reqTimes(0, 1), 0, [&](ryn::LogDataFuture*) { ++calls; });
    auto b = requests.request(reqTimes(0, 2), 0,
                              [](ryn::LogDataFuture*) { throw std::runtime_error("view gone"); });
    auto c = requests.request(reqTimes(0, 3), 0, [&](ryn::LogDataFuture*) { ++calls; });
    while (requests.serveNewest(mapper))
    {
    }
    requests.deliverCompleted();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(requests.hasCompleted());
}

} // namespace
