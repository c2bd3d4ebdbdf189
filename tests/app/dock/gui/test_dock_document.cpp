/*
 * Puts a view into a document component of the main panel and checks its place, size limits,
 * refusal of merges, reuse after removal and saving. Most tests start from addDocument, which
 * leaves the view in the window field, so the view can still be checked after its component has
 * left the tree. The last test needs no document and compares drop targets made directly from
 * windows.
 */
#include "dock_gui_support.h"

#include "dock_document.h"

#include "ulvo_archivevalues.h"

#include <gtest/gtest.h>

namespace
{

using docktest::TestView;

class DockDocumentTest : public docktest::DockWindowFixture
{
protected:
    DockDocument* addDocument()
    {
        window = new TestView(main, L"workspace", 7);
        auto* document = new DockDocument(window);
        main->setChild(document);
        return document;
    }

    // Null until addDocument runs; a second call would replace it with a new view.
    TestView* window = nullptr;
};

TEST_F(DockDocumentTest, TheDocumentTakesTheSpareSpaceAndIsTheMainPanelsDocument)
{
    DockDocument* document = addDocument();
    EXPECT_EQ(document->priority(), 1);
    EXPECT_EQ(main->documentComponent(), document);
    EXPECT_EQ(document->host()->GetParent(), main);
    EXPECT_EQ(window->GetParent(), document->host());
    EXPECT_EQ(document->host()->GetSize(), main->GetClientSize());
    EXPECT_EQ(main->componentOfWindow(window), document);
    EXPECT_EQ(document->componentOfWindow(main), nullptr);
}

TEST_F(DockDocumentTest, NothingMergesIntoOrDropsIntoTheDocument)
{
    DockDocument* document = addDocument();
    // The loop relies on the enumerators being consecutive and on the four sides coming first.
    // Positions up to DockPositionBottom must be accepted, and those after it, up to
    // DockPositionIntoView, refused.
    for (int position = DockPositionTop; position <= DockPositionIntoView; ++position)
        EXPECT_EQ(document->canDock(static_cast<DockPosition>(position), nullptr, nullptr),
                  position <= DockPositionBottom)
            << position;
}

TEST_F(DockDocumentTest, TheBorderAddsTwoPixelsToTheMinimumButNotTheMaximum)
{
    DockDocument* document = addDocument();
    window->SetMinSize(wxSize(100, 80));
    window->SetMaxSize(wxSize(900, 700));
    document->setBorder(true);
    // The border takes one pixel on each side, so a minimum of 100 by 80 becomes 102 by 82 and the
    // view moves to (1, 1). The maximum stays at 900 by 700.
    EXPECT_EQ(wxSize(document->horz().min, document->vert().min), wxSize(102, 82));
    EXPECT_EQ(wxSize(document->horz().max, document->vert().max), wxSize(900, 700));
    EXPECT_EQ(window->GetPosition(), wxPoint(1, 1));
    document->setBorder(false);
    EXPECT_EQ(wxSize(document->horz().min, document->vert().min), wxSize(100, 80));
    EXPECT_EQ(wxSize(document->horz().max, document->vert().max), wxSize(900, 700));
    EXPECT_EQ(window->GetPosition(), wxPoint(0, 0));
}

TEST_F(DockDocumentTest, TheDocumentWindowSurvivesRemoveAllForItsHolderToAddAgain)
{
    addDocument();
    main->removeAll();
    EXPECT_TRUE(main->isEmpty());
    EXPECT_EQ(main->documentComponent(), nullptr);
    // The view must be parked under the hidden host, not destroyed with its component, because the
    // next document is built around the same pointer.
    ASSERT_EQ(window->GetParent(), main->hiddenHost());
    auto* again = new DockDocument(window);
    main->setChild(again);
    EXPECT_EQ(again->host()->GetParent(), main);
    EXPECT_EQ(window->GetParent(), again->host());
    EXPECT_TRUE(window->IsShown());
}

TEST_F(DockDocumentTest, TheDocumentWindowTravelsAsAView)
{
    addDocument();
    const ulvo::String saved = docktest::savedLayout(
        [&](ulvo::Archive& out)
        {
            DockComponentRef child(main->child());
            serializeComponent(out, child, main, main);
        });
    EXPECT_NE(saved.Find(LR"(<window class="TestView" text="workspace" number="7"/>)"), wxNOT_FOUND);

    auto* other = makeMainPanel(MainDockPanel::Docking);
    DockComponentRef loaded;
    docktest::loadLayout(saved,
                         [&](ulvo::Archive& in)
                         {
                             // The scope offers the second panel to the archive as the parent
                             // window while the component is read.
                             ulvo::ArchiveContextScope parent(in, static_cast<wxWindow*>(other));
                             serializeComponent(in, loaded, other, other);
                         });
    auto* document = dynamic_cast<DockDocument*>(loaded.get());
    ASSERT_NE(document, nullptr);
    auto* view = dynamic_cast<TestView*>(document->documentWindow());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->number, 7);
    EXPECT_EQ(view->GetParent(), document->host());
    EXPECT_EQ(other->documentComponent(), document);
}

TEST_F(DockDocumentTest, WindowTargetsOfOneViewAreTheSameTarget)
{
    auto* view = new TestView(main);
    const DockedWindowTargetRef one(new DockedWindowTargetWindow(view));
    const DockedWindowTargetRef two(new DockedWindowTargetWindow(view));
    const DockedWindowTargetRef other(new DockedWindowTargetWindow(main));
    // Targets compare by the window they name, not by their own identity, so two separate objects
    // for one view are equal.
    EXPECT_TRUE(one->isSameTarget(*two));
    EXPECT_FALSE(one->isSameTarget(*other));
    delete view;
    // A target does not keep its window alive: once the view is deleted it answers null instead of
    // a dangling pointer.
    EXPECT_EQ(one->window(), nullptr);
}

} // namespace
