/*
 * Works the day table, the measurement list, the summary and the recording flows of the calorie
 * main window, and checks what each of them selects, stores and commits. Each test begins with a
 * filled day and the window open on the day tab. Actions enter as real clicks and keys, or as
 * direct calls to the window's slots, and screens that block are answered by a callback set up
 * beforehand. The manager's records then tell what was stored, the undo label what was committed,
 * and the hold count whether the window's updates are paused.
 */
#include "tests/LibZuvor/qt/cal/CalMainTest.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQFeedbackQt.h"
#include "LibGui/qt/ZQGraphQt.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/cal/ZQDCalHomePageQt.h"
#include "LibZuvor/qt/cal/ZQDInputSelectQt.h"
#include "LibZuvor/qt/cal/ZQDMealSelectQt.h"
#include "LibZuvor/qt/cal/ZQDRecordMgr.h"
#include "LibZuvor/qt/cal/ZQDValueEditQt.h"

#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// Keeps its helpers ahead of the slots section, so that Qt Test does not run them as tests. They
// look up the window and table on each call and hold no state of their own.
class TestCalMainRecord : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    EditorClosings m_closings;
    CalMainFixture m_f;

    ZQCalMainQt* w() { return m_f.window.get(); }
    ZQTableWidgetQt* day() { return m_f.table("dayTable"); }
    // The label of the newest committed operation. Right after init it is "Fixture", so a test
    // that expects "Fixture" is saying that nothing has been committed since.
    QString undo() { return QString::fromStdString(m_f.z.db->undo_label()); }
    void click(int row, int column)
    {
        // A cell's rectangle is given in the coordinates of the viewport, so the click is sent
        // there and not to the table itself. A row of -1 gives an empty rectangle, so the row has
        // to be found before clicking.
        const QRect cell = day()->visualRect(day()->model()->index(row, column));
        QTest::mouseClick(day()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    // The record given a one-off item of its own, committed.
    ZQDRecord* one_off(int recordId)
    {
        // The result is null when the commit fails, so callers can use it as a check. They look
        // the record up again by id afterwards.
        ZQDRecord* r = m_f.mgr().find_record(recordId);
        ZQDInput item(true);
        item.set_name("Own soup");
        r->set_one_off_input(item);
        return m_f.z.commit("One-off") ? r : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<ZQDate>("ZQDate");
        QVERIFY(m_home.set_up("tst_calmainrecord"));
    }
    void init()
    {
        QVERIFY(cal_screen_test_start(m_f.z, m_home, m_closings));
        QVERIFY(m_f.fill_day());
        // Opened here and not in each test, so data that a test adds later reaches the screen
        // through an update and not through the first fill.
        QVERIFY(m_f.open_window());
        QVERIFY(m_f.go_tab(ZQCalMainQt::DayTab));
    }
    void cleanup()
    {
        m_f.close_window();
        cal_screen_test_end(m_f.z);
    }

    void clicks_select_records_only()
    {
        const int meal = m_f.day_row("Breakfast");
        const int toast = m_f.record_row(m_f.toastRecord);
        click(meal, ZQCalMainQt::NameColumn);
        // A click on a meal heading makes the table the list last used, though it selects nothing,
        // because a heading is not a record.
        QCOMPARE(w()->last_list(), static_cast<QWidget*>(day()));
        QCOMPARE(day()->m_selected.size(), 0);
        click(toast, ZQCalMainQt::NameColumn);
        QCOMPARE(day()->m_selected.first_id(), m_f.toastRecord);
        // Again: the selection is left as it is, and survives a redraw.
        click(toast, ZQCalMainQt::FirstTargetColumn);
        // The second click is in another column of the same row. It neither adds the record twice
        // nor takes it out.
        QCOMPARE(day()->m_selected.size(), 1);
        QCOMPARE(w()->update_now(), int(ZQErrC_ok));
        QCOMPARE(day()->m_selected.first_id(), m_f.toastRecord);
        // The ids and the view's own selection are kept apart, so both are checked after the
        // redraw. selectedRows counts a row only when all of its columns are selected.
        QCOMPARE(day()->selectionModel()->selectedRows().size(), 1);
        // The home page's choice selects without a check.
        w()->record_selected(m_f.soupRecord);
        QCOMPARE(day()->m_selected.first_id(), m_f.soupRecord);
    }

    void a_typed_quantity_is_stored_and_committed_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("committed");
        QTest::newRow("a number") << 0 << "12" << 12.0 << "Quantity Changed";
        // Text that is no number is stored as 0 and still committed, because 2 has become 0.
        QTest::newRow("no number") << 0 << "lots" << 0.0 << "Quantity Changed";
        // Nothing stored changed: nothing committed.
        QTest::newRow("another column") << int(ZQCalMainQt::NameColumn) << "Rye" << 2.0 << "Fixture";
    }
    void a_typed_quantity_is_stored_and_committed()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, committed);
        const int row = m_f.record_row(m_f.toastRecord);
        // Something has to be selected first, or the later check that an edit clears the selection
        // would prove nothing.
        click(row, ZQCalMainQt::NameColumn);
        QCOMPARE(day()->m_selected.size(), 1);
        if (column == 0) {
            click(row, 0);
            // F2 opens the cell's editor, which takes the focus. If the table still has it, no
            // editor opened and the keys below would go to the wrong widget.
            QTest::keyClick(day(), Qt::Key_F2);
            QWidget* editor = QApplication::focusWidget();
            QVERIFY(editor && editor != day());
            // Selects the old quantity so that the typed text replaces it: "12" has to become 12
            // and not be joined to the 2 already there.
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, typed);
            QTest::keyClick(editor, Qt::Key_Return);
        } else {
            // What the user's edit of another cell says to the window.
            day()->item(row, column)->setText(typed);
        }
        QCOMPARE(m_f.mgr().find_record(m_f.toastRecord)->quantity(), stored);
        // The selection and the highlight are cleared in all three rows, also for the cell whose
        // change stores nothing.
        QCOMPARE(day()->m_selected.size(), 0);
        QCOMPARE(w()->highlight(), 0);
        QCOMPARE(undo(), committed);
        // The row is looked up again, since the table may have been filled anew. The cell must
        // show the stored value: "lots" has turned into "0", and "Rye" leaves the quantity at "2".
        QCOMPARE(day()->item(m_f.record_row(m_f.toastRecord), 0)->text(), QString::number(stored));
    }

    void the_redraw_commits_nothing()
    {
        // A new record marked and another selected: a redraw that reached the
        // typed-cell slot would clear both and commit.
        w()->new_record(m_f.toastRecord);
        // Stops the feedback timer in case new_record started it, so that no prompt opens while
        // the redraws are being watched.
        w()->feedback_timer()->stop();
        // Marking the record new commits nothing either.
        QCOMPARE(undo(), QString("Fixture"));
        click(m_f.record_row(m_f.soupRecord), ZQCalMainQt::NameColumn);
        QCOMPARE(day()->m_selected.first_id(), m_f.soupRecord);
        // Writing a cell normally makes the table send cellChanged, which is also how a user's
        // edit is noticed. A redraw has to fill the cells without that signal, or it would be
        // taken for typing.
        QSignalSpy changed(day(), &QTableWidget::cellChanged);
        const int journal = m_f.journal_count();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w()->update_now(), int(ZQErrC_ok));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_f.journal_count(), journal);
        QCOMPARE(undo(), QString("Fixture"));
        // The highlight marks the new record and the selection marks the clicked one. They are on
        // different rows here, and both have to survive three redraws.
        QCOMPARE(w()->highlight(), m_f.toastRecord);
        QCOMPARE(day()->m_selected.first_id(), m_f.soupRecord);
        QCOMPARE(m_f.mgr().find_record(m_f.toastRecord)->quantity(), 2.0);
    }

    void the_context_menu_acts_on_its_record()
    {
        // Over nothing: no menu.
        w()->on_dayTable_customContextMenuRequested(QPoint(5, day()->viewport()->height() - 2));
        QVERIFY(!QApplication::activePopupWidget());
        QStringList offered;
        // The menu blocks until it is closed, so the look at it is queued beforehand. A timer of 0
        // fires in the menu's own event loop, notes the names of its actions and closes it, which
        // lets the call below return.
        QTimer::singleShot(0, [&] {
            if (QMenu* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : m->actions())
                    offered << a->objectName();
                m->close();
            }
        });
        const int row = m_f.record_row(m_f.soupRecord);
        const QRect cell = day()->visualRect(day()->model()->index(row, ZQCalMainQt::NameColumn));
        w()->on_dayTable_customContextMenuRequested(cell.center());
        QCOMPARE(offered.join('|'), QString("actionCopy|actionEdit|actionDelete"));
        // Asking for the menu over a record also selects that record, so the offered actions apply
        // to the row under the pointer.
        QCOMPARE(day()->m_selected.first_id(), m_f.soupRecord);
        // The day's lists take the tab's width whatever width the window had at an earlier fill.
        const QWidget* split = w()->findChild<QWidget*>("daySplitter");
        QCOMPARE(split->width(), split->parentWidget()->contentsRect().width());
        QVERIFY(zq_save_screen(w(), screen_name("calmain_day_selected")));

        // The measurement list: nothing over its empty part; over a row, edit
        // and delete, its selection left as it was.
        ZQTreeWidgetQt* list = m_f.tree("measurementList");
        // Five pixels in and two above the lower edge, which is below the two weigh-ins. The next
        // check makes sure that no row is there.
        const QPoint empty(5, list->viewport()->height() - 2);
        QVERIFY(!list->itemAt(empty));
        w()->on_measurementList_customContextMenuRequested(empty);
        QVERIFY(!QApplication::activePopupWidget());
        // A miss does not make this list the one last used: it is still the day table from the
        // menu before.
        QCOMPARE(w()->last_list(), static_cast<QWidget*>(day()));
        // The next callback appends to the same list of names, so those of the first menu have to
        // go.
        offered.clear();
        QTimer::singleShot(0, [&] {
            if (QMenu* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : m->actions())
                    offered << a->objectName();
                m->close();
            }
        });
        const int selected = list->m_selected.size();
        w()->on_measurementList_customContextMenuRequested(list->visualItemRect(list->topLevelItem(1)).center());
        QCOMPARE(offered.join('|'), QString("actionEdit|actionDelete"));
        QCOMPARE(w()->last_list(), static_cast<QWidget*>(list));
        // Unlike the day table, this list keeps its selection when the menu opens over a row. Only
        // the list last used changes.
        QCOMPARE(list->m_selected.size(), selected);
    }

    void a_measurement_edit_is_committed()
    {
        ZQTreeWidgetQt* list = m_f.tree("measurementList");
        QCOMPARE(list->topLevelItemCount(), 2);
        bool opened = false;
        when_modal<QDialog>([&](QDialog* d) {
            opened = true;
            // Changed while the editor is open and left uncommitted, so that the window has
            // something to commit once the editor has closed.
            m_f.mgr().find_measurement(m_f.weighIn)->set_value(81000);
            d->close();
        });
        // Sent by hand in place of a double click. It returns after the editor has closed, so the
        // label can be read at once.
        emit list->idActivated(ZQId(m_f.weighIn, -1, -1));
        QVERIFY(opened);
        QCOMPARE(undo(), QString("Measurement Edited"));
        // Selection copies follow the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->topLevelItem(1)).center());
        // The window keeps its own copy of the list's selection. The check retries, because the
        // copy may follow a little after the click.
        QTRY_COMPARE(w()->measurement_selection().first_id(), m_f.secondWeighIn);
        QCOMPARE(w()->last_list(), static_cast<QWidget*>(list));
    }

    void the_summary_charts_each_row_once()
    {
        // A week of days to chart.
        for (int d = 1; d < 7; ++d)
            QVERIFY(m_f.z.record(*m_f.mgr().find_input(m_f.soup), cal_day(-d, 12, 40), m_f.lunch, 1 + d % 3));
        // Six earlier days get soup at 12:40 in quantities 2, 3, 1, 2, 3, 1, from 1 + d % 3, and
        // the fixture's own day makes the seventh.
        QVERIFY(m_f.z.commit("Week"));
        QVERIFY(m_f.go_tab(ZQCalMainQt::SummaryTab));
        ZQTableWidgetQt* t = m_f.table("summaryTable");
        QVERIFY(t->rowCount() >= 2 && t->columnCount() >= 1);
        // Clears whatever was selected before, so the counts below come from the ranges set here.
        t->clearSelection();
        // Up to two cells of row 0 are selected, and they must count as one row. With a single
        // column the range shrinks to that column, as min(1, 0) is 0.
        t->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, std::min(1, t->columnCount() - 1)), true);
        QCOMPARE(w()->summary_rows().size(), 1);
        QVERIFY(!w()->summary_graph()->items().isEmpty());
        // Adds row 1 to the existing selection instead of replacing it, hence 2 rows.
        t->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 0), true);
        QCOMPARE(w()->summary_rows().size(), 2);
        QVERIFY(zq_save_screen(w(), screen_name("calmain_summary_charted")));
    }

    void recording_starts_with_the_right_flags_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("hoursAhead");
        QTest::addColumn<bool>("planned");
        QTest::addColumn<bool>("notToday");
        QTest::newRow("3 hours ahead") << 0 << 3 << false << false;
        // The limit for a planned record lies between the 3 hours of the row above and the 5 hours
        // here. A planned record counts as not today even though its date is today.
        QTest::newRow("5 hours ahead") << 0 << 5 << true << true;
        QTest::newRow("yesterday") << -1 << 0 << false << true;
    }
    void recording_starts_with_the_right_flags()
    {
        QFETCH(int, days);
        QFETCH(int, hoursAhead);
        QFETCH(bool, planned);
        QFETCH(bool, notToday);
        // The meal's time lies the given hours after 10:20, the time passed to add_meal: 13:20 for
        // 3 hours and 15:20 for 5.
        ZQDMeal* meal = m_f.z.slot("Snack", 10 + hoursAhead, 20);
        QVERIFY(meal);
        QVERIFY(m_f.z.commit("Snack"));
        // The seen flags start as the opposite of what is expected, so a picker that never opens
        // cannot pass by chance.
        bool seen = false, seenPlanned = !planned, seenNotToday = !notToday;
        int holds = -1;
        when_modal<ZQDInputSelectQt>([&](ZQDInputSelectQt* d) {
            seen = true;
            seenPlanned = w()->record_mgr()->planned();
            seenNotToday = w()->record_mgr()->not_today();
            // Read while the picker is open. One hold means that the window's updates are paused
            // until the recording has ended.
            holds = w()->update_holds();
            d->close();
        });
        w()->add_meal(meal->id(), cal_day(days, 10, 20));
        QVERIFY(seen);
        QCOMPARE(seenPlanned, planned);
        QCOMPARE(seenNotToday, notToday);
        QCOMPARE(holds, 1);
        // The picker's Cancel ended the flow: the window updates again.
        QTRY_COMPARE(w()->update_holds(), 0);
    }

    void an_item_is_recorded_on_its_day_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("notToday");
        QTest::newRow("today") << 0 << false;
        // Tomorrow is not today but, unlike a meal five hours ahead, it is not planned either: the
        // test expects planned to be off in all three rows.
        QTest::newRow("tomorrow") << 1 << true;
        QTest::newRow("yesterday") << -1 << true;
    }
    void an_item_is_recorded_on_its_day()
    {
        QFETCH(int, days);
        QFETCH(bool, notToday);
        // The flags start with the wrong answers here too, so each has to be read from the manager
        // to pass.
        bool asked = false, seenPlanned = true, seenNotToday = !notToday;
        int input = -1;
        when_modal<ZQDMealSelectQt>([&](ZQDMealSelectQt* d) {
            asked = true;
            seenPlanned = w()->record_mgr()->planned();
            seenNotToday = w()->record_mgr()->not_today();
            input = w()->record_mgr()->input_id();
            d->close();
        });
        // The food and the quantity are given but the meal is not, so the window has to ask for
        // it.
        w()->add_input(m_f.soup, 2, cal_day(days, 9));
        QVERIFY(asked);
        QCOMPARE(input, m_f.soup);
        QVERIFY(!seenPlanned);
        QCOMPARE(seenNotToday, notToday);
        // The page moves to the item's day and keeps the hour 9 passed in, although the meal
        // choice was closed without an answer.
        QCOMPARE(m_f.mgr().day_page().date().to_time_t(), cal_day(days, 9).to_time_t());
        // The hold may be released a little after the dialog has closed, so the check retries.
        QTRY_COMPARE(w()->update_holds(), 0);
    }

    void a_done_note_starts_a_record_with_its_text()
    {
        QCOMPARE(m_f.z.db->add_note("Pea soup"), int(ZQErrC_ok));
        // The note just added is the last one in the database.
        const int note = m_f.z.db->note_at(m_f.z.db->note_count() - 1)->id();
        // The toolbar is connected to the fixture's database before the note is reported as done.
        QCOMPARE(w()->get_notes_toolbar()->set_database(m_f.z.db.get()), int(ZQErrC_ok));
        QString text;
        when_modal<QDialog>([&](QDialog* d) {
            // Read while the recording screen is open: the note's text must already be in the flow
            // when the user first sees it.
            text = QString::fromStdString(w()->record_mgr()->text());
            d->close();
        });
        w()->note_done(note);
        QCOMPARE(text, QString("Pea soup"));
        // A deleted note may still be found with the state D, so either outcome counts as gone.
        // The note is used up even though the recording was closed without a record.
        QVERIFY(!m_f.z.db->find_note(note) || m_f.z.db->find_note(note)->state() == 'D');
    }

    void a_one_off_daily_record_opens_its_values_and_a_cancel_restores_them()
    {
        // A record in the daily slot today with its own item.
        const int daily = m_f.mgr().daily_meal_id();
        ZQDInput* food = m_f.mgr().find_input(m_f.soup);
        // Recorded at 00:30 with a quantity of 1, two values that differ from what the editor
        // writes later.
        ZQDRecord* r = m_f.z.record(*food, cal_day(0, 0, 30), daily, 1);
        QVERIFY(r);
        const int id = r->id();
        // With an item of its own, the record is opened again for editing. A record of a stored
        // food in such a slot is removed instead, as the next test shows.
        QVERIFY(one_off(id));
        bool edited = false;
        const int journal = m_f.journal_count();
        const ZQDateSlot time = m_f.mgr().find_record(id)->time_slot();
        when_modal<ZQDValueEditQt>([&](ZQDValueEditQt* d) {
            edited = true;
            // What the editor writes at once, then Cancel.
            ZQDRecord* r = m_f.mgr().find_record(id);
            // Written straight into the live record, not into a copy. Cancel therefore has to put
            // the old values back, and closing the editor is not enough.
            r->set_quantity(7);
            r->set_time_slot(ZQDateSlot(cal_day(0, 3)));
            QVERIFY(QMetaObject::invokeMethod(d, "cancel_pressed"));
        });
        w()->add_meal(daily, cal_day(0));
        QVERIFY(edited);
        // The count was taken after the one-off item was committed, so an equal count means that
        // the cancelled edit wrote nothing to the journal.
        QCOMPARE(m_f.journal_count(), journal);
        QVERIFY(undo() != QString("Add Entry"));
        QVERIFY(!w()->feedback_timer()->isActive());
        QCOMPARE(m_f.mgr().find_record(id)->time_slot().start().to_time_t(), time.start().to_time_t());
        QCOMPARE(m_f.mgr().find_record(id)->quantity(), 1.0);
        QCOMPARE(w()->highlight(), 0);
        // Compared without a retry: in this flow the hold has to be gone by the time add_meal
        // returns.
        QCOMPARE(w()->update_holds(), 0);
        QVERIFY(undo() != QString("Add Entry"));
    }

    void a_day_record_of_a_stored_food_is_cleaned_up()
    {
        const int dayMeal = m_f.mgr().day_meal_id();
        // A stored food in the slot for the whole day, which is meant to hold a record with values
        // of its own.
        ZQDRecord* r = m_f.z.record(*m_f.mgr().find_input(m_f.toast), cal_day(0, 1), dayMeal, 1);
        QVERIFY(r && m_f.z.commit("Day record"));
        const int id = r->id();
        // A new record is started: the whole day's values asked for, the update held.
        bool asked = false;
        int holds = -1;
        when_modal<QDialog>([&](QDialog* d) {
            // True only for the value editor, so another dialog opening here would fail the check
            // below.
            asked = qobject_cast<ZQDValueEditQt*>(d) != nullptr;
            holds = w()->update_holds();
            d->close();
        });
        w()->add_meal(dayMeal, cal_day(0));
        // The old record is either gone or still found with the state D, and both mean deleted.
        QVERIFY(!m_f.mgr().find_record(id) || m_f.mgr().find_record(id)->state() == 'D');
        // Searched for in the list of operations, since the cleaning up need not be the newest
        // one.
        QVERIFY(m_f.z.operations(6).contains("Clean Up"));
        QVERIFY(asked);
        QCOMPARE(holds, 1);
        QTRY_COMPARE(w()->update_holds(), 0);
    }

    void nothing_missing_changes_nothing()
    {
        const QString before = QString::fromStdString(m_f.mgr().day_page().date().format("%a %d %b %Y"));
        // Called with no meal. With no record missing, the day stays where it is and no row is
        // highlighted.
        w()->go_missing(-1);
        QCOMPARE(QString::fromStdString(m_f.mgr().day_page().date().format("%a %d %b %Y")), before);
        QCOMPARE(w()->highlight(), 0);
    }

    void a_new_record_is_shown_and_committed_data()
    {
        QTest::addColumn<int>("tab");
        // The tab expected afterwards. From My Foods the window goes to the day tab to show the
        // record, while the home page shows it itself and stays.
        QTest::addColumn<int>("then");
        QTest::newRow("from my foods") << int(ZQCalMainQt::FoodTab) << int(ZQCalMainQt::DayTab);
        QTest::newRow("from home") << int(ZQCalMainQt::HomeTab) << int(ZQCalMainQt::HomeTab);
    }
    void a_new_record_is_shown_and_committed()
    {
        QFETCH(int, tab);
        QFETCH(int, then);
        QVERIFY(m_f.go_tab(tab));
        // Left uncommitted, so that new_record has a change to store as "Add Entry". Marking a
        // record without such a change commits nothing, as the redraw test shows.
        m_f.mgr().find_record(m_f.soupRecord)->set_quantity(4);
        const int width = w()->width();
        w()->new_record(m_f.soupRecord);
        QCOMPARE(m_f.tabs()->currentIndex(), then);
        QCOMPARE(w()->highlight(), m_f.soupRecord);
        QCOMPARE(w()->home_page()->focus_record(), m_f.soupRecord);
        // The tab's change of controls leaves the window as wide as it was.
        QCOMPARE(w()->width(), width);
        QCOMPARE(undo(), QString("Add Entry"));
        if (then == ZQCalMainQt::DayTab) {
            // Another row is selected before the picture, so that it shows the highlight of the
            // new record and the selection side by side.
            QVERIFY(m_f.go_tab(ZQCalMainQt::DayTab));
            click(m_f.record_row(m_f.toastRecord), ZQCalMainQt::NameColumn);
            QVERIFY(zq_save_screen(w(), screen_name("calmain_day_new_record")));
        }
    }

    void a_new_record_offers_feedback_once_nothing_is_missing_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("nothing missing") << false;
        QTest::newRow("yesterday's breakfast missing") << true;
    }
    void a_new_record_offers_feedback_once_nothing_is_missing()
    {
        QFETCH(bool, missing);
        if (missing) {
            // With the check on, a breakfast recorded two days ago and one today leave yesterday's
            // as the gap that first_missing_record finds.
            m_f.mgr().find_meal(m_f.breakfast)->set_check(true);
            QVERIFY(m_f.z.record(*m_f.mgr().find_input(m_f.toast), cal_day(-2, 7, 40), m_f.breakfast, 1) &&
                    m_f.z.commit("Two days ago"));
        }
        ZQDate found;
        int meal = -1;
        m_f.mgr().first_missing_record(found, meal);
        // Makes sure the setup did what the row says before the window is tested against it.
        QCOMPARE(found.is_valid(), missing);
        // The prompt is due.
        QCOMPARE(ZQParam::instance()->set_system(ZQFeedbackQt::DateKey, cal_day(-5).format(ZQFeedbackQt::DatePattern)),
                 int(ZQErrC_ok));
        QTimer* timer = w()->feedback_timer();
        QVERIFY(!timer->isActive());
        // Gives new_record a change to commit, so that the flow runs as it does for a real entry.
        m_f.mgr().find_record(m_f.soupRecord)->set_quantity(3);
        w()->new_record(m_f.soupRecord);
        QCOMPARE(undo(), QString("Add Entry"));
        // The prompt waits until no record is missing, so a user who still has gaps to fill is not
        // asked for feedback.
        QCOMPARE(timer->isActive(), !missing);
        QVERIFY(timer->isSingleShot());
        QCOMPARE(timer->interval(), 1000);
        if (!missing) {
            bool prompted = false;
            // Looks every 10 ms, because the prompt comes from the window's timer one second later
            // and not from a call that the test makes.
            QTimer look;
            connect(&look, &QTimer::timeout, [&] {
                if (ZQFeedbackQt* d = qobject_cast<ZQFeedbackQt*>(QApplication::activeModalWidget())) {
                    prompted = true;
                    d->close();
                }
            });
            look.start(10);
            // Waits for the prompt to have been seen and also to be closed, so it is not left open
            // for the next test.
            QVERIFY(wait_for([&] { return prompted && !QApplication::activeModalWidget(); }));
        }
        // The setting belongs to a shared instance and not to the fixture, so it is cleared to
        // keep the prompt from falling due in later tests.
        QCOMPARE(ZQParam::instance()->set_system(ZQFeedbackQt::DateKey, ""), int(ZQErrC_ok));
    }

    void a_measurement_button_without_an_action_does_nothing()
    {
        QPushButton button("Weigh");
        connect(&button, &QPushButton::clicked, w(), &ZQCalMainQt::record_measurement);
        // With no action set, a click has nothing to record: it opens no screen and writes nothing
        // to the journal.
        w()->set_measurement_action(nullptr);
        const int journal = m_f.journal_count();
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(m_f.journal_count(), journal);
        // An action of the day menu records its target.
        QVERIFY(!w()->measurement_actions().empty());
        bool asked = false;
        when_modal<QDialog>([&](QDialog* d) {
            asked = true;
            d->close();
        });
        // Triggering an entry of the day menu supplies the action that the button above lacked, so
        // this time a screen opens.
        w()->measurement_actions().front()->trigger();
        QVERIFY(asked);
    }
    void pictures_at_125()
    {
        // Both tests save pictures and are named as text, so the strings have to follow any
        // renaming of the slots. A result of 0 is success.
        QCOMPARE(run_at_scale_125("a_new_record_is_shown_and_committed"), 0);
        QCOMPARE(run_at_scale_125("the_summary_charts_each_row_once"), 0);
    }
};

// The includes after this line have to follow the class: the .moc holds the meta-object code of a
// class declared in this source file.
QTEST_MAIN(TestCalMainRecord)
#include "tst_calmainrecord.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
