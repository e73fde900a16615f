#pragma once

#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QStyledItemDelegate>

// Draws cells with the column's alignment and, for ellipsis columns, a "…" button at the
// cell's right edge whose click is reported through `ellipsisClicked`. A value the row set
// refuses is shown as an error over the window and the editor is remembered as refused, so the
// view keeps it open for correction; no error leaves the commit.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setColumnAlignment(int column, Qt::Alignment alignment, bool ellipsis);
    // The column's editor completes from the values stored through it lately, newest first.
    void setOffersRecentValues(int column, bool offers);
    QStringList recentValues(int column) const { return recent_.value(column); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // The editor whose last commit was refused, and its cell; null once it commits or closes.
    QWidget* refusedEditor() const { return refusedEditor_; }
    QModelIndex refusedIndex() const { return refusedIndex_; }
    void forgetRefusal();

signals:
    void ellipsisClicked(const QModelIndex& index);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    static QRect buttonRect(const QRect& cell);
    void remember(int column, QWidget* editor) const;
    QByteArray valueProperty(const QWidget* editor, const QAbstractItemModel* model,
                             const QModelIndex& index) const;
    QHash<int, Qt::Alignment> alignment_;
    QSet<int> ellipsis_;
    mutable QHash<int, QStringList> recent_;
    mutable QPointer<QWidget> refusedEditor_;
    mutable QPersistentModelIndex refusedIndex_;
};
