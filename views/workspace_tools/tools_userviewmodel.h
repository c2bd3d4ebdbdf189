#pragma once
// The user-view collection of the running program as a one-column tree: groups and archived
// views below "user_views/model" of an XML document, kept in ".rynuvc" files. Collections are
// passed between users, so files are read within the project reader's limits and an icon is
// decoded only when it is small.
#include "ulvo_dom.h"
#include "ulvo_icon.h"
#include "ulvo_model.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <map>

class wxBitmap;
class wxImage;

namespace ryn
{

// One element of the collection; an index holding it is stale once the document was replaced.
class UserViewModelNode : public ulvo::ModelIndexNode
{
public:
    UserViewModelNode(ulvo::DomElement* element, std::uint64_t generation)
        : element(element), generation(generation)
    {
    }
    bool equals(const ulvo::ModelIndexNode& other) const override;

    ulvo::DomElement* element;
    std::uint64_t generation;
};

class UserViewModel : public ulvo::Model
{
public:
    // Files above this are refused unread, as the project reader's documents are.
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
    // Stored icons are 16 by 16; anything much larger is refused before it is decoded.
    static constexpr std::size_t kMaxIconBase64 = 64u * 1024u;
    static constexpr std::uint32_t kMaxIconSide = 256;
    static constexpr int kIconSide = 16;

    UserViewModel();
    ~UserViewModel() override;

    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& = ulvo::ModelIndex::invalid) const override { return 1; }
    ulvo::String columnHeaderText(int, const ulvo::ModelIndex& = ulvo::ModelIndex::invalid) const override
    {
        return {};
    }
    bool hasChildren(const ulvo::ModelIndex& index) const override;
    ulvo::ModelIndex index(int row, int column,
                           const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::ModelIndex parent(const ulvo::ModelIndex& index) const override;

    bool isRoot(const ulvo::ModelIndex& index) const;
    static bool isGroup(const ulvo::DomElement* element);
    bool isGroup(const ulvo::ModelIndex& index) const { return isGroup(elementAt(index)); }
    // Groups show a folder, open unless `closed`; views their stored icon, else "display.png".
    ulvo::gui::wx::Icon icon(const ulvo::ModelIndex& index, bool closed = false);
    ulvo::gui::wx::Icon icon(const ulvo::DomElement& element, bool closed = false);

    // Also renames the window the view restores to and its Title property.
    void rename(const ulvo::ModelIndex& index, const ulvo::String& text);
    void setIcon(const ulvo::ModelIndex& index, const wxBitmap& bitmap);
    ulvo::ModelIndex addGroup(const ulvo::ModelIndex& parent, const ulvo::String& name);
    // The index to select next; the root is never removed.
    ulvo::ModelIndex remove(const ulvo::ModelIndex& index);
    // Into a group as its last child, before a view otherwise; the moved item's index.
    ulvo::ModelIndex move(const ulvo::ModelIndex& dragged, const ulvo::ModelIndex& target);
    // The element as XML, what restoring the view reads; empty for an invalid index.
    ulvo::String xmlOf(const ulvo::ModelIndex& index) const;

    // False, leaving the collection as it was, for a file that cannot be read or is no collection.
    bool load(const ulvo::String& path);
    bool importFile(const ulvo::String& path);
    // Replaces the file whole or not at all.
    bool save(const ulvo::String& path) const;
    // The collection as the file holds it: CR LF, two-space indent.
    std::string fileText() const;

    ulvo::Dom& document() { return *m_document; }
    ulvo::DomElement* modelElement() const { return m_model; }
    // Null for an index without a live element.
    ulvo::DomElement* elementAt(const ulvo::ModelIndex& index) const;
    // Invalid for an element outside the collection.
    ulvo::ModelIndex indexOf(ulvo::DomElement* element) const;
    // The rows of a group: its child elements.
    static ulvo::DomElement* childElement(ulvo::DomElement& group, int row);
    static int childElementCount(const ulvo::DomElement& group);
    static int rowOf(const ulvo::DomElement& element);

    // Once for every change of the collection.
    ulvo::Signal0 changed;

private:
    void announceLayout();
    void eraseCachedIcon(const ulvo::DomElement& element);

    ulvo::DomPtr m_document;
    ulvo::DomElement* m_userViews = nullptr;
    ulvo::DomElement* m_model = nullptr;
    std::uint64_t m_generation = 0;
    ulvo::gui::wx::Icon m_closedFolder;
    ulvo::gui::wx::Icon m_openFolder;
    std::map<ulvo::String, ulvo::gui::wx::Icon> m_iconCache;
};

// The stored icon of a view, or an empty icon when it has none or it is refused (too large,
// no PNG, undecodable); a valid one comes back 16 by 16.
ulvo::gui::wx::Icon readStoredViewIcon(const ulvo::DomElement& view);
// Its picture alone, which needs no display; invalid when refused.
wxImage storedViewIconImage(const ulvo::DomElement& view);

} // namespace ryn
