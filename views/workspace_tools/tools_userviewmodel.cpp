/*
 * Presents an XML document of nested groups and views as a tree model, and loads, merges, edits
 * and saves it. The element "user_views/model" is the single top row, and the elements below it
 * are the tree itself; no second structure mirrors them. An index carries a pointer to its element
 * and the generation of the document it was made for, and elementAt() resolves it, giving null
 * once load() has replaced the document. Edits change the elements first and then send their
 * notifications, so listeners that ask back see the new state. Icons are stored as Base64 text
 * inside a view and cached by the view's "id".
 */
#include "tools_userviewmodel.h"

#include "ulvo_archivexml.h"
#include "ulvo_domxml.h"
#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_gui_wx_bitmapserialize.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace ryn
{

namespace
{

namespace uvmfs = std::filesystem;

// Highest byte first, as PNG stores its numbers. It reads up to `at` + 3 unchecked: the height at
// 20 ends with byte 23, which is why the caller demands 24 bytes.
std::uint32_t userViewPngWord(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
           (std::uint32_t(bytes[at + 2]) << 8) | std::uint32_t(bytes[at + 3]);
}

// The header alone decides, so that a huge picture is never decoded.
bool userViewIconPngAcceptable(const std::vector<std::uint8_t>& bytes)
{
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length test must stay in front, as the two comparisons rely on it. "IHDR" sits at 12,
    // after 8 bytes of signature and 4 of chunk length, and the width and height follow it.
    if (bytes.size() < 24 || !std::equal(std::begin(signature), std::end(signature), bytes.begin()) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    const std::uint32_t width = userViewPngWord(bytes, 16);
    const std::uint32_t height = userViewPngWord(bytes, 20);
    return width > 0 && height > 0 && width <= UserViewModel::kMaxIconSide &&
           height <= UserViewModel::kMaxIconSide;
}

// The Base64 text the archive keeps under "data", or false when it is too long to look at.
bool userViewIconData(const ulvo::DomElement& icon, std::string& out)
{
    const ulvo::DomElement* data = icon.firstChildElement(L"data");
    if (data == nullptr)
        return false;
    ulvo::String text;
    // The text may be split over several CDATA and text nodes, which are joined; other nodes, such
    // as comments, are passed over. The limit is tested after each piece, so collecting stops at
    // the first one that exceeds it. `out` is written only on success.
    for (const ulvo::DomChild child : data->children())
    {
        if (const ulvo::DomCDATA* cdata = child->asCDATA())
            text += cdata->text();
        else if (const ulvo::DomText* plain = child->asText())
            text += plain->text();
        if (text.length() > UserViewModel::kMaxIconBase64)
            return false;
    }
    out = text.utf8_string();
    return true;
}

ulvo::DomPtr readUserViewFile(const ulvo::String& path)
{
    const uvmfs::path file(path.utf8_string());
    std::error_code error;
    // With an error code a missing file gives an empty result instead of an exception. The size is
    // checked before parsing, so an oversized file is never read into a document.
    const std::uintmax_t size = uvmfs::file_size(file, error);
    if (error || size > UserViewModel::kMaxFileBytes)
        return {};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    ulvo::DomPtr document(new ulvo::Dom);
    ulvo::DomXmlFormat format;
    format.readStream(*document, in);
    return document;
}

ulvo::DomElement* userViewsModelOf(ulvo::Dom& document)
{
    ulvo::DomElement* root = document.document().firstChildElement(L"user_views");
    return root != nullptr ? root->firstChildElement(L"model") : nullptr;
}

bool userViewIsAncestor(const ulvo::DomElement* ancestor, const ulvo::DomElement* element)
{
    // The walk starts at the element itself, so an element counts as its own ancestor. move()
    // relies on this to refuse a drop onto the dragged element.
    for (const ulvo::DomComposite* up = element; up != nullptr; up = up->parent())
    {
        if (up == ancestor)
            return true;
    }
    return false;
}

} // namespace

bool UserViewModelNode::equals(const ulvo::ModelIndexNode& other) const
{
    const auto* node = dynamic_cast<const UserViewModelNode*>(&other);
    // The address alone would not do: an element of a newly loaded document can occupy the address
    // of an old one. The generation tells them apart.
    return node != nullptr && node->element == element && node->generation == generation;
}

wxImage storedViewIconImage(const ulvo::DomElement& view)
{
    const ulvo::DomElement* stored = view.firstChildElement(L"icon");
    std::string data;
    if (stored == nullptr || !userViewIconData(*stored, data))
        return {};
    std::vector<std::uint8_t> bytes;
    // The checks run from cheap to costly: length of the text, Base64, the sizes in the header,
    // and only then the decoding of the pixels.
    if (!ulvo::decodeBase64Bytes(data, bytes) || !userViewIconPngAcceptable(bytes))
        return {};
    wxImage image = ulvo::pngImageFromBytes(bytes);
    if (!image.IsOk())
        return {};
    // Stretched to the square icon size regardless of the proportions.
    if (image.GetWidth() != UserViewModel::kIconSide || image.GetHeight() != UserViewModel::kIconSide)
        image.Rescale(UserViewModel::kIconSide, UserViewModel::kIconSide, wxIMAGE_QUALITY_HIGH);
    return image;
}

ulvo::gui::wx::Icon readStoredViewIcon(const ulvo::DomElement& view)
{
    const wxImage image = storedViewIconImage(view);
    return image.IsOk() ? ulvo::gui::wx::Icon(wxBitmap(image, 32)) : ulvo::gui::wx::Icon();
}

// A new model starts with an empty "user_views/model", so groups can be added and files imported
// without loading anything first.
UserViewModel::UserViewModel() : m_document(new ulvo::Dom)
{
    m_userViews = m_document->document().findOrCreatePath(L"user_views");
    m_model = m_userViews->findOrCreatePath(L"model");
}

UserViewModel::~UserViewModel() = default;

ulvo::DomElement* UserViewModel::childElement(ulvo::DomElement& group, int row)
{
    if (row < 0)
        return nullptr;
    for (const ulvo::DomChild child : group.children())
    {
        // Rows count elements only. `row` goes down just for an element, because the test before
        // it stops at other nodes: with text, group, comment, view and row 1, the group lowers it
        // to 0 and the view is returned.
        if (ulvo::DomElement* element = child->asElement(); element != nullptr && row-- == 0)
            return element;
    }
    return nullptr;
}

int UserViewModel::childElementCount(const ulvo::DomElement& group)
{
    int count = 0;
    // Must skip the same nodes as childElement() and rowOf(), or rows and elements would no longer
    // match.
    for (const ulvo::DomChild child : group.children())
        count += child->asElement() != nullptr ? 1 : 0;
    return count;
}

// The reverse of childElement(): the number of elements in front of this one, or -1 for an element
// without a parent.
int UserViewModel::rowOf(const ulvo::DomElement& element)
{
    const ulvo::DomComposite* parent = element.parent();
    if (parent == nullptr)
        return -1;
    int row = 0;
    for (const ulvo::DomChild child : parent->children())
    {
        if (child.get() == &element)
            return row;
        row += child->asElement() != nullptr ? 1 : 0;
    }
    return -1;
}

ulvo::DomElement* UserViewModel::elementAt(const ulvo::ModelIndex& index) const
{
    const auto* node = dynamic_cast<const UserViewModelNode*>(index.node());
    return node != nullptr && node->generation == m_generation ? node->element : nullptr;
}

ulvo::ModelIndex UserViewModel::indexOf(ulvo::DomElement* element) const
{
    // Elements outside the model's subtree get no index. This also ends the climb in parent(), as
    // nothing above the model element is shown.
    if (element == nullptr || m_model == nullptr || !userViewIsAncestor(m_model, element))
        return {};
    const int row = element == m_model ? 0 : rowOf(*element);
    return ulvo::ModelIndex(row, 0, new UserViewModelNode(element, m_generation));
}

bool UserViewModel::isRoot(const ulvo::ModelIndex& index) const
{
    // Without the test for null, an index that resolves to nothing would equal a missing model and
    // pass for the root.
    return m_model != nullptr && elementAt(index) == m_model;
}

bool UserViewModel::isGroup(const ulvo::DomElement* element)
{
    // The model element counts as a group, so views and groups can be put directly below it. Null
    // is allowed, which lets callers pass the result of elementAt() unchecked.
    return element != nullptr && (element->name() == L"group" || element->name() == L"model");
}

ulvo::String UserViewModel::text(const ulvo::ModelIndex& index, int role) const
{
    const ulvo::DomElement* element = elementAt(index);
    if (element == nullptr || (role != ulvo::RoleText && role != ulvo::RoleDisplayValue))
        return {};
    // The root has a fixed, translated label in place of a "name" attribute, which is also why
    // rename() refuses it.
    return element == m_model ? ulvo::translate(L"User Views") : element->attribute(L"name");
}

int UserViewModel::rowCount(const ulvo::ModelIndex& parent) const
{
    // The invalid index stands above the tree and has one row, the model element, or none while
    // load() is exchanging the document. Views have no rows, though their elements contain further
    // XML.
    if (!parent.isValid())
        return m_model != nullptr ? 1 : 0;
    ulvo::DomElement* element = elementAt(parent);
    return isGroup(element) ? childElementCount(*element) : 0;
}

bool UserViewModel::hasChildren(const ulvo::ModelIndex& index) const
{
    return rowCount(index) > 0;
}

ulvo::ModelIndex UserViewModel::index(int row, int column, const ulvo::ModelIndex& parent) const
{
    if (column != 0)
        return {};
    if (!parent.isValid())
        return row == 0 && m_model != nullptr
                   ? ulvo::ModelIndex(0, 0, new UserViewModelNode(m_model, m_generation))
                   : ulvo::ModelIndex();
    ulvo::DomElement* group = elementAt(parent);
    ulvo::DomElement* child = isGroup(group) ? childElement(*group, row) : nullptr;
    return child != nullptr ? ulvo::ModelIndex(row, 0, new UserViewModelNode(child, m_generation))
                            : ulvo::ModelIndex();
}

ulvo::ModelIndex UserViewModel::parent(const ulvo::ModelIndex& index) const
{
    const ulvo::DomElement* element = elementAt(index);
    if (element == nullptr || element == m_model)
        return {};
    ulvo::DomElement* up = element->parent() != nullptr ? element->parent()->asElement() : nullptr;
    return indexOf(up);
}

ulvo::gui::wx::Icon UserViewModel::icon(const ulvo::ModelIndex& index, bool closed)
{
    const ulvo::DomElement* element = elementAt(index);
    return element != nullptr ? icon(*element, closed) : ulvo::gui::wx::Icon();
}

// A view without an "id" is not cached and has its picture decoded again on each call. The general
// display icon is cached as well when a view has no usable picture, so setIcon() must replace the
// entry for a new picture to appear.
ulvo::gui::wx::Icon UserViewModel::icon(const ulvo::DomElement& element, bool closed)
{
    if (isGroup(&element))
    {
        // Looked up on first use, so that the collection itself needs no icon resources.
        if (m_openFolder.isEmpty())
        {
            m_closedFolder = ulvo::gui::wx::ThemedPngIcon(L"folder-closed.png");
            m_openFolder = ulvo::gui::wx::ThemedPngIcon(L"folder-open.png");
        }
        return closed ? m_closedFolder : m_openFolder;
    }
    const ulvo::String& id = element.attribute(L"id");
    if (!id.empty())
    {
        if (const auto cached = m_iconCache.find(id); cached != m_iconCache.end())
            return cached->second;
    }
    ulvo::gui::wx::Icon found = readStoredViewIcon(element);
    if (found.isEmpty())
        found = ulvo::gui::wx::ThemedPngIcon(L"display.png");
    if (!id.empty())
        m_iconCache[id] = found;
    return found;
}

// Ends the edits that add, take away or move rows. rename() and setIcon() leave the rows alone and
// report just their one index.
void UserViewModel::announceLayout()
{
    notifyAllChanged();
    changed();
}

void UserViewModel::eraseCachedIcon(const ulvo::DomElement& element)
{
    if (const ulvo::String& id = element.attribute(L"id"); !id.empty())
        m_iconCache.erase(id);
}

void UserViewModel::rename(const ulvo::ModelIndex& index, const ulvo::String& text)
{
    ulvo::DomElement* element = elementAt(index);
    if (element == nullptr || element == m_model)
        return;
    element->setAttribute(L"name", text);
    if (!isGroup(element))
    {
        // A view keeps its title in up to three places: its own "name", the "title" of
        // "component/info" and the window's title property. All are kept equal; those that are
        // absent are not created.
        if (ulvo::DomElement* info = element->findElement(L"component/info"))
        {
            info->setAttribute(L"title", text);
            if (ulvo::DomElement* title = info->findElement(L"window/properties/appearance/title"))
                title->setAttribute(L"value", text);
        }
    }
    notifyChanged(ulvo::ModelSelection(index));
    changed();
}

void UserViewModel::setIcon(const ulvo::ModelIndex& index, const wxBitmap& bitmap)
{
    ulvo::DomElement* element = elementAt(index);
    if (element == nullptr || isGroup(element) || !bitmap.IsOk())
        return;
    // The bitmap goes through the archive so that the "icon" element gets the form that
    // serialization gives it. The archive's document is then swapped out and the finished element
    // copied from it.
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    {
        // Leaves the child at the end of this block, also on an exception, so that the element is
        // closed before the document is taken.
        ulvo::Archive::LeaveChildGuard leave(out);
        out.enterChild(L"icon");
        wxBitmap written = bitmap;
        ulvo::serialize(out, written);
    }
    ulvo::Dom scratch;
    out.swapDocument(scratch);
    const ulvo::DomElement* made = scratch.document().firstChildElement(L"icon");
    if (made == nullptr)
        return;
    // The old icon is removed only now that a new one exists. The loop also clears repeated "icon"
    // elements, of which readers would see only the first.
    while (ulvo::DomElement* old = element->firstChildElement(L"icon"))
        element->removeChild(old);
    // A copy, because `made` belongs to `scratch` and goes away with it.
    element->appendChild(made->clone());
    if (const ulvo::String& id = element->attribute(L"id"); !id.empty())
        m_iconCache[id] = ulvo::gui::wx::Icon(bitmap);
    notifyChanged(ulvo::ModelSelection(index));
    changed();
}

ulvo::ModelIndex UserViewModel::addGroup(const ulvo::ModelIndex& parent, const ulvo::String& name)
{
    ulvo::DomElement* group = elementAt(parent);
    if (!isGroup(group))
        return {};
    auto* made = new ulvo::DomElement(L"group");
    made->setAttribute(L"name", name);
    group->appendChild(made);
    announceLayout();
    return indexOf(made);
}

ulvo::ModelIndex UserViewModel::remove(const ulvo::ModelIndex& index)
{
    ulvo::DomElement* element = elementAt(index);
    if (element == nullptr || element == m_model)
        return index;
    ulvo::DomElement* group = element->parent()->asElement();
    // The group's index and the row are taken while the element is still in place; afterwards its
    // row could not be found any more.
    const ulvo::ModelIndex groupIndex = indexOf(group);
    const int row = rowOf(*element);
    eraseCachedIcon(*element);
    group->removeChild(element);
    emitRowsRemoved(groupIndex, row, row);
    const int left = childElementCount(*group);
    // Chooses what to select next. With three children, removing row 0 gives the one that moved up
    // to row 0; removing row 2 leaves two, so min(2, 1) gives the new last one. An emptied group
    // is returned itself.
    ulvo::DomElement* next = left == 0 ? group : childElement(*group, std::min(row, left - 1));
    announceLayout();
    return indexOf(next);
}

ulvo::ModelIndex UserViewModel::move(const ulvo::ModelIndex& dragged, const ulvo::ModelIndex& target)
{
    ulvo::DomElement* moving = elementAt(dragged);
    ulvo::DomElement* onto = elementAt(target);
    // An element cannot go into itself or its own descendants. As the root is an ancestor of the
    // whole tree, this refuses to move it too.
    if (moving == nullptr || onto == nullptr || userViewIsAncestor(moving, onto))
        return dragged;
    std::unique_ptr<ulvo::DomNode> taken = moving->parent()->takeChild(moving);
    // A drop on a group appends at its end; a drop on a view puts the element in front of that
    // view. The same node is put back, not a copy, so `moving` still points to it afterwards.
    if (isGroup(onto))
        onto->appendChild(taken.release());
    else
        onto->parent()->insertBefore(onto, taken.release());
    announceLayout();
    return indexOf(moving);
}

ulvo::String UserViewModel::xmlOf(const ulvo::ModelIndex& index) const
{
    ulvo::String text;
    if (const ulvo::DomElement* element = elementAt(index))
        ulvo::Dom::toText(*element, text);
    return text;
}

bool UserViewModel::load(const ulvo::String& path)
{
    try
    {
        ulvo::DomPtr document = readUserViewFile(path);
        // Checked before any member changes, so a file that is missing, too large or has no model
        // leaves the present views as they were.
        if (!document || document->document().findElement(L"user_views/model") == nullptr)
            return false;
        m_document = document;
        // These pointed into the document just replaced. While they are null the model has no
        // rows, which matches the removal announced next; the insertion is announced only after
        // they point into the new document.
        m_userViews = nullptr;
        m_model = nullptr;
        // Raised before the first notification, so that listeners already find their old indices
        // unresolvable.
        ++m_generation;
        emitRowsRemoved(ulvo::ModelIndex::invalid, 0, 0);
        notifyAllChanged();
        m_userViews = m_document->document().firstChildElement(L"user_views");
        m_model = m_document->document().findElement(L"user_views/model");
        emitRowsInserted(ulvo::ModelIndex::invalid, 0, 0);
        announceLayout();
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool UserViewModel::importFile(const ulvo::String& path)
{
    try
    {
        ulvo::DomPtr document = readUserViewFile(path);
        ulvo::DomElement* from = document ? userViewsModelOf(*document) : nullptr;
        if (from == nullptr || m_model == nullptr)
            return false;
        // Copied because the imported document ends with this function. The copies go behind the
        // existing entries, and nothing is merged by name.
        for (const ulvo::DomChild child : from->children())
            m_model->appendChild(child->clone());
        announceLayout();
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

std::string UserViewModel::fileText() const
{
    ulvo::DomXmlFormat format;
    format.setLineBreaks(true);
    format.setIndentWidth(2);
    format.setUseTabs(false);
    std::ostringstream out;
    format.writeStream(*m_document, out);
    const std::string lines = std::move(out).str();
    // The writer breaks lines with LF alone; texts keep theirs escaped, so every LF is a break.
    std::string text;
    // Each LF becomes two characters, so the final length is known: "a\nb" has 3 and needs 4.
    text.reserve(lines.size() + static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')));
    std::size_t from = 0;
    for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', from))
    {
        text.append(lines, from, at - from).append("\r\n");
        from = at + 1;
    }
    // Adds what follows the last break, which is nothing when the text ends with one.
    return text.append(lines, from, std::string::npos);
}

bool UserViewModel::save(const ulvo::String& path) const
{
    try
    {
        // The whole text exists before the file is opened for writing, so a failure while
        // formatting leaves the file on disk unchanged.
        const std::string text = fileText();
        ulvo::fs::writeFile(path, text.data(), text.size());
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

} // namespace ryn
