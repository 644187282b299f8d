#include "LibDate/dateset/ZQDateSet.h"
#include "LibObject/object/ZQSerialisation.h"

#include "tests/support/ZQTestSupport.h"

#include <QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

ZQDate at(double hour)
{
    int minutes = static_cast<int>(hour * 60 + 0.5);
    return ZQDate(2024, 3, 9, minutes / 60, minutes % 60, 0, 0, 0);
}

ZQDateSlot slot(double a, double b)
{
    return ZQDateSlot(at(a), at(b), false);
}

QString show(const ZQDateSet& set)
{
    QStringList parts;
    for (int i = 0; i < set.count(); ++i) {
        const ZQDateSetEntry* e = set.entry(i);
        auto hours = [](const ZQDate& d) { return QString::number((d - at(0)).in_seconds() / 3600.0); };
        parts << hours(e->start()) + "-" + hours(e->end()) + ":" + QString::number(e->tag());
    }
    return parts.join(' ');
}

} // namespace

class TestDateSet : public QObject
{
    Q_OBJECT
private slots:
    void insert_joins_data()
    {
        QTest::addColumn<QString>("input"); // a-b:tag ...
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("expected");
        QTest::newRow("touching one tag") << "9-10:1 10-11:1" << false << "9-11:1";
        QTest::newRow("overlapping one tag") << "9-11:1 10-12:1" << false << "9-12:1";
        QTest::newRow("keep duration") << "9-11:1 10-12:1" << true << "9-13:1";
        QTest::newRow("different tags stay apart") << "9-11:1 10-12:2" << false << "9-11:1 10-12:2";
        QTest::newRow("bridge across another tag") << "9-10:1 9.5-12:2 11-12:1 10-11:1" << false
                                                   << "9-12:1 9.5-12:2";
        QTest::newRow("apart") << "13-14:1 9-10:1" << false << "9-10:1 13-14:1";
    }
    void insert_joins()
    {
        QFETCH(QString, input);
        QFETCH(bool, keep);
        QFETCH(QString, expected);
        // The three ways in must agree: sorted insert, insert near a hint, and bulk.
        ZQDateSet a, b, c;
        a.set_keep_duration(keep);
        b.set_keep_duration(keep);
        c.set_keep_duration(keep);
        for (const QString& part : input.split(' ')) {
            QStringList t = part.split(':');
            QStringList e = t[0].split('-');
            ZQDateSlot s = slot(e[0].toDouble(), e[1].toDouble());
            a.insert(s, t[1].toInt());
            b.insert_near(s, t[1].toInt(), 0, true);
            c.add_bulk(s, t[1].toInt());
        }
        QCOMPARE(show(a), expected);
        if (!keep)
            QCOMPARE(show(b), expected);
        QCOMPARE(c.count(), 0);
        QCOMPARE(c.commit_bulk(), ZQErrC_ok);
        QCOMPARE(show(c), expected);
        QCOMPARE(c.bulk_count(), 0);
    }

    // Entries 1-2, 3-4, 5-6, 7-8 and 9-10, apart from each other.
    void find_position_data()
    {
        QTest::addColumn<double>("hour");
        QTest::addColumn<int>("hint");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<int>("forward");
        QTest::addColumn<int>("back");
        QTest::newRow("before the first") << 0.5 << 0 << true << 0 << 0;
        QTest::newRow("in the hinted entry") << 1.5 << 0 << true << 0 << 1;
        // The binary search answers the entry after the one that holds the
        // date (3.5 is in entry 1) or the holder itself (5.5 in entry 2).
        QTest::newRow("binary, one after the holder") << 3.5 << 0 << true << 2 << 1;
        QTest::newRow("binary, the holder") << 5.5 << 0 << true << 2 << 2;
        QTest::newRow("linear, the holder") << 3.5 << 0 << false << 1 << 1;
        QTest::newRow("linear, later holder") << 5.5 << 0 << false << 2 << 2;
        QTest::newRow("in a gap") << 6.5 << 0 << true << 3 << 3;
        QTest::newRow("in the last gap") << 8.5 << 0 << true << 4 << 4;
        QTest::newRow("in the last gap, linear") << 8.5 << 0 << false << 4 << 4;
        QTest::newRow("hint past the start") << 5.5 << 2 << true << 2 << 3;
        QTest::newRow("from a later hint") << 9.5 << 3 << true << 4 << 4;
        QTest::newRow("at the last end") << 10.0 << 0 << true << 5 << 5;
        QTest::newRow("after the last end") << 12.0 << 1 << false << 5 << 5;
    }
    void find_position()
    {
        QFETCH(double, hour);
        QFETCH(int, hint);
        QFETCH(bool, binary);
        QFETCH(int, forward);
        QFETCH(int, back);
        ZQDateSet set;
        for (int h = 1; h < 10; h += 2)
            set.insert(slot(h, h + 1), 1);
        QCOMPARE(set.count(), 5);
        QCOMPARE(set.find_position(at(hour), hint, binary), forward);
        QCOMPARE(set.find_position_back(at(hour), hint, binary), back);
    }

    void find_position_in_an_empty_set()
    {
        ZQDateSet set;
        QCOMPARE(set.find_position(at(9), 0, true), 0);
        QCOMPARE(set.find_position_back(at(9), 0, false), 0);
    }

    void reset_returns_a_new_set()
    {
        ZQDateSet set;
        set.set_keep_duration(true);
        set.insert(slot(9, 10), 1);
        set.add_bulk(slot(12, 13), 2);
        set.reset();
        QVERIFY(set == ZQDateSet());
        QCOMPARE(set.count(), 0);
        QCOMPARE(set.bulk_count(), 0);
        // The keep-duration flag went with it: overlapping slots join as a union.
        set.insert(slot(9, 11), 1);
        set.insert(slot(10, 12), 1);
        QCOMPARE(show(set), QString("9-12:1"));
    }

    void empty_entries()
    {
        ZQDateSet one;
        one.insert(slot(9, 9), 1);
        one.normalise(false);
        QCOMPARE(one.count(), 1);
        one.insert(slot(10, 11), 1);
        QCOMPARE(show(one), QString("10-11:1"));
    }

    // A long entry of another tag starts before the short ones it spans:
    // the searches that skip ahead must still find it.
    void queries_across_a_long_entry()
    {
        ZQDateSet set;
        set.insert(slot(1, 20), 2);
        set.insert(slot(3, 4), 1);
        set.insert(slot(6, 7), 1);
        set.insert(slot(9, 10), 1);
        QCOMPARE(show(set), QString("1-20:2 3-4:1 6-7:1 9-10:1"));
        QCOMPARE(set.time_within(slot(12, 13), -1), ZQDuration(3600));
        QCOMPARE(set.time_within(slot(5, 9.5), 1), ZQDuration(5400));
        QCOMPARE(set.time_within(slot(21, 22), -1), ZQDuration());
        // More than the limit, not as much as it.
        QVERIFY(set.holds_more_than(slot(12, 13), -1, ZQDuration(3599)));
        QVERIFY(!set.holds_more_than(slot(12, 13), -1, ZQDuration(3600)));
        QVERIFY(set.holds_more_than(slot(5, 9.5), 1, ZQDuration(5399)));
        QVERIFY(!set.holds_more_than(slot(5, 9.5), 1, ZQDuration(5400)));
        QVERIFY(set.holds_more_than(ZQDateSlot(), 1, ZQDuration(3 * 3600 - 1)));
        QVERIFY(!set.holds_more_than(slot(21, 22), -1, ZQDuration()));
        QCOMPARE(set.date_after(at(12), ZQDuration(1800)), at(12.5));
        QCOMPARE(set.date_after(at(8), ZQDuration(2 * 3600)), at(10));
        QCOMPARE(set.date_before(at(6.5), ZQDuration(3600)), at(3.5));
        // Taken from the last entry back, whatever their tags.
        QCOMPARE(set.date_before(at(25), ZQDuration(3600)), at(9));
        QCOMPARE(set.date_before(at(1), ZQDuration(3600)), at(1));
    }

    void queries()
    {
        ZQDateSet set;
        set.insert(slot(9, 10), 1);
        set.insert(slot(11, 13), 2);
        QVERIFY(set.contains(at(9)));
        QVERIFY(set.contains(at(10)));
        QVERIFY(!set.contains(at(10.5)));
        QVERIFY(set.overlaps(slot(10, 11), -1)); // touching counts
        QVERIFY(!set.overlaps(slot(10.25, 10.75), -1));
        QVERIFY(!set.overlaps(slot(12, 12.5), 1));
        QCOMPARE(set.time_within(slot(9.5, 12), -1), ZQDuration(5400));
        QCOMPARE(set.time_within(slot(9.5, 12), 2), ZQDuration(1800 * 2));
        QCOMPARE(set.total_duration(), ZQDuration(3 * 3600));
        QCOMPARE(set.date_after(at(9.5), ZQDuration(3600)), at(11.5));
        QCOMPARE(set.date_after(at(9.5), ZQDuration(9 * 3600)), at(9.5));
        QCOMPARE(set.date_before(at(12), ZQDuration(3600 + 1800)), at(9.5));
        QCOMPARE(set.date_before(at(12), ZQDuration(9 * 3600)), at(12));
        QCOMPARE(set.date_reached(ZQDuration(2 * 3600)), at(12));
        QCOMPARE(set.date_reached(ZQDuration(9 * 3600)), at(13));
        QCOMPARE(set.first_start(), at(9));
        QCOMPARE(set.last_end(), at(13));

        ZQDateSet empty;
        QVERIFY(empty.first_start().is_start_of_time());
        QVERIFY(empty.last_end().is_start_of_time());
        QVERIFY(empty.date_reached(ZQDuration(60)).is_unset());
        QVERIFY(!empty.contains(at(9)));
    }

    void copy_within()
    {
        ZQDateSet set, target;
        set.insert(slot(9, 10), 1);
        set.insert(slot(11, 13), 2);
        QVERIFY(set.copy_within(slot(9.5, 12), target));
        QCOMPARE(show(target), QString("9.5-10:1 11-12:2"));
        ZQDateSet touched;
        QVERIFY(set.copy_within(slot(13, 14), touched));
        QCOMPARE(show(touched), QString("13-13:2"));
    }

    void add_and_absorb()
    {
        ZQDateSet a, b;
        b.insert(slot(9, 10), 1);
        a.add_set(b);
        QVERIFY(a == b);
        b.insert(slot(10, 12), 1);
        b.insert(slot(14, 15), 2);
        a.add_set(b);
        QCOMPARE(show(a), QString("9-12:1 14-15:2"));
        ZQDateSet c;
        c.insert(slot(12, 13), 1);
        c.absorb(a);
        QCOMPARE(show(c), QString("9-13:1 14-15:2"));
        QCOMPARE(a.count(), 0);
        ZQDateSet copy(c);
        QVERIFY(copy == c);
        copy.add_bulk(slot(1, 2), 1);
        QVERIFY(copy != c);
        QCOMPARE(copy.remove_at(7), ZQErrC_ok);
    }

    void stored_form()
    {
        ZQDateSet set;
        set.insert(slot(9, 10), 3);
        set.insert(slot(11, 12), 5);
        std::string text;
        QCOMPARE(zq_object_to_text(set, text, 0), ZQErrC_ok);
        std::ostringstream k1, k2;
        slot(9, 10).write_text(k1);
        slot(11, 12).write_text(k2);
        QVERIFY2(text.find("ZQDateSet") != std::string::npos, text.c_str());
        QVERIFY2(text.find(k1.str() + "=3") != std::string::npos, text.c_str());
        QVERIFY2(text.find(k2.str() + "=5") != std::string::npos, text.c_str());

        ZQDateSet back;
        QCOMPARE(zq_read_object_text(text, back, 0), ZQErrC_ok);
        QCOMPARE(show(back), show(set));
        // A lone entry with equal ends is stored with "&" and read back so.
        ZQDateSet single;
        single.insert(slot(11, 11), 5);
        std::string one;
        QCOMPARE(zq_object_to_text(single, one, 0), ZQErrC_ok);
        std::ostringstream k3;
        slot(11, 11).write_text(k3);
        QVERIFY2(one.find(k3.str() + "=5") != std::string::npos && k3.str().back() == '&', one.c_str());
        ZQDateSet singleBack;
        QCOMPARE(zq_read_object_text(one, singleBack, 0), ZQErrC_ok);
        QCOMPARE(singleBack.count(), 1);
        QCOMPARE(singleBack.entry(0)->start(), singleBack.entry(0)->end());

        // An entry without "=" before its tag keeps tag -1 and the read goes on.
        std::string broken = text;
        size_t pos = broken.find(k1.str() + "=3");
        broken.replace(pos + k1.str().size(), 1, "#");
        ZQDateSet partial;
        QCOMPARE(zq_read_object_text(broken, partial, 0), ZQErrC_ok);
        QCOMPARE(partial.count(), 2);
        QCOMPARE(partial.entry(0)->tag(), -1);
        QCOMPARE(partial.entry(1)->tag(), 5);
    }

    void entry_text()
    {
        ZQDateSetEntry e(slot(9, 10), 7);
        std::ostringstream out;
        e.write_text(out);
        std::istringstream in(out.str());
        ZQDateSetEntry back;
        back.read_text(in);
        QVERIFY(back == e);
        std::string noTag = out.str().substr(0, out.str().rfind('='));
        std::istringstream in2(noTag);
        ZQDateSetEntry partial;
        partial.read_text(in2);
        QVERIFY(in2.fail());
        QCOMPARE(partial.tag(), -1);
        QVERIFY(partial.slot() == slot(9, 10));
    }

    void dump_one_entry()
    {
        ZQDateSet set;
        set.insert(slot(9, 10), 3);
        std::ostringstream out;
        set.dump(out, 0);
        std::ostringstream entry;
        set.entry(0)->dump(entry, 1);
        const std::string text = out.str();
        QVERIFY2(text.rfind("ZQDateSet", 0) == 0, text.c_str());
        QVERIFY2(text.find(" slot[0]") != std::string::npos, text.c_str());
        QVERIFY2(text.find(entry.str()) != std::string::npos, text.c_str());
        QVERIFY2(text.find("Wed 10-Apr-2024 09:00:00") != std::string::npos, text.c_str());
        QVERIFY2(text.find("Wed 10-Apr-2024 10:00:00") != std::string::npos, text.c_str());
        QVERIFY2(text.find("keepDuration: 0") != std::string::npos, text.c_str());
        QVERIFY2(text.find("Base Class") == std::string::npos, text.c_str());
    }

    void create_checks_class()
    {
        ZQObject* made = nullptr;
        ZQObject other;
        {
            ZQErrorCapture cap;
            QVERIFY(zq_caught_code([&] { ZQDateSet::create(&made, &other); }) != 0);
            QVERIFY(!made);
        }
        ZQDateSet src;
        src.insert(slot(9, 10), 1);
        QCOMPARE(ZQDateSet::create(&made, &src), ZQErrC_ok);
        QVERIFY(*dynamic_cast<ZQDateSet*>(made) == src);
        delete made;
    }
};

QTEST_GUILESS_MAIN(TestDateSet)
#include "tst_dateset.moc"
