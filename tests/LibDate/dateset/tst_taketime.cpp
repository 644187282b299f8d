/*
 * Checks how a date set gives up time: take moves up to a wanted duration into a target set, from
 * the front or the back of an optional window, while subtract and subtract_set cut time out by
 * tag. Sets are written as short texts, which fill parses into entries and show prints back in the
 * same form. Expected and actual sets thus compare as strings, and the order and the tags of the
 * entries are checked along with their hours.
 */
#include "LibDate/dateset/ZQDateSet.h"

#include "tests/support/ZQTestSupport.h"

#include <QtTest>

using namespace ZQTarvel;

namespace {

// Turns an hour with a fraction into a time on the fixed day. Adding 0.5 before the cast rounds to
// the nearest minute: 9.5 gives 570 minutes, hence 9:30. The cast truncates toward zero, so the
// rounding holds for hours of zero or more.
ZQDate at(double hour)
{
    int minutes = static_cast<int>(hour * 60 + 0.5);
    return ZQDate(2024, 3, 9, minutes / 60, minutes % 60, 0, 0, 0);
}

// "9-10:1 11-13:2" -> entries; hours may carry .5 for half hours.
void fill(ZQDateSet& set, const QString& text)
{
    // Empty parts are skipped, so an empty text adds no entries; the rows with an empty source
    // rely on this.
    for (const QString& part : text.split(' ', Qt::SkipEmptyParts)) {
        QStringList tagged = part.split(':');
        QStringList ends = tagged[0].split('-');
        // A part without a tag gets tag 1, so "9-17" and "9-17:1" give the same entry.
        set.add_bulk(ZQDateSlot(at(ends[0].toDouble()), at(ends[1].toDouble()), false),
                     tagged.size() > 1 ? tagged[1].toInt() : 1);
    }
    set.commit_bulk();
}

// Prints the entries in the set's own order. The tag is written even when it is 1, so expected
// texts need ":1" where a source text may leave it out. An empty set gives an empty string.
QString show(const ZQDateSet& set)
{
    QStringList parts;
    for (int i = 0; i < set.count(); ++i) {
        const ZQDateSetEntry* e = set.entry(i);
        auto hours = [](const ZQDate& d) {
            // Hours since midnight of the fixed day. The default number format drops trailing
            // zeros, so 9:00 prints as 9 and 12:30 as 12.5.
            double h = (d - at(0)).in_seconds() / 3600.0;
            return QString::number(h);
        };
        parts << hours(e->start()) + "-" + hours(e->end()) + ":" + QString::number(e->tag());
    }
    return parts.join(' ');
}

} // namespace

class TestTakeTime : public QObject
{
    Q_OBJECT
private slots:
    void take_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<double>("wantedHours");
        QTest::addColumn<double>("from"); // < 0: unset
        QTest::addColumn<double>("to");   // < 0: unset
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<double>("answer");

        QTest::newRow("forward") << "9-17" << 3.0 << 10.0 << -1.0 << false << "10-13:1" << "9-10:1 13-17:1" << 3.0;
        // The window from 10 to 12 holds only two hours, so the answer is 2 and not the 3 asked
        // for.
        QTest::newRow("forward bounded") << "9-17" << 3.0 << 10.0 << 12.0 << false << "10-12:1" << "9-10:1 12-17:1"
                                         << 2.0;
        // Backward starts from the end of the window: the two hours before 17:00 are 15 to 17.
        QTest::newRow("backward") << "9-17" << 2.0 << 8.0 << 17.0 << true << "15-17:1" << "9-15:1" << 2.0;
        QTest::newRow("no bounds, two slots") << "9-10 11-13" << 2.0 << -1.0 << -1.0 << false << "9-10:1 11-12:1"
                                              << "12-13:1" << 2.0;
        // Half an hour comes from 9.5 to 10, and the remaining hour and a half from 11 to 12.5.
        QTest::newRow("forward across slots") << "9-10 11-13" << 2.0 << 9.5 << -1.0 << false << "9.5-10:1 11-12.5:1"
                                              << "9-9.5:1 12.5-13:1" << 2.0;
        QTest::newRow("more than held") << "9-10 11-12" << 5.0 << 8.0 << 20.0 << false << "9-10:1 11-12:1" << ""
                                        << 2.0;
        QTest::newRow("empty set") << "" << 2.0 << 8.0 << -1.0 << false << "" << "" << 0.0;
        QTest::newRow("nothing after from") << "9-10" << 1.0 << 11.0 << -1.0 << false << "" << "9-10:1" << 0.0;
        // Other tags overlap: ends are out of order, yet tag 1 still has time after 11:00.
        QTest::newRow("overlapping tags forward") << "8-9:2 8-20:1 9.5-10:3" << 1.0 << 11.0 << -1.0 << false
                                                  << "11-12:1" << "8-9:2 8-11:1 9.5-10:3 12-20:1" << 1.0;
        // The last hour of the window 11 to 15 comes out of the long entry, though the entry
        // listed after it already ends at 10.
        QTest::newRow("overlapping tags backward bounded") << "8-20:1 9-10:2" << 1.0 << 11.0 << 15.0 << true
                                                           << "14-15:1" << "8-14:1 9-10:2 15-20:1" << 1.0;
        // A due date only: taken back from it.
        QTest::newRow("backward without lower bound") << "9-12 13-17" << 5.0 << -1.0 << 16.0 << true
                                                      << "10-12:1 13-16:1" << "9-10:1 16-17:1" << 5.0;
    }
    void take()
    {
        QFETCH(QString, source);
        QFETCH(double, wantedHours);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(bool, backward);
        QFETCH(QString, taken);
        QFETCH(QString, kept);
        QFETCH(double, answer);

        ZQDateSet set, target;
        fill(set, source);
        // A negative hour becomes a default ZQDate, which leaves that end of the window open. The
        // result is the time really moved, which falls short of the wanted duration when the
        // window holds less.
        ZQDuration got = set.take(target, ZQDuration(static_cast<int>(wantedHours * 3600)),
                                  from < 0 ? ZQDate() : at(from), to < 0 ? ZQDate() : at(to), backward);
        QCOMPARE(show(target), taken);
        QCOMPARE(show(set), kept);
        QCOMPARE(got, ZQDuration(static_cast<int>(answer * 3600)));
    }

    void take_into_filled_target_joins()
    {
        ZQDateSet set, target;
        fill(set, "9-17");
        fill(target, "8-9");
        // The hour taken, 9 to 10, touches the target's 8 to 9 and has the same tag, so the target
        // ends with one entry.
        set.take(target, ZQDuration(3600), at(9), ZQDate(), false);
        QCOMPARE(show(target), QString("8-10:1"));
    }

    void take_keeps_order_with_other_tags()
    {
        // Taking from the front of a long entry moves its start past a later entry of another tag.
        ZQDateSet set, target;
        fill(set, "9-17:1 10-11:2");
        set.take(target, ZQDuration(3 * 3600), at(9), ZQDate(), false);
        QCOMPARE(show(target), QString("9-12:1"));
        QCOMPARE(show(set), QString("10-11:2 12-17:1"));
    }

    void subtract_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("kept");

        QTest::newRow("inside") << "9-17" << 12.0 << 13.0 << 1 << "9-12:1 13-17:1";
        QTest::newRow("front") << "9-17" << 8.0 << 10.0 << 1 << "10-17:1";
        // The first entry lies wholly inside the cut and disappears; the second starts after the
        // cut ends.
        QTest::newRow("covers") << "9-10 11-12" << 8.5 << 10.5 << 1 << "11-12:1";
        QTest::newRow("other tag untouched") << "9-17:1 9-17:2" << 12.0 << 13.0 << 2 << "9-17:1 9-12:2 13-17:2";
        // Tag -1 cuts entries of every tag. The pieces are ordered by start, and equal starts by
        // tag.
        QTest::newRow("all tags") << "9-17:1 9-17:2" << 12.0 << 13.0 << -1 << "9-12:1 9-12:2 13-17:1 13-17:2";
        // The cut begins exactly where the entry ends. Touching is not overlapping, so nothing is
        // lost.
        QTest::newRow("after the last") << "9-10" << 10.0 << 11.0 << -1 << "9-10:1";
        // The hour is busy in tag 1 even though the last entry ends earlier.
        QTest::newRow("overlapping tags") << "8-20:1 9-10:2" << 12.0 << 13.0 << -1 << "8-12:1 9-10:2 13-20:1";
    }
    void subtract()
    {
        QFETCH(QString, source);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, tag);
        QFETCH(QString, kept);
        ZQDateSet set;
        fill(set, source);
        set.subtract(ZQDateSlot(at(from), at(to), false), tag);
        QCOMPARE(show(set), kept);
    }

    void subtract_set_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("busy");
        QTest::addColumn<QString>("kept");
        // Each busy entry cuts its own tag: two cuts leave tag 1 in three pieces, and tag 2 stays
        // whole.
        QTest::newRow("same tag") << "9-17:1 9-17:2" << "10-11:1 15-16:1" << "9-10:1 9-17:2 11-15:1 16-17:1";
        QTest::newRow("tag -1 cuts all") << "9-17:1 9-17:2" << "10-11:-1" << "9-10:1 9-10:2 11-17:1 11-17:2";
        QTest::newRow("overlapping tags") << "8-20:1 9-10:2" << "12-13:1" << "8-12:1 9-10:2 13-20:1";
        QTest::newRow("disjoint") << "9-10:1" << "11-12:1" << "9-10:1";
    }
    void subtract_set()
    {
        QFETCH(QString, source);
        QFETCH(QString, busy);
        QFETCH(QString, kept);
        ZQDateSet set, other;
        fill(set, source);
        fill(other, busy);
        set.subtract_set(other);
        QCOMPARE(show(set), kept);
    }
};

QTEST_GUILESS_MAIN(TestTakeTime)
#include "tst_taketime.moc"
