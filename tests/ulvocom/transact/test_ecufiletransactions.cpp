// The ECU file transactions over a fake engine: the one request each makes, the synchronisation
// before it, and chains of reads.
#include "ecu/fake_mediator.h"
#include "ulvocom_ecufiletransactions.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using ryn::ecutest::CallerRecord;
using ryn::ecutest::FakeAnswer;
using ryn::ecutest::FakeMediator;
using ryn::ecutest::PostedRequest;
using ulvocom::EcuError;
using ulvocom::EcuTransaction;
using ulvocom::EcuTransactionPtr;

struct EcuFileCase
{
    const char* name;
    std::function<EcuTransaction*()> make;
    const char* kind;
    std::vector<std::uint64_t> numbers;
    const char* path;
    const char* done;
};

const ulvo::String kEcuFileLocal("/nowhere/file.bin");

std::vector<EcuFileCase> ecuFileCases()
{
    return {
        {"erase", [] { return new ulvocom::EcuEraseEcuFile(13); }, "eraseFile", {13}, "", "Erased file in "},
        {"write",
         [] { return new ulvocom::EcuWriteEcuFile(10, kEcuFileLocal); },
         "writeFile",
         {10},
         "/nowhere/file.bin",
         "Wrote file in "},
        {"read",
         [] { return new ulvocom::EcuReadEcuFile(12, kEcuFileLocal); },
         "readFile",
         {12},
         "/nowhere/file.bin",
         "Read file in "},
        // The log data file whatever else the creator might want.
        {"partial",
         [] { return new ulvocom::EcuReadEcuFilePartial(kEcuFileLocal, 4096, 512); },
         "readFilePart",
         {11, 4096, 512},
         "/nowhere/file.bin",
         "Read file in "},
    };
}

class EcuFileTest : public ::testing::Test
{
protected:
    EcuFileTest()
    {
        mediator.ecuObject->setOrt(definition);
        mediator.ecuObject->createCalibration();
        mediator.ecuObject->setCalibrationSynchronized(true);
        mediator.engine()->script = [this](const PostedRequest& r)
        {
            FakeAnswer a = ryn::ecutest::FakeEngine::plainAnswer(r);
            if (r.kind != "readCalibration" && ++transfers == failingTransfer)
                a.code = 0x25;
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
    int heardStarting(const char* head) const
    {
        return int(std::count_if(caller.messages.begin(), caller.messages.end(),
                                 [&](const auto& m) { return m.text.StartsWith(head); }));
    }

    FakeMediator mediator;
    CallerRecord caller;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    int transfers = 0;
    int failingTransfer = 0;
};

TEST_F(EcuFileTest, EachMakesItsOneRequestAfterASynchronisationWhenTheImageIsNotInStep)
{
    for (const bool inStep : {true, false})
        for (const EcuFileCase& c : ecuFileCases())
        {
            SCOPED_TRACE(std::string(c.name) + (inStep ? " in step" : " not in step"));
            mediator.ecuObject->setCalibrationSynchronized(inStep);
            mediator.engine()->forget();
            caller.messages.clear();
            const EcuTransactionPtr t(c.make());
            EXPECT_EQ(run(t.get()), 0u);
            const auto posted = mediator.engine()->posted();
            ASSERT_EQ(posted.size(), inStep ? 1u : 2u);
            if (!inStep)
            {
                EXPECT_EQ(posted[0].kind, "readCalibration");
            }
            EXPECT_EQ(posted.back().kind, c.kind);
            EXPECT_EQ(posted.back().numbers, c.numbers);
            EXPECT_EQ(posted.back().fileName, ulvo::String(c.path));
            EXPECT_EQ(heardStarting(c.done), 1);
        }
}

TEST_F(EcuFileTest, AFailureEndsWithTheRequestsCodeAndNoTextOfItsOwn)
{
    for (const EcuFileCase& c : ecuFileCases())
    {
        SCOPED_TRACE(c.name);
        transfers = 0;
        failingTransfer = 1;
        caller.messages.clear();
        const EcuTransactionPtr t(c.make());
        EXPECT_EQ(run(t.get()), 0x25u);
        EXPECT_TRUE(caller.messages.empty());
    }
}

TEST_F(EcuFileTest, AChainOfReadsStopsAtTheFirstThatFails)
{
    failingTransfer = 2;
    std::vector<ulvo::RefCountedGuardedPtr<ulvocom::EcuReadEcuFile>> reads;
    for (const int type : {12, 14, 10, 11})
        reads.emplace_back(new ulvocom::EcuReadEcuFile(type, kEcuFileLocal));
    for (std::size_t i = 0; i + 1 < reads.size(); ++i)
        EcuTransaction::setNext(*reads[i], EcuTransactionPtr(reads[i + 1].get()));
    run(reads[0].get());
    for (int i = 0; i < 10; ++i)
        mediator.engine()->pump();
    EXPECT_EQ(reads[0]->result(), 0u);
    EXPECT_EQ(reads[1]->result(), 0x25u);
    EXPECT_EQ(reads[2]->result(), EcuTransaction::kNothingDone);
    EXPECT_EQ(reads[3]->result(), EcuTransaction::kNothingDone);
    EXPECT_EQ(mediator.engine()->posted().size(), 2u);
    EXPECT_EQ(caller.completed, std::vector<EcuError>{0x25});
}

} // namespace
