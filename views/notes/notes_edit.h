#pragma once
// Both notes of a log side by side: the metadata grid and the free text.
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

namespace ulvo::gui::wx
{
class RichTextEdit;
class Splitter;
} // namespace ulvo::gui::wx

namespace ulvo::units
{
class UnitsModel;
}

class NotesMetaGrid;

class NotesEdit : public ulvo::gui::wx::Panel
{
public:
    explicit NotesEdit(wxWindow* parent);
    // An open cell edit is committed first.
    ~NotesEdit() override;

    // False when the text was no notes document (the grid then shows the default one).
    bool setNotesXml(const ulvo::String& text);
    void notesXml(ulvo::String& out) const;
    void setText(const ulvo::String& text);
    ulvo::String text() const;
    void setUnitsModel(ulvo::units::UnitsModel* model);
    // Neither editor takes typing; an open cell edit is dropped.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // Since the last setNotesXml, the user changed the metadata.
    bool metadataEdited() const { return m_metadataEdited; }

    NotesMetaGrid* metaGrid() const { return m_metaGrid; }
    ulvo::gui::wx::RichTextEdit* textEdit() const { return m_textEdit; }
    ulvo::gui::wx::Splitter* splitter() const { return m_splitter; }

    ulvo::Signal0 changed;

private:
    ulvo::gui::wx::Splitter* m_splitter = nullptr;
    ulvo::gui::wx::RichTextEdit* m_textEdit = nullptr;
    NotesMetaGrid* m_metaGrid = nullptr;
    bool m_metadataEdited = false;
};
