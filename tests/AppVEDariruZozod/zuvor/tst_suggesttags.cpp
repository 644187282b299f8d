#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"

#include <QtTest/QtTest>
#include <initializer_list>

using namespace ZQTarvel;

namespace {

// Tag entries (groups and people) and the items that carry them:
// Home goes with Urgent and with Ann, Work with Bob and alone.
struct TaggedZuvor {
    PlannerTestZuvor t;
    ZuvorEntry* home = nullptr;
    ZuvorEntry* work = nullptr;
    ZuvorEntry* urgent = nullptr;
    ZuvorEntry* ann = nullptr;
    ZuvorEntry* bob = nullptr;

    TaggedZuvor()
    {
        home = t.entry_of_kind("Home", ZQKindObject);
        work = t.entry_of_kind("Work", ZQKindObject);
        urgent = t.entry_of_kind("Urgent", ZQKindObject);
        ann = t.entry_of_kind("Ann", ZQKindPerson);
        bob = t.entry_of_kind("Bob", ZQKindPerson);
        item("Paint the door", {home, urgent});
        item("Call the plumber", {home, ann});
        item("Report", {work, bob});
        item("Budget", {work});
    }
    void item(const std::string& title, std::initializer_list<ZuvorEntry*> tags)
    {
        ZuvorEntry* e = t.entry_of_kind(title, ZQKindTask);
        QVERIFY(e);
        for (ZuvorEntry* tag : tags) {
            QVERIFY(tag);
            QCOMPARE(e->add_tag(t.zuvor, tag->id()), 0);
        }
        QCOMPARE(e->rebuild_tags(t.zuvor), 0);
    }
};

QStringList titles(const ZQPtrArray<ZuvorEntry>& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << qs(list.get(i)->summary());
    return out;
}

} // namespace

class TestSuggestTags : public QObject
{
    Q_OBJECT
private slots:
    void suggestions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("withHome");
        QTest::addColumn<QStringList>("expected");
        // People come before groups; within a kind by summary.
        QTest::newRow("no current tags: every used tag")
            << -1 << "" << 20 << false << (QStringList() << "Ann" << "Bob" << "Home" << "Urgent" << "Work");
        QTest::newRow("a current tag is never suggested")
            << -1 << "" << 20 << true << (QStringList() << "Ann" << "Bob" << "Urgent" << "Work");
        // Asking for one gives two: those that went with Home before.
        QTest::newRow("the best two go with Home") << -1 << "" << 1 << true << (QStringList() << "Ann" << "Urgent");
        QTest::newRow("people only") << int('P') << "" << 20 << true << (QStringList() << "Ann" << "Bob");
        QTest::newRow("search text") << -1 << "ur" << 20 << false << (QStringList() << "Urgent");
        QTest::newRow("search text for the current tag") << -1 << "hom" << 20 << true << QStringList();
        // Of equal scores the later entry.
        QTest::newRow("asking for none gives one") << -1 << "" << 0 << true << (QStringList() << "Ann");
    }
    void suggestions()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(bool, withHome);
        QFETCH(QStringList, expected);
        TaggedZuvor z;
        ZQPtrArray<ZuvorEntry> list;
        (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
        list.add(z.bob); // emptied first
        std::vector<int> current;
        if (withHome)
            current.push_back(z.home->id());
        ZQPtrArray<ZuvorEntry>& answer =
            z.t.zuvor.suggest_tags(list, kind, text.toStdString(), count, current, ZQDate());
        QCOMPARE(&answer, &list);
        QCOMPARE(titles(list), expected);
    }

    // A deleted tag is left out while items still carry it, searched for or not.
    void deleted_tags_are_left_out_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("any") << "" << (QStringList() << "Ann" << "Bob" << "Home" << "Work");
        QTest::newRow("searched for") << "urg" << QStringList();
    }
    void deleted_tags_are_left_out()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        TaggedZuvor z;
        z.urgent->set_state('D');
        ZQPtrArray<ZuvorEntry> list;
        (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
        z.t.zuvor.suggest_tags(list, -1, text.toStdString(), 20, {}, ZQDate());
        QCOMPARE(titles(list), expected);
    }

    // Twenty-five tags, the first used by all 25 items, the last by one; their
    // titles run the other way, so score order and title order differ.
    void at_most_one_more_than_asked_sorted_by_title()
    {
        PlannerTestZuvor t;
        std::vector<ZuvorEntry*> tags;
        for (int k = 1; k <= 25; ++k)
            tags.push_back(
                t.entry_of_kind(QString("Tag%1").arg(26 - k, 2, 10, QChar('0')).toStdString(), ZQKindObject));
        for (int j = 1; j <= 25; ++j) {
            ZuvorEntry* item = t.entry_of_kind("Item " + std::to_string(j), ZQKindTask);
            QVERIFY(item);
            for (int k = 1; k <= j; ++k)
                QCOMPARE(item->add_tag(t.zuvor, tags[std::size_t(k - 1)]->id()), 0);
            QCOMPARE(item->rebuild_tags(t.zuvor), 0);
        }
        ZQPtrArray<ZuvorEntry> list;
        (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
        t.zuvor.suggest_tags(list, -1, "", 20, {}, ZQDate());
        QStringList expected;
        for (int n = 5; n <= 25; ++n)
            expected << QString("Tag%1").arg(n, 2, 10, QChar('0'));
        QCOMPARE(titles(list), expected);
    }

    void an_owning_list_is_left_alone()
    {
        TaggedZuvor z;
        ZQPtrArray<ZuvorEntry> owning;
        owning.add(new ZuvorEntry);
        ZQErrorCapture capture;
        QVERIFY(zq_caught_code([&] { z.t.zuvor.suggest_tags(owning, -1, "", 20, {}, ZQDate()); }) != 0);
        QVERIFY(qs(capture.text()).contains("Array is managed"));
        QCOMPARE(owning.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSuggestTags)
#include "tst_suggesttags.moc"
