/*
 * Checks IdentReply::to against a table of request lines, each run with the user name halyx. A
 * well-formed pair of ports, with or without blanks around the comma, gets a USERID reply naming
 * that user. Every other request in the table gets the same fixed INVALID-PORT error with both
 * ports given as zero: empty text, one port, three ports, port zero, a port above 65535, a signed
 * number, free text, or words after the ports.
 */
#include "net/IdentReply.h"

#include <QtTest>

using namespace halyx;

// What the ident responder answers to a request line, whatever the asker sent.
class IdentRepliesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replies_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("reply");
        QTest::newRow("port pair") << QStringLiteral("51234 , 6667") << QStringLiteral("51234 , 6667 : USERID : UNIX : halyx");
        // The reply is rebuilt in the canonical "a , b" form with blanks, rather than echoing the
        // request text.
        QTest::newRow("without blanks") << QStringLiteral("51234,6667") << QStringLiteral("51234 , 6667 : USERID : UNIX : halyx");
        const QString invalid = QStringLiteral("0 , 0 : ERROR : INVALID-PORT");
        QTest::newRow("empty") << QString() << invalid;
        QTest::newRow("one port") << QStringLiteral("6667") << invalid;
        QTest::newRow("three ports") << QStringLiteral("1 , 2 , 3") << invalid;
        QTest::newRow("port zero") << QStringLiteral("0 , 6667") << invalid;
        // 65536 is one past the largest 16-bit port number.
        QTest::newRow("port too high") << QStringLiteral("65536 , 6667") << invalid;
        QTest::newRow("sign") << QStringLiteral("+5 , 6667") << invalid;
        // Text the asker sends is never sent back.
        QTest::newRow("words") << QStringLiteral("PRIVMSG #x :hello") << invalid;
        QTest::newRow("words after the ports") << QStringLiteral("1 , 2 junk") << invalid;
    }
    void replies()
    {
        QFETCH(QString, request);
        QFETCH(QString, reply);
        QCOMPARE(IdentReply::to(request, QStringLiteral("halyx")), reply);
    }
};

QTEST_GUILESS_MAIN(IdentRepliesTest)
#include "tst_identreplies.moc"
