/*
 * Holds one loaded layout plus named variables and data sets, and renders fresh pages from them on
 * each pages() call.
 */
#include "ReportRunner.h"

void ReportRunner::setReportFile(const QString& path) {
    // Loading goes into a local first, so a load that throws leaves layout_ as it was.
    ReportLayout loaded;
    loaded.LoadFromFile(path);
    layout_ = std::move(loaded);
}

void ReportRunner::setVariable(const QString& name, const QString& value) {
    data_.setVariable(name, value);
}

void ReportRunner::setDataSet(const QString& name, ReportDataSet rows) {
    data_.setDataSet(name, std::move(rows));
}

QList<RenderedPage> ReportRunner::pages(ReportRenderer::Target target) const {
    return ReportRenderer::render(layout_, target, data_);
}
