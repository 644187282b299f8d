/*
 * Drives the note dialog with mouse clicks and checks the fields it fills, the transaction it
 * makes and what becomes of the note. Each test adds one note, and run() then opens the dialog and
 * hands it to a step. A step copies most of what it reads into locals, which are compared once the
 * dialog is gone. The signal count and the note transaction are shared by all tests, so init()
 * resets both before each one.
 */
#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "tests/support/ZQLocaleScope.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDate/date/ZQDateText.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/finance/ZQDFinNoteQt.h"

#include <QCheckBox>
#include <QtTest/QtTest>

#include <functional>
#include <memory>

using namespace ZQTarvel;

// Counts the note dialog's signal that the note transaction is ready.
class Created : public QObject
{
    Q_OBJECT
public:
    // Set back to 0 by init(), so a test reads only the signals of its own dialog.
    int count = 0;
public Q_SLOTS:
    // The dialog gets this slot as the string "1created()", the form Qt's SLOT macro yields. A new
    // name here must be repeated there, as the compiler does not check it.
    void created() { ++count; }
};

namespace {

// Returns the words not yet moved to a field, in the order of the list. They are copies, so they
// can be compared after the dialog is destroyed.
QStringList free_words(QWidget* d)
{
    QStringList words;
    QTreeWidget* list = d->findChild<ZQTreeWidgetQt*>("wordList");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        words << list->topLevelItem(i)->text(0);
    return words;
}

QString field_text(QWidget* d, const char* name)
{
    return line(d, name)->text();
}

} // namespace

class TestDFinNote : public QObject
{
    Q_OBJECT

    FinanceScreenRun m_run;
    // Stays -1 until add_note() succeeds; run() opens the dialog on this id.
    int m_noteId = -1;
    Created m_created;
    // The notes' amounts are written in this notation, whatever the desktop's.
    std::unique_ptr<LocaleScope> m_locale;

    ZQZuvor* db() const { return m_run.db(); }
    // The new note must be the only one, which is what makes index 0 the right one to take the id
    // from. A second call in the same test would count two notes and return false.
    bool add_note(const std::string& text)
    {
        if (db()->add_note(text) != ZQErrC_ok || db()->note_count() != 1)
            return false;
        m_noteId = db()->note_at(0)->id();
        return true;
    }
    // Opens the dialog on the note and runs the step in it; the step ends it.
    void run(std::function<void(ZQDFinNoteQt*)> step)
    {
        // Set only after the step has returned, so a step that was never called fails the test
        // instead of passing unnoticed.
        bool ran = false;
        // Registered before open_dialog(), so it is in place when the dialog appears. A failing
        // check inside a step returns from the step only; the code after run() still executes.
        when_modal<ZQDFinNoteQt>([&ran, step](ZQDFinNoteQt* d) {
            step(d);
            ran = true;
            if (d->isVisible())
                d->close();
        });
        QCOMPARE(ZQDFinNoteQt::open_dialog(db(), m_noteId, ZQSlotQt(&m_created, "1created()"), nullptr),
                 int(ZQErrC_ok));
        // Waits with the event loop running, so it does not matter whether the step runs before or
        // after open_dialog() returns.
        QTRY_VERIFY(ran);
        // A dialog that outlives its test is reported here, in the test that opened it, and not in
        // a later one.
        QTRY_COMPARE(zq_alive<ZQDFinNoteQt>(), 0);
    }

private slots:
    void initTestCase() { QVERIFY(m_run.start("tst_dfinnoteqt")); }
    void init()
    {
        m_locale = std::make_unique<LocaleScope>("en_GB");
        QVERIFY(m_run.begin());
        m_created.count = 0;
        m_noteId = -1;
        // The transaction is one object for all tests. Without the reset, a row could pass on the
        // values an earlier row left in it.
        finance_note_transaction().reset(true);
    }
    // The run is ended while the notation is still in force, the reverse of the order in init().
    void cleanup()
    {
        QCOMPARE(m_run.end(), 0);
        m_locale.reset();
    }

    // What the note's words and field lines become; "now" stands for the
    // note's creation time.
    void reading_the_note_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("organisation");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("amount");
        QTest::newRow("words only") << "coffee 4.50 Corner Cafe" << QStringList{"coffee", "Corner", "Cafe"} << ""
                                    << ""
                                    << "now"
                                    << "4.50";
        // Bare numbers read as dates (a day of the month) once the amount is taken.
        QTest::newRow("zero is no amount") << "0 0.00 tea\t 3 2" << QStringList{"tea"} << ""
                                           << ""
                                           << "0 0.00 2"
                                           << "3";
        // The field line decides the amount, 12.30, although the 7 could be one too. With the
        // amount taken, the 7 goes to the date field. The x before the equals sign shows up
        // nowhere.
        QTest::newRow("amount line") << "$<Amount>x=12.30\nlunch 7" << QStringList{"lunch"} << ""
                                     << ""
                                     << "7"
                                     << "12.30";
        // A line with a tag that fills no field stays whole as one free word, and its carriage
        // return is dropped.
        QTest::newRow("other tag") << "$<Colour>=blue\r\ntea 2" << QStringList{"$<Colour>=blue", "tea"} << ""
                                   << ""
                                   << "now"
                                   << "2";
        // Details is given twice and the later line wins, so "Lunch out" gives way to "Lunch". The
        // time is shown as typed, with 9:00 not padded to 09:00.
        QTest::newRow("field lines") << "$<Time>=2026-01-05 9:00\n$<Details>=Lunch out\n$<Organisation>=Corner "
                                        "Cafe\n$<Details>=Lunch\nbread 3"
                                     << QStringList{"bread"} << "Lunch"
                                     << "Corner Cafe"
                                     << "2026-01-05 9:00"
                                     << "3";
        // The date word leaves the free words and lands in its field as typed; it is not turned
        // into a calendar date.
        QTest::newRow("a date among the words") << "tea 2 tomorrow" << QStringList{"tea"} << ""
                                                << ""
                                                << "tomorrow"
                                                << "2";
    }
    void reading_the_note()
    {
        QFETCH(QString, note);
        QFETCH(QStringList, words);
        QFETCH(QString, details);
        QFETCH(QString, organisation);
        QFETCH(QString, date);
        QFETCH(QString, amount);
        QVERIFY(add_note(note.toStdString()));
        // Taken from the stored note and not from the clock, so the expected text stays right if
        // time passes before the dialog opens.
        const QString now = QString::fromStdString(db()->find_note(m_noteId)->create_time().format("%C"));
        QStringList shown;
        QString d1, o1, t1, a1;
        run([&](ZQDFinNoteQt* d) {
            shown = free_words(d);
            d1 = field_text(d, "detailsField");
            o1 = field_text(d, "orgField");
            t1 = field_text(d, "dateField");
            a1 = field_text(d, "amountField");
        });
        QCOMPARE(shown, words);
        QCOMPARE(d1, details);
        QCOMPARE(o1, organisation);
        QCOMPARE(t1, date == "now" ? now : date);
        QCOMPARE(a1, amount);
        // Opening and closing the dialog must neither remove the note nor send the signal.
        QVERIFY(db()->find_note(m_noteId));
        QCOMPARE(m_created.count, 0);
    }

    // Words join a field with a blank; its up button gives them all back.
    void moving_words()
    {
        // On opening, 4.50 goes to the amount field, which leaves coffee, Corner and Cafe free.
        QVERIFY(add_note("coffee 4.50 Corner Cafe"));
        QString joined, org;
        QStringList afterAdd, afterUp;
        run([&](ZQDFinNoteQt* d) {
            select_word(d, "Corner");
            QTest::mouseClick(named(d, "orgAddButton"), Qt::LeftButton);
            // The first free word is selected after every move.
            QTest::mouseClick(named(d, "amountAddButton"), Qt::LeftButton);
            // Moving Corner away selected coffee, the first free word, and the second click
            // appended it to the 4.50 already there.
            joined = field_text(d, "amountField");
            afterAdd = free_words(d);
            org = field_text(d, "orgField");
            // The field is split at its blanks again, so one click returns two words and empties
            // it.
            QTest::mouseClick(named(d, "amountUpButton"), Qt::LeftButton);
            afterUp = free_words(d);
            QCOMPARE(field_text(d, "amountField"), QString());
        });
        QCOMPARE(org, QString("Corner"));
        QCOMPARE(joined, QString("4.50 coffee"));
        QCOMPARE(afterAdd, QStringList{"Cafe"});
        // The words come back in the note's order, coffee before 4.50, although the field read
        // "4.50 coffee". Corner is missing because it still sits in the organisation field.
        QCOMPARE(afterUp, (QStringList{"coffee", "4.50", "Cafe"}));
    }

    // A transaction button fills the note transaction, deletes the note
    // under its own name unless it is retained, closes and signals; Close
    // does none of it.
    void making_the_transaction_data()
    {
        // The type is the letter code the finished transaction must carry. Zero marks the Close
        // row, which makes no transaction and takes the early return in the test.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("retain");
        QTest::addColumn<int>("type");
        QTest::newRow("income") << "Add an income transaction." << false << int('I');
        QTest::newRow("expense, retained") << "Add an expense transaction." << true << int('E');
        QTest::newRow("account transfer") << "Add an account to account transfer." << false << int('A');
        QTest::newRow("budget transfer") << "Add a budget to budget transfer." << false << int('B');
        QTest::newRow("close") << "Close this window" << false << 0;
    }
    void making_the_transaction()
    {
        QFETCH(QString, button);
        QFETCH(bool, retain);
        QFETCH(int, type);
        QVERIFY(add_note("$<Time>=2026-01-05 9:00\ncoffee 4.50 Corner Cafe"));
        // Read after the note was added, so any operation the dialog commits under another name
        // shows as a changed label.
        const std::string before = db()->undo_label();
        run([&](ZQDFinNoteQt* d) {
            select_word(d, "coffee");
            QTest::mouseClick(named(d, "detailsAddButton"), Qt::LeftButton);
            select_word(d, "Corner");
            QTest::mouseClick(named(d, "orgAddButton"), Qt::LeftButton);
            // The first click moved Corner and left Cafe as the first free word, so the second
            // gives "Corner Cafe".
            QTest::mouseClick(named(d, "orgAddButton"), Qt::LeftButton);
            if (retain)
                d->findChild<QCheckBox*>("retainCheck")->setChecked(true);
            QTest::mouseClick(bar_button(d, button), Qt::LeftButton);
        });
        // A deleted note may be gone or may still be found in state D; both count as not kept.
        const ZQDBNote* note = db()->find_note(m_noteId);
        const bool kept = note && note->state() != 'D';
        if (!type) {
            QVERIFY(kept);
            QCOMPARE(m_created.count, 0);
            QCOMPARE(db()->undo_label(), before);
            return;
        }
        QCOMPARE(m_created.count, 1);
        QCOMPARE(kept, retain);
        // A retained note means no deletion is committed, so the label is still the one from
        // before.
        QCOMPARE(db()->undo_label(), retain ? before : std::string(ZQDFinNoteQt::DeleteOperation));
        const ZQDTransaction& t = finance_note_transaction();
        QCOMPARE(t.trans_type(), type);
        QCOMPARE(t.summary(), std::string("coffee"));
        QCOMPARE(t.organisation(), std::string("Corner Cafe"));
        QCOMPARE(t.amount(), 4.5);
        QVERIFY(t.time_slot().start() == date_from_text("2026-01-05 9:00"));
    }

    // No note has the id 4242. Opening must end in an assertion, seen here as its error code plus
    // 300000, and must leave no dialog behind.
    void missing_note()
    {
        ZQErrorCapture capture;
        QCOMPARE(zq_caught_code([&] { (void)ZQDFinNoteQt::open_dialog(db(), 4242, ZQSlotQt(), nullptr); }),
                 300000 + int(ZQErrC_Assert));
        QCOMPARE(zq_alive<ZQDFinNoteQt>(), 0);
    }

    void picture()
    {
        // A longer note than in the other tests, so that words are left in the list after the
        // three moves.
        QVERIFY(add_note("$<Time>=2026-01-05 9:00\ncoffee 4.50 Corner Cafe and a slice of lemon cake"));
        run([&](ZQDFinNoteQt* d) {
            select_word(d, "coffee");
            QTest::mouseClick(named(d, "detailsAddButton"), Qt::LeftButton);
            select_word(d, "Corner");
            QTest::mouseClick(named(d, "orgAddButton"), Qt::LeftButton);
            QTest::mouseClick(named(d, "orgAddButton"), Qt::LeftButton);
            QVERIFY(zq_save_screen(d, screen_name("ZQDFinNoteQt")));
        });
    }
};

// The moc include below is needed because classes with Q_OBJECT are defined in this source file
// and not in a header.
QTEST_MAIN(TestDFinNote)
#include "tst_dfinnoteqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
