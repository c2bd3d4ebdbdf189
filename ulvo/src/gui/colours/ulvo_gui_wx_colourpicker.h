#pragma once
// The one control for choosing a colour: a swatch, the colour's name in an editable field that
// completes typed names, and a "..." button opening the colour picker dialog. It announces a
// change of the colour with colourChanged.
#include "ulvo_gui_wx_choicemodels.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"
#include "ulvo_smartcolour.h"

#include <memory>

class wxKeyEvent;
class wxMouseEvent;

namespace ulvo::gui::wx
{

class AutoCompleteHandler;
class Button;
class TextEdit;
struct GridCellRenderInfo;

class ColourPicker : public Panel
{
public:
    ColourPicker(wxWindow* parent, long style = 0);
    ~ColourPicker() override;

    // Loads an owner's value: picked like a user change, then its default is taken over and the
    // text selected.
    void setColour(const SmartColour& colour);
    // A fixed colour equal to a named one becomes that named colour; a change is added to the
    // recent colours and announced.
    void pickColour(const SmartColour& colour);
    SmartColour colour() const { return m_colour; }
    void setDefaultColourSource(IColourSource* source) { m_colour.setDefaultSource(source); }
    void hideText();
    void setMultiple(bool multiple);
    virtual void setText(const String& text);
    void openDialog();

    void DoSetToolTip(wxToolTip* tip) override;
    void onColourChanged(IColourSource* source) override;

    TextEdit* textField() const { return m_text; }
    Panel* swatch() const { return m_swatch; }
    Button* button() const { return m_button; }
    AutoCompleteHandler& completion() const { return *m_completion; }
    // The size the dialog had when it last closed with OK; -1, -1 before.
    static wxSize rememberedDialogSize();
    static void forgetDialogSize();

    Signal<const SmartColour&> colourChanged;
    String dialogTitle;
    bool passTab = true;
    bool hexText = false;

private:
    void layoutControls();
    void updateText();
    void paintSwatch(wxDC& dc);
    bool completionCellColour(GridCellRenderInfo& info, Colour& colour) const;
    void onCompletionChosen(const ModelIndex& index);
    void onTextChanged();
    void onTextCommitted();
    void onKeyDown(wxKeyEvent& event);
    void onMouseWheel(wxMouseEvent& event);

    Panel* m_swatch = nullptr;
    TextEdit* m_text = nullptr;
    Button* m_button = nullptr;
    bool m_showText = true;
    SmartColour m_colour;
    std::unique_ptr<AutoCompleteHandler> m_completion;
    RCPtr<ColourModelAutoComplete> m_completionModel;
    RCPtr<ColourModel> m_colourModel;
    int m_wheelRemainder = 0;
};

} // namespace ulvo::gui::wx
