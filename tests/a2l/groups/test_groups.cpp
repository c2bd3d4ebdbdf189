#include "a2l_groups.h"
#include "a2l_model_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

std::string groupsTestNames(const A2L::List<A2L::Identifier>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += " " + std::string(names[i].text());
    return text;
}

template<class T>
std::string groupsTestList(const char* label, const A2L::Ptr<T>& list)
{
    return list ? std::string(" ") + label + ":" + groupsTestNames(list->names) : "";
}

std::string groupsTestSummary(const A2L::GROUP& group)
{
    return std::string(group.name.text()) + " \"" + std::string(group.longIdentifier.text()) + "\"" +
           groupsTestList("FL", group.functionList) + groupsTestList("RC", group.refCharacteristic) +
           groupsTestList("RM", group.refMeasurement) + (group.root ? " ROOT" : "") +
           groupsTestList("SG", group.subGroup) + " IF" + std::to_string(group.ifData.size()) + " AN" +
           std::to_string(group.annotation.size());
}

std::string groupsTestSummary(const A2L::FUNCTION& function)
{
    std::string text =
        std::string(function.name.text()) + " \"" + std::string(function.longIdentifier.text()) + "\"";
    if (function.arComponent)
    {
        text += " AR \"" + std::string(function.arComponent->componentType.text()) + "\"";
        if (function.arComponent->prototypeOf)
            text += " OF " + std::string(function.arComponent->prototypeOf->functionName.text());
    }
    text += groupsTestList("DEF", function.defCharacteristic);
    if (function.functionVersion)
        text += " V \"" + std::string(function.functionVersion->version.text()) + "\"";
    return text + groupsTestList("IN", function.inMeasurement) +
           groupsTestList("LOC", function.locMeasurement) + groupsTestList("OUT", function.outMeasurement) +
           groupsTestList("RC", function.refCharacteristic) + groupsTestList("SUB", function.subFunction) +
           " IF" + std::to_string(function.ifData.size());
}

std::string groupsTestSummary(const A2L::FRAME& frame)
{
    return std::string(frame.name.text()) + " \"" + std::string(frame.longIdentifier.text()) + "\" " +
           std::to_string(frame.scalingUnit.value) + " " + std::to_string(frame.rate.value) +
           groupsTestList("FM", frame.frameMeasurement) + " IF" + std::to_string(frame.ifData.size());
}

using GroupsTestCase = ulvo::testing::A2lParseCase;

template<class T>
void groupsTestExpectParses(const GroupsTestCase& c)
{
    ulvo::testing::expectA2lParses<T>(c, [](const T& object) { return groupsTestSummary(object); });
}

} // namespace

TEST(A2lGroups, MembersAndTypeFields)
{
    A2L::GROUP group(nullptr);
    EXPECT_EQ(group.type & 0xFFFF, 0x5017u);
    EXPECT_EQ(group.member(1), &group.longIdentifier);
    EXPECT_EQ(group.member(A2L::kOptionalMember), &group.annotation);
    EXPECT_EQ(group.member(A2L::kOptionalMember + 5), &group.root);
    EXPECT_EQ(group.root.type >> 16, 0x406Bu);
    A2L::FRAME frame(nullptr);
    EXPECT_EQ(frame.member(3), &frame.rate);
    EXPECT_EQ(frame.member(A2L::kOptionalMember + 1), &frame.ifData);
    EXPECT_EQ(frame.member(A2L::kOptionalMember + 2), nullptr);
    A2L::SUB_GROUP sub(nullptr);
    EXPECT_EQ(sub.type & 0xFFFF, 0x502Du);
    EXPECT_EQ(sub.member(0), &sub.names);
    EXPECT_EQ(sub.member(1), nullptr);
    A2L::ROOT root(nullptr);
    EXPECT_EQ(root.member(0), nullptr);
    A2L::FRAME_MEASUREMENT measurements(nullptr);
    EXPECT_EQ(measurements.type & 0xFFFF, 0x4042u);
}

TEST(A2lGroups, Examples)
{
    const std::vector<GroupsTestCase> groups = {
        {"/begin GROUP G \"g\" /begin ANNOTATION /end ANNOTATION ROOT /begin SUB_GROUP A B /end SUB_GROUP "
         "/begin ANNOTATION ANNOTATION_LABEL \"l\" /end ANNOTATION /end GROUP",
         {},
         "G \"g\" ROOT SG: A B IF0 AN2"},
        {"/begin GROUP G \"\" ROOT ROOT /end GROUP", {3009}, "G \"\" ROOT IF0 AN0"},
        {"/begin GROUP G \"\" /begin REF_MEASUREMENT /end REF_MEASUREMENT /end GROUP",
         {},
         "G \"\" RM: IF0 AN0"},
        // A name list without its "/end" takes a following keyword as one more name.
        {"/begin GROUP G \"\" /begin REF_CHARACTERISTIC c1 ROOT /end REF_CHARACTERISTIC /end GROUP",
         {},
         "G \"\" RC: c1 ROOT IF0 AN0"},
        {"/begin GROUP G \"\" /begin FUNCTION_LIST f /end FUNCTION_LIST /begin IF_DATA X 1 /end IF_DATA "
         "/begin IF_DATA Y /end IF_DATA /end GROUP",
         {},
         "G \"\" FL: f IF2 AN0"},
        // The file ends inside a name list, right after a group's members, and before a comment.
        {"/begin GROUP G \"\" /begin REF_MEASUREMENT m1 m2", {1001}, "G \"\" RM: m1 m2 IF0 AN0"},
        {"/begin GROUP G \"\" ROOT", {}, "G \"\" ROOT IF0 AN0"},
        {"/begin GROUP G \"\" ROOT\n/* c */", {1001}, "G \"\" ROOT IF0 AN0"},
        {"/begin GROUP G \"\" /begin REF_MEASUREMENT m 1 /end REF_MEASUREMENT /end GROUP",
         {1001, 1001, 1001, 1001},
         "G \"\" RM: m IF0 AN0"},
        {"/begin GROUP \"g\" /end GROUP", {1001}, " \"g\" IF0 AN0"},
        {"/begin GROUP G \"\" UNKNOWN /end GROUP", {1001, 3005}, "G \"\" IF0 AN0"},
    };
    for (const auto& c : groups)
        groupsTestExpectParses<A2L::GROUP>(c);

    const std::vector<GroupsTestCase> functions = {
        {"/begin FUNCTION F \"f\" FUNCTION_VERSION \"1.0\" /begin IN_MEASUREMENT nowhere /end IN_MEASUREMENT "
         "/begin AR_COMPONENT \"App\" AR_PROTOTYPE_OF P /end AR_COMPONENT /begin SUB_FUNCTION S /end "
         "SUB_FUNCTION "
         "/end FUNCTION",
         {},
         "F \"f\" AR \"App\" OF P V \"1.0\" IN: nowhere SUB: S IF0"},
        {"/begin FUNCTION F \"\" /begin DEF_CHARACTERISTIC a /end DEF_CHARACTERISTIC /begin LOC_MEASUREMENT "
         "l "
         "/end LOC_MEASUREMENT /begin OUT_MEASUREMENT o /end OUT_MEASUREMENT /begin REF_CHARACTERISTIC r "
         "/end REF_CHARACTERISTIC /begin DEF_CHARACTERISTIC b /end DEF_CHARACTERISTIC /end FUNCTION",
         {3009},
         "F \"\" DEF: a LOC: l OUT: o RC: r IF0"},
    };
    for (const auto& c : functions)
        groupsTestExpectParses<A2L::FUNCTION>(c);

    const std::vector<GroupsTestCase> frames = {
        {"/begin FRAME FR \"\" 3 0x10 FRAME_MEASUREMENT a b /begin IF_DATA X /end IF_DATA /end FRAME",
         {},
         "FR \"\" 3 16 FM: a b IF1"},
        {"/begin FRAME FR \"\" 3 2 FRAME_MEASUREMENT a FRAME_MEASUREMENT /end FRAME",
         {},
         "FR \"\" 3 2 FM: a FRAME_MEASUREMENT IF0"},
        {"/begin FRAME FR \"\" 65536 4294967296 /end FRAME", {4003, 4003}, "FR \"\" 0 0 IF0"},
    };
    for (const auto& c : frames)
        groupsTestExpectParses<A2L::FRAME>(c);
}

// A simple member written as a block consumes nothing; the block must still come to an end.
TEST(A2lGroups, SimpleMemberAfterBeginEndsEachBlockKind)
{
    const std::vector<std::pair<std::string, std::string>> blocks = {
        {"GROUP G \"\"", "ROOT"},
        {"FUNCTION F \"\"", "FUNCTION_VERSION \"v\""},
        {"FRAME F \"\" 1 2", "FRAME_MEASUREMENT a"},
        {"AR_COMPONENT \"c\"", "AR_PROTOTYPE_OF p"},
    };
    for (const auto& [head, member] : blocks)
    {
        const std::string keyword = head.substr(0, head.find(' '));
        const std::string text = "/begin " + head + " /begin " + member + " /end " + keyword;
        ulvo::testing::A2lModelText model(text);
        std::unique_ptr<A2L::Object> object;
        if (keyword == "GROUP")
            object = std::make_unique<A2L::GROUP>(nullptr);
        else if (keyword == "FUNCTION")
            object = std::make_unique<A2L::FUNCTION>(nullptr);
        else if (keyword == "FRAME")
            object = std::make_unique<A2L::FRAME>(nullptr);
        else
            object = std::make_unique<A2L::AR_COMPONENT>(nullptr);
        EXPECT_EQ(model.parse(*object), 1001) << text;
        EXPECT_FALSE(model.codes().empty()) << text;
        EXPECT_EQ(
            object->member(A2L::kOptionalMember + (keyword == "FUNCTION" ? 2
                                                   : keyword == "GROUP"  ? 4
                                                                         : 0))
                ->member(0),
            nullptr)
            << text;
    }
}

TEST(A2lGroups, UnchangedBlocksWriteBackInAnyMemberOrder)
{
    const std::vector<std::string> members = {
        "/begin FUNCTION_LIST f1 f2 /end FUNCTION_LIST",
        "/begin IF_DATA X 0x1 /* x */ /end IF_DATA",
        "/begin REF_CHARACTERISTIC\n    c1\n    c2\n  /end REF_CHARACTERISTIC",
        "/begin REF_MEASUREMENT /end REF_MEASUREMENT",
        "ROOT // top",
        "/begin SUB_GROUP s /end SUB_GROUP",
        "/begin IF_DATA Y \"y\" /end IF_DATA",
        "/begin ANNOTATION ANNOTATION_ORIGIN \"o\" /end ANNOTATION",
        "/begin ANNOTATION /end ANNOTATION",
    };
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::string> order = members;
        std::shuffle(order.begin(), order.end(), random);
        order.resize(1 + random() % order.size());
        std::string text = "/begin GROUP G \"long\"";
        for (const auto& member : order)
            text += "\n  " + member;
        ulvo::testing::expectA2lWritesBack<A2L::GROUP>(text + "\n/end GROUP\n");
    }
    ulvo::testing::expectA2lWritesBack<A2L::FUNCTION>(
        "/begin FUNCTION F \"\" /begin SUB_FUNCTION s /end SUB_FUNCTION FUNCTION_VERSION  \"2\"\n"
        "  /begin AR_COMPONENT \"t\" AR_PROTOTYPE_OF p /end AR_COMPONENT\n"
        "  /begin IN_MEASUREMENT i /end IN_MEASUREMENT /begin LOC_MEASUREMENT l /end LOC_MEASUREMENT\n"
        "  /begin OUT_MEASUREMENT o /end OUT_MEASUREMENT /begin DEF_CHARACTERISTIC d /end "
        "DEF_CHARACTERISTIC\n"
        "  /begin REF_CHARACTERISTIC r /end REF_CHARACTERISTIC\n/end FUNCTION");
    ulvo::testing::expectA2lWritesBack<A2L::FRAME>(
        "/begin FRAME FR \"\" 0x3 100 /begin IF_DATA X /end IF_DATA FRAME_MEASUREMENT a\n b /end FRAME");

    // A dropped duplicate keeps its tokens.
    const std::string twice = "/begin GROUP G \"\" ROOT /begin SUB_GROUP a /end SUB_GROUP ROOT "
                              "/begin SUB_GROUP b /end SUB_GROUP /end GROUP";
    ulvo::testing::A2lModelText model(twice);
    A2L::GROUP group(nullptr);
    model.parse(group);
    EXPECT_EQ(model.write(group), twice);
}

TEST(A2lGroups, ChangedBlocksWriteTextThatReadsBackEqual)
{
    ulvo::testing::A2lModelText model(
        "/begin GROUP G \"g\"\n  /begin SUB_GROUP a /end SUB_GROUP\n/end GROUP");
    A2L::GROUP group(nullptr);
    model.parse(group);
    group.name.setText("Renamed");
    group.subGroup->names.append().setText("b");
    group.root.create();
    group.refMeasurement.create().names.append().setText("m");
    group.functionList.create();
    const std::string written = model.write(group);
    ulvo::testing::A2lModelText reread(written);
    A2L::GROUP copy(nullptr);
    EXPECT_EQ(reread.parse(copy), 0) << written;
    EXPECT_EQ(groupsTestSummary(copy), groupsTestSummary(group)) << written;
    EXPECT_EQ(groupsTestSummary(copy), "Renamed \"g\" FL: RM: m ROOT SG: a b IF0 AN0");
    EXPECT_EQ(model.write(group), written);
}

TEST(A2lGroups, NewObjectsAreLaidOutByKind)
{
    ulvo::testing::A2lModelText model;
    A2L::FUNCTION function(nullptr);
    function.name.setText("F");
    function.functionVersion.create().version.setText("1");
    auto& component = function.arComponent.create();
    component.componentType.setText("T");
    component.prototypeOf.create().functionName.setText("P");
    auto& inputs = function.inMeasurement.create();
    inputs.names.append().setText("a");
    inputs.names.append().setText("b");
    const std::string written = model.write(function);
    EXPECT_EQ(written,
              "/begin FUNCTION F\n  \"\"\n  /begin AR_COMPONENT\n    \"T\"\n    AR_PROTOTYPE_OF P\n"
              "  /end AR_COMPONENT\n  FUNCTION_VERSION \"1\"\n  /begin IN_MEASUREMENT\n    a\n    b\n"
              "  /end IN_MEASUREMENT\n/end FUNCTION");
    ulvo::testing::A2lModelText reread(written);
    A2L::FUNCTION copy(nullptr);
    EXPECT_EQ(reread.parse(copy), 0);
    EXPECT_EQ(groupsTestSummary(copy), groupsTestSummary(function));

    ulvo::testing::A2lModelText frameModel;
    A2L::FRAME frame(nullptr);
    frame.name.setText("FR");
    frame.rate.value = 7;
    auto& measurements = frame.frameMeasurement.create();
    measurements.names.append().setText("x");
    measurements.names.append().setText("y");
    EXPECT_EQ(frameModel.write(frame),
              "/begin FRAME FR\n  \"\"\n  0\n  7\n  FRAME_MEASUREMENT\n    x\n    y\n"
              "/end FRAME");
    ulvo::testing::A2lModelText groupModel;
    A2L::GROUP unnamed(nullptr);
    EXPECT_THROW(groupModel.write(unnamed), A2L::Error);

    ulvo::testing::A2lModelText listModel;
    A2L::SUB_GROUP sub(nullptr);
    sub.names.append();
    EXPECT_THROW(listModel.write(sub), A2L::Error);
}
