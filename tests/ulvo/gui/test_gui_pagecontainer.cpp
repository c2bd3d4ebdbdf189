/*
 * Exercises two ways of showing one page out of several: a container window and a sizer. For the
 * window, the tests add pages made under the frame, switch between them by index or pointer, and
 * destroy a page or the container itself. For the sizer, they switch, disable and detach buttons,
 * one of them in a nested sizer. The two start differently: the window shows its first page by
 * itself, while the sizer shows nothing until told to.
 */
#include "ulvo_gui_wx_pagecontainer.h"

#include "shown_frame_fixture.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/panel.h>

namespace
{

namespace uw = ulvo::gui::wx;

class PageContainerTest : public ShownFrameFixture
{
protected:
    wxPanel* pageOfBestSize(wxWindow* parent, const wxSize& size)
    {
        auto* page = new wxPanel(parent);
        // SetInitialSize also sets the minimum size, so the page keeps asking for this size after
        // the container has resized it.
        page->SetInitialSize(size);
        return page;
    }
};

TEST_F(PageContainerTest, BestSizeCoversTheLargestPageInEachDirection)
{
    auto* container = new uw::PageContainer(frame);
    // Without pages the container still asks for 16 by 16.
    EXPECT_EQ(container->GetBestSize(), wxSize(16, 16));
    container->addPage(pageOfBestSize(frame, wxSize(200, 40)));
    container->addPage(pageOfBestSize(frame, wxSize(50, 120)));
    // Width and height are taken separately: 200 comes from the first page and 120 from the
    // second, a size that neither page has.
    EXPECT_EQ(container->GetBestSize(), wxSize(200, 120));
}

TEST_F(PageContainerTest, TheFirstPageIsShownAndIndexRulesHold)
{
    auto* container = new uw::PageContainer(frame);
    container->SetSize(300, 200);
    wxPanel* first = pageOfBestSize(frame, wxSize(10, 10));
    wxPanel* second = pageOfBestSize(frame, wxSize(10, 10));
    container->addPage(first);
    container->addPage(second);
    // addPage moves the page from the frame into the container.
    EXPECT_EQ(first->GetParent(), container);
    EXPECT_EQ(container->currentPage(), first);
    EXPECT_TRUE(first->IsShown());
    EXPECT_FALSE(second->IsShown());

    container->setCurrentPageIndex(1);
    EXPECT_EQ(container->currentPageIndex(), 1);
    EXPECT_EQ(second->GetSize(), container->GetClientSize()) << "the current page fills the container";
    EXPECT_FALSE(first->IsShown());
    // Two pages have the indexes 0 and 1, so 2 is the first one past the end and is ignored.
    container->setCurrentPageIndex(2);
    EXPECT_EQ(container->currentPageIndex(), 1) << "past the end changes nothing";
    container->setCurrentPage(frame);
    EXPECT_EQ(container->currentPage(), second) << "not a page";
    // -1 is a valid request for no page, unlike an index past the end, and it hides the page shown
    // so far.
    container->setCurrentPageIndex(-1);
    EXPECT_EQ(container->currentPage(), nullptr);
    EXPECT_FALSE(second->IsShown());
    EXPECT_EQ(container->currentPageIndex(), -1);
}

TEST_F(PageContainerTest, APageDestroyedWhileShownIsForgotten)
{
    auto* container = new uw::PageContainer(frame);
    wxPanel* first = pageOfBestSize(frame, wxSize(10, 10));
    wxPanel* second = pageOfBestSize(frame, wxSize(10, 10));
    container->addPage(first);
    container->addPage(second);
    // Deleting the page directly, without telling the container, must clear the current page. No
    // other page takes its place, and the second page moves up to index 0.
    delete first;
    EXPECT_EQ(container->currentPage(), nullptr);
    EXPECT_EQ(container->pageCount(), 1);
    container->setCurrentPageIndex(0);
    EXPECT_EQ(container->currentPage(), second);
}

TEST_F(PageContainerTest, ADelayedResizeOfADestroyedContainerDoesNothing)
{
    auto* container = new uw::PageContainer(frame);
    container->addPage(pageOfBestSize(frame, wxSize(10, 10)));
    container->SetSize(120, 80);
    wxSizeEvent size(wxSize(120, 80));
    container->GetEventHandler()->ProcessEvent(size);
    // The container goes before the posted work runs, so work left over from the size event must
    // not touch it. There is no check after runPosted; getting through it is the test.
    delete container;
    runPosted();
}

TEST_F(PageContainerTest, SizerShowsOnlyItsCurrentItemAndEnablesAll)
{
    auto* panel = new wxPanel(frame);
    panel->SetSize(300, 200);
    auto* pages = new uw::PageContainerSizer();
    panel->SetSizer(pages);
    auto* a = new wxButton(panel, wxID_ANY, "a");
    auto* b = new wxButton(panel, wxID_ANY, "b");
    b->SetMinSize(wxSize(150, 60));
    auto* nested = new uw::PageContainerSizer();
    auto* c = new wxButton(panel, wxID_ANY, "c");
    // The button sits one sizer deeper, so it shows below whether disabling reaches nested sizers.
    nested->addWindow(c);
    pages->addWindow(a);
    pages->addWindow(b);
    pages->addSizer(nested);
    EXPECT_FALSE(pages->AreAnyItemsShown());
    EXPECT_FALSE(a->IsShown());
    EXPECT_FALSE(b->IsShown());
    // Hidden items count toward the minimum, so the room needed doesn't change from page to page.
    EXPECT_GE(pages->CalcMin().x, 150) << "hidden items count";
    EXPECT_GE(pages->CalcMin().y, 60);

    pages->setCurrentWindow(b);
    EXPECT_TRUE(pages->AreAnyItemsShown());
    EXPECT_TRUE(b->IsShown());
    // The item gets the panel's whole area as soon as it becomes current, without a call to Layout
    // here.
    EXPECT_EQ(b->GetSize(), wxSize(300, 200));
    pages->setCurrentWindow(a);
    EXPECT_FALSE(b->IsShown());
    EXPECT_TRUE(a->IsShown());

    pages->setEnabled(false);
    EXPECT_FALSE(a->IsEnabled());
    EXPECT_FALSE(c->IsEnabled()) << "nested page sizers follow";
    EXPECT_FALSE(nested->isEnabled());
    // Detach takes the button out of the sizer without destroying it; as it was the current item,
    // the sizer is left with none.
    pages->Detach(a);
    EXPECT_EQ(pages->currentItem(), nullptr);
}

} // namespace
