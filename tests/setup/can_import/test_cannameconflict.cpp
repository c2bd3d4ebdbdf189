/*
 * Exercises how a name clash is settled when a channel is imported. A resolver puts each conflict
 * to a question callback and can remember one answer for later conflicts, while
 * ryn::resolveImportName joins base name and suffix, looks the result up in a logger setup and
 * goes to the resolver if it is taken. ScriptedUser stands in for the dialog: tests queue its
 * replies first, then run the conflicts, then read which questions were shown. The fixture
 * supplies a setup that already holds a few output and maths names.
 */
#include "can_importname.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{

using namespace A2LImport;

struct Asked
{
    ulvo::String existing;
    ulvo::String newName;
};

// Plays back the user's replies and records what each question showed.
struct ScriptedUser
{
    std::deque<NameConflictReply> replies;
    std::vector<Asked> asked;

    // The callback keeps a pointer to this object, so the ScriptedUser must stay in place for as
    // long as a resolver may ask. Replies are consumed in order and front() needs a non-empty
    // queue, so a test has to queue at least one reply per expected question.
    NameConflictQuestion question()
    {
        return [this](const ulvo::String& existing, const ulvo::String& newName)
        {
            asked.push_back({existing, newName});
            const NameConflictReply reply = replies.front();
            replies.pop_front();
            return reply;
        };
    }
};

// An answer without the apply-to-all flag must leave nothing behind. Each pair gives the raw reply
// and the choice expected from it; 5101 and 0 both come back as CancelImport.
TEST(NameConflictResolver, EachAnswerOnceWithoutApplyToAllAsksAgain)
{
    // 5101 is the dialog's Cancel button and its close box.
    for (const auto& [reply, expected] :
         {std::pair<int, int>{SkipNewItem, SkipNewItem}, std::pair<int, int>{KeepBoth, KeepBoth},
          std::pair<int, int>{OverwriteExisting, OverwriteExisting},
          std::pair<int, int>{CancelImport, CancelImport}, std::pair<int, int>{5101, CancelImport},
          std::pair<int, int>{0, CancelImport}})
    {
        ScriptedUser user;
        // The second reply serves the Rpm conflict. Had the first answer been remembered, it would
        // stay queued and the count of questions would be 1 instead of 2.
        user.replies = {{reply, false}, {SkipNewItem, false}};
        NameConflictResolver resolver(user.question());
        EXPECT_EQ(resolver.resolve("Speed", "Speed.2"), expected) << reply;
        EXPECT_TRUE(resolver.mayRename());
        EXPECT_EQ(resolver.resolve("Rpm", "Rpm.2"), SkipNewItem);
        EXPECT_EQ(user.asked.size(), 2u);
    }
}

// Each row gives the reply, the choice remembered for it, and whether renaming is still possible
// afterwards. Only a remembered KeepBoth leaves mayRename() true, since the other standing answers
// never use a new name.
TEST(NameConflictResolver, AnswerAppliedToAllIsGivenToEveryLaterConflictSilently)
{
    for (const auto& [reply, remembered, mayRename] :
         {std::tuple<int, int, bool>{SkipNewItem, SkipNewItem, false},
          std::tuple<int, int, bool>{KeepBoth, KeepBoth, true},
          std::tuple<int, int, bool>{OverwriteExisting, OverwriteExisting, false},
          std::tuple<int, int, bool>{CancelImport, CancelImport, false},
          std::tuple<int, int, bool>{5101, CancelImport, false}})
    {
        ScriptedUser user;
        // One reply is queued for four conflicts, so the three later ones have to be answered from
        // the resolver's memory.
        user.replies = {{reply, true}};
        NameConflictResolver resolver(user.question());
        EXPECT_EQ(resolver.resolve("Speed", "Speed.2"), remembered);
        for (const char* name : {"Rpm", "Temp", "Lambda"})
            EXPECT_EQ(resolver.resolve(name, ""), remembered) << name;
        EXPECT_EQ(user.asked.size(), 1u);
        EXPECT_EQ(resolver.choice(), remembered);
        EXPECT_EQ(resolver.mayRename(), mayRename) << reply;
    }
}

void addOutputNamed(ryn::LoggerSetupKvt& setup, const char* name)
{
    auto output = ryn::LogChannelInfo::create();
    output->name = name;
    setup.addOutput(output);
}

void addMathsNamed(ryn::LoggerSetupKvt& setup, const char* name)
{
    auto channel = ryn::LogChannelInfo::create();
    channel->name = name;
    channel->flags.maths = true;
    setup.addMaths(channel);
}

class ImportNameTest : public ::testing::Test
{
protected:
    // The names are chosen to clash with those the tests import: Rpm exists only as a maths
    // channel, the other three only as outputs.
    void SetUp() override
    {
        setup.newSetup(30);
        for (const char* name : {"Speed", "CAN1 Engine W1 raw", "Gear"})
            addOutputNamed(setup, name);
        addMathsNamed(setup, "Rpm");
    }

    // Has to be declared before the two lookups, because members are built in declaration order
    // and both lookups are constructed from it.
    ryn::LoggerSetupKvt setup;
    ryn::SetupChannelLookupOutput outputs{setup};
    ryn::SetupChannelLookupMaths maths{setup};
    ScriptedUser user;
};

// No replies are queued, so any question would read from an empty queue. Speed is free among maths
// channels and Rpm among outputs, although each is taken on the other side.
TEST_F(ImportNameTest, FreeNameIsUsedWithoutAQuestion)
{
    NameConflictResolver resolver(user.question());
    EXPECT_EQ(ryn::resolveImportName(outputs, "CAN1 Engine W2", " raw", resolver), "CAN1 Engine W2 raw");
    // Outputs and maths channels are looked up apart.
    EXPECT_EQ(ryn::resolveImportName(maths, "Speed", "", resolver), "Speed");
    EXPECT_EQ(ryn::resolveImportName(outputs, "Rpm", "", resolver), "Rpm");
    EXPECT_TRUE(user.asked.empty());
}

// Three KeepBoth answers, none of them standing, so each clash gets its own question. The number
// goes between base and suffix: "CAN1 Engine W1" with " raw" becomes "CAN1 Engine W1.2 raw".
TEST_F(ImportNameTest, KeepBothNumbersFromTwoBeforeTheSuffix)
{
    user.replies = {{KeepBoth, false}, {KeepBoth, false}, {KeepBoth, false}};
    NameConflictResolver resolver(user.question());
    EXPECT_EQ(ryn::resolveImportName(outputs, "Speed", "", resolver), "Speed.2");
    EXPECT_EQ(ryn::resolveImportName(outputs, "CAN1 Engine W1", " raw", resolver), "CAN1 Engine W1.2 raw");
    // With Speed.2 now taken too, the search moves on to Speed.3. It also shows that the lookup
    // sees channels added after it was constructed.
    addOutputNamed(setup, "Speed.2");
    EXPECT_EQ(ryn::resolveImportName(outputs, "Speed", "", resolver), "Speed.3");
    ASSERT_EQ(user.asked.size(), 3u);
    EXPECT_EQ(user.asked[1].existing, "CAN1 Engine W1 raw");
    EXPECT_EQ(user.asked[1].newName, "CAN1 Engine W1.2 raw");
    EXPECT_EQ(user.asked[2].newName, "Speed.3");
}

// The caller tells the outcomes apart by the result: overwriting returns the taken name itself,
// skipping returns an empty name, and cancelling throws OperationAbortedException.
TEST_F(ImportNameTest, OtherAnswersOverwriteSkipOrCancel)
{
    user.replies = {{OverwriteExisting, false}, {SkipNewItem, false}, {5101, false}};
    NameConflictResolver resolver(user.question());
    EXPECT_EQ(ryn::resolveImportName(maths, "Rpm", "", resolver), "Rpm");
    EXPECT_EQ(ryn::resolveImportName(outputs, "Gear", "", resolver), "");
    EXPECT_THROW(ryn::resolveImportName(outputs, "Speed", "", resolver), ulvo::OperationAbortedException);
}

TEST_F(ImportNameTest, StandingAnswerSkipsPreparingANameItWouldNotUse)
{
    user.replies = {{OverwriteExisting, true}};
    NameConflictResolver resolver(user.question());
    EXPECT_EQ(ryn::resolveImportName(outputs, "Speed", "", resolver), "Speed");
    EXPECT_EQ(ryn::resolveImportName(outputs, "Gear", "", resolver), "Gear");
    ASSERT_EQ(user.asked.size(), 1u);
    // The first question still proposes Speed.2, because no standing answer existed yet when it
    // was asked.
    EXPECT_EQ(user.asked[0].newName, "Speed.2");

    // A standing answer lives in its resolver, so the cancel case needs a new resolver and user.
    // The first call throws on the reply and the second on the remembered choice, with no further
    // question.
    ScriptedUser cancelling;
    cancelling.replies = {{CancelImport, true}};
    NameConflictResolver cancelled(cancelling.question());
    EXPECT_THROW(ryn::resolveImportName(outputs, "Speed", "", cancelled), ulvo::OperationAbortedException);
    EXPECT_THROW(ryn::resolveImportName(maths, "Rpm", "", cancelled), ulvo::OperationAbortedException);
    EXPECT_EQ(cancelling.asked.size(), 1u);
}

} // namespace
