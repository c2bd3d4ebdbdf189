#pragma once
// The breakpoints of one axis of a table beside its grid: a title, turned upright for the y axis,
// over a grid of its own in which the breakpoints are seen and edited like cells. The grid drives
// the window as one of its headers through AxisHeader, which keeps the breakpoints in step with
// the cells' sizes and scrolling.
#include "tableedit_metamodelview.h"

#include "table_metamodel.h"

#include "ulvo_gui_wx_gridheader.h"

#include <memory>

class MetaGrid;
enum class HeaderDecimals : int;

namespace ulvo::gui::wx
{
class Panel;
class RotatedLabel;
class SmartColour;
} // namespace ulvo::gui::wx

class AxisHeaderWindow : public MetaModelView
{
public:
    // Orientation wxHORIZONTAL (above the cells) or wxVERTICAL (left of them); the owner's model
    // must have an axis object of the dimension.
    AxisHeaderWindow(MetaGrid& owner, std::size_t dimension, int orientation);
    ~AxisHeaderWindow() override;

    void setAxis(std::size_t dimension, int orientation);
    ulvo::String axisTitle() const;
    void setLabelColour(const ulvo::gui::wx::SmartColour& colour);
    void setHeaderBackground(const ulvo::gui::wx::SmartColour& colour);
    int labelClientWidth() const;
    int labelClientHeight() const;
    int orientation() const { return m_orientation; }
    bool isHorizontal() const { return m_orientation == wxHORIZONTAL; }
    MetaGrid& grid() { return *m_grid; }
    ulvo::gui::wx::RotatedLabel& title() { return *m_title; }
    ulvo::gui::wx::RotatedLabel* extraLabel() { return m_extra; }

    // Keeps the inner grid across the header as deep as its breakpoints and along it as long as
    // the window.
    void updateHeaderSize();
    // The owning grid scrolled to the offset (pixels) along the header.
    void scrollHeaderTo(int offset);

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
    void popupContextMenu(wxContextMenuEvent& event) override;
    void defineProperties(ulvo::PropertyModel& model) override;

    bool Show(bool show = true) override;
    void SetFocus() override;

private:
    void bindAxisModel();
    void buildLayout();
    void onInnerExtentChanged(int size);
    void onInnerItemResized(int index, int size);
    void onInnerScrolled(int x, int y);
    void applyInitialExtent();
    void onSize(wxSizeEvent& event);
    ulvo::YesNoDefault autoFontSize() const { return m_autoFontSize; }
    void setAutoFontSize(ulvo::YesNoDefault choice);
    HeaderDecimals decimalPlaces() const;
    void setDecimalPlaces(HeaderDecimals places);
    double fontSize() const;
    void setFontSize(double size);
    double minFontSize() const;
    void setMinFontSize(double size);

    MetaGrid& m_owner;
    std::size_t m_dimension;
    int m_orientation;
    std::unique_ptr<MetaModel> m_axisModel;
    ulvo::gui::wx::Panel* m_outer = nullptr;
    ulvo::gui::wx::Panel* m_inner = nullptr;
    ulvo::gui::wx::RotatedLabel* m_title = nullptr;
    ulvo::gui::wx::RotatedLabel* m_extra = nullptr;
    MetaGrid* m_grid = nullptr;
    ulvo::YesNoDefault m_autoFontSize = ulvo::YesNoDefaultYes;
    bool m_scrolling = false;
};

// The grid's handle on one header window; a window that went answers empty results.
class AxisHeader : public ulvo::gui::wx::GridHeader
{
public:
    AxisHeader(MetaGrid& owner, std::size_t dimension, int orientation);
    ~AxisHeader() override;

    AxisHeaderWindow* headerWindow() const { return m_window.get(); }

    wxWindow* window() const override;
    void setGridModel(ulvo::Model*) override {}
    int orientation() const override;
    wxSize headerSize() const override;
    int itemCount() const override;
    void setItemSize(int index, float size) override;
    void setUniformItemSize(float size) override;
    void setHeaderRect(const wxRect& rect) override;
    void setScrollOffset(int pixels) override;

private:
    ulvo::GuardedPtr<AxisHeaderWindow> m_window;
};
