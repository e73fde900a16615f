#pragma once

#include <QByteArray>
#include <QString>

// A picture file the user names (the background of the invoice form): read only when it is a
// regular file of sane size, decoded with room for a 600-dpi A4 scan, and made smaller when it
// has more pixels than any print needs, so every later decode stays cheap. Throws DbError with
// the user's message: not a file, too large, or not a picture of the format.
class PictureFile {
public:
    static constexpr qint64 MaxFileBytes = 256LL * 1024 * 1024;
    static constexpr qint64 MaxPixels = 80LL * 1000 * 1000; // 1200-dpi A4 needs 140 million
    static constexpr int MaxSide = 4096;                    // above 300 dpi across an A4 page

    // The picture's encoded bytes: the file's own when they need no scaling, else the scaled
    // picture in the file's format.
    static QByteArray read(const QString& path, const QByteArray& format);
};
