#pragma once

#include <QIdentityProxyModel>
#include <QStringList>
#include <functional>
#include <optional>

// Gives a model's columns the titles a grid shows, and its cells the look the grid asks for.
class TitledProxyModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    // A cell's data for a role in place of the model's; nullopt keeps the model's.
    using Look = std::function<std::optional<QVariant>(const QModelIndex& index, int role)>;

    using QIdentityProxyModel::QIdentityProxyModel;
    void setTitles(const QStringList& titles) { titles_ = titles; }
    void setLook(Look look) { look_ = std::move(look); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (look_)
            if (const std::optional<QVariant> v = look_(index, role))
                return *v;
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && section < titles_.size()) {
            if (role == Qt::DisplayRole)
                return titles_[section];
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    QStringList titles_;
    Look look_;
};
