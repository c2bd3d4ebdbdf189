#include "ulvo_decodingwindow.h"
#include "ulvo_dom.h"
#include "ulvo_domxml.h"
#include "ulvo_domxmlreader.h"

#include <gtest/gtest.h>

#include <functional>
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

// A read tree is freed at once while it is as its reader left it; whatever joins it, leaves it or
// is changed in it is still freed exactly once (the sanitizer builds see leaks and double frees).
TEST(DomArena, ChangedReadTreesFreeEveryNode)
{
    const String text = L"<r a='1'><e b='2'>t</e><e/><![CDATA[c]]><!--n--></r>";
    const auto readInto = [](ulvo::DomComposite& target, const String& xml)
    {
        ulvo::DomXmlReader reader(target, true);
        ulvo::DecodingWindow window(xml.wc_str(), xml.length());
        while (window.next(reader.pendingStart()) &&
               reader.read(window.data(), window.position(), window.fresh(), window.end()))
        {
        }
        EXPECT_TRUE(reader.result().ok) << xml.utf8_string();
    };
    const std::function<void(Dom&, DomElement&)> changes[] = {
        [](Dom&, DomElement&) {},
        [](Dom&, DomElement& root) { root.childAt(0)->asElement()->setAttribute("b", "3"); },
        [](Dom&, DomElement& root)
        { EXPECT_EQ(root.childAt(0)->asElement()->childAt(0)->asText()->text(), "t"); },
        [](Dom&, DomElement& root) { EXPECT_EQ(root.childAt(1)->asElement()->name(), "e"); },
        [](Dom&, DomElement& root) { root.childAt(1)->asElement()->appendChild(new DomElement("heap")); },
        [](Dom& dom, DomElement&) { dom.document().appendChild(new ulvo::DomComment("heap")); },
        [](Dom& dom, DomElement& root) { dom.document().insertBefore(&root, new ulvo::DomText("heap")); },
        [](Dom& dom, DomElement&)
        {
            auto* heap = dom.document().appendChild(new DomElement("heap"));
            dom.document().removeChild(heap);
        },
        [](Dom&, DomElement& root) { root.childAt(0)->asElement()->clear(); },
        [](Dom&, DomElement& root) { root.removeChild(root.childAt(2)); },
        [&readInto](Dom&, DomElement& root)
        { readInto(*root.childAt(1)->asElement(), L"<inner x='&#x20AC;'/>"); },
        [](Dom&, DomElement& root)
        {
            DomElement other("other");
            other.appendChild(new DomElement("heap"));
            root.swapChildren(other);
        },
    };
    for (const auto& change : changes)
    {
        Dom dom;
        readInto(dom.document(), text);
        DomElement& root = *dom.document().childAt(0)->asElement();
        change(dom, root);
        dom.clear();
        EXPECT_FALSE(dom.document().hasChildren());
    }
    // A node taken out of a read tree lives on after the tree is freed.
    Dom dom;
    readInto(dom.document(), text);
    DomElement& root = *dom.document().childAt(0)->asElement();
    const std::unique_ptr<ulvo::DomNode> taken = root.takeChild(root.childAt(0));
    dom.clear();
    EXPECT_EQ(taken->asElement()->attribute("b"), "2");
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

// The builder's nodes lie in its arena and the attributes of each element it closes move there:
// they still read, change, copy and write as before, and outlive the builder and the document.
TEST(DomArena, BuiltElementsKeepWorkingAfterTheyAreClosed)
{
    DomPtr dom(new Dom);
    std::unique_ptr<ulvo::DomNode> taken;
    {
        ulvo::DomBuilder builder(dom->document());
        builder.openElement("r");
        DomElement* a = builder.openElement("a");
        builder.setAttribute("x", "1");
        builder.setAttribute("y", L"\u20AC \U0001F600");
        builder.setAttribute("x", "2");
        builder.close();
        // The next element takes the text the first one gave back.
        builder.openElement("b");
        builder.setAttribute("z", "3");
        builder.close();
        builder.openElement("open");
        builder.setAttribute("w", "4");

        EXPECT_EQ(a->findAttribute(L"y", 1), 1);
        EXPECT_EQ(a->findAttribute(L"y", 1, 1), 1);
        EXPECT_EQ(a->findAttribute(L"x", 1, 1), 0);
        EXPECT_EQ(a->findAttribute(L"q", 1, 5), -1);
        String value;
        a->attributeValue(1, value);
        EXPECT_EQ(value, L"\u20AC \U0001F600");
        DomXmlFormat bare;
        bare.setDeclaration(false);
        EXPECT_EQ(ulvo::writeDomXml(*dom, bare),
                  L"<r><a x=\"2\" y=\"\u20AC \U0001F600\"/><b z=\"3\"/><open w=\"4\"/></r>");

        // Set again after closing: the kept attributes become the element's own again.
        a->setAttribute("x", "5");
        a->setAttribute("v", "6");
        const DomElement::Attributes expected = {{"x", "5"}, {"y", L"\u20AC \U0001F600"}, {"v", "6"}};
        EXPECT_EQ(a->clone()->asElement()->attributes(), expected);
        const DomElement* b = dom->document().findElement("r/b");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->clone()->asElement()->attribute("z"), "3");
        taken = dom->document().findElement("r")->takeChild(b);
    }
    dom.reset();
    EXPECT_EQ(taken->asElement()->attribute("z"), "3");
    EXPECT_EQ(taken->asElement()->name(), "b");
}

} // namespace
