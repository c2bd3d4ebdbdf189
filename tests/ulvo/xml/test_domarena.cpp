#include "ulvo_decodingwindow.h"
#include "ulvo_dom.h"
#include "ulvo_domxml.h"
#include "ulvo_domxmlreader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{

using ulvo::Dom;
using ulvo::DomElement;
using ulvo::DomPtr;
using ulvo::DomXmlFormat;
using ulvo::String;

DomElement* parsedRoot(Dom& dom, const String& text)
{
    EXPECT_TRUE(DomXmlFormat().parseText(dom, text).ok) << text;
    return dom.document().childAt(0)->asElement();
}

TEST(DomArena, ReadNodesOutliveTheirDocumentWhereverTheyGo)
{
    DomPtr read(new Dom);
    DomElement* root = parsedRoot(*read, L"<r><a x='1' y='&#x20AC;'>t&#x1F600;</a><b z='2'/><c/></r>");
    std::unique_ptr<ulvo::DomNode> taken = root->takeChild(root->childAt(0));
    Dom other;
    other.root().swapChildren(read->root());
    read.reset();

    // The taken node and the swapped tree still read; the document they came from is gone.
    const DomElement* a = taken->asElement();
    const String& x = a->attribute("x");
    EXPECT_EQ(a->attribute("y"), L"\u20AC");
    EXPECT_EQ(x, "1");
    EXPECT_EQ(a->childAt(0)->asText()->text(), L"t\U0001F600");
    const DomElement* moved = other.document().findElement("r/b");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->attribute("z"), "2");
    other.clear();
    EXPECT_EQ(a->name(), "a");
}

TEST(DomArena, ReadNodesChangeAndCopyLikeBuiltOnes)
{
    Dom dom;
    DomElement* root = parsedRoot(dom, "<r a='1' b='2' c='3'>text<![CDATA[one]]><![CDATA[two]]></r>");
    root->setAttribute("b", "changed");
    root->setAttribute("d", "4");
    const DomElement::Attributes expected = {{"a", "1"}, {"b", "changed"}, {"c", "3"}, {"d", "4"}};
    EXPECT_EQ(root->attributes(), expected);
    root->childAt(0)->asText()->setText("new");
    EXPECT_EQ(root->childAt(1)->asCDATA()->text(), "onetwo");

    const std::unique_ptr<ulvo::DomNode> copy = root->clone();
    dom.clear();
    const DomElement* copied = copy->asElement();
    EXPECT_EQ(copied->attributes(), expected);
    EXPECT_EQ(copied->childAt(0)->asText()->text(), "new");
    EXPECT_TRUE(copied->hasName("r"));
    EXPECT_FALSE(copied->hasName("R"));
}

// Texts are stored one, two or four bytes a character, as their widest character needs.
TEST(DomArena, TextsOfEveryWidthReadBackExactly)
{
    const std::wstring texts[] = {
        L"plain",
        L"caf\u00E9 \u00FF",
        L"\u20AC and \u0100",
        L"\uFFFF",
        L"\U0001F600 \U00010348",
        std::wstring(1, static_cast<wchar_t>(0x110000)) + L"beyond",
        std::wstring(3000, L'x') + L"\u20AC",
    };
    for (const std::wstring& text : texts)
    {
        Dom dom;
        const DomElement* root = parsedRoot(dom, L"<e v=\"" + text + L"\">" + text + L"</e>");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->attribute("v"), String(text));
        EXPECT_EQ(root->childAt(0)->asText()->text(), String(text));
    }
}

// A name given again replaces the value in place, also among many attributes and when the tag
// comes in pieces.
TEST(DomArena, RepeatedAttributeNamesAmongMany)
{
    std::string bytes = "<e";
    for (int i = 0; i < 40; ++i)
        bytes += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    bytes += " a5='again' a39='last' a40='new'/>";
    for (const std::size_t piece : {std::size_t(5), std::size_t(64 * 1024)})
    {
        Dom dom;
        std::istringstream in(bytes);
        ulvo::DecodingWindow window(in, 65001, piece);
        ulvo::DomXmlReader reader(dom.document(), true);
        while (window.next(reader.pendingStart()) &&
               reader.read(window.data(), window.position(), window.fresh(), window.end()))
        {
        }
        EXPECT_TRUE(reader.result().ok);
        const auto& attributes = dom.document().childAt(0)->asElement()->attributes();
        ASSERT_EQ(attributes.size(), 41u) << piece;
        EXPECT_EQ(attributes[5].second, "again");
        EXPECT_EQ(attributes[6].second, "6");
        EXPECT_EQ(attributes[39].second, "last");
        EXPECT_EQ(attributes[40], std::make_pair(String("a40"), String("new")));
    }
}

} // namespace
