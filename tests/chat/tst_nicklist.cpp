#include "chat/NickList.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <algorithm>

using namespace halyx;

namespace {

QStringList shown(const NickList &list)
{
    QStringList rows;
    for (int row = 0; row < list.rowCount(); ++row)
        rows << list.data(list.index(row)).toString();
    return rows;
}

} // namespace

class NickListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threeAlphabeticalGroupsWhateverTheJoinOrder()
    {
        const QList<QPair<NickGroup, QString>> members{
            {NickGroup::Other, QStringLiteral("zed")},     {NickGroup::Operator, QStringLiteral("Bob")},
            {NickGroup::Voiced, QStringLiteral("carol")},  {NickGroup::Other, QStringLiteral("Alice")},
            {NickGroup::Operator, QStringLiteral("alan")}, {NickGroup::Voiced, QStringLiteral("Ann")},
            {NickGroup::Other, QStringLiteral("[bot]")},
        };
        const QStringList expected{QStringLiteral("@alan"), QStringLiteral("@Bob"),  QStringLiteral("+Ann"),
                                   QStringLiteral("+carol"), QStringLiteral("[bot]"), QStringLiteral("Alice"),
                                   QStringLiteral("zed")};
        QList<int> order{0, 1, 2, 3, 4, 5, 6};
        int permutations = 0;
        do {
            NickList list;
            QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
            for (int i : order)
                list.add(members[i].first, members[i].second);
            QCOMPARE(shown(list), expected);
            ++permutations;
        } while (std::next_permutation(order.begin(), order.end()) && permutations < 300);

        NickList bulk;
        QList<QPair<NickGroup, QString>> many = members;
        for (int n = 0; n < 100; ++n)
            many.append({NickGroup::Other, QStringLiteral("~user%1").arg(n, 3, 10, QLatin1Char('0'))});
        std::reverse(many.begin(), many.end());
        bulk.addMany(many);
        QCOMPARE(bulk.count(), 107);
        QCOMPARE(shown(bulk).mid(0, 7), expected);
    }

    void membersChangeInPlace()
    {
        NickList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.add(NickGroup::Other, QStringLiteral("dave"));
        list.add(NickGroup::Other, QStringLiteral("Erin"));
        list.add(NickGroup::Voiced, QStringLiteral("frank"));

        QVERIFY(list.setGroup(QStringLiteral("ERIN"), NickGroup::Operator));
        QCOMPARE(shown(list), (QStringList{QStringLiteral("@Erin"), QStringLiteral("+frank"), QStringLiteral("dave")}));
        QVERIFY(list.rename(QStringLiteral("Dave"), QStringLiteral("aaron")));
        QCOMPARE(shown(list), (QStringList{QStringLiteral("@Erin"), QStringLiteral("+frank"), QStringLiteral("aaron")}));
        QVERIFY(list.rename(QStringLiteral("erin"), QStringLiteral("Zoe")));
        QCOMPARE(list.groupOf(QStringLiteral("zoe")), NickGroup::Operator);
        QCOMPARE(list.rowOf(QStringLiteral("ZOE")), 0);
        QVERIFY(list.remove(QStringLiteral("FRANK")));
        QCOMPARE(shown(list), (QStringList{QStringLiteral("@Zoe"), QStringLiteral("aaron")}));

        // Changes to members who are not there change nothing.
        QVERIFY(!list.remove(QStringLiteral("nobody")));
        QVERIFY(!list.setGroup(QStringLiteral("nobody"), NickGroup::Voiced));
        QVERIFY(!list.rename(QStringLiteral("nobody"), QStringLiteral("x")));
        QCOMPARE(list.rowOf(QStringLiteral("nobody")), -1);

        // A nick occurs once: adding it again only changes its group.
        list.add(NickGroup::Voiced, QStringLiteral("AARON"));
        QCOMPARE(shown(list), (QStringList{QStringLiteral("@Zoe"), QStringLiteral("+aaron")}));
        list.clear();
        QCOMPARE(list.count(), 0);
        QVERIFY(!list.contains(QStringLiteral("zoe")));
    }

    void renamingOntoAListedNickKeepsOneEntry()
    {
        NickList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.add(NickGroup::Operator, QStringLiteral("old"));
        list.add(NickGroup::Other, QStringLiteral("New"));
        QVERIFY(list.rename(QStringLiteral("old"), QStringLiteral("new")));
        QCOMPARE(shown(list), QStringList{QStringLiteral("@new")});
        QVERIFY(list.rename(QStringLiteral("new"), QStringLiteral("NEW")));
        QCOMPARE(shown(list), QStringList{QStringLiteral("@NEW")});
    }

    void rowsMatchAfterManyChanges()
    {
        NickList list;
        QStringList nicks;
        for (int n = 0; n < 500; ++n)
            nicks << QStringLiteral("nick%1").arg((n * 7919) % 500);
        for (int n = 0; n < nicks.size(); ++n)
            list.add(n % 5 == 0 ? NickGroup::Operator : NickGroup::Other, nicks[n]);
        for (int n = 0; n < 500; n += 3)
            list.setGroup(QStringLiteral("nick%1").arg(n), NickGroup::Voiced);
        for (int row = 0; row < list.count(); ++row)
            QCOMPARE(list.rowOf(list.nickAt(row)), row);
        for (int row = 1; row < list.count(); ++row) {
            const auto before = std::make_pair(char(list.groupAt(row - 1)), list.nickAt(row - 1).toCaseFolded());
            const auto here = std::make_pair(char(list.groupAt(row)), list.nickAt(row).toCaseFolded());
            QVERIFY(before < here);
        }
    }
};

QTEST_GUILESS_MAIN(NickListTest)
#include "tst_nicklist.moc"
