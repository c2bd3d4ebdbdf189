/*
 * Checks what an HTML view does with links and embedded resources, how a fragment is wrapped in
 * theme colours, and how the print frame keeps and saves its HTML. The fixture swaps the static
 * launcher for one that records addresses, so clicked links start no outside program, and it puts
 * the old launcher back afterwards.
 */
#include "ulvo_gui_htmlcolours.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_htmlprintframe.h"
#include "ulvo_gui_wx_htmlview.h"
#include "ulvo_gui_wx_msgbox.h"

#include "scratch_folder.h"
#include "shown_frame_fixture.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using Action = uw::HtmlLinkAction;

// The scheme is matched as a whole, without regard to case or leading blanks, so "http-foo:" and
// "httpx:" do not count as http. The remote flag matters only for targets without a scheme:
// "page2.html" loads in the view for local content and is ignored for remote content.
TEST(HtmlLinkPolicy, OnlyWebAndMailAddressesLeaveTheView)
{
    const struct
    {
        const char* target;
        bool remote;
        Action action;
    } cases[] = {
        {"HTTP://x", false, Action::Browser},
        {"https://example.com/a?b", true, Action::Browser},
        {"  http://padded ", false, Action::Browser},
        {"http-foo:bar", false, Action::Ignore},
        {"httpx://x", false, Action::Ignore},
        {"mailto:", false, Action::Mail},
        {"MailTo:someone@example.com", true, Action::Mail},
        {"file:///etc/passwd", false, Action::Ignore},
        {"javascript:alert(1)", false, Action::Ignore},
        {"C:\\Windows\\x.html", false, Action::Ignore},
        {"page2.html", false, Action::LoadInView},
        {"#section", false, Action::LoadInView},
        {"page2.html", true, Action::Ignore},
        {"/etc/passwd", true, Action::Ignore},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uw::htmlLinkAction(c.target, c.remote), c.action)
            << c.target << (c.remote ? " (remote)" : "");
}

TEST(HtmlColours, FragmentIsWrappedInTheThemeColours)
{
    const ulvo::String page = uw::wrapHtmlWithThemeColours("<b>x</b>", wxColour(1, 2, 255));
    // The given colour is the background: 1, 2, 255 becomes #0102ff. Text and link colours come
    // from the theme, so only their presence is checked.
    EXPECT_TRUE(page.StartsWith("<html><body bgcolor=\"#0102ff\" text=\"#")) << page;
    EXPECT_TRUE(page.EndsWith("><b>x</b></body></html>")) << page;
    EXPECT_NE(page.Find("link=\"#"), wxNOT_FOUND);
}

class HtmlViewTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // setLauncher returns the launcher it replaces, which is kept for TearDown.
        previous = uw::HtmlView::setLauncher(
            [this](const ulvo::String& address)
            {
                launched.push_back(address);
                return true;
            });
    }
    void TearDown() override
    {
        // The recording launcher refers to this fixture, so it must not stay installed once the
        // test is over.
        uw::HtmlView::setLauncher(previous);
        ShownFrameFixture::TearDown();
    }

    std::vector<ulvo::String> launched;
    uw::HtmlView::Launcher previous;
};

TEST_F(HtmlViewTest, ClickedLinksFollowThePolicy)
{
    auto* view = new uw::HtmlView(frame);
    view->SetPage("<a href='x'>x</a>");
    for (const char* target :
         {"HTTP://x", "mailto:a@b", "http-foo:y", "file:///etc/hostname", "javascript:z"})
        view->OnLinkClicked(wxHtmlLinkInfo(target));
    EXPECT_EQ(launched, (std::vector<ulvo::String>{"HTTP://x", "mailto:a@b"}));
    // The three refused links are not opened in the view either.
    EXPECT_TRUE(view->GetOpenedPage().empty());

    // Remote content may not load images by relative name or from files. Local content may load
    // the relative one, but a file address is blocked as a page even then.
    view->setRemoteContent(true);
    EXPECT_EQ(view->OnOpeningURL(wxHTML_URL_IMAGE, "file:///etc/hostname", nullptr), wxHTML_BLOCK);
    EXPECT_EQ(view->OnOpeningURL(wxHTML_URL_IMAGE, "picture.png", nullptr), wxHTML_BLOCK);
    view->setRemoteContent(false);
    EXPECT_EQ(view->OnOpeningURL(wxHTML_URL_IMAGE, "picture.png", nullptr), wxHTML_OPEN);
    EXPECT_EQ(view->OnOpeningURL(wxHTML_URL_PAGE, "file:///etc/hostname", nullptr), wxHTML_BLOCK);
}

// With one argument the shown HTML is also what gets printed. A second argument replaces only the
// printed part, so the view still shows "shown".
TEST_F(HtmlViewTest, PrintFrameKeepsSourceAndPrintableApart)
{
    auto* print = new uw::HtmlPrintFrame(frame, "Report");
    print->setHtml("<p>shown</p>");
    EXPECT_EQ(print->printable(), "<p>shown</p>");
    print->setHtml("<p>shown</p>", "<p>printed</p>");
    EXPECT_EQ(print->printable(), "<p>printed</p>");
    // The first Trim cuts white space on the right, the second on the left.
    EXPECT_EQ(print->view()->ToText().Trim().Trim(false), "shown");
    EXPECT_EQ(print->closeButton()->GetLabel(), "&Close");
    print->Destroy();
}

// Binary mode keeps line ends as they are, so the comparison is byte for byte. A file that cannot
// be opened gives an empty string.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(HtmlViewTest, SavedHtmlIsUtf8WithItsCharsetAndFailuresAreReported)
{
    ulvo::testing::ScratchFolder folder;
    auto* print = new uw::HtmlPrintFrame(frame, "Report");
    print->setHtml(
        L"<html><head><title>t</title></head><body>Gr\u00fc\u00dfe \u20ac \U0001F600</body></html>");
    const std::string path = folder / "report.html";
    ASSERT_TRUE(print->saveHtmlTo(path));
    // A charset declaration is added right after the head tag. The characters take two, two, three
    // and four bytes in UTF-8. The literal is split after \x9f because the "e" that follows would
    // otherwise be read as another hex digit.
    EXPECT_EQ(readBytes(path), "<html><head><meta charset=\"utf-8\"><title>t</title></head><body>"
                               "Gr\xc3\xbc\xc3\x9f"
                               "e \xe2\x82\xac \xf0\x9f\x98\x80</body></html>");

    // This HTML already declares its charset, so it has to be saved unchanged, without a second
    // declaration.
    print->setHtml("<meta charset='utf-8'><p>kept</p>");
    ASSERT_TRUE(print->saveHtmlTo(path));
    EXPECT_EQ(readBytes(path), "<meta charset='utf-8'><p>kept</p>");

    uw::msgbox::SuppressMessageBoxes quiet;
    // The folder "missing" does not exist, so the write fails. The call returns false and its
    // message is read back from pendingMessage.
    EXPECT_FALSE(print->saveHtmlTo(folder / "missing/report.html"));
    EXPECT_NE(uw::msgbox::pendingMessage().Find("Cannot write file"), wxNOT_FOUND)
        << uw::msgbox::pendingMessage();
    print->Destroy();
}

} // namespace
