/*
 * Keeps status messages in a flat list model. add appends one row inside begin/end insert calls,
 * so attached views update, and then emits added. clear resets the whole model.
 */
#include "base/StatusLog.h"

#include "base/StallWatch.h"

namespace halyx {

void StatusLog::add(const QString &text)
{
    const StallWatch::Activity watched("status line");
    const int row = int(entries.size());
    beginInsertRows(QModelIndex(), row, row);
    entries << text;
    endInsertRows();
    Q_EMIT added(text);
}

void StatusLog::clear()
{
    beginResetModel();
    entries.clear();
    endResetModel();
}

int StatusLog::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : int(entries.size());
}

QVariant StatusLog::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The tooltip shows the same text as the row, for lines too long to read in place.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return entries.at(index.row());
    return {};
}

} // namespace halyx
