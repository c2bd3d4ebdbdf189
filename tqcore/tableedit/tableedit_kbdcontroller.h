#pragma once
// Turns the key-down events of a table window into its delegate's table commands: arrows move
// or extend the selection, Home and End jump to the edges, the bracket and plus/minus keys step
// values, and typing opens an editor. Keys no command takes pass on to the toolkit.
#include <climits>

class IKbdDelegate;
class wxKeyEvent;

struct KbdController
{
    // The modifier bits as the delegate receives them.
    static constexpr int kAlt = 1;
    static constexpr int kCtrl = 2;
    static constexpr int kShift = 4;
    static constexpr int kMeta = 8;

    IKbdDelegate* delegate = nullptr;
    double smallIncrement = 1.0;
    double largeIncrement = 16.0;
    bool realOffset = false;

    // Skips the event when no command took it.
    void onKeyDown(wxKeyEvent& event);
    // True when a command took the key; `unicode` is the typed character, 0 when none.
    bool dispatch(int key, int modifiers, int unicode);
};

// The step of an increment key: the small or large increment, else 1.
double incrementStep(const KbdController& controller, int size);
// A step as whole raw steps, truncated towards zero and saturated to the int range.
int incrementSteps(double step, int sign);
