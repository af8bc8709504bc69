#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <vector>

namespace halyx {

// The rows of the "Sending" or "Receiving" page, newest first. A row outlives its transfer: it
// stays, with its last status, until the user removes it. Rows are known by a stable id.
class TransferRows : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Nick, FileName, Completed, Size, Bytes, Rate, Status, ColumnCount };
    enum class Direction { Sending, Receiving };

    explicit TransferRows(Direction direction, QObject *parent = nullptr);

    Direction direction() const { return side; }

    // A new row at the top: nick, path, "---", size, "---", "---", "Looking...240 sec. to Timeout".
    int add(const QString &nick, const QString &path, qint64 size);
    // Sets a cell when its text differs (views repaint only what changed).
    void set(int id, Column column, const QString &text);
    QString text(int id, Column column) const;
    int rowOf(int id) const;
    int idAt(int row) const { return rows.at(std::size_t(row)).id; }
    void removeId(int id);

    // A row whose Status begins "Done.", "Timeout" or "Transfer": its transfer is over.
    bool isDead(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        int id = 0;
        std::array<QString, ColumnCount> cells;
    };
    Direction side;
    std::vector<Row> rows;
    int nextId = 1;
};

} // namespace halyx
