/*
 * Checks the repeat page of the entry editor on a real window, with a database opened afresh for
 * each test. A test makes an entry, loads it into a page through RepeatPage, works the child
 * widgets by object name, and then compares the rule held by the page's form with the one held by
 * the entry. The page has to be loaded before its widgets are used, since loading also shows the
 * window. Further tests cover signals passed on by the page and a saved picture of it.
 */
#include "tests/LibDate/qt/ZQRepeatFormTest.h"
#include "tests/LibZuvor/qt/DetailsPageTest.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibZuvor/qt/ZQDEntryEditRepeatQt.h"
#include "LibDate/qt/ZQDateRepeatFormQt.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

struct RepeatPage {
    std::unique_ptr<ZQDEntryEditRepeatQt> page;
    RepeatPage(ZQDatabase* db, ZQDEntry* entry, QWidget* parent = nullptr)
        : page(new ZQDEntryEditRepeatQt(db, entry, false, parent))
    {
        // The fixed size matters to picture(), which requires the form to fit across at this
        // width.
        page->resize(400, 523);
    }
    // False means either that the entry did not load or that the window was not exposed in time.
    // The wait lets callers rely on isVisible() and on mouse clicks.
    bool load(ZQDEntry* entry)
    {
        if (page->load_repeat(entry, entry->time_slot(), ZQDEntryEditRepeatQt::offers_sequence(entry->kind_letter()))
            != ZQErrC_ok)
            return false;
        page->show();
        return QTest::qWaitForWindowExposed(page.get());
    }
    // Searches all descendants, and gives null when no child has both this name and type T.
    template <class T = QWidget>
    T* find(const char* name) const
    {
        return page->findChild<T*>(name);
    }
    void choose_type(const QString& name) const
    {
        ZQComboBoxQt* combo = find<ZQComboBoxQt>("repeatCombo");
        const int index = combo->findText(name);
        // On an unknown name QVERIFY2 marks the test failed and returns from this helper only; the
        // calling test runs on with the type unchanged.
        QVERIFY2(index >= 0, qPrintable(name));
        combo->setCurrentIndex(index);
    }
};

} // namespace

class TestDEntryEditRepeat : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    ScreenZuvor m_zuvor;

    // Kept out of the private slots, as Qt Test would otherwise run it as a test.
    ZQDEvent* lesson()
    {
        return m_zuvor.add_event("Lesson", ZQDateSlot(ZQDate(2026, 2, 8, 9, 0, 0, 0, 0),
                                                      ZQDate(2026, 2, 8, 10, 0, 0, 0, 0), true));
    }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dentryeditrepeatqt")); }
    // Runs before every test function and every data row, so the three rows of
    // sequence_button_by_kind each get their own database.
    void init()
    {
        install_screen_hooks();
        m_home.reset_clock();
        QVERIFY(m_zuvor.open(m_home.next_path()));
    }
    void cleanup()
    {
        // The hooks and the stored error are reset first because a failing QCOMPARE returns at
        // once. Pages are locals of the tests, so they are gone before the database closes.
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        QCOMPARE(m_zuvor.db->close(), ZQErrC_ok);
    }

    // The edited rule stays in the form until the host saves on closing:
    // a save before that (or a cancelled editor) leaves the entry's rule.
    void rule_reaches_the_entry_only_on_closing()
    {
        ZQDEvent* e = lesson();
        RepeatPage p(m_zuvor.db.get(), e);
        QVERIFY(p.load(e));
        p.choose_type("Days");
        test_type_over(p.find<ZQLineEditQt>("everyField"), "3");
        QCOMPARE(p.page->save_changes(false), ZQErrC_ok);
        QVERIFY(!e->repeat().is_repeating());
        QVERIFY(p.page->repeat_form()->get_repeat().is_repeating());
        QCOMPARE(p.page->save_changes(true), ZQErrC_ok);
        QVERIFY(e->repeat().is_repeating());
        QCOMPARE(e->repeat().type(), int(ZQDateRepeat::Days));
        QCOMPARE(e->repeat().interval(), 3);
    }

    // Every change on the details page moves the rule's range with the
    // entry's time; the form is not redrawn for it, so what is shown stays.
    void range_follows_the_details_page()
    {
        ZQDEvent* e = lesson();
        DetailsPage details(m_zuvor.db.get(), e, false);
        RepeatPage p(m_zuvor.db.get(), e);
        QObject::connect(details.page.get(), &ZQDEntryEditPageQt::modified, p.page.get(),
                         &ZQDEntryEditRepeatQt::reset_seed);
        QVERIFY(p.load(e));
        p.choose_type("Days");
        ZQLineEditQt* every = p.find<ZQLineEditQt>("everyField");
        // Shown only: a redraw would put the rule's interval back.
        {
            // With signals blocked, the form is not told of the 7. The inner scope ends the block
            // before the details page is edited.
            const QSignalBlocker blocker(every);
            every->setText("7");
        }
        QVERIFY(details.load());
        QVERIFY(QTest::qWaitForWindowActive(details.page.get()));
        details.type_over("Start_Time", screen_test_text(ZQDate(2026, 2, 8, 11, 0, 0, 0, 0)));
        QCOMPARE(e->time_slot().start(), ZQDate(2026, 2, 8, 11, 0, 0, 0, 0));
        // The start moves from 9:00 to 11:00. The form is compared with the entry's own slot, so
        // no fixed end time is assumed.
        QVERIFY(p.page->repeat_form()->item_slot() == e->time_slot());
        QCOMPARE(every->text(), QString("7"));
    }

    // Qt Test pairs this with the test by the _data suffix; column names and types must match the
    // QFETCH lines.
    void sequence_button_by_kind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("shown");
        QTest::newRow("event") << "A" << true;
        QTest::newRow("transaction") << "N" << true;
        QTest::newRow("journal entry") << "J" << false;
    }
    void sequence_button_by_kind()
    {
        QFETCH(QString, kind);
        QFETCH(bool, shown);
        // Never added to the database, and declared before the page so that it outlives it.
        ZQDTransaction payment;
        ZQDEntry* e = kind == "A"   ? static_cast<ZQDEntry*>(lesson())
                      : kind == "N" ? static_cast<ZQDEntry*>(&payment)
                                    : m_zuvor.add_journal("Notes", ZQDateSlot(screen_test_at(9)));
        QCOMPARE(e->kind_letter(), kind.at(0).toLatin1());
        RepeatPage p(m_zuvor.db.get(), e);
        QVERIFY(p.load(e));
        QCOMPARE(p.find<QPushButton>("sequenceButton")->isVisible(), shown);
    }

    // The form's requests travel on through the page.
    void form_requests_pass_on()
    {
        ZQDEvent* e = lesson();
        RepeatPage p(m_zuvor.db.get(), e);
        // Both spies start before the load, so a count of 1 also shows that loading and choosing a
        // type sent nothing.
        QSignalSpy sequence(p.page.get(), &ZQDEntryEditRepeatQt::create_sequence_sig);
        QSignalSpy toolbar(p.page.get(), &ZQDEntryEditPageQt::show_hide_toolbar_sig);
        QVERIFY(p.load(e));
        p.choose_type("Weeks");
        QTest::mouseClick(p.find<QPushButton>("sequenceButton"), Qt::LeftButton);
        QCOMPARE(sequence.size(), 1);
        QCOMPARE(sequence.at(0).at(0).toInt(), 10);
        emit p.page->repeat_form()->show_hide_toolbar_sig(false);
        QCOMPARE(toolbar.size(), 1);
        QCOMPARE(toolbar.at(0).at(0).toBool(), false);
    }

    void picture()
    {
        ZQDEvent* e = lesson();
        // An empty rule always prepares.
        (void)e->repeat().set_config(e);
        QCOMPARE(e->repeat().parse("T=3@N=1@D=1@A=32400;"), ZQErrC_ok);
        RepeatPage p(m_zuvor.db.get(), e);
        QVERIFY(p.load(e));
        // The whole form shows across: nothing scrolls sideways.
        QScrollArea* area = p.find<QScrollArea>("scrollArea");
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        // A hidden scroll bar alone does not prove a fit, as a scroll policy can hide it too, so
        // the widths are compared as well.
        QVERIFY(area->viewport()->width() >= p.page->repeat_form()->minimumSizeHint().width());
        QVERIFY(zq_save_screen(p.page.get(), screen_name("ZQDEntryEditRepeatQt")));
    }
    void picture_at_scale_125()
    {
        // Keeps a run that already has a suffix set from starting another one.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestDEntryEditRepeat)
#include "tst_dentryeditrepeatqt.moc"
