// Value writes, a memory read and the GPS beacon start line over a fake engine.
#include "ecu/fake_mediator.h"
#include "ulvocom_ecuvaluetransactions.h"
#include "ulvocom_option.h"
#include "ulvocom_parameter.h"
#include "ulvocom_region.h"

#include <gtest/gtest.h>

#include <any>

namespace
{

using ryn::ecutest::CallerRecord;
using ryn::ecutest::FakeAnswer;
using ryn::ecutest::FakeMediator;
using ryn::ecutest::PostedRequest;
using ulvocom::EcuError;
using ulvocom::EcuTransaction;
using ulvocom::EcuTransactionPtr;
using ulvocom::Var;

class EcuValueTest : public ::testing::Test
{
protected:
    EcuValueTest()
    {
        auto region = std::make_unique<ulvocom::Region>(definition.get());
        region->setSized({0, 1, 0}, 0x100, 1);
        region->setChecksumType(ulvocom::Region::kNoChecksum);
        definition->addRegion(std::move(region));
        option = static_cast<ulvocom::EcuObject*>(
            definition
                ->addItem(std::make_unique<ulvocom::Option>(definition.get(), L"Mode",
                                                            ulvocom::EcuDataRef{0x20, 1, 0}))
                .asEcuObject());
        wide = static_cast<ulvocom::EcuObject*>(
            definition
                ->addItem(std::make_unique<ulvocom::Parameter>(definition.get(), L"Limit",
                                                               ulvocom::EcuDataRef{0x30, 2, 0}))
                .asEcuObject());
        mediator.ecuObject->setOrt(definition);
        mediator.ecuObject->createCalibration();
        mediator.engine()->script = [this](const PostedRequest& r)
        {
            FakeAnswer a = ryn::ecutest::FakeEngine::plainAnswer(r);
            if (r.kind == "write" && ++writes == failingWrite)
                a.code = 18;
            return a;
        };
    }
    EcuError run(EcuTransaction* t)
    {
        mediator.runTransaction(EcuTransactionPtr(t), caller.signals);
        for (int i = 0; i < 100 && t->result() == EcuTransaction::kNothingDone; ++i)
            mediator.engine()->pump();
        return t->result();
    }
    std::vector<PostedRequest> writesPosted() const
    {
        std::vector<PostedRequest> out;
        for (const PostedRequest& r : mediator.engine()->posted())
            if (r.kind == "write")
                out.push_back(r);
        return out;
    }

    FakeMediator mediator;
    CallerRecord caller;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    ulvocom::EcuObject* option = nullptr;
    ulvocom::EcuObject* wide = nullptr;
    int writes = 0;
    int failingWrite = 0;
};

TEST_F(EcuValueTest, QueuedValuesAreWrittenOneRequestEachUntilTheFirstFailure)
{
    struct Case
    {
        const char* name;
        bool wideItem;
        std::vector<std::uint64_t> values;
        int failingWrite;
        std::size_t posted;
        EcuError result;
    };
    const Case cases[] = {
        {"none", false, {}, 0, 0, EcuTransaction::kNothingDone},
        {"one byte", false, {5}, 0, 1, 0},
        {"two bytes", true, {0x1234, 0x0102, 0x0304}, 0, 3, 0},
        {"second fails", false, {1, 2, 3}, 2, 2, 18},
    };
    for (const Case& c : cases)
    {
        writes = 0;
        failingWrite = c.failingWrite;
        const std::size_t before = writesPosted().size();
        std::vector<Var> values;
        ulvocom::EcuObject* item = c.wideItem ? wide : option;
        for (std::uint64_t v : c.values)
            values.push_back(Var::fromUnsigned(v, item->valueType()));
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuWriteValues> t{
            new ulvocom::EcuWriteValues(item, values, int(values.size()), 0, 0)};
        EXPECT_EQ(run(t.get()), c.result) << c.name;
        const std::vector<PostedRequest> posted = writesPosted();
        ASSERT_EQ(posted.size() - before, c.posted) << c.name;
        if (c.posted > 0 && c.result == 0)
        {
            const ulvocom::EcuRaw last = item->extractRaw(values.back());
            const auto& sent = posted.back().op.data;
            EXPECT_TRUE(std::equal(sent.begin(), sent.end(), last.bytes.begin())) << c.name;
            EXPECT_EQ(sent.size(), item->dataRef().byteCount) << c.name;
        }
    }
}

TEST_F(EcuValueTest, TheStartLineGoesOutAsItIsAfterSynchronising)
{
    const ulvocom::GpsBeaconStartLine line{{0.9, -0.2, 0.9001, -0.2001, 1.5}};
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuProgramGpsBeaconStartLine> t{
        new ulvocom::EcuProgramGpsBeaconStartLine(line)};
    EXPECT_EQ(run(t.get()), 0u);
    const auto posted = mediator.engine()->posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].kind, "readCalibration");
    EXPECT_EQ(posted[1].op.type, ulvocom::EcuProgramGpsBeaconStartLine::kOperationKind);
    const auto sent = std::any_cast<ulvocom::GpsBeaconStartLine>(posted[1].op.extra);
    EXPECT_EQ(sent.values, line.values);
    EXPECT_EQ(caller.completed, std::vector<EcuError>{0});
}

TEST_F(EcuValueTest, AMemoryReadHandsItsBytesToTheCaller)
{
    std::vector<std::uint8_t> heard;
    caller.signals.operation->connect([&heard](const ulvocom::EcuOperation& op, std::int32_t)
                                      { heard.assign(op.answerData.begin(), op.answerData.end()); });
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuReadData> t{new ulvocom::EcuReadData({0x40, 3, 0})};
    EXPECT_EQ(run(t.get()), 0u);
    EXPECT_EQ(heard, (std::vector<std::uint8_t>{0, 0, 0}));
}

} // namespace
