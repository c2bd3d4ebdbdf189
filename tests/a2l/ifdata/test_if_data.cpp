#include "a2l_aml_path_query.h"
#include "a2l_enum.h"
#include "a2l_ifdata_module.h"
#include "ifdata_fixtures.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace
{

using ulvo::testing::IfDataModuleText;

template<class T>
T& ifDataItemValue(A2L::Dynamic::Impl& item)
{
    auto* typed = dynamic_cast<A2L::Dynamic::TImpl<T>*>(&item);
    if (!typed)
        throw std::runtime_error("item of another class");
    return typed->value;
}

std::vector<std::string> ifDataInstanceNames(const std::vector<A2L::AmlInstance*>& found)
{
    std::vector<std::string> names;
    for (const auto* instance : found)
        names.emplace_back(instance->name());
    return names;
}

TEST(IfDataGeneric, ReadsItemsAndNestedBlocksFoundByName)
{
    IfDataModuleText text(ifdata_fixtures::allIfData(), false);
    ASSERT_TRUE(text.model().codes().empty());
    auto& module = text.module;
    ASSERT_EQ(module.ifData.size(), 3u);
    EXPECT_TRUE(module.a2ml->keptAsText);

    A2L::IF_DATA* xcp = A2L::findIfData(module, "XCP");
    ASSERT_EQ(xcp, &module.ifData[1]);
    EXPECT_EQ(xcp->contentState, A2L::IF_DATA::ContentState::Generic);
    EXPECT_EQ(A2L::findIfData(module, "XCPplus"), &module.ifData[2]);
    EXPECT_EQ(A2L::findIfData(module, "XC"), nullptr);

    A2L::DynamicBlock* layer = A2L::findBlock(xcp->generic, "PROTOCOL_LAYER");
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->items.size(), 5u);
    EXPECT_EQ(ifDataItemValue<A2L::Integer<std::uint32_t>>(*layer->items[0]).value, 0x100u);
    EXPECT_EQ(ifDataItemValue<A2L::Identifier>(*layer->items[4]).text(), "BYTE_ORDER_MSB_LAST");
    // member 0 of the IF_DATA is the first item, as the import walks it.
    EXPECT_EQ(xcp->member(0), &xcp->generic.name);
    EXPECT_EQ(xcp->member(1), &xcp->generic.items[0]->object());
}

TEST(IfDataGeneric, PathQueryFollowsNameThenNestedBlocks)
{
    IfDataModuleText text(ifdata_fixtures::allIfData(), false);
    A2L::IF_DATA& ccp = text.module.ifData[0];

    const auto blobs = A2L::findIfDataBlocks(ccp, "ASAP1B_CCP/KP_BLOB");
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_EQ(ifDataItemValue<A2L::Integer<std::uint32_t>>(*blobs[1]->items[1]).value, 0x2000u);

    const struct
    {
        const char* path;
        std::size_t count;
    } cases[] = {
        {"ASAP1B_CCP//KP_BLOB", 2},
        {"\\ASAP1B_CCP\\KP_BLOB", 2},
        {"*/KP_BLOB", 2},
        {"ASAP1B_CCP/*", 4},
        {"ASAP1B_CCP/SOURCE/QP_BLOB", 1},
        {"ASAP1B_CCP", 1},
        {"ASAP1B_CCP/", 0},
        {"XCP/KP_BLOB", 0},
        {"", 0},
        {"ASAP1B_CCP/KP_BLO", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(A2L::findIfDataBlocks(ccp, c.path).size(), c.count) << c.path;
}

TEST(IfDataGeneric, NumberTokensGiveItemsOfTheirRange)
{
    IfDataModuleText text("/begin IF_DATA N 1.5 1e3 0x1E -1 -2147483648 4294967295 4294967296 "
                          "0x100000000 X12 /end IF_DATA",
                          false);
    const auto& items = text.module.ifData[0].generic.items;
    const std::type_index expected[] = {
        typeid(A2L::Identifier),
        typeid(A2L::Float<double>),
        typeid(A2L::Float<double>),
        typeid(A2L::Integer<std::uint32_t>),
        typeid(A2L::Integer<std::int32_t>),
        typeid(A2L::Integer<std::int64_t>),
        typeid(A2L::Integer<std::uint32_t>),
        typeid(A2L::Integer<std::uint64_t>),
        typeid(A2L::Integer<std::uint64_t>),
        typeid(A2L::Identifier),
    };
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(std::type_index(typeid(items[i]->object())), expected[i]) << i;
    EXPECT_EQ(ifDataItemValue<A2L::Integer<std::int64_t>>(*items[5]).value, -2147483648LL);
    EXPECT_EQ(ifDataItemValue<A2L::Integer<std::uint64_t>>(*items[7]).value, 4294967296ULL);
}

TEST(IfDataGeneric, StraySymbolsAreSkippedWithAWarningAndWrittenBack)
{
    const std::string body = "/begin IF_DATA XCP ; 1 { /begin B ] 2 /end B , /end IF_DATA";
    IfDataModuleText text(body, false);
    const auto& generic = text.module.ifData[0].generic;
    ASSERT_EQ(generic.items.size(), 3u);
    EXPECT_EQ(A2L::findBlock(generic, "B")->items.size(), 1u);
    EXPECT_EQ(text.model().codes(), (std::vector<std::int32_t>{4001, 4001, 4001, 4001}));
    EXPECT_EQ(text.write(), text.text());
}

TEST(IfDataGeneric, EmptyAndCutOffContent)
{
    IfDataModuleText empty("/begin IF_DATA /end IF_DATA", false);
    EXPECT_TRUE(empty.module.ifData[0].generic.items.empty());
    EXPECT_TRUE(empty.model().codes().empty());
    EXPECT_EQ(A2L::ifDataName(empty.module.ifData[0]), "");
    EXPECT_EQ(empty.write(), empty.text());

    ulvo::testing::A2lModelText cut("/begin IF_DATA XCP 1 \"s\"");
    A2L::IF_DATA ifData(nullptr);
    cut.parse(ifData);
    EXPECT_EQ(ifData.generic.items.size(), 3u);
    EXPECT_EQ(cut.codes(), (std::vector<std::int32_t>{A2L::kUnexpectedSymbol}));
}

TEST(IfDataRoundTrip, UnchangedContentIsWrittenByteForByteInEitherForm)
{
    for (const bool interpret : {false, true})
    {
        IfDataModuleText text(ifdata_fixtures::allIfData(), interpret);
        EXPECT_TRUE(text.model().codes().empty()) << interpret;
        EXPECT_EQ(text.write(), text.text()) << interpret;
        // A second write passes over the same tokens.
        EXPECT_EQ(text.write(), text.text()) << interpret;
    }
}

TEST(IfDataRoundTrip, ChangedValueIsWrittenAndReadBack)
{
    IfDataModuleText text(ifdata_fixtures::kXcpIfData, false);
    A2L::DynamicBlock* layer = A2L::findBlock(text.module.ifData[0].generic, "PROTOCOL_LAYER");
    ifDataItemValue<A2L::Integer<std::uint32_t>>(*layer->items[1]).value = 1234;
    const std::string written = text.write();

    IfDataModuleText again(written.substr(written.find("/begin IF_DATA"),
                                          written.rfind("/end MODULE") - written.find("/begin IF_DATA")),
                           false);
    A2L::DynamicBlock* reread = A2L::findBlock(again.module.ifData[0].generic, "PROTOCOL_LAYER");
    EXPECT_EQ(ifDataItemValue<A2L::Integer<std::uint32_t>>(*reread->items[1]).value, 1234u);
}

class IfDataInterpreted : public testing::Test
{
protected:
    IfDataModuleText m_text{ifdata_fixtures::allIfData(), true};
};

TEST_F(IfDataInterpreted, XcpReadsThroughTheUnionIntoTaggedBlocks)
{
    ASSERT_TRUE(m_text.model().codes().empty());
    A2L::IF_DATA* xcp = A2L::findIfData(m_text.module, "XCP");
    ASSERT_NE(xcp, nullptr);
    EXPECT_EQ(xcp->contentState, A2L::IF_DATA::ContentState::Interpreted);
    EXPECT_EQ(xcp->instance.declaration, m_text.module.a2ml->ifDataBlock);

    const A2L::AmlInstance& unionInstance = *xcp->instance.children.at(0);
    EXPECT_EQ(unionInstance.kind, A2L::AmlKind::TaggedUnion);
    const A2L::AmlInstance& tag = *unionInstance.children.at(0);
    EXPECT_EQ(tag.name(), "XCP");
    const A2L::AmlInstance& members = *tag.children.at(0);
    ASSERT_EQ(members.children.size(), 2u);
    const A2L::AmlInstance& layer = *members.children[0];
    EXPECT_EQ(layer.name(), "PROTOCOL_LAYER");
    const A2L::AmlInstance& fields = *layer.children.at(0);
    ASSERT_EQ(fields.children.size(), 5u);
    EXPECT_EQ(ifDataItemValue<A2L::Integer<unsigned short>>(*fields.children[1]->value).value, 1000);
    EXPECT_EQ(ifDataItemValue<A2L::Enum>(*fields.children[4]->value).value().number, 0);

    const auto master = A2L::findAmlInstances(xcp->instance, "XCP/XCP_ON_CAN/CAN_ID_MASTER");
    ASSERT_EQ(master.size(), 1u);
    EXPECT_EQ(ifDataItemValue<A2L::Integer<unsigned int>>(*master[0]->children.at(0)->value).value, 0x7E0u);
}

TEST_F(IfDataInterpreted, RepeatedMembersGatherUnderOneListAndQueriesLookThroughThem)
{
    A2L::IF_DATA* plus = A2L::findIfData(m_text.module, "XCPplus");
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(ifDataInstanceNames(A2L::findAmlInstances(plus->instance, "XCPplus/*")),
              (std::vector<std::string>{"PROTOCOL_LAYER", "XCP_ON_CAN", "XCP_ON_CAN"}));
    EXPECT_EQ(A2L::findAmlInstances(plus->instance, "XCPplus/XCP_ON_CAN/BAUDRATE").size(), 2u);

    A2L::IF_DATA& ccp = m_text.module.ifData[0];
    EXPECT_EQ(A2L::ifDataName(ccp), "ASAP1B_CCP");
    const struct
    {
        const char* path;
        std::vector<std::string> names;
    } cases[] = {
        {"ASAP1B_CCP/KP_BLOB", {"KP_BLOB", "KP_BLOB"}},
        {"ASAP1B_CCP//KP_BLOB", {"KP_BLOB", "KP_BLOB"}},
        {"*", {"ASAP1B_CCP"}},
        {"ASAP1B_CCP/*", {"SOURCE", "TP_BLOB", "KP_BLOB", "KP_BLOB"}},
        {"ASAP1B_CCP/SOURCE/QP_BLOB", {"QP_BLOB"}},
        {"ASAP1B_CCP/", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ifDataInstanceNames(A2L::findAmlInstances(ccp.instance, c.path)), c.names) << c.path;

    const auto blobs = A2L::findAmlInstances(ccp.instance, "ASAP1B_CCP/KP_BLOB");
    const A2L::AmlInstance& second = *blobs[1]->children.at(0)->children.at(1);
    EXPECT_EQ(ifDataItemValue<A2L::Integer<unsigned int>>(*second.value).value, 0x2000u);
}

TEST(IfDataQuery, GenericContentHasNoInstances)
{
    IfDataModuleText text(ifdata_fixtures::allIfData(), false);
    EXPECT_TRUE(A2L::findAmlInstances(text.module.ifData[0].instance, "ASAP1B_CCP/KP_BLOB").empty());
}

TEST(IfDataInterpretedErrors, MissingDeclarationsLeaveTheContentAsRead)
{
    // No A2ML at all: ignored with a warning and written back unchanged.
    IfDataModuleText ignored(ifdata_fixtures::kXcpIfData, true);
    EXPECT_EQ(ignored.module.ifData[0].contentState, A2L::IF_DATA::ContentState::Ignored);
    EXPECT_EQ(ignored.model().codes(), (std::vector<std::int32_t>{4008}));
    EXPECT_EQ(ignored.write(), ignored.text());

    // An A2ML without an IF_DATA block: nothing read, the "/end" expected at the content.
    IfDataModuleText undeclared("/begin A2ML struct S { uint; }; /end A2ML\n/begin IF_DATA X 1 /end IF_DATA",
                                true);
    EXPECT_EQ(undeclared.module.a2ml->ifDataBlock, nullptr);
    EXPECT_EQ(undeclared.model().codes(), (std::vector<std::int32_t>{2006, A2L::kUnexpectedSymbol}));
    EXPECT_EQ(undeclared.model().diagnostics()[0].message, "IF_DATA");
}

TEST(IfDataInterpretedErrors, ContentThatStopsMatchingKeepsWhatWasRead)
{
    IfDataModuleText text(
        ifdata_fixtures::kProtocolA2ml +
            "\n/begin IF_DATA XCP /begin XCP_ON_CAN 1 CAN_ID_MASTER 2 \"x\" /end XCP_ON_CAN "
            "/end IF_DATA",
        true);
    const auto master = A2L::findAmlInstances(text.module.ifData[0].instance, "XCP/XCP_ON_CAN/CAN_ID_MASTER");
    EXPECT_EQ(master.size(), 1u);
    EXPECT_FALSE(text.model().codes().empty());
    EXPECT_EQ(text.model().codes().front(), A2L::kUnexpectedSymbol);
}

} // namespace
