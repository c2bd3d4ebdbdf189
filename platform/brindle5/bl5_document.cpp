/*
 * Opens a document from memory, a path or a descriptor into a session, and saves it back to memory
 * or to a file. Reading fills a separate tree, and the session adopts it only when the whole read
 * has succeeded; protected images are first unsealed in memory. A plain file stays open as the
 * session's stream source, so its data values can remain on disk. Saving to a file writes the
 * body, then a trailer of hashes, commits, and only then points the values on disk at the new
 * file.
 */
#include "bl5_document.h"

#include "bl5_fileout.h"
#include "bl5_format.h"
#include "bl5_input.h"
#include "bl5_latercopy.h"
#include "bl5_protect.h"
#include "bl5_reader.h"
#include "bl5_values.h"
#include "bl5_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <vector>

namespace bl5
{
namespace
{

// Callers check the read result first, so a failed open leaves the session without a half-read
// tree.
int adoptRead(Session& session, ReadTree& tree, std::uint16_t fileType)
{
    session.adopt(tree.nodes, tree.root);
    session.fileType = fileType;
    return BL5_OK;
}

int openMemory(Session& session, const unsigned char* data, std::uint64_t size, const BL5_Options* options)
{
    ReadTree tree;
    if (isProtectedImage(data, size))
    {
        std::string plain;
        int result = unsealImage(data, size, options, plain);
        if (result != BL5_OK)
            return result;
        // `plain` ends with this block, so nothing adopted may still refer to it. The last
        // argument of readImage is true only in openFile, where the source outlives the read.
        ImageInput input(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
        result = readImage(input, tree, false);
        return result == BL5_OK ? adoptRead(session, tree, BL5_FILE_TYPE_PROTECTED) : result;
    }
    ImageInput input(data, size);
    const int result = readImage(input, tree, false);
    return result == BL5_OK ? adoptRead(session, tree, BL5_FILE_TYPE_PLAIN) : result;
}

// Takes over the descriptor: it is closed here if fstat fails, and otherwise belongs to the
// FileSource. Callers must not close it.
int openFile(Session& session, int descriptor, const BL5_Options* options)
{
    struct stat info
    {
    };
    if (::fstat(descriptor, &info) != 0)
    {
        ::close(descriptor);
        return BL5_ERR_IO;
    }
    auto file = std::make_shared<const FileSource>(descriptor, static_cast<std::uint64_t>(info.st_size));
    unsigned char header[HeaderSize] = {};
    // Reading the header alone is enough to tell the two forms apart. A file shorter than a header
    // goes on to readImage, which decides its result.
    if (file->size() >= HeaderSize && file->read(0, header, HeaderSize) &&
        isProtectedImage(header, HeaderSize))
    {
        // The protected form is unsealed as a whole, so the file is read completely and the
        // session gets no stream source from it.
        std::string whole(static_cast<std::size_t>(file->size()), '\0');
        if (!file->read(0, whole.data(), whole.size()))
            return BL5_ERR_IO;
        return openMemory(session, reinterpret_cast<const unsigned char*>(whole.data()), whole.size(),
                          options);
    }
    ImageInput input(file);
    ReadTree tree;
    const int result = readImage(input, tree, true);
    if (result != BL5_OK)
        return result;
    adoptRead(session, tree, BL5_FILE_TYPE_PLAIN);
    session.streamSource = file;
    return BL5_OK;
}

int buildImage(Session& session, const BL5_Options* options, std::string& image)
{
    std::uint64_t size = 0;
    int result = measureImage(session.root, size);
    if (result != BL5_OK)
        return result;
    StringOutput output;
    output.text.reserve(static_cast<std::size_t>(size));
    result = writeImage(session.root, output, nullptr);
    if (result != BL5_OK || !wantsProtectedForm(options))
    {
        // The text is handed over even when writing failed, so `image` counts only together with
        // BL5_OK.
        image.swap(output.text);
        return result;
    }
    return sealImage(output.text, options, image);
}

int saveMemory(Session& session, const BL5_Location& location)
{
    std::string image;
    const int result = buildImage(session, location.options, image);
    if (result != BL5_OK)
        return result;
    // The size is known only after the image is built. A buffer that is too small or null is left
    // untouched; documentSaveSize gives the size to provide.
    if (!location.data || location.size < image.size())
        return BL5_ERR_BUFFER_TOO_SMALL;
    std::memcpy(location.data, image.data(), image.size());
    return BL5_OK;
}

// After a save onto a file, data values read from disk switch to the new file; the old one
// stays readable through its descriptor until the last of them lets go.
void switchToSavedFile(Session& session, int descriptor, std::uint64_t size,
                       const std::vector<WrittenData>& written)
{
    auto file = std::make_shared<const FileSource>(descriptor, size);
    std::vector<std::shared_ptr<const FileSource>> released;
    for (const WrittenData& data : written)
    {
        // Values already in memory need no file and stay as they are.
        if (!data.value->onDisk())
            continue;
        DiskExtent& disk = *data.value->disk;
        // Old sources are collected and released together at the end, after the values have been
        // moved over.
        released.push_back(std::exchange(disk.file, file));
        disk.offset = data.offset;
        // The hash from the save gives the value a check for exactly its new extent, which
        // BL5_getValueFile then reports as its own.
        disk.check = std::make_shared<const ExtentCheck>(data.offset, disk.size, data.hash);
    }
    if (session.streamSource)
        released.push_back(std::exchange(session.streamSource, file));
    releaseSources(released);
}

int writeFileBody(Session& session, const BL5_Options* options, FileOutput& output, int descriptor,
                  std::vector<WrittenData>& written)
{
    if (wantsProtectedForm(options))
    {
        std::string image;
        const int result = buildImage(session, options, image);
        if (result != BL5_OK)
            return result;
        // `written` stays empty for this form, so values on disk keep their present source after
        // the save.
        return output.write(image.data(), image.size(), false) ? BL5_OK : BL5_ERR_IO;
    }
    std::uint64_t size = 0;
    int result = measureImage(session.root, size);
    LaterCopies later(descriptor);
    if (result == BL5_OK)
        result = later.prepare(*session.root, size);
    if (result == BL5_OK)
        result = writeImage(session.root, output, &written, &later);
    if (result != BL5_OK || !later.any())
        return result;
    // The copies go to the descriptor itself, so buffered output has to reach the file first. They
    // must also be finished before writeTrailer collects the hashes.
    return output.flush() ? later.copy(written) : BL5_ERR_IO;
}

// The protected form is read whole, so one hash covers it; a plain file gets the hash of each
// payload, read only when wanted, and one of everything else.
bool writeTrailer(FileOutput& output, const std::vector<WrittenData>& written, bool whole)
{
    std::string trailer;
    if (whole)
        trailer = makeWholeTrailer(output.structureHash());
    else
    {
        std::vector<std::uint64_t> hashes;
        hashes.reserve(written.size());
        for (const WrittenData& data : written)
            hashes.push_back(data.hash);
        trailer = makePayloadTrailerHead(hashes);
        if (!output.write(trailer.data(), trailer.size(), false))
            return false;
        trailer.clear();
        // Taken only after the head has gone through the output, so that the hash covers the head
        // too; an earlier call would give a different result.
        putU64(trailer, output.structureHash());
    }
    return output.write(trailer.data(), trailer.size(), false);
}

int saveFile(Session& session, const std::string& path, const BL5_Options* options)
{
    if (path.empty())
        return BL5_ERR_INVALID_ARGUMENT;
    AtomicFile file(path);
    if (!file.create())
        return BL5_ERR_IO;
    FileOutput output(file.descriptor());
    std::vector<WrittenData> written;
    const int result = writeFileBody(session, options, output, file.descriptor(), written);
    if (result != BL5_OK)
        return result;
    if (written.size() > 0xFFFFFFFFu)
        return BL5_ERR_TOO_LARGE;
    if (!writeTrailer(output, written, wantsProtectedForm(options)) || !output.flush())
        return BL5_ERR_IO;
    // Read after the trailer is flushed, so the new source spans the complete file.
    const std::uint64_t size = output.position();
    // Any failure up to this point returns with the session still reading from its old sources.
    if (!file.commit())
        return BL5_ERR_IO;
    switchToSavedFile(session, file.descriptor(), size, written);
    return BL5_OK;
}

int openPath(const char16_t* path)
{
    const std::string name = pathFromUtf16(path);
    // An empty name and a failed open both give -1, which openDocument reports as BL5_ERR_IO.
    return name.empty() ? -1 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
}

} // namespace

int openDocument(Session& session, const BL5_Location& location)
{
    switch (location.kind)
    {
    case BL5_LOCATION_MEMORY:
        if (!location.data && location.size > 0)
            return BL5_ERR_INVALID_ARGUMENT;
        return openMemory(session, static_cast<const unsigned char*>(location.data), location.size,
                          location.options);
    case BL5_LOCATION_OPEN_PATH:
    case BL5_LOCATION_SAVE_PATH:
    {
        const int descriptor = openPath(static_cast<const char16_t*>(location.data));
        if (descriptor < 0)
            return BL5_ERR_IO;
        return openFile(session, descriptor, location.options);
    }
    case BL5_LOCATION_OPEN_HANDLE:
    {
        // `data` carries the descriptor number itself, not a pointer to it. openFile takes over
        // what it is given, so it gets a duplicate and the caller's descriptor stays open.
        const int descriptor =
            ::fcntl(static_cast<int>(reinterpret_cast<std::intptr_t>(location.data)), F_DUPFD_CLOEXEC, 0);
        if (descriptor < 0)
            return BL5_ERR_IO;
        return openFile(session, descriptor, location.options);
    }
    default:
        return BL5_ERR_INVALID_ARGUMENT;
    }
}

int saveDocument(Session& session, const BL5_Location& location)
{
    switch (location.kind)
    {
    case BL5_LOCATION_MEMORY:
        return saveMemory(session, location);
    case BL5_LOCATION_SAVE_PATH:
        return saveFile(session, pathFromUtf16(static_cast<const char16_t*>(location.data)),
                        location.options);
    // Opening by path or by handle has no counterpart here; those kinds are refused.
    default:
        return BL5_ERR_INVALID_ARGUMENT;
    }
}

int documentSaveSize(Session& session, const BL5_Location* location, std::uint64_t& size)
{
    const BL5_Options* options = location ? location->options : nullptr;
    // The plain size can be measured without building anything. The protected form has to be built
    // in full to learn its size, at nearly the cost of a save, and `size` is set even if that
    // fails.
    if (!wantsProtectedForm(options))
        return measureImage(session.root, size);
    std::string image;
    const int result = buildImage(session, options, image);
    size = image.size();
    return result;
}

int moveDocumentToRam(Session& session)
{
    int result = BL5_OK;
    session.forEachNode(
        [&result](Item& node)
        {
            if (node.deleted)
                return;
            for (Value& value : node.values)
            {
                // The walk cannot be stopped from inside the callback, so after a failure the
                // remaining values are skipped. Otherwise a later successful read would overwrite
                // the error.
                if (!value.onDisk() || result != BL5_OK)
                    continue;
                std::string bytes;
                result = readWholeValue(value, bytes);
                if (result != BL5_OK)
                    return;
                value.bytes.swap(bytes);
                value.disk.reset();
            }
        });
    if (result != BL5_OK)
        return result;
    // Let go only when all values have been loaded. After a failure the values already read stay
    // in memory and the others still read from disk.
    session.streamSource.reset();
    return BL5_OK;
}

} // namespace bl5
