// Any bytes given as a layout file: either a clear error or a layout that writes and reads back
// as the same layout.

#include "DbError.h"
#include "FuzzCheck.h"
#include "LayoutXml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ReportLayout layout;
    try {
        layout = LayoutXml::read(bytes, QStringLiteral("fuzz.fr3"));
    } catch (const DbError&) {
        return 0;
    }
    const QByteArray written = LayoutXml::write(layout);
    FUZZ_CHECK(LayoutXml::isLayout(written));
    FUZZ_CHECK(LayoutXml::read(written, QStringLiteral("again.fr3")) == layout);
    return 0;
}
