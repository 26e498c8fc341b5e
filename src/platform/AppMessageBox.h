// The application's message box: caption "embryo", one OK button, owned by the active window.
#pragma once

#include <QString>

class AppMessageBox {
public:
    // The framework application title, used as the caption of every message box.
    static const char* caption();
    static void show(const QString& text);
};
