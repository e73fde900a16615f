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
    // The open list is at least this wide, and wider when a name needs it, up to the screen.
    void setDropDownWidth(int pixels);
    // Shows only the drop-down button, as at the right end of an edit that shows the name; the
    // list opens right-aligned to the button, leftwards over the edit.
    void setButtonOnly();
    void showPopup() override;

signals:
    void picked(const QVariant& key);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void pick(int index);
    void fillItems();
    int firstRowWithKey(const QVariant& key) const;
    int listWidth() const;

    QPointer<RowSet> list_;
    QString keyColumn_;
    QVariant key_;
    int dropDownWidth_ = 0;
    bool buttonOnly_ = false;
};
