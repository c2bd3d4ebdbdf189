#pragma once
// The gradient editor with its node controls: the selected node's index, colour, position and
// mid point, and buttons that add and delete nodes; and the modal dialog around it.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_gradienteditor.h"
#include "ulvo_gui_wx_panel.h"

namespace ulvo::gui::wx
{

class Button;
class ColourPicker;
class SpinBox;
class SpinKnobEdit;

class GradientEditorPanel : public Panel
{
public:
    explicit GradientEditorPanel(wxWindow* parent);

    void setGradient(const Gradient& gradient);
    const Gradient& gradient() const { return m_editor->gradient(); }
    void refreshControls();

    GradientEditor* editor() const { return m_editor; }
    SpinBox* nodeIndex() const { return m_index; }
    ColourPicker* nodeColour() const { return m_colour; }
    SpinKnobEdit* position() const { return m_position; }
    SpinKnobEdit* midPoint() const { return m_midPoint; }
    Button* addButton() const { return m_add; }
    Button* deleteButton() const { return m_delete; }

private:
    bool isInnerSelection() const;
    void onPositionChanged(double position);
    void onMidPointChanged(double midPoint);

    GradientEditor* m_editor = nullptr;
    SpinBox* m_index = nullptr;
    ColourPicker* m_colour = nullptr;
    SpinKnobEdit* m_position = nullptr;
    SpinKnobEdit* m_midPoint = nullptr;
    Button* m_add = nullptr;
    Button* m_delete = nullptr;
    // Set while the controls are filled from the editor, so that they do not write back.
    bool m_refreshing = false;
};

class GradientEditorDialog : public Dialog
{
public:
    GradientEditorDialog(wxWindow* parent, const String& title);

    GradientEditorPanel& panel() const { return *m_panel; }

private:
    GradientEditorPanel* m_panel = nullptr;
};

} // namespace ulvo::gui::wx
