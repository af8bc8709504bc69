#pragma once

#include <QObject>
#include <QStringList>

namespace halyx {

// The user's nicknames and the one in use. The list is kept sorted without regard to case and
// never runs empty; the nickname in use changes at once while disconnected.
class Identity : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const QStringList &nicknames() const { return nicknameList; }
    QString currentNickname() const { return current; }

    // Fills the list and puts the entry equal to preferred (else the first) to use. An empty list
    // falls back to the one nickname "Yournick".
    void setNicknames(const QStringList &nicknames, const QString &preferred);

    // Puts nick to use.
    void changeNickname(const QString &nick);

    // Adds a trimmed, non-empty nickname in its sorted place; returns its row or -1.
    int addNickname(const QString &nick);

    // Deletes the given rows, keeping at least one entry, then puts the current nickname (or the
    // first entry when it was deleted) to use.
    void deleteNicknames(QList<int> rows);

    // Row of the entry equal to nick ignoring case, -1 when absent.
    int rowOf(const QString &nick) const;

Q_SIGNALS:
    void nicknamesChanged();
    void currentNicknameChanged(const QString &nick);

private:
    QStringList nicknameList;
    QString current;
};

} // namespace halyx
