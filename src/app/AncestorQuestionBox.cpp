/*
 * Hands the question text, read as UTF-8, to the shared message box.
 */
#include "app/AncestorQuestionBox.h"

#include "platform/AppMessageBox.h"

bool AncestorQuestionBox::confirmLargeAncestor(const std::string& text)
{
    return AppMessageBox::askOkCancel(QString::fromStdString(text));
}
