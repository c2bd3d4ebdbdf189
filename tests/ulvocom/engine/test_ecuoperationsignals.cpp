/*
 * Checks the two ways in which a set of request signals is handed on. Copying or assigning a
 * record takes the slots connected so far into separate signals, so later connections on either
 * side stay unheard on the other. Binding a request shares the owner's signals instead, so slots
 * connected after the binding still hear what the request reports.
 */
#include "ulvocom_ulvocommsrequest.h"

#include <gtest/gtest.h>

#include <vector>

using ulvocom::EcuError;
using ulvocom::EcuOperationSignals;

namespace
{
// The least request: it reports a result through whatever signals it holds.
class ReportingRequest : public ulvocom::Request
{
public:
    void cancel() override {}
    bool fillOperation(ulvocom::Operation&) override { return false; }
    void onResponse(ulvocom::Operation&, bool&) override {}
    bool hasOperationToSend() override { return false; }
    bool isDone() const override { return false; }

    void finish(EcuError result) { (*m_signals.completed)(result, m_signals.id); }
};

struct Heard
{
    std::vector<std::pair<EcuError, int>> results;
    // The slot holds this object's address, so a Heard has to stay in place for as long as a
    // signal it is connected to may emit.
    auto slot()
    {
        return [this](EcuError result, std::int32_t id) { results.emplace_back(result, id); };
    }
};
} // namespace

TEST(EcuOperationSignals, FreshRecordsHaveIdMinusOneAndSixSignals)
{
    const EcuOperationSignals s;
    EXPECT_EQ(s.id, -1);
    EXPECT_TRUE(s.operation && s.progress && s.completed && s.message && s.failed && s.guiMessage);
}

TEST(EcuOperationSignals, CopiesTakeTheSlotsOfThatMomentAndStayApart)
{
    EcuOperationSignals source;
    source.id = 7;
    Heard early;
    Heard late;
    Heard onCopy;
    // Copied before any slot is connected, so emitting through it must reach nobody.
    const EcuOperationSignals before = source;
    source.completed->connect(early.slot());
    EcuOperationSignals after;
    after = source;
    source.completed->connect(late.slot());
    after.completed->connect(onCopy.slot());

    (*before.completed)(1, before.id);
    EXPECT_TRUE(early.results.empty());
    (*after.completed)(2, after.id);
    EXPECT_EQ(early.results, (std::vector<std::pair<EcuError, int>>{{2, 7}}));
    EXPECT_TRUE(late.results.empty());
    EXPECT_EQ(onCopy.results.size(), 1u);
    (*source.completed)(3, source.id);
    EXPECT_EQ(late.results, (std::vector<std::pair<EcuError, int>>{{3, 7}}));
    EXPECT_EQ(onCopy.results.size(), 1u);
    EXPECT_NE(after.completed, source.completed);
}

TEST(EcuOperationSignals, ABoundRequestEmitsIntoTheRecordsOwnSignals)
{
    EcuOperationSignals owner;
    owner.id = 42;
    Heard early;
    Heard late;
    owner.completed->connect(early.slot());
    ReportingRequest request;
    request.bindSignals(owner);
    // Connected after the binding on purpose: a request holding a copy would reach the early slot
    // only.
    owner.completed->connect(late.slot());
    request.finish(0x1000008);
    EXPECT_EQ(early.results, (std::vector<std::pair<EcuError, int>>{{0x1000008, 42}}));
    EXPECT_EQ(late.results, early.results);
    EXPECT_EQ(request.signals().completed, owner.completed);
}
