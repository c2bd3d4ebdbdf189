#include "a2l_aml_path_query.h"
#include "a2l_enum.h"
#include "a2l_ifdata_module.h"

#include <gtest/gtest.h>

namespace
{

using ulvo::testing::IfDataModuleText;

const std::string kSmallA2ml = R"(/begin A2ML
  struct { uint; uint; };
  struct Pair { uint; uint[2][3]; };
  struct Self { taggedstruct { "NEXT" struct Self; }; };
  struct Loop { struct Loop; };
  enum Mode { "A", "B" = 5, "C", };
  block "IF_DATA" taggedunion {
    "PAIR" struct Pair;
    "NAME" char[8];
    "MODE" enum Mode;
    "SELF" struct Self;
    "LOOP" struct Loop;
    "MISSING" struct Nowhere;
    ("FLAG")*;
  };
/end A2ML)";

A2L::AmlClass& amlChild(A2L::AmlClass& node, std::size_t index)
{
    return *node.children.at(index);
}

TEST(AmlDeclarations, ReadsTheTreeWithReferencesEnumsAndArrays)
{
    IfDataModuleText text(kSmallA2ml, true);
    EXPECT_EQ(text.model().codes(), (std::vector<std::int32_t>{2006}));
    EXPECT_EQ(text.model().diagnostics()[0].message, "struct Nowhere");
    A2L::A2ML& a2ml = *text.module.a2ml;
    EXPECT_FALSE(a2ml.keptAsText);
    A2L::AmlClass& root = a2ml.root;
    ASSERT_EQ(root.children.size(), 6u);

    A2L::AmlClass& anonymous = amlChild(root, 0);
    EXPECT_EQ(anonymous.kind, A2L::AmlKind::Struct);
    EXPECT_EQ(anonymous.children.size(), 2u);
    EXPECT_EQ(amlChild(anonymous, 1).typeName.text(), "uint");

    // uint[2][3]: an array of 3 whose element is an array of 2 of uint.
    A2L::AmlClass& outer = amlChild(amlChild(root, 1), 1);
    ASSERT_EQ(outer.kind, A2L::AmlKind::Array);
    EXPECT_EQ(static_cast<A2L::AmlArray&>(outer).count.value, 3u);
    A2L::AmlClass& inner = amlChild(outer, 0);
    EXPECT_EQ(static_cast<A2L::AmlArray&>(inner).count.value, 2u);
    EXPECT_EQ(amlChild(inner, 0).kind, A2L::AmlKind::Value);
    EXPECT_EQ(inner.scope, &outer);

    auto& mode = static_cast<A2L::AmlEnumerator&>(amlChild(root, 4));
    ASSERT_EQ(mode.enumerators.size(), 3u);
    std::vector<std::int32_t> values;
    for (const auto& entry : mode.enumDefinition->entries())
        values.push_back(entry.value);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<std::int32_t>{0, 5, 6}));

    ASSERT_NE(a2ml.ifDataBlock, nullptr);
    A2L::AmlClass& options = amlChild(*a2ml.ifDataBlock, 0);
    EXPECT_EQ(amlChild(amlChild(options, 0), 0).definition, &amlChild(root, 1));
    auto& name = static_cast<A2L::AmlString&>(amlChild(amlChild(options, 1), 0));
    EXPECT_EQ(name.kind, A2L::AmlKind::String);
    EXPECT_EQ(name.maxLength, 8u);
    EXPECT_EQ(amlChild(amlChild(options, 5), 0).definition, nullptr);
    EXPECT_EQ(amlChild(options, 6).kind, A2L::AmlKind::List);
    EXPECT_EQ(amlChild(options, 6).tag.text(), "FLAG");
    EXPECT_EQ(text.write(), text.text());
}

TEST(AmlDeclarations, KeptAsTextWhateverTheContent)
{
    const std::string body = "/begin A2ML this is { not \"A2ML\" ; at all /end A2ML";
    IfDataModuleText text(body, false);
    EXPECT_TRUE(text.model().codes().empty());
    EXPECT_TRUE(text.module.a2ml->keptAsText);
    EXPECT_EQ(text.write(), text.text());
}

TEST(AmlDeclarations, FaultyDeclarationsAreReported)
{
    const struct
    {
        const char* body;
        std::vector<std::int32_t> codes;
        // A declaration cut short is written whole.
        bool writtenAsRead;
    } cases[] = {
        {"/begin A2ML /end A2ML", {2002}, true},
        {"/begin A2ML ; /end A2ML", {2002}, true},
        {"/begin A2ML struct { } ; /end A2ML", {1001}, false},
        {"/begin A2ML block \"IF_DATA\" ; /end A2ML", {1001, 2002}, true},
        {"/begin A2ML enum { \"A\" = } ; /end A2ML", {1001, 2002}, false},
        {"/begin A2ML struct S { uint; } /end A2ML", {1001, 2002}, false},
        {"/begin A2ML taggedunion T; /end A2ML", {2006}, true},
    };
    for (const auto& c : cases)
    {
        IfDataModuleText text(c.body, true);
        EXPECT_EQ(text.model().codes(), c.codes) << c.body;
        if (c.writtenAsRead)
            EXPECT_EQ(text.write(), text.text()) << c.body;
        else
            EXPECT_NO_THROW(text.write()) << c.body;
    }
}

TEST(AmlDeclarations, NestingDeeperThanTheCapIsRefused)
{
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "struct { ";
    IfDataModuleText text("/begin A2ML " + deep + " /end A2ML", true);
    ASSERT_FALSE(text.model().codes().empty());
    EXPECT_EQ(text.model().codes().front(), A2L::kSyntaxError);
}

class AmlInstances : public testing::Test
{
protected:
    IfDataModuleText read(const std::string& content)
    {
        return IfDataModuleText(kSmallA2ml + "\n/begin IF_DATA " + content + " /end IF_DATA", true);
    }
};

TEST_F(AmlInstances, LongStringIsKeptWithAWarning)
{
    IfDataModuleText text = read("NAME \"123456789\"");
    EXPECT_EQ(text.model().codes(), (std::vector<std::int32_t>{2006, 4009}));
    EXPECT_EQ(text.model().diagnostics()[1].message, "max: 8");
    const auto found = A2L::findAmlInstances(text.module.ifData[0].instance, "NAME");
    ASSERT_EQ(found.size(), 1u);
    auto& value = dynamic_cast<A2L::Dynamic::TImpl<A2L::String>&>(*found[0]->children.at(0)->value).value;
    EXPECT_EQ(value.text(), "123456789");
}

TEST_F(AmlInstances, EnumValuesFollowTheirNumbering)
{
    IfDataModuleText text = read("MODE C");
    const auto found = A2L::findAmlInstances(text.module.ifData[0].instance, "MODE");
    ASSERT_EQ(found.size(), 1u);
    auto& value = dynamic_cast<A2L::Dynamic::TImpl<A2L::Enum>&>(*found[0]->children.at(0)->value).value;
    EXPECT_EQ(value.value().number, 6);
}

TEST_F(AmlInstances, SelfReferenceReadsNestedContent)
{
    IfDataModuleText text = read("SELF NEXT NEXT /begin NEXT NEXT /end NEXT");
    EXPECT_EQ(text.model().codes(), (std::vector<std::int32_t>{2006}));
    EXPECT_EQ(A2L::findAmlInstances(text.module.ifData[0].instance, "SELF/NEXT/NEXT/NEXT").size(), 1u);
    EXPECT_EQ(text.write(), text.text());
}

TEST_F(AmlInstances, ReenteringADeclarationAtTheSameTokenIsRefused)
{
    IfDataModuleText text = read("LOOP");
    const auto codes = text.model().codes();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[1], 2006);
    EXPECT_EQ(text.model().diagnostics()[1].message, "struct Loop");
}

TEST_F(AmlInstances, DeepSelfNestingIsCapped)
{
    std::string content = "SELF";
    for (int i = 0; i < 400; ++i)
        content += " NEXT";
    IfDataModuleText text = read(content);
    const auto codes = text.model().codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), A2L::kSyntaxError), codes.end());
}

TEST_F(AmlInstances, RepeatedFlagsAndWrappedTagsAreRead)
{
    IfDataModuleText flags = read("FLAG FLAG FLAG");
    const auto found = A2L::findAmlInstances(flags.module.ifData[0].instance, "FLAG");
    EXPECT_EQ(found.size(), 3u);

    IfDataModuleText wrapped = read("/begin PAIR 1 2 3 4 5 6 7 /end PAIR");
    EXPECT_EQ(wrapped.model().codes(), (std::vector<std::int32_t>{2006}));
    EXPECT_EQ(A2L::findAmlInstances(wrapped.module.ifData[0].instance, "PAIR").size(), 1u);
    EXPECT_EQ(wrapped.write(), wrapped.text());
}

} // namespace

TEST(AmlDeclarationsWriting, ChangedDeclarationsAreWrittenAndReadBack)
{
    IfDataModuleText text(kSmallA2ml, true);
    A2L::AmlClass& root = text.module.a2ml->root;
    A2L::AmlClass& pair = *root.children.at(1);
    pair.append(A2L::AmlValueBase::create(&pair, "ulong"));
    auto& mode = static_cast<A2L::AmlEnumerator&>(*root.children.at(4));
    mode.enumerators.at(1)->hasValue = false;
    const std::string written = text.write();

    IfDataModuleText again(written.substr(written.find("/begin A2ML"),
                                          written.find("/end A2ML") + 9 - written.find("/begin A2ML")),
                           true);
    A2L::AmlClass& reread = again.module.a2ml->root;
    ASSERT_EQ(reread.children.size(), 6u);
    ASSERT_EQ(reread.children[1]->children.size(), 3u);
    EXPECT_EQ(reread.children[1]->children[2]->typeName.text(), "ulong");
    auto& rereadMode = static_cast<A2L::AmlEnumerator&>(*reread.children[4]);
    EXPECT_FALSE(rereadMode.enumerators.at(1)->hasValue);
    EXPECT_EQ(*rereadMode.enumDefinition->find("C"), 2);
}
