/*
 * Binds two counting delegates to one event type and checks that both get it, that another type
 * reaches neither and that unbinding one leaves the other working.
 */
#include "ulvo_gui_wx_eventproxy.h"

#include <gtest/gtest.h>

namespace
{

namespace uw = ulvo::gui::wx;

class CountingDelegate : public uw::EventDelegate
{
public:
    explicit CountingDelegate(int& count) : m_count(count) {}
    void handle(wxEvent& event) override
    {
        ++m_count;
        // Skipping passes the event on; otherwise the first delegate called would keep it from the
        // other.
        event.Skip();
    }

private:
    int& m_count;
};

TEST(EventProxy, DelegatesReceiveTheirEventsUntilUnbound)
{
    wxEvtHandler target;
    int first = 0;
    int second = 0;
    auto* one = new CountingDelegate(first);
    uw::EventProxy::bind(target, wxEVT_MENU, one);
    uw::EventProxy::bind(target, wxEVT_MENU, new CountingDelegate(second));
    wxCommandEvent menu(wxEVT_MENU, 17);
    target.ProcessEvent(menu);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    wxCommandEvent other(wxEVT_BUTTON, 17);
    target.ProcessEvent(other);
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(uw::EventProxy::unbind(target, wxEVT_MENU, one));
    target.ProcessEvent(menu);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

} // namespace
