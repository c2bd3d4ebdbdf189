#pragma once
// Shows and edits the published properties of the view the user works in: when the keyboard focus
// moves into another view, that view describes its properties into a fresh model, which the grid
// shows; edits go straight to the view. One per run.
#include "workspace_apppanel.h"
#include "workspace_singleton.h"

#include "ulvo_guarded.h"
#include "ulvo_propertymodel.h"
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{
class PropertyGridPanel;
}

class PropertiesPanel : public AppPanel, public AppPanelSingletonMixin<PropertiesPanel>
{
public:
    explicit PropertiesPanel(wxWindow* parent);
    ~PropertiesPanel() override;

    // The one panel, made on first use under the application's top window.
    static PropertiesPanel* instance();
    // The one panel when it exists, else none.
    static PropertiesPanel* existing() { return AppPanelSingletonMixin<PropertiesPanel>::instance(); }

    void serialize(ulvo::Archive& archive) override;
    void SetFocus() override;

    // Builds the view's properties afresh; for the shown view the grid keeps its place.
    void showView(AppPanel* view);
    void setModel(ulvo::PropertyModel* model);
    AppPanel* shownView() const { return m_shownView; }
    ulvo::PropertyModel* model() const { return m_model.get(); }
    ulvo::gui::wx::PropertyGridPanel* gridPanel() const { return m_gridPanel; }

private:
    void onFocusChanged(wxWindow* previous, wxWindow* now);
    void runDeferredUpdate();
    bool holds(const wxWindow* window) const;

    ulvo::RCPtr<ulvo::PropertyModel> m_model;
    ulvo::gui::wx::PropertyGridPanel* m_gridPanel = nullptr;
    // The view whose destruction signal this panel listens to.
    ulvo::GuardedPtr<AppPanel> m_watchedView;
    bool m_updatePending = false;
    ulvo::Signal<> m_updateSignal;
    AppPanel* m_shownView = nullptr;
};
