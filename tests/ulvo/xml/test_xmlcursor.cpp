/*
 * Tests a cursor that walks and builds an XML tree held by a Dom. Moving to a child, whether by
 * search, step or append, goes one level down, and up() returns to the parent. A search that fails
 * also goes down, to a place with no current node, so the tests pair it with an up() like a
 * successful one. Searches under one parent remember how far each name has come, which is why
 * their order matters within a test.
 */
#include "ulvo_domxml.h"
#include "ulvo_xmlcursor.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace ulvo;

namespace
{

// Labels an element by its name followed by its "n" attribute, so the second a reads "a2" and the
// b without that attribute reads just "b". A null pointer or a node that is no element gives "-".
String nameOf(const DomNode* node)
{
    const DomElement* element = node != nullptr ? node->asElement() : nullptr;
    return element != nullptr ? element->name() + element->attribute("n") : String("-");
}

class Cursor : public ::testing::Test
{
protected:
    // The checks are EXPECT because the ASSERT macros return from the function, which a
    // constructor does not allow. Every fixture test starts with the cursor on top, not on the
    // document.
    Cursor()
    {
        EXPECT_TRUE(dom.parse("<top k='v'><a n='1'/><b/><a n='2'><x/></a>text</top>").ok);
        cursor.reset(dom);
        EXPECT_TRUE(cursor.findChild("top"));
    }

    Dom dom;
    DomCursor cursor;
};

TEST_F(Cursor, StartsOnTheDocumentNode)
{
    DomCursor fresh;
    EXPECT_EQ(fresh.current(), nullptr);
    EXPECT_FALSE(fresh.findChild("top"));
    fresh.reset(dom);
    EXPECT_EQ(fresh.current(), &dom.document());
    EXPECT_EQ(fresh.enteredElement(), nullptr);
    // Going up from the document node leaves the cursor there.
    fresh.up();
    EXPECT_EQ(fresh.current(), &dom.document());
}

TEST_F(Cursor, RepeatedEntersVisitEquallyNamedElementsInOrder)
{
    std::vector<String> visited;
    for (int i = 0; i < 3; ++i)
    {
        visited.push_back(cursor.findChild("a") ? nameOf(cursor.current()) : String("-"));
        // Needed after the failed third search too; without it the next search would start where
        // there is no current node.
        cursor.up();
    }
    EXPECT_EQ(visited, (std::vector<String>{"a1", "a2", "-"}));
    EXPECT_FALSE(cursor.findChild("a"));
    cursor.up();
    EXPECT_EQ(nameOf(cursor.current()), "top");
}

TEST_F(Cursor, NamesAreFoundInAnyOrder)
{
    ASSERT_TRUE(cursor.findChild("b"));
    EXPECT_EQ(nameOf(cursor.enteredElement()), "top");
    cursor.up();
    ASSERT_TRUE(cursor.findChild("a"));
    EXPECT_EQ(nameOf(cursor.current()), "a1");
    cursor.up();
    ASSERT_TRUE(cursor.findChild("a"));
    EXPECT_EQ(nameOf(cursor.current()), "a2");
    ASSERT_TRUE(cursor.findChild("x"));
    // Two steps are needed here, from x to a2 and from a2 to top.
    cursor.up();
    cursor.up();
    EXPECT_FALSE(cursor.findChild("missing"));
    EXPECT_EQ(cursor.current(), nullptr);
    cursor.up();
    EXPECT_EQ(nameOf(cursor.current()), "top");
    // The search goes on after the one b found before.
    EXPECT_FALSE(cursor.findChild("b"));
}

// Any order of searches finds what a plain walk from each name's last stop finds, also when text
// and comments lie between the elements and names come back after others.
TEST(CursorSearchOrder, MatchesAWalkFromEachNamesLastStop)
{
    Dom dom;
    ASSERT_TRUE(
        dom.parse("<r>t<a n='1'/><!--c--><b n='1'/><a n='2'/>u<c n='1'/><b n='2'/><a n='3'/></r>").ok);
    const std::vector<String> order = {"a1", "b1", "a2", "c1", "b2", "a3"};
    for (const char* searches : {"abacba", "cab", "bbaa", "ccab", "aaaab", "babcab", "dab", "abcabcabc"})
    {
        DomCursor cursor;
        cursor.reset(dom);
        ASSERT_TRUE(cursor.findChild("r"));
        std::map<wchar_t, std::size_t> next;
        for (const char* c = searches; *c != 0; ++c)
        {
            const wchar_t name = wchar_t(*c);
            // Index in order where the next search for this name begins. In "cab", c stops at
            // index 3, yet a still starts at 0 and gives a1, then b gives b1. In "aaaab" the
            // fourth a runs to the end and expects "-", while b still finds b1.
            std::size_t& from = next[name];
            while (from < order.size() && order[from][0] != name)
                ++from;
            const String expected = from < order.size() ? order[from++] : String("-");
            const bool found = cursor.findChild(String(name));
            EXPECT_EQ(found ? nameOf(cursor.current()) : String("-"), expected)
                << searches << " at " << c - searches;
            cursor.up();
        }
    }
}

TEST_F(Cursor, NextChildWalksEveryNode)
{
    std::vector<String> visited;
    while (cursor.nextChild())
    {
        const DomNode* node = cursor.current();
        visited.push_back(node->asText() != nullptr ? node->asText()->text() : nameOf(node));
        cursor.up();
    }
    EXPECT_EQ(visited, (std::vector<String>{"a1", "b", "a2", "text"}));
    // Leaves the level entered by the last nextChild(), the one that returned false.
    cursor.up();
    EXPECT_EQ(nameOf(cursor.current()), "top");
}

TEST_F(Cursor, Queries)
{
    EXPECT_TRUE(cursor.hasAttribute("k"));
    EXPECT_FALSE(cursor.hasAttribute("n"));
    EXPECT_TRUE(cursor.hasChildElement("b"));
    EXPECT_FALSE(cursor.hasChildElement("x"));

    DomCursor copy;
    copy.assign(cursor);
    EXPECT_TRUE(copy.samePosition(cursor));
    ASSERT_TRUE(copy.descendToLast());
    EXPECT_EQ(copy.current()->asText()->text(), "text");
    EXPECT_FALSE(copy.samePosition(cursor));
    // The cursor stands on a text node, which has nothing to descend into.
    EXPECT_FALSE(copy.descend());
    EXPECT_TRUE(copy.samePosition(copy));

    DomCursor end;
    EXPECT_FALSE(cursor.samePosition(end));
    ASSERT_TRUE(cursor.descendAndFind("a"));
    EXPECT_EQ(nameOf(cursor.current()), "a1");
    // a1 has no children, so the cursor ends without a current node and equals one that was never
    // reset.
    EXPECT_FALSE(cursor.descendAndFind("y"));
    EXPECT_TRUE(cursor.samePosition(end));
}

TEST(CursorWriting, AppendBuildsTheTreeInCallOrder)
{
    Dom dom;
    DomCursor cursor;
    cursor.reset(dom);
    cursor.appendChild(std::make_unique<DomElement>("settings"));
    // No up() comes before this, so the element goes inside settings; the up() after each later
    // append makes the nodes siblings.
    cursor.appendChild(std::make_unique<DomElement>("a"));
    cursor.up();
    cursor.appendChild(std::make_unique<DomComment>("note"));
    cursor.up();
    cursor.appendChild(std::make_unique<DomElement>("b"));
    cursor.up();
    cursor.up();
    EXPECT_EQ(dom.toString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><settings><a/><b/></settings>");
    // The comment is absent from the written text but still counts as the third child.
    EXPECT_EQ(dom.document().findElement("settings")->childCount(), 3u);
}

TEST(CursorWriting, AppendWithoutCurrentCompositeDestroysTheNode)
{
    // Counts destructions through a reference, so the counter must outlive each node.
    struct Counted : DomText
    {
        explicit Counted(int& destroyed) : destroyed(destroyed) {}
        ~Counted() override { ++destroyed; }
        int& destroyed;
    };
    int destroyed = 0;
    DomCursor empty;
    EXPECT_EQ(empty.appendChild(std::make_unique<Counted>(destroyed)), nullptr);
    EXPECT_EQ(destroyed, 1);

    Dom dom;
    DomCursor cursor;
    cursor.reset(dom);
    cursor.appendChild(std::make_unique<DomText>("t"));
    // The cursor still stands on the text node just appended, which cannot hold children.
    EXPECT_EQ(cursor.appendChild(std::make_unique<Counted>(destroyed)), nullptr);
    EXPECT_EQ(destroyed, 2);
}

} // namespace
