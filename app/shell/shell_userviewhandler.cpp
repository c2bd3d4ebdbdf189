#include "shell_userviewhandler.h"

#include "shell_identity.h"

#include "ulvo_domxml.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace ryn
{

namespace
{

namespace stdfs = std::filesystem;

// Collections are shared between users: larger files are refused unread.
constexpr std::uintmax_t kMaxCollectionBytes = 64u << 20;

void warnUserViews(const wchar_t* text, const ulvo::String& path)
{
    ulvo::gui::wx::msgbox::AppMessageBox(ulvo::String(text).arg(path), kDisplayName, wxOK | wxICON_WARNING);
}

ulvo::DomPtr emptyCollection()
{
    ulvo::DomPtr document(new ulvo::Dom);
    document->document().findOrCreatePath(L"user_views/model");
    return document;
}

// The parsed file, or nothing when it cannot be read or is no XML.
std::optional<ulvo::DomPtr> readCollection(const ulvo::String& path)
{
    const stdfs::path file(path.utf8_string());
    std::error_code error;
    const std::uintmax_t size = stdfs::file_size(file, error);
    if (error || size > kMaxCollectionBytes)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        return std::nullopt;
    try
    {
        ulvo::DomPtr document(new ulvo::Dom);
        if (!document->parse(ulvo::String::FromUTF8(bytes.data(), bytes.size())).ok)
            return std::nullopt;
        return document;
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

// The path of child indexes from the model element, so that an entry finds its item again.
using ItemPath = std::vector<std::uint64_t>;

ulvo::DomElement* elementAt(ulvo::Dom& document, const ItemPath& path)
{
    ulvo::DomComposite* node = userViewModelElement(document);
    for (std::uint64_t index : path)
    {
        ulvo::DomNode* child = node != nullptr ? node->childAt(index) : nullptr;
        node = child != nullptr ? child->asElement() : nullptr;
    }
    return node != nullptr ? node->asElement() : nullptr;
}

void appendUserViewItems(ulvo::gui::wx::MenuPopup& menu, ulvo::DomElement& parent, ItemPath& path,
                         IUserViewModel& model, const UserViewHandler::ViewCallback& callback)
{
    std::uint64_t index = 0;
    for (const ulvo::DomChild node : parent.children())
    {
        path.push_back(index++);
        if (ulvo::DomElement* item = node->asElement())
        {
            const ulvo::String& name = item->attribute(L"name");
            if (item->name() == L"group")
            {
                ulvo::gui::wx::MenuPopup* sub =
                    menu.AppendSubMenu(name, ulvo::gui::wx::ThemedPngIcon(L"folder-closed.png"));
                appendUserViewItems(*sub, *item, path, model, callback);
            }
            else if (item->name() != L"icon" && !name.empty())
            {
                menu.Append(name, ulvo::gui::wx::ThemedPngIcon(L"display.png"),
                            [&model, callback, itemPath = path, name]
                            {
                                ulvo::String text;
                                ulvo::DomElement* now = elementAt(model.document(), itemPath);
                                // Moved or gone since the menu was built: nothing to place.
                                if (now != nullptr && now->attribute(L"name") == name)
                                    ulvo::Dom::toText(*now, text);
                                callback(text);
                            });
            }
        }
        path.pop_back();
    }
}

// Replaces the file only once the whole collection is on disk beside it.
bool writeFileAtomically(const stdfs::path& target, const std::string& bytes)
{
    std::string temp =
        (target.parent_path() / ("." + target.filename().string() + ".ryn_userviewXXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    std::size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += std::size_t(n);
    }
    const bool ok = written == bytes.size() && ::fsync(fd) == 0 && ::close(fd) == 0 &&
                    std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace

ulvo::DomElement* userViewModelElement(ulvo::Dom& document)
{
    ulvo::DomElement* root = document.document().firstChildElement(L"user_views");
    return root != nullptr ? root->firstChildElement(L"model") : nullptr;
}

DomUserViewModel::DomUserViewModel() : m_document(emptyCollection()) {}

void DomUserViewModel::setDocument(ulvo::DomPtr document)
{
    m_document = std::move(document);
    reset();
}

UserViewHandler::UserViewHandler(std::unique_ptr<IUserViewModel> model)
    : m_model(model != nullptr ? std::move(model) : std::make_unique<DomUserViewModel>())
{
    m_model->changed.connect(this, [this] { changed(); });
}

UserViewHandler::~UserViewHandler()
{
    m_model->changed.disconnectReceiver(this);
}

void UserViewHandler::buildMenu(ulvo::gui::wx::MenuPopup& menu, ViewCallback callback)
{
    ulvo::DomElement* top = userViewModelElement(m_model->document());
    if (top == nullptr)
        return;
    ItemPath path;
    appendUserViewItems(menu, *top, path, *m_model, callback);
}

void UserViewHandler::save(const ulvo::String& path)
{
    const ulvo::String text = m_model->document().toString();
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (!writeFileAtomically(stdfs::path(path.utf8_string()), std::string(utf8.data(), utf8.length())))
        warnUserViews(L"Failed to save '%0'", path);
}

void UserViewHandler::load(const ulvo::String& path)
{
    std::optional<ulvo::DomPtr> document = readCollection(path);
    if (!document || userViewModelElement(**document) == nullptr)
    {
        warnUserViews(L"Failed to load '%0'", path);
        return;
    }
    m_model->setDocument(*document);
}

void UserViewHandler::import(const ulvo::String& path)
{
    std::optional<ulvo::DomPtr> document = readCollection(path);
    ulvo::DomElement* from = document ? userViewModelElement(**document) : nullptr;
    ulvo::DomElement* into = userViewModelElement(m_model->document());
    if (from == nullptr || into == nullptr)
    {
        warnUserViews(L"Failed to import '%0'", path);
        return;
    }
    for (const ulvo::DomChild node : from->children())
        into->appendChild(node->clone());
    m_model->reset();
}

} // namespace ryn
