#pragma once
// The "Smooth" window: smooths a view's whole table with the chosen depth and smoothness and
// writes it back to every cell, or blended into each cell by its selection weight. One at a
// time; its values are kept for the next one of the run.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_editvalue.h"

#include "table_imetamodel.h"
#include "table_metaselection.h"

#include <cstdint>

class MetaModelView;

namespace ulvo::gui::wx
{
class CheckBox;
class SpinKnobEdit;
} // namespace ulvo::gui::wx

// A whole number between a minimum and a maximum on a knob; typed text is clamped too.
class UIntEditValue : public ulvo::gui::wx::EditValue
{
public:
    UIntEditValue(std::uint32_t offset, std::uint32_t scale, std::uint32_t value, std::uint32_t minimum,
                  std::uint32_t maximum);

    void setText(const ulvo::String& text) override;
    void setKnobPosition(double position) override;
    void setValue(double value) override;
    ulvo::String text() const override;
    double knobPosition() const override;
    double value() const override { return m_value; }
    void step(int increments) override;
    ulvo::gui::wx::BuddyRange range() const override;

private:
    std::uint32_t clamped(double value) const;

    std::uint32_t m_offset;
    std::uint32_t m_scale;
    std::uint32_t m_value;
    std::uint32_t m_minimum;
    std::uint32_t m_maximum;
};

class FilterFrame : public ulvo::gui::wx::Dialog
{
public:
    explicit FilterFrame(MetaModelView* view);
    ~FilterFrame() override;

    // Replaces an open one; null once the new one is gone.
    static FilterFrame* show(MetaModelView* view);

    void setView(MetaModelView* view);
    void accept() override;

    ulvo::gui::wx::SpinKnobEdit& depth() { return *m_depth; }
    ulvo::gui::wx::SpinKnobEdit& smoothness() { return *m_smoothness; }
    ulvo::gui::wx::CheckBox& applyToSelection() { return *m_applyToSelection; }

private:
    MetaModelView* m_view = nullptr;
    ulvo::gui::wx::SpinKnobEdit* m_depth = nullptr;
    ulvo::gui::wx::SpinKnobEdit* m_smoothness = nullptr;
    ulvo::gui::wx::CheckBox* m_applyToSelection = nullptr;
};

// Smooths the model's table and writes it back, to every cell or weighted by the selection.
void smoothTable(IMetaModel& model, const MetaSelection& selection, int depth, double smoothness,
                 bool applyToSelection);
