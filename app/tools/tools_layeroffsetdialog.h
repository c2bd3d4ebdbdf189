#pragma once
// The modeless dialog that shifts one layer of the project in time or in distance against the
// others; every change goes to the layer at once. At most one is open in the process, and while
// it is open its layer is the one trace windows shift when dragged.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_refcount.h"

class AppProject;

namespace ryn
{
class DoubleEditValue;
class Layer;
class LogFile;
} // namespace ryn

namespace ulvo::gui::wx
{
class Button;
class RadioButton;
class SpinKnobEdit;
} // namespace ulvo::gui::wx

class LayerOffsetDialog : public ulvo::gui::wx::Dialog
{
public:
    LayerOffsetDialog(wxWindow* parent, AppProject* project, ryn::Layer* layer);
    ~LayerOffsetDialog() override;

    // The open one, none when none is.
    static LayerOffsetDialog* current();

    void loadFromLayer();
    void applyToLayer();
    void resetOffset();

    ryn::Layer* layer() const { return m_layer.get(); }
    ulvo::gui::wx::RadioButton* timeButton() const { return m_timeButton; }
    ulvo::gui::wx::RadioButton* distanceButton() const { return m_distanceButton; }
    ulvo::gui::wx::SpinKnobEdit* timeEdit() const { return m_timeEdit; }
    ulvo::gui::wx::SpinKnobEdit* distanceEdit() const { return m_distanceEdit; }
    ulvo::gui::wx::Button* resetButton() const { return m_resetButton; }

private:
    void buildControls();
    void connectProject();
    void updateEnabling();

    ulvo::GuardedPtr<AppProject> m_project;
    ulvo::GuardedPtr<ryn::Layer> m_layer;
    bool m_updating = false;
    ulvo::gui::wx::RadioButton* m_timeButton = nullptr;
    ulvo::gui::wx::RadioButton* m_distanceButton = nullptr;
    ulvo::gui::wx::SpinKnobEdit* m_timeEdit = nullptr;
    ulvo::gui::wx::SpinKnobEdit* m_distanceEdit = nullptr;
    ulvo::RCPtr<ryn::DoubleEditValue> m_timeValue;
    ulvo::RCPtr<ryn::DoubleEditValue> m_distanceValue;
    ulvo::gui::wx::Button* m_resetButton = nullptr;
};

// Replaces the open dialog with one for the layer, shown modeless.
LayerOffsetDialog* showLayerOffsetDialog(wxWindow* parent, AppProject* project, ryn::Layer* layer);

// Fills the project tree's layer offset entry; start-up calls it once.
void registerLayerOffsetDialog();
