#include "ulvo_gui_wx_notification.h"

#include "ulvo_exception.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_htmlcolours.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_destroylater.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_htmlview.h"
#include "ulvo_gui_wx_iconsourcesvg.h"
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_shadowframe.h"
#include "ulvo_gui_wx_toaster.h"
#include "ulvo_messagedelegateserver.h"

#include <wx/dcscreen.h>
#include <wx/html/htmlcell.h>
#include <wx/sizer.h>
#include <wx/stopwatch.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

long notificationStopwatch()
{
    static wxStopWatch clock;
    return clock.Time();
}

std::shared_ptr<Notification> addNotification(NotificationType type, const Icon& icon, String message,
                                              NotificationActions actions)
{
    auto notification = std::make_shared<Notification>();
    notification->message = std::move(message);
    notification->actions = std::move(actions);
    notification->type = type;
    notification->icon = icon;
    NotificationController::instance().add(notification);
    return notification;
}

Icon iconForType(NotificationType type)
{
    switch (type)
    {
    case NotificationType::Error:
        return ThemedPngIcon("error.png");
    case NotificationType::Warning:
        return ThemedPngIcon("warning.png");
    default:
        return ThemedPngIcon("info.png");
    }
}

} // namespace

void Notification::close()
{
    NotificationController::instance().remove(shared_from_this());
}

void Notification::setTimeout(int milliseconds)
{
    if (NotificationPanel* shown = panel.get())
        shown->setTimeout(milliseconds);
}

bool Notification::isShown() const
{
    const NotificationPanel* shown = panel.get();
    return shown != nullptr && shown->IsShown();
}

bool Notification::isFadingOut() const
{
    const NotificationPanel* shown = panel.get();
    return shown != nullptr && shown->animating() && !shown->fadingIn();
}

std::shared_ptr<Notification> showErrorNotification(String message, NotificationActions actions)
{
    return addNotification(NotificationType::Error, Icon(), std::move(message), std::move(actions));
}

std::shared_ptr<Notification> showInfoNotification(String message, NotificationActions actions)
{
    return addNotification(NotificationType::Info, Icon(), std::move(message), std::move(actions));
}

std::shared_ptr<Notification> showInfoNotification(const Icon& icon, String message,
                                                   NotificationActions actions)
{
    return addNotification(NotificationType::Info, icon, std::move(message), std::move(actions));
}

NotificationController::NotificationController() : m_clock(&notificationStopwatch) {}

NotificationController& NotificationController::instance()
{
    static NotificationController* controller = new NotificationController;
    return *controller;
}

void NotificationController::setMainWindow(wxWindow* window)
{
    if (hasMainWindow())
        throw Exception("NotificationController: main window already set");
    m_mainWindow = window;
    if (!window)
        return;
    GuardedPtr<NotificationController> self(this);
    window->Bind(wxEVT_SIZE,
                 [self](wxSizeEvent& event)
                 {
                     event.Skip();
                     if (self)
                         self->postDeferredUpdate();
                 });
    auto now = [self](wxEvent& event)
    {
        event.Skip();
        if (self)
            self->layoutPopups();
    };
    window->Bind(wxEVT_SIZING, now);
    window->Bind(wxEVT_MOVE, now);
    window->Bind(wxEVT_ACTIVATE, now);
    window->Bind(wxEVT_PAINT, now);
}

void NotificationController::reset()
{
    for (const auto& notification : std::list(m_notifications))
        remove(notification);
    m_mainWindow = nullptr;
    m_relayoutPosted = false;
}

void NotificationController::add(const std::shared_ptr<Notification>& notification)
{
    m_notifications.push_back(notification);
    if (!notification->panel)
        showPanel(notification);
}

void NotificationController::remove(const std::shared_ptr<Notification>& notification)
{
    m_notifications.remove(notification);
    if (NotificationPanel* panel = notification->panel.get())
        panel->close();
}

std::shared_ptr<Notification> NotificationController::find(const std::string& key) const
{
    for (const auto& notification : m_notifications)
        if (notification->key == key)
            return notification;
    return {};
}

void NotificationController::closeByKey(const std::string& key)
{
    if (const auto notification = find(key))
        notification->close();
}

void NotificationController::postDeferredUpdate()
{
    if (m_relayoutPosted)
        return;
    m_relayoutPosted = true;
    GuardedPtr<NotificationController> self(this);
    MessageDelegateServer::instance().post(new MessageDelegate0(
        [self]
        {
            if (self)
                self->layoutPopups();
        }));
}

void NotificationController::layoutPopups()
{
    m_relayoutPosted = false;
    wxWindow* main = m_mainWindow.get();
    // Where the window is on screen is a round trip to the display, asked at each of its paints.
    const auto placed = [](const std::shared_ptr<Notification>& notification)
    { return notification->panel && notification->panel->popupFrame(); };
    if (!main || std::none_of(m_notifications.begin(), m_notifications.end(), placed))
        return;
    const wxSize client = main->GetClientSize();
    const wxPoint corner = main->ClientToScreen(wxPoint(client.x - 1, client.y - 1));
    const int gap = static_cast<int>(ScaleForDpi(main, 10));
    const int right = corner.x - gap;
    int y = corner.y - gap;
    for (const auto& notification : m_notifications)
    {
        NotificationPanel* panel = notification->panel.get();
        if (!panel || !panel->popupFrame())
            continue;
        const wxSize size = panel->popupFrame()->GetSize();
        y -= size.y;
        panel->popupFrame()->SetSize(right - size.x, y, -1, -1, 0);
        y -= gap;
    }
}

void NotificationController::showPanel(const std::shared_ptr<Notification>& notification)
{
    wxWindow* main = m_mainWindow.get();
    if (!main)
        return;
    auto* frame = new NotificationPopupFrame(main);
    auto* panel = new NotificationPanel(frame, this, notification);
    notification->panel = panel;
    panel->setMaximumAlpha(248);
    if (!panel->animating() && frame->IsShown())
        panel->setAlpha(248);
    frame->SetSize(-1, -1, panel->GetSize().x, panel->GetSize().y);
    layoutPopups();
    panel->fadeIn();
}

NotificationPopupFrame::NotificationPopupFrame(wxWindow* parent)
    : Frame(parent, "NotificationPanel", wxDefaultPosition, wxDefaultSize, "NotificationPanel")
{
}

NotificationPanel::NotificationPanel(NotificationPopupFrame* frame, NotificationController* controller,
                                     const std::shared_ptr<Notification>& notification)
    : Panel(frame, 0), m_notification(notification), m_popupFrame(frame), m_timer(this),
      m_clock(controller->clock())
{
    m_stopwatchStart = m_clock();
    setBackground(SmartColour(wxSYS_COLOUR_WINDOW));
    buildContent();
    m_shadow = std::make_unique<ShadowDecoratorFrame>(
        this, ShadowPainter(static_cast<int>(ScaleForDpi(this, 16)), 1.0));
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { onTimer(); });
}

NotificationPanel::~NotificationPanel()
{
    m_timer.Stop();
}

void NotificationPanel::buildContent()
{
    const std::shared_ptr<Notification> notification = m_notification.lock();
    const wxColour background = SystemColour(wxSYS_COLOUR_WINDOW);
    const Icon icon = notification->icon.isEmpty() ? iconForType(notification->type) : notification->icon;
    if (!icon.isEmpty())
    {
        m_icon = new ImageWidget(this, icon);
        m_icon->setBackground(SmartColour(wxSYS_COLOUR_WINDOW));
    }
    m_html = new HtmlView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxBORDER_NONE | wxHW_SCROLLBAR_NEVER, "htmlWindow");
    m_html->SetBackgroundColour(background);

    m_closeButton = new Button(this, IconFromSvgPath(kCloseCrossPath, SystemColour(wxSYS_COLOUR_WINDOWTEXT)),
                               String(), wxBORDER_NONE);
    const wxSize closeSize = ScaleSizeForDpi(this, wxSize(24, 24));
    m_closeButton->SetMinSize(closeSize);
    m_closeButton->SetSize(closeSize);
    m_closeButton->setNormalBackgroundColour(SmartColour(wxSYS_COLOUR_WINDOW));
    m_closeButton->setHotBackgroundColour(SmartColour(wxSYS_COLOUR_BTNFACE));
    m_closeButton->clicked.connect(this, [this] { close(); });

    const int m = static_cast<int>(ScaleForDpi(this, 5));
    const int spacing = StandardSpacing();
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    if (m_icon)
        top->Add(m_icon, 0, wxLEFT | wxTOP | wxBOTTOM, m);
    top->AddSpacer(spacing);
    top->Add(m_html, 1, wxEXPAND);
    top->AddSpacer(spacing);
    top->Add(m_closeButton, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 1, wxEXPAND);

    if (!notification->actions.empty())
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddStretchSpacer(1);
        for (const NotificationAction& action : notification->actions)
        {
            auto* button = new Button(this, action.label);
            if (!action.toolTip.empty())
                button->SetToolTip(action.toolTip);
            const std::function<void()> callback = action.callback;
            if (action.closes)
            {
                button->setNormalBackgroundColour(SmartColour::highlightTint(0.8f));
                button->setNormalForegroundColour(SmartColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
                button->setHotBackgroundColour(SmartColour(wxSYS_COLOUR_HIGHLIGHT));
                const std::weak_ptr<Notification> weak = m_notification;
                GuardedPtr<NotificationPanel> self(this);
                button->clicked.connect(this,
                                        [weak, self, callback]
                                        {
                                            // Removing a shown notification closes its panel too.
                                            if (const auto live = weak.lock())
                                                NotificationController::instance().remove(live);
                                            else if (self)
                                                self->close();
                                            if (callback)
                                                callback();
                                        });
            }
            else if (callback)
                button->clicked.connect(this, [callback] { callback(); });
            row->Add(button, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, m);
            m_actionButtons.push_back(button);
        }
        column->AddSpacer(spacing);
        column->Add(row, 0, wxEXPAND);
    }
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(outer);

    m_html->Bind(wxEVT_HTML_LINK_CLICKED,
                 [this](wxHtmlLinkEvent& event)
                 {
                     const auto live = m_notification.lock();
                     if (live && live->linkHandler)
                         live->linkHandler(event.GetLinkInfo().GetHref());
                 });
    fitWidth();
}

void NotificationPanel::fitWidth()
{
    const std::shared_ptr<Notification> notification = m_notification.lock();
    wxScreenDC dc;
    dc.SetFont(GetFont());
    const int w = dc.GetTextExtent("1234567890 1234567890 1234567890 1234567890 1234567890 1234567890").x;
    SetMinSize(wxSize(w, -1));
    SetSize(w, GetSize().y);
    Layout();
    m_html->SetPage(wrapHtmlWithThemeColours(notification->message, SystemColour(wxSYS_COLOUR_WINDOW)));
    if (wxHtmlContainerCell* cell = m_html->GetInternalRepresentation())
    {
        m_html->SetMinSize(wxSize(-1, cell->GetHeight()));
        const wxSize best = GetBestSize();
        SetSize(std::max(best.x, w), best.y);
        Layout();
    }
}

int NotificationPanel::alphaAt(long t) const
{
    return toastOpacityAt(t, m_fadeDuration, m_maximumAlpha, m_fadingIn);
}

void NotificationPanel::startFade(bool in)
{
    m_animating = true;
    m_fadingIn = in;
    m_fadeDuration = kFadeDuration;
}

void NotificationPanel::fadeIn()
{
    Show();
    m_popupFrame->SetSize(GetSize());
    startFade(true);
    setAlpha(0);
    m_popupFrame->ShowWithoutActivating();
    m_stopwatchStart = m_clock();
    m_timer.Start(kTimerPeriod, wxTIMER_CONTINUOUS);
}

void NotificationPanel::fadeOut()
{
    startFade(false);
    m_stopwatchStart = m_clock();
    m_timer.Start(kTimerPeriod, wxTIMER_CONTINUOUS);
}

void NotificationPanel::setAlpha(int alpha)
{
    if (alpha == m_alpha)
        return;
    // Without a compositor the pop-up stays opaque.
    if (m_popupFrame->CanSetTransparent())
        m_popupFrame->SetTransparent(static_cast<wxByte>(alpha));
    m_alpha = alpha;
}

int NotificationPanel::currentAlpha() const
{
    if (!m_popupFrame || !m_popupFrame->IsShown())
        return 0;
    if (!m_animating)
        return m_maximumAlpha;
    return alphaAt(elapsed());
}

void NotificationPanel::onTimer()
{
    if (m_animating)
    {
        const long t = elapsed();
        setAlpha(alphaAt(t));
        if (t < m_fadeDuration)
            return;
        if (m_timeout == 0)
            m_timer.Stop();
        m_animating = false;
        m_stopwatchStart = m_clock();
        if (!m_fadingIn)
        {
            m_timer.Stop();
            hideNow();
        }
        return;
    }
    if (m_timeout == 0)
        return;
    if (m_timer.IsRunning())
    {
        if (elapsed() > m_timeout)
            fadeOut();
    }
    else
        m_timer.Start(kTimerPeriod, wxTIMER_CONTINUOUS);
}

void NotificationPanel::setTimeout(int milliseconds)
{
    m_timeout = milliseconds;
    m_stopwatchStart = m_clock();
    if (!m_timer.IsRunning())
        m_timer.Start(kTimerPeriod, wxTIMER_CONTINUOUS);
}

void NotificationPanel::hideNow()
{
    m_timer.Stop();
    Hide();
    m_popupFrame->Hide();
    DestroyLater(m_popupFrame);
}

void NotificationPanel::close()
{
    if (const auto notification = m_notification.lock())
    {
        m_notification.reset();
        notification->panel.reset();
        NotificationController::instance().remove(notification);
    }
    if (IsShown())
        fadeOut();
    else
    {
        m_animating = false;
        hideNow();
    }
}

} // namespace ulvo::gui::wx
