// The recent-file list: at most four full paths, newest first, kept in the user's settings
// under "Kelmora" with the application name "embryo".
#pragma once

#include <QStringList>

class RecentFiles {
public:
    static constexpr int capacity = 4;

    RecentFiles();

    const QStringList& entries() const { return entries_; }
    // Moves the path to the front (adding it when new) and saves the list.
    void add(const QString& path);
    void remove(const QString& path);

private:
    void save() const;

    QStringList entries_;
};
