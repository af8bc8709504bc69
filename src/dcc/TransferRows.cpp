/*
 * A flat table model over a vector of rows, each holding seven text cells and an id from a
 * counter. add inserts at index 0, so row numbers shift with each new transfer while ids stay
 * fixed. For that reason set, text and removeId look the row up by id on every call. Only the
 * invalid root index has rows and columns.
 */
#include "dcc/TransferRows.h"

namespace halyx {

TransferRows::TransferRows(Direction direction, QObject *parent)
    : QAbstractTableModel(parent)
    , side(direction)
{
}

int TransferRows::add(const QString &nick, const QString &path, qint64 size)
{
    // Row 0 is announced before the insert so attached views move their existing rows down by one.
    beginInsertRows({}, 0, 0);
    Row row;
    // Ids start at 1 and only grow, so a removed id is not handed out again.
    row.id = nextId++;
    row.cells = {nick, path, QStringLiteral("---"), QString::number(size), QStringLiteral("---"), QStringLiteral("---"),
                 QStringLiteral("Looking...240 sec. to Timeout")};
    rows.insert(rows.begin(), row);
    endInsertRows();
    return row.id;
}

int TransferRows::rowOf(int id) const
{
    // Linear search, whose cost grows with every row kept, finished ones included, until it is
    // removed.
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].id == id)
            return int(row);
    return -1;
}

void TransferRows::set(int id, Column column, const QString &value)
{
    const int row = rowOf(id);
    // An id that is already removed is silently ignored.
    if (row < 0 || rows[std::size_t(row)].cells[column] == value)
        return;
    rows[std::size_t(row)].cells[column] = value;
    const QModelIndex at = index(row, column);
    // Only this cell is reported, and only for DisplayRole, because alignment depends on the
    // column alone.
    Q_EMIT dataChanged(at, at, {Qt::DisplayRole});
}

QString TransferRows::text(int id, Column column) const
{
    const int row = rowOf(id);
    // An unknown id gives an empty string, the same as an empty cell.
    return row < 0 ? QString() : rows[std::size_t(row)].cells[column];
}

void TransferRows::removeId(int id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    rows.erase(rows.begin() + row);
    endRemoveRows();
}

bool TransferRows::isDead(int row) const
{
    // This takes a row number, not an id; rows.at throws when it is outside the current count.
    const QString &status = rows.at(std::size_t(row)).cells[Status];
    return status.startsWith(QLatin1String("Done.")) || status.startsWith(QLatin1String("Timeout"))
        || status.startsWith(QLatin1String("Transfer"));
}

int TransferRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int TransferRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TransferRows::data(const QModelIndex &index, int role) const
{
    // Out-of-range indexes give an empty QVariant instead of reading past the vector.
    if (!index.isValid() || index.row() >= int(rows.size()) || index.column() >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return rows[std::size_t(index.row())].cells[std::size_t(index.column())];
    // Completed, Size, Bytes and Rate, the enum values from Completed to Rate, are right-aligned.
    if (role == Qt::TextAlignmentRole && index.column() >= Completed && index.column() <= Rate)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TransferRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    // The two title lists differ only in their first, second and fifth entries; the one used is
    // fixed by the direction given at construction.
    static const QStringList sending{QStringLiteral("Destination"), QStringLiteral("File Name"), QStringLiteral("Completed"),
                                     QStringLiteral("Size"), QStringLiteral("Sent"), QStringLiteral("K/sec."),
                                     QStringLiteral("Status")};
    static const QStringList receiving{QStringLiteral("From"), QStringLiteral("FileName"), QStringLiteral("Completed"),
                                       QStringLiteral("Size"), QStringLiteral("Received"), QStringLiteral("K/sec."),
                                       QStringLiteral("Status")};
    return (side == Direction::Sending ? sending : receiving).at(section);
}

} // namespace halyx
