/*
 * Lays out two number fields for the minimum size above the anchors panel and connects both to the
 * item. An edit in a field runs through onMinimumChanged() into the item and then sends changed(),
 * while the anchors panel reports its own edits by signals that the dialog passes on or answers
 * with a warning. refresh() goes the other way and reads the item's present state back into the
 * panel and the fields.
 */
#include "workspace_anchorlayoutdialog.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

AnchorLayoutDialog::AnchorLayoutDialog(wxWindow* parent, const ulvo::String& title,
                                       ulvo::IAnchorLayoutItem& item, ulvo::AnchorContainer& container)
    : Dialog(parent, title, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER), m_item(&item),
      m_container(container)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* sizeGroup = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Size"));
    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    // Columns count from 0, so the number fields take the spare width and the labels keep theirs.
    grid->AddGrowableCol(1);
    m_minWidthEdit = new ulvo::gui::wx::UIntEdit(this, static_cast<unsigned long long>(item.minimumWidth()));
    m_minHeightEdit =
        new ulvo::gui::wx::UIntEdit(this, static_cast<unsigned long long>(item.minimumHeight()));
    grid->Add(new wxStaticText(this, wxID_ANY, ulvo::translate(L"Minimum Width")), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(m_minWidthEdit, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, ulvo::translate(L"Minimum Height")), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(m_minHeightEdit, 1, wxEXPAND);
    sizeGroup->Add(grid, 0, wxEXPAND);

    auto* anchorsGroup = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Anchors"));
    m_anchorsPanel = new LayoutAnchorsPanel(this, item, container);
    anchorsGroup->Add(m_anchorsPanel, 1, wxEXPAND);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(sizeGroup, 0, wxEXPAND | wxALL, spacing);
    // Proportion 1 gives the extra height from resizing to the anchors; the size group keeps its
    // own.
    sizer->Add(anchorsGroup, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizerAndFit(sizer);

    // Connected after the fields got their first values, so filling them is not taken for an edit.
    m_minWidthEdit->valueChanged.connect(this,
                                         [this](unsigned long long value) { onMinimumChanged(true, value); });
    m_minHeightEdit->valueChanged.connect(this, [this](unsigned long long value)
                                          { onMinimumChanged(false, value); });
    // The panel was given the item itself; the dialog only passes on that something changed. A
    // rejected choice shows the warning and sends no changed().
    m_anchorsPanel->applied.connect(this, [this] { changed(); });
    m_anchorsPanel->rejected.connect(this,
                                     [this] {
                                         ulvo::gui::wx::msgbox::AppWarningBox(
                                             ulvo::translate(L"The selection cannot be applied."), wxOK,
                                             this);
                                     });
}

AnchorLayoutDialog::~AnchorLayoutDialog() = default;

void AnchorLayoutDialog::onMinimumChanged(bool width, unsigned long long value)
{
    if (ulvo::IAnchorLayoutItem* item = m_item.get())
    {
        if (width)
            item->setMinimumWidth(static_cast<int>(value));
        else
            item->setMinimumHeight(static_cast<int>(value));
    }
    changed();
}

void AnchorLayoutDialog::refresh()
{
    m_anchorsPanel->refreshAll();
    // Fetched once and tested for both fields, since the item may be gone by now.
    ulvo::IAnchorLayoutItem* item = m_item.get();
    m_minWidthEdit->SetValue(static_cast<unsigned long long>(item ? item->minimumWidth() : 0));
    m_minHeightEdit->SetValue(static_cast<unsigned long long>(item ? item->minimumHeight() : 0));
}
