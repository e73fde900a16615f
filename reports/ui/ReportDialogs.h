#pragma once

#include <QSqlDatabase>
#include <functional>

class QComboBox;
class QPushButton;
class QWidget;
class ReportLayout;
class ReportRunner;

// What the report windows share: their buttons, the buyer box and the dialogs a report opens.
namespace ReportDialogs {

using PreviewOpener = std::function<void(QWidget* owner, const ReportRunner& runner)>;
using DesignerOpener = std::function<void(QWidget* owner, ReportLayout& layout)>;

// The report's pages in the preview, printed with the store's printer offsets.
PreviewOpener preview(const QSqlDatabase& cnn);
// The layout designer on a template; its save writes the template back.
void design(QWidget* owner, ReportLayout& layout);

QPushButton* handButton(const QString& caption, const char* name, QWidget* parent);
// An empty first entry (every buyer), then the store's buyers; the chosen name stays chosen
// while it is still listed.
void fillBuyers(QComboBox* box, const QSqlDatabase& cnn);

} // namespace ReportDialogs
