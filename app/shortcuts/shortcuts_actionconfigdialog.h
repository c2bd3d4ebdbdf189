#pragma once
// "Configure Keyboard Shortcuts": the categories and their actions side by side, the capture of
// a new shortcut with its conflict question, and the scheme selector. It edits a copy of the
// shortcuts; only "&Ok" gives them to the actions and stores them for the next start.
#include "shortcuts_actiongroupmodel.h"
#include "shortcuts_actionscheme.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_modelselection.h"

#include <functional>

namespace ulvo::gui::wx
{
class Button;
class ComboBox;
class Label;
class ModelGridAuto;
class SplitterLayout;
} // namespace ulvo::gui::wx

// Column 0 keeps room for the action's icon in front of its text.
struct ActionGridCellRenderPolicy : ulvo::gui::wx::BasicGridCellRenderPolicy
{
    void drawBackground(ulvo::gui::wx::GridCellRenderInfo& info);
    void draw(ulvo::gui::wx::GridCellRenderInfo& info);
    void drawParts(ulvo::gui::wx::GridCellRenderInfo& info, int parts);
};

class ActionConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    // Shows the waiting dialog while the key is taken; answers its end code.
    using CaptureRunner = std::function<int(ulvo::gui::wx::Dialog& waiting, wxAcceleratorEntry& captured)>;

    ActionConfigDialog(wxWindow* parent, AppActions& actions);
    ~ActionConfigDialog() override;

    ActionInfo* selectedAction() const;
    void refreshActions();
    void onGroupSelected(const ulvo::ModelSelection& selection);
    void onActionSelected(const ulvo::ModelSelection& selection);
    void onSetup();
    void onClear();
    void onOk();

    void fillSchemeSelector();
    void onSchemeSelected(int index);
    void onConfigureSchemes();

    // The default shows the waiting dialog modally with the key filter installed.
    void setCaptureRunner(CaptureRunner runner) { m_captureRunner = std::move(runner); }

    ActionGroupModel& model() { return m_model; }
    ActionSchemeList& schemes() { return m_schemes; }
    ulvo::gui::wx::ModelGridAuto* categoryGrid() const { return m_categoryGrid; }
    ulvo::gui::wx::ModelGridAuto* actionGrid() const { return m_actionGrid; }
    ulvo::gui::wx::ComboBox* schemeSelector() const { return m_schemeSelector; }
    ulvo::gui::wx::Label* shortcutLabel() const { return m_shortcutLabel; }
    ulvo::gui::wx::Button* setupButton() const { return m_setupButton; }
    ulvo::gui::wx::Button* clearButton() const { return m_clearButton; }
    ulvo::gui::wx::Button* schemesButton() const { return m_schemesButton; }

private:
    void buildLayout();
    void connectSignals();
    void fitColumnsToTexts();
    ulvo::gui::wx::Dialog* makeWaitingDialog();
    void takeCapturedShortcut(ActionInfo& row, const wxAcceleratorEntry& captured);

    AppActions& m_actions;
    ActionSchemeList m_schemes;
    ActionScheme m_custom;
    ActionScheme m_default;
    ActionGroupModel m_model;
    ulvo::gui::wx::ComboBox* m_schemeSelector = nullptr;
    ulvo::gui::wx::Button* m_schemesButton = nullptr;
    ulvo::gui::wx::ModelGridAuto* m_categoryGrid = nullptr;
    ulvo::gui::wx::ModelGridAuto* m_actionGrid = nullptr;
    ulvo::gui::wx::SplitterLayout* m_splitter = nullptr;
    ulvo::gui::wx::Label* m_shortcutLabel = nullptr;
    ulvo::gui::wx::Button* m_setupButton = nullptr;
    ulvo::gui::wx::Button* m_clearButton = nullptr;
    CaptureRunner m_captureRunner;
};
