/*
 * Shows an HTML report in a frame and prints, previews, copies or saves it. setHtml keeps two
 * texts: the view displays the source, while printing, Copy HTML and saving take the printable
 * one. The buttons work on the one printing object that every frame gets from printing(). Saving
 * passes through htmlAsUtf8Document, which works on a lower-case copy to find where the charset
 * declaration belongs.
 */
#include "ulvo_gui_wx_htmlprintframe.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_htmlview.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>
#include <wx/html/htmprint.h>
#include <wx/sizer.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

// Changes only the bytes A to Z, one for one. Multi-byte UTF-8 characters stay intact and the
// length is the same, so an offset found in the lower-case copy is valid in the original text.
std::string lowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    return text;
}

// Just after the opening tag `name` (with its attributes), or npos.
std::size_t afterOpeningTag(const std::string& lower, const std::string& name)
{
    std::size_t at = lower.find("<" + name);
    while (at != std::string::npos)
    {
        // The character after the name must end it, or a search for "head" would stop at a
        // "header" tag. With a bare header tag followed directly by a bare head tag, the hit at 0
        // is rejected for its "e", the one at 8 is accepted and 14 is returned. A name at the very
        // end of the text reads as a null character and is rejected too.
        const char next = at + name.size() + 1 < lower.size() ? lower[at + name.size() + 1] : '\0';
        if (next == '>' || next == ' ' || next == '\t' || next == '\r' || next == '\n')
        {
            const std::size_t close = lower.find('>', at);
            return close == std::string::npos ? close : close + 1;
        }
        at = lower.find("<" + name, at + 1);
    }
    return std::string::npos;
}

} // namespace

std::string htmlAsUtf8Document(const String& html)
{
    std::string text = toUtf8(html);
    const std::string lower = lowerAscii(text);
    if (lower.find("charset") != std::string::npos)
        return text;
    const std::string declaration = "<meta charset=\"utf-8\">";
    std::size_t at = afterOpeningTag(lower, "head");
    if (at == std::string::npos)
        at = afterOpeningTag(lower, "html");
    // The head tag is preferred, then the html tag; a text with neither gets the declaration at
    // its very start. A page that begins with a bare html tag and has no head gets it at offset 6.
    text.insert(at == std::string::npos ? 0 : at, declaration);
    return text;
}

HtmlPrintFrame::HtmlPrintFrame(wxWindow* parent, const String& title)
    : Frame(parent, title, ScaleSizeForDpi(parent, wxSize(800, 600)),
            wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT, "frame")
{
    setSettingsKey(String());
    // Only a frame that was not frozen yet is frozen here, and the same flag decides on the Thaw
    // at the end, so the two stay paired.
    const bool freeze = !IsFrozen();
    if (freeze)
        Freeze();
    SetBackgroundColour(SystemColour(wxSYS_COLOUR_BTNFACE));

    m_pageSetup = new Button(this, translate("Page &Setup..."));
    m_preview = new Button(this, translate("Print Pre&view..."));
    m_print = new Button(this, translate("&Print..."));
    m_close = new Button(this, translate("&Close"));

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    column->Add(page, 1, wxEXPAND | wxALL, 5);
    column->Add(row, 0, wxEXPAND | wxALL, 5);
    row->Add(m_pageSetup, 0, wxEXPAND | wxRIGHT, 5);
    row->Add(m_preview, 0, wxEXPAND | wxRIGHT, 5);
    row->Add(m_print, 0, wxEXPAND | wxRIGHT, 5);
    row->AddStretchSpacer();
    row->Add(m_close, 0, wxEXPAND);

    m_view = new HtmlView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxHW_SCROLLBAR_AUTO | wxBORDER_THEME, "htmlWindow");
    m_view->SetPage(m_source);
    page->Add(m_view, 1, wxEXPAND);
    SetSizer(column);
    Layout();
    Centre(wxBOTH);

    // Mouse events arrive at the window that shows the scrolled page, so the handler is bound
    // there and not on the frame.
    m_view->GetTargetWindow()->Bind(wxEVT_RIGHT_UP, &HtmlPrintFrame::onViewRightUp, this);
    Bind(wxEVT_CONTEXT_MENU, &HtmlPrintFrame::onContextMenu, this);
    setClosedByEscape(true);
    // The Close button ends up here as well. Destroy on a top-level window defers the deletion, so
    // the running handler can still finish.
    Bind(wxEVT_CLOSE_WINDOW,
         [this](wxCloseEvent& event)
         {
             event.Skip();
             Destroy();
         });

    m_pageSetup->clicked.connect(this,
                                 [this]
                                 {
                                     // The printing object is shared and outlives the frames, so
                                     // its parent may be another frame, even one already
                                     // destroyed. Each button therefore sets the parent before it
                                     // opens a dialog.
                                     printing().SetParentWindow(this);
                                     printing().PageSetup();
                                 });
    m_preview->clicked.connect(this,
                               [this]
                               {
                                   printing().SetParentWindow(this);
                                   printing().PreviewText(m_printable, m_basePath);
                               });
    m_print->clicked.connect(this,
                             [this]
                             {
                                 printing().SetParentWindow(this);
                                 printing().PrintText(m_printable, m_basePath);
                             });
    m_close->clicked.connect(this, [this] { Close(false); });

    wxPageSetupDialogData* setup = printing().GetPageSetupData();
    setup->SetMarginTopLeft(wxPoint(10, 10));
    setup->SetMarginBottomRight(wxPoint(10, 10));
    if (freeze)
        Thaw();
}

wxHtmlEasyPrinting& HtmlPrintFrame::printing()
{
    // Lives until exit; the toolkit's printing data must outlast every frame.
    static wxHtmlEasyPrinting* shared = new wxHtmlEasyPrinting("Printing", nullptr);
    return *shared;
}

void HtmlPrintFrame::setHtml(const String& source, const String& printable)
{
    m_source = source;
    m_printable = printable.empty() ? source : printable;
    m_basePath.clear();
    // Takes the view's file system back to its root, so that relative links in the new page do not
    // resolve against the folder of an earlier one. It must come before SetPage, which loads
    // images while it parses.
    m_view->GetParser()->GetFS()->ChangePathTo(wxString());
    m_view->SetPage(m_source);
}

void HtmlPrintFrame::copyHtml()
{
    // The locker closes the clipboard when it leaves scope. If the clipboard cannot be opened,
    // nothing is copied and no message appears.
    wxClipboardLocker locker;
    if (!locker)
        return;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxHTMLDataObject(m_printable));
}

void HtmlPrintFrame::saveHtml()
{
    const wxString path = wxFileSelector(translate("Save HTML"), wxString(), wxString(), ".html",
                                         "*.html|*.html", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, nullptr);
    // The path is empty when the user cancels.
    if (!path.empty())
        saveHtmlTo(path);
}

bool HtmlPrintFrame::saveHtmlTo(const String& path)
{
    try
    {
        // The conversion is inside the try block too, so an Exception from it is reported like a
        // failed write.
        const std::string bytes = htmlAsUtf8Document(m_printable);
        fs::writeFile(path, bytes.data(), bytes.size());
        return true;
    }
    catch (const Exception& error)
    {
        msgbox::AppErrorBox(error.message(), this);
        return false;
    }
}

void HtmlPrintFrame::onViewRightUp(wxMouseEvent& event)
{
    event.Skip();
    showMenu(true);
}

void HtmlPrintFrame::onContextMenu(wxContextMenuEvent&)
{
    showMenu(false);
}

void HtmlPrintFrame::showMenu(bool full)
{
    MenuPopup menu;
    menu.Append(translate("Copy"),
                [this]
                {
                    // wxHtmlWindow handles this command itself by copying the selected text, so
                    // the frame needs no text extraction of its own.
                    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
                    m_view->GetEventHandler()->ProcessEvent(copy);
                });
    if (full)
    {
        menu.Append(translate("Copy HTML"), [this] { copyHtml(); });
        menu.Append(translate("Save HTML"), [this] { saveHtml(); });
    }
    // PopupMenu returns only once the menu is dismissed, so a menu on the stack lives long enough.
    PopupMenu(&menu);
}

} // namespace ulvo::gui::wx
