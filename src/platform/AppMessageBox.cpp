#include "platform/AppMessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

const char* AppMessageBox::caption()
{
    return "embryo";
}

void AppMessageBox::show(const QString& text)
{
    // Owned by a window, so that window is active again once the box closes.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) {
        owner = QApplication::activeWindow();
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!owner && qobject_cast<QMainWindow*>(top)) {
            owner = top;
        }
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(caption()), text, QMessageBox::Ok, owner);
    box.exec();
}
