#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The members of a zip package held in memory (stored or deflated, as office documents are).
// Read with zlib directly: the minizip copy inside the Qt zip wrapper takes the place of the
// system minizip that the .xlsx export's writer uses, and that export then crashes in the same
// process. Throws WorkbookError for anything that is not a sound zip package.
class ZipArchive {
public:
    explicit ZipArchive(QByteArray bytes);

    QStringList names() const;
    // Member names are compared without regard to case.
    bool contains(const QString& name) const;
    QByteArray read(const QString& name) const;

    // Members larger than this are refused, so a small damaged or hostile file cannot make the
    // reader claim gigabytes.
    static constexpr qint64 maxMemberSize = 256 * 1024 * 1024;

private:
    struct Member {
        QString name;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 packedSize = 0;
        quint32 size = 0;
        quint32 localHeader = 0;
    };
    void readDirectory();

    QByteArray bytes_;
    QHash<QString, Member> members_; // by lower-case name
};
