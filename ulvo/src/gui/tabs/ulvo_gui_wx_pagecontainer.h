#pragma once
// Two ways of showing one of several children at a time: a panel that owns page windows and
// keeps the current one filling it, and a sizer that lays out only its current item.
#include "ulvo_gui_wx_panel.h"

#include <wx/sizer.h>

#include <vector>

namespace ulvo::gui::wx
{

class PageContainer : public Panel
{
public:
    explicit PageContainer(wxWindow* parent);
    ~PageContainer() override;

    // The page becomes a child of the container; the first one is shown, later ones hidden.
    void addPage(wxWindow* page);
    // Null hides the current page; a window that is not a page changes nothing.
    void setCurrentPage(wxWindow* page);
    // Negative hides the current page; an index past the end changes nothing.
    void setCurrentPageIndex(int index);
    wxWindow* currentPage() const { return m_current; }
    int currentPageIndex() const;
    wxWindow* firstPage() const { return m_pages.empty() ? nullptr : m_pages.front(); }
    bool hasPage(const wxWindow* page) const;
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    void destroyAllPages();

    // A page destroyed by somebody else is forgotten, shown or not.
    void RemoveChild(wxWindowBase* child) override;

protected:
    wxSize DoGetBestSize() const override;

private:
    void resizePage(wxWindow* page, int flags);
    void onSize(wxSizeEvent& event);
    void resizeWorkaround();

    std::vector<wxWindow*> m_pages;
    wxWindow* m_current = nullptr;
    wxSize m_settledSize{0, 0};
    bool m_sized = false;
};

class IEnable
{
public:
    virtual ~IEnable() = default;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

class PageContainerSizer : public wxSizer, public IEnable
{
public:
    PageContainerSizer() = default;
    ~PageContainerSizer() override = default;

    wxSizerItem* addWindow(wxWindow* window);
    wxSizerItem* addSizer(wxSizer* sizer);
    void setCurrentItem(wxSizerItem* item);
    void setCurrentWindow(wxWindow* window);
    void setCurrentSizer(wxSizer* sizer);
    wxSizerItem* currentItem() const { return m_current; }

    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;

    bool Remove(wxSizer* sizer) override;
    bool Remove(int index) override;
    bool Detach(wxWindow* window) override;
    bool Detach(wxSizer* sizer) override;
    bool Detach(int index) override;
    void Clear(bool deleteWindows = false) override;
    wxSize CalcMin() override;
    void RepositionChildren(const wxSize& minSize) override;
    void ShowItems(bool show) override;
    bool AreAnyItemsShown() const override;
    wxSizerItem* DoInsert(size_t index, wxSizerItem* item) override;

private:
    void forgetIfCurrent(const wxSizerItem* item);
    void relayoutContainer();

    wxSizerItem* m_current = nullptr;
    bool m_shown = true;
    bool m_enabled = true;
};

} // namespace ulvo::gui::wx
