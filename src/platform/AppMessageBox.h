// The application's message box: caption "embryo", owned by the active window.
#pragma once

#include <QString>

class AppMessageBox {
public:
    // The application's title, "embryo", the caption of every message box.
    static const char* caption();
    // The text with one OK button.
    static void show(const QString& text);
    // A warning with OK and Cancel buttons; true when the user chose OK.
    static bool askOkCancel(const QString& text);
};
