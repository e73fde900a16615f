// Any bytes given as a report template (sk.prt, wsk.prt): either a clear error, or a template
// that fills its pages from a small data set without crashing or running away.

#include "CollectionReport.h"
#include "DbError.h"
#include "FuzzCheck.h"
#include "LayoutXml.h"
#include "ReportRenderer.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

namespace {

ReportData sampleData() {
    ReportData data;
    data.setVariable(QStringLiteral("fd"), QStringLiteral("2026-01-01"));
    data.setVariable(QStringLiteral("td"), QStringLiteral("2026-12-31"));
    ReportDataSet rows;
    rows.columns = {QStringLiteral("cid"), QStringLiteral("hcom"), QStringLiteral("tje")};
    rows.rows = {{QStringLiteral("1"), QStringLiteral("购货单位甲"), QStringLiteral("1234.5")},
                 {QStringLiteral("2"), QString(), QStringLiteral("-0.01")},
                 {QStringLiteral("3"), QStringLiteral("乙"), QStringLiteral("不是数")}};
    data.setDataSet(CollectionReport::DataSetName, rows);
    return data;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // text measures need the fonts
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ReportLayout layout;
    try {
        layout = LayoutXml::read(bytes, QStringLiteral("sk.prt"));
    } catch (const DbError&) {
        return 0;
    }
    static const ReportData rows = sampleData();
    const QList<RenderedPage> pages =
        ReportRenderer::render(layout, ReportRenderer::Target::Paper, rows);
    FUZZ_CHECK(pages.size() < 10000);
    return 0;
}
