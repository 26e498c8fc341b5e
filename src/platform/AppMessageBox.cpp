/*
 * Runs each message as a modal box on the stack, so the caller waits in exec() until the user has
 * answered.
 */
#include "platform/AppMessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

namespace {

// Owned by a window, so that window is active again once the box closes.
QWidget* ownerWindow()
{
    // A modal dialog comes before the active window, and a main window is only the fallback; with
    // none of them the result is null and the box has no parent.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) {
        owner = QApplication::activeWindow();
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!owner && qobject_cast<QMainWindow*>(top)) {
            owner = top;
        }
    }
    return owner;
}

} // namespace

const char* AppMessageBox::caption()
{
    return "embryo";
}

void AppMessageBox::show(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(caption()), text, QMessageBox::Ok, ownerWindow());
    box.exec();
}

bool AppMessageBox::askOkCancel(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(caption()), text, QMessageBox::Ok | QMessageBox::Cancel,
                    ownerWindow());
    // Escape or closing the box counts as Cancel, so it gives false.
    return box.exec() == QMessageBox::Ok;
}
