#pragma once
// The window in which the user writes one maths channel: name, units, resampling, display range
// and format above an operator tool bar, the channels, constants, functions and units of the
// context to insert from, the script with its colouring, and the errors of the last check below
// it. Fields are written into the target only on Apply or OK, in one change bracket.
#include "maths_functionmodel.h"
#include "maths_mathscriptable.h"
#include "maths_program.h"
#include "maths_referencemodels.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_settingsproperty.h"
#include "ulvo_signal.h"

#include <wx/timer.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class wxAuiToolBar;

namespace ulvo::gui::wx
{
class Action;
class Button;
class CheckBox;
class ComboBox;
class DoubleEdit;
class GridKbdFindController;
class Label;
class ModelGridAuto;
class Panel;
class Splitter;
class StandardItemGrid;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class MathEditor;
class MathInfoProvider;
class MathScriptPanel;
class UnitSelector;

// Which editor is bound to which scriptable, so that an opener raises the editor it finds.
class MathEditorRegistry
{
public:
    static MathEditorRegistry& instance();
    MathEditor* find(const MathScriptable* target) const;
    void bind(const MathScriptable* target, MathEditor* editor);
    // Only when the entry still points to that editor.
    void unbind(const MathScriptable* target, const MathEditor* editor);

private:
    std::map<const MathScriptable*, ulvo::GuardedPtr<MathEditor>> m_editors;
};

// Inserts one operator into the editor's script; the action of an operator tool.
struct InsertOperator
{
    MathEditor* editor;
    ulvo::String text;
    void operator()() const;
};

class MathEditor : public ulvo::gui::wx::Dialog
{
public:
    // Bit 0 asks for the channel fields.
    static constexpr int kChannelFields = 1;
    enum Category
    {
        kChannels = 0,
        kConstants = 1,
        kFunctions = 2,
        kUnits = 3,
    };

    MathEditor(wxWindow* parent, const ulvo::String& title, MathScriptable* target, int flags);
    ~MathEditor() override;

    static MathEditor* findEditor(const MathScriptable* target);

    void setTarget(MathScriptable* target);
    MathScriptable* target() const { return m_target.get(); }
    void setMathInfoProvider(MathInfoProvider* provider);

    void setScript(const ulvo::String& text);
    void setName(const ulvo::String& text);
    void setUnits(const ulvo::units::UnitID& units);
    void setRange(double minimum, double maximum);
    void setAutoScale(bool autoScale);
    void setResample(bool resample, double rate);
    void setFormat(const ulvo::String& text);
    ulvo::String script() const;
    ulvo::String name() const;
    ulvo::String format() const;
    ulvo::units::UnitID units() const;
    // The smaller first.
    std::pair<double, double> range() const;
    bool isAutoScale() const;
    bool isResample() const;
    double resampleRate() const;

    // Parses and compiles the script against the context, lists and marks every problem; the
    // parse's success.
    bool checkScript();
    void apply();
    void accept() override;
    void reject() override;
    // Destroying never asks: the hiding on the way would close the editor again.
    bool Destroy() override;

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // Reference lists and insertion.
    void refreshReferenceList();
    void insertSelectedReference();
    void insertOperator(const ulvo::String& text);
    void addOperatorTool(const ulvo::String& text, const ulvo::String& label);

    // Check and error list.
    void onScriptChanged();
    void addScriptError(int position, int length, const ulvo::String& message, const ulvo::String& kind);
    void addErrorRow(const ulvo::String& text);
    void onErrorDoubleClicked(const ulvo::String& text);

    MathScriptPanel& scriptPanel() { return *m_scriptPanel; }
    ulvo::gui::wx::StandardItemGrid& errorList() { return *m_errorList; }
    ulvo::gui::wx::ComboBox& categoryChooser() { return *m_category; }
    ulvo::gui::wx::ModelGridAuto& referenceGrid() { return *m_listGrid; }
    ulvo::ModelProxySort& referenceProxy() { return m_sortProxy; }
    MathNameModel& channelModel() { return m_channelModel; }
    ConstMathFunctionModel& functionModel() { return m_functionModel; }
    MathConstantModel& constantModel() { return m_constantModel; }
    UnitFlatNodeModel& unitModel() { return m_unitModel; }
    wxAuiToolBar& operatorToolBar() { return *m_toolBar; }
    const std::vector<std::unique_ptr<ulvo::gui::wx::Action>>& operatorActions() const
    {
        return m_operatorActions;
    }
    wxTimer& checkTimer() { return m_checkTimer; }
    ulvo::gui::wx::Splitter& mainSplitter() { return *m_mainSplitter; }
    ulvo::gui::wx::Splitter& errorsSplitter() { return *m_errorsSplitter; }
    ulvo::gui::wx::Button& applyButton() { return *m_applyButton; }
    ulvo::gui::wx::Button& insertButton() { return *m_insertButton; }
    ulvo::gui::wx::TextEdit* nameEdit() const { return m_nameEdit; }
    UnitSelector* unitSelector() const { return m_unitSelector; }
    ulvo::gui::wx::CheckBox* resampleBox() const { return m_resampleBox; }
    ulvo::gui::wx::DoubleEdit* rateEdit() const { return m_rateEdit; }
    ulvo::gui::wx::CheckBox* autoScaleBox() const { return m_autoScaleBox; }
    ulvo::gui::wx::DoubleEdit* minEdit() const { return m_minEdit; }
    ulvo::gui::wx::DoubleEdit* maxEdit() const { return m_maxEdit; }
    ulvo::gui::wx::TextEdit* formatEdit() const { return m_formatEdit; }
    ulvo::gui::wx::Label* minLabel() const { return m_minLabel; }
    ulvo::gui::wx::Label* maxLabel() const { return m_maxLabel; }

    ulvo::Signal0 applied;

protected:
    bool onEscape() override;
    void onClose(wxCloseEvent& event) override;

private:
    void buildChannelFields();
    void buildToolBar();
    void buildPanes();
    void layoutControls();
    wxSizer* channelFieldsSizer();
    void connectControls();
    void onCheckBoxToggled();
    void onFieldEdited();
    void onTargetDestroyed();
    void closeByForce();
    bool runApply();
    bool writeTarget();
    int currentReferenceRow() const;
    void fillCategory(int category, const MathInfo* info);

    MathProgram m_program;
    int m_flags;
    ulvo::gui::wx::Panel* m_topPanel = nullptr;
    ulvo::gui::wx::TextEdit* m_nameEdit = nullptr;
    UnitSelector* m_unitSelector = nullptr;
    ulvo::gui::wx::CheckBox* m_resampleBox = nullptr;
    ulvo::gui::wx::DoubleEdit* m_rateEdit = nullptr;
    ulvo::gui::wx::Label* m_msLabel = nullptr;
    ulvo::gui::wx::CheckBox* m_autoScaleBox = nullptr;
    ulvo::gui::wx::Label* m_minLabel = nullptr;
    ulvo::gui::wx::Label* m_maxLabel = nullptr;
    ulvo::gui::wx::Label* m_formatLabel = nullptr;
    ulvo::gui::wx::DoubleEdit* m_minEdit = nullptr;
    ulvo::gui::wx::DoubleEdit* m_maxEdit = nullptr;
    ulvo::gui::wx::TextEdit* m_formatEdit = nullptr;
    wxAuiToolBar* m_toolBar = nullptr;
    ulvo::gui::wx::Splitter* m_mainSplitter = nullptr;
    ulvo::gui::wx::Panel* m_listPanel = nullptr;
    ulvo::gui::wx::Splitter* m_errorsSplitter = nullptr;
    ulvo::gui::wx::Panel* m_scriptSide = nullptr;
    MathScriptPanel* m_scriptPanel = nullptr;
    ulvo::gui::wx::StandardItemGrid* m_errorList = nullptr;
    ulvo::gui::wx::ComboBox* m_category = nullptr;
    ulvo::gui::wx::ModelGridAuto* m_listGrid = nullptr;
    ulvo::gui::wx::Button* m_insertButton = nullptr;
    std::unique_ptr<ulvo::gui::wx::GridKbdFindController> m_find;
    ulvo::ModelProxySort m_sortProxy;
    MathNameModel m_channelModel;
    ConstMathFunctionModel m_functionModel;
    MathConstantModel m_constantModel;
    UnitFlatNodeModel m_unitModel;
    ulvo::gui::wx::Button* m_okButton = nullptr;
    ulvo::gui::wx::Button* m_cancelButton = nullptr;
    ulvo::gui::wx::Button* m_applyButton = nullptr;
    ulvo::GuardedPtr<MathScriptable> m_target;
    wxTimer m_checkTimer;
    std::vector<std::unique_ptr<ulvo::gui::wx::Action>> m_operatorActions;
    ulvo::SettingsProperties m_settings;
    bool m_modified = false;
    // Set while the program fills the fields, so their change events mark nothing.
    bool m_loading = false;
    bool m_closing = false;
};

} // namespace ryn
