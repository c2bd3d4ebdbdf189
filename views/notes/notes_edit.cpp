/*
 * Puts the metadata grid and the free text into a splitter and merges their change signals into
 * one. A change in either child emits changed; a grid change also marks the metadata as edited,
 * and setNotesXml clears that mark. The read-only state is kept in the grid's model and applied to
 * both children.
 */
#include "notes_edit.h"

#include "notes_metagrid.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_splitter.h"

#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

NotesEdit::NotesEdit(wxWindow* parent) : Panel(parent, wxTAB_TRAVERSAL)
{
    m_splitter = new ulvo::gui::wx::Splitter(this);
    m_metaGrid = new NotesMetaGrid(m_splitter);
    m_textEdit = new ulvo::gui::wx::RichTextEdit(m_splitter, ulvo::String(), wxRE_MULTILINE);
    m_textEdit->valueCommitted.connect(this, [this](const ulvo::String&) { changed(); });
    m_metaGrid->changed.connect(this,
                                [this]
                                {
                                    // Set before changed goes out: LogNotesView::storeNotes runs
                                    // on that signal and asks metadataEdited() whether to write
                                    // the metadata.
                                    m_metadataEdited = true;
                                    changed();
                                });
    m_splitter->split(m_metaGrid, m_textEdit, true);
    // The grid's three columns fit without scrolling, also with longer translated names.
    const int gridWidth = m_metaGrid->nameColumnWidth() + NotesMetaGrid::kLeastValueWidth +
                          NotesMetaGrid::kUnitWidth + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + 4;
    // The sum is at least 130 + 100 + 50 + 4 = 284 plus the scroll bar: a 17 pixel bar gives 301,
    // which wins over 300.
    m_splitter->setPaneSizes(std::max(300, gridWidth), -1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_splitter, 1, wxEXPAND | wxALL, ulvo::gui::wx::StandardSpacing());
    SetSizer(sizer);
    m_textEdit->SetFocus();
}

NotesEdit::~NotesEdit()
{
    m_metaGrid->closeEditor(ulvo::CloseEditorAction::Commit);
}

bool NotesEdit::setNotesXml(const ulvo::String& text)
{
    m_metaGrid->setNotesXml(text);
    m_metadataEdited = false;
    return m_metaGrid->lastLoadSucceeded();
}

void NotesEdit::notesXml(ulvo::String& out) const
{
    m_metaGrid->notesXml(out);
}

void NotesEdit::setText(const ulvo::String& text)
{
    m_textEdit->SetValue(text);
}

ulvo::String NotesEdit::text() const
{
    return m_textEdit->GetValue();
}

void NotesEdit::setReadOnly(bool readOnly)
{
    // The read-only flag keeps new cell editors from opening but does not stop setValue, so an
    // editor that is already open has to go first.
    if (readOnly)
        m_metaGrid->closeEditor(ulvo::CloseEditorAction::Cancel);
    m_metaGrid->metaModel().setReadOnly(readOnly);
    m_textEdit->SetEditable(!readOnly);
}

bool NotesEdit::isReadOnly() const
{
    return m_metaGrid->metaModel().isReadOnly();
}

void NotesEdit::setUnitsModel(ulvo::units::UnitsModel* model)
{
    m_metaGrid->setUnitsModel(model);
}
