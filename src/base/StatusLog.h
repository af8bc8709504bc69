#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace halyx {

// The status list: every message for the user that concerns no single chat, newest last.
// It has no limit of its own; "Clear Status List" empties it.
class StatusLog : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void add(const QString &text);
    void clear();

    QString last() const { return entries.isEmpty() ? QString() : entries.constLast(); }
    const QStringList &all() const { return entries; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void added(const QString &text);

private:
    QStringList entries;
};

} // namespace halyx
