/*
 * Exercises the sdb model from its top object down: networks, frames and signals, the nodes that
 * list frames by transmitter, and the attributes a definition converts from text. Each test builds
 * a small tree under a local database and compares the raw pointers from the create calls with
 * what the lookups return. Selection is checked twice, first by hand on small trees, then by
 * replaying random operations on the model and on NaiveSelection, a plain table form of the same
 * rules, with a comparison after every step.
 */
#include "sdb_database.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{

// Signals are named by their index, so signal(1) is S1 and two frames built here share their
// signal names, which the first-match lookups rely on. A count of 0 gives a frame without signals.
// The transmitter stays unset, so a test that needs a node sets it itself.
sdb::Frame* addSdbTestFrame(sdb::Network& network, std::uint32_t id, int signals)
{
    sdb::Frame* frame = network.createFrame();
    frame->setId(id);
    for (int i = 0; i < signals; ++i)
        frame->createSignal()->setName("S" + std::to_string(i));
    return frame;
}

} // namespace

TEST(SdbDatabase, NewObjectsHoldTheirInitialValues)
{
    auto database = sdb::Database::create();
    sdb::Network* network = database->createNetwork();
    EXPECT_TRUE(network->selected());
    EXPECT_EQ(network->owner(), database.get());
    sdb::Frame* frame = network->createFrame();
    EXPECT_EQ(frame->id(), 0u);
    EXPECT_EQ(frame->dlc(), 8);
    EXPECT_TRUE(frame->selected());
    EXPECT_EQ(frame->owner(), network);
    const sdb::SignalSpec& spec = frame->createSignal()->spec();
    EXPECT_EQ(spec.factor, 1.0);
    EXPECT_EQ(spec.offset, 0.0);
    // One sum covers the five integer fields; factor has its own check because it starts at 1.
    EXPECT_EQ(spec.startBit + spec.bitLength + spec.flags + spec.valueType + spec.multiplexerValue, 0);
    EXPECT_TRUE(frame->signal(0)->selected());
}

TEST(SdbDatabase, SignalFlagsShareOneByteInOrder)
{
    sdb::SignalSpec spec;
    spec.setFlag(sdb::SignalSpec::BigEndian, true);
    EXPECT_EQ(spec.flags, 0x01);
    spec.setFlag(sdb::SignalSpec::Multiplexed, true);
    // 0x09 is 0x01 plus 0x08: setting Multiplexed leaves the BigEndian bit alone.
    EXPECT_EQ(spec.flags, 0x09);
    spec.setFlag(sdb::SignalSpec::IsSigned, true);
    spec.setFlag(sdb::SignalSpec::Multiplexor, true);
    spec.setFlag(sdb::SignalSpec::BigEndian, false);
    // Three bits remain, 0x02 + 0x04 + 0x08 = 0x0E, so clearing BigEndian removed 0x01 and nothing
    // else.
    EXPECT_EQ(spec.flags, 0x0E);
    EXPECT_TRUE(spec.isSigned() && spec.multiplexor() && spec.multiplexed() && !spec.bigEndian());
}

TEST(SdbDatabase, SelectionFollowsSignalsUpward)
{
    auto database = sdb::Database::create();
    sdb::Network* network = database->createNetwork();
    sdb::Frame* a = addSdbTestFrame(*network, 1, 2);
    sdb::Frame* b = addSdbTestFrame(*network, 2, 1);
    // The network stays selected as long as one frame is, here a.
    b->setSelected(false);
    EXPECT_TRUE(network->selected());
    a->signal(0)->setSelected(false);
    EXPECT_TRUE(a->selected());
    // Check state 2 means partly selected: a has one of its two signals left. The network reports
    // 2 as well, while selected() is still true for both.
    EXPECT_EQ(a->checkState(), 2);
    EXPECT_EQ(network->checkState(), 2);
    a->signal(1)->setSelected(false);
    // The last signal off takes its frame off, and with b off already the network follows.
    EXPECT_FALSE(a->selected());
    EXPECT_FALSE(network->selected());
    EXPECT_EQ(network->checkState(), 0);

    // Upward, one selected signal is enough to switch its frame and the network back on.
    b->signal(0)->setSelected(true);
    EXPECT_TRUE(b->selected());
    EXPECT_TRUE(network->selected());
    a->signal(1)->setSelected(true);
    // Switching a frame on through one signal leaves its other signals as they were, so a is only
    // partly selected and the network reports 2.
    EXPECT_FALSE(a->signal(0)->selected());
    EXPECT_EQ(network->checkState(), 2);
}

TEST(SdbDatabase, CheckStatesOfEmptyObjects)
{
    auto database = sdb::Database::create();
    sdb::Network* network = database->createNetwork();
    // A new network answers true to selected() but 0 here: the check state reflects what lies
    // below it, and there is nothing yet.
    EXPECT_EQ(network->checkState(), 0);
    sdb::Frame* empty = addSdbTestFrame(*network, 1, 0);
    EXPECT_EQ(empty->checkState(), 0);
    EXPECT_EQ(network->checkState(), 0);
    addSdbTestFrame(*network, 2, 1);
    EXPECT_EQ(network->checkState(), 2); // a frame without signals counts as unselected
}

TEST(SdbDatabase, FrameIsListedByItsLastTransmitterOnly)
{
    auto database = sdb::Database::create();
    sdb::Network* network = database->createNetwork();
    sdb::Frame* frame = network->createFrame();
    frame->setTransmitter("Engine");
    frame->setTransmitter("Gateway");
    // Setting the same transmitter again must neither list the frame twice nor add a third node.
    frame->setTransmitter("Gateway");
    ASSERT_EQ(network->nodeCount(), 2u);
    // The former transmitter keeps its node, only without the frame.
    EXPECT_EQ(network->findNode("Engine")->frameCount(), 0u);
    EXPECT_EQ(network->findNode("Gateway")->frameCount(), 1u);
    EXPECT_EQ(frame->transmitter(), "Gateway");

    sdb::Frame* other = network->createFrame();
    other->setTransmitter("");
    EXPECT_EQ(network->findNode("")->frame(0), other);

    // A node passes its selection on to the frames it lists, so the frame of the other node keeps
    // its own.
    network->findNode("Gateway")->setSelected(false);
    EXPECT_FALSE(frame->selected());
    EXPECT_TRUE(other->selected());
}

TEST(SdbDatabase, LookupsReturnTheFirstMatch)
{
    auto database = sdb::Database::create();
    sdb::Network* network = database->createNetwork();
    // The extended flag is part of the stored id, so 31 with and without it are two different ids
    // and a lookup has to pass the flag too.
    sdb::Frame* extended = addSdbTestFrame(*network, sdb::Frame::kExtendedFlag | 31, 1);
    EXPECT_EQ(network->findFrame(31), nullptr);
    EXPECT_EQ(network->findFrame(sdb::Frame::kExtendedFlag | 31), extended);
    sdb::Frame* second = addSdbTestFrame(*network, 5, 2);
    // A second frame with id 5 is accepted; it becomes frame(2), which the value type check below
    // uses.
    addSdbTestFrame(*network, 5, 2);
    EXPECT_EQ(network->findFrame(5), second);
    // The extended frame has only S0, so the first S1 in frame order belongs to second and not to
    // its duplicate.
    EXPECT_EQ(network->findSignal("S1"), second->signal(1));
    EXPECT_EQ(network->findSignal("s1"), nullptr);
    EXPECT_EQ(second->multiplexor(), nullptr);
    second->signal(1)->spec().setFlag(sdb::SignalSpec::Multiplexor, true);
    EXPECT_EQ(second->multiplexor(), second->signal(1));

    sdb::Network* other = database->createNetwork();
    sdb::Frame* otherFrame = addSdbTestFrame(*other, 5, 1);
    // The call reaches every network of the database, but within each one only the first frame
    // with that id.
    database->setSignalValueType(5, "S0", 2);
    EXPECT_EQ(second->signal(0)->spec().valueType, 2);
    EXPECT_EQ(otherFrame->signal(0)->spec().valueType, 2);
    EXPECT_EQ(network->frame(2)->signal(0)->spec().valueType, 0); // only the first frame of the id
    // An unknown signal name is answered with null.
    EXPECT_EQ(second->setSignalValueType("none", 1), nullptr);
}

TEST(SdbAttribute, ConvertsByTheDefaultKind)
{
    sdb::AttributeDefinition integer("I", 0, sdb::AttributeValue::Integer);
    sdb::AttributeDefinition real("F", 0, sdb::AttributeValue::Float);
    sdb::AttributeDefinition text("S", 0, sdb::AttributeValue::String);
    sdb::AttributeDefinition enumeration("E", 3, sdb::AttributeValue::Enumeration);
    enumeration.setEnumTexts({"Zero", "One", "Two"});
    struct Case
    {
        const sdb::AttributeDefinition* definition;
        const char* input;
        // 0 is an integer, 1 a float, 2 a string and 3 an enumeration, which need not be the
        // definition's own kind: an enumeration can fall back to 2.
        int kind;
        const char* text;
        std::int64_t integer;
        double real;
    };
    // Numbers are read from the front: leading blanks are skipped, the rest after the number is
    // ignored ("  -42x" gives -42), and text without a number gives 0. An enumeration takes the
    // number as an index into its three texts, so "2" gives Two. Index 3, a negative one or the
    // word "One" keeps the input unchanged as a string.
    const Case cases[] = {
        {&integer, "  -42x", 0, "", -42, 0},    {&integer, "+7", 0, "", 7, 0},
        {&integer, "abc", 0, "", 0, 0},         {&real, " 99.9", 1, "", 0, 99.9},
        {&real, "1e3;", 1, "", 0, 1000},        {&real, "x", 1, "", 0, 0},
        {&text, " 12 ", 2, " 12 ", 0, 0},       {&enumeration, "2", 3, "Two", 2, 0},
        {&enumeration, "3", 2, "3", 0, 0},      {&enumeration, " -1", 2, " -1", 0, 0},
        {&enumeration, "1abc", 3, "One", 1, 0}, {&enumeration, "One", 2, "One", 0, 0},
    };
    for (const Case& c : cases)
    {
        const sdb::AttributeValue value = c.definition->convert(c.input);
        EXPECT_EQ(value.kind, c.kind) << c.input;
        EXPECT_EQ(value.text, c.text) << c.input;
        EXPECT_EQ(value.integer, c.integer) << c.input;
        EXPECT_DOUBLE_EQ(value.real, c.real) << c.input;
    }
}

TEST(SdbAttribute, FrameFormatAndCycleTime)
{
    auto database = sdb::Database::create();
    sdb::Network* network = database->createNetwork();
    sdb::Frame* frame = network->createFrame();
    auto* format = database->addAttributeDefinition(
        std::make_unique<sdb::AttributeDefinition>("VFrameFormat", 3, sdb::AttributeValue::String));
    auto* cycle = database->addAttributeDefinition(
        std::make_unique<sdb::AttributeDefinition>("GenMsgCycleTime", 3, sdb::AttributeValue::Float));
    EXPECT_FALSE(frame->isFd());
    EXPECT_EQ(frame->cycleTime(), 0);
    // Text is matched by name, while numbers count by value: 15 is FD, and so is 15.7, cut down to
    // 15. The string "15" is not read as a number.
    const std::pair<sdb::AttributeValue, bool> formats[] = {
        {{2, "StandardCAN", 0, 0}, false},
        {{2, "ExtendedCAN", 0, 0}, false},
        {{2, "StandardCAN_FD", 0, 0}, true},
        {{2, "ExtendedCAN_FD", 0, 0}, true},
        {{0, "", 15, 0}, true},
        {{1, "", 0, 15.7}, true},
        {{3, "x", 14, 0}, false},
        {{2, "15", 0, 0}, false},
    };
    for (const auto& [value, fd] : formats)
    {
        frame->attributes().set(format, value);
        EXPECT_EQ(frame->isFd(), fd) << value.text << value.integer;
    }
    // Each set replaced the value before it, so eight calls leave one entry.
    EXPECT_EQ(frame->attributes().count(), 1u);
    frame->attributes().set(cycle, cycle->convert("99.9"));
    // The fraction is cut off, not rounded: 99.9 gives 99.
    EXPECT_EQ(frame->cycleTime(), 99);
}

namespace
{

// The selection rules written out plainly over index tables, to compare with the model.
struct NaiveSelection
{
    bool network = true;
    std::vector<bool> frames;
    std::vector<std::vector<bool>> signals;

    void updateNetwork() { network = std::find(frames.begin(), frames.end(), true) != frames.end(); }
    // An unchanged frame returns early and leaves the network alone. Otherwise a frame going on
    // switches the network on at once, and one going off makes it depend on the remaining frames.
    void setFrameOnly(std::size_t f, bool b)
    {
        if (frames[f] == b)
            return;
        frames[f] = b;
        if (b)
            network = true;
        else
            updateNetwork();
    }
    // On raises the frame and network but no sibling signal. Off makes the frame selected exactly
    // when another of its signals still is.
    void setSignal(std::size_t f, std::size_t s, bool b)
    {
        signals[f][s] = b;
        if (b && !frames[f])
            frames[f] = network = true;
        if (!b)
            setFrameOnly(f, std::find(signals[f].begin(), signals[f].end(), true) != signals[f].end());
    }
    // The frame is set first because one without signals gets nothing from the loop. With two
    // selected signals, switching off goes through a middle state: the first signal off finds the
    // second still on and puts the frame back on, then the second takes it off for good.
    void setFrame(std::size_t f, bool b)
    {
        setFrameOnly(f, b);
        for (std::size_t s = 0; s < signals[f].size(); ++s)
            setSignal(f, s, b);
    }
};

} // namespace

TEST(SdbDatabase, RandomSelectionsFollowTheRules)
{
    // The fixed seed repeats the same sequence in each run, so a failure can be reproduced from
    // the run and step printed.
    std::mt19937 random(2024);
    for (int run = 0; run < 200; ++run)
    {
        auto database = sdb::Database::create();
        sdb::Network* network = database->createNetwork();
        NaiveSelection naive;
        const int frameCount = static_cast<int>(random() % 4);
        for (int f = 0; f < frameCount; ++f)
        {
            const int signalCount = static_cast<int>(random() % 4);
            // The id equals the frame's index, which lets the node branch below use id() as the
            // index into the naive tables.
            addSdbTestFrame(*network, static_cast<std::uint32_t>(f), signalCount)
                ->setTransmitter(random() % 2 ? "A" : "B");
            naive.frames.push_back(true);
            naive.signals.emplace_back(static_cast<std::size_t>(signalCount), true);
        }
        for (int step = 0; step < 30; ++step)
        {
            const bool b = random() % 2;
            // 0 acts on the network, 1 on a frame, 2 on a signal and 3 on a node. Without frames
            // there are no nodes either, and 1 to 3 do nothing.
            const unsigned what = random() % 4;
            if (what == 0)
            {
                network->setSelected(b);
                // Set before the loop, since a network without frames gets its value from here
                // alone.
                naive.network = b;
                for (std::size_t f = 0; f < naive.frames.size(); ++f)
                    naive.setFrame(f, b);
            }
            else if (what == 3 && network->nodeCount() > 0)
            {
                sdb::Node* node = network->node(random() % network->nodeCount());
                node->setSelected(b);
                for (std::size_t i = 0; i < node->frameCount(); ++i)
                    naive.setFrame(node->frame(i)->id(), b);
            }
            else if (frameCount > 0)
            {
                const std::size_t f = random() % static_cast<unsigned>(frameCount);
                sdb::Frame* frame = network->frame(f);
                // A frame without signals is switched as a whole, because a remainder by a signal
                // count of 0 would be undefined.
                if (what == 1 || frame->signalCount() == 0)
                {
                    frame->setSelected(b);
                    naive.setFrame(f, b);
                }
                else
                {
                    const std::size_t s = random() % frame->signalCount();
                    frame->signal(s)->setSelected(b);
                    naive.setSignal(f, s, b);
                }
            }
            ASSERT_EQ(network->selected(), naive.network) << run << ':' << step;
            for (std::size_t f = 0; f < naive.frames.size(); ++f)
            {
                ASSERT_EQ(network->frame(f)->selected(), naive.frames[f]) << run << ':' << step;
                for (std::size_t s = 0; s < naive.signals[f].size(); ++s)
                    ASSERT_EQ(network->frame(f)->signal(s)->selected(), naive.signals[f][s]);
            }
        }
    }
}
