/*
 * Drives a wizard through its buttons and its direct calls, and checks which page is current,
 * which hooks the pages receive and whether the wizard ends accepted or rejected. Scripted pages
 * answer the wizard's questions from flags the tests flip, and write their hooks to one shared
 * log. The usual order is to add pages, link them, call start(), clear the log and then act.
 */
#include "ulvo_gui_wx_wizard.h"

#include "shown_frame_fixture.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_pagecontainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

// A page that records what the wizard asks and answers as told.
class ScriptedPage : public uw::WizardPage
{
public:
    // In the initialisers the inner names are the parameters, so `log` binds to the caller's
    // vector and `name` takes over the argument.
    ScriptedPage(uw::Wizard* wizard, std::string name, std::vector<std::string>& log)
        : WizardPage(wizard), name(std::move(name)), log(log)
    {
    }

    // The answers are read from the flags at the time of the call, so a test can change a page's
    // mind while the wizard is open.
    bool canGoNext() override { return allowNext; }
    bool canGoBack() override { return allowBack; }
    bool isBackEnabled() override { return backEnabled; }
    bool canCancel() override { return allowCancel; }
    bool Validate() override { return valid; }
    void onPageShown() override { log.push_back(name + " shown"); }
    void onPageEntered(WizardPage*) override { log.push_back(name + " entered"); }
    void onPageLeft(WizardPage*) override { log.push_back(name + " left"); }

    std::string name;
    // A reference to the fixture's vector, so that pages write to one log and the order across
    // them can be checked.
    std::vector<std::string>& log;
    bool allowNext = true;
    bool allowBack = true;
    bool backEnabled = true;
    bool allowCancel = true;
    bool valid = true;
};

class WizardTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to run first, because the wizard takes `frame` as its parent.
        ShownFrameFixture::SetUp();
        wizard = new uw::Wizard(frame, "Setup");
        wizard->accepted.connect([this] { outcome = "accepted"; });
        wizard->rejected.connect([this] { outcome = "rejected"; });
    }
    void TearDown() override
    {
        // An empty outcome means neither signal came, so the wizard is still open and is destroyed
        // here; after an accept or reject it is left alone. This comes before the base fixture's
        // cleanup because the wizard is a child of the frame.
        if (outcome.empty())
            wizard->Destroy();
        ShownFrameFixture::TearDown();
    }
    ScriptedPage* page(const std::string& name)
    {
        auto* added = new ScriptedPage(wizard, name, log);
        wizard->addPage(added);
        return added;
    }
    void start()
    {
        // Showing the first page already calls page hooks, which is why tests that compare the log
        // clear it after start().
        wizard->layoutWizard();
        wizard->Show();
        wizard->showFirstPage();
    }
    static void click(uw::Button* button)
    {
        // The event is handled before ProcessEvent() returns, so the result can be checked on the
        // next line with no pointer and no event loop.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    uw::Wizard* wizard = nullptr;
    std::vector<std::string> log;
    std::string outcome;
};

TEST_F(WizardTest, ASinglePageFinishesOnNext)
{
    page("only");
    start();
    // A page without a successor turns Next into Finish, and pressing it accepts the wizard.
    EXPECT_EQ(wizard->nextButton()->GetLabel(), "Fi&nish");
    EXPECT_FALSE(wizard->backButton()->IsEnabled());
    click(wizard->nextButton());
    EXPECT_EQ(outcome, "accepted");
}

TEST_F(WizardTest, NextAndBackWalkTheChainAndAskThePages)
{
    ScriptedPage* first = page("first");
    ScriptedPage* second = page("second");
    // Only the forward link is set; Back still finds its way to the first page further down.
    first->setNextPage(second);
    start();
    EXPECT_EQ(wizard->nextButton()->GetLabel(), "&Next >");
    EXPECT_FALSE(wizard->backButton()->IsEnabled()) << "the first page has no previous page";
    log.clear();
    click(wizard->nextButton());
    EXPECT_EQ(wizard->currentPage(), second);
    // The old page is told it was left before the new one is shown and entered.
    EXPECT_EQ(log, (std::vector<std::string>{"first left", "second shown", "second entered"}));
    EXPECT_TRUE(wizard->backButton()->IsEnabled());
    EXPECT_EQ(wizard->nextButton()->GetLabel(), "Fi&nish");
    second->backEnabled = false;
    // Changing the flag does not touch the button by itself; the wizard asks the page again here.
    wizard->updateButtons();
    EXPECT_FALSE(wizard->backButton()->IsEnabled());

    second->valid = false;
    // Each refusal is tried alone: `valid` is restored before `allowBack` is cleared, so the
    // second failure cannot come from the first cause.
    EXPECT_FALSE(wizard->goBack()) << "going back needs a valid page too";
    second->valid = true;
    second->allowBack = false;
    EXPECT_FALSE(wizard->goBack());
    second->allowBack = true;
    click(wizard->backButton());
    EXPECT_EQ(wizard->currentPage(), first);
    EXPECT_FALSE(wizard->movingForward());
    EXPECT_TRUE(outcome.empty());
}

TEST_F(WizardTest, RefusingPagesKeepTheWizardWhereItIs)
{
    ScriptedPage* first = page("first");
    ScriptedPage* second = page("second");
    first->setNextPage(second);
    start();
    // Going forward is checked the same way, first against Validate() and then against
    // canGoNext().
    first->valid = false;
    EXPECT_FALSE(wizard->goNext());
    first->valid = true;
    first->allowNext = false;
    EXPECT_FALSE(wizard->goNext());
    EXPECT_EQ(wizard->currentPage(), first);

    first->allowCancel = false;
    // A refused cancel sends no signal, so the outcome stays empty and the same button can be
    // tried again.
    click(wizard->cancelButton());
    EXPECT_TRUE(outcome.empty()) << "the page refused the cancel";
    first->allowCancel = true;
    click(wizard->cancelButton());
    EXPECT_EQ(outcome, "rejected");
}

TEST_F(WizardTest, APageNeverAddedOnlyLeavesAndShows)
{
    ScriptedPage* first = page("first");
    start();
    // Made with the wizard but not passed to addPage(), which is the difference this test is
    // about.
    auto* stray = new ScriptedPage(wizard, "stray", log);
    log.clear();
    wizard->setPage(stray);
    EXPECT_EQ(wizard->currentPage(), first);
    // An added page would also log "entered" and become current; this one stops after "shown".
    EXPECT_EQ(log, (std::vector<std::string>{"first left", "stray shown"}));
}

} // namespace
