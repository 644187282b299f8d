// The main window's files, preferences and quit: the New and Open choosers,
// recent files and further windows (a file shown already is raised, never
// opened twice), Quit, the preferences dialog and its recalculation
// triggers, the panel that folds on narrow windows and the Query menu's
// entries.
#include "tests/support/ZQTestSupport.h"
#include "tests/support/screen/ZQModalStep.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "tests/support/ZQTestClock.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQQuery.h"
#include "AppVEDariruZozod/qt/PropertiesQt.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQErrorQt.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/qt/ZQCloudSettingsFormQt.h"
#include "LibDatabase/qt/ZQDBSettingsFormQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibDate/qt/ZQLocaleQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQNotifySettingsQt.h"
#include "LibDatabase/qt/ZQQueryResultQt.h"
#include "LibGui/qt/ZQSettingsEntry.h"
#include "LibGui/qt/ZQSettingsQt.h"
#include "AppVEDariruZozod/qt/WelcomeQt.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Timesheet.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QtTest>
#include <optional>

#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The standard file dialog as the tests answer it: each request is kept,
// each answer is the given path (empty: the user cancelled).
struct RecordedChooser {
    QList<ZQFileSelectQt::StandardRequest> asked;

    explicit RecordedChooser(const QString& answer)
    {
        ZQFileSelectQt::set_standard_dialog([this, answer](const ZQFileSelectQt::StandardRequest& r) {
            asked << r;
            return answer.toStdString();
        });
    }
    ~RecordedChooser() { ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog()); }
};

int window_count()
{
    return ZQApplicationQt::current()->db_manager_count();
}

ZuvorMainQt* window_on(const QString& path)
{
    for (int i = 0; i < window_count(); ++i) {
        auto* w = qobject_cast<ZuvorMainQt*>(ZQApplicationQt::current()->db_manager(i));
        if (w && QFileInfo(qs(w->file_name())) == QFileInfo(path))
            return w;
    }
    return nullptr;
}

// The time-outs of the recalculation triggers, in the manager's order:
// free time, time slots (after an update), calendar (when idle), display.
QList<qint64> trigger_timeouts(Zuvor& zuvor)
{
    std::ostringstream dump;
    zuvor.get_recalculate_mgr().dump(dump, 0);
    QList<qint64> timeouts;
    const QRegularExpression value("\\btimeout:\\s*(-?\\d+)");
    auto it = value.globalMatch(qs(dump.str()));
    while (it.hasNext())
        timeouts << it.next().captured(1).toLongLong();
    return timeouts;
}

void type_into(QWidget* field, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(field);
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void press(QWidget* dialog, const char* text)
{
    QPushButton* button = zq_bar_button(dialog, text);
    QVERIFY2(button, text);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The user texts of the reports the error dialog is asked to show, while it lives.
struct ShownErrors {
    const ZQErrorGuiHooks before = ZQError::gui_hooks();
    ShownErrors()
    {
        list().clear();
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = [](const ZQErrDetails& report, int) {
            list() << QString::fromStdString(report.detail(1));
            last() = report;
            return int(ZQErrC_ok);
        };
        ZQError::set_gui_hooks(hooks);
    }
    ~ShownErrors() { ZQError::set_gui_hooks(before); }
    static QStringList& list()
    {
        static QStringList texts;
        return texts;
    }
    static ZQErrDetails& last()
    {
        static ZQErrDetails report;
        return report;
    }
    // The error dialog as it would show the last report.
    static bool grab(const QString& name)
    {
        ZQErrorQt dialog(last(), ZQSevSerious);
        return !error_is_failure(dialog.show_dialog()) && QTest::qWaitForWindowExposed(&dialog) &&
               zq_save_screen(&dialog, name);
    }
};

QString stored(const char* key)
{
    return qs(ZQParam::instance()->get_system(key, "<none>"));
}

} // namespace

class TestZuvorMainFiles : public QObject
{
    Q_OBJECT
    TestHome m_home;
    ZuvorMainWindowFixture f;

    ZuvorMainQt* w() { return f.window; }

    // Every window but the fixture's goes, as the user would close it.
    static void close_others(ZuvorMainQt* keep)
    {
        for (int i = window_count() - 1; i >= 0; --i) {
            auto* other = qobject_cast<ZuvorMainQt*>(ZQApplicationQt::current()->db_manager(i));
            if (other && other != keep) {
                other->ZuvorActionMgr::zuvor().set_auto_save(true);
                other->clipboard()->clear();
                other->close();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the preferences dialog from its menu entry; the step sees it open.
    void run_preferences(std::function<void(ZQSettingsQt*)> step)
    {
        bool seen = false;
        zq_when_modal_shown<ZQSettingsQt>([&](ZQSettingsQt* d) {
            seen = true;
            step(d);
        });
        w()->actionPreferences->trigger();
        QVERIFY(seen);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        QVERIFY(zq_start_dialog_tests("tst_zuvormainfiles", ".zqd"));
        ZQNotifyScheme::set_tray_messages_check(nullptr);
        f.home = &m_home;
    }

    void init() { QVERIFY(f.open()); }

    void cleanup()
    {
        close_others(f.window);
        f.close();
        QCOMPARE(window_count(), 0);
    }

    void cleanupTestCase()
    {
        ZuvorMainWindowFixture::end_suite();
    }

    // Files.

    void choosers_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("title");
        QTest::newRow("new") << true << "New Zuvor File Name";
        QTest::newRow("open") << false << "Open Zuvor";
    }

    // Asked while a file is loaded, the chooser opens all the same; a cancel
    // changes nothing. (The project variant's titles and filter are tested
    // in that variant's program: the variant is fixed per process.)
    void choosers()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, title);
        RecordedChooser chooser("");
        (isNew ? w()->actionNew : w()->actionOpen)->trigger();
        QCOMPARE(chooser.asked.size(), 1);
        const ZQFileSelectQt::StandardRequest& r = chooser.asked.first();
        QCOMPARE(r.kind, isNew ? ZQFileSelectQt::StandardRequest::SaveFile : ZQFileSelectQt::StandardRequest::OpenFile);
        QCOMPARE(qs(r.title), title);
        QCOMPARE(qs(r.filter), QString("*.zqd"));
        const QString data = qs(ZQApplication::instance()->data_dir());
        // New proposes the default data file in the data folder; Open starts in that folder.
        QCOMPARE(QFileInfo(qs(r.start)), QFileInfo(isNew ? data + "/demo.zqd" : data));
        QCOMPARE(window_count(), 1);
        QVERIFY(f.zuvor().is_loaded());
    }

    void chosen_file_gets_a_window_of_its_own_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::newRow("new") << true;
        QTest::newRow("open") << false;
    }

    // The chosen file opens in a window of its own (made there by New); this one keeps its file.
    void chosen_file_gets_a_window_of_its_own()
    {
        QFETCH(bool, isNew);
        const QString other = isNew ? m_home.path("files/fresh.zqd") : f.make_file();
        QVERIFY(!other.isEmpty());
        if (isNew)
            QFile::remove(other);
        RecordedChooser chooser(other);
        // A new file is made without asking where it went (a question left
        // unanswered here keeps the window from starting), and greets its
        // first user.
        auto answered = std::make_shared<int>(0);
        if (isNew) {
            zq_when_modal_shown<WelcomeQt>(
                [answered](WelcomeQt* welcome) {
                    ++*answered;
                    QTest::keyClicks(welcome->name_field(), "Ann");
                    press(welcome, "Start");
                },
                1500);
        }
        (isNew ? w()->actionNew : w()->actionOpen)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(window_on(other) && window_on(other)->started(), 20000);
        ZuvorMainQt* opened = window_on(other);
        QVERIFY(opened != w());
        QCOMPARE(opened->objectName(), QString("ZuvorMainQt"));
        QCOMPARE(opened->mode(), isNew ? 1 : 0);
        QVERIFY(opened->ZuvorActionMgr::zuvor().is_loaded());
        QTRY_COMPARE(*answered, isNew ? 1 : 0);
        QVERIFY(QFileInfo::exists(other));
        QCOMPARE(window_count(), 2);
        QCOMPARE(window_on(qs(w()->file_name())), w());
    }

    void recent_entry_opens_its_file_in_a_new_window()
    {
        const QString own = qs(w()->file_name());
        const QString other = f.make_file();
        QVERIFY(!other.isEmpty());
        QCOMPARE(ZQApplication::instance()->add_recent_file(other.toStdString(), 0), int(ZQErrC_ok));
        // The start fills the menu: reopened, the window lists both files.
        f.close();
        f.window = ZuvorMainWindowFixture::open_window(own);
        QVERIFY(w());
        QAction* entry = nullptr;
        for (QAction* a : w()->menuRecentFiles->actions())
            if (a->text() == other)
                entry = a;
        QVERIFY(entry);
        QVERIFY(w()->menuRecentFiles->menuAction()->isVisible());
        // A later start (after another load) lists each file once.
        QCOMPARE(w()->start_gui(), int(ZQErrC_ok));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList listed;
        for (QAction* a : w()->menuRecentFiles->actions())
            if (!a->isSeparator())
                listed << a->text();
        QCOMPARE(listed.count(other), 1);
        QCOMPARE(listed.removeDuplicates(), 0);
        entry = nullptr;
        for (QAction* a : w()->menuRecentFiles->actions())
            if (a->text() == other)
                entry = a;
        QVERIFY(entry);
        entry->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(window_on(other) && window_on(other)->started(), 20000);
        QCOMPARE(window_count(), 2);
        QCOMPARE(window_on(other)->mode(), 0);
        QCOMPARE(window_on(own), w());
    }

    void recent_entry_that_names_nothing_does_nothing_data()
    {
        QTest::addColumn<bool>("fromAction");
        QTest::newRow("an entry without text") << true;
        QTest::newRow("not a menu entry") << false;
    }

    void recent_entry_that_names_nothing_does_nothing()
    {
        QFETCH(bool, fromAction);
        const std::string own = w()->file_name();
        QAction entry(QString(), w());
        QPushButton button(qs(own));
        connect(&entry, SIGNAL(triggered()), w(), SLOT(recent_seleted()));
        connect(&button, SIGNAL(clicked()), w(), SLOT(recent_seleted()));
        if (fromAction)
            entry.trigger();
        else
            button.click();
        // Nothing to wait for: a while in which no window opens proves nothing does.
        QTest::qWait(300);
        QCOMPARE(window_count(), 1);
        QCOMPARE(w()->file_name(), own);
        QVERIFY(f.zuvor().is_loaded());
    }

    void shown_file_is_raised_not_opened_again_data()
    {
        QTest::addColumn<bool>("fromRecent");
        QTest::addColumn<bool>("roundabout");
        QTest::newRow("recent entry") << true << false;
        QTest::newRow("recent entry, path through ..") << true << true;
        QTest::newRow("open chooser") << false << false;
        QTest::newRow("open chooser, path through ..") << false << true;
    }

    // A second window on a file would be a second writer in one process:
    // the window that shows it comes to the front instead.
    void shown_file_is_raised_not_opened_again()
    {
        QFETCH(bool, fromRecent);
        QFETCH(bool, roundabout);
        const QString own = qs(w()->file_name());
        const QString other = f.make_file();
        QVERIFY(!other.isEmpty());
        ZQDBManagerQt* second = nullptr;
        QCOMPARE(w()->new_main_window(other.toStdString(), 0, &second), int(ZQErrC_ok));
        QVERIFY(second);
        QPointer<ZQDBManagerQt> guard(second);
        QTRY_VERIFY_WITH_TIMEOUT(guard && guard->started(), 20000);
        second->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(second));

        const QFileInfo info(own);
        const QString path =
            roundabout ? info.absolutePath() + "/../" + info.dir().dirName() + "/" + info.fileName() : own;
        // A second window would ask about the lock ("Open Anyway"): any question is noted and declined.
        auto asked = std::make_shared<QStringList>();
        const ZQModalLookout watch = zq_modal_lookout<ZQMessageBoxQt>(
            [asked](ZQMessageBoxQt* box) {
                *asked << box->findChild<QLabel*>("messageField")->text();
                QTest::keyClick(box, Qt::Key_Escape);
            },
            100);
        if (fromRecent) {
            QAction entry(path, second);
            connect(&entry, SIGNAL(triggered()), second, SLOT(recent_seleted()));
            entry.trigger();
        } else {
            RecordedChooser chooser(path);
            static_cast<ZuvorMainQt*>(second)->actionOpen->trigger();
            QCOMPARE(chooser.asked.size(), 1);
        }
        // Past the watch for questions.
        QTRY_VERIFY_WITH_TIMEOUT(*watch, 60000);
        QCOMPARE(*asked, QStringList());
        QCOMPARE(window_count(), 2);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w()));
        QVERIFY(f.zuvor().is_loaded());

        // The factory's own answer: the window found.
        ZQDBManagerQt* found = nullptr;
        QCOMPARE(second->new_main_window(path.toStdString(), 0, &found), int(ZQErrC_ok));
        QCOMPARE(found, static_cast<ZQDBManagerQt*>(w()));
        QCOMPARE(window_count(), 2);
    }

    // Quit.

    void quit_records_the_running_session_and_ends_every_window()
    {
        const QString path = qs(w()->file_name());
        Zuvor& zuvor = f.zuvor();
        zuvor.set_auto_save(true);
        const int taskId = f.tasks[0];
        // Half an hour of work on a pinned clock.
        const std::int64_t start = date_now().to_time_t();
        std::optional<ZQTestClock> clock(std::in_place, start);
        QCOMPARE(zuvor.start_session(taskId, zuvor.get_resource(0)->id()), int(ZQErrC_ok));
        QVERIFY(zuvor.get_session_entry());
        clock->set(start + 1800);
        // Quit ends every window, this one's and another's.
        const QString otherPath = f.make_file();
        ZQDBManagerQt* other = nullptr;
        QCOMPARE(w()->new_main_window(otherPath.toStdString(), 0, &other), int(ZQErrC_ok));
        QPointer<ZQDBManagerQt> otherGuard(other);
        QTRY_VERIFY_WITH_TIMEOUT(otherGuard && otherGuard->started(), 20000);
        static_cast<ZuvorMainQt*>(other)->ZuvorActionMgr::zuvor().set_auto_save(true);
        QPointer<ZuvorMainQt> guard(w());
        bool quitting = false;
        QMetaObject::Connection about = connect(qApp, &QCoreApplication::aboutToQuit, [&] { quitting = true; });
        // Should the quit stop short, the loop ends with 1 rather than hangs.
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stuck.start(30000);
        QTimer::singleShot(0, w(), [this] { w()->actionQuit->trigger(); });
        const int exitCode = QCoreApplication::exec();
        clock.reset();
        stuck.stop();
        QCOMPARE(exitCode, 0);
        disconnect(about);
        QVERIFY(quitting);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull() && otherGuard.isNull());
        f.window = nullptr;
        QCOMPARE(window_count(), 0);

        Zuvor reread;
        QCOMPARE(reread.open_read_only(path.toStdString(), ZQFlags<ZQSession>()), int(ZQErrC_ok));
        ZuvorEntry* saved = reread.find_entry(taskId);
        QVERIFY(saved);
        QVERIFY(!saved->get_spent().is_running());
        QVERIFY(!reread.get_session_entry());
        QCOMPARE(saved->get_spent().get_sessions().count(), 1);
        QCOMPARE(saved->get_spent().get_sessions().total_duration().total_seconds(), 1800);
        ZQ_EXPECT_OK(reread.close());
    }

    // A full or read-only folder at the close: every file call of the close
    // fails in turn. The failure is told once in its own words, the program
    // goes on (no abort), and the note is in the file or its session.
    void a_failed_save_at_close_is_told_once_and_loses_nothing_data()
    {
        QTest::addColumn<int>("error");
        QTest::newRow("full folder") << ENOSPC;
        QTest::newRow("read-only folder") << EROFS;
    }

    void a_failed_save_at_close_is_told_once_and_loses_nothing()
    {
        QFETCH(int, error);
        const ShownErrors shown;
        int n = 1;
        for (;; ++n) {
            if (!f.window)
                QVERIFY(f.open());
            const QString path = qs(w()->file_name());
            f.zuvor().set_auto_save(true);
            QCOMPARE(f.zuvor().add_note("Check the keel"), int(ZQErrC_ok));
            shown.list().clear();
            QPointer<ZuvorMainQt> guard(w());
            file_fault_arm(n, error);
            w()->close();
            const int calls = file_fault_calls();
            file_fault_arm(0, 0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (calls < n) {
                // Nothing left to fail: the close went through.
                QVERIFY(shown.list().isEmpty());
                QVERIFY(guard.isNull());
                f.window = nullptr;
                break;
            }
            QCOMPARE(shown.list().size(), 1);
            const QString told = shown.list().first();
            if (n == 1)
                QVERIFY(ShownErrors::grab(QString("error_close_save_failed_%1").arg(error)));
            QVERIFY2(told != "Internal program error." && !told.isEmpty(), qPrintable(QString("call %1").arg(n)));
            // The window stays with its file, or went with the file closed.
            if (guard) {
                QVERIFY(guard->isVisible());
                QVERIFY(f.zuvor().is_loaded());
            }
            Zuvor reread;
            QCOMPARE(reread.open_read_only(path.toStdString(), ZQSession::Replay), int(ZQErrC_ok));
            bool kept = false;
            for (int i = 0; i < reread.note_count(); ++i)
                kept = kept || reread.note_at(i)->text() == "Check the keel";
            QVERIFY2(kept, qPrintable(QString("call %1: %2").arg(n).arg(told)));
            ZQ_EXPECT_OK(reread.close());
            if (guard)
                f.close();
            f.window = nullptr;
        }
        // The close has that many file calls to fail: the loop went through all.
        QVERIFY(n > 20);
    }

    // A write-protected file opens read-only (it is said then) and saves
    // nothing by itself; a close with changes tells why they cannot be
    // saved, in the store's words, and nothing aborts.
    void a_write_protected_file_says_so_at_close()
    {
        f.close();
        const QString path = f.make_file();
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        const ShownErrors shown;
        QVERIFY(f.open_file(path));
        QVERIFY(f.zuvor().is_read_only());
        QCOMPARE(shown.list().size(), 1);
        QCOMPARE(shown.list().first(), path + " is write-protected; it was opened read-only.");
        // The update steps do not try to save it.
        f.window->force_recalculate();
        QCOMPARE(shown.list().size(), 1);
        shown.list().clear();
        QCOMPARE(f.zuvor().add_note("Check the keel"), int(ZQErrC_ok));
        QVERIFY(f.zuvor().has_unsaved_changes());
        QPointer<ZuvorMainQt> guard(w());
        w()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(shown.list(), QStringList{path + " was opened read-only (it is write-protected, or was opened so): it "
                                                  "cannot be saved. Save it under another name to keep the changes."});
        QVERIFY(ShownErrors::grab("error_close_read_only"));
        // A failure of that severity closes the window (the dialog then ends the program).
        QVERIFY(guard.isNull());
        f.window = nullptr;
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    void unsubmitted_timesheet_only_asks()
    {
        Zuvor& zuvor = f.zuvor();
        zuvor.set_auto_save(true);
        const int taskId = f.tasks[1];
        QCOMPARE(zuvor.start_session(taskId, zuvor.get_resource(0)->id()), int(ZQErrC_ok));
        Timesheet& sheet = w()->timesheet().timesheet();
        auto* row = new TimesheetRow(ZQId(taskId, -1, -1), sheet.day_count());
        row->m_updated[0] = ZQDuration(3600);
        sheet.m_row.add(row);
        QStringList questions;
        zq_when_modal_shown<ZQMessageBoxQt>([&questions](ZQMessageBoxQt* box) {
            questions << box->windowTitle() + ": " + box->findChild<QLabel*>("messageField")->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        bool quitting = false;
        QMetaObject::Connection about = connect(qApp, &QCoreApplication::aboutToQuit, [&] { quitting = true; });
        w()->actionQuit->trigger();
        QTRY_COMPARE(questions, QStringList{"Submit Timesheet: The timesheet has been changed. Do you want to:"});
        // Nothing to wait for: a while after the answer proves the quit goes no further.
        QTest::qWait(300);
        disconnect(about);
        QVERIFY(!quitting);
        QVERIFY(w()->isVisible());
        QVERIFY(zuvor.is_loaded());
        QVERIFY(zuvor.get_session_entry());
        QCOMPARE(zuvor.get_session_entry()->id(), taskId);
        QVERIFY(zuvor.get_session_entry()->get_spent().is_running());
        sheet.discard_changes();
    }

    // Preferences.

    void preferences_hold_their_tabs_in_order()
    {
        ZQCalendarMgrQt& calendar = w()->calendar_mgr();
        QCOMPARE(calendar.prev_month(), int(ZQErrC_ok));
        QCOMPARE(calendar.prev_month(), int(ZQErrC_ok));
        Timesheet& sheet = w()->timesheet().timesheet();
        sheet.set_current_week();
        // The week's first day keeps the time of day it was made at.
        const ZQDate thisWeek = date_start_of_day(sheet.m_startDate);
        w()->timesheet().last_week_pressed();
        QVERIFY(date_start_of_day(sheet.m_startDate) != thisWeek);
        QCOMPARE(ZQParam::instance()->set_system("ReminderTime", "25"), int(ZQErrC_ok));
        QCOMPARE(ZQParam::instance()->set_system("DisplayAllSlots", "1"), int(ZQErrC_ok));

        QStringList settings, tabs;
        QStringList shown;
        bool today = false;
        run_preferences([&](ZQSettingsQt* d) {
            today = date_start_of_day(calendar.current_date()) == date_start_of_day(date_now());
            QCOMPARE(d->windowTitle(), QString("Preferences"));
            for (int i = 0; i < d->setting_count(); ++i) {
                const ZQSettingsEntry* s = d->setting(i);
                settings << QString("%1 %2 %3").arg(qs(s->m_key), qs(s->m_label)).arg(s->m_type);
            }
            ZQFormItemQt* reminder = d->form()->find_item("Appointment Reminder (mins)");
            ZQFormItemQt* repeats = d->form()->find_item("Display task repeats in calendar");
            QVERIFY(reminder && repeats);
            auto* edit = qobject_cast<QLineEdit*>(reminder->field_widget());
            auto* check = qobject_cast<QCheckBox*>(repeats->field_widget());
            QVERIFY(edit && check);
            shown << edit->text() << (check->isChecked() ? "ticked" : "unticked");
            // One column: each label stands above its field.
            QLabel* label = reminder->label_widget();
            QVERIFY(label);
            QVERIFY(label->mapTo(d, QPoint(0, label->height())).y() <= edit->mapTo(d, QPoint()).y());

            QTabWidget* pages = d->tab_widget();
            const QStringList names = {"settings", "notifications", "properties", "locale", "data file", "cloud"};
            for (int i = 0; i < pages->count(); ++i) {
                QWidget* page = pages->widget(i);
                QString kind = page->metaObject()->className();
                kind.remove("ZQTarvel::");
                tabs << kind;
                pages->setCurrentIndex(i);
                QCoreApplication::processEvents();
                // A picture tab has no text; its icon says what it is.
                if (i > 0)
                    QVERIFY2(!pages->tabIcon(i).isNull() && pages->tabText(i).isEmpty(), qPrintable(kind));
                save_screen(d, "zuvormain_preferences_" + QString(names.value(i, kind)).replace(' ', '_'));
            }
            press(d, "Cancel");
        });
        QCOMPARE(settings, (QStringList{"ReminderTime Appointment Reminder (mins) 3",
                                        "PlanDays Days to use in planning mode 3",
                                        "EditPasteAs Edit Entries After Paste As 2",
                                        "DisplayAllSlots Display task repeats in calendar 2",
                                        "DisplayPlanTime Display spent/plan time in calendar 2",
                                        "FutureWarnings Highlight future problems with repeats 2",
                                        "RecalcActivity Recalculate N seconds after update 3",
                                        "RecalcIdle Recalculate after N seconds idle 3"}));
        QCOMPARE(shown, (QStringList{"25", "ticked"}));
        QCOMPARE(tabs.mid(1), (QStringList{"ZQNotifySettingsQt", "PropertiesQt", "ZQLocaleQt", "ZQDBSettingsFormQt",
                                           "ZQCloudSettingsFormQt"}));
        // Moved when the dialog opened, and kept though it was cancelled.
        QVERIFY(today);
        QCOMPARE(date_start_of_day(calendar.current_date()), date_start_of_day(date_now()));
        QCOMPARE(date_start_of_day(sheet.m_startDate), thisWeek);
        QCOMPARE(stored("ReminderTime"), QString("25"));
    }

    void preferences_restart_the_recalculation_triggers_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }

    // The triggers read their time-outs only when they start: an accepted
    // dialog restarts them, so that new values act at once.
    void preferences_restart_the_recalculation_triggers()
    {
        QFETCH(bool, accept);
        for (const char* key : {"RecalcActivity", "RecalcIdle"})
            QCOMPARE(ZQParam::instance()->set_system(key, ""), int(ZQErrC_ok));
        Zuvor& zuvor = f.zuvor();
        QCOMPARE(zuvor.get_settings().load_user_parameters(), int(ZQErrC_ok));
        QCOMPARE(zuvor.get_recalculate_mgr().initialise(zuvor), int(ZQErrC_ok));
        const QList<qint64> before = trigger_timeouts(zuvor);
        QCOMPARE(before.mid(1, 2), (QList<qint64>{300, 1800}));

        run_preferences([&](ZQSettingsQt* d) {
            type_into(d->form()->find_item("Recalculate N seconds after update")->field_widget(), "45");
            type_into(d->form()->find_item("Recalculate after N seconds idle")->field_widget(), "90");
            press(d, accept ? "Ok" : "Cancel");
        });
        if (accept) {
            QCOMPARE(stored("RecalcActivity"), QString("45"));
            QCOMPARE(stored("RecalcIdle"), QString("90"));
            QCOMPARE(zuvor.get_settings().recalc_activity(), 45);
            QCOMPARE(zuvor.get_settings().recalc_idle(), 90);
            QCOMPARE(trigger_timeouts(zuvor).mid(1, 2), (QList<qint64>{45, 90}));
        } else {
            // Empty, or the default a write of the file filled in.
            QVERIFY2(QStringList({"", "300"}).contains(stored("RecalcActivity")), qPrintable(stored("RecalcActivity")));
            QCOMPARE(trigger_timeouts(zuvor), before);
        }
        for (const char* key : {"RecalcActivity", "RecalcIdle"})
            QCOMPARE(ZQParam::instance()->set_system(key, ""), int(ZQErrC_ok));
    }

    // Resize.

    void narrow_window_folds_the_panel_data()
    {
        QTest::addColumn<QString>("panes");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("folds");
        QTest::newRow("both, 1000 wide") << "both" << 1000 << false;
        QTest::newRow("both, 999 wide") << "both" << 999 << true;
        QTest::newRow("both, 800 wide") << "both" << 800 << true;
        QTest::newRow("tabs only, 800 wide") << "tabs" << 800 << false;
        QTest::newRow("details only, 800 wide") << "details" << 800 << false;
    }

    void narrow_window_folds_the_panel()
    {
        QFETCH(QString, panes);
        QFETCH(int, width);
        QFETCH(bool, folds);
        QSplitter* splitter = w()->splitter;
        w()->set_details_panel(zq_flag_if(panes != "tabs", DetailsPanel::Show));
        if (panes == "details")
            splitter->setSizes({0, 1400});
        const auto open = [splitter] {
            const QList<int> sizes = splitter->sizes();
            return QString("%1 %2").arg(sizes.value(0) > 0).arg(sizes.value(1) > 0);
        };
        const QString before = open();
        QCOMPARE(before, panes == "both" ? QString("1 1") : panes == "tabs" ? QString("1 0") : QString("0 1"));
        w()->resize(width, 743);
        QTRY_COMPARE(w()->width(), width);
        QCoreApplication::processEvents();
        QCOMPARE(open(), folds ? QString("1 0") : before);
        if (folds) {
            QVERIFY(!w()->details_wanted());
            // Widening does not bring the panel back.
            w()->resize(1431, 743);
            QTRY_COMPARE(w()->width(), 1431);
            QCoreApplication::processEvents();
            QCOMPARE(open(), QString("1 0"));
        }
    }

    // The Query menu.

    void query_entry_runs_only_from_a_menu_action_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<QString>("text");
        QTest::newRow("menu entry") << true << "Everything";
        // Desktop themes add accelerators to menu entries.
        QTest::newRow("menu entry with an accelerator") << true << "Every&thing";
        QTest::newRow("a button") << false << "Everything";
    }

    void query_entry_runs_only_from_a_menu_action()
    {
        QFETCH(bool, fromMenu);
        QFETCH(QString, text);
        std::unique_ptr<ZQQuery> query(f.zuvor().new_query());
        query->set_name("Everything");
        query->set_text("Condition: From=e, Value=ID, GreaterThan=0;\nField: Title=Title, From=e, Value=Title;\n");
        QCOMPARE(f.zuvor().add_query(query), int(ZQErrC_ok));
        QCOMPARE(w()->fill_query_menu(), int(ZQErrC_ok));
        const int tabs = w()->mainTab->count();
        QPushButton button(text);
        connect(&button, SIGNAL(clicked(bool)), w(), SLOT(query_triggered(bool)));
        QAction* entry = nullptr;
        for (QAction* a : w()->menuQuery->actions())
            if (a->text() == "Everything")
                entry = a;
        QVERIFY(entry);
        entry->setText(text);
        if (fromMenu)
            entry->trigger();
        else
            button.click();
        QCOMPARE(w()->mainTab->count(), tabs + (fromMenu ? 1 : 0));
        auto* result = qobject_cast<ZQQueryResultQt*>(w()->mainTab->currentWidget());
        QCOMPARE(result != nullptr, fromMenu);
        if (result)
            QCOMPARE(w()->query_tab_name(result), std::string("Everything"));
    }

    // Pictures.

    void pictures_at_scale_125()
    {
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            QSKIP("already the scaled run");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_SCALE_FACTOR", "1.25");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"preferences_hold_their_tabs_in_order"});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitCode(), 0);
    }
};

QTEST_MAIN(TestZuvorMainFiles)
#include "tst_zuvormainfiles.moc"
