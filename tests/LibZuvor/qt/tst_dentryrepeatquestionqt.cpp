/*
 * Drives the details page of a weekly event through its OK check and watches whether it asks to
 * move the repeat rule along with a changed start time. A test loads the details and repeat pages,
 * types a new time, arms an answer and calls confirm_save. When the page asks, that first call
 * returns false, and the answer comes back as ok_signal, which runs confirm_save again. Each data
 * row gets its own database and event from init, and cleanup closes them.
 */
#include "tests/LibZuvor/qt/DetailsPageTest.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibZuvor/qt/ZQDEntryEditRepeatQt.h"
#include "LibDate/qt/ZQDateRepeatFormQt.h"

#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Every Monday at 09:00.
const char* const Weekly = "T=3@N=1@D=1@A=32400;";

} // namespace

class TestDEntryRepeatQuestion : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    ScreenZuvor m_zuvor;
    // Set again by init before each data row, so it may be used until cleanup closes the database.
    ZQDEvent* m_event = nullptr;

    // The details page of the weekly event with the repeat page beside it,
    // wired as the editor wires them; each ok_signal runs the host's OK
    // again, which asks the page once more.
    struct Editor {
        DetailsPage details;
        ZQDEntryEditRepeatQt repeat;
        std::vector<bool> reruns;
        Editor(ZQZuvor* db, ZQDEvent* e) : details(db, e, false), repeat(db, e, false, nullptr)
        {
            QObject::connect(details.page.get(), &ZQDEntryEditDetailsQt::update_repeat, &repeat,
                             &ZQDEntryEditRepeatQt::reload_repeat);
            // The lambda holds this, so an Editor must stay at the address where it was built.
            // With the page as context object, the connection ends when the page does.
            QObject::connect(details.page.get(), &ZQDEntryEditPageQt::ok_signal, details.page.get(),
                             [this] { reruns.push_back(details.page->confirm_save()); });
        }
        bool load(ZQDEvent* e)
        {
            return details.load() && repeat.load_repeat(e, e->time_slot(), true) == ZQErrC_ok
                   && QTest::qWaitForWindowActive(details.page.get());
        }
    };

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dentryrepeatquestionqt")); }
    void init()
    {
        install_screen_hooks();
        m_home.reset_clock();
        QVERIFY(m_zuvor.open(m_home.next_path()));
        // Monday 9 March 2026, 09:00 to 10:00.
        m_event = m_zuvor.add_event("Lesson", ZQDateSlot(ZQDate(2026, 2, 8, 9, 0, 0, 0, 0),
                                                         ZQDate(2026, 2, 8, 10, 0, 0, 0, 0), true));
        QVERIFY(m_event);
        // An empty rule always prepares.
        (void)m_event->repeat().set_config(m_event);
        // Rule and slot agree at the start: the slot begins on a Monday at 09:00, and 32400
        // seconds are 9 times 3600. A question can then come only from what a test changes.
        QCOMPARE(m_event->repeat().parse(Weekly), ZQErrC_ok);
        QVERIFY(m_event->repeat().is_repeating());
    }
    void cleanup()
    {
        end_driving();
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        QCOMPARE(m_zuvor.db->close(), ZQErrC_ok);
    }

    // Asked once, when the time of a repeating entry changed; "Yes" moves
    // the rule to the new time and shows it on the repeat page, "No" keeps
    // it; either way the host's OK runs again and is not asked again.
    void time_changed_asks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ruleMoved");
        QTest::newRow("Yes") << "Yes" << true;
        QTest::newRow("No") << "No" << false;
    }
    void time_changed_asks()
    {
        QFETCH(QString, answer);
        QFETCH(bool, ruleMoved);
        Editor editor(m_zuvor.db.get(), m_event);
        QVERIFY(editor.load(m_event));
        // Created after the load, so updates sent while loading are not counted.
        QSignalSpy updated(editor.details.page.get(), &ZQDEntryEditDetailsQt::update_repeat);
        const std::string before = m_event->repeat().to_text();
        editor.details.type_over("Start_Time", screen_test_text(ZQDate(2026, 2, 8, 11, 0, 0, 0, 0)));
        QuestionSeen seen;
        // Armed before confirm_save, because the question may come up during that call.
        answer_question(seen, answer);
        QVERIFY(!editor.details.page->confirm_save());
        QVERIFY(seen.asked);
        QCOMPARE(seen.title, QString("Repeats"));
        QCOMPARE(seen.text, QString("Do you want to update the time of future repeats?"));
        // QTRY_COMPARE keeps the event loop running, so the rerun may arrive after confirm_save
        // has returned. One true entry means one rerun that went through without a second
        // question.
        QTRY_COMPARE(editor.reruns, std::vector<bool>{true});
        QCOMPARE(updated.size(), ruleMoved ? 1 : 0);
        ZQDateRepeat& rule = m_event->repeat();
        QCOMPARE(rule.to_text() != before, ruleMoved);
        // The slot now starts at 11:00. After "No" the rule still says 09:00, so applying it
        // reports a difference; after "Yes" the two agree and it reports none.
        QCOMPARE(rule.apply_offset(m_event->time_slot(), true), !ruleMoved);
        QCOMPARE(editor.repeat.repeat_form()->get_repeat() == rule, true);
        // Answered: the page never asks again.
        QVERIFY(editor.details.page->confirm_save());
    }

    void no_question_data()
    {
        QTest::addColumn<bool>("moveTime");
        QTest::addColumn<bool>("editRule");
        QTest::newRow("time unchanged") << false << false;
        QTest::newRow("rule edited while the page was open") << true << true;
    }
    void no_question()
    {
        QFETCH(bool, moveTime);
        QFETCH(bool, editRule);
        Editor editor(m_zuvor.db.get(), m_event);
        QVERIFY(editor.load(m_event));
        // Changes the rule behind the loaded page, here in N alone, so it no longer matches what
        // the page read.
        if (editRule)
            QCOMPARE(m_event->repeat().parse("T=3@N=2@D=1@A=32400;"), ZQErrC_ok);
        if (moveTime)
            editor.details.type_over("Start_Time", screen_test_text(ZQDate(2026, 2, 8, 11, 0, 0, 0, 0)));
        // Taken after the edit, so the last comparison shows that saving left the edited rule
        // alone.
        const std::string rule = m_event->repeat().to_text();
        QuestionSeen seen;
        // An answer is armed although no question is expected: an unexpected one is then recorded
        // in seen.
        answer_question(seen, "Yes");
        QVERIFY(editor.details.page->confirm_save());
        QVERIFY(!seen.asked);
        QCOMPARE(m_event->repeat().to_text(), rule);
        QVERIFY(editor.reruns.empty());
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here.
QTEST_MAIN(TestDEntryRepeatQuestion)
#include "tst_dentryrepeatquestionqt.moc"
