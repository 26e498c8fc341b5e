// The open and save file dialogs: Qt's own dialogs, with Qt name filters (see FileFilter for
// filters written as description and pattern pairs). Each opens in the folder of the file last
// chosen, and before any was chosen in the start folder.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

class FileDialogs {
public:
    struct SaveChoice {
        QString path;
        int filterPosition; // 1-based position of the selected filter entry
    };

    static void setStartFolder(const QString& folder);

    // One existing file, or nothing when the user cancels.
    static std::optional<QString> openFile(QWidget* parent, const QStringList& filters);
    // Existing files, several at once, in the order the dialog lists them; nothing when the
    // user cancels.
    static std::optional<QStringList> openFiles(QWidget* parent, const QStringList& filters);
    // A path to write (the dialog asks before overwriting), or nothing when the user cancels.
    static std::optional<SaveChoice> saveFile(QWidget* parent, const QStringList& filters);
};
