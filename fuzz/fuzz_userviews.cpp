// User view collections (".rynuvc"): the input loaded and imported, the tree walked with every
// row's text, stored view text and icon picture asked, and the collection saved and loaded again.
#include "fuzz_input_file.h"

#include "tools_userviewmodel.h"

#include <wx/image.h>

#include <cstdio>
#include <string>

namespace
{

void fuzzUserViewWalk(ryn::UserViewModel& model, const ulvo::ModelIndex& parent, int depth)
{
    // Deeper trees are walked as far as an engineer could open them.
    if (depth > 200)
        return;
    for (int row = 0; row < model.rowCount(parent); ++row)
    {
        const ulvo::ModelIndex index = model.index(row, 0, parent);
        model.text(index, ulvo::RoleText);
        model.xmlOf(index);
        if (model.parent(index) != parent)
            __builtin_trap();
        if (const ulvo::DomElement* element = model.elementAt(index);
            element != nullptr && !model.isGroup(index))
            ryn::storedViewIconImage(*element);
        fuzzUserViewWalk(model, index, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ulvo::String path(ryn::fuzz::writeInputFile(data, size, ".rynuvc"));
    ulvo::RCPtr<ryn::UserViewModel> model(new ryn::UserViewModel);
    model->importFile(path);
    model->importFile(path);
    if (!model->load(path))
        return 0;
    fuzzUserViewWalk(*model, ulvo::ModelIndex(), 0);
    const ulvo::String saved(path + L".saved");
    if (model->save(saved))
    {
        ulvo::RCPtr<ryn::UserViewModel> reread(new ryn::UserViewModel);
        if (!reread->load(saved))
            __builtin_trap();
    }
    std::remove(saved.utf8_string().c_str());
    return 0;
}
