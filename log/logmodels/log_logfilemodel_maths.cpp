// What maths expressions of the project may refer to, and the project's maths libraries.
#include "log_logfilemodel.h"
#include "log_logfilemodelimpl.h"

#include "maths_builtinfunctions.h"
#include "maths_mathinfo.h"

namespace ryn
{

ulvo::RCPtrConst<MathInfo> LogFileModelImpl::buildMathInfo() const
{
    ulvo::RCPtr<MathInfo> info(new MathInfo());
    appendBuiltinMathConstants(info->constants);
    info->unitSystem = unitSystem;
    ulvo::RCPtr<ConstMathFunctionModel> functions(new ConstMathFunctionModel(*builtinMathFunctionModel()));
    globalMaths.appendFunctionsTo(*functions);
    info->functions = functions;
    for (const LogFilePtr& file : model.m_logFiles)
        if (isLoadedWithSource(file.get()))
            file->collectChannelInfos(info->channels);
    globalLayer->collectChannelInfos(info->channels);
    return info;
}

void LogFileModelImpl::notifyFunctionChanged(const ulvo::String& name)
{
    for (const LogFilePtr& file : model.m_logFiles)
        file->notifyFunctionChanged(name);
}

LogFile* LogFileModelImpl::localLibraryOwner(const MathLibrary* library) const
{
    if (!library)
        return nullptr;
    for (const LogFilePtr& file : model.m_logFiles)
        if (&file->getLocalMaths() == library)
            return file.get();
    return nullptr;
}

void LogFileModel::applyGlobalLibrary()
{
    m_impl->mathInfoStale = true;
    for (const LogFilePtr& file : m_logFiles)
        if (m_impl->isLoadedWithSource(file.get()))
            file->setGlobalMaths(m_impl->globalMaths);
    m_impl->globalLayer->setGlobalMaths(m_impl->globalMaths);
    m_impl->publishLayersToGlobalLayer();
}

void LogFileModel::applyAdjustmentLibrary()
{
    m_impl->mathInfoStale = true;
    for (const LogFilePtr& file : m_logFiles)
        if (m_impl->isLoadedWithSource(file.get()))
            file->setAdjustmentMaths(m_impl->adjustmentMaths);
    m_impl->globalLayer->setAdjustmentMaths(m_impl->adjustmentMaths);
    m_impl->publishLayersToGlobalLayer();
}

void LogFileModel::applyGlobalAndAdjustmentLibraries()
{
    m_impl->mathInfoStale = true;
    for (const LogFilePtr& file : m_logFiles)
        if (m_impl->isLoadedWithSource(file.get()))
            file->setGlobalAndAdjustmentMaths(m_impl->globalMaths, m_impl->adjustmentMaths);
    m_impl->globalLayer->setGlobalAndAdjustmentMaths(m_impl->globalMaths, m_impl->adjustmentMaths);
    m_impl->publishLayersToGlobalLayer();
}

void LogFileModel::addGlobalChannel(const LogChannelInfoPtr& info)
{
    m_impl->globalMaths.addChannel(info);
    applyGlobalLibrary();
}

void LogFileModel::updateGlobalChannel(const LogChannelInfoPtr& info)
{
    m_impl->globalMaths.updateChannel(info);
    applyGlobalLibrary();
}

void LogFileModel::removeGlobalChannel(const ulvo::Uuid& guid)
{
    m_impl->globalMaths.removeChannel(guid);
    applyGlobalLibrary();
}

void LogFileModel::addGlobalFunction(const MathFunction& function)
{
    m_impl->globalMaths.addFunction(function);
    applyGlobalLibrary();
    m_impl->notifyFunctionChanged(function.name);
    m_mathInfoChanged();
}

void LogFileModel::removeGlobalFunction(const ulvo::Uuid& uuid)
{
    const MathFunction* old = m_impl->globalMaths.findFunction(uuid);
    const ulvo::String name = old ? old->name : ulvo::String();
    m_impl->globalMaths.removeFunction(uuid);
    applyGlobalLibrary();
    m_impl->notifyFunctionChanged(name);
    m_mathInfoChanged();
}

void LogFileModel::updateGlobalFunction(const MathFunction& function)
{
    const MathFunction* old = m_impl->globalMaths.findFunction(function.uuid);
    const ulvo::String name = old ? old->name : ulvo::String();
    m_impl->globalMaths.updateFunction(function);
    applyGlobalLibrary();
    m_impl->notifyFunctionChanged(name);
    if (function.name != name)
        m_impl->notifyFunctionChanged(function.name);
    m_mathInfoChanged();
}

void LogFileModel::addAdjustmentChannel(const LogChannelInfoPtr& info)
{
    m_impl->adjustmentMaths.addChannel(info);
    applyAdjustmentLibrary();
}

void LogFileModel::updateAdjustmentChannel(const LogChannelInfoPtr& info)
{
    m_impl->adjustmentMaths.updateChannel(info);
    applyAdjustmentLibrary();
}

void LogFileModel::removeAdjustmentChannel(const ulvo::Uuid& guid)
{
    m_impl->adjustmentMaths.removeChannel(guid);
    applyAdjustmentLibrary();
}

const MathLibrary* LogFileModel::getLocalLibrary(unsigned index) const
{
    return index < m_logFiles.size() ? &m_logFiles[index]->getLocalMaths() : nullptr;
}

LogFile* LogFileModel::findLocalLibraryOwner(const MathLibrary* library) const
{
    return m_impl->localLibraryOwner(library);
}

void LogFileModel::addLocalChannel(const MathLibrary* library, const LogChannelInfoPtr& info)
{
    if (LogFile* owner = m_impl->localLibraryOwner(library))
    {
        owner->addLocalChannel(info);
        m_mathInfoChanged();
    }
}

void LogFileModel::removeLocalChannel(const MathLibrary* library, const ulvo::Uuid& guid)
{
    if (LogFile* owner = m_impl->localLibraryOwner(library))
    {
        owner->removeLocalChannel(guid);
        m_mathInfoChanged();
    }
}

void LogFileModel::updateLocalChannel(const MathLibrary* library, const LogChannelInfoPtr& info)
{
    if (LogFile* owner = m_impl->localLibraryOwner(library))
    {
        owner->updateLocalChannel(info);
        m_mathInfoChanged();
    }
}

void LogFileModel::addLocalFunction(const MathLibrary* library, const MathFunction& function)
{
    if (LogFile* owner = m_impl->localLibraryOwner(library))
    {
        owner->addLocalFunction(function);
        m_mathInfoChanged();
    }
}

void LogFileModel::removeLocalFunction(const MathLibrary* library, const ulvo::Uuid& uuid)
{
    if (LogFile* owner = m_impl->localLibraryOwner(library))
    {
        owner->removeLocalFunction(uuid);
        m_mathInfoChanged();
    }
}

void LogFileModel::updateLocalFunction(const MathLibrary* library, const MathFunction& function)
{
    if (LogFile* owner = m_impl->localLibraryOwner(library))
    {
        owner->updateLocalFunction(function);
        m_mathInfoChanged();
    }
}

void LogFileModel::replaceLibrary(const MathLibrary* library, const MathLibrary& content)
{
    if (library == &m_impl->globalMaths)
    {
        m_impl->globalMaths = content;
        applyGlobalLibrary();
    }
    else if (LogFile* owner = m_impl->localLibraryOwner(library))
    {
        owner->setLocalMaths(content);
        m_mathInfoChanged();
    }
}

const MathLibrary* LogFileModel::findLibrary(const ulvo::Uuid& identifier) const
{
    if (m_impl->globalMaths.identifier() == identifier)
        return &m_impl->globalMaths;
    for (const LogFilePtr& file : m_logFiles)
        if (file->getLocalMaths().identifier() == identifier)
            return &file->getLocalMaths();
    return nullptr;
}

} // namespace ryn
