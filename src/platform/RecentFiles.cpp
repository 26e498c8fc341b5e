/*
 * Holds the list in memory and mirrors it to the settings as File1, File2 and so on: the
 * constructor loads it, and add and remove rewrite the whole group through save.
 */
#include "platform/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const char* const group = "Recent File List";

} // namespace

RecentFiles::RecentFiles()
{
    QSettings store(QStringLiteral("Kelmora"), QStringLiteral("embryo"));
    store.beginGroup(QLatin1String(group));
    for (int i = 1; i <= capacity; ++i) {
        const QString path = store.value(QStringLiteral("File%1").arg(i)).toString();
        // Gaps and repeats are dropped: File1=a, File3=a, File4=b load as a, b.
        if (!path.isEmpty() && !entries_.contains(path)) {
            entries_ << path;
        }
    }
}

void RecentFiles::add(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    entries_.removeAll(full);
    entries_.prepend(full);
    while (entries_.size() > capacity) {
        entries_.removeLast();
    }
    save();
}

void RecentFiles::remove(const QString& path)
{
    // Matches the text exactly, without add's conversion to an absolute path, so pass a string as
    // entries() holds it.
    entries_.removeAll(path);
    save();
}

void RecentFiles::save() const
{
    QSettings store(QStringLiteral("Kelmora"), QStringLiteral("embryo"));
    // Without this, a list shrinking from four to three would leave the old File4 behind.
    store.remove(QLatin1String(group));
    store.beginGroup(QLatin1String(group));
    for (int i = 0; i < entries_.size(); ++i) {
        store.setValue(QStringLiteral("File%1").arg(i + 1), entries_[i]);
    }
}
