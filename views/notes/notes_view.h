#pragma once
// The notes view: free text kept beside the analysis views of a work page, in a borderless rich
// text area with its own font size and colours. The text is saved with the layout, not with a log.
#include "workspace_apppanel.h"

#include "ulvo_guarded.h"
#include "ulvo_property.h"
#include "ulvo_refcount.h"
#include "ulvo_smartcolour.h"

#include <wx/richtext/richtextctrl.h>

class NotesViewConfigDialog;

// The view's text area. Keys that edit text stay with it rather than reaching accelerators; on
// GTK the frame's key hook asks the same question of the focused text entry.
class RichTextCtrl : public wxRichTextCtrl
{
public:
    RichTextCtrl(wxWindow* parent, long style);
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // False for keys the control keeps, as the pre-processing test of the toolkit answers it.
    static bool shouldPreProcessKey(const wxKeyEvent& event);
};

class NotesViewBase : public AppPanel
{
public:
    static constexpr int kLeastFontSize = 8;
    static constexpr int kMostFontSize = 24;

    explicit NotesViewBase(wxWindow* parent);
    ~NotesViewBase() override;

    void defineProperties(ulvo::PropertyModel& model) override;
    void serialize(ulvo::Archive& archive) override;
    void selectAll() override;
    void selectNone() override;
    void cut() override;
    void copy() override;
    void paste() override;
    // Always handled, also when nothing was selected.
    bool deleteSelection() override;
    void refreshView() override;
    void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    // One dialog per view, moved beside the view each time.
    void configure() override;
    virtual void spareHook() {}
    virtual void onTextChanged() {}

    void applyColours();
    unsigned fontSize() const;
    // A size below 1 is taken as 1: the toolkit refuses smaller fonts.
    void setFontSize(unsigned size);
    void setBackgroundColour(const ulvo::gui::wx::SmartColour& colour);
    void setTextColour(const ulvo::gui::wx::SmartColour& colour);
    const ulvo::gui::wx::SmartColour& backgroundColour() const { return m_backgroundColour; }
    const ulvo::gui::wx::SmartColour& textColour() const { return m_textColour; }

    RichTextCtrl* textCtrl() const { return m_textCtrl; }
    NotesViewConfigDialog* configDialog() const { return m_configDialog.get(); }

private:
    // Colours the properties panel changes in place reach the view through it.
    class ColourFollower : public ulvo::gui::wx::IColourObserver
    {
    public:
        explicit ColourFollower(NotesViewBase& view) : m_view(view) {}
        void onColourChanged(ulvo::gui::wx::IColourSource*) override { m_view.applyColours(); }

    private:
        NotesViewBase& m_view;
    };

    void markModified();

    RichTextCtrl* m_textCtrl = nullptr;
    ulvo::gui::wx::SmartColour m_backgroundColour;
    ulvo::gui::wx::SmartColour m_textColour;
    ulvo::GuardedPtr<NotesViewConfigDialog> m_configDialog;
    ColourFollower m_follower{*this};
    bool m_applying = false;
};

class NotesView : public NotesViewBase
{
public:
    explicit NotesView(wxWindow* parent) : NotesViewBase(parent) {}

    // The text in the child element "text", after the common part and the properties.
    void serialize(ulvo::Archive& archive) override;
};

wxWindow* createNotesView(wxWindow* parent);

// The font size property: whole points between the two bounds; a value that is no number
// writes nothing.
ulvo::RCPtr<ulvo::Property> makeFontSizeProperty(const ulvo::String& key, const ulvo::String& title,
                                                 NotesViewBase* view, const ulvo::String& description);

// "NotesView" for layouts; start-up and the test programs call it once.
void registerNotesTypes();
