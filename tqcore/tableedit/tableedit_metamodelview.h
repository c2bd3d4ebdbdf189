#pragma once
// The base of every window that shows one table model: the binding to the model, selections
// linked between the views of one model, the table keyboard and its increments.
#include "tableedit_kbdcontroller.h"
#include "tableedit_kbddelegate.h"

#include "table_imetamodel.h"
#include "table_metaselection.h"
#include "workspace_apppanel.h"

#include "ulvo_guarded.h"
#include "ulvo_propertypolicies.h"

class MetaModelProxy;
class wxKeyEvent;

enum class SelectionLinkMode : int
{
    Default = 0,
    Enabled = 1,
    Disabled = 2,
};

void fillEnumLabels(ulvo::EnumLabelTable<SelectionLinkMode>& table);

class MetaModelView : public AppPanel, public IKbdDelegate
{
public:
    explicit MetaModelView(wxWindow* parent);
    ~MetaModelView() override;

    virtual void setLinkMode(SelectionLinkMode mode);
    virtual MetaSelection& selection() = 0;
    virtual void setSelection(const MetaSelection& selection) = 0;
    virtual void moveCurrent(int dx, int dy) = 0;
    virtual void extendSelection(int dx, int dy) = 0;
    virtual void clearWeights() = 0;
    virtual void selectEdge(int dx, int dy) = 0;
    virtual void extendToEdge(int dx, int dy) = 0;
    virtual void selectRows() = 0;
    virtual void selectColumns() = 0;
    virtual MetaModelProxy* proxy() = 0;
    void selectAll() override = 0;
    void selectNone() override = 0;

    void setModel(IMetaModel* model);
    IMetaModel* model() const { return m_model.get(); }
    const ulvo::String& modelName() const { return m_modelName; }
    bool isLinkEnabled() const;
    void propagateSelection();
    SelectionLinkMode linkMode() const { return m_linkMode; }
    KbdController& keyboard() { return m_keyboard; }

    // AppPanel
    void defineProperties(ulvo::PropertyModel& model) override;
    void serialize(ulvo::Archive& archive) override;
    void popupContextMenu(wxContextMenuEvent&) override {}

    // IKbdDelegate
    bool onExtend(int dx, int dy, bool) override;
    bool onMoveCurrent(int dx, int dy, bool) override;
    bool onArrow(int dx, int dy, bool) override;
    bool onExtendToEdge(int dx, int dy, bool) override;
    bool onJumpToEdge(int dx, int dy, bool) override;
    bool onIncrement(int sign, int size, bool real) override;
    bool onClear() override;
    bool onBeginEdit(const ulvo::String& text, wxWindow*& editor) override;
    bool onNavigate(wxNavigationKeyEvent& event) override;
    wxWindow* window(wxPoint* position) override;

private:
    void onKeyDown(wxKeyEvent& event);
    double smallIncrement() const { return m_keyboard.smallIncrement; }
    double largeIncrement() const { return m_keyboard.largeIncrement; }
    void setSmallIncrement(double value);
    void setLargeIncrement(double value);

    ulvo::GuardedPtr<IMetaModel> m_model;
    KbdController m_keyboard;
    ulvo::String m_modelName;
    SelectionLinkMode m_linkMode = SelectionLinkMode::Default;
};

// Steps or offsets the selected cells by an increment key's step, as the table views do.
void applyIncrement(IMetaModel& model, const MetaSelection& selection, const KbdController& keyboard,
                    int sign, int size, bool real);

// The title of a window working on the view: `withView` with the view's title, or `plain` for a
// view without one. Both pass through the translation hook.
ulvo::String viewWindowTitle(const wchar_t* plain, const wchar_t* withView, MetaModelView& view);
