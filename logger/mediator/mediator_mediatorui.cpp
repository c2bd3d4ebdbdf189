/*
 * Keeps one process-wide MediatorUi pointer, null until setMediatorUi() stores one; the pointer is
 * never deleted here.
 */
#include "mediator_mediatorui.h"

namespace ryn
{
namespace
{
MediatorUi*& installedUi()
{
    static MediatorUi* ui = nullptr;
    return ui;
}
} // namespace

MediatorUi::~MediatorUi() = default;

void setMediatorUi(MediatorUi* ui)
{
    installedUi() = ui;
}

MediatorUi* mediatorUi()
{
    return installedUi();
}

} // namespace ryn
