// kelmora: the desktop application.
#include "app/CTavrinApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    CTavrinApp app;
    if (!app.InitInstance()) {
        return 1;
    }
    return qt.exec();
}
