#include "base/EventNames.h"

#include <QSet>
#include <QtTest>

using namespace halyx;

class EventNamesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sound settings and script objects look events up by name: two constants spelt alike would
    // make one event fire for the other.
    void namesAreDistinct()
    {
        const QStringList names = EventNames::all();
        QSet<QString> seen;
        for (const QString &name : names) {
            QVERIFY2(!name.trimmed().isEmpty(), "an empty event name");
            QVERIFY2(!seen.contains(name), qPrintable(name));
            seen.insert(name);
        }
    }

    // The spellings users' files already hold stay as they are, slips included.
    void spellingsStay()
    {
        QCOMPARE(EventNames::notifyLeft, QStringLiteral("a user on your notify list as left irc"));
        QCOMPARE(EventNames::dnsAnswered, QStringLiteral("Response to my dns"));
        QCOMPARE(EventNames::youDisconnecting, QStringLiteral("you disconnecting from server"));
        QVERIFY(EventNames::all().contains(EventNames::inboundSound));
    }
};

QTEST_GUILESS_MAIN(EventNamesTest)
#include "tst_eventnames.moc"
