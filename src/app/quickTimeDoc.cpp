#include "app/quickTimeDoc.h"

#include "platform/AppMessageBox.h"

#include <QFile>
#include <QFileInfo>

bool quickTimeDoc::onOpenDocument(const QString& path)
{
    // The file is opened and closed again; the player reads it itself.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        AppMessageBox::show(QStringLiteral("Failed to open document."));
        return false;
    }
    return true;
}
