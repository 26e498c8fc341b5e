/*
 * Leads the user through the questions of the texture and scene commands, then hands the answers
 * to the compose operations. Each command asks everything first and does the long work last,
 * inside shownIfFailing, which turns exceptions into message boxes. The helpers differ in who
 * reports a cancel: askTextureSize leaves the message to its caller, while askBackgroundFiles
 * shows its own.
 */
#include "app/TextureCommands.h"

#include "app/CMainFrame.h"
#include "app/CTavrinApp.h"
#include "app/SceneProgressBar.h"
#include "compose/BackgroundSelection.h"
#include "compose/EmbryoShapes.h"
#include "compose/SceneComposition.h"
#include "compose/TextureLoading.h"
#include "compose/TextureSynthesis.h"
#include "dialogs/textureSettingsDlg.h"
#include "model/TextError.h"
#include "platform/AppMessageBox.h"
#include "platform/FileDialogs.h"
#include "platform/FileFilter.h"
#include "render/ImageLoad.h"

#include <QFile>

#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const cancelled = "Texture operation cancelled";

QWidget* mainWindow()
{
    // Null when there is no application object; the dialogs then get no parent window.
    return CTavrinApp::instance() ? CTavrinApp::instance()->mainFrame() : nullptr;
}

QStringList embryoFilter()
{
    return FileFilter::toQt(QStringLiteral("Embryo Files(*.obj)|*.obj||"));
}

std::string localPath(const QString& path)
{
    // The compose operations take paths as byte strings, so the name is converted to the encoding
    // the file system uses.
    return QFile::encodeName(path).toStdString();
}

// Shown when the document has no texture node, as an empty document that only got a shape from
// Intialize Manual Grow.
const char* const noTexture = "This document holds no texture: open an embryo file or start a growth scene first";

// The width and height the user enters in the texture size box; false when it is cancelled.
bool askTextureSize(int& width, int& height)
{
    textureSettingsDlg dialog(mainWindow());
    dialog.textureWidth = 0;
    dialog.textureHeight = 0;
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // Copied only after acceptance, so a cancelled box leaves the caller's values alone.
    width = dialog.textureWidth;
    height = dialog.textureHeight;
    return true;
}

// The chosen background files, 50 to 1000 of them, in the order the dialog gives; nothing (after
// the message) when the dialog is cancelled or the count is refused. No file is read here.
std::optional<std::vector<std::string>> askBackgroundFiles()
{
    const std::optional<QStringList> chosen = FileDialogs::openFiles(mainWindow(), embryoFilter());
    if (!chosen) {
        AppMessageBox::show(QString::fromLatin1(cancelled));
        return std::nullopt;
    }
    // The count is checked before any path is converted; a refusal arrives as a TextError whose
    // text is shown as it is.
    try {
        checkBackgroundCount(static_cast<std::size_t>(chosen->size()));
    } catch (const TextError& error) {
        AppMessageBox::show(QString::fromStdString(error.what()));
        return std::nullopt;
    }
    std::vector<std::string> paths;
    for (const QString& path : *chosen) {
        paths.push_back(localPath(path));
    }
    return paths;
}

// Runs work; a failure is shown and answers false. Reader errors name the file and its fault.
template <typename Work>
bool shownIfFailing(Work work)
{
    try {
        work();
        // bad_alloc derives from std::exception, so its handler must come first or its own message
        // would never be shown.
        return true;
    } catch (const std::bad_alloc&) {
        AppMessageBox::show(QStringLiteral("memory allocation problem when reading files"));
    } catch (const std::exception& error) {
        AppMessageBox::show(QString::fromStdString(error.what()));
    }
    return false;
}

} // namespace

void askAndCreateTexture(SoTexture2* texture)
{
    if (!texture) {
        AppMessageBox::show(QString::fromLatin1(noTexture));
        return;
    }
    int width = 0;
    int height = 0;
    if (!askTextureSize(width, height)) {
        AppMessageBox::show(QString::fromLatin1(cancelled));
        return;
    }
    const std::optional<std::vector<std::string>> background = askBackgroundFiles();
    // No message here, since askBackgroundFiles has already shown one.
    if (!background) {
        return;
    }
    // The result is ignored because both kinds of failure are reported by now: an exception by
    // shownIfFailing, a false from synthesize by the message inside the work.
    shownIfFailing([&] {
        CachedEmbryoShapes shapes;
        if (!synthesize(*background, *texture, width, height, shapes)) {
            AppMessageBox::show(QStringLiteral("Cannot create texture"));
        }
    });
}

void askAndLoadTexture(SoTexture2* texture)
{
    if (!texture) {
        AppMessageBox::show(QString::fromLatin1(noTexture));
        return;
    }
    // The filters come as one string joined by ";;", while the dialog takes a list: "A (*.a);;B
    // (*.b)" becomes two entries.
    const QStringList filters = QString::fromStdString(imageLoadFilter()).split(QStringLiteral(";;"));
    const std::optional<QString> path = FileDialogs::openFile(mainWindow(), filters);
    if (!path) {
        AppMessageBox::show(QString::fromLatin1(cancelled));
        return;
    }
    shownIfFailing([&] { loadTexture(*texture, localPath(*path)); });
}

bool askAndComposeScene(SoSeparator& root)
{
    // The setting nodes go into root before the first question, so they are there even when false
    // is returned.
    appendSceneSettings(root);
    int width = 0;
    int height = 0;
    if (!askTextureSize(width, height)) {
        AppMessageBox::show(QStringLiteral("Scence operation cancelled"));
        return false;
    }
    AppMessageBox::show(QStringLiteral("please select the background embryos"));
    const std::optional<std::vector<std::string>> background = askBackgroundFiles();
    if (!background) {
        return false;
    }
    AppMessageBox::show(QStringLiteral("Please select a forground embryo"));
    const std::optional<QString> foreground = FileDialogs::openFile(mainWindow(), embryoFilter());
    if (!foreground) {
        AppMessageBox::show(QString::fromLatin1(cancelled));
        return false;
    }
    // shapes and progress live inside the work, so when composeEmbryos throws, the progress bar is
    // destroyed before the handler opens its message box.
    return shownIfFailing([&] {
        CachedEmbryoShapes shapes;
        SceneProgressBar progress;
        composeEmbryos(root, *background, localPath(*foreground), shapes, progress);
    });
}
