// A compiled help file (.chm) opened for reading: its pages, pictures and table of contents by
// path, and the default topic, title and contents file named in its system record.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct chmFile;

class ChmFile {
public:
    // Null when the file cannot be read as a compiled help file; *error then says why.
    static std::unique_ptr<ChmFile> open(const QString& path, QString* error);
    ~ChmFile();

    // Paths inside the file start with "/"; empty when the file names none.
    const QString& defaultTopic() const { return defaultTopic_; }
    const QString& contentsFile() const { return contentsFile_; }
    const QString& title() const { return title_; }

    // The object's bytes; nothing when the file holds no such object or it cannot be read.
    std::optional<QByteArray> read(const QString& objectPath) const;

private:
    explicit ChmFile(chmFile* handle);
    void readSystemRecord();

    chmFile* handle_;
    QString defaultTopic_;
    QString contentsFile_;
    QString title_;
};
