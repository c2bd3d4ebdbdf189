// The CAN pages' placement and naming rules: new identifiers, where signals go, the status
// messages of legacy mode, input numbers, block identifiers and the extended toggle.
#include "canpages_caninputrules.h"
#include "canpages_cantxrules.h"
#include "canpages_xcptraits.h"

#include <gtest/gtest.h>

namespace
{

using namespace ryn;

std::shared_ptr<CanTxMessage> messageWith(std::uint32_t id)
{
    auto message = std::make_shared<CanTxMessage>();
    message->id = id;
    message->dlc = 8;
    return message;
}

TEST(CanTxRules, NewMessagesTakeTheNextStandardIdentifier)
{
    struct Case
    {
        std::vector<std::uint32_t> present;
        std::uint32_t next;
    };
    // The next identifier is the highest present, but at least 0x100, plus 0x20, cut to 11 bits.
    // So {0x80} gives 0x120, and 0x7F0 + 0x20 = 0x810 wraps to 0x010. An extended identifier is
    // cut the same way and gives a standard one.
    const Case cases[] = {
        {{}, 0x120}, {{0x100, 0x7F0}, 0x010}, {{0x20000000 | 0x1FFFFFFF}, 0x01F}, {{0x80}, 0x120}};
    for (const Case& c : cases)
    {
        CanTxMessageModel messages;
        for (const std::uint32_t id : c.present)
            messages.append(messageWith(id));
        EXPECT_EQ(nextCanTxMessageId(messages), c.next);
    }
    const auto made = makeCanTxMessage(CanTxMessageModel());
    EXPECT_EQ(made->dlc, 8);
    EXPECT_EQ(made->rateMs, 100);
    ASSERT_EQ(made->signals.count(), 1);
    EXPECT_EQ(made->signals.element(0)->name, L"Status 1");
    EXPECT_EQ(made->signals.element(0)->startBit, 0);
    EXPECT_EQ(made->signalList(), L"Status 1");
}

TEST(CanTxRules, ASignalAfterTheLastMustStayInsideTheDataLength)
{
    auto message = messageWith(0x100);
    EXPECT_TRUE(canTxSignalFits(*message, 8));
    auto wide = CanTxSignal::internalChannelSignal(5);
    wide->startBit = 7 * 8;
    // Bit 56 plus 16 bits is 72.
    message->signals.append(wide);
    // After a 16-bit signal at byte 7 the next would start at byte 9.
    EXPECT_EQ(nextCanTxSignalStart(message->signals), 72);
    EXPECT_FALSE(canTxSignalFits(*message, 8));

    // The list holds this same signal object, so moving it here changes the message. The next
    // start is 40 + 16 = 56, and 8 more bits end exactly at 64, the full 8 bytes; with a length of
    // 7 they no longer fit.
    wide->startBit = 40;
    EXPECT_TRUE(canTxSignalFits(*message, 8));
    message->dlc = 7;
    EXPECT_FALSE(canTxSignalFits(*message, 8));
    // The next signal would end at bit 72, inside 12 bytes, and is still refused: the limit stays
    // at 8 bytes. In the same way, byte 9 is brought back to byte 7, bit 56.
    message->dlc = 12;
    wide->startBit = 48;
    EXPECT_FALSE(canTxSignalFits(*message, 8));
    EXPECT_EQ(canTxStartBitOfByte(9), 56);
    EXPECT_EQ(canTxStartBitOfByte(3), 24);
}

TEST(CanTxRules, LegacyStatusMessagesFollowTheStatusIdentifier)
{
    // Identifier 0 means no status messages, with or without the extended flag 0x20000000.
    EXPECT_TRUE(canTxInternalMessages(0).empty());
    EXPECT_TRUE(canTxInternalMessages(0x20000000).empty());
    const auto messages = canTxInternalMessages(0x7FF);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0]->id, 0x7FFu);
    // Following identifiers wrap within their own range: 0x7FF goes on to 0x000, and the highest
    // extended one to 0 with its flag kept.
    EXPECT_EQ(messages[1]->id, 0x000u);
    EXPECT_EQ(messages[2]->id, 0x001u);
    EXPECT_EQ(messages[0]->rateMs, 500);
    EXPECT_EQ(messages[0]->signalList(),
              L"Status 1, Memory Free %, Status 2, Current Log Run, Serial Number");
    std::vector<int> starts;
    for (const auto& signal : messages[0]->signals.elements())
        starts.push_back(signal->startBit / 8);
    EXPECT_EQ(starts, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(messages[2]->signals.element(3)->startBit, 48);
    EXPECT_EQ(canTxIdPlus(0x20000000 | 0x1FFFFFFF, 1), 0x20000000u);
}

TEST(CanInputRules, InputNumbersCountOnlyThePortsOwnNames)
{
    // Blanks around the point do not matter, but case does: "can1.9" is not counted, so port 0
    // gives 7. Port -1 stands for names without a port number, such as "CAN 4".
    const std::vector<ulvo::String> names = {L"CAN1 . 7", L"CAN1.3", L"can1.9", L"CAN2.9", L"Other"};
    EXPECT_EQ(highestCanInputNumber(names, 0), 7);
    EXPECT_EQ(highestCanInputNumber({L"CAN1.007"}, 0), 7);
    EXPECT_EQ(highestCanInputNumber(names, 1), 9);
    EXPECT_EQ(highestCanInputNumber({L"CAN2.5", L"CAN 4"}, -1), 4);
    EXPECT_EQ(highestCanInputNumber({}, 0), 0);
}

TEST(CanInputRules, NewBlocksTakeTheNextIdentifierOfAllPorts)
{
    struct Case
    {
        std::vector<ulvo::CanId> present;
        ulvo::CanId next;
    };
    // Unlike for sent messages, the lower limit of 0x100 applies to the result, so an empty list
    // gives 0x100 and not 0x120. Extended identifiers wrap in 29 bits and stay extended.
    const Case cases[] = {
        {{}, 0x100},
        {{0x80}, 0x100},
        {{0x100, 0x100}, 0x120},
        {{0x7F0, 0x200}, 0x010},
        {{0x20000000 | 0x1FFFFFF0}, 0x20000010},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextCanInputBlockId(c.present), c.next);
    EXPECT_EQ(toggledExtendedCanId(0x123), 0x20000123u);
    // Going back to standard keeps the low 11 bits: 0x1234 becomes 0x234. The value with all bits
    // set is a case of its own and turns into extended identifier 0.
    EXPECT_EQ(toggledExtendedCanId(0x20000000 | 0x1234), 0x234u);
    EXPECT_EQ(toggledExtendedCanId(0xFFFFFFFF), 0x20000000u);
}

TEST(CanInputRules, ABlockIsFourWordsNamedFromTheNumber)
{
    // Port 1 and number 5 give the names CAN2.5 to CAN2.8. The four inputs share the identifier
    // and differ in their word.
    const auto block = makeCanInputBlock(1, 5, 0x120, 30);
    for (int word = 0; word < 4; ++word)
    {
        const LogChannelInfo& input = *block[static_cast<std::size_t>(word)];
        EXPECT_EQ(input.name, ulvo::String(L"CAN2.") + ulvo::String::number(5 + word));
        EXPECT_EQ(input.sourceWord, word);
        EXPECT_EQ(input.address, 0x120u);
        EXPECT_EQ(input.sourceInt, 1);
        EXPECT_EQ(input.sourceKind, 2);
        EXPECT_TRUE(input.flags.rootFlag9);
    }
    // Port -1 leaves port and point out of the name, so the 1 in "CAN1" is the input number.
    EXPECT_EQ(makeCanInputBlock(-1, 1, 0x100, 3)[0]->name, L"CAN1");
    EXPECT_EQ(makeCanInputBlock(0, 1, 0x100, 25)[0]->sourceKind, 0);
}

TEST(XcpCellRules, TypedNumbersAreBroughtIntoRange)
{
    // Values too large are set to the limit, not cut to their low bits: 0x12345 gives 0xFFFF and
    // not 0x2345. Lengths are held between 1 and 2.
    EXPECT_EQ(xcpStationOf(0x12345), 0xFFFF);
    EXPECT_EQ(xcpExtensionOf(0x100), 0xFFu);
    EXPECT_EQ(xcpLengthOf(0), 1);
    EXPECT_EQ(xcpLengthOf(3), 2);
    EXPECT_EQ(xcpLengthOf(2), 2);
    EXPECT_EQ(xcpHexText(0x12), L"0x12");
    EXPECT_EQ(xcpHexText(0xABC), L"0xABC");
}

} // namespace
