/*
 * Tests NickList, a Qt list model of channel members, only through its public calls and the rows
 * it shows. Most tests attach a QAbstractItemModelTester, so each insertion, removal, move or
 * reset the list signals is checked against the rows it then reports. Rows are compared as display
 * strings: "@" for operators, "+" for voiced, no prefix otherwise, then the nick, ordered by group
 * and then by case-folded nick. Batched NAMES replies, through addMany and addManyRanked, are
 * checked against the same members added one at a time, including which signals they emit and
 * which nicks the case mapping treats as one member.
 */
#include "chat/NickList.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <algorithm>

using namespace halyx;

namespace {

// Reads each row's display text at the default role, top to bottom, so tests compare exactly what
// a view would draw.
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
        // Seven members: two per group plus "[bot]", whose "[" sorts before every letter once the
        // nicks are case folded.
        const QList<QPair<NickGroup, QString>> members{
            {NickGroup::Other, QStringLiteral("zed")},     {NickGroup::Operator, QStringLiteral("Bob")},
            {NickGroup::Voiced, QStringLiteral("carol")},  {NickGroup::Other, QStringLiteral("Alice")},
            {NickGroup::Operator, QStringLiteral("alan")}, {NickGroup::Voiced, QStringLiteral("Ann")},
            {NickGroup::Other, QStringLiteral("[bot]")},
        };
        // Case is ignored inside a group: "alan" comes before "Bob" and "Ann" before "carol",
        // while each row keeps the spelling it joined with.
        const QStringList expected{QStringLiteral("@alan"), QStringLiteral("@Bob"),  QStringLiteral("+Ann"),
                                   QStringLiteral("+carol"), QStringLiteral("[bot]"), QStringLiteral("Alice"),
                                   QStringLiteral("zed")};
        // Indices into members; std::next_permutation walks join orders from this sorted start,
        // and the cap stops after 300 of the 7! = 5040 orders.
        QList<int> order{0, 1, 2, 3, 4, 5, 6};
        int permutations = 0;
        do {
            // A fresh list for each order, so the tester follows every model from empty.
            NickList list;
            QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
            for (int i : order)
                list.add(members[i].first, members[i].second);
            QCOMPARE(shown(list), expected);
            ++permutations;
        } while (std::next_permutation(order.begin(), order.end()) && permutations < 300);

        NickList bulk;
        QList<QPair<NickGroup, QString>> many = members;
        // Zero-padded nicks "~user000" to "~user099"; "~" sorts after letters, so these 100 land
        // below the seven members of the test above.
        for (int n = 0; n < 100; ++n)
            many.append({NickGroup::Other, QStringLiteral("~user%1").arg(n, 3, 10, QLatin1Char('0'))});
        // Reversed, so addMany gets its input in no helpful order.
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

        // Look-ups ignore case: "ERIN" finds "Erin", which keeps its stored spelling and moves to
        // the top as an operator.
        QVERIFY(list.setGroup(QStringLiteral("ERIN"), NickGroup::Operator));
        QCOMPARE(shown(list), (QStringList{QStringLiteral("@Erin"), QStringLiteral("+frank"), QStringLiteral("dave")}));
        // A rename stores the new spelling; "aaron" stays last because the Other group follows
        // Voiced whatever the letters.
        QVERIFY(list.rename(QStringLiteral("Dave"), QStringLiteral("aaron")));
        QCOMPARE(shown(list), (QStringList{QStringLiteral("@Erin"), QStringLiteral("+frank"), QStringLiteral("aaron")}));
        // A rename keeps the group, so Zoe stays an operator at row 0 although "z" sorts late.
        QVERIFY(list.rename(QStringLiteral("erin"), QStringLiteral("Zoe")));
        QCOMPARE(list.groupOf(QStringLiteral("zoe")), NickGroup::Operator);
        QCOMPARE(list.rowOf(QStringLiteral("ZOE")), 0);
        QVERIFY(list.remove(QStringLiteral("FRANK")));
        QCOMPARE(shown(list), (QStringList{QStringLiteral("@Zoe"), QStringLiteral("aaron")}));

        // Changes to members who are not there change nothing.
        QVERIFY(!list.remove(QStringLiteral("nobody")));
        // Absent nicks give false here and -1 from rowOf, as checked below.
        QVERIFY(!list.setGroup(QStringLiteral("nobody"), NickGroup::Voiced));
        QVERIFY(!list.rename(QStringLiteral("nobody"), QStringLiteral("x")));
        QCOMPARE(list.rowOf(QStringLiteral("nobody")), -1);

        // A nick occurs once: adding it again only changes its group.
        list.add(NickGroup::Voiced, QStringLiteral("AARON"));
        // Re-adding "AARON" keeps the stored spelling "aaron" and only moves it into the voiced
        // group.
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
        // Renaming onto a nick that is already listed leaves one row, with the renamed member's
        // operator group and the new spelling.
        QVERIFY(list.rename(QStringLiteral("old"), QStringLiteral("new")));
        QCOMPARE(shown(list), QStringList{QStringLiteral("@new")});
        // A rename that only changes case still replaces the shown spelling.
        QVERIFY(list.rename(QStringLiteral("new"), QStringLiteral("NEW")));
        QCOMPARE(shown(list), QStringList{QStringLiteral("@NEW")});
    }

    void namesRepliesLandInOneStepEach()
    {
        // 10,000 members in NAMES replies of 48, as a server sends them: in no order, with repeats
        // and a member whose group changes in a later reply.
        QList<QList<QPair<NickGroup, QString>>> replies;
        QList<QPair<NickGroup, QString>> reply;
        for (int n = 0; n < 10000; ++n) {
            // 7919 shares no factor with 10000, so id visits every value 0 to 9999 once in
            // scrambled order (n = 1 gives 7919, n = 2 gives 5838).
            const int id = (n * 7919) % 10000;
            // Ids ending in 0 are operators (1000 of them), ids ending in 1 to 3 voiced, the rest
            // plain.
            const NickGroup group = id % 10 == 0 ? NickGroup::Operator : id % 10 < 4 ? NickGroup::Voiced : NickGroup::Other;
            reply.append({group, QStringLiteral("Nick[%1]").arg(id)});
            // 10000 members give 208 full replies of 48, leaving 16 for the last reply.
            if (reply.size() == 48) {
                replies.append(reply);
                reply.clear();
            }
        }
        // The last reply also promotes an existing member under another spelling and demotes
        // Nick[3], which was voiced, so it holds 18 entries and there are 209 replies.
        reply.append({NickGroup::Operator, QStringLiteral("nick{7}")}); // the same as Nick[7] under rfc1459
        reply.append({NickGroup::Other, QStringLiteral("Nick[3]")});
        replies.append(reply);

        NickList batched;
        QAbstractItemModelTester tester(&batched, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&batched, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&batched, &QAbstractItemModel::modelReset);
        NickList oneByOne;
        for (const auto &members : std::as_const(replies)) {
            batched.addMany(members);
            for (const auto &[group, nick] : members)
                oneByOne.add(group, nick);
        }
        // Only the first reply may insert rows; each later reply must arrive as a reset, not row
        // by row.
        QCOMPARE(inserted.count(), 1);          // the first reply, into the empty list
        QCOMPARE(reset.count(), replies.size() - 1); // one for each further reply
        // The two repeats add no rows.
        QCOMPARE(batched.count(), 10000);
        QCOMPARE(shown(batched), shown(oneByOne));
        QCOMPARE(batched.groupOf(QStringLiteral("NICK{7}")), NickGroup::Operator);
        // The member keeps the spelling it first joined with.
        QCOMPARE(batched.nickAt(batched.rowOf(QStringLiteral("nick{7}"))), QStringLiteral("Nick[7]"));
        QCOMPARE(batched.groupOf(QStringLiteral("nick[3]")), NickGroup::Other);
        QCOMPARE(shown(batched).first(), QStringLiteral("@Nick[0]"));
        // Rows 0 to 999 are the 1000 original operators and row 1000 is the promoted Nick[7], so
        // voiced members start at row 1001.
        QCOMPARE(batched.groupAt(1000), NickGroup::Operator); // 1,000 and the promoted Nick[7]
        QCOMPARE(batched.groupAt(1001), NickGroup::Voiced);
        // Sampling every 97th row checks that rowOf inverts nickAt across the whole list.
        for (int row = 0; row < batched.count(); row += 97)
            QCOMPARE(batched.rowOf(batched.nickAt(row)), row);
    }

    void rankedRepliesEndAsOneByOne_data()
    {
        QTest::addColumn<int>("batch");
        QTest::addColumn<CaseMapping>("mapping");
        // Batches from one member per call up to 2000, the whole list in one call, under each of
        // three case mappings.
        for (const int batch : {1, 2, 48, 700, 2000}) {
            QTest::addRow("rfc1459, batches of %d", batch) << batch << CaseMapping::Rfc1459;
            QTest::addRow("strict, batches of %d", batch) << batch << CaseMapping::StrictRfc1459;
            QTest::addRow("ascii, batches of %d", batch) << batch << CaseMapping::Ascii;
        }
    }

    void rankedRepliesEndAsOneByOne()
    {
        // NAMES replies of any size land as the same members, order, groups and ranks as adding
        // each member and then setting its ranks: nicks in upper case, with the characters the
        // mappings fold, beyond ASCII, listed twice (a later reply changing or dropping ranks).
        QFETCH(int, batch);
        QFETCH(CaseMapping, mapping);
        // Eleven shapes, most in pairs that differ only in case or in characters one mapping folds
        // and another does not.
        const QStringList shapes{QStringLiteral("nick%1"),  QStringLiteral("Nick%1"),   QStringLiteral("[n]%1"),
                                 QStringLiteral("{N}%1"),   QStringLiteral("a~%1"),     QStringLiteral("A^%1"),
                                 QStringLiteral("\\x|%1"), QStringLiteral("Ärger%1"), QStringLiteral("ärger%1"),
                                 QStringLiteral("ZZ%1_"),   QStringLiteral("`%1-")};
        const QStringList rankings{QString(), QStringLiteral("o"), QStringLiteral("v"), QStringLiteral("ov"),
                                   QStringLiteral("q")};
        std::vector<NickList::RankedMember> members;
        for (int n = 0; n < 2000; ++n) {
            // 7919 is prime and does not divide 660, and 660 is 11 shapes times 60 numbers, so the
            // 2000 members repeat each of the 660 ids about three times.
            const int id = (n * 7919) % 660;
            // Group and ranks follow n, not id, so a repeated nick can change group or drop its
            // ranks in a later batch.
            const NickGroup group = n % 7 == 0 ? NickGroup::Operator : n % 3 == 0 ? NickGroup::Voiced : NickGroup::Other;
            members.push_back({group, shapes[id % shapes.size()].arg(id / shapes.size()), rankings[n % rankings.size()]});
        }
        NickList batched;
        batched.setCaseMapping(mapping);
        QAbstractItemModelTester tester(&batched, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&batched, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&batched, &QAbstractItemModel::modelReset);
        NickList oneByOne;
        oneByOne.setCaseMapping(mapping);
        for (std::size_t first = 0; first < members.size(); first += std::size_t(batch)) {
            const auto end = members.begin() + qsizetype(std::min(members.size(), first + std::size_t(batch)));
            // Each slice is one reply; the last slice is shorter when batch does not divide 2000.
            batched.addManyRanked(std::vector<NickList::RankedMember>(members.begin() + qsizetype(first), end));
            for (auto member = members.begin() + qsizetype(first); member != end; ++member) {
                oneByOne.add(member->group, member->nick);
                oneByOne.setRanks(member->nick, member->ranks);
            }
        }
        // Known at once, shown in one step when the reply ends.
        QCOMPARE(batched.count(), 0);
        QVERIFY(batched.contains(members.back().nick));
        QCOMPARE(batched.ranksOf(members.back().nick), oneByOne.ranksOf(members.back().nick));
        // Ending the reply into an empty list shows every member with one rowsInserted and no
        // reset.
        batched.namesEnded();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(reset.count(), 0);
        // Fewer than the 660 spellings remain once the mapping folds pairs together, but more than
        // 400.
        QVERIFY(batched.count() > 400);
        QCOMPARE(batched.count(), oneByOne.count());
        QCOMPARE(shown(batched), shown(oneByOne));
        for (const auto &member : members) {
            QCOMPARE(batched.ranksOf(member.nick), oneByOne.ranksOf(member.nick));
            // The upper-cased look-up has to find the same member, under this mapping, as the
            // original spelling finds in the one-by-one list.
            QCOMPARE(batched.groupOf(member.nick.toUpper()), oneByOne.groupOf(member.nick));
            QCOMPARE(batched.rowOf(member.nick), oneByOne.rowOf(member.nick));
        }
        // Whatever got together, rows stay in the order of the folded nicks.
        for (int row = 1; row < batched.count(); ++row) {
            // A strict less-than means no two rows share a group and folded nick, and rows run by
            // group and then folded nick.
            const auto before = std::make_pair(char(batched.groupAt(row - 1)), batched.nickAt(row - 1).toCaseFolded());
            const auto here = std::make_pair(char(batched.groupAt(row)), batched.nickAt(row).toCaseFolded());
            QVERIFY2(before < here, qPrintable(batched.nickAt(row)));
        }
    }

    void aNamesReplyIsShownInOneStep()
    {
        // "@" operator, "+" voiced, else plain: one line of a NAMES reply.
        const auto line = [](const QStringList &names) {
            // Turns "@" into the operator group with rank "o" and "+" into voiced with "v",
            // dropping the prefix; other names stay plain with no ranks.
            std::vector<NickList::RankedMember> members;
            for (const QString &name : names) {
                const QChar first = name.at(0);
                const NickGroup group = first == u'@' ? NickGroup::Operator : first == u'+' ? NickGroup::Voiced : NickGroup::Other;
                const bool ranked = group != NickGroup::Other;
                members.push_back({group, ranked ? name.mid(1) : name, ranked ? QString(first == u'@' ? u'o' : u'v') : QString()});
            }
            return members;
        };
        {
            // Into an empty list, a nick listed twice taking its later group: one insertion.
            NickList list;
            QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
            QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
            list.addManyRanked(line({QStringLiteral("@a"), QStringLiteral("b")}));
            // "A" repeats "a" as a plain member, so it loses the operator group and its rank
            // before the reply ends.
            list.addManyRanked(line({QStringLiteral("+c"), QStringLiteral("A")}));
            QCOMPARE(list.count(), 0);
            QVERIFY(list.contains(QStringLiteral("c")));
            QCOMPARE(list.groupOf(QStringLiteral("a")), NickGroup::Other);
            QCOMPARE(list.ranksOf(QStringLiteral("a")), QString());
            QCOMPARE(list.ranksOf(QStringLiteral("C")), QStringLiteral("v"));
            list.namesEnded();
            QCOMPARE(inserted.count(), 1);
            // The row shows "a", the spelling first given, although "A" came later.
            QCOMPARE(shown(list), (QStringList{QStringLiteral("+c"), QStringLiteral("a"), QStringLiteral("b")}));
            list.namesEnded(); // a second end changes nothing
            QCOMPARE(inserted.count(), 1);
        }
        {
            // A change in the middle of the reply shows what came so far first, and acts on it.
            NickList list;
            QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
            list.addManyRanked(line({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("w")}));
            // A change mid-reply first shows x, y and w, then moves x.
            QVERIFY(list.setGroup(QStringLiteral("X"), NickGroup::Operator));
            QCOMPARE(shown(list), (QStringList{QStringLiteral("@x"), QStringLiteral("w"), QStringLiteral("y")}));
            QVERIFY(list.remove(QStringLiteral("w")));
            // This later reply makes y voiced and adds z, which the rename below turns into v.
            list.addManyRanked(line({QStringLiteral("z"), QStringLiteral("+y")}));
            QVERIFY(list.rename(QStringLiteral("z"), QStringLiteral("v")));
            list.addManyRanked(line({QStringLiteral("u")}));
            list.namesEnded();
            // "u" sorts before "v", the renamed "z".
            QCOMPARE(shown(list), (QStringList{QStringLiteral("@x"), QStringLiteral("+y"), QStringLiteral("u"),
                                              QStringLiteral("v")}));
            for (int row = 0; row < list.count(); ++row)
                QCOMPARE(list.rowOf(list.nickAt(row)), row);
        }
        {
            // A reply for a channel already listed: one reset when it ends.
            NickList list;
            QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
            // Members added with addMany are shown at once, before any reply.
            list.addMany({{NickGroup::Other, QStringLiteral("a")}, {NickGroup::Other, QStringLiteral("b")}});
            QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
            list.addManyRanked(line({QStringLiteral("@a"), QStringLiteral("b"), QStringLiteral("c")}));
            list.addManyRanked(line({QStringLiteral("+a")}));
            // While the second reply is under way the rows stay as they were, yet look-ups already
            // see the later "+a".
            QCOMPARE(shown(list), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
            QCOMPARE(list.groupOf(QStringLiteral("a")), NickGroup::Voiced);
            list.namesEnded();
            QCOMPARE(reset.count(), 1);
            // After the single reset, c is shown and a is voiced.
            QCOMPARE(shown(list), (QStringList{QStringLiteral("+a"), QStringLiteral("b"), QStringLiteral("c")}));
            // Cleared with a reply under way: nothing of it comes back.
            list.addManyRanked(line({QStringLiteral("d")}));
            list.clear();
            list.namesEnded();
            QCOMPARE(list.count(), 0);
            QVERIFY(!list.contains(QStringLiteral("d")));
        }
        {
            // A reply whose end never comes is still shown, soon.
            NickList list;
            // No namesEnded and no tester: QTRY_COMPARE spins the event loop, so the pending
            // members have to appear without it.
            list.addManyRanked(line({QStringLiteral("late"), QStringLiteral("later")}));
            QTRY_COMPARE(list.count(), 2);
        }
    }

    void membersAreTheSameAsTheServerSays()
    {
        NickList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Under Ascii only letters fold, so "[away]" and "{AWAY}" are two members with their own
        // groups.
        list.setCaseMapping(CaseMapping::Ascii);
        list.addMany({{NickGroup::Other, QStringLiteral("[away]")}, {NickGroup::Voiced, QStringLiteral("{AWAY}")},
                      {NickGroup::Other, QStringLiteral("pal")}});
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.groupOf(QStringLiteral("{away}")), NickGroup::Voiced);
        QCOMPARE(list.groupOf(QStringLiteral("[AWAY]")), NickGroup::Other);
        // Under rfc1459 the two are one member; the one shown first stays.
        list.setCaseMapping(CaseMapping::Rfc1459);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.rowOf(QStringLiteral("{away}")), list.rowOf(QStringLiteral("[AWAY]")));
        QCOMPARE(shown(list), (QStringList{QStringLiteral("+{AWAY}"), QStringLiteral("pal")}));
        QVERIFY(list.remove(QStringLiteral("{Away}")));
        QCOMPARE(shown(list), QStringList{QStringLiteral("pal")});
        // Under rfc1459 "~" and "^" fold together, so "pal^" finds "pal~".
        QVERIFY(list.rename(QStringLiteral("PAL"), QStringLiteral("pal~")));
        QCOMPARE(list.groupOf(QStringLiteral("PAL^")), NickGroup::Other);
        QVERIFY(list.contains(QStringLiteral("pal^")));
    }

    void rowsMatchAfterManyChanges()
    {
        NickList list;
        QStringList nicks;
        // 7919 shares no factor with 500, so each of nick0 to nick499 appears once, in scrambled
        // order.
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

// Runs the tests under a QCoreApplication, without a GUI, whose event loop QTRY_COMPARE spins.
QTEST_GUILESS_MAIN(NickListTest)
#include "tst_nicklist.moc"
