#pragma once
// Editing a list of threshold bands: the band table beside a column of add, delete, move up and
// move down buttons. The panel edits its own copies of the bands.
#include "gauges_thresholdsmodel.h"

#include "ulvo_gui_wx_panel.h"
#include "ulvo_modelproxybackinserter.h"
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{
class Button;
class ModelGridAuto;
} // namespace ulvo::gui::wx

namespace ryn
{

class GaugeThresholdsPanel : public ulvo::gui::wx::Panel
{
public:
    explicit GaugeThresholdsPanel(wxWindow* parent);
    ~GaugeThresholdsPanel() override;

    // Copies the bands; the state colours are not taken.
    void setThresholds(const GaugeThresholds& thresholds);
    // Replaces the bands of `out` with the rows in order; its state colours stay.
    void thresholds(GaugeThresholds& out) const;

    // A default band before the first selected row, else after the last.
    void addBand();
    void deleteSelected();
    void moveSelectedUp();
    void moveSelectedDown();

    GaugeThresholdsModel& model() { return m_model; }
    ulvo::gui::wx::ModelGridAuto& grid() { return *m_grid; }
    ulvo::gui::wx::Button& addButton() { return *m_add; }
    ulvo::gui::wx::Button& deleteButton() { return *m_delete; }
    ulvo::gui::wx::Button& upButton() { return *m_up; }
    ulvo::gui::wx::Button& downButton() { return *m_down; }

    // After every edit, insertion, removal and move.
    ulvo::Signal0 changed;

private:
    void layoutControls();
    void closeCellEditor();

    GaugeThresholdsModel m_model;
    // The row after the last band, where a new band is typed in.
    ulvo::ModelProxyBackInserter m_rows;
    ulvo::gui::wx::ModelGridAuto* m_grid = nullptr;
    ulvo::gui::wx::Button* m_add = nullptr;
    ulvo::gui::wx::Button* m_delete = nullptr;
    ulvo::gui::wx::Button* m_up = nullptr;
    ulvo::gui::wx::Button* m_down = nullptr;
};

} // namespace ryn
