/*
 * Tests journal entries as text records, as display text and as objects that a manager makes in a
 * database. The record tests work on entries outside a database and pass a version: 15 writes the
 * present keys, 9 reads and writes the older "PrayerUpdate" form. The manager tests open a new
 * file for each run and check a made entry from several sides: its record, its tags, its spec and
 * the containers it is counted in. Refused calls are checked by their status or thrown code and by
 * the error text captured while they run.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQDJournal.h"
#include "LibZuvor/zuvor/ZQEventData.h"
#include "LibZuvor/zuvor/ZQEventMgr.h"
#include "LibZuvor/zuvor/ZQJournalData.h"
#include "LibZuvor/zuvor/ZQJournalMgr.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Lets the date write itself, so that the older record built by hand below needs no knowledge of
// the date's text form.
std::string date_text(const ZQDate& d)
{
    std::ostringstream s;
    d.write_text(s);
    return s.str();
}

// Reads as the base class, so the name after the opening brace decides what is made; callers cast
// the result to see which class came out.
std::unique_ptr<ZQObject> read_block(const std::string& text, int version)
{
    return read_record<ZQObject>(text, version);
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    int m_file = 0;

    // The counter goes up before it is used, so the first file is journal1.zqd and no two data
    // rows share one. Needs m_home, which initTestCase makes.
    std::string next_path() { return m_home->path(QString("journal%1.zqd").arg(++m_file)).toStdString(); }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_journal"));
    }
    // Qt runs this after every test function and every data row. The error object is a single
    // shared one, so an error left in it would still be there for the next test.
    void cleanup() { ZQError::instance()->clear(); }

    void stored_form()
    {
        ZQDJournal j;
        QCOMPARE(j.kind_letter(), 'J');
        QCOMPARE(j.capabilities(), 8);
        QVERIFY(!j.repeat().is_repeating());
        // An entry with nothing set writes no keys at all, just its class name and the braces.
        QCOMPARE(record(j, 15), std::string("{ZQDJournal\n}\n"));
        j.set_id(4, at(2024, 1, 1), true);
        j.set_summary("Met Ann");
        j.set_time_slot(ZQDateSlot(at(2024, 3, 1, 10)));
        const std::string text = record(j, 15);
        QVERIFY2(has_line(text, "!D+s!Met Ann"), text.c_str());
        QVERIFY2(has_line(text, "!D+T!"), text.c_str());
        QVERIFY2(has_line(text, "!d+I!4"), text.c_str());
        std::unique_ptr<ZQObject> back = read_block(text, 15);
        ZQDJournal* journal = dynamic_cast<ZQDJournal*>(back.get());
        // The cast gives null for a null object as well as for another class, so this one check
        // covers a failed read too.
        QVERIFY(journal);
        QCOMPARE(journal->summary(), std::string("Met Ann"));
        // Writing the entry again and comparing the whole text covers the id and the time slot as
        // well, without a check for each.
        QCOMPARE(record(*journal, 15), text);
    }

    // Older files: the class "PrayerUpdate" with "details" and "date".
    void older_prayer_update_block()
    {
        const ZQDate when = at(2019, 5, 4, 8, 30);
        const std::string text = "{PrayerUpdate\n!details!Prayed for Ann\n!date!" + date_text(when) +
                                 "\n!D+I!12\n}\n";
        std::unique_ptr<ZQObject> back = read_block(text, 9);
        ZQDJournal* journal = dynamic_cast<ZQDJournal*>(back.get());
        QVERIFY(journal);
        QCOMPARE(journal->id(), 12);
        QCOMPARE(journal->summary(), std::string("Prayed for Ann"));
        QVERIFY(journal->time_slot() == ZQDateSlot(when));

        const std::string now = record(*journal, 15);
        // A search from the back that may start no later than position 0 can match just at the
        // beginning, so this tests for a prefix: the entry is written under its present class
        // name.
        QVERIFY2(now.rfind("{ZQDJournal\n", 0) == 0, now.c_str());
        QVERIFY2(has_line(now, "!D+s!Prayed for Ann"), now.c_str());
        QVERIFY2(has_line(now, "!d+I!12"), now.c_str());
        QVERIFY2(!has_line(now, "!details!") && !has_line(now, "!date!"), now.c_str());

        // Written in the old version again, the old keys come back and nothing changes.
        journal->set_time_slot(ZQDateSlot(when, at(2019, 5, 4, 9), false));
        const std::string old = record(*journal, 9);
        QVERIFY2(has_line(old, "!details!Prayed for Ann") && has_line(old, "!date!"), old.c_str());
        QVERIFY(journal->time_slot() == ZQDateSlot(when, at(2019, 5, 4, 9), false));
    }

    void older_block_without_a_date()
    {
        std::unique_ptr<ZQObject> back = read_block("{PrayerUpdate\n!details!Thanks\n}\n", 9);
        ZQDJournal* journal = dynamic_cast<ZQDJournal*>(back.get());
        QVERIFY(journal);
        QCOMPARE(journal->summary(), std::string("Thanks"));
        // A new entry that gets no "date" key has this value as its slot.
        QVERIFY(journal->time_slot() == ZQDateSlot::END_OF_TIME);

        // Read into an entry with a slot, both ends take the slot's start.
        ZQDJournal dated;
        // The slot runs from 9 to 11 before the read, and from 9 to 9 after it.
        dated.set_time_slot(ZQDateSlot(at(2020, 1, 1, 9), at(2020, 1, 1, 11), false));
        QCOMPARE(zq_read_object_text("{PrayerUpdate\n!details!Thanks\n}\n", dated, 9), 0);
        QVERIFY(dated.time_slot() == ZQDateSlot(at(2020, 1, 1, 9)));
    }

    void factory_refuses_another_class()
    {
        // Has to exist before the failing call, as the text is looked up in it afterwards.
        ZQErrorCapture capture;
        ZQDEvent other;
        ZQObject* out = nullptr;
        const int code = zq_caught_code([&] { ZQDJournal::create(&out, &other); });
        // The severity is carried in the hundred thousands, so the remainder is the error code
        // alone.
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to ZQDJournal failed.") != std::string::npos);
        QVERIFY(!out);
    }

    // The separator ": " appears just when both parts have text; with one part empty the other
    // stands alone, without a stray colon.
    void display_text_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("shown");
        QTest::newRow("both") << "Met Ann" << "at the station" << "Met Ann: at the station";
        QTest::newRow("summary only") << "Met Ann" << "" << "Met Ann";
        QTest::newRow("details only") << "" << "at the station" << "at the station";
        QTest::newRow("neither") << "" << "" << "";
    }
    void display_text()
    {
        QFETCH(QString, summary);
        QFETCH(QString, details);
        QFETCH(QString, shown);
        ZQDJournal j;
        j.set_summary(summary.toStdString());
        j.set_text(details.toStdString());
        QCOMPARE(qs(j.display_text()), shown);
    }

    void manager_creates_with_the_journal_spec()
    {
        ZuvorTestDb s;
        QVERIFY(s.open(next_path()));
        ZQDJournal* j = nullptr;
        QCOMPARE(s.journals().create_journal(s.db.get(), j), 0);
        QVERIFY(j);
        QCOMPARE(j->container_tag(), std::string("j"));
        // Stored as a journal entry, not as the event it was made from.
        const std::string text = record(*j, 15);
        // Twelve is the length of the compared start: the brace, the ten letters of the class name
        // and the line break.
        QVERIFY2(text.compare(0, 12, "{ZQDJournal\n") == 0, text.c_str());
        QCOMPARE(j->member_tag(), std::string("j"));
        // Without a "DefaultJournal" object spec, the "Default" one.
        QCOMPARE(j->spec_id(), s.db->default_spec_id());
        QVERIFY(s.journals().find_journal(j->id()) == j);
        QVERIFY(!s.journals().find_journal(0));
        QCOMPARE(s.db->journal_data().m_journals.count(), 1);

        std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec);
        spec->set_name("DefaultJournal");
        QCOMPARE(s.db->add_spec(spec), 0);
        // The same pointer now receives the second entry; the checks that follow are about that
        // one.
        QCOMPARE(s.journals().create_journal(s.db.get(), j), 0);
        QCOMPARE(j->spec_id(), s.db->spec_id_for_name("DefaultJournal"));
        // Without this check the test would also pass if the name lookup gave the default spec's
        // id.
        QVERIFY(j->spec_id() != s.db->default_spec_id());

        std::ostringstream dump;
        s.journals().dump(dump, 0);
        QVERIFY(dump.str().find("ZQJournalMgr") != std::string::npos);
    }

    // By a given event manager, or through the zuvor's own.
    void journal_for_an_event_data()
    {
        QTest::addColumn<bool>("throughZuvor");
        QTest::newRow("given manager") << false;
        QTest::newRow("zuvor's manager") << true;
    }
    void journal_for_an_event()
    {
        QFETCH(bool, throughZuvor);
        ZuvorTestDb s;
        // Both overloads should behave alike, so each row runs the same checks through this call.
        // It captures the database by reference and is first called after the file is open.
        auto make = [&](int id, ZQDJournal** out) {
            return throughZuvor ? s.journals().journal_for_event(id, out)
                                : s.journals().journal_for_event(s.events(), id, out);
        };
        QVERIFY(s.open(next_path()));
        ZQDEvent* e = nullptr;
        QCOMPARE(s.events().create_event(s.db.get(), e), 0);
        e->set_summary("Lesson");
        e->set_text("Chapter 3");
        e->set_time_slot(ZQDateSlot(at(2024, 3, 11, 9), at(2024, 3, 11, 10), false));
        ZQDateRepeat weekly;
        QCOMPARE(weekly.set_config(e), ZQErrC_ok);
        QCOMPARE(weekly.parse("T=3@N=1@D=1@A=32400;"), 0);
        // The event is made repeating on purpose: the check further down that the journal entry
        // does not repeat would otherwise prove nothing.
        e->repeat() = weekly;
        QVERIFY(e->repeat().is_repeating());

        ZQDJournal* j = nullptr;
        QCOMPARE(make(e->id(), &j), 0);
        QVERIFY(j);
        // The entry is a new object beside the event, with its own id; the event stays in the
        // database and can still be found.
        QVERIFY(j->id() != e->id());
        QVERIFY(s.db->find_object(j->id()) == j);
        QVERIFY(s.db->find_object(e->id()) == e);
        QCOMPARE(j->summary(), std::string("Lesson"));
        QCOMPARE(j->text(), std::string("Chapter 3"));
        QVERIFY(j->time_slot() == e->time_slot());
        QVERIFY(!j->repeat().is_repeating());
        QVERIFY(j->parent() == e->parent());
        QCOMPARE(j->container_tag(), std::string("j"));
        // Stored as a journal entry, not as the event it was made from.
        const std::string text = record(*j, 15);
        QVERIFY2(text.compare(0, 12, "{ZQDJournal\n") == 0, text.c_str());
        QVERIFY(s.journals().find_journal(j->id()) == j);
        QCOMPARE(s.db->journal_data().m_journals.count(), 1);
        QCOMPARE(s.db->journal_data().m_allJournals.count(), 1);
        QVERIFY(s.events().find_event(e->id()) == e);
        // The new entry's id must not be found as an event, although its text and time were taken
        // from one.
        QVERIFY(!s.events().find_event(j->id()));

        // Not an event: reported, nothing made.
        ZQErrorCapture capture;
        const int count = s.db->object_count();
        // The journal entry's own id serves as the id of something that is no event. It is read
        // before the call starts, so the call can set the same pointer to null, which is checked
        // below.
        const int status = make(j->id(), &j);
        QCOMPARE(error_severity(status), ZQSevSerious);
        QCOMPARE(status % 100000, ZQErrC_Assert);
        QVERIFY(capture.text().find("Assertion Failed: event != nullptr") != std::string::npos);
        QVERIFY(!j);
        QCOMPARE(s.db->object_count(), count);
    }
};

// Runs without a GUI application, as nothing here needs a window. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
