// Any bytes as a .xls file: every worksheet the reader names either reads as a table or fails
// with a WorkbookError. The reader needs a file, so each input is written to one file kept in
// memory (memfd) and read through its /proc name.

#include "WorkbookCheck.h"
#include "WorkbookError.h"
#include "XlsReader.h"

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {

class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("workbook.xls", MFD_CLOEXEC)) {
        FUZZ_CHECK(fd_ >= 0);
        path_ = QStringLiteral("/proc/self/fd/%1").arg(fd_);
    }
    const QString& holding(const uint8_t* data, size_t size) {
        FUZZ_CHECK(ftruncate(fd_, 0) == 0);
        FUZZ_CHECK(pwrite(fd_, data, size, 0) == ssize_t(size));
        return path_;
    }

private:
    int fd_;
    QString path_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemoryFile file;
    const QString& path = file.holding(data, size);
    QStringList names;
    try {
        names = XlsReader::sheetNames(path);
    } catch (const WorkbookError&) {
        return 0;
    }
    for (const QString& name : names) {
        try {
            checkTable(XlsReader::read(path, name));
        } catch (const WorkbookError&) {
        }
    }
    return 0;
}
