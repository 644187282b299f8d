/*
 * Drives the calorie main window through Qt Test and checks what a user would see: enabled
 * commands, visible fields, list contents, the shown day and saved pictures. Each test gets a
 * started database with one filled day, adds what further data it needs, then opens the window and
 * works it through tabs, actions and typed text. Data goes in before the window opens, so the
 * first fill already shows it. Screens that block are handled by a callback installed before the
 * call that opens them. The window's update count, the undo label and the journal count tell
 * whether an action redrew or committed something.
 */
#include "tests/LibZuvor/qt/cal/CalMainTest.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQAppPageQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQWidgetContainerQt.h"
#include "LibZuvor/qt/cal/ZQDCalHomePageQt.h"
#include "LibZuvor/qt/cal/ZQDCalUserQt.h"
#include "LibZuvor/zuvor/cal/ZQNuttab.h"

#include <QComboBox>
#include <QScreen>
#include <QLineEdit>
#include <QMenu>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// supplies the rows for the slot named without that ending, and init and cleanup run around each
// row, so no row inherits the window or the records of the one before.
class TestCalMainQt : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    // Members are destroyed in reverse order, so the fixture goes before the closings and the home
    // folder it was started with. Keep it declared last.
    EditorClosings m_closings;
    CalMainFixture m_f;

    // Read from the fixture on each call, so it follows the window when a test closes it and opens
    // it again.
    ZQCalMainQt* w() { return m_f.window.get(); }
    QString shown_day()
    {
        // The stored seconds are read as UTC to keep the result independent of the machine's time
        // zone. In local time at UTC+13, a day held as 12:00 would read as 01:00 on the next date.
        return QDateTime::fromSecsSinceEpoch(m_f.mgr().day_page().date().to_time_t(), Qt::UTC).toString("yyyy-MM-dd");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Registering the type by name lets a ZQDate travel through queued signals and be recorded
        // from them. The string has to match the spelling used in the signal signatures.
        qRegisterMetaType<ZQDate>("ZQDate");
        QVERIFY(m_home.set_up("tst_calmainqt"));
    }
    void init()
    {
        QVERIFY(cal_screen_test_start(m_f.z, m_home, m_closings));
        // The database has to be started before there is anything to fill. The window is left for
        // each test to open, because several of them add records, plans or a food database first.
        QVERIFY(m_f.fill_day());
    }
    void cleanup()
    {
        // The window goes first, while the manager and database it displays still exist. Qt Test
        // calls cleanup after a failed test too, so a window left open by an early return is
        // closed here.
        m_f.close_window();
        cal_screen_test_end(m_f.z);
    }

    void each_tab_enables_its_commands_data()
    {
        // "e" enabled, "-" disabled: add/edit/delete/details, copy, add to day,
        // add to My Foods, find, the day moves, the home action.
        QTest::addColumn<int>("tab");
        // One letter for each group in the order the test builds them, so a new group needs a
        // letter in each row. For the day tab, "ee---e-" reads: editing and copy on; add to day,
        // add to My Foods and find off; the day moves on; the home action off.
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("dateShown");
        QTest::addColumn<bool>("searchShown");
        QTest::addColumn<QString>("copy");
        QTest::newRow("home") << int(ZQCalMainQt::HomeTab) << "ee---ee" << true << false << "Copy";
        QTest::newRow("day") << int(ZQCalMainQt::DayTab) << "ee---e-" << true << false << "Copy";
        QTest::newRow("my foods") << int(ZQCalMainQt::FoodTab) << "eee-e--" << false << true << "Copy";
        QTest::newRow("food database") << int(ZQCalMainQt::FoodDBTab) << "-e-ee--" << false << true
                                       << "Copy to My Foods";
        QTest::newRow("exercise") << int(ZQCalMainQt::ExerciseTab) << "eee-e--" << false << true << "Copy";
        QTest::newRow("summary") << int(ZQCalMainQt::SummaryTab) << "-------" << false << false << "Copy";
    }
    void each_tab_enables_its_commands()
    {
        QFETCH(int, tab);
        QFETCH(QString, enabled);
        QFETCH(bool, dateShown);
        QFETCH(bool, searchShown);
        QFETCH(QString, copy);
        QVERIFY(m_f.open_window());
        // From another tab, so that the change is a change.
        QVERIFY(m_f.go_tab(tab == ZQCalMainQt::FoodDBTab ? ZQCalMainQt::SummaryTab : ZQCalMainQt::FoodDBTab));
        QVERIFY(m_f.go_tab(tab));
                // The first action speaks for its group and the inner compare holds the others to
                // it. A group that is half enabled therefore fails there instead of hiding behind
                // one letter.
                const std::vector<std::vector<QAction*>> groups{
            {m_f.act("actionAdd"), m_f.act("actionEdit"), m_f.act("actionDelete"), m_f.act("actionDetails")},
            {m_f.act("actionCopy")},
            {m_f.act("actionAddZuvor")},
            {m_f.act("actionAddMyFood")},
            {m_f.act("actionFind")},
            {m_f.act("actionToday"), m_f.act("actionNextDay"), m_f.act("actionLastDay"), m_f.act("actionGoDate")},
            {w()->home_action()}};
        QString seen;
        for (const auto& g : groups) {
            const bool on = g.front()->isEnabled();
            for (QAction* a : g)
                QCOMPARE(a->isEnabled(), on);
            seen += on ? 'e' : '-';
        }
        QCOMPARE(seen, enabled);
        // The loop below would pass over an empty menu without checking anything, so the
        // measurement entries are required to exist first.
        QVERIFY(!w()->measurement_actions().empty());
        for (QAction* a : w()->day_menu()->actions())
            QCOMPARE(a->isEnabled(), dateShown);
        // isVisible is true only when all parents are shown as well, so these checks depend on the
        // window really being open and not just built.
        QCOMPARE(w()->date_field()->isVisible(), dateShown);
        QCOMPARE(w()->search_field()->isVisible(), searchShown);
        for (QWidget* c : w()->list_controls())
            QCOMPARE(c->isVisible(), searchShown);
        // Except for the food database row, the test arrives here from the food database tab,
        // where the action reads "Copy to My Foods". Finding "Copy" therefore shows that the text
        // is put back, not merely that it was never changed.
        QCOMPARE(m_f.act("actionCopy")->text(), copy);
        QCOMPARE(m_f.act("actionCopy")->toolTip(),
                 QString(tab == ZQCalMainQt::FoodDBTab ? "Copy this food from the database to My Foods"
                                                       : "Copy this entry."));
    }

    void without_a_file_a_tab_change_changes_nothing()
    {
        // An object built from its type name alone, with no database started in it. It is declared
        // before the window that points at it, so the window is destroyed first.
        ZQZuvor unloaded(ZQZuvor::TypeName);
        std::unique_ptr<ZQCalMainQt> window(new ZQCalMainQt(&unloaded));
                // The states the window is built with, taken before the tab changes. They are the
                // opposite of what the food database tab sets when a file is loaded, where add to
                // My Foods is on and the day moves are off.
                QCOMPARE(window->findChild<QAction*>("actionAddMyFood")->isEnabled(), false);
        QCOMPARE(window->findChild<QAction*>("actionToday")->isEnabled(), true);
        window->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(ZQCalMainQt::FoodDBTab);
        QCOMPARE(window->findChild<QAction*>("actionCopy")->text(), QString("Copy"));
        // Both actions keep their built states, so the tab change stopped before it reached the
        // commands. The buttons would have swapped if it had run in full.
        QCOMPARE(window->findChild<QAction*>("actionAddMyFood")->isEnabled(), false);
        QCOMPARE(window->findChild<QAction*>("actionToday")->isEnabled(), true);
    }

    void the_tab_comes_back_with_the_window()
    {
        QVERIFY(m_f.open_window());
        QVERIFY(m_f.go_tab(ZQCalMainQt::ExerciseTab));
        m_f.close_window();
        QVERIFY(m_f.open_window());
        QCOMPARE(m_f.tabs()->currentIndex(), int(ZQCalMainQt::ExerciseTab));
        // The index alone is not enough: the fields must also match the restored tab. The exercise
        // tab shows the search field and hides the date, so the work of a tab change has to run
        // for a restored tab too.
        QVERIFY(w()->search_field()->isVisible());
        QVERIFY(!w()->date_field()->isVisible());
    }

    void the_day_moves_data()
    {
        QTest::addColumn<QString>("from");
        // Either a plain word for an action, or a prefix and a value: "field:" text is typed into
        // the date field and "chosen:" is handed over as a picked date. The test cuts the prefixes
        // off by their lengths, 6 and 7.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("to");
        QTest::newRow("next over the year's end") << "2026-12-31" << "next" << "2027-01-01";
        // 2028 is a leap year, so the day before 1 March is the 29th. The next row uses 2027,
        // where it is the 28th.
        QTest::newRow("last into a leap February") << "2028-03-01" << "last" << "2028-02-29";
        QTest::newRow("last into a February") << "2027-03-01" << "last" << "2027-02-28";
        // Today is 2026-03-10 for these tests, whatever the machine's clock says. The expression
        // row relies on the same day, as "tomorrow" must give 2026-03-11.
        QTest::newRow("today") << "2026-05-20" << "today" << "2026-03-10";
        QTest::newRow("typed date") << "2026-03-10" << "field:2026-04-02" << "2026-04-02";
        QTest::newRow("typed expression") << "2026-03-10" << "field:tomorrow" << "2026-03-11";
        // Text that cannot be read as a day leaves the shown day alone. With from and to equal,
        // the test asks for no extra update either.
        QTest::newRow("typed nonsense") << "2026-03-10" << "field:no such day" << "2026-03-10";
        QTest::newRow("chosen") << "2026-03-10" << "chosen:2026-06-30" << "2026-06-30";
    }
    void the_day_moves()
    {
        QFETCH(QString, from);
        QFETCH(QString, how);
        QFETCH(QString, to);
        // Set on the manager before the window exists, so the window has to open on this day
        // rather than on today.
        QCOMPARE(m_f.mgr().show_day(ZQDate((from + " 12:00").toStdString())), int(ZQErrC_ok));
        QVERIFY(m_f.open_window());
        QCOMPARE(shown_day(), from);
        const int steps = w()->update_step_count();
        if (how == "next")
            m_f.act("actionNextDay")->trigger();
        else if (how == "last")
            m_f.act("actionLastDay")->trigger();
        else if (how == "today")
            m_f.act("actionToday")->trigger();
        else if (how.startsWith("field:")) {
            // mid(6) leaves what follows "field:", so "field:tomorrow" types "tomorrow". The
            // Return key is what hands the text over.
            retype(w()->date_field(), how.mid(6));
            QTest::keyClick(w()->date_field(), Qt::Key_Return);
        } else {
            // Calls the slot directly with a picked date, so no chooser has to be worked.
            // "chosen:2026-06-30" loses 7 characters and becomes "2026-06-30 12:00". Any code not
            // matched above ends up here as well.
            w()->date_browsed(ZQDate((how.mid(7) + " 12:00").toStdString()));
        }
        QCOMPARE(shown_day(), to);
        // Each way of moving has to land on noon, also a typed date that carries no time of its
        // own. Noon keeps the day clear of both its borders.
        QCOMPARE(QDateTime::fromSecsSinceEpoch(m_f.mgr().day_page().date().to_time_t(), Qt::UTC).toString("HH:mm"), QString("12:00"));
        // Compared as greater, not as one more, because other updates may be counted in between.
        if (to != from)
            QVERIFY(w()->update_step_count() > steps);
        // The field shows the day once it is left.
        m_f.table("dayTable")->setFocus();
        // Runs the update at once instead of waiting for one to fall due. After "tomorrow" was
        // typed, the field must then read "Wed 11 Mar 2026" and no longer the typed word.
        QVERIFY(w()->update_now() == ZQErrC_ok);
        QCOMPARE(w()->date_field()->text(),
                 QString::fromStdString(m_f.mgr().day_page().date().format("%a %d %b %Y")));
    }

    void the_application_page_lists_the_screens()
    {
        QVERIFY(m_f.open_window());
        const std::vector<ZQAppPageItem> items = w()->app_page_items();
        QStringList titles;
        for (const ZQAppPageItem& i : items)
            titles << QString::fromStdString(i.m_title);
        // The order matters, since the checks below pick entries by index: 2 is Day, 4 the tracker
        // and 9 the note. The empty title between the two bars is entry 8, the spacer.
        QCOMPARE(titles.join('|'), QString("Targets|Meals|Day|Weight Goal|Activity Tracker|Daily Record|Fasting|"
                                           "User Details||Quick Note"));
        QCOMPARE(items[2].m_menu, w()->day_menu());
        QVERIFY(items[8].is_spacer());
        QCOMPARE(items[9].m_icon, std::string(":/LibGui/images/32/Jot.png"));
        QVERIFY(!QIcon(QString::fromStdString(items[9].m_icon)).isNull());
        // The leading 1 is what Qt's SLOT macro puts before a slot's signature. The string is
        // matched by text, so renaming the slot breaks the entry without a compile error.
        QCOMPARE(items[4].m_member, std::string("1show_tracker()"));
        // The page itself opens over the window with those entries.
        bool shown = false;
        // Installed before the page is opened, because the call that opens it returns only after
        // the page has closed. The work on the page happens inside that call.
        when_modal<ZQAppPageQt>([&](ZQAppPageQt* page) {
            QStringList listed;
            for (const ZQAppPageItem& i : page->items())
                listed << QString::fromStdString(i.m_title);
            shown = listed.contains("Activity Tracker") && listed.contains("Quick Note");
            QVERIFY(zq_save_screen(page, screen_name("calmain_app_page")));
            page->close_pressed();
        });
        w()->appButton_pressed();
        // Still false if the page never came up or lacked one of the two titles, since the
        // callback is the one place that sets it.
        QVERIFY(shown);
    }

    void each_entry_opens_its_screen_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("title");
        // Empty means that the opener commits nothing itself, and the undo label must then be the
        // one from before.
        QTest::addColumn<QString>("operation"); // what the window commits once it has closed
        QTest::addColumn<bool>("updates");
        QTest::newRow("targets") << "on_actionTargets_triggered" << "Targets" << "" << true;
        QTest::newRow("meals") << "on_actionMeals_triggered" << "Meals" << "" << true;
        QTest::newRow("user details") << "on_actionUserDetails_triggered" << "Your Details" << "User Details"
                                      << true;
        QTest::newRow("weight goal") << "show_goal" << "Weight Goal" << "Weight Goal" << true;
        // False means that no update is asked for, not that one is forbidden: the test skips the
        // check for such rows.
        QTest::newRow("tracker") << "show_tracker" << "Tracker" << "Tracker" << false;
        QTest::newRow("daily record") << "show_daily" << "Daily Record" << "Daily Record" << false;
        QTest::newRow("fasting") << "show_fasting" << "Fasting" << "Fasting" << true;
    }
    void each_entry_opens_its_screen()
    {
        QFETCH(QString, slot);
        QFETCH(QString, title);
        QFETCH(QString, operation);
        QFETCH(bool, updates);
        if (slot == "show_fasting") {
            // A plan as a user keeps one: two fast days of at most 600 kcal.
            m_f.mgr().fast_for_edit().set_days({1, 4});
            m_f.mgr().fast_for_edit().set_energy(kcal(600));
            QVERIFY(m_f.z.commit("Fasting"));
        }
        QVERIFY(m_f.open_window());
        QVERIFY(m_f.go_tab(ZQCalMainQt::FoodTab));
        retype(w()->search_field(), "xyz");
        // Taken after the fasting plan was committed and just before the screen opens, so it names
        // the last operation of the setup.
        const QString before = QString::fromStdString(m_f.z.db->undo_label());
        QString seen;
        int stepsWhileOpen = -1;
        when_modal<QDialog>([&](QDialog* d) {
            seen = d->windowTitle();
            // Counted while the screen is open, so updates from opening the window, changing the
            // tab or typing the search do not pass for the update expected after closing.
            stepsWhileOpen = w()->update_step_count();
            // A change the screen leaves for its opener to commit.
            if (!operation.isEmpty())
                m_f.mgr().find_record(m_f.toastRecord)->set_quantity(3);
            // The row's name becomes part of the picture's name with its spaces replaced: "weight
            // goal" gives calmain_opens_weight_goal.
            QVERIFY(zq_save_screen(d, screen_name("calmain_opens_" + QString(QTest::currentDataTag()).replace(' ', '_'))));
            d->close();
        });
        // Called by name, so the result is false when no such slot exists. Within one thread the
        // call is direct and returns after the screen has closed, which is why the values seen can
        // be compared next.
        QVERIFY(QMetaObject::invokeMethod(w(), slot.toLatin1().constData()));
        QCOMPARE(seen, title);
        // The screens behind menu actions clear the "xyz" typed earlier. The show_ slots are left
        // out of this check.
        if (slot.startsWith("on_action"))
            QCOMPARE(w()->search_field()->text(), QString());
        QCOMPARE(QString::fromStdString(m_f.z.db->undo_label()), operation.isEmpty() ? before : operation);
        // (A timer's step may come too, so only the wanted one is checked.)
        if (updates)
            QVERIFY(w()->update_step_count() > stepsWhileOpen);
    }

    void the_day_tab_shows_the_records_and_measurements()
    {
        QVERIFY(m_f.open_window());
        QVERIFY(m_f.go_tab(ZQCalMainQt::DayTab));
        ZQTableWidgetQt* t = m_f.table("dayTable");
        const int b = m_f.day_row("Breakfast"), l = m_f.day_row("Lunch"), k = m_f.day_row("Walk");
        // Rows are looked up by record id and compared with their headings: each record has to
        // stand directly below the meal or exercise it belongs to. On a failure all six row
        // numbers are printed.
        const int toast = m_f.record_row(m_f.toastRecord), soup = m_f.record_row(m_f.soupRecord),
                  walking = m_f.record_row(m_f.walkRecord);
        QVERIFY(b >= 0 && l >= 0 && k >= 0);
        QVERIFY2(toast == b + 1 && soup == l + 1 && walking == k + 1,
                 qPrintable(QString("%1 %2 %3 %4 %5 %6").arg(b).arg(toast).arg(l).arg(soup).arg(k).arg(walking)));
        // A heading row carries the id of its meal, not of a record. Code that takes an id from
        // this table has to tell the two apart.
        QCOMPARE(m_f.row_id(b, 1), m_f.breakfast);
        // Each cell of a record's row carries the record's id, so a click in any column leads to
        // the same record.
        for (int c = 0; c < t->columnCount(); ++c)
            QCOMPARE(m_f.row_id(toast, c), m_f.toastRecord);
        QCOMPARE(m_f.row_id(soup), m_f.soupRecord);
        QCOMPARE(m_f.row_id(walking), m_f.walkRecord);
        QCOMPARE(t->item(toast, 0)->text(), QString("2"));
        QCOMPARE(t->item(soup, 0)->text(), QString("1.5"));
        // The quantity cell can be edited in place while the cell next to it cannot.
        QVERIFY(t->item(toast, 0)->flags() & Qt::ItemIsEditable);
        QVERIFY(!(t->item(toast, 1)->flags() & Qt::ItemIsEditable));
        QCOMPARE(t->horizontalHeaderItem(ZQCalMainQt::FirstTargetColumn)->text(), QString("Energy"));
        // The walk is the last of the three groups, so a total below it stands below all the
        // records.
        QVERIFY(m_f.day_row("Total") > walking);
        ZQTreeWidgetQt* m = m_f.tree("measurementList");
        QCOMPARE(m->topLevelItemCount(), 2);
        // The two weigh-ins are told apart by id, since both are of the same kind. Their order in
        // the list is part of the check.
        QCOMPARE(ZQTreeWidgetQt::item_id(m->topLevelItem(0)).m_id, m_f.weighIn);
        QCOMPARE(ZQTreeWidgetQt::item_id(m->topLevelItem(1)).m_id, m_f.secondWeighIn);
        QCOMPARE(m->topLevelItem(0)->text(1), QString("Weight"));
        // Another day shows its own.
        m_f.act("actionNextDay")->trigger();
        // A row of -1 means that the record is not in the table. The records and the measurements
        // both have to follow the day.
        QCOMPARE(m_f.record_row(m_f.toastRecord), -1);
        QCOMPARE(m->topLevelItemCount(), 0);
    }

    void the_lists_follow_the_search_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("shown");
        QTest::newRow("foods, all") << int(ZQCalMainQt::FoodTab) << "" << "" << "Soup|Toast";
        // Part of a name is enough and capitals do not matter: "TOA" finds Toast.
        QTest::newRow("foods, by name") << int(ZQCalMainQt::FoodTab) << "TOA" << "" << "Toast";
        // The name Soup does not contain "soups", so this match has to come through the category.
        QTest::newRow("foods, by category") << int(ZQCalMainQt::FoodTab) << "soups" << "" << "Soup";
        QTest::newRow("foods, category box") << int(ZQCalMainQt::FoodTab) << "" << "Bread" << "Toast";
        QTest::newRow("foods, none") << int(ZQCalMainQt::FoodTab) << "zzz" << "" << "";
        QTest::newRow("exercise") << int(ZQCalMainQt::ExerciseTab) << "hill" << "" << "Hill Walking";
        // The search stays within the tab's own list: a food's name finds nothing among the
        // exercises.
        QTest::newRow("exercise, a food's name") << int(ZQCalMainQt::ExerciseTab) << "toast" << "" << "";
        QTest::newRow("food database") << int(ZQCalMainQt::FoodDBTab) << "" << "" << "Kiwi|Pear";
        QTest::newRow("food database, by name") << int(ZQCalMainQt::FoodDBTab) << "kiw" << "" << "Kiwi";
    }
    void the_lists_follow_the_search()
    {
        QFETCH(int, tab);
        QFETCH(QString, search);
        QFETCH(QString, category);
        QFETCH(QString, shown);
        if (tab == ZQCalMainQt::FoodDBTab) {
            const QString csv = QString::fromStdString(m_home.next_path()) + ".csv";
            QVERIFY(test_write_file(csv, "Cat,Name,Serve,Size,Units,Total Fat\nFruit,Kiwi,each,1,g,3\n"
                                         "Fruit,Pear,each,1,g,1\n"));
            // An ok here means that loading has begun. The rows arrive later, which is why the
            // test waits for the list further down.
            QCOMPARE(ZQNuttab::instance()->start_load(*m_f.z.db, csv.toStdString()), int(ZQErrC_ok));
        }
        QVERIFY(m_f.open_window());
        QVERIFY(m_f.go_tab(tab));
        ZQTreeWidgetQt* list = tab == ZQCalMainQt::FoodTab       ? m_f.tree("foodList")
                               : tab == ZQCalMainQt::ExerciseTab ? m_f.tree("exerciseList")
                                                                 : m_f.tree("foodDBList");
        // The food database loads on its own thread; the tab fills once it is in.
        QTRY_VERIFY_WITH_TIMEOUT(!CalMainFixture::leaf_texts(list).isEmpty(), 20000);
        // The filters go on only after the unfiltered list has filled. An empty list up to that
        // point means that nothing has loaded yet, while "zzz" empties it rightly, so waiting
        // after the filter could not tell the two apart.
        if (!category.isEmpty()) {
            QComboBox* box = w()->findChild<QComboBox*>("categoryBox");
            // findText gives -1 for an unknown text. Above 0 also rules out the first entry, so
            // choosing the category moves the box away from the top.
            QVERIFY(box->findText(category) > 0);
            box->setCurrentIndex(box->findText(category));
        }
        if (!search.isEmpty())
            retype(w()->search_field(), search);
        QCOMPARE(CalMainFixture::leaf_texts(list).join('|'), shown);
        // Names are joined by bars, so there is one more name than bars: "Soup|Toast" gives 2. The
        // empty string needs its own case, or it would count as 1.
        const int count = shown.isEmpty() ? 0 : shown.count('|') + 1;
        // The space after the number keeps 1 from matching a label that starts with 10.
        QVERIFY(w()->findChild<QLabel*>("countLabel")->text().startsWith(QString::number(count) + " "));
        // Rows without a parent are headings and are skipped. A food or exercise row must carry an
        // id the manager knows; rows of the food database are exempt, as they are not the user's
        // own inputs.
        for (QTreeWidgetItem* row : list->all_items())
            if (row->parent())
                QVERIFY(m_f.mgr().find_input(ZQTreeWidgetQt::item_id(row).m_id) || tab == ZQCalMainQt::FoodDBTab);
    }

    void some_slots_change_nothing()
    {
        QVERIFY(m_f.open_window());
        QVERIFY(m_f.go_tab(ZQCalMainQt::DayTab));
        // The journal count is the witness for a stored change, while day and tab cover what the
        // user sees. All three are read before the slots are called.
        const int journal = m_f.journal_count();
        const QString day = shown_day();
        const int tab = m_f.tabs()->currentIndex();
        w()->export_view();
        w()->fooddb_list_activated(ZQId(m_f.toast, -1, -1));
        QCOMPARE(m_f.journal_count(), journal);
        QCOMPARE(shown_day(), day);
        QCOMPARE(m_f.tabs()->currentIndex(), tab);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void a_known_energy_shows_in_every_list_and_total()
    {
        // The day holds only the two slices of toast, 100 kcal each.
        for (int id : {m_f.soupRecord, m_f.walkRecord})
            QCOMPARE(m_f.z.db->delete_object(id, ""), int(ZQErrC_ok));
        // With soup and walk gone, two slices at 100 kcal leave 200 as the one figure that the
        // day, the home page and the summary have to agree on.
        QVERIFY(m_f.z.commit("Fixture"));
        const QString csv = QString::fromStdString(m_home.next_path()) + ".csv";
        // The heading "Energy,cal" has a comma in it, so it is quoted to stay one column.
        QVERIFY(test_write_file(csv, "Cat,Name,Serve,Size,Units,\"Energy,cal\"\nFruit,Apple,each,1,g,52\n"));
        QCOMPARE(ZQNuttab::instance()->start_load(*m_f.z.db, csv.toStdString()), int(ZQErrC_ok));
        QVERIFY(m_f.open_window());

        QVERIFY(m_f.go_tab(ZQCalMainQt::FoodTab));
        QVERIFY(m_f.tree("foodList")->find_item(ZQId(m_f.toast, -1, -1)));
        // The list shows the energy of one serving, 100, and not the 200 that the day's record of
        // two slices comes to.
        QCOMPARE(m_f.tree("foodList")->find_item(ZQId(m_f.toast, -1, -1))->text(2), QString("100"));
        QVERIFY(m_f.go_tab(ZQCalMainQt::FoodDBTab));
        QTRY_VERIFY_WITH_TIMEOUT(m_f.tree("foodDBList")->topLevelItemCount() > 0, 20000);
        QString apple;
        // Found by name, because the test has no id for a food that came from the loaded file.
        for (QTreeWidgetItem* row : m_f.tree("foodDBList")->all_items())
            if (row->text(0) == "Apple")
                apple = row->text(2);
        QCOMPARE(apple, QString("52"));
        // An exercise shows its exercise energy; one of METs alone an hour of it at 79.5 kg (8 METs: 668 kcal).
        QVERIFY(m_f.go_tab(ZQCalMainQt::ExerciseTab));
        m_f.tree("exerciseList")->expandAll();
        QVERIFY(m_f.tree("exerciseList")->find_item(ZQId(m_f.walking, -1, -1)));
        QCOMPARE(m_f.tree("exerciseList")->find_item(ZQId(m_f.walking, -1, -1))->text(2), QString("200"));
        QString aerobics;
        for (QTreeWidgetItem* row : m_f.tree("exerciseList")->all_items())
            if (row->text(0) == "Aerobics")
                aerobics = row->text(1) + " / " + row->text(2);
        // Serving and energy are joined so that one compare covers both columns. The words "an
        // hour" set this figure apart from the plain 200 of the walk, which has an energy of its
        // own.
        QCOMPARE(aerobics, QString("1 session / 668 an hour"));

        QVERIFY(m_f.go_tab(ZQCalMainQt::DayTab));
        ZQTableWidgetQt* day = m_f.table("dayTable");
        const int energy = ZQCalMainQt::FirstTargetColumn;
        QCOMPARE(day->horizontalHeaderItem(energy)->text(), QString("Energy"));
        // Record, meal and day total must be equal here, because the toast is the only record
        // left. A record counted twice would show as 400 in one of them.
        for (const char* row : {"Toast 07:40", "Breakfast", "Total"}) {
            QVERIFY2(m_f.day_row(row) >= 0, row);
            QCOMPARE(day->item(m_f.day_row(row), energy)->text(), QString("200"));
        }

        QVERIFY(m_f.go_tab(ZQCalMainQt::HomeTab));
        ZQDCalHomePageQt* home = w()->home_page();
        QString homeTotal;
        for (QTreeWidgetItem* row : home->target_list()->all_items())
            if (row->text(0) == "Energy")
                homeTotal = row->text(1);
        QCOMPARE(homeTotal, QString("200"));
        // Only the beginning is fixed: the colon after 200 makes sure that the number ends there,
        // and what follows is left open.
        QVERIFY2(home->energy_label()->text().startsWith("Total: 200:"), qPrintable(home->energy_label()->text()));

        QVERIFY(m_f.go_tab(ZQCalMainQt::SummaryTab));
        ZQTableWidgetQt* summary = m_f.table("summaryTable");
        int row = -1;
        // Rows are named by the vertical header, whose items can be null, so each is tested before
        // its text is read. The row stays -1 if Energy is not listed.
        for (int r = 0; r < summary->rowCount(); ++r)
            if (summary->verticalHeaderItem(r) && summary->verticalHeaderItem(r)->text() == "Energy")
                row = r;
        QVERIFY(row >= 0 && summary->columnCount() > 0);
        // The last column is the one expected to hold the toast's day.
        QCOMPARE(summary->item(row, summary->columnCount() - 1)->text(), QString("200"));
    }

    void pictures_of_every_tab()
    {
        // Fifty foods in five categories, and a week of records for the summary.
        for (int i = 0; i < 50; ++i) {
            // Energy runs from 100 to 700 kcal in steps of seven foods, and fat from 0 to 4. Food
            // number 1 has 100 kcal and no fat; food number 7 has 700 kcal and 1 of fat.
            ZQDInput* in = m_f.z.input(true, "Food number " + std::to_string(i + 1),
                                       {{m_f.z.energy, kcal(100.0 * (i % 7 + 1))}, {m_f.z.fat, double(i % 5)}}, 100,
                                       "g");
            QVERIFY(in);
            in->set_category("Category " + std::to_string(i % 5 + 1));
            // The first 14 foods make two records a day for seven days. The division drops the
            // remainder, so i = 0 and 1 fall on today, 2 and 3 on yesterday and 13 on the sixth
            // day back; even numbers go to 8:00 and odd ones to 13:00.
            if (i < 14)
                QVERIFY(m_f.z.record(*in, cal_day(-i / 2, 8 + i % 2 * 5), m_f.breakfast));
        }
        QVERIFY(m_f.z.commit("Foods"));
        const QString csv = QString::fromStdString(m_home.next_path()) + ".csv";
        QVERIFY(test_write_file(csv, "Cat,Name,Serve,Size,Units,Total Fat,\"Energy,cal\"\n"
                                     "Fruit,Kiwi,each,75,g,0.4,46\nFruit,Pear,each,180,g,0.2,103\n"
                                     "Vegetables,Carrot,each,60,g,0.1,25\n"));
        QCOMPARE(ZQNuttab::instance()->start_load(*m_f.z.db, csv.toStdString()), int(ZQErrC_ok));
        QVERIFY(m_f.open_window());
        // Indexed by the tab's number, so the names must stay in the order of the tab constants
        // from HomeTab to SummaryTab.
        const char* names[] = {"home", "day", "foods", "fooddb", "exercise", "summary"};
        for (int tab = ZQCalMainQt::HomeTab; tab <= ZQCalMainQt::SummaryTab; ++tab) {
            QVERIFY(m_f.go_tab(tab));
            // The food database arrives from its own thread, and a picture taken before that would
            // show an empty list.
            if (tab == ZQCalMainQt::FoodDBTab)
                QTRY_VERIFY_WITH_TIMEOUT(m_f.tree("foodDBList")->topLevelItemCount() > 0, 20000);
            if (tab == ZQCalMainQt::FoodTab)
                m_f.tree("foodList")->expandAll();
            if (tab == ZQCalMainQt::FoodDBTab)
                m_f.tree("foodDBList")->expandAll();
            if (tab == ZQCalMainQt::ExerciseTab)
                m_f.tree("exerciseList")->expandAll();
            // A selected row gives the summary something to chart. The check makes sure that the
            // window took up the selection before the picture is saved.
            if (tab == ZQCalMainQt::SummaryTab) {
                QVERIFY(m_f.table("summaryTable")->rowCount() > 1);
                m_f.table("summaryTable")->selectRow(0);
                QVERIFY(w()->summary_rows().size() > 0);
            }
            QVERIFY(zq_save_screen(w(), screen_name(QString("calmain_") + names[tab])));
            // On a real display, the screen too (menus and frames that a grab leaves out).
            if (QGuiApplication::platformName() == "xcb")
                QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
                    QCoreApplication::applicationDirPath() + "/../screens/calmain_xvfb_" + names[tab] + ".png"));
        }
    }
    // Passes the test's name as text, so it has to be changed along with the slot. A result of 0
    // is success.
    void pictures_at_125() { QCOMPARE(run_at_scale_125("pictures_of_every_tab"), 0); }
};

// QTEST_MAIN supplies the main function with an application object. A class with Q_OBJECT in a
// source file needs its .moc included after it, and the second include compiles in the meta-object
// code of the shared editor support.
QTEST_MAIN(TestCalMainQt)
#include "tst_calmainqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
