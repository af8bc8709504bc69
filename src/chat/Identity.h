#pragma once

#include <QObject>
#include <QStringList>

namespace halyx {

class CoreServices;

// The user's nicknames and the one in use. The list is kept sorted without regard to case and
// never runs empty; the nickname in use changes at once while disconnected. Changes reach the
// server through the core services.
class Identity : public QObject
{
    Q_OBJECT
public:
    explicit Identity(CoreServices &services, QObject *parent = nullptr) : QObject(parent), core(services) {}

    const QStringList &nicknames() const { return nicknameList; }
    QString currentNickname() const { return current; }

    // Fills the list and puts the entry equal to preferred (else the first) to use. An empty list
    // falls back to the one nickname "Yournick".
    void setNicknames(const QStringList &nicknames, const QString &preferred);

    // The user asks for nick: while disconnected it is put to use at once; while connected a
    // different nick is asked of the server, and the change happens when the server confirms it.
    void requestNickname(const QString &nick);
    // The away switch: while connected, tells the server (with the message when switched on).
    void switchAway(bool away, const QString &message);
    // Puts nick to use now (start-up, or the server confirmed it).
    void changeNickname(const QString &nick);

    // Adds a trimmed, non-empty nickname in its sorted place; returns its row or -1.
    int addNickname(const QString &nick);

    // Deletes the given rows, keeping at least one entry, then puts the current nickname (or the
    // first entry when it was deleted) to use.
    void deleteNicknames(QList<int> rows);

    // The nickname to try after nick: the entry that follows it in the list, wrapping round, or
    // the first entry when nick is not listed. Empty for an empty list.
    static QString nicknameAfter(const QStringList &nicknames, const QString &nick);
    QString nicknameAfter(const QString &nick) const { return nicknameAfter(nicknameList, nick); }

    // Row of the entry equal to nick ignoring case, -1 when absent.
    int rowOf(const QString &nick) const;

Q_SIGNALS:
    void nicknamesChanged();
    void currentNicknameChanged(const QString &nick);

private:
    QStringList nicknameList;
    QString current;
    CoreServices &core;
};

} // namespace halyx
