#pragma once

#include "RenderedPage.h"
#include "ReportData.h"
#include "ReportLayout.h"

// Lays a filled layout out once into rendered pages: positions moved from the margin corner to
// the paper corner, display formats applied, pictures decoded. Invisible objects never appear;
// non-printable ones appear on screen (the preview) but not on paper, PDF or exports.
// A page with bands becomes as many sheets as its data needs (see BandPagination), and the
// bracketed expressions of its texts are filled from `data` (see ReportExpression); a page
// without bands is one sheet whose texts print as they are.
class ReportRenderer {
public:
    enum class Target { Paper, Screen };

    static QList<RenderedPage> render(const ReportLayout& layout, Target target = Target::Paper,
                                      const ReportData& data = {});
    static RenderedPage renderPage(const ReportPage& page, Target target = Target::Paper);
};
