/*
 * Runs Qt's file dialogs modally around one folder shared by the whole process. Each call builds a
 * dialog, has prepare() apply the filters and folder, sets its modes and executes it; cancelling
 * gives nullopt and leaves the folder alone.
 */
#include "platform/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// Shared by all file dialogs of the process, as the desktop's own dialogs share theirs.
QString& currentFolder()
{
    // Empty until setStartFolder() or remember() fills it.
    static QString folder;
    return folder;
}

// Qt's own dialog on every desktop, so the dialogs look alike and tests can answer them.
void prepare(QFileDialog& dialog, const QStringList& filters)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    // With no folder known yet, the dialog keeps the directory Qt gives it.
    if (!currentFolder().isEmpty()) {
        dialog.setDirectory(currentFolder());
    }
}

QString remember(const QString& chosen)
{
    // Keeps only the folder: choosing /data/a.txt makes the next dialog open in /data.
    currentFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

} // namespace

void FileDialogs::setStartFolder(const QString& folder)
{
    currentFolder() = folder;
}

std::optional<QString> FileDialogs::openFile(QWidget* parent, const QStringList& filters)
{
    QFileDialog dialog(parent, QObject::tr("Open"));
    prepare(dialog, filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return remember(dialog.selectedFiles().first());
}

std::optional<QStringList> FileDialogs::openFiles(QWidget* parent, const QStringList& filters)
{
    QFileDialog dialog(parent, QObject::tr("Open"));
    prepare(dialog, filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles();
}

std::optional<FileDialogs::SaveChoice> FileDialogs::saveFile(QWidget* parent, const QStringList& filters)
{
    QFileDialog dialog(parent, QObject::tr("Save As"));
    prepare(dialog, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // indexOf() counts from 0 and gives -1 for no match, so the first filter becomes 1, the second
    // 2, and 0 means the selected filter is not in the list.
    const int position = dialog.nameFilters().indexOf(dialog.selectedNameFilter()) + 1;
    return SaveChoice{remember(dialog.selectedFiles().first()), position};
}
