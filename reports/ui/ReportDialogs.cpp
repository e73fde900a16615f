/*
 * Helpers the report windows share: a preview opener that keeps the connection, the layout
 * designer given both reports' column names, a pointing-hand button, and the buyer combo refill.
 */
#include "ReportDialogs.h"

#include "AgeingReport.h"
#include "CollectionReport.h"
#include "LayoutDesigner.h"
#include "PrinterOffsets.h"
#include "ReportPreview.h"

#include <QComboBox>
#include <QPushButton>

namespace ReportDialogs {

PreviewOpener preview(const QSqlDatabase& cnn) {
    // The lambda holds its own copy of the connection, so the opener stays usable after the
    // caller's reference is gone; the preview is modal and lives only for exec.
    return [cnn](QWidget* owner, const ReportRunner& runner) {
        ReportPreview preview(runner.layout(), PrinterOffsets(cnn), owner, runner.data());
        preview.exec();
    };
}

void design(QWidget* owner, ReportLayout& layout) {
    LayoutDesigner designer(layout, owner);
    ObjectCaption::ColumnNames names = AgeingReport::columnNames();
    // The names of both reports are merged, so the same designer offers the column names of either
    // report.
    names.insert(CollectionReport::columnNames());
    designer.model()->setColumnNames(names);
    designer.exec();
}

QPushButton* handButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void fillBuyers(QComboBox* box, const QSqlDatabase& cnn) {
    const QString chosen = box->currentText();
    const QStringList names = CollectionReport::buyers(cnn);
    box->clear();
    box->addItem(QString());
    box->addItems(names);
    // findText gives -1 when the old name is no longer listed; max turns that into 0, the empty
    // entry.
    box->setCurrentIndex(std::max(0, box->findText(chosen, Qt::MatchExactly)));
}

} // namespace ReportDialogs
