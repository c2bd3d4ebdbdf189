#pragma once
// The tacho dialog's pages after General: Background (image, placement and what is drawn),
// Thresholds (the coloured bands), Colours and Appearance (grids over a tacho style's own
// property objects, so an edit there is an edit of the style itself).
#include "ulvo_gui_wx_panel.h"
#include "ulvo_propertymodel.h"
#include "ulvo_refcount.h"

#include <vector>

namespace ulvo::gui::wx
{
class CheckBox;
class FileBrowseEdit;
class PropertyGrid;
class SpinBoxDouble;
} // namespace ulvo::gui::wx

namespace ryn
{

class GaugeThresholdsPanel;
class TachoGauge;
class TachoStyle;

class TachoConfigBackground : public ulvo::gui::wx::Panel
{
public:
    TachoConfigBackground(wxWindow* parent, TachoGauge& gauge);

    // Nothing while a reload runs.
    void refresh();

    ulvo::gui::wx::FileBrowseEdit& fileEdit() { return *m_file; }
    ulvo::gui::wx::CheckBox& drawBackgroundBox() { return *m_drawBackground; }
    ulvo::gui::wx::CheckBox& drawTicksBox() { return *m_drawTicks; }
    ulvo::gui::wx::CheckBox& drawTickLabelsBox() { return *m_drawTickLabels; }
    ulvo::gui::wx::SpinBoxDouble& offsetXSpin() { return *m_offsetX; }
    ulvo::gui::wx::SpinBoxDouble& offsetYSpin() { return *m_offsetY; }
    ulvo::gui::wx::SpinBoxDouble& scaleXSpin() { return *m_scaleX; }
    ulvo::gui::wx::SpinBoxDouble& scaleYSpin() { return *m_scaleY; }

private:
    void layOut();
    void connectControls();
    void loadControls();

    TachoGauge& m_gauge;
    bool m_loading = false;
    ulvo::gui::wx::FileBrowseEdit* m_file = nullptr;
    ulvo::gui::wx::CheckBox* m_drawBackground = nullptr;
    ulvo::gui::wx::CheckBox* m_drawTicks = nullptr;
    ulvo::gui::wx::CheckBox* m_drawTickLabels = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_offsetX = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_offsetY = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_scaleX = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_scaleY = nullptr;
};

class TachoConfigThresholds : public ulvo::gui::wx::Panel
{
public:
    TachoConfigThresholds(wxWindow* parent, TachoGauge& gauge);

    void refresh();

    GaugeThresholdsPanel& panel() { return *m_panel; }

private:
    TachoGauge& m_gauge;
    GaugeThresholdsPanel* m_panel = nullptr;
};

// A grid over chosen properties of a tacho style, in a fixed order and without categories.
class TachoStyleGridPage : public ulvo::gui::wx::Panel
{
public:
    ~TachoStyleGridPage() override;

    // Shows the same properties of another style.
    void bindStyle(TachoStyle& style);
    TachoStyle& boundStyle() const { return *m_style; }
    ulvo::PropertyModel& model() { return *m_model; }
    ulvo::gui::wx::PropertyGrid& grid() { return *m_grid; }

protected:
    // `indices` are places in the style record.
    TachoStyleGridPage(wxWindow* parent, TachoStyle& style, std::vector<int> indices);

private:
    std::vector<int> m_indices;
    TachoStyle* m_style = nullptr;
    ulvo::RCPtr<ulvo::PropertyModel> m_model;
    ulvo::gui::wx::PropertyGrid* m_grid = nullptr;
};

class TachoConfigColours : public TachoStyleGridPage
{
public:
    TachoConfigColours(wxWindow* parent, TachoStyle& style);
};

class TachoConfigAppearance : public TachoStyleGridPage
{
public:
    TachoConfigAppearance(wxWindow* parent, TachoStyle& style);
};

} // namespace ryn
