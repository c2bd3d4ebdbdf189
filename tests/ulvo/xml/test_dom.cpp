/*
 * Checks the document tree through its own calls: path lookup, attributes, child lists, cloning,
 * swapping and release. Most tests start from one small tree that the fixture builds anew for each
 * of them, and they hold raw pointers into it while the tree owns the nodes. Ownership is the
 * thread through many of them: a node handed to a parent belongs to it, takeChild gives it back as
 * a unique_ptr, and the parent pointer must follow each move. The last two tests build their own
 * nodes.
 */
#include "ulvo_dom.h"

#include <gtest/gtest.h>

using namespace ulvo;

namespace
{

// <top><a/><a><b/></a><c x="1"/></top>
class DomTree : public ::testing::Test
{
protected:
    // The raw pointers observe nodes that dom owns, so a test may use one as long as its node is
    // still in a tree or held by a unique_ptr.
    DomTree()
    {
        top = dom.document().appendChild(new DomElement("top"));
        emptyA = top->appendChild(new DomElement("a"));
        fullA = top->appendChild(new DomElement("a"));
        b = fullA->appendChild(new DomElement("b"));
        c = top->appendChild(new DomElement("c"));
        c->setAttribute("x", "1");
    }

    Dom dom;
    DomElement* top;
    DomElement* emptyA;
    DomElement* fullA;
    DomElement* b;
    DomElement* c;
};

TEST_F(DomTree, FindElementTakesTheFirstElementOfEachName)
{
    // The lookup doesn't go back: the first a has no b, so the answer is null although the second
    // a has one.
    EXPECT_EQ(top->findElement("a/b"), nullptr);
    EXPECT_EQ(top->findElement("c"), c);
    // Empty parts between slashes are skipped, so this is the same path as a plain b.
    EXPECT_EQ(fullA->findElement("/b//"), b);
    EXPECT_EQ(dom.document().findElement("top/c"), c);
    // A path without names ends where it starts. That is top itself here, but null for the
    // document in the next line, which is not an element.
    EXPECT_EQ(top->findElement(""), top);
    EXPECT_EQ(dom.document().findElement("//"), nullptr);
    EXPECT_EQ(top->findElement("C"), nullptr);
}

TEST_F(DomTree, FindOrCreatePath)
{
    DomRoot root;
    DomElement* created = root.findOrCreatePath("a/b/c");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->name(), "c");
    EXPECT_EQ(root.findElement("a/b/c"), created);
    // The same path in another spelling finds the three elements made above. The child count of 1
    // below shows that no second a was added.
    EXPECT_EQ(root.findOrCreatePath("/a//b/c/"), created);
    EXPECT_EQ(root.childCount(), 1u);
    EXPECT_EQ(root.findOrCreatePath(""), nullptr);

    // Continues in the first element of a name; other letter case is another element.
    DomElement* second = top->findOrCreatePath("a/b");
    // The new b goes into the empty first a, even though the second a already holds a b that would
    // match.
    EXPECT_EQ(second->parent(), emptyA);
    EXPECT_EQ(top->findOrCreatePath("A")->parent(), top);
    // The three children of the fixture plus the new A; the path a/b added its element one level
    // lower.
    EXPECT_EQ(top->childCount(), 4u);
    EXPECT_EQ(top->findOrCreatePath(""), top);
}

TEST_F(DomTree, Attributes)
{
    c->setAttribute("y", "2");
    // Setting a name again replaces the value and keeps its place, so x stays at index 0 before y.
    c->setAttribute("x", "3");
    ASSERT_EQ(c->attributes().size(), 2u);
    EXPECT_EQ(c->attributes()[0], std::make_pair(String("x"), String("3")));
    EXPECT_EQ(c->attributes()[1], std::make_pair(String("y"), String("2")));

    bool found = false;
    EXPECT_EQ(c->attribute("y", &found), "2");
    EXPECT_TRUE(found);
    EXPECT_EQ(c->attribute("X", &found), "");
    EXPECT_FALSE(found);
    // Set to true first, so that the check below proves the call on a text node writes the flag
    // and doesn't just leave it alone.
    found = true;
    const DomText text("t");
    EXPECT_EQ(text.attribute("x", &found), "");
    EXPECT_FALSE(found);
}

TEST_F(DomTree, AttributesReplacedInPlaceReadTheSameBeforeAndAfterTheyAreListed)
{
    const String longValue(std::wstring(5000, L'v'));
    c->setAttribute("y", "short");
    c->setAttribute("", "unnamed");
    // The value of x grows from one character to 5000 and later shrinks to two, while the other
    // attributes must keep their values and order. An empty name and an empty value are ordinary
    // entries here.
    c->setAttribute("x", longValue);
    c->setAttribute("y", "");
    c->setAttribute("z", L"\U0001F600");
    c->setAttribute("x", "12");
    const DomElement::Attributes expected = {{"x", "12"}, {"y", ""}, {"", "unnamed"}, {"z", L"\U0001F600"}};
    // Looks attributes up by index without calling attributes(). It runs on c before and after
    // that call, because listing them must not change what the lookups return.
    const auto expectLookups = [&](const DomElement& element)
    {
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            const String& name = expected[i].first;
            EXPECT_EQ(element.findAttribute(name.wc_str(), name.length()), static_cast<std::ptrdiff_t>(i));
            // Starts out filled so that a call that left the string untouched would fail, above
            // all for y, whose value is empty.
            String value = "stale";
            element.attributeValue(i, value);
            EXPECT_EQ(value, expected[i].second) << i;
        }
        EXPECT_EQ(element.findAttribute(L"xx", 2), -1);
    };
    expectLookups(*c);
    const std::unique_ptr<DomNode> copy = c->clone();
    EXPECT_EQ(c->attributes(), expected);
    expectLookups(*c);
    expectLookups(*copy->asElement());
    // A change made after the list was handed out must show up in the next list.
    c->setAttribute("w", "last");
    EXPECT_EQ(c->attributes().back(), std::make_pair(String("w"), String("last")));
}

TEST_F(DomTree, ChildListOperations)
{
    EXPECT_EQ(top->indexOf(c), 2);
    // b is a grandchild of top, and the search covers direct children alone.
    EXPECT_EQ(top->indexOf(b), -1);
    EXPECT_EQ(top->childAt(3), nullptr);
    EXPECT_EQ(top->childAt(1), fullA);
    EXPECT_EQ(top->firstChildElement("a"), emptyA);

    auto* inserted = new DomComment("note");
    // The result is an iterator to the new child, which now stands at index 1 and moves fullA to
    // index 2.
    EXPECT_EQ(top->insertBefore(fullA, inserted)->get(), inserted);
    EXPECT_EQ(inserted->parent(), top);
    EXPECT_EQ(top->indexOf(inserted), 1);

    std::unique_ptr<DomNode> taken = top->takeChild(fullA);
    EXPECT_EQ(taken.get(), fullA);
    EXPECT_EQ(fullA->parent(), nullptr);
    // fullA has already left the list, so a second take finds nothing and returns null.
    EXPECT_EQ(top->takeChild(fullA), nullptr);

    top->removeChild(c);
    // b lies under fullA, which taken holds, so it is no child of top and nothing is removed. Of
    // the four children, fullA and c are gone and two remain.
    top->removeChild(b);
    EXPECT_EQ(top->childCount(), 2u);
    EXPECT_EQ(top->childAt(0), emptyA);
    EXPECT_EQ(top->childAt(1), inserted);
}

TEST_F(DomTree, InsertBeforeANonChildLeavesTheNodeWithTheCaller)
{
    DomText outsider("x");
    std::unique_ptr<DomText> node(new DomText("kept"));
    // Passes get() and not release(): on failure the caller still owns the node. If the call kept
    // it as well, it would be freed twice.
    EXPECT_EQ(top->insertBefore(&outsider, node.get()), top->children().end());
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(top->childCount(), 3u);
}

TEST_F(DomTree, CloneIsDeepAndKeepsTextFlags)
{
    auto* text = fullA->appendChild(new DomText("t"));
    // Both flags are set to the opposite of their defaults, so a clone that made a fresh text node
    // would be noticed.
    text->setVerbatim(true);
    text->setEscaped(false);
    fullA->appendChild(new DomComment("c"));
    fullA->appendChild(new DomCDATA("d"));

    const std::unique_ptr<DomNode> copy = top->clone();
    EXPECT_EQ(copy->parent(), nullptr);
    const DomElement* copiedA = copy->asComposite()->childAt(1)->asElement();
    ASSERT_NE(copiedA, nullptr);
    ASSERT_EQ(copiedA->childCount(), 4u);
    EXPECT_EQ(copiedA->childAt(0)->asElement()->name(), "b");
    const DomText* copiedText = copiedA->childAt(1)->asText();
    EXPECT_EQ(copiedText->text(), "t");
    EXPECT_TRUE(copiedText->verbatim());
    EXPECT_FALSE(copiedText->escaped());
    EXPECT_EQ(copiedA->childAt(2)->asComment()->text(), "c");
    EXPECT_EQ(copiedA->childAt(3)->asCDATA()->text(), "d");
    // Parents inside the copy must point into the copy, while its top node has none.
    EXPECT_EQ(copiedA->childAt(0)->parent(), copiedA);

    // Changes the original after cloning; the copy still has the old value, so the two share no
    // attributes.
    c->setAttribute("x", "changed");
    EXPECT_EQ(copy->asComposite()->findElement("c")->attribute("x"), "1");
}

TEST_F(DomTree, SwapChildrenRepointsParents)
{
    DomRoot other;
    auto* lone = other.appendChild(new DomText("lone"));
    top->swapChildren(other);
    EXPECT_EQ(top->childCount(), 1u);
    EXPECT_EQ(lone->parent(), top);
    EXPECT_EQ(other.childCount(), 3u);
    // The children change owner without being copied, so the old pointers stay valid and their
    // parents must name the new owner.
    EXPECT_EQ(emptyA->parent(), &other);
    EXPECT_EQ(c->parent(), &other);
}

TEST_F(DomTree, ClearLeavesOneEmptyDocumentNode)
{
    // Taken out before the clear, so that the subtree and the fixture's pointers into it survive
    // it.
    std::unique_ptr<DomNode> taken = dom.document().takeChild(top);
    dom.clear();
    ASSERT_EQ(dom.root().childCount(), 1u);
    EXPECT_EQ(dom.root().childAt(0), &dom.document());
    EXPECT_FALSE(dom.document().hasChildren());
    EXPECT_EQ(taken->asElement()->childCount(), 3u);

    fullA->clear();
    EXPECT_FALSE(fullA->hasChildren());
    // Clearing an element drops its children but not its attributes.
    c->clear();
    EXPECT_EQ(c->attribute("x"), "1");
}

TEST(Dom, TypedViews)
{
    DomElement element("e");
    DomText text("t");
    DomCDATA cdata("c");
    DomComment comment("m");
    DomRoot root;
    EXPECT_EQ(element.asComposite(), &element);
    EXPECT_EQ(root.asComposite(), &root);
    EXPECT_EQ(root.asElement(), nullptr);
    EXPECT_EQ(text.asComposite(), nullptr);
    EXPECT_EQ(text.asText(), &text);
    // The views go by exact kind: CDATA and comments also carry text, yet neither counts as a text
    // node or the other way round.
    EXPECT_EQ(text.asCDATA(), nullptr);
    EXPECT_EQ(cdata.asCDATA(), &cdata);
    EXPECT_EQ(comment.asComment(), &comment);
    EXPECT_EQ(comment.asText(), nullptr);
    EXPECT_FALSE(text.hasChildren());
    EXPECT_TRUE(text.escaped());
    EXPECT_FALSE(text.verbatim());
}

TEST(Dom, CountedDocumentsAndDeepTreesAreReleased)
{
    DomPtr dom(new Dom);
    DomComposite* node = &dom->document();
    // Each element becomes the child of the one before, giving a chain 500000 deep. Freeing it
    // with one nested call per level could exhaust the stack.
    for (int i = 0; i < 500000; ++i)
        node = node->appendChild(new DomElement("n"));
    DomPtr other = dom;
    EXPECT_EQ(dom->refCount(), 2);
    // The first reset leaves one reference, so the tree is freed by the second.
    dom.reset();
    other.reset();
}

} // namespace
