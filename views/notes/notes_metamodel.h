#pragma once
// A log's notes metadata as a three-column tree (field name, value, unit): the sections below
// "notes/main" are the top rows, their fields the rows below them. The model owns its copy of the
// document, reads and writes it as XML, writes edited values and units back, says which cells
// may be edited, and runs the notes autofill on it.
#include "log_notes.h"

#include "ulvo_guarded.h"
#include "ulvo_model.h"
#include "ulvo_unitid.h"

#include <cstdint>

namespace ulvo::units
{
class UnitsModel;
}

// One element of the document; an index holding it is stale once the document was replaced.
class NotesMetaModelNode : public ulvo::ModelIndexNode
{
public:
    NotesMetaModelNode(ulvo::DomElement* element, std::uint64_t generation)
        : element(element), generation(generation)
    {
    }
    bool equals(const ulvo::ModelIndexNode& other) const override;

    ulvo::DomElement* element;
    std::uint64_t generation;
};

class NotesMetaModel : public ulvo::Model
{
public:
    NotesMetaModel();
    ~NotesMetaModel() override;

    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override { return 3; }
    ulvo::String columnHeaderText(int, const ulvo::ModelIndex& = ulvo::ModelIndex::invalid) const override
    {
        return {};
    }
    ulvo::ItemFlags flags(const ulvo::ModelIndex& index) const override;
    bool hasChildren(const ulvo::ModelIndex& index) const override;
    ulvo::ModelIndex index(int row, int column,
                           const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::ModelIndex parent(const ulvo::ModelIndex& index) const override;

    // A fresh default document; earlier indexes become stale.
    void reset();
    // False, leaving a fresh default document, for text that is no notes document.
    bool loadXml(const ulvo::String& text);
    void toXml(ulvo::String& out) const;
    void setUnitsModel(ulvo::units::UnitsModel* model);
    // No field takes an edit, for a log that cannot keep its notes.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // False, with nothing written or announced, for an index without a live element and for
    // the stored text or unit.
    bool setValue(const ulvo::ModelIndex& index, const ulvo::String& text);
    bool setUnit(const ulvo::ModelIndex& index, const ulvo::units::UnitID& unit);

    // Null for an index without a node or from an earlier document.
    ulvo::DomElement* elementAt(const ulvo::ModelIndex& index) const;
    ulvo::DomElement* mainElement() const { return m_notes.mainElement(); }
    const ryn::LogNotes& notes() const { return m_notes; }
    // Counts the documents the model held; an index remembers the one it was made for.
    std::uint64_t generation() const { return m_generation; }

    bool applyAutoFill();
    void storeAutoFill();

    // Runs before the document is replaced, so that an open editor closes uncommitted.
    ulvo::Signal0 aboutToReplaceDocument;

private:
    void replaceDocument(ryn::LogNotes& replacement);
    ulvo::DomElement* parentElementOf(const ulvo::ModelIndex& index) const;
    ulvo::String unitText(const ulvo::DomElement& element) const;

    ryn::LogNotes m_notes;
    ulvo::GuardedPtr<ulvo::units::UnitsModel> m_unitsModel;
    std::uint64_t m_generation = 1;
    bool m_readOnly = false;
};
