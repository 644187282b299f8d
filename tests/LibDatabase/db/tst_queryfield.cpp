/*
 * Checks how a query field divides a date span into ranges, how it reports its kind, how a column
 * made for one range rewrites its qualifiers, and how fields and id lists survive being written to
 * text and read back. The expansion and flag tests build a field directly from its constructor,
 * without a query or a database. Ranges are compared as UTC text through ranges_text, so that a
 * mismatch shows the dates themselves.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDatabase/db/ZQQueryField.h"
#include "LibDatabase/db/ZQQueryId.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Each range as "start..end" in UTC, joined with "|".
std::string ranges_text(const std::vector<ZQDateSlot>& ranges)
{
    std::string out;
    // No ranges give an empty text, which is what the data rows for unusable input expect.
    for (const ZQDateSlot& s : ranges)
        out += (out.empty() ? "" : "|") + s.start().utc_text() + ".." + s.end().utc_text();
    return out;
}

} // namespace

class TestQueryField : public QObject
{
    Q_OBJECT
private slots:
    void expansion_data()
    {
        QTest::addColumn<std::string>("start");
        QTest::addColumn<std::string>("end");
        QTest::addColumn<std::string>("division");
        QTest::addColumn<std::string>("ranges");
        // The end is exclusive: a range starting on 1 April would not lie before it, so March is
        // the last. Each range stops one second before the next begins, which makes February end
        // on the 28th.
        QTest::newRow("monthly") << std::string("2026-01-01 0:00") << std::string("2026-04-01 0:00") << std::string("1 month")
                                 << std::string("2026-01-01 00:00:00..2026-01-31 23:59:59|"
                                                "2026-02-01 00:00:00..2026-02-28 23:59:59|"
                                                "2026-03-01 00:00:00..2026-03-31 23:59:59");
        // The end limits where a range may start, not where it stops. The week from 2 March is
        // kept whole and runs to 8 March, past the end on 3 March.
        QTest::newRow("last range runs past the end")
            << std::string("2026-03-02 0:00") << std::string("2026-03-03 0:00") << std::string("1 week")
            << std::string("2026-03-02 00:00:00..2026-03-08 23:59:59");
        QTest::newRow("start not before end") << std::string("2026-03-02 0:00") << std::string("2026-03-02 0:00")
                                              << std::string("1 day") << std::string();
        // Text that cannot be read, for either date or for the division, gives no ranges rather
        // than an error.
        QTest::newRow("unreadable start") << std::string("no such day") << std::string("2026-03-02 0:00")
                                          << std::string("1 day") << std::string();
        QTest::newRow("empty end") << std::string("2026-03-02 0:00") << std::string() << std::string("1 day")
                                   << std::string();
        QTest::newRow("unreadable end") << std::string("2026-03-02 0:00") << std::string("no such day")
                                        << std::string("1 day") << std::string();
        QTest::newRow("unreadable division") << std::string("2026-03-02 0:00") << std::string("2027-03-02 0:00")
                                             << std::string("1 fortnightish") << std::string();
        // Stepping back by a day would never reach the end, so such a division must give no ranges
        // at all.
        QTest::newRow("division that goes back") << std::string("2026-03-02 0:00") << std::string("2027-03-02 0:00")
                                                 << std::string("-1 day") << std::string();
    }
    void expansion()
    {
        QFETCH(std::string, start);
        QFETCH(std::string, end);
        QFETCH(std::string, division);
        QFETCH(std::string, ranges);
        ZQQueryField field("%Y-%m", "e", "Cost", "", 2, start, end, division);
        // This holds for the rows without ranges too: a field counts as expanded once it has a
        // division text, whether or not that text can be used.
        QVERIFY(field.is_expanded());
        QCOMPARE(qs(ranges_text(field.expansion_slots())), qs(ranges));
    }

    void expansion_is_capped()
    {
        // A second per range over a year: far more than any report wants.
        ZQQueryField field("", "e", "Cost", "", 2, "2026-01-01 0:00", "2027-01-01 0:00", "1 s");
        // The year has 365 * 86400 = 31536000 seconds, and each would be a range. The list is cut
        // at the limit and keeps the earliest ranges, so it still begins at the requested start.
        const std::vector<ZQDateSlot> ranges = field.expansion_slots();
        QCOMPARE(int(ranges.size()), ZQQueryField::MaxExpansionSlots);
        QCOMPARE(qs(ranges.front().start().utc_text()), qs(std::string("2026-01-01 00:00:00")));
    }

    // Kinds 1 and 2 come back as they are, while 7 and -2 both become 0. Being expanded depends on
    // the division alone, so the row with 7 is expanded although its kind is 0.
    void kind_and_flags_data()
    {
        QTest::addColumn<int>("fieldType");
        QTest::addColumn<std::string>("division");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("expanded");
        QTest::newRow("series") << 2 << std::string("1 month") << 2 << true;
        QTest::newRow("no division") << 2 << std::string() << 2 << false;
        QTest::newRow("kind 1") << 1 << std::string("1 day") << 1 << true;
        QTest::newRow("other stored value") << 7 << std::string("1 day") << 0 << true;
        QTest::newRow("negative") << -2 << std::string() << 0 << false;
    }
    void kind_and_flags()
    {
        QFETCH(int, fieldType);
        QFETCH(std::string, division);
        QFETCH(int, kind);
        QFETCH(bool, expanded);
        ZQQueryField field("T", "e", "Cost", "", fieldType, "2026-01-01 0:00", "2026-02-01 0:00", division);
        QCOMPARE(field.kind(), kind);
        QCOMPARE(field.is_expanded(), expanded);
        // A field is no filter: test answers false for each of these kinds.
        QVERIFY(!field.test("anything", nullptr));
    }

    void range_column_qualifiers_data()
    {
        QTest::addColumn<std::string>("qualifiers");
        QTest::addColumn<std::string>("expected");
        // Month and day count from 0 here, so (2026, 0, 30) is 31 January. The expected text is
        // made with the same format call as the dates, which keeps the test independent of the
        // locale.
        const std::string se = "Start=" + ZQDate(2026, 0, 0, 0, 0, 0, 0, 0).format("") +
                               ",End=" + ZQDate(2026, 0, 30, 23, 59, 59, 0, 0).format("");
        QTest::newRow("appended") << std::string("Kind=x") << "Kind=x," + se;
        // The column's own Start and End are dropped wherever they stand, and the new pair goes at
        // the end after the qualifiers that remain.
        QTest::newRow("replace own") << std::string("Start=old,Kind=x,End=old") << "Kind=x," + se;
        QTest::newRow("none of its own") << std::string() << se;
    }
    void range_column_qualifiers()
    {
        QFETCH(std::string, qualifiers);
        QFETCH(std::string, expected);
        const ZQDateSlot range(ZQDate(2026, 0, 0, 0, 0, 0, 0, 0), ZQDate(2026, 0, 30, 23, 59, 59, 0, 0), true);
        // This constructor takes a finished range instead of a division, so the column is of kind
        // 2 but is not expanded again.
        ZQQueryField column("Jan", "e+b", "Cost", qualifiers, range);
        QCOMPARE(column.qualifier_text(), expected);
        QCOMPARE(column.kind(), 2);
        QVERIFY(!column.is_expanded());
        QVERIFY(column.date_range() == range);
        QCOMPARE(column.from_text(), std::string("e+b"));
        // The stored locale form reads back as the same moments.
        QCOMPARE(ZQDate(column.qualifier_value("End")).utc_text(), std::string("2026-01-31 23:59:59"));
    }

    void stored_form()
    {
        ZQQueryField field("%m", "e", "Cost", "Q=1", 2, "2026-01-01 0:00", "2026-03-01 0:00", "1 month");
        std::string text;
        QCOMPARE(zq_object_to_text(field, text, 0), 0);
        const char* order[] = {"Title", "FieldType", "DateRange", "ExpStart", "ExpEnd", "ExpDivision",
                               "ZQQueryCond+object", "ZQQueryCond+field", "ZQQueryCond+qualifier"};
        std::size_t last = 0;
        for (const char* tag : order) {
            // Each search begins at the previous match, so a tag that is written too early is not
            // found and the test fails with its name.
            const std::size_t at = text.find(tag, last);
            QVERIFY2(at != std::string::npos, tag);
            last = at;
        }
        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(text, read, 0), 0);
        // Frees the object even when a later check leaves the function early. It keeps its own
        // copy of the pointer, so read can still be passed to create below.
        std::unique_ptr<ZQObject> owner(read);
        auto* back = dynamic_cast<ZQQueryField*>(read);
        QVERIFY(back);
        QCOMPARE(back->title(), std::string("%m"));
        QCOMPARE(back->field_type(), 2);
        QCOMPARE(back->exp_division(), std::string("1 month"));
        QCOMPARE(back->qualifier_value("Q"), std::string("1"));
        QCOMPARE(ranges_text(back->expansion_slots()), ranges_text(field.expansion_slots()));
        // The field's own date range is separate from the expansion dates: it reads back as open
        // at the start although ExpStart is 1 January 2026.
        QVERIFY(back->date_range().start().is_start_of_time());

        ZQQueryId id;
        ZQErrorCapture capture;
        // The source is a ZQQueryId, so creating a field from it must throw instead of yielding a
        // half-made object.
        QCOMPARE(zq_caught_code([&] { ZQQueryField::create(&read, &id); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to ZQQueryField failed.") != std::string::npos);
    }

    void query_id()
    {
        ZQQueryId ids;
        ids.add(ZQId(7, -1, -1));
        ids.add(ZQId(9, -1, -1));
        QCOMPARE(ids.count(), 2);
        QVERIFY(ids.id_at(1) == ZQId(9, -1, -1));
        // With two ids the valid indexes are 0 and 1. An index on either side gives an id of three
        // -1 values, so a caller can tell it from a real one without checking the count first.
        QVERIFY(ids.id_at(-1) == ZQId(-1, -1, -1));
        QVERIFY(ids.id_at(2) == ZQId(-1, -1, -1));

        std::string text;
        QCOMPARE(zq_object_to_text(ids, text, 0), 0);
        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(text, read, 0), 0);
        std::unique_ptr<ZQObject> owner(read);
        auto* back = dynamic_cast<ZQQueryId*>(read);
        QVERIFY(back);
        QCOMPARE(back->count(), 2);
        QVERIFY(back->id_at(0) == ZQId(7, -1, -1));
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestQueryField)
#include "tst_queryfield.moc"
