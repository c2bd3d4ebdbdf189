#include "a2l_file.h"

#include "a2l_page_filling.h"
#include "a2l_token_list_builder.h"

#include <optional>
#include <sys/stat.h>

namespace A2L
{
namespace
{

constexpr off_t kFillingFileBytes = off_t(4) << 20;

} // namespace

File::File() : Object(nullptr, typeField(kTypeCode)) {}

File::~File() = default;

void File::clearMembers()
{
    projectBlock.reset();
    a2mlVersion.reset();
    asap2Version.reset();
}

const Layout& File::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode, {},
                      {A2L::member<&File::asap2Version>(), A2L::member<&File::a2mlVersion>(),
                       A2L::member<&File::projectBlock>()});
    return layout;
}

Object* File::member(std::uint32_t index)
{
    return layout().member(*this, index);
}

void File::parse(Context& context)
{
    layout().parseMembers(*this, context);
}

void File::write(Context& context)
{
    layout().writeMembers(*this, context);
}

std::int32_t File::load(const std::string& path)
{
    // The objects of an earlier load point at tokens that are about to go.
    clearMembers();
    // Large files: the pages of the text, the tokens and the nodes are filled on another thread
    // while they are read.
    std::optional<PageFilling> filling;
    struct stat status = {};
    if (::stat(path.c_str(), &status) == 0 && status.st_size >= kFillingFileBytes)
        filling.emplace();
    const std::int32_t opened = document.loadRoot(path);
    if (opened != 0)
    {
        if (Reporter* reporter = document.reporter())
            reporter->report(makeDiagnostic(opened, Location(), path));
        return opened;
    }
    if (!buildTokenList(document))
        return 1000;
    document.detectNewline();
    Context context(document);
    parse(context);
    return context.state;
}

namespace
{

COMPU_METHOD* a2lDeclaredCompuMethod(MODULE& module, std::string_view name)
{
    for (std::size_t i = 0; i < module.compuMethods.size(); ++i)
        if (module.compuMethods[i].name.text() == name)
            return &module.compuMethods[i];
    return nullptr;
}

// 2005 to the reporter of the file holding the module, at `at` when the name has a token.
void a2lReportUndeclaredCompuMethod(MODULE& module, std::string_view name, Token* at)
{
    Object* root = &module;
    while (root && (root->type & 0xFFFF) != File::kTypeCode)
        root = root->parent;
    auto* file = static_cast<File*>(root);
    if (!file || !file->document.reporter())
        return;
    // A name given by a caller stands nowhere in the text; a context without a cursor would
    // place it at the end of the text.
    if (!at)
    {
        file->document.reporter()->report(makeDiagnostic(2005, Location(), std::string(name)));
        return;
    }
    Context context(file->document);
    context.cursor = at;
    context.report(2005, std::string(name));
}

COMPU_METHOD* a2lLookUpCompuMethod(MODULE& module, std::string_view name, Token* at)
{
    if (name == "NO_COMPU_METHOD")
        return nullptr;
    COMPU_METHOD* found = a2lDeclaredCompuMethod(module, name);
    if (!found)
        a2lReportUndeclaredCompuMethod(module, name, at);
    return found;
}

} // namespace

COMPU_METHOD* findCompuMethod(MODULE& module, std::string_view name)
{
    return a2lLookUpCompuMethod(module, name, nullptr);
}

COMPU_METHOD* findCompuMethod(MODULE& module, const Identifier& name)
{
    return a2lLookUpCompuMethod(module, name.text(), name.firstToken);
}

COMPU_METHOD* conversionMethodOf(MEASUREMENT& measurement)
{
    Object* owner = measurement.parent;
    while (owner && (owner->type & 0xFFFF) != MODULE::kTypeCode)
        owner = owner->parent;
    return owner ? findCompuMethod(static_cast<MODULE&>(*owner), measurement.conversion) : nullptr;
}

std::pair<unsigned short, unsigned short> asap2VersionNumbers(const File& file)
{
    if (!file.asap2Version)
        throw NodeNotBoundError();
    return {file.asap2Version->versionNo.value, file.asap2Version->upgradeNo.value};
}

} // namespace A2L
