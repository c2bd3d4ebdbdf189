#pragma once
// What a tab stands for and what it shows: the page key (a window or a sizer of windows) and
// the description the owner gives each tab, with fields the owner keeps there for itself.
#include "ulvo_icon.h"
#include "ulvo_string.h"

#include <functional>
#include <memory>

class wxSizer;
class wxWindow;

namespace ulvo::gui::wx
{

// A window page when `isWindow` is set, else a sizer whose windows form the page.
struct TabPage
{
    bool isWindow = false;
    void* pointer = nullptr;

    TabPage() = default;
    TabPage(wxWindow* window) : isWindow(true), pointer(window) {}
    TabPage(wxSizer* sizer) : isWindow(false), pointer(sizer) {}

    // Null for a sizer page.
    wxWindow* window() const { return isWindow ? static_cast<wxWindow*>(pointer) : nullptr; }
    wxSizer* sizer() const { return isWindow ? nullptr : static_cast<wxSizer*>(pointer); }
    bool isEmpty() const { return !isWindow && pointer == nullptr; }

    friend bool operator==(const TabPage&, const TabPage&) = default;
};

// Owners derive their own data from it.
class ClientTabInfo
{
public:
    virtual ~ClientTabInfo() = default;
};

struct PageInfo
{
    String title{};
    Icon icon{};
    // The icon sits at the right end instead of the left.
    bool iconAfterText = false;
    String tooltip{};
    // Written by the tab bar when the tab is inserted.
    TabPage page{};
    // Read by the container when a close is asked for.
    bool closable = true;

    // Kept for the owner; the tab bar copies them and never reads them.
    String userText{};
    std::function<void()> userCallback{};
    bool userFlag = false;
    bool userFlag2 = true;
    int userValue = 0;
    String userText2{};
    std::shared_ptr<ClientTabInfo> clientData{};
};

} // namespace ulvo::gui::wx
