#include "setup_testwindow.h"

namespace ryn
{

namespace
{

SetupTestWindowFactory& registeredTestWindow()
{
    static SetupTestWindowFactory factory;
    return factory;
}

} // namespace

void registerSetupTestWindow(SetupTestWindowFactory factory)
{
    registeredTestWindow() = std::move(factory);
}

const SetupTestWindowFactory& setupTestWindowFactory()
{
    return registeredTestWindow();
}

} // namespace ryn
