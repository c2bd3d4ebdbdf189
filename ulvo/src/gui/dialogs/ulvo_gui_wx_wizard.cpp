/*
 * Leads the user through linked pages held in a PageContainer. Next and Back record the direction,
 * validate the current page, ask for its consent and then change pages through setPage, which
 * notifies both pages and refreshes the buttons; Next on a page without a successor accepts the
 * dialog instead. Pages are added first, then layoutWizard creates and arranges the buttons, and
 * run shows the first page and enters the modal loop. Page links may be set before the buttons
 * exist, as updateButtons does nothing until then.
 */
#include "ulvo_gui_wx_wizard.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_pagecontainer.h"
#include "ulvo_stringarg.h"

#include <wx/containr.h>
#include <wx/sizer.h>
#include <wx/textwrapper.h>

namespace ulvo::gui::wx
{

namespace
{

// Collects the pieces that wxTextWrapper hands out into one string with line breaks. The string is
// not cleared between calls, so each text needs a fresh object, as wrapText makes.
class TextWrapping : public wxTextWrapper
{
public:
    String wrap(wxWindow* window, const String& text, int width)
    {
        Wrap(window, text, width);
        return m_text;
    }

protected:
    void OnOutputLine(const wxString& line) override { m_text += line; }
    void OnNewLine() override { m_text += '\n'; }

private:
    String m_text;
};

} // namespace

WizardPage::WizardPage(Wizard* wizard) : Panel(wizard, 0L), m_wizard(wizard) {}

// Linking A to B and B to C is enough for both directions: Back on C leads to B. The update at the
// end turns Finish into Next when the current page gains a successor.
void WizardPage::setNextPage(WizardPage* page)
{
    m_next = page;
    if (page)
        page->m_previous = this;
    m_wizard->updateButtons();
}

// Makes this page the last one, so its Next button reads Finish after the update.
void WizardPage::clearNextPage()
{
    m_next = nullptr;
    m_wizard->updateButtons();
}

void WizardPage::goNext()
{
    // Set before the move, like in the Next button's handler, so that page callbacks can already
    // read the direction.
    m_wizard->m_forward = true;
    m_wizard->goNext();
}

Wizard::Wizard(wxWindow* parent, const wxString& title)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxString())
{
    m_pages = new PageContainer(this);
    Bind(wxEVT_UPDATE_UI, &Wizard::onUpdateUI, this);
    // Where the application sends idle and UI update events only to windows that ask for them,
    // these styles keep onUpdateUI being called.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE | wxWS_EX_PROCESS_UI_UPDATES);
    setDestroyOnClose(true);
}

Wizard::~Wizard() = default;

void Wizard::addPage(WizardPage* page)
{
    m_pages->addPage(page);
}

int Wizard::pageCount() const
{
    return m_pages->pageCount();
}

WizardPage* Wizard::currentPage() const
{
    // Comes out null when the container's page is not a WizardPage, so callers have to test it.
    return dynamic_cast<WizardPage*>(m_pages->currentPage());
}

bool Wizard::isLastPage() const
{
    return getNextPage() == nullptr;
}

void Wizard::createButtons()
{
    m_back = new Button(this, translate("< &Back"), 0, wxID_BACKWARD);
    m_next = new Button(this, nextLabel(), 0, wxID_FORWARD);
    m_cancel = new Button(this, translate("&Cancel"), 0, wxID_CANCEL);
    m_back->clicked.connect(this,
                            [this]
                            {
                                m_forward = false;
                                goBack();
                            });
    m_next->clicked.connect(this,
                            [this]
                            {
                                m_forward = true;
                                goNext();
                            });
    m_cancel->clicked.connect(this, [this] { reject(); });
    updateButtons();
}

void Wizard::layoutWizard()
{
    // Creates only what is still missing.
    if (!m_back)
        createButtons();
    if (!m_divider)
        m_divider = new LabelDivider(this, String());
    const int s = static_cast<int>(ScaleForDpi(this, 5));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const int gap = StandardSpacing();
    row->AddSpacer(s);
    row->AddStretchSpacer(1);
    row->Add(m_back, 0, wxEXPAND);
    row->AddSpacer(gap);
    row->Add(m_next, 0, wxEXPAND);
    row->AddSpacer(2 * s);
    // Hiding Cancel keeps its space, so Back and Next do not move.
    row->Add(m_cancel, 0, wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    row->Add(s, s);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_pages, 1, wxEXPAND);
    column->Add(m_divider, 0, wxEXPAND);
    column->AddSpacer(s);
    column->Add(row, 0, wxEXPAND);
    column->Add(s, s);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(column, 1, wxEXPAND);
    SetSizer(top);
    SetSize(ScaleSizeForDpi(this, wxSize(640, 480)));
    Centre(wxBOTH);
}

void Wizard::showFirstPage()
{
    setPage(getFirstPage());
}

int Wizard::run()
{
    showFirstPage();
    return ShowModal();
}

String Wizard::wrapText(wxWindow* window, const String& text)
{
    return TextWrapping().wrap(window, text, static_cast<int>(ScaleForDpi(window, 480)));
}

// The old page is told before the switch and the new one after it. Setting the page that is
// already current sends no onPageLeft, but enters it again with itself as the previous page.
void Wizard::setPage(WizardPage* page)
{
    WizardPage* old = currentPage();
    if (old && old != page)
        old->onPageLeft(page);
    m_pages->setCurrentPage(page);
    if (page)
        page->onPageShown();
    // onPageShown may itself have turned to another page; the nested call has then done the rest
    // for that page. A null page also ends here.
    if (!page || m_pages->currentPage() != page)
        return;
    page->onPageEntered(old);
    updateButtons();
    // The page's controls take the focus only once they are realized, after the key that may have
    // turned the page.
    CallAfter(
        [self = GuardedPtr<Wizard>(this), page]
        {
            // The wizard may be gone or on another page by the time this runs, so the page is only
            // compared until it proves current.
            if (self && self->currentPage() == page)
                self->keepFocusOn(page);
        });
    page->Refresh();
    Refresh();
    Update();
}

// The focus left on the page that went, or on the Back button the first page disabled, would leave
// the keys nowhere: the page's first control takes it.
void Wizard::keepFocusOn(WizardPage* page)
{
    const wxWindow* focus = FindFocus();
    if (focus != nullptr && wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == this && focus->IsEnabled() &&
        focus->IsShownOnScreen())
        return;
    // With no child remembered, the search begins at the page's first child.
    wxWindow* remembered = nullptr;
    wxSetFocusToChild(page, &remembered);
}

WizardPage* Wizard::getNextPage() const
{
    const WizardPage* page = currentPage();
    return page ? page->nextPage() : nullptr;
}

WizardPage* Wizard::getPrevPage() const
{
    const WizardPage* page = currentPage();
    return page ? page->previousPage() : nullptr;
}

WizardPage* Wizard::getFirstPage() const
{
    return dynamic_cast<WizardPage*>(m_pages->firstPage());
}

String Wizard::nextLabel() const
{
    return translate("&Next >");
}

String Wizard::finishLabel() const
{
    return translate("Fi&nish");
}

void Wizard::updateNextLabel()
{
    if (!m_next)
        return;
    const String wanted = getNextPage() ? nextLabel() : finishLabel();
    // Runs on each UI update event, so the label is set only when it really changes.
    if (m_next->GetLabel() != wanted)
        m_next->SetLabel(wanted);
}

void Wizard::onUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
    updateButtons();
}

// Values are transferred only when validation succeeded.
bool Wizard::pageValidates(WizardPage* page)
{
    return page->Validate() && page->TransferDataFromWindow();
}

bool Wizard::goNext()
{
    WizardPage* page = currentPage();
    if (!page || !pageValidates(page) || !page->canGoNext())
        return false;
    // Read after canGoNext, so a page can still choose its successor there.
    WizardPage* next = getNextPage();
    if (!next)
    {
        accept();
        return true;
    }
    setPage(next);
    next->TransferDataToWindow();
    return true;
}

// Going back validates the page as well, so invalid input holds the user on it in both directions.
// The first page has no previous one and gives false.
bool Wizard::goBack()
{
    WizardPage* page = currentPage();
    WizardPage* previous = getPrevPage();
    if (!page || !previous || !pageValidates(page) || !page->canGoBack())
        return false;
    setPage(previous);
    previous->TransferDataToWindow();
    return true;
}

void Wizard::updateButtons()
{
    // Testing Next alone is enough, since createButtons makes all three buttons before it calls
    // this.
    if (!m_next)
        return;
    updateNextLabel();
    WizardPage* page = currentPage();
    m_back->Enable(page && getPrevPage() && page->isBackEnabled());
    m_next->Enable(page && page->isNextEnabled());
}

void Wizard::reject()
{
    // Without a current page nothing can object, and the dialog is rejected at once.
    WizardPage* page = currentPage();
    if (!page || page->canCancel())
        Dialog::reject();
}

} // namespace ulvo::gui::wx
