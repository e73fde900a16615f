#pragma once

#include <QComboBox>
#include <QPointer>

#include "RowSet.h"

// A drop-down listing the key column of a row set. Only a pick in the open list (a click, or
// Enter on an entry) chooses: it makes that row the list's current row and emits `picked`. The
// wheel and keys on the closed box choose nothing (keys open the list), so a stray notch or
// letter never changes what the box fills in.
class DbLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DbLookupComboBox(QWidget* parent = nullptr);
    void setListSource(RowSet* list, const QString& keyColumn);
    // Shows `key` when a row has it (making that row current), otherwise shows nothing.
    void setKeyValue(const QVariant& key);
    // Shows `key` (nothing when no row has it) without moving the list's current row.
    void showKey(const QVariant& key);
    QVariant keyValue() const;
    void setDropDownWidth(int pixels);

signals:
    void picked(const QVariant& key);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pick(int index);
    void fillItems();
    int firstRowWithKey(const QVariant& key) const;

    QPointer<RowSet> list_;
    QString keyColumn_;
    QVariant key_;
};
