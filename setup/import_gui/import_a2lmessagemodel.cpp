/*
 * Turns each import message into a row of three columns: code name with text, file, and line. The
 * constructor stores a text function per column, and getDisplayText looks up the asked column and
 * runs its function, so a column's text is defined in one place.
 */
#include "import_a2lmessagemodel.h"

#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

A2LMessageModelTraits::A2LMessageModelTraits()
{
    auto& description = addColumn(ulvo::translate(L"Description"));
    description.textFunction = [](const A2LMessage& message)
    { return A2LMessageModelTraits::description(message); };
    description.showsIcon = true;
    // The icon is bound apart from the text: error.png for errors, warning.png for other messages.
    description.bindValue(ulvo::RoleIcon,
                          [](const A2LMessage& message) {
                              return ulvo::Variant(ulvo::gui::wx::ThemedPngIcon(
                                  message.isError() ? L"error.png" : L"warning.png"));
                          });
    addColumn(ulvo::translate(L"File")).textFunction = [](const A2LMessage& message) -> ulvo::String
    { return ulvo::fromUtf8(message.file.c_str()); };
    addColumn(ulvo::translate(L"Line")).textFunction = [](const A2LMessage& message) -> ulvo::String
    { return ulvo::String(std::to_wstring(message.line)); };
}

ulvo::String A2LMessageModelTraits::description(const A2LMessage& message)
{
    return ulvo::String(ulvo::translate(L"%0: %1"))
        .arg(A2LImport::codeName(message.code))
        .arg(ulvo::fromUtf8(message.text.c_str()));
}

ulvo::String A2LMessageModelTraits::getDisplayText(const A2LMessage& message, int column) const
{
    // An unknown column, or one without a text function, gives an empty string.
    const Column* shown = this->column(column);
    return shown && shown->textFunction ? shown->textFunction(message) : ulvo::String();
}

void A2LMessageModel::addMessage(const A2LMessage& message)
{
    append(message);
}
