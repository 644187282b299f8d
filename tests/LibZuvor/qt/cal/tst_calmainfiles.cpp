// The calorie window's file menu: the data-file commands' choosers, the
// exchange buffer, CSV exports and imports, and the preferences with the
// settings they apply on closing.
#include "tests/LibZuvor/qt/cal/CalMainTest.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQNotifySettingsQt.h"
#include "LibGui/qt/ZQSettingsQt.h"
#include "LibZuvor/qt/cal/ZQDCalSettingsQt.h"
#include "LibZuvor/zuvor/cal/ZQNuttab.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>

#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// What the window asked the file chooser; it answers the given path.
struct ChooserSeen {
    // Stays false until the window really calls the chooser, so a test can tell a chooser that
    // never came from one that was answered with an empty path.
    bool asked = false;
    ZQFileSelectQt::StandardRequest request;
    // Index of the tab that was current at the moment of the call; -1 if the chooser was not
    // called or no tab widget was given.
    int tab = -1;
};

// Puts a function in place of the file dialog, so no dialog has to be worked by hand. An empty
// path stands for a cancelled dialog. The path is copied, but seen is held by reference and must
// live as long as the chooser can be called; cleanup() takes the function out again.
void answer_chooser(ChooserSeen& seen, const std::string& path, QTabWidget* tabs)
{
    ZQFileSelectQt::set_standard_dialog([&seen, path, tabs](const ZQFileSelectQt::StandardRequest& request) {
        seen.asked = true;
        seen.request = request;
        seen.tab = tabs ? tabs->currentIndex() : -1;
        return path;
    });
}

// Finds a setting's edit by its label. The item's widget may be a container with the edit inside,
// which is tried first, or the edit itself. The result is null for an unknown label or a widget of
// another kind, so callers check it before typing.
QLineEdit* setting_field(ZQSettingsQt* d, const char* label)
{
    ZQFormItemQt* item = d->form()->find_item(label);
    return item ? item->field_widget()->findChild<QLineEdit*>() ? item->field_widget()->findChild<QLineEdit*>()
                                                                : qobject_cast<QLineEdit*>(item->field_widget())
                : nullptr;
}

// Both labels are search keys for setting_field() and also part of the expected label list, so
// they must match the dialog's text letter for letter.
const char* const PeriodLabel = "Time between 'day so far' reminders";
const char* const ExtDBLabel = "External Database (CSV file) instead of NUTTAB";

} // namespace

// The database, the window and the chooser are set up and torn down around each data row by init()
// and cleanup(). The tests open the window themselves, since some must first change the profile or
// a setting that the window is to start with. ZQNuttab and ZQParam are reached through shared
// instances, so what one test leaves there can be met by the next.
class TestCalMainFiles : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    EditorClosings m_closings;
    CalMainFixture m_f;

    ZQCalMainQt* w() { return m_f.window.get(); }
    // Looks the action up by its object name, not its menu text; the result is null if the file
    // menu has no such child.
    QAction* file_action(const char* name) { return w()->file_menu()->findChild<QAction*>(name); }

    // A food database file of one food.
    QString food_file(const QString& food)
    {
        const QString csv = QString::fromStdString(m_home.next_path()) + ".csv";
        // The food goes into the Name column unquoted, so it must not contain a comma. The
        // category Fruit is the one food_db_names() looks for.
        if (!test_write_file(csv, "Cat,Name,Serve,Size,Units,Total Fat\nFruit," + food.toUtf8() + ",each,1,g,3\n"))
            return QString();
        return csv;
    }
    // Gives the names of the live Fruit foods in the food database. It is made for polling: each
    // call reads the status and the list anew.
    static QStringList food_db_names()
    {
        QStringList out;
        // The marker matches no expected list, so a QTRY_COMPARE goes on waiting while a load
        // runs. A failed load gives the same marker and ends in the timeout.
        if (ZQNuttab::instance()->load_status() != ZQErrC_ok)
            return {"<loading>"};
        const ZQDBContainer<ZQDInput>& all = ZQNuttab::instance()->cal_mgr().cal_data().inputs();
        for (int i = 0; i < all.count(); ++i)
            if (all.get(i) && all.get(i)->state() != 'D' && all.get(i)->category() == "Fruit")
                out << QString::fromStdString(all.get(i)->name());
        return out;
    }
    // Opens the preferences; the step runs on the open dialog.
    void run_preferences(std::function<void(ZQSettingsQt*)> step)
    {
        // The step has to be set up before the dialog opens, because preferences_selected()
        // returns only once the dialog is closed. The step must therefore close it itself, with Ok
        // or Cancel.
        bool ran = false;
        zq_when_modal_shown<ZQSettingsQt>([&ran, step](ZQSettingsQt* d) {
            ran = true;
            step(d);
        });
        w()->preferences_selected();
        // A failure here leaves only this helper, and the calling test goes on. Values a step
        // should have recorded then keep their starting values, such as -1 for the current tab.
        QVERIFY(ran);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Queued signals can carry a ZQDate argument only when the type is registered.
        qRegisterMetaType<ZQDate>("ZQDate");
        QVERIFY(m_home.set_up("tst_calmainfiles"));
    }
    void init()
    {
        QVERIFY(cal_screen_test_start(m_f.z, m_home, m_closings));
        QVERIFY(m_f.fill_day());
    }
    void cleanup()
    {
        // Goes first, because the installed function refers to a ChooserSeen of the test function
        // that has just ended.
        ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog());
        // The window works on the fixture's database, so it is closed before that is ended.
        m_f.close_window();
        cal_screen_test_end(m_f.z);
    }

    // First, while the food database of the run has never been loaded.
    void quit_does_not_wait_for_a_load_that_never_started()
    {
        ZQNuttab* nuttab = ZQNuttab::instance();
        // "Not finished" is also the status before any load, while is_loading() is false. A quit
        // that waited for the status alone would never end in this case.
        QCOMPARE(nuttab->load_status(), int(ZQErrC_okNotFinished));
        QVERIFY(!nuttab->is_loading());
        QVERIFY(m_f.open_window());
        w()->quit_selected();
        QTRY_VERIFY(!w()->quit_pending());
    }

    void quit_waits_for_a_running_load_and_a_failed_one_ends_it()
    {
        QVERIFY(m_f.open_window());
        // No file is written at this path. The load still starts with ZQErrC_ok, and the failure
        // shows only later in load_status().
        const QString missing = QString::fromStdString(m_home.next_path()) + "-none.csv";
        QCOMPARE(ZQNuttab::instance()->start_load(*m_f.z.db, missing.toStdString()), int(ZQErrC_ok));
        w()->quit_selected();
        // The window answers meanwhile (the call has returned), and goes on once the load has failed.
        QTRY_VERIFY(!w()->quit_pending());
        QVERIFY(!ZQNuttab::instance()->is_loading());
        QVERIFY(error_is_failure(ZQNuttab::instance()->load_status()));
    }

    // The last column tells whether the suggested start path is checked; only the new file's row
    // expects the default calorie database path.
    void the_file_choosers_speak_of_the_calorie_zuvor_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("defaultPath");
        QTest::newRow("new") << "actionNew"
                             << "New Calorie Zuvor" << true;
        QTest::newRow("open") << "actionOpen"
                              << "Open Calorie Zuvor" << false;
        QTest::newRow("import") << "actionImport"
                                << "Calorie Zuvor to import" << false;
    }
    void the_file_choosers_speak_of_the_calorie_zuvor()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(bool, defaultPath);
        QVERIFY(m_f.open_window());
        // The file name and the journal count are taken before the action, to show afterwards that
        // cancelling neither changed the file nor committed anything.
        const std::string file = m_f.z.db->file_name();
        const int journal = m_f.journal_count();
        ChooserSeen seen;
        answer_chooser(seen, std::string(), m_f.tabs());
        QAction* a = file_action(action.toLatin1().constData());
        QVERIFY(a);
        a->trigger();
        // The chooser may be asked only after trigger() has returned, so the check lets the event
        // loop run while it waits.
        QTRY_VERIFY(seen.asked);
        QCOMPARE(QString::fromStdString(seen.request.title), title);
        QCOMPARE(seen.request.filter, "*" + ZQApplication::instance()->extension());
        if (defaultPath)
            QCOMPARE(seen.request.start, ZQDBManager::default_database_path("Calorie"));
        // Cancelled: the file as it was.
        QCOMPARE(m_f.z.db->file_name(), file);
        QVERIFY(m_f.z.db->is_loaded());
        QCOMPARE(m_f.journal_count(), journal);
    }

    void an_empty_recent_entry_does_nothing()
    {
        QVERIFY(m_f.open_window());
        QVERIFY(empty_recent_entry_does_nothing(w(), m_f.z.db.get()));
    }

    void the_buffer_exchange_only_says_so_data()
    {
        // The shared helper must supply the columns action, title and text that the test fetches;
        // only the export's message is given from here.
        buffer_exchange_rows("Export of data complete.\nYou can now load this data into another app");
    }
    void the_buffer_exchange_only_says_so()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QVERIFY(m_f.open_window());
        const int journal = m_f.journal_count();
        BoxSeen seen;
        // The answer is prepared before the action is triggered, and the box must have been seen
        // by the time trigger() returns.
        answer_box(seen, "OK");
        m_f.act(action.toLatin1().constData())->trigger();
        QVERIFY(seen.asked);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, text);
        QCOMPARE(m_f.journal_count(), journal);
        QCOMPARE(ShownErrors::count(), 0);
        // The manager's own exchange succeeds doing nothing.
        QCOMPARE(w()->export_buffer(ZQCalMainQt::BufferName), int(ZQErrC_ok));
        QCOMPARE(w()->import_buffer(ZQCalMainQt::BufferName, 0), int(ZQErrC_ok));
    }

    // The column "holds" is a text that the written file must contain, which tells the three
    // exports apart.
    void a_csv_export_shows_its_tab_first_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("holds");
        QTest::newRow("my foods") << "actionExportMyFoods" << int(ZQCalMainQt::FoodTab) << "Toast";
        QTest::newRow("exercise") << "actionExportMyExercise" << int(ZQCalMainQt::ExerciseTab) << "Hill Walking";
        QTest::newRow("summary") << "actionExportSummary" << int(ZQCalMainQt::SummaryTab) << "Energy";
    }
    void a_csv_export_shows_its_tab_first()
    {
        QFETCH(QString, action);
        QFETCH(int, tab);
        QFETCH(QString, holds);
        QVERIFY(m_f.open_window());
        // Starts on a tab other than the expected one, so that a switch is needed: the summary row
        // begins on the day tab, the food and exercise rows on the summary tab.
        QVERIFY(m_f.go_tab(tab == ZQCalMainQt::SummaryTab ? ZQCalMainQt::DayTab : ZQCalMainQt::SummaryTab));
        // The categories are open in the file as in the list.
        const QString target = QString::fromStdString(m_home.next_path()) + ".csv";
        ChooserSeen seen;
        answer_chooser(seen, target.toStdString(), m_f.tabs());
        m_f.act(action.toLatin1().constData())->trigger();
        QTRY_VERIFY(seen.asked);
        // The index was recorded inside the chooser call. Reading the tab widget only now would
        // not show that the switch came before the question.
        QCOMPARE(seen.tab, tab);
        QCOMPARE(QString::fromStdString(seen.request.title), QString("Export CSV File"));
        QCOMPARE(QString::fromStdString(seen.request.filter), QString("*.csv"));
        QCOMPARE(seen.request.start, ZQApplication::instance()->documents_dir() + "/untitled.csv");
        QTRY_VERIFY(QFileInfo::exists(target));
        QVERIFY2(test_read_file(target).contains(holds.toUtf8()), test_read_file(target).constData());
    }

    void a_csv_import_adds_foods_or_exercises_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("food");
        QTest::addColumn<QString>("operation");
        // The cancelled row has no operation name, as its test returns before that is compared.
        QTest::newRow("foods") << "actionImportMyFoods" << true << true << "Import Foods";
        QTest::newRow("exercise") << "actionImportMyExercise" << true << false << "Import Exercise";
        QTest::newRow("cancelled") << "actionImportMyFoods" << false << true << "";
    }
    void a_csv_import_adds_foods_or_exercises()
    {
        QFETCH(QString, action);
        QFETCH(bool, chosen);
        QFETCH(bool, food);
        QFETCH(QString, operation);
        QVERIFY(m_f.open_window());
        const QString csv = QString::fromStdString(m_home.next_path()) + ".csv";
        // Both kinds of import read the same two lines, so whether Fig and Plum become foods or
        // exercises depends on the action alone.
        QVERIFY(test_write_file(csv, "Cat,Name,Serve,Size,Units,Total Fat\nImported,Fig,each,1,g,3\n"
                                     "Imported,Plum,each,1,g,1\n"));
        const int inputs = m_f.z.live_inputs();
        const int journal = m_f.journal_count();
        ChooserSeen seen;
        answer_chooser(seen, chosen ? csv.toStdString() : std::string(), m_f.tabs());
        m_f.act(action.toLatin1().constData())->trigger();
        QTRY_VERIFY(seen.asked);
        QCOMPARE(QString::fromStdString(seen.request.title), QString("Import CSV File"));
        QCOMPARE(QString::fromStdString(seen.request.filter), QString("*.csv"));
        // An import starts in the documents folder itself, while an export also suggests the name
        // untitled.csv there.
        QCOMPARE(seen.request.start, ZQApplication::instance()->documents_dir());
        if (!chosen) {
            QCOMPARE(m_f.z.live_inputs(), inputs);
            QCOMPARE(m_f.journal_count(), journal);
            return;
        }
        // The lines are added from the event loop, so the count is polled until both have arrived.
        QTRY_COMPARE(m_f.z.live_inputs(), inputs + 2);
        for (const char* name : {"Fig", "Plum"}) {
            const ZQDInput* in = m_f.z.named(name);
            QVERIFY(in);
            QCOMPARE(in->food(), food);
        }
        QCOMPARE(m_f.z.operations(1), QStringList{operation});
    }

    void a_cancelled_csv_import_keeps_what_it_had_added()
    {
        QVERIFY(m_f.open_window());
        QByteArray text("Cat,Name,Serve,Size,Units,Total Fat\n");
        // Makes the lines Food 0 to Food 2999, enough for the import to be a long one with a
        // progress dialog to cancel.
        for (int i = 0; i < 3000; ++i)
            text += "Imported,Food " + QByteArray::number(i) + ",each,1,g,3\n";
        const QString csv = QString::fromStdString(m_home.next_path()) + ".csv";
        QVERIFY(test_write_file(csv, text));
        // Commits what opening the window may have left marked, so that the journal counts below
        // move only for the import.
        QVERIFY(m_f.z.commit("Shown"));
        const int inputs = m_f.z.live_inputs();
        const int journal = m_f.journal_count();
        // Called directly with the path, which leaves the file chooser out of this test.
        w()->confirm_import_food(csv.toStdString());
        // The steps run from the event loop, behind the progress dialog.
        QVERIFY(w()->importing());
        QProgressDialog* progress = w()->findChild<QProgressDialog*>("importProgress");
        QVERIFY(progress && progress->isVisible());
        // The call has returned with the import running but no line added yet.
        QCOMPARE(m_f.z.live_inputs(), inputs);
        QPushButton* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel && cancel->text() == "Cancel");
        // Nothing waits between the start and this click. A QTRY check placed before it would run
        // the event loop, and with it import steps, and the unchanged counts below would no longer
        // hold.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(!w()->importing());
        // Cancelled before its first step: nothing added, nothing committed.
        QCOMPARE(m_f.z.live_inputs(), inputs);
        QCOMPARE(m_f.journal_count(), journal);
        // Imported whole, every line is a food with its targets' entries, committed once.
        w()->confirm_import_food(csv.toStdString());
        // The default wait of five seconds may be too short for 3000 foods, hence the minute.
        QTRY_VERIFY_WITH_TIMEOUT(!w()->importing(), 60000);
        QCOMPARE(m_f.z.live_inputs(), inputs + 3000);
        // The journal grows by one for the whole file, not by one for each of the 3000 lines.
        QCOMPARE(m_f.journal_count(), journal + 1);
        QCOMPARE(m_f.z.operations(1), QStringList{"Import Foods"});
        const ZQDInput* last = m_f.z.named("Food 2999");
        QVERIFY(last && last->food());
        // The 3 in the Total Fat column of the last line has become the food's amount for the fat
        // target.
        QCOMPARE(last->target_amount(m_f.z.fat), 3.0);
        QVERIFY(!w()->findChild<QProgressDialog*>("importProgress"));
    }

    void the_preferences_open_on_the_calorie_tab()
    {
        // Two hours in the profile show with their seconds.
        m_f.mgr().set_day_period(ZQDuration(2 * 3600));
        // 2 * 3600 is 7200 seconds, expected in the field as 02:00:00. It is committed before the
        // window opens, so the dialog meets a profile with no change pending.
        QVERIFY(m_f.z.commit("Period"));
        QVERIFY(m_f.open_window());
        QStringList labels;
        QString period;
        int current = -1, count = 0;
        QString help;
        bool calorieTab = false;
        QStringList kinds;
        // The step copies what it sees into locals that are compared after the dialog has closed.
        // A failed comparison inside the step would leave only the step, not the test.
        run_preferences([&](ZQSettingsQt* d) {
            // Read before the loop below, which makes each tab current in turn.
            current = d->tab_widget()->currentIndex();
            count = d->tab_widget()->count();
            help = QString::fromStdString(d->help_page());
            // The calorie tab is first in tabs() but expected at index 1 of the tab widget, so the
            // two are not numbered alike.
            calorieTab = !d->tabs().empty() && qobject_cast<ZQDCalSettingsQt*>(d->tabs().front());
            for (int i = 0; i < d->setting_count(); ++i)
                labels << QString::fromStdString(d->setting(i)->m_label);
            if (QLineEdit* field = setting_field(d, PeriodLabel))
                period = field->text();
            for (int i = 0; i < d->tab_widget()->count(); ++i) {
                d->tab_widget()->setCurrentIndex(i);
                QVERIFY(zq_save_screen(d, screen_name("calmain_preferences_" + QString::number(i))));
            }
            // The notification tab offers the kinds of the calorie reminders.
            if (ZQNotifySettingsQt* notify = d->findChild<ZQNotifySettingsQt*>())
                for (QTreeWidgetItem* row : notify->scheme_list()->all_items())
                    kinds << row->text(0);
            // Leaves by Cancel, so the period must still be two hours at the end of the test.
            QTest::mouseClick(zq_bar_button(d, "Cancel"), Qt::LeftButton);
        });
        QCOMPARE(current, 1);
        QVERIFY(calorieTab);
        QCOMPARE(count, 6);
        // Only these four kinds are required; others in the list do no harm. A failure prints the
        // whole list.
        for (const char* kind : {"Missing record", "Missing values", "Target to reach today", "Fasting review"})
            QVERIFY2(kinds.contains(kind), qPrintable(kinds.join('|')));
        QCOMPARE(help, QString("cal_settings.html"));
        QCOMPARE(labels, (QStringList{"Edit foods when brought from food database", "Default URL for web search.",
                                      ExtDBLabel, "Show details after one off food/exercise", PeriodLabel}));
        QCOMPARE(period, QString("02:00:00"));
        QCOMPARE(m_f.mgr().day_period().to_hms_text(true), std::string("02:00:00"));
    }
    // The test to run is named by a string, so renaming that slot needs the same change here.
    void pictures_at_125() { QCOMPARE(run_at_scale_125("the_preferences_open_on_the_calorie_tab"), 0); }

    void the_period_typed_becomes_the_profiles()
    {
        QVERIFY(m_f.open_window());
        run_preferences([&](ZQSettingsQt* d) {
            QLineEdit* field = setting_field(d, PeriodLabel);
            QVERIFY(field);
            // Two parts are read as hours and minutes: 01:30 becomes 01:30:00, not one minute and
            // thirty seconds.
            retype(field, "01:30");
            QTest::mouseClick(zq_bar_button(d, "Ok"), Qt::LeftButton);
        });
        QCOMPARE(m_f.mgr().day_period().to_hms_text(true), std::string("01:30:00"));
        QCOMPARE(m_f.z.operations(1), QStringList{"Preferences"});
    }

    // The column "foods" names what the food database must hold at the end. Plum means that
    // nothing was reloaded, Fig that the new file was read; Kiwi would show a needless reload of
    // the path already set.
    void the_food_database_reloads_only_for_a_new_path_data()
    {
        QTest::addColumn<QString>("typed"); // "same", "new", "" or "untouched" (Cancel)
        QTest::addColumn<QString>("foods");
        QTest::newRow("closed unchanged") << "untouched"
                                          << "Plum";
        QTest::newRow("the same path") << "same"
                                       << "Plum";
        QTest::newRow("emptied") << ""
                                 << "Plum";
        QTest::newRow("a new path") << "new"
                                    << "Fig";
    }
    void the_food_database_reloads_only_for_a_new_path()
    {
        QFETCH(QString, typed);
        QFETCH(QString, foods);
        // The setting names one file while the food database holds another's
        // foods: a reload shows.
        const QString setting = food_file("Kiwi"), loaded = food_file("Plum"), fresh = food_file("Fig");
        QVERIFY(!setting.isEmpty() && !loaded.isEmpty() && !fresh.isEmpty());
        QCOMPARE(ZQParam::instance()->set_system(ZQCalMainQt::ExtDBKey, setting.toStdString()), int(ZQErrC_ok));
        // Loaded directly, past the setting, so that the setting names the Kiwi file while the
        // database holds Plum.
        QCOMPARE(ZQNuttab::instance()->start_load(*m_f.z.db, loaded.toStdString()), int(ZQErrC_ok));
        // The load must be over before the window opens, so that a later change of the foods can
        // only come from what follows.
        QTRY_COMPARE_WITH_TIMEOUT(food_db_names(), QStringList{"Plum"}, 20000);
        QVERIFY(m_f.open_window());
        // Whatever the window's first redraw left marked is committed first.
        QVERIFY(m_f.z.commit("Shown"));
        const int journal = m_f.journal_count();
        run_preferences([&](ZQSettingsQt* d) {
            if (typed == "untouched") {
                QTest::mouseClick(zq_bar_button(d, "Cancel"), Qt::LeftButton);
                return;
            }
            QLineEdit* field = setting_field(d, ExtDBLabel);
            QVERIFY(field);
            // Turns the row's keyword into a path; the "emptied" row matches neither word and
            // clears the field.
            retype(field, typed == "same" ? setting : typed == "new" ? fresh : QString());
            QTest::mouseClick(zq_bar_button(d, "Ok"), Qt::LeftButton);
        });
        // Only a new path is remembered. Emptying the field and pressing Ok leaves the earlier
        // setting in place, as Cancel does.
        QCOMPARE(QString::fromStdString(ZQCalMainQt::remembered_ext_db()), typed == "new" ? fresh : setting);
        QTRY_COMPARE_WITH_TIMEOUT(food_db_names(), QStringList{foods}, 20000);
        // Closed without Ok, nothing of the data file changed; the period stays.
        if (typed == "untouched")
            QCOMPARE(m_f.journal_count(), journal);
        // Holds for all four rows: pressing Ok with the period field untouched must not alter the
        // period of one hour.
        QCOMPARE(m_f.mgr().day_period().to_hms_text(true), std::string("01:00:00"));
        (void)ZQParam::instance()->set_system(ZQCalMainQt::ExtDBKey, "");
    }
};

// Runs the private slots in the order they are declared, which the first quit test relies on. The
// .moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file gets its
// meta-object code that way.
QTEST_MAIN(TestCalMainFiles)
#include "tst_calmainfiles.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
