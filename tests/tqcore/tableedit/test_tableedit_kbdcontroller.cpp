// Every table key reaches the delegate call it names, keypad keys like the main ones.
#include "tableedit_kbdcontroller.h"
#include "tableedit_kbddelegate.h"

#include <gtest/gtest.h>

#include <wx/event.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

// Writes each call as text; `takeKey` makes onKey take Escape before onClear.
class RecordingDelegate : public IKbdDelegate
{
public:
    std::vector<std::string> calls;
    bool takeKey = false;

    bool onExtend(int dx, int dy, bool flag) override { return note("extend", dx, dy, flag); }
    bool onMoveCurrent(int dx, int dy, bool flag) override { return note("moveCurrent", dx, dy, flag); }
    bool onArrow(int dx, int dy, bool flag) override { return note("arrow", dx, dy, flag); }
    bool onMoveValues(int dx, int dy, bool flag) override { return note("moveValues", dx, dy, flag); }
    bool onExtendToEdge(int dx, int dy, bool flag) override { return note("extendToEdge", dx, dy, flag); }
    bool onJumpToEdge(int dx, int dy, bool flag) override { return note("jumpToEdge", dx, dy, flag); }
    bool onIncrement(int sign, int size, bool real) override { return note("increment", sign, size, real); }
    bool onClear() override
    {
        calls.push_back("clear");
        return true;
    }
    bool onBeginEdit(const ulvo::String& text, wxWindow*&) override
    {
        calls.push_back("edit '" + text.ToStdString() + "'");
        return true;
    }
    bool onKey(int key, int modifiers, bool) override
    {
        calls.push_back("key " + std::to_string(key) + " " + std::to_string(modifiers));
        return takeKey;
    }
    bool onNavigate(wxNavigationKeyEvent& event) override
    {
        calls.push_back(std::string("navigate ") + (event.GetDirection() ? "forward" : "back") +
                        (event.IsFromTab() ? " tab" : ""));
        return true;
    }
    wxWindow* window(wxPoint*) override { return nullptr; }

private:
    bool note(const char* name, int a, int b, bool flag)
    {
        calls.push_back(std::string(name) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                        (flag ? "true" : "false"));
        return true;
    }
};

constexpr int A = KbdController::kAlt;
constexpr int C = KbdController::kCtrl;
constexpr int S = KbdController::kShift;

struct KeyCase
{
    int key;
    int modifiers;
    std::string call;
};

std::string dispatchOne(int key, int modifiers, bool realOffset = false, int unicode = 0)
{
    RecordingDelegate delegate;
    KbdController controller;
    controller.delegate = &delegate;
    controller.realOffset = realOffset;
    const bool handled = controller.dispatch(key, modifiers, unicode);
    std::string all;
    for (const std::string& call : delegate.calls)
        all += (all.empty() ? "" : "; ") + call;
    return handled ? all : "passed on" + all;
}

} // namespace

TEST(KbdController, EachKeyReachesItsCall)
{
    const std::vector<KeyCase> cases = {
        {WXK_LEFT, 0, "arrow -1 0 true"},
        {WXK_RIGHT, 0, "arrow 1 0 true"},
        {WXK_UP, 0, "arrow 0 -1 true"},
        {WXK_DOWN, 0, "arrow 0 1 true"},
        {WXK_DOWN, S, "extend 0 1 true"},
        {WXK_LEFT, A, "moveValues -1 0 true"},
        {WXK_UP, C, "moveCurrent 0 -1 true"},
        {WXK_RIGHT, C | S, "arrow 1 0 true"},
        {WXK_END, 0, "jumpToEdge 1 0 true"},
        {WXK_END, C, "jumpToEdge 0 1 true"},
        {WXK_END, S, "extendToEdge 1 0 true"},
        {WXK_END, C | S, "extendToEdge 0 1 true"},
        {WXK_HOME, 0, "jumpToEdge -1 0 true"},
        {WXK_HOME, C, "jumpToEdge 0 -1 true"},
        {WXK_HOME, S, "extendToEdge -1 0 true"},
        {WXK_HOME, C | S, "extendToEdge 0 -1 true"},
        {']', 0, "increment 1 0 false"},
        {'}', S, "increment 1 1 false"},
        {']', C, "increment 1 2 false"},
        {'=', 0, "increment 1 0 false"},
        {'+', 0, "increment 1 0 false"},
        {'[', 0, "increment -1 0 false"},
        {'{', S, "increment -1 1 false"},
        {'_', S, "increment -1 1 false"},
        {'-', C, "increment -1 2 false"},
        {WXK_ESCAPE, 0, "key 27 0; clear"},
        {WXK_RETURN, 0, "edit ''"},
        {WXK_F2, 0, "edit ''"},
        {'5', 0, "edit '5'"},
        {'A', 0, "edit 'a'"},
        {'A', S, "edit 'A'"},
        // Commands the editor may not offer type nothing.
        {'Z', C, "passed on"},
        {'5', A, "passed on"},
        {WXK_RETURN, C, "passed on"},
        {WXK_TAB, 0, "navigate forward tab"},
        {WXK_TAB, S, "navigate back tab"},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(dispatchOne(c.key, c.modifiers), c.call) << "key " << c.key << " modifiers " << c.modifiers;
}

TEST(KbdController, KeypadKeysGiveTheMainKeysCalls)
{
    const std::vector<std::pair<int, int>> pairs = {
        {WXK_NUMPAD_LEFT, WXK_LEFT},    {WXK_NUMPAD_RIGHT, WXK_RIGHT},
        {WXK_NUMPAD_UP, WXK_UP},        {WXK_NUMPAD_DOWN, WXK_DOWN},
        {WXK_NUMPAD_HOME, WXK_HOME},    {WXK_NUMPAD_END, WXK_END},
        {WXK_NUMPAD_ADD, '+'},          {WXK_ADD, '+'},
        {WXK_NUMPAD_SUBTRACT, '-'},     {WXK_SUBTRACT, '-'},
        {WXK_NUMPAD_ENTER, WXK_RETURN}, {WXK_NUMPAD7, '7'},
    };
    for (const auto& [keypad, main] : pairs)
        for (const int modifiers : {0, S, C, C | S, A})
            EXPECT_EQ(dispatchOne(keypad, modifiers), dispatchOne(main, modifiers))
                << "keypad " << keypad << " modifiers " << modifiers;
}

TEST(KbdController, RealOffsetFollowsTheFlagExceptWithCtrl)
{
    EXPECT_EQ(dispatchOne(']', 0, true), "increment 1 0 true");
    EXPECT_EQ(dispatchOne(']', S, true), "increment 1 1 true");
    EXPECT_EQ(dispatchOne(']', C, true), "increment 1 2 false");
}

TEST(KbdController, EscapeTakenByOnKeyDoesNotClearAndUntakenKeysPassOn)
{
    RecordingDelegate delegate;
    delegate.takeKey = true;
    KbdController controller;
    controller.delegate = &delegate;
    EXPECT_TRUE(controller.dispatch(WXK_ESCAPE, S, 0));
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"key 27 4"});

    delegate.calls.clear();
    for (const int key : {int(WXK_F5), int(WXK_PAGEUP), int(','), int(WXK_TAB)})
        EXPECT_FALSE(controller.dispatch(key, key == WXK_TAB ? C : 0, 0)) << key;
    EXPECT_TRUE(delegate.calls.empty());

    KbdController idle;
    EXPECT_FALSE(idle.dispatch(WXK_LEFT, 0, 0));
}

TEST(KbdController, IncrementStepsTruncateAndSaturate)
{
    KbdController controller;
    controller.smallIncrement = 2.7;
    controller.largeIncrement = 1e12;
    EXPECT_EQ(incrementSteps(incrementStep(controller, 0), -1), -2);
    EXPECT_EQ(incrementSteps(incrementStep(controller, 1), 1), INT_MAX);
    EXPECT_EQ(incrementSteps(incrementStep(controller, 1), -1), INT_MIN);
    EXPECT_EQ(incrementSteps(incrementStep(controller, 2), -1), -1);
}
