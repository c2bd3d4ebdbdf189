// Whole generated files: every module link, byte order and data type, shared addresses and
// virtual measurements ahead of their base, checked against what the generator says it wrote.
#include "a2l_import_fixtures.h"
#include "a2limport_apply.h"
#include "a2limport_nodes.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

namespace
{

using namespace a2l_import_fixtures;
using A2LImport::CanChannelId;

// Runs make_a2l.py with a seed, which leaves import.a2l and an import.json that says what was
// written. The first test imports the A2L file and walks the JSON modules and the imported ones in
// step; checkModule finds each measurement's channel by name and follows getBase() down to the
// source channel, which checkSource compares with the link and address in the JSON. The second
// test applies imports to a LoggerSetupKvt and compares saved copies byte for byte, so a refused
// or repeated import has to leave the file as it was.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Any word other than "retain" and "swap" counts as NotSet, so a further word in the JSON needs
// its own branch here.
ulvo::EndianSwap endianOf(const std::string& word)
{
    if (word == "retain")
        return ulvo::EndianSwap::Retain;
    return word == "swap" ? ulvo::EndianSwap::Swap : ulvo::EndianSwap::NotSet;
}

// Returns a bool and expects nothing itself, so it also serves as the test in a search over all
// source channels. GetUint needs an unsigned number, so a negative extension has to stand in the
// JSON as its 32-bit pattern, 4294967295 for -1.
bool sameBytes(const ryn::LogChannelInfo& source, const rapidjson::Value& m)
{
    return source.xcpAddress == m["address"].GetUint() && source.xcpAddress2 == m["extension"].GetUint() &&
           source.rawType() == m["code"].GetInt();
}

// Expects the source channel at the end of the getBase() chain, not the named channel, as the link
// and address are compared there.
void checkSource(const ryn::LogChannelInfo& source, const rapidjson::Value& module, const rapidjson::Value& m)
{
    EXPECT_TRUE(sameBytes(source, m));
    EXPECT_EQ(source.xcpValueSize, m["size"].GetUint());
    EXPECT_EQ(source.xcpId1, module["masterId"].GetUint());
    EXPECT_EQ(source.address, module["slaveId"].GetUint());
    EXPECT_EQ(source.flags.ccp, std::string(module["protocol"].GetString()) == "CCP");
}

// A failed ASSERT leaves only this function: the rest of this module goes unchecked, and the
// caller carries on with the next one.
void checkModule(const A2LImport::ModuleImport& record, const rapidjson::Value& module,
                 const RecordedMessages& messages, std::uint32_t maxSize)
{
    EXPECT_EQ(record.identifier, module["name"].GetString());
    // Address, extension and size of each measurement read directly. Entries that agree in all
    // three count once, whatever their data type.
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> distinct;
    bool formulas = false;
    for (const rapidjson::Value& m : module["measurements"].GetArray())
    {
        const std::string name = m["name"].GetString();
        SCOPED_TRACE(name);
        const auto named = record.namedChannels.find(name);
        // A value wider than the model takes gets no channel, only a message naming its type. The
        // early continue also keeps it out of distinct. The message list is shared by all modules,
        // so the search shows that the type was reported, not for which measurement.
        if (m["size"].GetUint() > maxSize)
        {
            EXPECT_EQ(named, record.namedChannels.end());
            EXPECT_TRUE(std::any_of(messages.messages.begin(), messages.messages.end(),
                                    [&](const A2LMessage& message) {
                                        return message.text.find(std::string("Data type: ") +
                                                                 m["type"].GetString()) != std::string::npos;
                                    }));
            continue;
        }
        // A virtual measurement reads the bytes of its base, so it must not add to the expected
        // number of source channels.
        const bool isVirtual = m["virtual"].IsString();
        if (!isVirtual)
            distinct.emplace(m["address"].GetUint(), m["extension"].GetUint(), m["size"].GetUint());
        // Comes after the entry in distinct, since such a measurement has a source channel
        // although it has no named one.
        if (std::string(m["method"].GetString()) == "NO_COMPU_METHOD")
        {
            EXPECT_EQ(named, record.namedChannels.end()) << "a source channel only";
            EXPECT_TRUE(std::any_of(record.sourceChannels.begin(), record.sourceChannels.end(),
                                    [&](const auto& entry) { return sameBytes(*entry.second.channel, m); }));
            continue;
        }
        // Has to be an ASSERT, as named is dereferenced below.
        ASSERT_NE(named, record.namedChannels.end());
        EXPECT_TRUE(record.sensors.contains(m["method"].GetString())) << "one sensor per method";
        formulas = formulas || std::string(m["method"].GetString()) == "FRM";
        const ryn::LogChannelInfo& channel = *named->second.channel;
        auto source = channel.getBase();
        if (isVirtual)
        {
            // The pointers are compared, so the base must be the very channel listed under its own
            // name and not an equal copy. One more getBase() then reaches the source: virtual,
            // base, source.
            const auto& base = record.namedChannels.at(m["virtual"].GetString()).channel;
            EXPECT_EQ(source, base) << "reads through its base, listed after it";
            source = base->getBase();
        }
        checkSource(*source, module, m);
        EXPECT_EQ(channel.sampleFormat.endian, endianOf(m["endian"].GetString()));
        // Where the JSON holds no number for the mask, neither mask nor shift is compared.
        if (m["bitMask"].IsUint())
        {
            EXPECT_EQ(channel.sampleFormat.bitMask, m["bitMask"].GetUint());
            EXPECT_EQ(channel.sampleFormat.bitShift, m["bitShift"].GetInt());
        }
    }
    EXPECT_EQ(record.sourceChannels.size(), distinct.size()) << "one source channel per shared address";
    // The formula names one constant, whose value names the other.
    if (formulas)
        for (const char* constant : {"K_GAIN", "K_OFFSET"})
        {
            ASSERT_TRUE(record.systemConstants.contains(constant)) << constant;
            EXPECT_NE(record.systemConstants.at(constant).maths, nullptr) << constant;
        }
}

TEST(ImportGenerated, ChannelsFollowTheMeasurementsOfEveryLinkAndByteOrder)
{
    // Folder, messages and model are made anew for each seed, so a message from one file can't
    // satisfy a search made for another.
    for (const unsigned seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ulvo::testing::FixtureFolder folder;
        ASSERT_TRUE(folder.generate("import", {std::to_string(seed)}, "make_a2l.py"));
        rapidjson::Document written;
        // Parse copies the strings it keeps, so the temporary text may go away after this line.
        written.Parse(readText(folder.path("import.json")).c_str());
        ASSERT_FALSE(written.HasParseError());
        RecordedMessages messages;
        A2LImport::Model model(&messages);
        ASSERT_TRUE(model.load(ulvo::fromUtf8(folder.path("import.a2l").c_str())));
        const A2LImport::ImportResult result = model.import(CanChannelId::make(0, 0));
        EXPECT_FALSE(result.errorsSeen);
        // A module without a link is reported and left out.
        std::size_t next = 0;
        for (const rapidjson::Value& module : written["modules"].GetArray())
        {
            if (std::string(module["link"].GetString()).empty())
            {
                EXPECT_TRUE(std::any_of(
                    messages.messages.begin(), messages.messages.end(),
                    [](const A2LMessage& message) {
                        return message.text.find("Could not detect protocol for module") != std::string::npos;
                    }));
                continue;
            }
            // next moves on only for modules with a link, which keeps both lists in step. With
            // links on the first and third JSON module, the third is compared with
            // result.modules[1].
            ASSERT_LT(next, result.modules.size());
            checkModule(result.modules[next++], module, messages, model.maxValueSize());
        }
        // Catches imported modules that the JSON doesn't account for.
        EXPECT_EQ(next, result.modules.size());
    }
}

// Gives the whole setup as bytes, to compare two states of it. The braces pick the constructor
// from two iterators, as these don't convert to char.
std::vector<char> savedBytes(ryn::LoggerSetupKvt& setup, const std::string& path)
{
    EXPECT_TRUE(setup.saveCopy(ulvo::fromUtf8(path.c_str())));
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One XCP module and the CCP one: a port holds one master identifier per protocol.
A2LImport::ImportResult fittingModules(A2LImport::Model& model)
{
    A2LImport::ImportResult result = model.import(CanChannelId::make(0, 0));
    bool xcp = false;
    std::erase_if(result.modules,
                  [&xcp](const A2LImport::ModuleImport& record)
                  {
                      // Modules of other protocols stay and leave the flag alone.
                      if (record.protocol != A2LImport::kXcp)
                          return false;
                      // exchange returns the old value: false for the first XCP module, which
                      // stays, and true for later ones, which go. The flag is captured by
                      // reference because the algorithm may copy the predicate.
                      return std::exchange(xcp, true);
                  });
    return result;
}

TEST(ImportGenerated, ApplyingTakesEveryChannelOnceAndAgainChangesNothingWhenRefusedSkippedOrCancelled)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("import", {"5"}, "make_a2l.py"));
    RecordedMessages messages;
    A2LImport::Model model(&messages);
    ASSERT_TRUE(model.load(ulvo::fromUtf8(folder.path("import.a2l").c_str())));
    ryn::LoggerSetupKvt setup;
    setup.newSetup(30);
    std::vector<ulvo::String> questions;
    A2LImport::NameConflictReply reply;
    // Makes a new resolver for each run, so that no run starts with one already used. The callback
    // refers to reply, so assigning to it later changes the answer given.
    const auto resolver = [&]
    {
        return A2LImport::NameConflictResolver(
            [&](const ulvo::String& existing, const ulvo::String&)
            {
                questions.push_back(existing);
                return reply;
            });
    };

    // Every module on one port: their XCP masters differ, and nothing may be added.
    const std::vector<char> empty = savedBytes(setup, folder.path("empty.kvt"));
    A2LImport::ImportResult all = model.import(CanChannelId::make(0, 0));
    auto refusing = resolver();
    // Caught by hand rather than with EXPECT_THROW, since the message is compared too.
    try
    {
        A2LImport::applyA2LImport(setup, all, refusing);
        ADD_FAILURE() << "applied";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(error.message(), L"XCP: Multiple master CAN IDs not supported");
    }
    // The exception must leave no trace, not even of modules that would have fitted.
    EXPECT_EQ(savedBytes(setup, folder.path("refused.kvt")), empty);

    // Taken before the import, so inputs the setup already has don't count.
    const std::size_t inputs = setup.inputCount();
    A2LImport::ImportResult first = fittingModules(model);
    auto applying = resolver();
    ASSERT_TRUE(A2LImport::applyA2LImport(setup, first, applying));
    EXPECT_TRUE(questions.empty()) << "every name is new to the setup";
    std::size_t sources = 0;
    for (const A2LImport::ModuleImport& record : first.modules)
    {
        sources += record.sourceChannels.size();
        for (const auto& [name, entry] : record.namedChannels)
        {
            const ryn::LogChannelInfo::Ptr output = setup.findOutput(ulvo::fromUtf8(name.c_str()));
            ASSERT_TRUE(output) << name;
            EXPECT_TRUE(output->sensor()) << name;
            EXPECT_TRUE(output->getBase()) << name;
        }
    }
    // Each source channel becomes one input, however many named channels read through it.
    EXPECT_EQ(setup.inputCount(), inputs + sources);

    const std::vector<char> applied = savedBytes(setup, folder.path("applied.kvt"));
    for (const A2LImport::NameConflictReply answer :
         {A2LImport::NameConflictReply{A2LImport::SkipNewItem, true}, A2LImport::NameConflictReply{}})
    {
        SCOPED_TRACE(answer.answer);
        // Set before the import asks, as the callback returns whatever reply holds at that moment.
        reply = answer;
        questions.clear();
        A2LImport::ImportResult repeated = fittingModules(model);
        auto again = resolver();
        EXPECT_EQ(A2LImport::applyA2LImport(setup, repeated, again),
                  answer.answer != A2LImport::CancelImport);
        // Shows that names did clash; otherwise unchanged bytes would say nothing about skipping
        // or cancelling.
        EXPECT_FALSE(questions.empty());
        EXPECT_EQ(savedBytes(setup, folder.path("again.kvt")), applied);
    }
}

} // namespace
