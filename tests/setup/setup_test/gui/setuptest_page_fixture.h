/*
 * Builds a small setup in code, puts the page on a shown frame and pumps events until the window
 * has settled, so a derived test starts with a laid-out page. From there a test changes the fake's
 * maps or the setup, calls settle where the page has to catch up, and reads the grids through
 * their models. The page is a child of the frame and goes away with it.
 */
#pragma once
// A shown setup test page over a KVT setup made in code: two inputs, an output of the first and an
// output without a base; the dialog's tables are a fake.
#include "setuptest_fakevalues.h"
#include "setuptest_page.h"

#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_guiqueue.h"
#include "vmf_loggersetupkvt.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace ryn::testing
{

inline void settle()
{
    // Runs for the full 60 ms even when nothing is pending, so work that is posted by earlier work
    // still gets its turn.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
    while (std::chrono::steady_clock::now() < end)
    {
        wxTheApp->Yield(true);
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        wxTheApp->ProcessIdle();
        wxMilliSleep(2);
    }
}

inline LogChannelInfo::Ptr channel(const wchar_t* name, std::int32_t rawType)
{
    auto made = LogChannelInfo::create();
    made->name = name;
    made->setRawType(rawType);
    return made;
}

class SetupTestPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setup.newSetup(25);
        oil = channel(L"Oil", 2);
        fuel = channel(L"Fuel", 1);
        pressure = LogChannelInfo::createDerived(oil);
        pressure->name = L"Oil pressure";
        loose = channel(L"Loose", 2);
        // Emptied first, so the rows hold just the channels made here, whatever newSetup put in.
        setup.inputs().clear();
        setup.inputs().append(oil);
        setup.inputs().append(fuel);
        setup.outputs().clear();
        setup.outputs().append(pressure);
        setup.outputs().append(loose);
        frame = new wxFrame(nullptr, wxID_ANY, "test", wxPoint(0, 0), wxSize(700, 500));
        page = new SetupTestPage(frame, values);
        page->setSetup(&setup);
        frame->Show();
        frame->Layout();
        settle();
    }
    void TearDown() override
    {
        // Destroy on a frame defers the deletion to idle time; settle lets it happen while values
        // and setup still exist.
        frame->Destroy();
        settle();
    }

    ulvo::gui::wx::ModelGridAuto& grid(SetupTestPage::Tab tab) { return *page->grid(tab); }
    std::string cell(SetupTestPage::Tab tab, int row, int column)
    {
        ulvo::Model* model = grid(tab).model();
        return model->text(model->index(row, column), ulvo::RoleText).utf8_string();
    }
    void show(SetupTestPage::Tab tab)
    {
        page->tabs()->selectIndex(tab);
        settle();
    }

    FakeSetupTestValues values;
    LoggerSetupKvt setup;
    LogChannelInfo::Ptr oil;
    LogChannelInfo::Ptr fuel;
    LogChannelInfo::Ptr pressure;
    LogChannelInfo::Ptr loose;
    wxFrame* frame = nullptr;
    SetupTestPage* page = nullptr;
    // Counted by slots that outlive the test body.
    int signals = 0;
};

} // namespace ryn::testing
