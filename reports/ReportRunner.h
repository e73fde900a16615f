#pragma once

#include "RenderedPage.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportRenderer.h"

// Runs a report template: the file is read when it is set, variables and data sets are handed
// in by name, and the pages come out filled. The preview window and the PDF command both draw
// from pages(), so they match.
class ReportRunner {
public:
    // Reads the template at once. Throws DbError naming the file when it is missing or not a
    // layout of ours; the template held before stays.
    void setReportFile(const QString& path);
    void setVariable(const QString& name, const QString& value);
    void setDataSet(const QString& name, ReportDataSet rows);

    const ReportLayout& layout() const { return layout_; }
    const ReportData& data() const { return data_; }
    QList<RenderedPage> pages(ReportRenderer::Target target = ReportRenderer::Target::Paper) const;

private:
    ReportLayout layout_;
    ReportData data_;
};
