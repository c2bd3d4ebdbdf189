#include "ulvo_parser_sourcestack.h"

#include "ulvo_parser_sourceview.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace ulvo::parsers
{
namespace
{

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool isAbsoluteName(const std::string& name)
{
    if (name.starts_with('/') || name.starts_with("\\\\"))
        return true;
    const auto colon = name.find(':');
    return colon != std::string::npos && colon < name.find_first_of("/\\");
}

std::vector<std::string> splitName(const std::string& name)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : name + '/')
    {
        if (!isSeparator(c))
            part += c;
        else if (!part.empty())
            parts.push_back(std::exchange(part, std::string()));
    }
    return parts;
}

} // namespace

std::string sourceFolder(const std::string& name)
{
    const auto last = name.find_last_of("/\\");
    return last == std::string::npos ? std::string() : name.substr(0, last);
}

std::string resolveSourceName(const std::string& folder, const std::string& name)
{
    if (isAbsoluteName(name))
        return name;
    const bool rooted = folder.starts_with('/');
    std::vector<std::string> parts = splitName(folder);
    const std::size_t fixed = !parts.empty() && parts.front().ends_with(':') ? 1 : 0;
    for (auto& part : splitName(name))
    {
        if (part == ".")
            continue;
        if (part != "..")
            parts.push_back(std::move(part));
        else if (parts.size() > fixed && parts.back() != "..")
            parts.pop_back();
        else if (!rooted && fixed == 0)
            parts.push_back(std::move(part));
    }
    std::string resolved = rooted ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i)
        resolved += (i > 0 ? "/" : "") + parts[i];
    return resolved;
}

SourceCursor::SourceCursor(const SourceFile& source)
    : source_(&source), end_(source.end()), position_(source.begin()), start_(source.begin())
{
    advance();
}

bool SourceCursor::seekIfInside(const char* position)
{
    const std::less<const char*> before;
    if (before(position, source_->begin()) || !before(position, end_))
        return false;
    moveTo(position);
    return true;
}

void SourceCursor::resumeAfterInclude()
{
    position_ = start_;
    current_ = kEndOfInclude;
}

void SourceCursor::moveToEnd()
{
    position_ = start_ = end_;
    current_ = 0;
}

SourceStack::SourceStack() : SourceStack(std::make_shared<SourceFiles>()) {}

SourceStack::SourceStack(std::shared_ptr<SourceFiles> files) : files_(std::move(files))
{
    if (files_->size() > 0)
        cursors_.emplace_back(*(*files_)[0]);
}

std::string SourceStack::resolve(const std::string& name) const
{
    const SourceFile* current = currentSource();
    return resolveSourceName(current ? sourceFolder(current->name()) : std::string(), name);
}

bool SourceStack::isOpen(const SourceFile& source) const
{
    return std::any_of(cursors_.begin(), cursors_.end(),
                       [&source](const SourceCursor& cursor) { return &cursor.source() == &source; });
}

bool SourceStack::isLoaded(const std::string& name) const
{
    return files_->find(resolve(name)) != nullptr;
}

std::int32_t SourceStack::include(const std::string& name)
{
    const std::string resolved = resolve(name);
    if (cursors_.size() > kMaxIncludeDepth)
        return kFailedToOpenFile;
    if (const auto held = files_->find(resolved); held && isOpen(*held))
        return kFailedToOpenFile;
    auto loaded = files_->load(resolved);
    if (loaded.code != kNoError)
        return loaded.code;
    push(std::move(loaded.file));
    return kNoError;
}

std::int32_t SourceStack::includeRelative(const std::string& name)
{
    return include(name);
}

std::string SourceStack::generatedName() const
{
    return "source" + std::to_string(files_->size());
}

std::shared_ptr<SourceFile> SourceStack::push(std::shared_ptr<SourceFile> source)
{
    cursors_.emplace_back(*source);
    return source;
}

std::shared_ptr<SourceFile> SourceStack::pushSource(std::vector<char>&& bytes, std::string name)
{
    std::vector<char> taken = std::move(bytes);
    bytes.clear();
    return push(files_->add(std::move(taken), std::move(name)));
}

std::shared_ptr<SourceFile> SourceStack::pushSource(std::vector<char>&& bytes)
{
    return pushSource(std::move(bytes), generatedName());
}

std::shared_ptr<SourceFile> SourceStack::pushSource(const char* first, const char* last, std::string name)
{
    return push(files_->add(std::vector<char>(first, last), std::move(name)));
}

std::shared_ptr<SourceFile> SourceStack::pushSource(const char* first, const char* last)
{
    return pushSource(first, last, generatedName());
}

std::shared_ptr<SourceFile> SourceStack::pushSourceInPlace(const char* first, const char* last,
                                                           std::string name)
{
    return push(files_->addInPlace(first, last, std::move(name)));
}

std::shared_ptr<SourceFile> SourceStack::addSource(std::vector<char> bytes, const std::string& name)
{
    return name.empty() ? pushSource(std::move(bytes)) : pushSource(std::move(bytes), name);
}

SourceLocation SourceStack::location(const char* position) const
{
    return files_->location(position);
}

SourceLocation SourceStack::location(const SourceView& view) const
{
    return files_->location(view);
}

bool SourceStack::seek(const char* position)
{
    return std::any_of(cursors_.begin(), cursors_.end(),
                       [position](SourceCursor& cursor) { return cursor.seekIfInside(position); });
}

bool SourceStack::advance()
{
    if (cursors_.empty())
        return false;
    if (cursors_.back().advance())
        return true;
    if (cursors_.size() == 1)
        return false;
    cursors_.pop_back();
    if (cursors_.size() == 1 && cursors_.back().atEnd())
        return false;
    cursors_.back().resumeAfterInclude();
    return true;
}

void SourceStack::reset()
{
    if (cursors_.empty())
        return;
    cursors_.erase(cursors_.begin() + 1, cursors_.end());
    cursors_.front().moveToEnd();
}

void SourceStack::dropIncludes()
{
    if (cursors_.size() > 1)
        cursors_.erase(cursors_.begin() + 1, cursors_.end());
}

} // namespace ulvo::parsers
