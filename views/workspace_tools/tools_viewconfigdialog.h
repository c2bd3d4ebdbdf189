#pragma once
// A view's modeless configuration dialog with tabbed pages: the title edit that follows the
// view's title both ways, the tab control, and the OK button under the pages; for a view that
// shows one panel, the dialog over the view and its panel and the pages that edit the panel live.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_textedit.h"

#include <initializer_list>
#include <utility>

class wxSizer;

namespace ulvo::gui::wx
{
class TabControl;
}

namespace ryn
{

class ViewConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    ulvo::gui::wx::TextEdit& titleEdit() { return *m_title; }
    ulvo::gui::wx::TabControl& tabs() { return *m_tabs; }

protected:
    // The title edit, then the tab control the pages are made in.
    ViewConfigDialog(wxWindow* parent, const ulvo::String& caption, long style, const ulvo::String& title);

    // Each page under its translated title, in order.
    void addPages(std::initializer_list<std::pair<wxWindow*, const wchar_t*>> pages);
    // The edit and the view's title (setTitle and titleChanged) follow each other.
    template<class View>
    void followTitle(View& view)
    {
        m_title->textChanged.connect(&view, [&view](const ulvo::String& title) { view.setTitle(title); });
        view.titleChanged.connect(m_title, [this](const ulvo::String& title) { m_title->setText(title); });
    }
    // The title's row above the tabs and the OK button's under them, the dialog fitted round.
    void layOut(wxSizer* titleRow, wxWindow* ok);

    ulvo::gui::wx::TextEdit* m_title = nullptr;
    ulvo::gui::wx::TabControl* m_tabs = nullptr;
};

// A page that writes each edit into the view's panel at once and loads its controls from it again.
template<class Target>
class ConfigPage : public ulvo::gui::wx::Panel
{
public:
    virtual void reload() = 0;

protected:
    ConfigPage(wxWindow* parent, Target& panel) : ulvo::gui::wx::Panel(parent, 0), m_panel(panel) {}
    Target& panel() { return m_panel; }

private:
    Target& m_panel;
};

// The dialog of a view whose `panel()` its pages edit.
template<class View, class Target>
class PanelConfigDialog : public ViewConfigDialog
{
public:
    View& view() { return m_view; }
    Target& panel() { return m_panel; }

protected:
    PanelConfigDialog(wxWindow* parent, const ulvo::String& caption, long style, View& view)
        : ViewConfigDialog(parent, caption, style, view.getTitle()), m_view(view), m_panel(view.panel())
    {
    }
    // Every page in order, then the title.
    void reloadPages(std::initializer_list<ConfigPage<Target>*> pages)
    {
        for (ConfigPage<Target>* page : pages)
            page->reload();
        m_title->setText(m_view.getTitle());
    }

    View& m_view;
    Target& m_panel;
};

} // namespace ryn
