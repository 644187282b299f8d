/*
 * Checks a calendar that owns its entries and reporters: adding, sorting, copying, highlighting,
 * clearing, and writing to and reading from text. Entries go in as plain pointers that the
 * calendar deletes, which the tests follow through two counters raised in the destructors of
 * CountedEntry and CountedReporter. init() sets these to zero before each test, so the numbers
 * expected are those of one test alone. The sorted flag and the update count are checked along the
 * way, since they tell whether an operation changed the order or did nothing.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/calendar/ZQCalendarReporter.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQIdList.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Days count from 0 like months, so at(1, 9) is 2 March at 9:00. The tests depend only on how
// these dates compare with each other.
ZQDate at(int day, int hour, int minute = 0)
{
    return ZQDate(2024, 2, day, hour, minute, 0, 0, 0); // March 2024, UTC
}

// The length is turned into seconds: 30 minutes are 1800, so an entry from 9:00 ends at 9:30. The
// caller owns the result until it gives it to add_entry.
ZQCalendarEntry* made(const std::string& summary, const ZQDate& start, int minutes = 30, int id = 1)
{
    return new ZQCalendarEntry(ZQId(id, -1, -1), 'A', -1, "", summary, "", ZQDateSlot(start, start + ZQDuration(minutes * 60), false));
}

// An entry that counts its deletions, to see what the calendar deletes.
int g_deleted = 0;
class CountedEntry : public ZQCalendarEntry
{
public:
    explicit CountedEntry(const ZQDateSlot& time) : ZQCalendarEntry(ZQId(), -1, -1, "", "", "", time) {}
    // The calendar holds plain ZQCalendarEntry pointers, so the count goes up only because the
    // destructor is virtual.
    ~CountedEntry() override { ++g_deleted; }
};

int g_reportersDeleted = 0;
class CountedReporter : public ZQCalendarReporter
{
public:
    CountedReporter() : ZQCalendarReporter("Counted", ":/images/32/Counted.png") {}
    ~CountedReporter() override { ++g_reportersDeleted; }
};

// Gives the entries in the order they are held in and does not sort, so a test sees what sort() or
// a copy did to them.
QString summaries(const ZQCalendar& c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << qs(c.entry(i)->summary());
    return out.join(',');
}

std::string text_of(const ZQObject& o)
{
    std::string t;
    // A failure leaves a text no expected one equals.
    (void)zq_object_to_text(o, t, 0);
    return t;
}

// Puts the fields into one text so that a single comparison covers a copy or a round trip. A field
// added to the entry has to be added here too, or those tests will not notice when it gets lost.
QString fields(const ZQCalendarEntry& e)
{
    return qs(e.id().to_text()) + "|" + QString::number(e.data_type()) + "|" + QString::number(e.grouping()) + "|" +
           qs(e.image()) + "|" + qs(e.summary()) + "|" + qs(e.details()) + "|" + qs(e.time().key()) + "|" +
           qs(e.group()) + "|" + QString::number(e.view_type()) + "|" + QString::number(e.priority()) + "|" +
           (e.highlighted() ? "1" : "0");
}

} // namespace

class TestCalendar : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    // The configuration directory is moved to a temporary one before this set-up touches the
    // locale, so the user's own settings stay out of the results.
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        ZQLocale::instance()->set_system_defaults();
    }
    void init()
    {
        ZQError::instance()->clear();
        g_deleted = 0;
        g_reportersDeleted = 0;
    }

    // With no source, create makes an entry of defaults: ids, data type and grouping of -1, view
    // type 3, priority 0, not highlighted. With a source it makes a copy.
    void entry_defaults()
    {
        ZQObject* o = nullptr;
        QCOMPARE(ZQCalendarEntry::create(&o, nullptr), 0);
        // Takes the first object over at once, because the second create call writes another
        // pointer into o.
        std::unique_ptr<ZQObject> owner(o);
        const ZQCalendarEntry* e = dynamic_cast<const ZQCalendarEntry*>(o);
        QVERIFY(e);
        QCOMPARE(fields(*e), "-1/-1/-1/|-1|-1||||" + qs(ZQDateSlot().key()) + "||3|0|0");
        QVERIFY(e->time().start().is_unset() && e->time().end().is_unset());

        // Gives each field a value other than its default, so that one forgotten by the copy shows
        // up in the comparison.
        ZQCalendarEntry source(ZQId(4, 1, 2), 'P', 7, ":/images/32/Person.png", "Ann", "notes",
                               ZQDateSlot(at(1, 9), at(1, 10), false), "Person", 2, 5, true);
        QCOMPARE(ZQCalendarEntry::create(&o, &source), 0);
        std::unique_ptr<ZQObject> copy(o);
        QCOMPARE(fields(*dynamic_cast<ZQCalendarEntry*>(o)), fields(source));
        QCOMPARE(o->class_id(), source.class_id());
    }

    void create_refuses_other_class()
    {
        ZQErrorCapture capture;
        ZQCalendar calendar;
        ZQCalendarEntry entry;
        ZQObject* o = nullptr;
        QCOMPARE(zq_caught_code([&] { ZQCalendarEntry::create(&o, &calendar); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to ZQCalendarEntry failed.") != std::string::npos);
        QCOMPARE(zq_caught_code([&] { ZQCalendar::create(&o, &entry); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to ZQCalendar failed.") != std::string::npos);
        // Neither refused call may have left a half-made object in o.
        QVERIFY(!o);
    }

    void add_entry_data()
    {
        QTest::addColumn<int>("kind"); // 0 valid, 1 unset, 2 end of time
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("deleted");
        QTest::newRow("valid start") << 0 << 1 << 0;
        QTest::newRow("unset start") << 1 << 0 << 1;
        QTest::newRow("end-of-time start") << 2 << 0 << 1;
    }
    void add_entry()
    {
        QFETCH(int, kind);
        QFETCH(int, count);
        QFETCH(int, deleted);
        ZQCalendar c;
        // Starts from a sorted calendar so that the flag can show a change: a valid entry clears
        // it, and a refused one leaves it as it was.
        c.clear(); // sorted, count 1
        ZQDate start = kind == 0 ? at(3, 9) : kind == 1 ? ZQDate() : ZQDate(ZQDate::EndOfTime);
        // The calendar takes the entry over even when it refuses it. An unset or end-of-time start
        // has the entry deleted inside the call, so the caller must not use the pointer
        // afterwards.
        c.add_entry(new CountedEntry(ZQDateSlot(start, at(3, 10), false)));
        QCOMPARE(c.count(), count);
        QCOMPARE(g_deleted, deleted);
        // Still the 1 from clear(): adding an entry does not raise the count.
        QCOMPARE(c.update_count(), 1);
        QCOMPARE(c.is_sorted(), count == 0);
    }

    void add_null_entry()
    {
        ZQErrorCapture capture;
        ZQCalendar c;
        // A null pointer is a failed assertion and throws, unlike an entry with an unusable start,
        // which is dropped without an error.
        QCOMPARE(zq_caught_code([&] { c.add_entry(nullptr); }), 300000 + ZQErrC_Assert);
        QCOMPARE(zq_caught_code([&] { c.add_reporter(nullptr); }), 300000 + ZQErrC_Assert);
        QVERIFY(capture.text().find("Assertion Failed: nentry != nullptr") != std::string::npos);
        QCOMPARE(c.count(), 0);
        QCOMPARE(c.reporter_count(), 0);
    }

    void sort_data()
    {
        // Each item: summary and start as day.hour; the expected order of summaries.
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("order");
        QTest::newRow("in order") << QStringList{"a 1.9", "b 1.10", "c 2.8"} << "a,b,c";
        QTest::newRow("reversed") << QStringList{"a 2.8", "b 1.10", "c 1.9"} << "c,b,a";
        // The sort has to be stable. d at 8 and b at 9 come first; a, c and e all start at 10 and
        // stay in the order they were added.
        QTest::newRow("equal starts keep adding order")
            << QStringList{"a 1.10", "b 1.9", "c 1.10", "d 1.8", "e 1.10"} << "d,b,a,c,e";
        QTest::newRow("later added, earlier start") << QStringList{"a 1.10", "b 1.10", "c 1.10", "d 1.9"}
                                                    << "d,a,b,c";
        QTest::newRow("one entry") << QStringList{"a 1.10"} << "a";
    }
    void sort()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, order);
        ZQCalendar c;
        for (const QString& item : items) {
            // "a 1.10" splits at the space into the summary and "1.10", and that at the dot into
            // day 1 and hour 10, not into a decimal number.
            const QStringList parts = item.split(' ');
            const QStringList when = parts[1].split('.');
            c.add_entry(made(parts[0].toStdString(), at(when[0].toInt(), when[1].toInt())));
        }
        QCOMPARE(c.update_count(), 0);
        QVERIFY(!c.is_sorted());
        QCOMPARE(c.sort(), 0);
        QCOMPARE(summaries(c), order);
        QCOMPARE(c.update_count(), 1);
        // A second sort of a sorted calendar does nothing, so the update count stays at 1.
        QCOMPARE(c.sort(), 0);
        QCOMPARE(summaries(c), order);
        QCOMPARE(c.update_count(), 1);
    }

    void clear_and_access()
    {
        ZQCalendar c;
        c.clear();
        QCOMPARE(c.update_count(), 1);
        QVERIFY(c.is_sorted());
        // clear() has already marked the calendar as sorted, so this sort returns at once and does
        // not raise the count.
        QCOMPARE(c.sort(), 0);
        QCOMPARE(c.update_count(), 1);

        c.add_entry(new CountedEntry(ZQDateSlot(at(1, 9), at(1, 10), false)));
        c.add_entry(new CountedEntry(ZQDateSlot(at(1, 8), at(1, 10), false)));
        // An index outside 0 to count - 1 gives null and no error, for reporters as well.
        QVERIFY(c.entry(-1) == nullptr);
        QVERIFY(c.entry(2) == nullptr);
        QVERIFY(c.entry(1) != nullptr);
        QVERIFY(c.reporter(0) == nullptr);
        c.clear();
        QCOMPARE(g_deleted, 2);
        QCOMPARE(c.count(), 0);
        // Two from the two clear() calls; the entries added in between did not count.
        QCOMPARE(c.update_count(), 2);
        QVERIFY(c.is_sorted());
    }

    void copy()
    {
        ZQCalendar c;
        c.add_entry(made("b", at(2, 9)));
        c.add_entry(made("a", at(1, 9)));
        c.sort();
        c.clear_reporters();
        c.add_reporter(new CountedReporter());
        // The copy keeps the order and the update count, 1 from the sort above, but not the sorted
        // flag, so its next sort() will do the work again. Reporters stay with the source, which
        // deletes them itself.
        ZQCalendar copy(c);
        QCOMPARE(summaries(copy), QString("a,b"));
        QCOMPARE(copy.update_count(), 1);
        QVERIFY(!copy.is_sorted());
        QCOMPARE(copy.reporter_count(), 0);
        QVERIFY(copy.entry(0) != c.entry(0));
        QCOMPARE(fields(*copy.entry(0)), fields(*c.entry(0)));
        // Changing the copy must not reach the source, which shows that the entries were copied
        // and not shared.
        copy.entry(0)->set_highlighted(true);
        QVERIFY(!c.entry(0)->highlighted());

        ZQObject* o = nullptr;
        QCOMPARE(ZQCalendar::create(&o, &c), 0);
        std::unique_ptr<ZQObject> owner(o);
        QCOMPARE(summaries(*dynamic_cast<ZQCalendar*>(o)), QString("a,b"));
    }

    void stored_form()
    {
        ZQCalendarEntry e(ZQId(5, 2, 1), 'A', 10, "", "Dentist", "", ZQDateSlot(at(4, 9), at(4, 10), false),
                          "Appointments");
        // The key is taken from the slot itself, so the test fixes where the time stands in the
        // text and not how it is written.
        const std::string slotKey = e.time().key();
        // Empty fields and defaults are written too, each on its own line in this order. The data
        // type 'A' is written as its number, 65.
        QCOMPARE(qs(text_of(e)), qs("{ZQCalendarEntry\n"
                                    "!i!5/2/1/\n"
                                    "!a!65\n"
                                    "!gr!10\n"
                                    "!m!\n"
                                    "!s!Dentist\n"
                                    "!d!\n"
                                    "!t!" + slotKey + "\n"
                                    "!g!Appointments\n"
                                    "!v!3\n"
                                    "!p!0\n"
                                    "!h!0\n"
                                    "}\n"));
    }

    void write_then_read()
    {
        ZQCalendar c;
        // The line break, the marks ! { } and the backslash all mean something in the stored text,
        // so they have to be escaped on writing and come back unchanged.
        c.add_entry(new ZQCalendarEntry(ZQId(5, 2, 1), 'A', 10, ":/images/32/Event.png", "Line one\nline two",
                                        "Has ! and { and } and \\", ZQDateSlot(at(4, 9), at(4, 10), false),
                                        "Appointments", 2, 7, true));
        c.add_entry(new ZQCalendarEntry(ZQId(), 112, -1, "", "", "", ZQDateSlot(at(1, 8)), "", 3, 0, false));
        c.add_entry(new ZQCalendarEntry(ZQId(9, -1, -1), 'J', 3, "", "Same start", "",
                                        ZQDateSlot(at(1, 8), at(1, 12), false)));
        // Sorted before writing, so the text holds the two entries of day 1 in adding order and
        // then the one of day 4.
        c.sort();
        c.add_reporter(new CountedReporter());
        const std::string text = text_of(c);

        ZQObject* o = nullptr;
        QCOMPARE(zq_read_new_object_text(text, o, 0), 0);
        std::unique_ptr<ZQObject> owner(o);
        ZQCalendar* back = dynamic_cast<ZQCalendar*>(o);
        QVERIFY(back);
        QCOMPARE(back->count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(fields(*back->entry(i)), fields(*c.entry(i)));
        // The entries come back in order, but the calendar does not take that on trust: it is
        // unsorted, with an update count of 0 and no reporters.
        QVERIFY(!back->is_sorted());
        QCOMPARE(back->update_count(), 0);
        QCOMPARE(back->reporter_count(), 0);
        QCOMPARE(qs(text_of(*back)), qs(text));

        // Reading into a calendar replaces what it held, without the start check.
        ZQCalendar target;
        target.add_entry(new CountedEntry(ZQDateSlot(at(9, 9), at(9, 10), false)));
        // This entry has no time field, so its start stays unset. add_entry would have deleted it,
        // while reading keeps it.
        const std::string unsetEntry = "{ZQCalendar\n@Entry\n{ZQCalendarEntry\n!s!no start\n}\n}\n";
        QCOMPARE(zq_read_object_text(unsetEntry, target, 0), 0);
        // The one deletion is the entry that target held before the read.
        QCOMPARE(g_deleted, 1);
        QCOMPARE(target.count(), 1);
        QCOMPARE(qs(target.entry(0)->summary()), QString("no start"));
        QVERIFY(target.entry(0)->time().start().is_unset());
    }

    void read_wrong_object()
    {
        ZQErrorCapture capture;
        ZQCalendar c;
        // The first entry is good; the second @Entry holds a calendar, which is no entry.
        const std::string text = "{ZQCalendar\n@Entry\n{ZQCalendarEntry\n!s!kept\n}\n@Entry\n{ZQCalendar\n}\n}\n";
        QCOMPARE(zq_caught_code([&] { (void)zq_read_object_text(text, c, 0); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Object read failed.") != std::string::npos);
        // The read stops at the wrong object but keeps what it had read before, so a caller that
        // catches the error has a partly filled calendar.
        QCOMPARE(c.count(), 1);
        QCOMPARE(qs(c.entry(0)->summary()), QString("kept"));
    }

    void set_highlighted()
    {
        ZQCalendar c;
        c.add_entry(new ZQCalendarEntry(ZQId(5, 2, 1), -1, -1, "", "a", "", ZQDateSlot(at(1, 9))));
        c.add_entry(new ZQCalendarEntry(ZQId(6, 1, 1), -1, -1, "", "b", "", ZQDateSlot(at(1, 9))));
        c.add_entry(new ZQCalendarEntry(ZQId(5, 3, 1), -1, -1, "", "c", "", ZQDateSlot(at(1, 9)), "", 3, 0, true));
        // All three start together, so they keep the adding order and the indexes 0, 1 and 2 below
        // are a, b and c.
        c.sort();
        ZQIdList ids;
        // A bare 5 matches on the first number alone: 5/2/1 and 5/3/1 are highlighted and 6/1/1 is
        // not.
        ids.add_id(5);
        c.set_highlighted(ids);
        QVERIFY(c.entry(0)->highlighted());
        QVERIFY(!c.entry(1)->highlighted());
        QVERIFY(c.entry(2)->highlighted());
        ZQIdList exact;
        exact.add(ZQId(6, 1, 1));
        // Each call sets the flag anew on each entry, so the two highlighted before lose it. An
        // empty list therefore clears them all.
        c.set_highlighted(exact);
        QVERIFY(!c.entry(0)->highlighted() && c.entry(1)->highlighted() && !c.entry(2)->highlighted());
        c.set_highlighted(ZQIdList());
        for (int i = 0; i < c.count(); ++i)
            QVERIFY(!c.entry(i)->highlighted());
        // The 1 is from the sort: highlighting changes neither the order nor the count.
        QCOMPARE(c.update_count(), 1);
    }

    void reset_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("keep retained entries") << false;
        QTest::newRow("drop retained entries") << true;
    }
    void reset()
    {
        QFETCH(bool, drop);
        ZQCalendar c;
        // The calendar has no field called "later". It is retained on reading so that it can be
        // written out again.
        QCOMPARE(zq_read_object_text("{ZQCalendar\n!later!7\n}\n", c, 0), 0);
        c.add_entry(new CountedEntry(ZQDateSlot(at(1, 9), at(1, 10), false)));
        c.sort();
        c.add_reporter(new CountedReporter());
        c.add_reporter(new CountedReporter());
        // Goes further than clear(): the reporters are deleted too, the update count returns to 0
        // instead of rising, and the calendar is not sorted.
        c.reset(drop);
        QCOMPARE(c.count(), 0);
        QCOMPARE(g_deleted, 1);
        QCOMPARE(c.reporter_count(), 0);
        QCOMPARE(g_reportersDeleted, 2);
        QCOMPARE(c.update_count(), 0);
        QVERIFY(!c.is_sorted());
        // The retained text has to be there exactly when drop is false, so one comparison serves
        // both rows.
        QCOMPARE(text_of(c).find("!later!7") != std::string::npos, !drop);
    }

    void destructor_deletes_reporters_and_entries()
    {
        {
            ZQCalendar c;
            c.add_entry(new CountedEntry(ZQDateSlot(at(1, 9), at(1, 10), false)));
            c.add_reporter(new CountedReporter());
            QCOMPARE(c.reporter_count(), 1);
            QCOMPARE(qs(c.reporter(0)->title()), QString("Counted"));
        }
        // The calendar went out of scope with the block above, so both deletions have happened by
        // now.
        QCOMPARE(g_deleted, 1);
        QCOMPARE(g_reportersDeleted, 1);
    }

    void dump()
    {
        ZQCalendar c;
        c.add_entry(new ZQCalendarEntry(ZQId(5, 2, 1), 'A', 10, "", "Dentist", "", ZQDateSlot(at(4, 9))));
        c.sort();
        std::ostringstream s;
        c.dump(s, 0);
        const std::string t = s.str();
        // rfind with position 0 can match only at the very start, so the dump has to begin with
        // the class name.
        QVERIFY2(t.rfind("ZQCalendar\n", 0) == 0, t.c_str());
        // The entry's own dump is nested under its index and indented further than the calendar's
        // lines.
        QVERIFY2(t.find(" entry[0]\n    ZQCalendarEntry\n") != std::string::npos, t.c_str());
        QVERIFY2(t.find("     summary:     Dentist\n") != std::string::npos, t.c_str());
        QVERIFY2(t.find(" updateCount: 1\n") != std::string::npos, t.c_str());
        QVERIFY2(t.find(" Base Class\n") != std::string::npos, t.c_str());
    }
};

// Runs without a GUI application, as nothing here makes a widget.
QTEST_GUILESS_MAIN(TestCalendar)

#include "tst_calendar.moc"
