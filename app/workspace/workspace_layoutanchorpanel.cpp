/*
 * Edits how one layout item is anchored: one row for each side, and a panel that arranges the rows
 * around the centre. A row is filled from the stored anchor by refreshRow; a change in a control
 * runs applyRow, which builds a new anchor, has it checked, applies it and reads the row back.
 * Rows report the outcome through applied and rejected, which the outer panel passes on. The
 * refreshing flag keeps a fill from being taken for an edit.
 */
#include "workspace_layoutanchorpanel.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_comboboxnative.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{

// Indexed by the side number, so the order must follow the sides of ulvo::AnchorLayout.
const wchar_t* const kAnchorSideLabels[] = {L"Anchor Left", L"Anchor Right", L"Anchor Top", L"Anchor Bottom",
                                            L"Anchor Center"};

} // namespace

LayoutAnchorPanel::LayoutAnchorPanel(wxWindow* parent, ulvo::IAnchorLayoutItem& item, int side,
                                     ulvo::AnchorContainer& container)
    : Panel(parent, 0), m_item(&item), m_side(side), m_container(container)
{
    using namespace ulvo::gui::wx;
    m_enableBox = new CheckBox(this, ulvo::translate(kAnchorSideLabels[side]));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // The centre row has just the check box. Its null m_distanceEdit is what the other methods
    // test, and it stands for the unit and reference combos too.
    if (side == ulvo::AnchorLayout::Centre)
    {
        sizer->Add(m_enableBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        sizer->AddStretchSpacer();
    }
    else
    {
        m_distanceEdit = new DoubleEdit(this, stored().distance);
        m_distanceEdit->SetMinSize(wxSize(50, -1));
        m_distanceEdit->SetMaxSize(wxSize(50, -1));
        m_unitChoice = new ComboBoxNative(this);
        m_unitChoice->Append(std::vector<ulvo::String>{ulvo::translate(L"px"), ulvo::translate(L"%")});
        // The native combo's button takes much of the room Windows gives it; never narrower than
        // the texts need.
        m_unitChoice->SetMinSize(wxSize(std::max(40, m_unitChoice->GetBestSize().x), -1));
        m_referenceChoice = new ComboBoxNative(this);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_enableBox, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(m_distanceEdit, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(m_unitChoice, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(new wxStaticText(this, wxID_ANY, ulvo::translate(L"Relative to:")), 0,
                 wxALIGN_CENTER_VERTICAL);
        row->Add(m_referenceChoice, 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(row, 1, wxALL, 5);
    }
    SetSizer(sizer);
    // Filled before the signals are connected, so the first fill can't reach applyRow.
    refreshRow();
    m_enableBox->clicked.connect(this, [this](bool) { applyRow(); });
    if (m_distanceEdit)
    {
        m_distanceEdit->valueChanged.connect(this, [this](double) { applyRow(); });
        m_unitChoice->indexChanged.connect(this, [this](int) { applyRow(); });
        m_referenceChoice->indexChanged.connect(this, [this](int) { applyRow(); });
    }
}

const ulvo::LayoutAnchor& LayoutAnchorPanel::stored() const
{
    // A default anchor stands in when the item is gone or has no anchor on this side, so callers
    // get a valid reference in either case.
    static const ulvo::LayoutAnchor none;
    ulvo::IAnchorLayoutItem* item = m_item.get();
    const ulvo::LayoutAnchor* anchor = item ? item->anchorLayout().anchor(m_side) : nullptr;
    return anchor ? *anchor : none;
}

double LayoutAnchorPanel::containerExtent() const
{
    return m_side == ulvo::AnchorLayout::Left || m_side == ulvo::AnchorLayout::Right ? m_container.width
                                                                                     : m_container.height;
}

void LayoutAnchorPanel::refreshRow()
{
    // The previous value is put back at the end, so a nested refresh doesn't clear the flag for
    // the outer one.
    const bool wasRefreshing = m_refreshing;
    m_refreshing = true;
    const ulvo::LayoutAnchor& anchor = stored();
    m_enableBox->SetValue(anchor.enabled);
    if (m_distanceEdit)
    {
        m_unitChoice->SetSelection(anchor.relative ? 1 : 0);
        // A relative distance is stored as a fraction: 0.25 is shown as 25 with the % unit.
        m_distanceEdit->SetValue(anchor.relative ? anchor.distance * 100 : anchor.distance);
        m_referenceChoice->Clear();
        m_references.assign(1, nullptr);
        std::vector<ulvo::String> names{ulvo::translate(L"<none>")};
        int selected = 0;
        for (const ulvo::GuardedPtr<ulvo::IAnchorLayoutItem>& candidate : m_container.items)
        {
            // m_references runs in step with the names, entry 0 meaning no target. For item B
            // among A, B and C the list is none, A, C, so a target C gives index 2. A candidate
            // that is gone keeps a blank entry.
            if (candidate.get() == m_item.get() && candidate)
                continue;
            if (candidate && candidate.get() == anchor.target.get())
                selected = static_cast<int>(names.size());
            names.push_back(candidate ? candidate->displayName() : ulvo::String());
            m_references.push_back(candidate);
        }
        m_referenceChoice->Append(names);
        m_referenceChoice->SetSelection(selected);
        m_referenceChoice->SetMinSize(wxDefaultSize);
        m_referenceChoice->SetMinSize(wxSize(std::max(80, m_referenceChoice->GetBestSize().x), -1));
    }
    m_refreshing = wasRefreshing;
}

void LayoutAnchorPanel::applyRow()
{
    ulvo::IAnchorLayoutItem* item = m_item.get();
    if (m_refreshing || !item)
        return;
    const ulvo::LayoutAnchor& old = stored();
    ulvo::LayoutAnchor next = old;
    next.enabled = m_enableBox->GetValue();
    if (m_distanceEdit)
    {
        // The number is read in the old unit, since the edit still shows that. With an extent of
        // 400, 25 % becomes 0.25 and then 100 px; the other way, 100 px becomes 0.25. An extent of
        // zero yields 0 and avoids the division.
        double d = m_distanceEdit->GetValue();
        if (old.relative)
            d /= 100;
        next.relative = m_unitChoice->GetSelection() == 1;
        if (next.relative != old.relative)
        {
            // The anchor keeps its place in the other unit.
            const double extent = containerExtent();
            if (next.relative)
                d = extent == 0 ? 0 : d / extent;
            else
                d *= extent;
        }
        next.distance = d;
        const int reference = m_referenceChoice->GetSelection();
        next.target = reference > 0 && reference < static_cast<int>(m_references.size())
                          ? m_references[static_cast<std::size_t>(reference)].get()
                          : nullptr;
    }
    if (next.sameAs(old))
        return;
    // Receivers of applied or rejected may destroy this panel, so the row is touched again only if
    // it still exists. The refresh also puts the stored values back after a rejection.
    ulvo::GuardedPtr<LayoutAnchorPanel> self(this);
    if (ulvo::LayoutAnchor::accepts(item->anchorLayout(), next))
    {
        ulvo::LayoutAnchor::apply(item->anchorLayout(), next);
        applied();
    }
    else
        rejected();
    if (self)
        refreshRow();
}

LayoutAnchorsPanel::LayoutAnchorsPanel(wxWindow* parent, ulvo::IAnchorLayoutItem& item,
                                       ulvo::AnchorContainer& container)
    : Panel(parent, 0)
{
    for (int side = 0; side < ulvo::AnchorLayout::kSideCount; ++side)
    {
        auto* row = new LayoutAnchorPanel(this, item, side, container);
        row->applied.connect(this, [this] { applied(); });
        row->rejected.connect(this, [this] { rejected(); });
        m_rows[static_cast<std::size_t>(side)] = row;
    }
    const int spacing = ulvo::gui::wx::StandardSpacing();
    // Null stands for a stretch spacer: with one on either side, the top and bottom rows sit in
    // the middle.
    const auto line = [](std::initializer_list<wxWindow*> windows)
    {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        for (wxWindow* window : windows)
        {
            if (window)
                sizer->Add(window, 0, wxALIGN_CENTER_VERTICAL);
            else
                sizer->AddStretchSpacer();
        }
        return sizer;
    };
    using Side = ulvo::AnchorLayout::Side;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(line({nullptr, &row(Side::Top), nullptr}), 0, wxEXPAND | wxALL, spacing);
    sizer->Add(line({&row(Side::Left), nullptr, &row(Side::Centre), nullptr, &row(Side::Right)}), 0,
               wxEXPAND | wxALL, spacing);
    sizer->Add(line({nullptr, &row(Side::Bottom), nullptr}), 0, wxEXPAND | wxALL, spacing);
    SetSizer(sizer);
}

void LayoutAnchorsPanel::refreshAll()
{
    // A row rereads just itself after an edit; this brings the others in line too.
    for (LayoutAnchorPanel* row : m_rows)
        row->refreshRow();
}
