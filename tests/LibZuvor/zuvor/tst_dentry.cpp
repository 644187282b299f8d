/*
 * Exercises the dated entry class ZQDEntry through its public interface: defaults, stored text,
 * setters, copying, access by name, ordering, notes and tags. Storage tests send an entry through
 * record(), search the text with has_line(), and read it back into another entry. Much of the rest
 * turns on two distinctions: the entered half (orig) of a pair against its calculated half (calc),
 * and changes that move last_update() against changes that do not. Qt Test calls init() and
 * cleanup() around each test function and each of its data rows, so a fresh test clock is in place
 * whenever "now" or "today" is read.
 */
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/ZQDEntry.h"

#include <QtTest/QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// A failed write comes back as the text "write failed" instead of an error code, so a comparison
// with the expected record fails with a readable message.
std::string record(const ZQObject& o, int version)
{
    std::string text;
    if (error_is_failure(zq_object_to_text(o, text, version)))
        return "write failed";
    return text;
}

// The line feed put before the search text ties the match to the beginning of a line, so a key
// that merely appears inside a value does not count. The first line of a record has no line feed
// before it and can therefore never match; that line is the opening "{ZQDEntry".
bool has_line(const std::string& text, const std::string& start)
{
    return text.find("\n" + start) != std::string::npos;
}

// Months count from 0 just as days do, so 2024, 2, 10 is 11 March 2024. The entry thus runs on 11
// March from 09:00 to 10:30, kAfter is 2 March and kDue is 21 March at 17:00. Tests rely on the
// order kAfter < kStart < kEnd < kDue.
const ZQDate kStart(2024, 2, 10, 9, 0, 0, 0, 0);
const ZQDate kEnd(2024, 2, 10, 10, 30, 0, 0, 0);
const ZQDate kAfter(2024, 2, 1, 0, 0, 0, 0, 0);
const ZQDate kDue(2024, 2, 20, 17, 0, 0, 0, 0);

// Takes the total in seconds and the percentage done; the completed part follows from the two. A
// total of 3600 at 50 percent has 1800 seconds completed.
ZQProgress progress(int seconds, double percent)
{
    ZQProgress p;
    p.set_duration(ZQDuration(seconds));
    p.set_percent(percent);
    return p;
}

// An entry with every own member away from its default.
void fill(ZQDEntry& e)
{
    e.set_id(5, kAfter, true);
    e.set_summary("Plan the trip");
    e.set_text("Book the train");
    e.set_time_slot(ZQDateSlot(kStart, kEnd, false));
    // Writing orig directly sets what start(), due(), priority() and duration() return, while the
    // calc half is left as it was. A test that needs a calculated value has to set it itself.
    e.start_pair().orig = kAfter;
    e.due_pair().orig = kDue;
    e.priority_pair().orig = 2.5;
    e.duration_pair().orig = progress(3600, 25.0);
    e.set_person(7);
    e.time_type_pair().orig = 3;
    // Records the current time, so fill() depends on the clock that init() has set.
    e.acknowledge();
    e.set_bookmark(true);
    e.set_preserve(true);
}

// A derived item that stores its dated-entry part under a prefix of its own.
class Prefixed : public ZQDEntry
{
public:
    // The prefix handed in by the caller is dropped and "E" is passed on in its place, so the
    // entry's own keys come out as "!E+s!" rather than "!s!". Reading and writing both pass
    // through here, which keeps the two directions in agreement.
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string&, int flags) override
    {
        return ZQDEntry::serialise(in, out, "E", flags);
    }
    // Counts the notifications instead of acting on them, so a test can tell a write that altered
    // the time or duration from one that left it alone.
    void time_changed() override { ++m_timeChanges; }
    int m_timeChanges = 0;
};

} // namespace

// Functions ending in _data supply the rows for the function of the same name without that ending,
// and QFETCH picks a column by its name and type. A renamed column or a changed type must
// therefore be altered in both functions. The clock is held in an optional so that it can be built
// and destroyed around each run.
class TestDEntry : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    void init()
    {
        // emplace() destroys a clock still held before it builds the new one, so each run begins
        // at the same instant. The date tests count on this day: "today 9:30" has to come out as
        // 10 March.
        m_clock.emplace(1710061200); // 2024-03-10 09:00:00 UTC
    }
    void cleanup() { m_clock.reset(); }

    void defaults()
    {
        ZQDEntry e;
        QVERIFY(e.time_slot() == ZQDateSlot::END_OF_TIME);
        QVERIFY(e.time_pair().calc == ZQDateSlot::END_OF_TIME);
        QVERIFY(e.start().is_end_of_time() && e.due().is_end_of_time() && e.ack_time().is_end_of_time());
        // Unset is -2 for the person and time type values, whereas the source id of a pair starts
        // at -1. The two must not be mixed up, because -1 is a real value for a person and gets
        // stored.
        QCOMPARE(e.person(), -2);
        QCOMPARE(e.time_type(), -2);
        QCOMPARE(e.person_pair().id, -1);
        QVERIFY(e.duration() == ZQProgress::ZERO);
        QVERIFY(!e.is_acknowledged());
        QVERIFY(!e.is_complete());
        QVERIFY(e.has_spec_children());
        QCOMPARE(e.kind_letter(), 'O');
        // Nothing of a default entry is written.
        QCOMPARE(record(e, 11), std::string("{ZQDEntry\n}\n"));
    }

    void stored_form_by_version_data()
    {
        // The two flags state which groups of keys a version carries: texts and bookmark or
        // preserve flags from 10, dates, numbers and the other values from 11. Version 15 must
        // give the same result as 11.
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("texts");
        QTest::addColumn<bool>("values");
        QTest::newRow("9: stored-object part only") << 9 << false << false;
        QTest::newRow("10: texts and flags") << 10 << true << false;
        QTest::newRow("11: everything") << 11 << true << true;
        QTest::newRow("15: everything") << 15 << true << true;
    }
    void stored_form_by_version()
    {
        QFETCH(int, version);
        QFETCH(bool, texts);
        QFETCH(bool, values);
        ZQDEntry e;
        fill(e);
        const std::string text = record(e, version);
        for (const char* key : {"!s!", "!t!", "!bm!", "!ps!"})
            QVERIFY2(has_line(text, key) == texts, key);
        // The closing mark belongs to each key searched for. "!d!" does not match the line
        // "!d+I!5" that the stored-object part writes at version 10, so the check for the
        // lower-case d key stays false there as it should.
        for (const char* key : {"!T!", "!S!", "!D!", "!p!", "!d!", "!P!", "!Y!", "!K!"})
            QVERIFY2(has_line(text, key) == values, key);
        // The stored-object part: bare up to 9, under "d" from 10.
        QCOMPARE(has_line(text, "!I!5"), version <= 9);
        QCOMPARE(has_line(text, "!d+I!5"), version >= 10);

        // Reading the text back must restore what the version carries and leave the defaults for
        // the rest. At version 10, for example, the summary returns as "Plan the trip" while the
        // person is -2 and the priority 0.0.
        ZQDEntry back;
        QCOMPARE(zq_read_object_text(text, back, version), 0);
        QCOMPARE(back.id(), 5);
        QCOMPARE(back.summary(), std::string(texts ? "Plan the trip" : ""));
        QCOMPARE(back.text(), std::string(texts ? "Book the train" : ""));
        QCOMPARE(back.bookmark(), texts);
        QCOMPARE(back.preserve(), texts);
        QCOMPARE(back.person(), values ? 7 : -2);
        QCOMPARE(back.time_type(), values ? 3 : -2);
        QCOMPARE(back.priority(), values ? 2.5 : 0.0);
        QVERIFY(back.time_slot() == (values ? ZQDateSlot(kStart, kEnd, false) : ZQDateSlot::END_OF_TIME));
        QVERIFY(back.start() == (values ? kAfter : ZQDate::END_OF_TIME));
        QVERIFY(back.due() == (values ? kDue : ZQDate::END_OF_TIME));
        QVERIFY(back.duration() == (values ? progress(3600, 25.0) : ZQProgress::ZERO));
        QCOMPARE(back.is_acknowledged(), values);
        // Only the entered value is stored; after a read the calculated one equals it.
        QVERIFY(back.time_pair().calc == back.time_slot());
        QCOMPARE(back.person_pair().calc, back.person());
        QCOMPARE(back.entry_count(), 0);
        // Writing the entry just read must give the identical text, which shows that nothing was
        // lost or added on the way at this version.
        QCOMPARE(record(back, version), text);
    }

    void person_minus_one_is_written_data()
    {
        QTest::addColumn<int>("person");
        QTest::addColumn<int>("timeType");
        QTest::addColumn<QString>("expected");
        // A value is left out of the record when it equals its default of -2. Both -1 and 0 differ
        // from that and must be written, or they would come back as -2.
        QTest::newRow("defaults") << -2 << -2 << "{ZQDEntry\n}\n";
        QTest::newRow("person -1") << -1 << -2 << "{ZQDEntry\n!P!-1\n}\n";
        QTest::newRow("time type -1") << -2 << -1 << "{ZQDEntry\n!Y!-1\n}\n";
        QTest::newRow("person 0") << 0 << -2 << "{ZQDEntry\n!P!0\n}\n";
    }
    void person_minus_one_is_written()
    {
        QFETCH(int, person);
        QFETCH(int, timeType);
        QFETCH(QString, expected);
        ZQDEntry e;
        e.person_pair().orig = person;
        e.time_type_pair().orig = timeType;
        QCOMPARE(qs(record(e, 11)), expected);
        // Read into an entry that holds other values: what the block lacks comes back as default.
        ZQDEntry back;
        // Filling the target first shows that reading replaces the whole state. For the row
        // "person -1" the block holds just "!P!-1", yet the time type must go from 98 to -2 and
        // the priority from 4.0 to 0.0.
        back.set_summary("old");
        back.set_text("old");
        back.person_pair().orig = 99;
        back.time_type_pair().orig = 98;
        back.set_bookmark(true);
        back.priority_pair().orig = 4.0;
        QCOMPARE(zq_read_object_text(expected.toStdString(), back, 11), 0);
        QCOMPARE(back.person(), person);
        QCOMPARE(back.time_type(), timeType);
        QCOMPARE(back.summary(), std::string());
        QCOMPARE(back.text(), std::string());
        QVERIFY(!back.bookmark());
        QCOMPARE(back.priority(), 0.0);
    }

    // A derived item's prefix applies to the entry's own keys, never to the stored-object part.
    void prefix_of_a_derived_item()
    {
        Prefixed e;
        e.set_id(8, kAfter, true);
        e.set_summary("Dentist");
        e.set_person(4);
        const std::string text = record(e, 11);
        QVERIFY(has_line(text, "!E+s!Dentist"));
        QVERIFY(has_line(text, "!E+P!4"));
        QVERIFY(has_line(text, "!d+I!8"));
        // The "d" of the stored-object part stands alone even though the entry's own keys carry
        // "E", so the id is found under "!d+I!" for derived items and plain entries alike.
        QVERIFY(!has_line(text, "!E+d+"));
        Prefixed back;
        QCOMPARE(zq_read_object_text(text, back, 11), 0);
        QCOMPARE(back.summary(), std::string("Dentist"));
        QCOMPARE(back.person(), 4);
        QCOMPARE(back.id(), 8);
    }

    void setters_stamp_only_on_change()
    {
        // Each setter runs twice with the same argument on an entry that starts from defaults. The
        // first call changes the value and must raise last_update(); the second finds the value
        // already there and must leave it alone.
        const std::vector<std::pair<const char*, std::function<void(ZQDEntry&)>>> setters = {
            {"summary", [](ZQDEntry& e) { e.set_summary("A"); }},
            {"text", [](ZQDEntry& e) { e.set_text("B"); }},
            {"slot", [](ZQDEntry& e) { e.set_time_slot(ZQDateSlot(kStart, kEnd, false)); }},
            {"person", [](ZQDEntry& e) { e.set_person(3); }},
            {"bookmark", [](ZQDEntry& e) { e.set_bookmark(true); }},
            {"preserve", [](ZQDEntry& e) { e.set_preserve(true); }},
        };
        for (const auto& s : setters) {
            // A new entry for each setter keeps an earlier stamp from hiding a missing one. The
            // time is read after set_id(), so whatever that call does to it is not counted as the
            // setter's work.
            ZQDEntry e;
            e.set_id(2, kAfter, true);
            const std::int64_t before = e.last_update();
            s.second(e);
            const std::int64_t changed = e.last_update();
            QVERIFY2(changed > before, s.first);
            s.second(e);
            QVERIFY2(e.last_update() == changed, s.first);
        }
        // The slot and person setters write only the entered value.
        ZQDEntry e;
        // Code that needs the calculated slot or person cannot take it from these setters: calc
        // keeps its default, here the end of time and -2. Writing Start_Time by name behaves
        // differently and sets both halves.
        e.set_time_slot(ZQDateSlot(kStart));
        e.set_person(6);
        QVERIFY(e.time_pair().calc == ZQDateSlot::END_OF_TIME);
        QCOMPARE(e.person_pair().calc, -2);
        // Acknowledging records now without a stamp.
        e.set_id(4, kAfter, true);
        const std::int64_t stamp = e.last_update();
        e.acknowledge();
        QVERIFY(e.is_acknowledged());
        // Compared for equality, so the clock must give the same time to acknowledge() and to this
        // call of date_now().
        QVERIFY(e.ack_time() == date_now());
        QCOMPARE(e.last_update(), stamp);
    }

    void copies()
    {
        ZQDEntry e;
        fill(e);
        // Values a default entry would not have are put into calc and id, so that a copy taking
        // over just the entered halves would be noticed.
        e.priority_pair().calc = 9.0;
        e.priority_pair().id = 12;
        e.time_pair().id = 13;
        // Owned children stay with the source. The copy starts with an empty list, so source and
        // copy never hold the same child, and reading "Children" gives "0" for the copy and "1"
        // for the source.
        e.owned_children().add(new ZQDEntry);
        ZQDEntry copy(e);
        QCOMPARE(copy.id(), 5);
        QCOMPARE(copy.summary(), e.summary());
        QCOMPARE(copy.priority_pair().calc, 9.0);
        QCOMPARE(copy.priority_pair().id, 12);
        QCOMPARE(copy.time_pair().id, 13);
        QVERIFY(copy.ack_time() == e.ack_time());
        QCOMPARE(copy.owned_children().count(), 0);
        QCOMPARE(copy.system_text("Children", ""), std::string("0"));
        QCOMPARE(e.system_text("Children", ""), std::string("1"));

        ZQDEntry assigned;
        assigned = e;
        QCOMPARE(assigned.person(), 7);
        QCOMPARE(assigned.priority_pair().id, 12);
        // Assigning an entry to itself must leave it intact; an assignment that cleared the target
        // before reading the source would lose the summary.
        assigned = assigned;
        QCOMPARE(assigned.summary(), std::string("Plan the trip"));

        // clone() returns a raw pointer that the caller has to delete, hence the unique_ptr around
        // it. The cast checks that the object made behind the base pointer is a ZQDEntry.
        std::unique_ptr<ZQObject> clone(e.clone());
        ZQDEntry* c = dynamic_cast<ZQDEntry*>(clone.get());
        QVERIFY(c);
        QCOMPARE(c->text(), e.text());

        // Reset keeps the source ids of the pairs.
        e.reset(true);
        QCOMPARE(e.id(), -1);
        QCOMPARE(e.summary(), std::string());
        QCOMPARE(e.priority(), 0.0);
        // After a reset the value halves are back at their defaults, but the id stays 12, so a
        // cleared entry still names the source of its priority.
        QCOMPARE(e.priority_pair().id, 12);
    }

    void factory_refuses_another_class()
    {
        ZQErrorCapture capture;
        ZQDBObject other;
        ZQObject* out = nullptr;
        // A source object of a different class makes create() throw, and zq_caught_code() turns
        // that into a number. The remainder by 100000 leaves the part of the code that names the
        // error, and out must still be null after the failure.
        const int code = zq_caught_code([&] { ZQDEntry::create(&out, &other); });
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to ZQDEntry failed.") != std::string::npos);
        QVERIFY(!out);
        // Without a source object the factory makes a default entry. The caller owns it, so it
        // goes straight into a unique_ptr.
        QCOMPARE(ZQDEntry::create(&out, nullptr), 0);
        std::unique_ptr<ZQObject> owned(out);
        QVERIFY(dynamic_cast<ZQDEntry*>(out));
    }

    void replace_id_renumbers_person_and_time_type()
    {
        ZQDEntry e;
        // Entered and calculated halves are set apart on purpose. Replacing 7 by 70 must change
        // each half that holds 7 and no other: the time type keeps its entered 8 while its
        // calculated 7 becomes 70. The link to 7 has to follow as well.
        e.set_person(7);
        e.person_pair().calc = 7;
        e.time_type_pair().orig = 8;
        e.time_type_pair().calc = 7;
        e.add_link(7, "T");
        QCOMPARE(e.replace_id(7, 70), 0);
        QCOMPARE(e.person(), 70);
        QCOMPARE(e.person_pair().calc, 70);
        QCOMPARE(e.time_type(), 8);
        QCOMPARE(e.time_type_pair().calc, 70);
        QCOMPARE(e.links_with_tag("T").at(0).m_id.m_id, 70);

        // Stamped when the person or time type changed, so that the session file holds them.
        ZQDEntry assigned;
        assigned.set_person(7);
        // The location text serves as a marker. Replacing 9, which the entry does not hold, must
        // leave "before" in place; replacing 7 must mark the entry again and so overwrite it.
        assigned.mark_modified("before", true);
        QCOMPARE(assigned.replace_id(9, 90), 0);
        QCOMPARE(assigned.modify_location(), std::string("before"));
        QCOMPARE(assigned.replace_id(7, 70), 0);
        QVERIFY(assigned.modify_location() != "before");
    }

    void read_by_name_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Id") << "Id" << "42";
        QTest::newRow("Title") << "Title" << "Call Ann";
        QTest::newRow("Details") << "Details" << "Number on the card";
        QTest::newRow("EntryType") << "EntryType" << "Object";
        // The slot is built from a start alone, so there is no separate end to show and the text
        // is empty.
        QTest::newRow("End_Time of a moment") << "End_Time" << "";
        QTest::newRow("Duration zero") << "Duration" << "";
        QTest::newRow("Remaining zero") << "Remaining" << "";
        // A percentage of zero is still shown, unlike a zero duration or remaining time, which
        // read as empty text.
        QTest::newRow("Complete") << "Complete" << "0%";
        // The entry holds 2.6, which is rounded to a whole number for display, not cut off.
        QTest::newRow("Priority no decimals") << "Priority" << "3";
        QTest::newRow("TimeType") << "TimeType" << "-2";
        QTest::newRow("Bookmark") << "Bookmark" << "1";
        QTest::newRow("Preserve") << "Preserve" << "0";
        QTest::newRow("IsComplete") << "IsComplete" << "";
        QTest::newRow("IsActive") << "IsActive" << "";
        QTest::newRow("Spec without database") << "Spec" << "";
        QTest::newRow("Start_After end of time") << "Start_After" << "";
        QTest::newRow("unknown") << "Colour" << "";
        QTest::newRow("case matters") << "title" << "";
        // Names of a known one's length and first letters.
        QTest::newRow("Children") << "Children"
                                  << "0";
        // Same length as the real name and the same beginning, so a lookup that stops after the
        // length and the first letters would answer with the priority. The full name has to match.
        QTest::newRow("like Priority") << "Prioritx"
                                       << "";
        QTest::newRow("like Due_Date") << "Due_Data"
                                       << "";
        QTest::newRow("like Remaining") << "Remainder"
                                        << "";
        QTest::newRow("like Id") << "Ix"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void read_by_name()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        ZQDEntry e;
        e.set_id(42, kAfter, true);
        e.set_summary("Call Ann");
        e.set_text("Number on the card");
        e.set_time_slot(ZQDateSlot(kStart));
        e.priority_pair().orig = 2.6;
        e.set_bookmark(true);
        QCOMPARE(qs(e.system_text(name.toStdString(), "")), expected);
    }

    void read_dates_and_durations_by_name()
    {
        ZQDEntry e;
        e.set_time_slot(ZQDateSlot(kStart, kEnd, false));
        e.due_pair().orig = kDue;
        // 5400 seconds is an hour and a half, shown as "01:30". With half of it done, 2700 seconds
        // remain, shown as "00:45".
        e.duration_pair().orig = progress(5400, 50.0);
        QCOMPARE(e.system_text("Start_Time", ""), kStart.format(""));
        QCOMPARE(e.system_text("End_Time", ""), kEnd.format(""));
        QVERIFY(!e.system_text("End_Time", "").empty());
        QCOMPARE(e.system_text("Due_Date", ""), kDue.format(""));
        QCOMPARE(e.system_text("Duration", ""), std::string("01:30"));
        QCOMPARE(e.system_text("Remaining", ""), std::string("00:45"));
        QCOMPARE(e.system_text("Complete", ""), std::string("50%"));
    }

    void numbers_read_as_the_locale_writes_them_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("value");
        auto row = [](const char* name, double value) {
            // Minus zero compares equal to zero, so the sign bit is what tells them apart.
            // Spelling it as "-0" gives the two rows different names.
            const QString shown = value == 0 && std::signbit(value) ? "-0" : QString::number(value);
            QTest::newRow(qPrintable(QString("%1 %2").arg(name, shown))) << name << value;
        };
        for (const char* name : {"Priority", "Complete"})
            for (double value : {0.0, -0.0, 7.0, 99.5, 100.0})
                row(name, value);
        // Values on both sides of the limit of 1000. 999.5 lies below it but rounds to 1000 with
        // no decimals, so it must be written as the formatter writes 1000. -0.4 rounds to zero and
        // keeps its minus sign.
        for (double value : {999.0, -999.0, 999.5, 1000.0, -1000.0, 12345.0, -0.4})
            row("Priority", value);
    }
    // Whole numbers below 1000 are written without the formatter: the same
    // text as it gives, also next to grouping and a minus zero.
    void numbers_read_as_the_locale_writes_them()
    {
        QFETCH(QString, name);
        QFETCH(double, value);
        ZQDEntry e;
        const ZQLocale& locale = *ZQLocale::instance();
        if (name == "Priority") {
            e.priority_pair().orig = value;
            // The expected text comes from the locale itself, not from a literal, so the test
            // holds whatever separators that locale uses.
            QCOMPARE(e.system_text("Priority", ""), locale.format_number(value, "%0.0f"));
        } else {
            // The value goes in as text, and the expectation is built from the percentage then
            // stored. What is compared is how the number is shown, not how it was parsed.
            e.set_system_value("Complete", "", locale.format_number(value, "%g"));
            QCOMPARE(e.system_text("Complete", ""), locale.format_number(e.duration_pair().orig.percent(), "%g%%"));
        }
    }

    void write_by_name_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Percentages are held within 0 to 100: 150 becomes 100 and -5 becomes 0. Fractions inside
        // the range are kept, as in 12.5.
        QTest::newRow("Complete above 100") << "Complete" << "150" << "100%";
        QTest::newRow("Complete below 0") << "Complete" << "-5" << "0%";
        QTest::newRow("Complete 12.5") << "Complete" << "12.5" << "12.5%";
        QTest::newRow("Priority") << "Priority" << "4.4" << "4";
        QTest::newRow("Title") << "Title" << "Renamed" << "Renamed";
        QTest::newRow("Bookmark off") << "Bookmark" << "0" << "0";
        // A number other than 0 or 1 still switches the flag on, and it reads back as "1", not as
        // the number written.
        QTest::newRow("Preserve on") << "Preserve" << "2" << "1";
        QTest::newRow("Duration") << "Duration" << "2:15" << "02:15";
    }
    void write_by_name()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        ZQDEntry e;
        // The bookmark starts switched on, otherwise the row that switches it off would pass
        // without any write.
        e.set_bookmark(true);
        e.set_system_value(name.toStdString(), "", value.toStdString());
        QCOMPARE(qs(e.system_text(name.toStdString(), "")), expected);
    }

    void write_by_name_keeps_calculated_priority_and_sets_both_percentages()
    {
        ZQDEntry e;
        // Calculated values that differ from the entered ones show which halves a write by name
        // reaches: the priority goes to the entered half alone, the percentage to both.
        e.priority_pair().calc = 1.0;
        e.set_system_value("Priority", "", "5");
        QCOMPARE(e.priority(), 5.0);
        QCOMPARE(e.priority_pair().calc, 1.0);
        e.duration_pair().orig = progress(3600, 0.0);
        e.duration_pair().calc = progress(7200, 0.0);
        e.set_system_value("Complete", "", "50");
        QCOMPARE(e.duration_pair().calc.percent(), 50.0);
        // Each half applies the percentage to its own total. Half of 7200 is 3600 for the
        // calculated one, and half of 3600 is 1800 for the entered one.
        QVERIFY(e.duration_pair().calc.completed() == ZQDuration(3600));
        QVERIFY(e.duration().completed() == ZQDuration(1800));
        // A new total keeps the percentages and tells the entry its time changed.
        Prefixed p;
        p.duration_pair().orig = progress(3600, 50.0);
        // One hour equals the 3600 seconds already entered, so no notification may follow. Two
        // hours is a real change: exactly one notification, 7200 seconds in both halves, and still
        // 50 percent.
        p.set_system_value("Duration", "", "1:00");
        QCOMPARE(p.m_timeChanges, 0);
        p.set_system_value("Duration", "", "2:00");
        QCOMPARE(p.m_timeChanges, 1);
        QVERIFY(p.duration().duration() == ZQDuration(7200));
        QVERIFY(p.duration_pair().calc.duration() == ZQDuration(7200));
        QCOMPARE(p.duration().percent(), 50.0);
    }

    void write_time_slot_by_name()
    {
        const ZQDate today930(2024, 2, 9, 9, 30, 0, 0, 0); // day of the month counts from 0
        const ZQDate today1100(2024, 2, 9, 11, 0, 0, 0, 0);
        // The steps below build on one another: each starts from the slot the previous one left,
        // and the counter runs on through them.
        Prefixed e;
        // An empty start of an untimed entry leaves it alone.
        e.set_system_value("Start_Time", "", "");
        QVERIFY(e.time_slot() == ZQDateSlot::END_OF_TIME);
        QCOMPARE(e.m_timeChanges, 0);

        // A start given by name goes into both halves of the slot and notifies the entry once,
        // unlike set_time_slot(), which leaves the calculated half alone.
        e.set_system_value("Start_Time", "", "today 9:30");
        QVERIFY(e.time_slot().start() == today930);
        QVERIFY(e.time_pair().calc.start() == today930);
        QCOMPARE(e.m_timeChanges, 1);

        e.set_system_value("End_Time", "", "today 11:00");
        QVERIFY(e.time_slot() == ZQDateSlot(today930, today1100, false));
        QCOMPARE(e.m_timeChanges, 2);

        // An end that is no date makes the slot end at its start.
        e.set_system_value("End_Time", "", "no such day");
        QVERIFY(e.time_slot() == ZQDateSlot(today930));
        QVERIFY(e.time_pair().calc == ZQDateSlot(today930));
        QCOMPARE(e.system_text("End_Time", ""), std::string());
        QCOMPARE(e.m_timeChanges, 3);

        // The same slot again changes nothing.
        e.set_system_value("Start_Time", "", "today 9:30");
        QCOMPARE(e.m_timeChanges, 3);

        e.set_system_value("Due_Date", "", "today 11:00");
        QVERIFY(e.due() == today1100);
        // A due date written by name fills the entered half and leaves the calculated one at the
        // end of time, in contrast to the start and end of the slot.
        QVERIFY(e.due_pair().calc.is_end_of_time());
        e.set_system_value("Start_After", "", "today 9:30");
        QVERIFY(e.start() == today930);
    }

    void read_only_names_change_nothing()
    {
        ZQDEntry e;
        fill(e);
        const std::string before = record(e, 15);
        const std::int64_t stamp = e.last_update();
        // Writing to these names, or to one that is not known, is ignored without an error.
        // "Details" can be read by name but not written this way, so the text from fill() must
        // survive.
        for (const char* name : {"Details", "Id", "Spec", "Children", "EntryType", "Remaining", "IsComplete",
                                 "IsActive", "TimeType", "Unknown"})
            e.set_system_value(name, "", "77");
        QCOMPARE(record(e, 15), before);
        QCOMPARE(e.last_update(), stamp);
    }

    void validate_by_name_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("Start_Time bad") << "Start_Time" << "gibberish" << false;
        QTest::newRow("End_Time bad") << "End_Time" << "gibberish" << false;
        QTest::newRow("Start_After bad") << "Start_After" << "gibberish" << false;
        QTest::newRow("Due_Date bad") << "Due_Date" << "gibberish" << false;
        QTest::newRow("Due_Date good") << "Due_Date" << "tomorrow" << true;
        // Date names are checked for a readable date; for a name such as "Title" the text is
        // accepted as it is, and the message stays empty.
        QTest::newRow("other names any text") << "Title" << "gibberish" << true;
    }
    void validate_by_name()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, valid);
        ZQDEntry e;
        std::string message;
        QCOMPARE(e.validate_value(name.toStdString(), "", value.toStdString(), message), valid);
        QCOMPARE(qs(message), valid ? QString() : name + ": Invalid date value: " + value);
    }

    void kind_names_data()
    {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<QString>("name");
        QTest::newRow("A") << QChar('A') << "Event";
        QTest::newRow("D") << QChar('D') << "Address";
        QTest::newRow("J") << QChar('J') << "Journal";
        QTest::newRow("L") << QChar('L') << "Place";
        QTest::newRow("P") << QChar('P') << "Person";
        QTest::newRow("T") << QChar('T') << "Task";
        QTest::newRow("O") << QChar('O') << "Object";
        // A letter without a name of its own falls back to "Object", and so does a lower-case
        // letter, because case counts.
        QTest::newRow("Y") << QChar('Y') << "Object";
        QTest::newRow("N") << QChar('N') << "Object";
        QTest::newRow("lower t") << QChar('t') << "Object";
    }
    void kind_names()
    {
        QFETCH(QChar, letter);
        QFETCH(QString, name);
        QCOMPARE(qs(kind_name(letter.toLatin1())), name);
    }

    void kind_from_names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QChar>("letter");
        QTest::newRow("Journal") << "Journal" << QChar('J');
        QTest::newRow("Person") << "Person" << QChar('P');
        QTest::newRow("Place") << "Place" << QChar('L');
        QTest::newRow("Address") << "Address" << QChar('D');
        // Two names may share a letter, so going from name to letter and back need not return the
        // same name: "Appointment" gives 'A', and 'A' gives "Event". Names must match exactly in
        // case and blanks, otherwise the result is 'O'.
        QTest::newRow("Group") << "Group" << QChar('D');
        QTest::newRow("Task") << "Task" << QChar('T');
        QTest::newRow("Event") << "Event" << QChar('A');
        QTest::newRow("Appointment") << "Appointment" << QChar('A');
        QTest::newRow("lower-case task") << "task" << QChar('O');
        QTest::newRow("Object") << "Object" << QChar('O');
        QTest::newRow("empty") << "" << QChar('O');
        QTest::newRow("trailing blank") << "Task " << QChar('O');
    }
    void kind_from_names()
    {
        QFETCH(QString, name);
        QFETCH(QChar, letter);
        QCOMPARE(QChar(kind_from_name(name.toStdString())), letter);
    }

    void completion_and_repeat()
    {
        ZQDEntry e;
        e.set_id(3, kAfter, true);
        // 99.5 percent does not count as complete even though it would round to 100.
        e.duration_pair().orig = progress(3600, 99.5);
        QVERIFY(!e.is_complete());
        const std::int64_t stamp = e.last_update();
        QCOMPARE(e.mark_done(kDue), 0);
        QVERIFY(e.is_complete());
        QCOMPARE(e.duration().percent(), 100.0);
        // mark_done() raises the percentage to 100 without a stamp, so a caller that needs the
        // change recorded in last_update() cannot count on it to do so.
        QCOMPARE(e.last_update(), stamp);

        // A change made through the changeable rule reaches no other entry.
        QVERIFY(!e.repeat().is_repeating());
        // Asking a changeable entry for its rule must give it one of its own. If the shared
        // default were handed out, this change would show up in other entries and in
        // default_rule(), which the next checks rule out for both the const and the changeable
        // access.
        e.repeat().set_type(ZQDateRepeat::Days);
        ZQDEntry other;
        QVERIFY(!other.repeat().is_repeating());
        QVERIFY(!static_cast<const ZQDEntry&>(other).repeat().is_repeating());
        QVERIFY(!ZQDateRepeat::default_rule().is_repeating());

        QVERIFY(!e.can_depend());
        QCOMPARE(e.capabilities(), 8);
        QVERIFY(e.calendar_names().count() == 0);
    }

    void entry_time_order_data()
    {
        QTest::addColumn<ZQDate>("aStart");
        QTest::addColumn<ZQDate>("aEnd");
        QTest::addColumn<ZQDate>("bStart");
        QTest::addColumn<ZQDate>("bEnd");
        QTest::addColumn<bool>("less");
        // The first entry begins earlier but ends later, so a true result shows that the start
        // decides and the end counts only between equal starts.
        QTest::newRow("earlier start") << kStart << kDue << kEnd << kEnd << true;
        QTest::newRow("later start") << kEnd << kEnd << kStart << kDue << false;
        QTest::newRow("same start, earlier end") << kStart << kEnd << kStart << kDue << true;
        // Equal slots must give false in both directions, as a comparison used for sorting
        // requires.
        QTest::newRow("equal") << kStart << kEnd << kStart << kEnd << false;
        QTest::newRow("untimed after timed") << ZQDate::END_OF_TIME << ZQDate::END_OF_TIME << kStart << kEnd
                                             << false;
    }
    void entry_time_order()
    {
        QFETCH(ZQDate, aStart);
        QFETCH(ZQDate, aEnd);
        QFETCH(ZQDate, bStart);
        QFETCH(ZQDate, bEnd);
        QFETCH(bool, less);
        ZQDEntry a;
        ZQDEntry b;
        a.set_time_slot(ZQDateSlot(aStart, aEnd, false));
        b.set_time_slot(ZQDateSlot(bStart, bEnd, false));
        QCOMPARE(entry_time_less(a, b), less);
    }

    void template_notes_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("hasRoom");
        QTest::addColumn<QString>("details");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("newDetails");
        QTest::addColumn<QString>("room");
        // A line of the form $<Name>=value sets a variable the entry already has and adds nothing
        // to the details. A kind of -1 lets the note apply to an entry of another kind.
        QTest::newRow("sets a variable the entry has") << "$<Room>=B12" << -1 << true << "Old" << true << "Old"
                                                        << "B12";
        QTest::newRow("variable the entry lacks: one line, not added")
            << "$<Room>=B12" << -1 << false << "Old" << true << "Old" << "";
        // Two or more lines of text are appended, separated from existing details by a line feed
        // and each ended by one. Thus "Old" and "Pack\nLeave" give "Old\nPack\nLeave\n".
        QTest::newRow("two plain lines") << "Pack\nLeave" << -1 << false << "Old" << true << "Old\nPack\nLeave\n"
                                         << "";
        QTest::newRow("two plain lines, no details") << "Pack\nLeave\n" << -1 << false << "" << true
                                                     << "Pack\nLeave\n" << "";
        QTest::newRow("one line and two line feeds") << "Pack\n\n" << -1 << false << "Old" << true
                                                     << "Old\nPack\n\n" << "";
        // A single line of text is not added to the details, yet the note still counts as applied.
        // The result of apply_note() therefore does not tell whether the entry changed.
        QTest::newRow("one plain line") << "Pack" << -1 << false << "Old" << true << "Old" << "";
        // The variable line is taken out before the remaining lines are added. Everything after
        // the equals sign is the value, including its leading blank.
        QTest::newRow("variable and two lines") << "$<Room>= B 12\nPack\nLeave" << -1 << true << "" << true
                                                << "Pack\nLeave\n" << " B 12";
        QTest::newRow("reference without a value is text") << "$<Room> B12\nPack" << -1 << true << "" << true
                                                           << "$<Room> B12\nPack\n" << "A1";
        QTest::newRow("empty name is text") << "$<>=1\nPack" << -1 << true << "" << true << "$<>=1\nPack\n"
                                            << "A1";
        QTest::newRow("its own kind") << "Pack\nLeave" << int('O') << false << "" << true << "Pack\nLeave\n"
                                      << "";
        // A note meant for another kind is refused as a whole: neither its variable nor its text
        // reaches the entry.
        QTest::newRow("another kind") << "$<Room>=B12\nPack\nLeave" << int('A') << true << "Old" << false
                                      << "Old" << "A1";
    }
    void template_notes()
    {
        QFETCH(QString, note);
        QFETCH(int, kind);
        QFETCH(bool, hasRoom);
        QFETCH(QString, details);
        QFETCH(bool, applied);
        QFETCH(QString, newDetails);
        QFETCH(QString, room);
        ZQDEntry e;
        e.set_id(3, kAfter, true);
        e.set_text(details.toStdString());
        if (hasRoom)
            QCOMPARE(e.set_variable("Room", "A1"), 0);
        ZQDBNote n;
        n.set_text(note.toStdString());
        n.set_type(kind);
        // Taken after the text and the variable have been set, so that the preparation does not
        // count as a change made by the note.
        const std::int64_t stamp = e.last_update();
        QCOMPARE(e.apply_note(n), applied);
        QCOMPARE(qs(e.text()), newDetails);
        ZQVariable* v = e.find_variable("Room", false);
        QCOMPARE(v ? qs(v->value()) : QString(), room);
        // Only a change stamps.
        QCOMPARE(e.last_update() > stamp, newDetails != details || (hasRoom && room != "A1"));
    }

    void tags_and_reverse_tags()
    {
        ZQDatabase db;
        auto entry = [&](int id) {
            ZQDEntry* e = new ZQDEntry;
            e->set_id(id, kAfter, true);
            ZQ_EXPECT_OK(db.enter_object(e));
            return e;
        };
        // Ids 1 to 3 are dated entries, 4 is an object of the base class, and 99 is never entered.
        // Together they cover the kinds of target a tag can point to.
        ZQDEntry* a = entry(1);
        ZQDEntry* b = entry(2);
        ZQDEntry* c = entry(3);
        ZQDBObject* plain = new ZQDBObject;
        plain->set_id(4, kAfter, true);
        QCOMPARE(db.enter_object(plain), ZQErrC_ok);

        QCOMPARE(a->add_tag(db, 2), 0);
        QCOMPARE(a->add_tag(db, 3), 0);
        QCOMPARE(a->add_tag(db, 4), 0);  // not a dated entry: tagged, no reverse list
        QCOMPARE(a->add_tag(db, 99), 0); // not in the database
        const std::int64_t stamp = a->last_update();
        QCOMPARE(a->add_tag(db, 2), 0);
        QVERIFY(a->last_update() > stamp); // stamped again
        // Tagging 2 a second time makes no second link: after five calls there are four links,
        // listed in the order they were first added.
        QCOMPARE(a->links_with_tag("T").size(), std::size_t(4));
        QCOMPARE(a->tags(), std::vector<int>({2, 3, 4, 99}));
        // Every pass lists the tagging entry once.
        QCOMPARE(b->reverse_tags(), std::vector<int>({1}));
        QCOMPARE(c->reverse_tags(), std::vector<int>({1}));

        QCOMPARE(a->remove_tag(db, 3), 0);
        QCOMPARE(a->remove_tag(db, 3), 0); // nothing left to remove: no complaint
        QCOMPARE(a->tags(), std::vector<int>({2, 4, 99}));
        QCOMPARE(b->reverse_tags(), std::vector<int>({1}));
        QVERIFY(c->reverse_tags().empty());

        // A second entry tagging the same target joins its reverse list.
        QCOMPARE(c->add_tag(db, 2), 0);
        QCOMPARE(b->reverse_tags(), std::vector<int>({1, 3}));

        // The full pass after loading gives the same lists.
        for (ZQDEntry* e : {a, b, c})
            e->clear_reverse_tags();
        // The lists must all be cleared before the first rebuild. Rebuilding one entry writes its
        // id into the lists of its targets, so clearing and rebuilding in one loop would let the
        // clearing of b wipe out the 1 that a had just put there.
        for (ZQDEntry* e : {a, b, c})
            QCOMPARE(e->rebuild_tags(db), 0);
        QCOMPARE(b->reverse_tags(), std::vector<int>({1, 3}));
        QVERIFY(a->reverse_tags().empty());
        QVERIFY(c->reverse_tags().empty());

        // The caches are never stored.
        const std::string text = record(*b, 15);
        QVERIFY(text.find("!d+L!") == std::string::npos);
        ZQDEntry back;
        QCOMPARE(zq_read_object_text(record(*a, 15), back, 15), 0);
        QVERIFY(back.tags().empty());
        // The links are what is stored; tags() is worked out from them and stays empty after a
        // read until rebuild_tags() has run. Three links are left because the one to 3 was removed
        // above.
        QCOMPARE(back.links_with_tag("T").size(), std::size_t(3));
    }
};

// Runs the tests under a QCoreApplication, without any window system. The generated .moc must be
// included below because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestDEntry)
#include "tst_dentry.moc"
