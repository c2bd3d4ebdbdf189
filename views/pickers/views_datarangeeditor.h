#pragma once
// The panel that picks a data range: a combo of the allowed modes, a page of controls for the
// chosen one, and the resolved start and end beside the combo. It embeds its own handler, so it
// always shows what the choice resolves to; users read the handler and follow rangeChanged.
#include "views_datarangehandler.h"

#include "log_events.h"

#include "ulvo_eventhandlers.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{
class Button;
class PageContainer;
class SpinBox;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class DataRangeEditor : public ulvo::gui::wx::Panel, public ulvo::EventHandler<events::LapDataChanged>
{
public:
    // `allowedModes` is a mask of DataRangeMode bits; -1 allows all.
    DataRangeEditor(wxWindow* parent, std::int32_t allowedModes);
    ~DataRangeEditor() override;

    void setContext(LogContext* context);
    // A mode that is not allowed becomes the whole log.
    void setRange(const DataRange& choice);
    DataRangeHandler& handler() { return m_handler; }
    const DataRangeHandler& handler() const { return m_handler; }

    void handleEvent(const events::LapDataChanged&) override { updateLapLimits(); }

    ulvo::Signal<const DataRange&> rangeChanged;

    // What tests drive as the user would.
    ulvo::gui::wx::DataBoundComboBox<DataRangeMode>& modeCombo() { return *m_modeCombo; }
    ulvo::gui::wx::PageContainer& pages() { return *m_pages; }
    ulvo::gui::wx::SpinBox* lapSpin() { return m_lapSpin; }
    ulvo::gui::wx::SpinBox* startLapSpin() { return m_startLapSpin; }
    ulvo::gui::wx::SpinBox* endLapSpin() { return m_endLapSpin; }
    ulvo::gui::wx::SpinBox* layerSpin() { return m_layerSpin; }
    ulvo::gui::wx::Button* fixedRangeButton() { return m_fixedRangeButton; }
    ulvo::gui::wx::TextEdit* fromEdit() { return m_fromEdit; }
    ulvo::gui::wx::TextEdit* toEdit() { return m_toEdit; }
    ulvo::gui::wx::Button* copyButton() { return m_copyButton; }
    ulvo::gui::wx::TextEdit& startText() { return *m_startText; }
    ulvo::gui::wx::TextEdit& endText() { return *m_endText; }
    ulvo::gui::wx::Button& selectAllButton() { return *m_selectAllButton; }

    void applyControls();
    void updateControls();
    void updateLapLimits();
    void fixedFromSelection();
    void setGlobalSelection();

private:
    bool allows(DataRangeMode mode) const;
    void buildPages();
    void addMode(DataRangeMode mode, const wchar_t* label);
    wxWindow* emptyPage();
    wxWindow* lapPage();
    wxWindow* lapRangePage();
    wxWindow* layerPage();
    wxWindow* selectionPage();
    wxWindow* fixedRangePage();
    ulvo::gui::wx::SpinBox* makeSpin(wxWindow* parent, int minimum);
    ulvo::gui::wx::TextEdit* makeTimeText(wxWindow* parent, bool readOnly);
    void connectControls();
    void onModeChosen(int index);
    void onRangeResolved();
    DataRangeMode selectedMode() const;
    void showSelectedPage();

    LogContext* m_context = nullptr;
    std::int32_t m_allowedModes;
    DataRangeHandler m_handler;
    ulvo::gui::wx::DataBoundComboBox<DataRangeMode>* m_modeCombo = nullptr;
    ulvo::gui::wx::PageContainer* m_pages = nullptr;
    ulvo::gui::wx::SpinBox* m_lapSpin = nullptr;
    ulvo::gui::wx::SpinBox* m_startLapSpin = nullptr;
    ulvo::gui::wx::SpinBox* m_endLapSpin = nullptr;
    ulvo::gui::wx::SpinBox* m_layerSpin = nullptr;
    ulvo::gui::wx::Button* m_fixedRangeButton = nullptr;
    ulvo::gui::wx::TextEdit* m_fromEdit = nullptr;
    ulvo::gui::wx::TextEdit* m_toEdit = nullptr;
    ulvo::gui::wx::Button* m_copyButton = nullptr;
    ulvo::gui::wx::TextEdit* m_startText = nullptr;
    ulvo::gui::wx::TextEdit* m_endText = nullptr;
    ulvo::gui::wx::Button* m_selectAllButton = nullptr;
    wxSize m_timeTextSize;
    // Set while the controls are filled, so that filling them writes nothing back.
    bool m_filling = false;
};

} // namespace ryn
