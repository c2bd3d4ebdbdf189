#pragma once
// A small tool frame showing an HTML report with page set-up, preview, print and close buttons
// (Escape closes it too), and a context menu to copy the text or the HTML and to save the HTML. All print
// frames share one printing object, so page settings carry over from one report to the next.
#include "ulvo_gui_wx_frame.h"
#include "ulvo_string.h"

class wxHtmlEasyPrinting;
class wxMouseEvent;
class wxContextMenuEvent;

namespace ulvo::gui::wx
{

class Button;
class HtmlView;

// The HTML as UTF-8 with a charset declaration (added at the head when it has none).
std::string htmlAsUtf8Document(const String& html);

class HtmlPrintFrame : public Frame
{
public:
    HtmlPrintFrame(wxWindow* parent, const String& title);

    // An empty printable text prints, copies and saves the source.
    void setHtml(const String& source, const String& printable = String());

    static wxHtmlEasyPrinting& printing();

    void copyHtml();
    // Asks for a file, then saveHtmlTo.
    void saveHtml();
    // Writes the printable text as UTF-8; a failure is shown in the error box. True when written.
    bool saveHtmlTo(const String& path);

    HtmlView* view() const { return m_view; }
    const String& source() const { return m_source; }
    const String& printable() const { return m_printable; }
    Button* pageSetupButton() const { return m_pageSetup; }
    Button* previewButton() const { return m_preview; }
    Button* printButton() const { return m_print; }
    Button* closeButton() const { return m_close; }

private:
    void onViewRightUp(wxMouseEvent& event);
    void onContextMenu(wxContextMenuEvent& event);
    void showMenu(bool full);

    HtmlView* m_view = nullptr;
    Button* m_pageSetup = nullptr;
    Button* m_preview = nullptr;
    Button* m_print = nullptr;
    Button* m_close = nullptr;
    String m_source;
    String m_basePath;
    String m_printable;
};

} // namespace ulvo::gui::wx
