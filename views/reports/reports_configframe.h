#pragma once
// The frame both report dialogs share: "Title" above a tab control holding the "Setup" page and
// the "&Ok" button below; and the "Double click action" section with its four controls.
#include "reports_support.h"

#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_scopedconnection.h"

class AppPanel;
class ReportView;
class wxSizer;

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class Dialog;
class DivBoxSizer;
class Panel;
class TabControl;
class TextEdit;
} // namespace ulvo::gui::wx

class ReportConfigFrame
{
public:
    // The title follows the view both ways.
    ReportConfigFrame(ulvo::gui::wx::Dialog& dialog, AppPanel& view);

    // The page's controls are laid out by the caller; this lays out the frame around them.
    void layOut(const wxSize& size);

    ulvo::gui::wx::TextEdit* title = nullptr;
    ulvo::gui::wx::TabControl* tabs = nullptr;
    ulvo::gui::wx::Panel* page = nullptr;
    ulvo::gui::wx::Button* ok = nullptr;

private:
    ulvo::gui::wx::Dialog& m_dialog;
    bool m_loading = false;
    ulvo::ScopedConnection m_titleChanged;
};

class ReportDClickSection
{
public:
    ReportDClickSection(wxWindow* page, const ReportDClickSettings& current);
    // After every control is loaded, so that loading changes nothing: each control writes its
    // value to the view the moment it changes.
    void connect(ulvo::GuardedObject* receiver, ReportView& view);

    ulvo::gui::wx::DataBoundComboBox<DClickSetCursor>* setCursor = nullptr;
    ulvo::gui::wx::CheckBox* centre = nullptr;
    ulvo::gui::wx::DataBoundComboBox<DClickZoom>* zoom = nullptr;
    ulvo::gui::wx::CheckBox* select = nullptr;
    ulvo::gui::wx::DivBoxSizer* sizer = nullptr;
};

// A label in front of its stretched control, as one line of a section.
wxSizer* reportLabelLine(wxWindow* parent, const wchar_t* label, wxWindow* control);
// A combo over an enumeration's texts, the current value selected.
template<class E>
ulvo::gui::wx::DataBoundComboBox<E>* reportEnumCombo(wxWindow* parent, E current)
{
    auto* combo = new ulvo::gui::wx::DataBoundComboBox<E>(parent);
    combo->fillFromLabels(ulvo::gui::wx::enumLabelsOf<E>(), current);
    return combo;
}
