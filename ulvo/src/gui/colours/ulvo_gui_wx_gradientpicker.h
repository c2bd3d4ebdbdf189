#pragma once
// The one control for choosing a gradient: a strip, the gradient's name in an editable field that
// completes typed names, and a "..." button opening the gradient picker dialog. It announces a
// change of the gradient with gradientChanged.
#include "ulvo_gui_wx_choicemodels.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"
#include "ulvo_smartgradient.h"

#include <memory>

class wxKeyEvent;
class wxMouseEvent;

namespace ulvo::gui::wx
{

class AutoCompleteHandler;
class Button;
class TextEdit;
struct GridCellRenderInfo;

class GradientPicker : public Panel
{
public:
    GradientPicker(wxWindow* parent, long style = 0);
    ~GradientPicker() override;

    // Loads an owner's value: picked like a user change, then its default is taken over and the
    // text selected.
    void setGradient(const SmartGradient& gradient);
    // A change is added to the recent gradients and announced.
    void pickGradient(const SmartGradient& gradient);
    SmartGradient gradient() const { return m_gradient; }
    virtual void setText(const String& text);
    void openDialog();

    TextEdit* textField() const { return m_text; }
    Panel* swatch() const { return m_swatch; }
    Button* button() const { return m_button; }
    AutoCompleteHandler& completion() const { return *m_completion; }
    // The size the dialog had when it last closed with OK; -1, -1 before. Kept apart from the
    // colour picker's.
    static wxSize rememberedDialogSize();
    static void forgetDialogSize();

    Signal<const SmartGradient&> gradientChanged;
    String dialogTitle;
    bool passTab = true;

protected:
    // The strip shows no focus, so a focus change needs no redraw.
    void onFocusChanged(wxWindow*, wxWindow*) override {}

private:
    // Repaints the picker when the followed gradient changes; a member, since the picker's own
    // gradientChanged is the signal.
    class Observer : public IGradientObserver
    {
    public:
        explicit Observer(GradientPicker& picker) : m_picker(picker) {}
        void gradientChanged(IGradientSource*) override { m_picker.repaint(); }

    private:
        GradientPicker& m_picker;
    };

    void repaint();
    void updateText();
    void paintSwatch(wxDC& dc);
    bool completionCellGradient(GridCellRenderInfo& info, Gradient& gradient) const;
    void onCompletionChosen(const ModelIndex& index);
    void onTextChanged();
    void onTextCommitted();
    void onKeyDown(wxKeyEvent& event);
    void onMouseWheel(wxMouseEvent& event);

    Panel* m_swatch = nullptr;
    TextEdit* m_text = nullptr;
    Button* m_button = nullptr;
    SmartGradient m_gradient;
    Observer m_observer{*this};
    std::unique_ptr<AutoCompleteHandler> m_completion;
    RCPtr<GradientModelAutoComplete> m_completionModel;
    RCPtr<GradientModel> m_gradientModel;
    int m_wheelRemainder = 0;
};

} // namespace ulvo::gui::wx
