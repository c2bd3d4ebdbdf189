#pragma once
// Non-modal messages floating over the bottom-right corner of the main window: an icon, a short
// HTML text, a close cross and optional action buttons, faded in and out. The controller owns the
// list and stacks the pop-ups, oldest lowest. GUI thread only.
#include "ulvo_gui_wx_frame.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_icon.h"
#include "ulvo_string.h"

#include <wx/timer.h>
#include <wx/weakref.h>

#include <functional>
#include <list>
#include <memory>
#include <string>

namespace ulvo::gui::wx
{

class Button;
class HtmlView;
class ImageWidget;
class NotificationController;
class NotificationPanel;
class ShadowDecoratorFrame;

enum class NotificationType : int
{
    Error = 1,
    Warning = 2,
    Info = 3,
};

struct NotificationAction
{
    NotificationAction() = default;
    NotificationAction(const String& label, std::function<void()> callback)
        : label(label), callback(std::move(callback))
    {
    }

    String label;
    String toolTip;
    std::function<void()> callback;
    bool closes = true;
};

class Notification : public std::enable_shared_from_this<Notification>
{
public:
    // Throws std::bad_weak_ptr when not owned by a shared pointer.
    void close();
    // No effect while not shown.
    void setTimeout(int milliseconds);
    bool isShown() const;
    bool isFadingOut() const;

    NotificationType type = NotificationType::Info;
    Icon icon;
    String message;
    std::string key;
    std::list<NotificationAction> actions;
    std::function<void(const String&)> linkHandler;
    GuardedPtr<NotificationPanel> panel;
};

using NotificationActions = std::list<NotificationAction>;

std::shared_ptr<Notification> showErrorNotification(String message, NotificationActions actions = {});
std::shared_ptr<Notification> showInfoNotification(String message, NotificationActions actions = {});
std::shared_ptr<Notification> showInfoNotification(const Icon& icon, String message,
                                                   NotificationActions actions = {});

class NotificationController : public wxEvtHandler, public GuardedObject
{
public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<long()>;

    static NotificationController& instance();

    // Throws Exception "NotificationController: main window already set" while one is set.
    void setMainWindow(wxWindow* window);
    bool hasMainWindow() const { return m_mainWindow.get() != nullptr; }
    wxWindow* mainWindow() const { return m_mainWindow.get(); }

    void add(const std::shared_ptr<Notification>& notification);
    void remove(const std::shared_ptr<Notification>& notification);
    std::shared_ptr<Notification> find(const std::string& key) const;
    void closeByKey(const std::string& key);
    void postDeferredUpdate();
    void layoutPopups();

    const std::list<std::shared_ptr<Notification>>& notifications() const { return m_notifications; }
    bool relayoutPosted() const { return m_relayoutPosted; }

    // The clock of panels made from now on; tests step time themselves.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    const Clock& clock() const { return m_clock; }
    // Forgets the main window and every notification, as at start-up.
    void reset();

private:
    NotificationController();
    void showPanel(const std::shared_ptr<Notification>& notification);

    wxWeakRef<wxWindow> m_mainWindow;
    std::list<std::shared_ptr<Notification>> m_notifications;
    bool m_relayoutPosted = false;
    Clock m_clock;
};

class NotificationPopupFrame : public Frame
{
public:
    explicit NotificationPopupFrame(wxWindow* parent);
};

class NotificationPanel : public Panel
{
public:
    static constexpr int kFadeDuration = 300;
    static constexpr int kTimerPeriod = 30;

    NotificationPanel(NotificationPopupFrame* frame, NotificationController* controller,
                      const std::shared_ptr<Notification>& notification);
    ~NotificationPanel() override;

    void fadeIn();
    void fadeOut();
    void hideNow();
    void close();
    void setTimeout(int milliseconds);
    void setAlpha(int alpha);
    void setMaximumAlpha(int alpha) { m_maximumAlpha = alpha; }
    int maximumAlpha() const { return m_maximumAlpha; }
    // 0 when hidden, the maximum when still, else the fade's value now.
    int currentAlpha() const;
    int appliedAlpha() const { return m_alpha; }
    bool animating() const { return m_animating; }
    bool fadingIn() const { return m_fadingIn; }
    bool timerRunning() const { return m_timer.IsRunning(); }
    void onTimer();

    NotificationPopupFrame* popupFrame() const { return m_popupFrame; }
    HtmlView* htmlView() const { return m_html; }
    Button* closeButton() const { return m_closeButton; }
    const std::vector<Button*>& actionButtons() const { return m_actionButtons; }

private:
    long elapsed() const { return m_clock() - m_stopwatchStart; }
    int alphaAt(long t) const;
    void startFade(bool in);
    void buildContent();
    void fitWidth();

    std::weak_ptr<Notification> m_notification;
    ImageWidget* m_icon = nullptr;
    HtmlView* m_html = nullptr;
    Button* m_closeButton = nullptr;
    std::vector<Button*> m_actionButtons;
    std::unique_ptr<ShadowDecoratorFrame> m_shadow;
    NotificationPopupFrame* m_popupFrame;
    int m_maximumAlpha = 255;
    int m_alpha = 255;
    bool m_animating = false;
    bool m_fadingIn = false;
    int m_fadeDuration = kFadeDuration;
    wxTimer m_timer;
    NotificationController::Clock m_clock;
    long m_stopwatchStart = 0;
    int m_timeout = 0;
};

} // namespace ulvo::gui::wx
