// Saving a user view collection of 1,000 stored views, each with an icon, against the XML writer
// writing the same document into the same folder with fsync and rename.
#include "tools_userviewmodel.h"

#include "ulvo_domxml.h"

#include <benchmark/benchmark.h>

#include <wx/base64.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

namespace uvbfs = std::filesystem;

// Has to be a multiple of 100: a group is closed only after its hundredth view, so 950 would leave
// the last one open and the XML malformed.
constexpr int kViews = 1000;

// A folder of its own for each benchmark, removed with its contents when the object goes. The
// benchmarks declare it before the model, so it outlives the model.
class BenchFolder
{
public:
    BenchFolder()
    {
        // mkdtemp writes the unique name over the six X characters in place, so the pattern has to
        // be a modifiable string.
        std::string pattern = (uvbfs::temp_directory_path() / "ryn-bench-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
    }
    ~BenchFolder()
    {
        std::error_code error;
        uvbfs::remove_all(m_root, error);
    }
    // A copy would remove the same folder a second time, perhaps while the other object still uses
    // it.
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const uvbfs::path& root() const { return m_root; }

private:
    uvbfs::path m_root;
};

std::string benchIconBase64()
{
    // Both benchmarks come through here, so the handler is added only if it is not registered yet.
    // wxWidgets takes ownership of it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(16, 16);
    // The factor 16 spreads the colours while keeping them within a byte, as 15 * 16 = 240.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 16), static_cast<unsigned char>(y * 16), 90);
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return std::string(wxBase64Encode(bytes.data(), bytes.size()).utf8_str());
}

// Ten groups of a hundred views, each a docked window archive as a work page writes one.
ulvo::RCPtr<ryn::UserViewModel> benchCollection(const uvbfs::path& folder)
{
    // Encoded once; all the views carry the same icon text.
    const std::string icon = benchIconBase64();
    std::string text = "<user_views><model>";
    for (int v = 0; v < kViews; ++v)
    {
        // Opens a group at views 0, 100, 200 and so on, and the check at the end of the loop
        // closes it: view 250 lies in Group 2, between 200 and 299.
        if (v % 100 == 0)
            text += "<group name=\"Group " + std::to_string(v / 100) + "\">";
        const std::string name = "View " + std::to_string(v);
        text += "<view name=\"" + name + "\" id=\"" + std::to_string(v) +
                "\"><component class=\"LogView\"><info title=\"" + name +
                "\" rect=\"10 20 400 300\" mru=\"3\"><window><properties><appearance><title value=\"" + name +
                "\"/><colour value=\"#203040\"/></appearance><lanes count=\"3\"><lane channel=\"Speed\" "
                "min=\"0\" max=\"300\"/><lane channel=\"RPM\" min=\"0\" max=\"19000\"/><lane "
                "channel=\"Throttle &amp; brake\" min=\"0\" max=\"100\"/></lanes></properties></window>"
                "</info></component><icon><data><![CDATA[" +
                icon + "]]></data></icon></view>";
        if (v % 100 == 99)
            text += "</group>";
    }
    text += "</model></user_views>";
    const uvbfs::path source = folder / "source.rynuvc";
    // The stream is a temporary that ends with this statement, which flushes and closes the file
    // before the model loads it.
    std::ofstream(source, std::ios::binary) << text;
    ulvo::RCPtr<ryn::UserViewModel> model(new ryn::UserViewModel);
    if (!model->load(ulvo::String(source.string())))
        std::abort();
    return model;
}

// Building and loading the collection is not timed. The target stays the same, so from the second
// save on an existing file is replaced.
void BM_UserViewModelSave(benchmark::State& state)
{
    BenchFolder folder;
    ulvo::RCPtr<ryn::UserViewModel> model = benchCollection(folder.root());
    const ulvo::String target((folder.root() / "views.rynuvc").string());
    for (auto _ : state)
    {
        if (!model->save(target))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}

// The writer alone, then the bytes into a temporary file beside the target, fsync and rename.
void BM_XmlWriterFsyncRename(benchmark::State& state)
{
    BenchFolder folder;
    ulvo::RCPtr<ryn::UserViewModel> model = benchCollection(folder.root());
    const std::string target = (folder.root() / "views.rynuvc").string();
    const std::string temporary = (folder.root() / ".views.rynuvc.tmp").string();
    // Line breaks and indentation add to the bytes written, so changing these settings shifts the
    // reference time.
    ulvo::DomXmlFormat format;
    format.setLineBreaks(true);
    format.setIndentWidth(2);
    format.setUseTabs(false);
    for (auto _ : state)
    {
        std::ostringstream out;
        format.writeStream(model->document(), out);
        const std::string bytes = std::move(out).str();
        // The temporary file lies in the target's folder, because rename can replace a file in one
        // step only within a single file system.
        const int fd = ::open(temporary.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        // The chain stops at the first failure, and a short write counts as one. fsync comes
        // before rename, so the target's name never points to data that has not been flushed.
        const bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) &&
                        ::fsync(fd) == 0 && ::close(fd) == 0 &&
                        std::rename(temporary.c_str(), target.c_str()) == 0;
        if (!ok)
            state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}

} // namespace

BENCHMARK(BM_UserViewModelSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_XmlWriterFsyncRename)->Unit(benchmark::kMillisecond)->MinTime(2.0);
