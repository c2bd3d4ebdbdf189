#pragma once
// The breakpoints of one axis of a table beside its grid: a title, turned upright for the y axis,
// over a grid of its own in which the breakpoints are seen and edited like cells.
#include "tableedit_metamodelview.h"

#include "table_metamodel.h"

class MetaGrid;

namespace ulvo::gui::wx
{
class RotatedLabel;
}

class AxisHeaderWindow : public MetaModelView
{
public:
    // The axis object is the owner model's axis of the dimension.
    AxisHeaderWindow(wxWindow* parent, IMetaModel& owner, std::size_t dimension, bool horizontal,
                     int ownerOrientation, const ulvo::String& title);
    ~AxisHeaderWindow() override;

    MetaGrid& grid() { return *m_grid; }
    ulvo::gui::wx::RotatedLabel& title() { return *m_title; }
    bool isHorizontal() const { return m_horizontal; }

    MetaSelection& selection() override;
    // Selections are not linked into a header.
    void setSelection(const MetaSelection&) override {}
    void moveCurrent(int dx, int dy) override;
    void extendSelection(int dx, int dy) override;
    void clearWeights() override;
    void selectEdge(int dx, int dy) override;
    void extendToEdge(int dx, int dy) override;
    void selectRows() override;
    void selectColumns() override;
    MetaModelProxy* proxy() override;
    void selectAll() override;
    void selectNone() override;

private:
    MetaModel m_axisModel;
    bool m_horizontal;
    ulvo::gui::wx::RotatedLabel* m_title = nullptr;
    MetaGrid* m_grid = nullptr;
};
