/*
 * Opens a compiled help file through chm_lib and hands out its objects by path. The open()
 * function checks the file, wraps the library handle, takes the topic, contents and title from the
 * system record, and returns an object only if the default topic can be read. Both the system
 * record and the pages go through read(), and the handle stays open until the object is destroyed.
 */
#include "platform/ChmFile.h"

#include <QFile>
#include <QFileInfo>

#include <chm_lib.h>

namespace {

// Help pages and pictures are small; a larger object is a damaged file, not something to allocate.
constexpr LONGUINT64 largestObject = 64 * 1024 * 1024;

// Record codes of the "/#SYSTEM" object.
enum SystemCode : quint16 { contentsFileCode = 0, defaultTopicCode = 2, titleCode = 3 };

quint16 littleEndian16(const char* bytes)
{
    // The casts to quint8 keep bytes from 0x80 up from being sign-extended; bytes 34 12 (hex) give
    // 0x1234.
    return quint16(quint8(bytes[0]) | (quint8(bytes[1]) << 8));
}

// A record's text ends at its first zero byte; paths inside the file start with "/".
QString recordText(const QByteArray& data)
{
    const int end = data.indexOf('\0');
    return QString::fromUtf8(end < 0 ? data : data.left(end));
}

QString objectPath(const QString& name)
{
    // An empty name stays empty instead of becoming "/", so open() can still tell that no topic
    // was named.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/'))) {
        return name;
    }
    return QLatin1Char('/') + name;
}

} // namespace

std::unique_ptr<ChmFile> ChmFile::open(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *error = QStringLiteral("the file does not exist");
        return nullptr;
    }
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("the file cannot be read");
        return nullptr;
    }
    chmFile* handle = chm_open(QFile::encodeName(path).constData());
    if (!handle) {
        *error = QStringLiteral("it is not a compiled help file");
        return nullptr;
    }
    // The object owns the handle from here on, so the failure return below closes it too.
    std::unique_ptr<ChmFile> file(new ChmFile(handle));
    file->readSystemRecord();
    if (file->defaultTopic_.isEmpty() || !file->read(file->defaultTopic_)) {
        *error = QStringLiteral("it has no default topic");
        return nullptr;
    }
    return file;
}

ChmFile::ChmFile(chmFile* handle) : handle_(handle)
{
}

ChmFile::~ChmFile()
{
    chm_close(handle_);
}

std::optional<QByteArray> ChmFile::read(const QString& objectPath) const
{
    const QByteArray name = objectPath.toUtf8();
    chmUnitInfo unit{};
    // The size limit also keeps the length within int for the QByteArray below.
    if (name.isEmpty() || name.size() > CHM_MAX_PATHLEN ||
        chm_resolve_object(handle_, name.constData(), &unit) != CHM_RESOLVE_SUCCESS || unit.length > largestObject) {
        return std::nullopt;
    }
    QByteArray data(int(unit.length), Qt::Uninitialized);
    // An empty object gives an empty array, not a failure; a short read counts as failure.
    if (unit.length > 0 && chm_retrieve_object(handle_, &unit, reinterpret_cast<unsigned char*>(data.data()), 0,
                                               LONGINT64(unit.length)) != LONGINT64(unit.length)) {
        return std::nullopt;
    }
    return data;
}

void ChmFile::readSystemRecord()
{
    // A version number, then records of a 16-bit code, a 16-bit length and that many bytes.
    const std::optional<QByteArray> system = read(QStringLiteral("/#SYSTEM"));
    if (!system) {
        return;
    }
    const QByteArray& bytes = *system;
    int at = 4;
    while (at + 4 <= bytes.size()) {
        const quint16 code = littleEndian16(bytes.constData() + at);
        const int length = littleEndian16(bytes.constData() + at + 2);
        at += 4;
        // A record that runs past the end stops the loop, and the values found before it are kept.
        if (at + length > bytes.size()) {
            break;
        }
        const QString text = recordText(bytes.mid(at, length));
        at += length;
        // For example, code 2 with length 11 and the text "index.html" plus its zero byte sets the
        // default topic to "/index.html". A repeated code overwrites the earlier value.
        switch (code) {
        case contentsFileCode:
            contentsFile_ = objectPath(text);
            break;
        case defaultTopicCode:
            defaultTopic_ = objectPath(text);
            break;
        case titleCode:
            title_ = text;
            break;
        default:
            break;
        }
    }
}
