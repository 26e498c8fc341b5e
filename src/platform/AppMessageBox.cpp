#include "platform/AppMessageBox.h"

#include <QApplication>
#include <QMessageBox>

const char* AppMessageBox::caption()
{
    return "embryo";
}

void AppMessageBox::show(const QString& text)
{
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) {
        owner = QApplication::activeWindow();
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(caption()), text, QMessageBox::Ok, owner);
    box.exec();
}
