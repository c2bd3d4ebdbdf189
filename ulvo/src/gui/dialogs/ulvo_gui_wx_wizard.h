#pragma once
// The program's multi-step dialog: pages chained by previous and next links, each validating
// itself before the wizard moves on and deciding which buttons are enabled; Next becomes
// Finish on the last page.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_string.h"

namespace ulvo::gui::wx
{

class Button;
class LabelDivider;
class PageContainer;
class Wizard;

class WizardPage : public Panel
{
public:
    explicit WizardPage(Wizard* wizard);

    virtual bool canGoNext() { return true; }
    virtual bool canGoBack() { return true; }
    virtual bool isNextEnabled() { return true; }
    virtual bool isBackEnabled() { return true; }
    // Right after the container was asked to show the page.
    virtual void onPageShown() {}
    virtual void onPageEntered(WizardPage* previous) {}
    virtual void onPageLeft(WizardPage* next) {}
    virtual bool canCancel() { return true; }

    // Also makes this page the next one's previous page.
    void setNextPage(WizardPage* page);
    void clearNextPage();
    // For controls whose action means "continue".
    void goNext();

    Wizard* wizard() const { return m_wizard; }
    WizardPage* previousPage() const { return m_previous; }
    WizardPage* nextPage() const { return m_next; }

private:
    Wizard* m_wizard;
    WizardPage* m_previous = nullptr;
    WizardPage* m_next = nullptr;
};

// Typed access to the owning wizard.
template<class W>
class TWizardPage : public WizardPage
{
public:
    explicit TWizardPage(W* wizard) : WizardPage(wizard) {}
    W* wizard() const { return static_cast<W*>(WizardPage::wizard()); }
};

class Wizard : public Dialog
{
public:
    Wizard(wxWindow* parent, const wxString& title);
    ~Wizard() override;

    void addPage(WizardPage* page);
    int pageCount() const;
    WizardPage* currentPage() const;
    bool isLastPage() const;
    // Derived wizards call it once after adding their pages.
    void layoutWizard();
    void showFirstPage();
    int run();
    static String wrapText(wxWindow* window, const String& text);

    virtual void setPage(WizardPage* page);
    virtual WizardPage* getNextPage() const;
    virtual WizardPage* getPrevPage() const;
    virtual WizardPage* getFirstPage() const;
    virtual void updateNextLabel();
    virtual String nextLabel() const;
    virtual String finishLabel() const;
    virtual void onUpdateUI(wxUpdateUIEvent& event);
    virtual bool goNext();
    virtual bool goBack();
    virtual void updateButtons();

    // Refused while the current page says it cannot be cancelled.
    void reject() override;

    Button* backButton() const { return m_back; }
    Button* nextButton() const { return m_next; }
    Button* cancelButton() const { return m_cancel; }
    PageContainer* pageContainer() const { return m_pages; }
    // False when the last move was asked for by Back.
    bool movingForward() const { return m_forward; }

private:
    friend class WizardPage;

    void createButtons();
    void keepFocusOn(WizardPage* page);
    // The page validates its controls and hands their values over.
    static bool pageValidates(WizardPage* page);

    PageContainer* m_pages = nullptr;
    LabelDivider* m_divider = nullptr;
    Button* m_back = nullptr;
    Button* m_next = nullptr;
    Button* m_cancel = nullptr;
    bool m_forward = true;
};

} // namespace ulvo::gui::wx
