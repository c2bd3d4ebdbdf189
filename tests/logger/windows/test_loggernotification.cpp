// The "Logger Detected" notification and the Ethernet error notification over the program's
// notification controller, on a clock the tests step.
#include "logger_mediatorwindows.h"
#include "logger_notification.h"

#include "windows_fixture.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_htmlview.h"

#include <wx/html/htmlwin.h>

namespace
{

namespace uw = ulvo::gui::wx;

class FakeTarget : public ryn::LoggerSelectionTarget
{
public:
    bool selectLoggerAt(std::uint16_t code, const ulvo::String& identity) override
    {
        calls.push_back("select " + std::to_string(code) + " " + ulvo::toUtf8(identity));
        return accepts;
    }
    void downloadLog() override { calls.push_back("download"); }
    uw::Icon iconFor(std::uint16_t, const ulvo::String&) override { return {}; }

    std::vector<std::string> calls;
    bool accepts = true;
};

class LoggerNotificationTest : public LoggerWindowTest
{
protected:
    void SetUp() override
    {
        LoggerWindowTest::SetUp();
        controller().reset();
        controller().setClock([this] { return now; });
        controller().setMainWindow(frame);
    }
    void TearDown() override
    {
        controller().reset();
        LoggerWindowTest::TearDown();
    }
    static uw::NotificationController& controller() { return uw::NotificationController::instance(); }

    // Steps the clock and lets every pop-up see it.
    void at(long t)
    {
        now = t;
        const auto shown = controller().notifications();
        for (const auto& n : shown)
            if (uw::NotificationPanel* panel = n->panel.get())
                panel->onTimer();
    }

    static std::string shownText(const std::shared_ptr<uw::Notification>& n)
    {
        return n->panel->htmlView()->ToText().utf8_string();
    }

    long now = 0;
    FakeTarget target;
};

TEST_F(LoggerNotificationTest, SameDeviceStaysAnotherReplacesIt)
{
    ryn::showLoggerNotification(&target, L"KPD Pro on /media/k", 0, L"/media/k");
    const auto first = ryn::currentLoggerNotification();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->key, "LoggerDetected");
    EXPECT_EQ(first->type, uw::NotificationType::Info);
    ryn::showLoggerNotification(&target, L"KPD Pro on /media/k", 0, L"/media/k");
    EXPECT_EQ(ryn::currentLoggerNotification(), first);
    EXPECT_EQ(controller().notifications().size(), 1u);

    ryn::showLoggerNotification(&target, L"RK3 on /media/r", 0, L"/media/r");
    const auto second = ryn::currentLoggerNotification();
    EXPECT_NE(second, first);
    EXPECT_EQ(controller().notifications().size(), 1u);

    // The removal of another device leaves it; its own removal closes it.
    ryn::hideLoggerNotification(&target, L"/media/k");
    EXPECT_EQ(ryn::currentLoggerNotification(), second);
    ryn::hideLoggerNotification(&target, L"/media/r");
    EXPECT_EQ(ryn::currentLoggerNotification(), nullptr);
    EXPECT_TRUE(controller().notifications().empty());
}

TEST_F(LoggerNotificationTest, AFadingNotificationIsLeftToFadeAndADetectionShowsAFreshOne)
{
    ryn::showLoggerNotification(&target, L"RK3 on /media/r", 0, L"/media/r");
    const auto fading = ryn::currentLoggerNotification();
    fading->setTimeout(1000);
    at(300);
    at(1301);
    ASSERT_TRUE(fading->isFadingOut());
    ryn::hideLoggerNotification(&target, L"/media/r");
    EXPECT_EQ(ryn::currentLoggerNotification(), fading);
    EXPECT_EQ(controller().notifications().size(), 1u);

    ryn::showLoggerNotification(&target, L"RK3 on /media/r", 0, L"/media/r");
    EXPECT_NE(ryn::currentLoggerNotification(), fading);
    EXPECT_FALSE(ryn::currentLoggerNotification()->isFadingOut());
}

TEST_F(LoggerNotificationTest, DashesThatCannotLogSayWhyAndOfferNoDownload)
{
    const struct
    {
        std::uint16_t code;
        const char* text;
    } cases[] = {
        {11, "Logging is not supported by version 1 of the NWS4."},
        {20, "Logging is not supported by this device."},
        {29, "Logging is not supported by this device.  Logging is available on the ZOD ZE-7D model."},
        {32, "Logging is not supported by this device.  Logging is available on the ZOD RO-5V model."},
        {37, "Logging is not supported by this device.  Logging is available on the ZOD CD-7Lv2 model."},
    };
    for (const auto& c : cases)
    {
        ryn::showLoggerNotification(&target, L"Dash", c.code,
                                    L"USB\\VID_1B5E&PID_0001\\" + ulvo::String::number(c.code));
        const auto shown = ryn::currentLoggerNotification();
        EXPECT_TRUE(shown->noLogging());
        EXPECT_TRUE(shown->actions.empty()) << c.code;
        EXPECT_EQ(ulvo::toUtf8(shown->message), std::string("<b>Dash Detected</b><br/>") + c.text);
    }
    ryn::showLoggerNotification(&target, L"HV30", 30, L"USB\\VID_1B5E&PID_001E\\1");
    const auto logger = ryn::currentLoggerNotification();
    EXPECT_EQ(ulvo::toUtf8(logger->message), "<b>Logger Detected</b><br/>HV30");
    ASSERT_EQ(logger->actions.size(), 1u);
    EXPECT_EQ(logger->actions.front().label, L"Download Data");
    if (std::getenv("RYN_SCREENSHOT_DIR"))
    {
        frame->SetSize(200, 100, 800, 500);
        settle();
        controller().layoutPopups();
        at(300);
        settle();
        keepScreenshot(screen(), "notification");
    }
}

TEST_F(LoggerNotificationTest, DeviceNamesAreShownAsText)
{
    ryn::showLoggerNotification(&target, L"<i>x</i> & 'y'", 0, L"/media/x");
    const auto shown = ryn::currentLoggerNotification();
    EXPECT_EQ(ulvo::toUtf8(shown->message),
              "<b>Logger Detected</b><br/>&lt;i&gt;x&lt;/i&gt; &amp; &apos;y&apos;");
    EXPECT_NE(shownText(shown).find("<i>x</i>"), std::string::npos) << shownText(shown);
}

TEST_F(LoggerNotificationTest, DownloadDataSelectsTheDeviceThenDownloadsWhileTheTargetLives)
{
    ryn::showLoggerNotification(&target, L"RK3 on /media/r", 0, L"/media/r");
    auto action = ryn::currentLoggerNotification()->actions.front().callback;
    action();
    EXPECT_EQ(target.calls, (std::vector<std::string>{"select 0 /media/r", "download"}));
    target.calls.clear();
    target.accepts = false;
    action();
    EXPECT_EQ(target.calls, std::vector<std::string>{"select 0 /media/r"});

    auto gone = std::make_unique<FakeTarget>();
    ryn::showLoggerNotification(gone.get(), L"RK2 on /media/c", 0, L"/media/c");
    action = ryn::currentLoggerNotification()->actions.front().callback;
    gone.reset();
    action();
}

TEST_F(LoggerNotificationTest, OneEthernetErrorAtATime)
{
    ryn::showEthernetErrorNotification(L"<b>Ethernet Error</b><p>first</p>");
    const auto first = ryn::currentEthernetErrorNotification();
    ryn::showEthernetErrorNotification(L"<b>Ethernet Error</b><p>second</p>");
    const auto second = ryn::currentEthernetErrorNotification();
    EXPECT_NE(first, second);
    EXPECT_EQ(controller().notifications().size(), 1u);
    EXPECT_EQ(second->message, L"<b>Ethernet Error</b><p>second</p>");
    ryn::closeEthernetErrorNotification();
    ryn::closeEthernetErrorNotification();
    EXPECT_EQ(ryn::currentEthernetErrorNotification(), nullptr);
    EXPECT_TRUE(controller().notifications().empty());
}

// The ECU links' notices arrive as plain text: markup characters are escaped, lines kept.
TEST_F(LoggerNotificationTest, AnEcuLinksNoticeBecomesTheEthernetError)
{
    ryn::MediatorWindows windows;
    windows.showEthernetError(L"No replies from <ECU>.\n\nSecond line");
    const auto shown = ryn::currentEthernetErrorNotification();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->message, L"<b>Ethernet Error</b><p>No replies from &lt;ECU&gt;.<br/><br/>Second line</p>");
    ryn::closeEthernetErrorNotification();
}

} // namespace
