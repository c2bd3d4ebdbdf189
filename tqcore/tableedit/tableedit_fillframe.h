#pragma once
// The "Sparse Fill" window: fills every cell of a view's table that is not selected from the
// selected ones, by the chosen method. One at a time; the power and the chosen method are kept
// for the next one of the run.
#include "table_delaunayfill.h"
#include "table_fill.h"

#include "ulvo_gui_wx_dialog.h"

class MetaModelView;
class wxRadioButton;

namespace ulvo::gui::wx
{
class ComboBox;
class SpinKnobEdit;
} // namespace ulvo::gui::wx

class FillFrame : public ulvo::gui::wx::Dialog
{
public:
    explicit FillFrame(MetaModelView* view);
    ~FillFrame() override;

    // Replaces an open one; null once the new one is gone.
    static FillFrame* show(MetaModelView* view);

    void setView(MetaModelView* view);
    void accept() override;

    ulvo::gui::wx::ComboBox& methods() { return *m_methods; }
    ulvo::gui::wx::SpinKnobEdit& power() { return *m_power; }

private:
    void addMethod(IFillMethod& method);
    void onMethodChanged();

    MetaModelView* m_view = nullptr;
    ulvo::gui::wx::ComboBox* m_methods = nullptr;
    ulvo::gui::wx::SpinKnobEdit* m_power = nullptr;
    wxRadioButton* m_selection = nullptr;
    NearestFill m_nearest;
    IdwFill m_idw;
    DelaunayFill m_delaunay;
    Linear1dFill m_linear;
    int m_dimensions = 0;
};
