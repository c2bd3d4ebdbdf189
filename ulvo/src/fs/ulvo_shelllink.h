#pragma once
// Links to places of the file namespace, kept as freedesktop link files: a ".desktop" file of
// Type=Link whose URL is a local "file://" address, with the description as its Name. Links
// arrive by drops and on the command line, so only that form is honoured: other types, other
// addresses and Exec keys are never followed.
#include "ulvo_shellpath.h"
#include "ulvo_string.h"

#include <memory>

namespace ulvo
{

class ShellLink
{
public:
    ShellLink();
    ShellLink(const ShellLink& other);
    ShellLink& operator=(const ShellLink& other);
    ~ShellLink();

    const ShellPath& target() const;
    void setTarget(const ShellPath& path);
    const String& description() const;
    void setDescription(const String& text);
    // The link file this value was last loaded from or saved to.
    String filePath() const;

    // False, and the value unchanged, unless the file is a link to an existing local place.
    // The description keeps at most 254 characters.
    bool load(const String& path);
    // False, and nothing written, for a target without a file-system path.
    bool save(const String& path);

private:
    struct Record;
    std::unique_ptr<Record> m_record;
};

// The file-system path a link file points to, or `path` itself when it is no link.
String resolveShellLink(const String& path);

} // namespace ulvo
