#pragma once
// Toasts: small panels that slide into a corner of the owner window without taking the focus,
// stay glued to it while it moves, fade in and out on a 30 ms timer and may hide themselves
// after a delay. SimpleToaster adds an icon, a title, a message, an optional link and a close
// button.
#include "ulvo_gui_wx_panel.h"
#include "ulvo_icon.h"
#include "ulvo_signal.h"

#include <wx/font.h>
#include <wx/timer.h>

#include <functional>

class wxFrame;

namespace ulvo::gui::wx
{

class Button;
class Hyperlink;

// Where a toast of `size` sits against the reference rectangle for the placement flags.
wxPoint toastPosition(const wxRect& reference, const wxSize& size, const wxSize& margins, int placement);

// Fade opacity t ms into an animation of `duration` ms towards `target`.
int toastOpacityAt(long t, long duration, int target, bool fadingIn);

class AbstractToaster : public Panel
{
public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<long()>;

    static constexpr int kTimerPeriod = 30;

    explicit AbstractToaster(wxWindow* owner);
    ~AbstractToaster() override;

    void setPlacement(const wxSize& margins, int flags);
    void setDestroyWhenHidden(bool destroy) { m_destroyWhenHidden = destroy; }

    virtual void showAnimated(int duration, int mode);
    virtual void hideAnimated(int duration, int mode);
    virtual wxPoint targetPosition() const;
    void hideNow();

    // Runs every timer period; public so that tests with their own clock can step it.
    void onTimer();
    // Tests step time themselves.
    void setClock(Clock clock);

    wxFrame* frame() const { return m_frame; }
    int opacity() const { return m_opacity; }
    bool animating() const { return m_animating; }
    bool timerRunning() const { return m_timer.IsRunning(); }

    wxSize m_margins{0, 0};
    int m_placement = wxRIGHT | wxBOTTOM;
    int m_targetOpacity = 255;
    bool m_destroyWhenHidden = false;
    int m_autoHideDelay = 0;

protected:
    void applyOpacity(int opacity);
    void reposition();
    void scheduleReposition();
    void restartStopwatch() { m_stopwatchStart = m_clock(); }
    long elapsed() const { return m_clock() - m_stopwatchStart; }
    void startTimer();

    int m_animationMode = 0;

private:
    int opacityAt(long t) const;
    void bindOwner(wxWindow* owner);

    wxFrame* m_frame;
    int m_opacity = 255;
    bool m_animating = false;
    bool m_fadingIn = false;
    bool m_repositionPending = false;
    int m_animationDuration = 0;
    Clock m_clock;
    long m_stopwatchStart = 0;
    wxTimer m_timer;
    Signal0 m_repositionSignal;
};

class SimpleToaster : public AbstractToaster
{
public:
    explicit SimpleToaster(wxWindow* owner);
    ~SimpleToaster() override;

    void setText(const String& title, const String& message);
    void setIcon(const Icon& icon);
    void setLink(const String& label);
    void fitContent();
    void useToastOpacity();
    void startAutoHide();
    void onCloseClicked();

    Button* closeButton() const { return m_closeButton; }
    Hyperlink* link() const { return m_link; }
    const String& title() const { return m_title; }
    const String& message() const { return m_message; }

    Signal0 linkClicked;

private:
    void createCloseButton();
    void placeLink();
    void paintToast(wxDC& dc);
    void paintBehindLink(wxEraseEvent& event);
    int iconWidth() const;

    Icon m_icon;
    String m_title;
    String m_message;
    Button* m_closeButton = nullptr;
    Hyperlink* m_link = nullptr;
    wxFont m_titleFont;
    wxFont m_messageFont;
    wxColour m_titleColour;
    wxColour m_messageColour;
    wxColour m_backgroundTop;
    wxColour m_backgroundBottom;
    wxColour m_borderColour;
};

// "Segoe UI" 12 pt light where the system has it, else the default face, else the window's own
// font one point larger and bold.
wxFont createTitleFont(const wxFont& fallback);

// The cross of the close buttons of toasts and notifications, in a 16 x 16 box.
extern const char* const kCloseCrossPath;

} // namespace ulvo::gui::wx
