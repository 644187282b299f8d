#include "tests/AppVEDariruZozod/main/MainRunTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "AppVEDariruZozod/main/AppZuvor.h"
#include "AppVEDariruZozod/qt/CreateEntryQt.h"
#include "AppVEDariruZozod/qt/WelcomeQt.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQLockFile.h"
#include "LibGui/qt/ZQErrorQt.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQPremiumLoadQt.h"
#include "LibGui/qt/ZQQtApp.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QtTest>
#include <optional>
#include <functional>
#include <map>

using namespace ZQTarvel;

namespace {

// Wednesday 2026-06-10 08:00 UTC: the working day starts at 9:00.
const std::int64_t Morning = 1781078400;
const std::int64_t Hour = 3600;
const std::int64_t Day = 24 * Hour;

// Runs step once the condition holds, looking every 10 ms; after 30 s it
// runs anyway, so that the checks after it fail rather than the run hang.
void when(std::function<bool()> ready, std::function<void()> step, int tries = 3000)
{
    QTimer::singleShot(10, [ready, step, tries] {
        if (ready() || tries == 0)
            step();
        else if (tries > 0)
            when(ready, step, tries - 1);
    });
}

template <class Dialog>
Dialog* shown_modal()
{
    Dialog* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

ZuvorMainQt* loaded_window(AppZuvor* app)
{
    ZuvorMainQt* window = app->main_window();
    return window && window->zuvor().is_loaded() && window->started() ? window : nullptr;
}

void click_text(QWidget* in, const QString& text)
{
    for (QPushButton* b : in->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible()) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    QFAIL(qPrintable("no button " + text));
}

// Every text that the widget's lists, pages and labels show.
QString shown_text(QWidget* widget)
{
    QString out;
    for (QTreeWidget* tree : widget->findChildren<QTreeWidget*>()) {
        QTreeWidgetItemIterator it(tree);
        for (; *it; ++it)
            for (int c = 0; c < tree->columnCount(); ++c)
                out += (*it)->text(c) + "\n";
    }
    for (QTextBrowser* page : widget->findChildren<QTextBrowser*>())
        out += page->toPlainText() + "\n";
    for (QLabel* label : widget->findChildren<QLabel*>())
        out += label->text() + "\n";
    return out;
}

struct TaskWanted {
    QString title;
    QString duration; // as typed
    QString due;      // as typed
    int seconds;
    std::int64_t dueAt; // seconds since 1970
};

const TaskWanted Tasks[] = {
    {"Write the tender", "2:00", "Tomorrow 17:00", 2 * 3600, Morning + Day + 9 * Hour},
    {"Price the steel", "3:00", "+3 D 17:00", 3 * 3600, Morning + 3 * Day + 9 * Hour},
    {"Call the yard", "1:30", "+3 D 17:00", 5400, Morning + 3 * Day + 9 * Hour},
};

ZuvorEntry* find_task(Zuvor& zuvor, const QString& title)
{
    for (int i = 0; i < zuvor.root_entry_count(); ++i)
        if (ZuvorEntry* e = zuvor.get_root_entry(i))
            if (QString::fromStdString(e->summary()) == title)
                return e;
    return nullptr;
}

// What the data shows of one task: duration, due, and its planned time
// (all on working days 9:00-17:00, ending by the due date).
QString task_state(Zuvor& zuvor, const TaskWanted& t)
{
    ZuvorEntry* e = find_task(zuvor, t.title);
    if (!e)
        return t.title + ": missing";
    QString out = QString("%1 %2s due %3").arg(t.title).arg(e->get_due().get_duration().total_seconds())
                      .arg(e->get_due().get_due().to_time_t() - Morning);
    const ZQDateSet& plan = e->get_plan().get_predicted();
    std::int64_t planned = 0;
    for (int i = 0; i < plan.count(); ++i) {
        const ZQDateSetEntry* s = plan.entry(i);
        const std::int64_t from = s->start().to_time_t(), to = s->end().to_time_t();
        const QDateTime start = QDateTime::fromSecsSinceEpoch(from, Qt::UTC);
        const bool working = start.date().dayOfWeek() <= 5 && start.time().hour() >= 9
                             && (to - start.date().startOfDay(Qt::UTC).toSecsSinceEpoch()) <= 17 * Hour;
        if (!working || to > t.dueAt || from < Morning)
            out += QString(" off-time %1-%2").arg(start.toString(Qt::ISODate)).arg(to - from);
        planned += to - from;
    }
    return out + QString(" planned %1s").arg(planned);
}

QStringList states(Zuvor& zuvor)
{
    QStringList out;
    for (const TaskWanted& t : Tasks)
        out << task_state(zuvor, t);
    return out;
}

QStringList wanted_states()
{
    QStringList out;
    for (const TaskWanted& t : Tasks)
        out << QString("%1 %2s due %3 planned %2s").arg(t.title).arg(t.seconds).arg(t.dueAt - Morning);
    return out;
}

// Types over a field of the editor's details form.
void type_over(ZuvorEntryQt* editor, const char* item, const QString& text)
{
    ZQFormQt* form = editor->findChild<ZQFormQt*>("variableForm");
    QVERIFY2(form, "variableForm");
    ZQFormItemQt* formItem = form->find_item(item);
    if (!formItem) {
        QStringList labels;
        for (ZQFormItemQt* i : form->findChildren<ZQFormItemQt*>())
            labels << QString::fromStdString(i->label());
        QVERIFY2(formItem, qPrintable(QString(item) + " not in " + labels.join(", ")));
    }
    QLineEdit* edit = qobject_cast<QLineEdit*>(formItem->field_widget());
    QVERIFY2(edit, item);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// From now on every modal widget that shows is noted (class and title) and closed.
void watch_modals(QStringList& seen)
{
    QTimer* watch = new QTimer(QCoreApplication::instance());
    QObject::connect(watch, &QTimer::timeout, [&seen] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            seen << QString(w->metaObject()->className()) + " " + w->windowTitle();
            if (QLabel* text = w->findChild<QLabel*>("messageField"))
                seen.last() += ": " + text->text();
            w->close();
        }
    });
    watch->start(50);
}

} // namespace

// A new user's first day with the whole program, in a home of its own on a
// fixed working morning: the first-run set-up, the welcome, three tasks
// added as a user adds them, the views, Save and Quit, and the second start.
class TestNewUser : public QObject
{
    Q_OBJECT
    TestHome m_home;
    std::optional<ZQTestClock> m_clock;

    [[nodiscard]] static int run_program(std::function<void(AppZuvor*)> inLoop,
                                         const QStringList& args = {"vedariruzozod"})
    {
        return mainrun::run_program(std::move(inLoop), args);
    }

    // Add Task, the create-entry dialog when it asks, then the editor filled and saved.
    static void add_task(ZuvorMainQt* window, const TaskWanted& t, QStringList& seen, std::function<void()> then)
    {
        when([] { return shown_modal<CreateEntryQt>() || shown_modal<ZuvorEntryQt>(); },
             [window, t, &seen, then] {
                 if (CreateEntryQt* create = shown_modal<CreateEntryQt>()) {
                     seen << "CreateEntryQt";
                     ZQTreeWidgetQt* list = create->findChild<ZQTreeWidgetQt*>("createList");
                     QTreeWidgetItem* first = list ? list->topLevelItem(0) : nullptr;
                     QVERIFY(first);
                     QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                       list->visualItemRect(first).center());
                 }
                 when([] { return shown_modal<ZuvorEntryQt>() != nullptr; },
                      [t, &seen, then] {
                          ZuvorEntryQt* editor = shown_modal<ZuvorEntryQt>();
                          seen << "ZuvorEntryQt";
                          zq_save_screen(editor, "newuser_editor_" + t.title.section(' ', 0, 0));
                          type_over(editor, "Title", t.title);
                          type_over(editor, "Duration", t.duration);
                          type_over(editor, "Due_Date", t.due);
                          click_text(editor, "Ok");
                          when([] { return QApplication::activeModalWidget() == nullptr; }, then);
                      });
             });
        window->actionAddTask->trigger();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        qputenv("TZ", "UTC");
        m_clock.emplace(Morning);
    }
    void cleanupTestCase() { m_clock.reset(); }

    void first_day_and_the_next_start()
    {
        // The first start.
        QStringList asked, seen, first, tree, dayTab, planningTab, atQuit;
        QString file, greeted = "(no welcome)";
        bool done = false;
        int code = run_program([&](AppZuvor* app) {
            when([] { return shown_modal<ZQPremiumLoadQt>() != nullptr; },
                 [&] {
                     ZQPremiumLoadQt* wizard = shown_modal<ZQPremiumLoadQt>();
                     asked << wizard->metaObject()->className();
                     zq_save_screen(wizard, "newuser_wizard");
                     QTest::mouseClick(wizard->findChild<QPushButton*>("initNewButton"), Qt::LeftButton);
                     when([] { return shown_modal<WelcomeQt>() != nullptr; },
                          [&] {
                              WelcomeQt* welcome = shown_modal<WelcomeQt>();
                              asked << welcome->metaObject()->className();
                              QLineEdit* name = welcome->findChild<QLineEdit*>("nameField");
                              QVERIFY(name);
                              name->selectAll();
                              QTest::keyClicks(name, "Ann");
                              zq_save_screen(welcome, "newuser_welcome");
                              click_text(welcome, "Start");
                          });
                 });
            when([app] { return loaded_window(app) != nullptr && !QApplication::activeModalWidget(); },
                 [&, app] {
                     ZuvorMainQt* window = loaded_window(app);
                     file = QString::fromStdString(window->file_name());
                     // Lives as long as the test: the steps run after this one has returned.
                     static std::function<void(int)> next;
                     next = [&, window](int i) {
                         if (i < 3) {
                             add_task(window, Tasks[i], seen, [i] { next(i + 1); });
                             return;
                         }
                         // The views once the recalculation has planned the tasks.
                         when([window] { return states(window->zuvor()) == wanted_states(); },
                              [&, window] {
                                  // No state to wait for: a while with nothing more to plan proves
                                  // the planned states stay.
                                  QTest::qWait(1500);
                                  first = states(window->zuvor());
                                  for (const char* tab : {"treeTab", "dayTab", "planningTab"}) {
                                      QWidget* page = window->findChild<QWidget*>(tab);
                                      QTabBar* bar = window->mainTab->tabBar();
                                      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                                                        bar->tabRect(window->mainTab->indexOf(page)).center());
                                      QVERIFY(window->mainTab->currentWidget() == page);
                                      // The view fills on the window's next update: at the latest
                                      // the one the click asks for once input has been idle.
                                      QString text;
                                      (void)QTest::qWaitFor(
                                          [&] {
                                              text = shown_text(page);
                                              return text.contains(Tasks[0].title) && text.contains(Tasks[2].title);
                                          },
                                          25000);
                                      QStringList& into = QString(tab) == "treeTab" ? tree
                                                          : QString(tab) == "dayTab" ? dayTab
                                                                                     : planningTab;
                                      for (const TaskWanted& t : Tasks)
                                          if (text.contains(t.title))
                                              into << t.title;
                                      zq_save_screen(window, QString("newuser_") + tab);
                                      // The readme's picture (scripts/main-window-picture): the day planned.
                                      const QString picture = qEnvironmentVariable("ZQ_PICTURE");
                                      if (QString(tab) == "dayTab" && !picture.isEmpty())
                                          QVERIFY2(window->grab().save(picture), qPrintable(picture));
                                  }
                                  window->actionSave->trigger();
                                  done = true;
                                  // Ending the program asks nothing once the file is saved.
                                  watch_modals(atQuit);
                                  window->actionQuit->trigger();
                              });
                     };
                     next(0);
                 });
        });
        QCOMPARE(code, 0);
        QCOMPARE(asked, (QStringList{"ZQTarvel::ZQPremiumLoadQt", "ZQTarvel::WelcomeQt"}));
        QCOMPARE(atQuit, QStringList());
        QVERIFY(done);
        QVERIFY(seen.count("ZuvorEntryQt") == 3);
        QCOMPARE(first, wanted_states());
        const QStringList all{Tasks[0].title, Tasks[1].title, Tasks[2].title};
        QCOMPARE(tree, all);
        QCOMPARE(dayTab, all);
        QCOMPARE(planningTab, all);
        QVERIFY(QFile::exists(file));

        // The next start: the same file, nothing asked, the tasks as they were.
        QStringList modal, again;
        QString reopened;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&modal] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                modal << w->metaObject()->className();
                w->close();
            }
        });
        code = run_program([&](AppZuvor* app) {
            watch.start(20);
            when([app] { return loaded_window(app) != nullptr && states(loaded_window(app)->zuvor()) == wanted_states(); },
                 [&, app] {
                     ZuvorMainQt* window = loaded_window(app);
                     // No state to wait for: a while for the watch to see any question that
                     // comes, and for the states to prove they stay.
                     QTest::qWait(1500);
                     reopened = QString::fromStdString(window->file_name());
                     again = states(window->zuvor());
                     zq_save_screen(window, "newuser_reopened");
                     watch.stop();
                     window->close();
                 });
        });
        QCOMPARE(code, 0);
        QCOMPARE(modal, QStringList());
        QCOMPARE(reopened, file);
        QCOMPARE(again, wanted_states());
    }

    // A start on a file that is no data file: the box that says so, and
    // then the program ends as a failed start, with 1, leaving no lock of
    // the file behind and the file as it was.
    void a_failed_start_exits_1()
    {
        const QString damaged = m_home.path("damaged.zqd");
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("not a data file\n") > 0);
        file.close();
        QStringList asked;
        QString lockName;
        const int code = run_program(
            [&](AppZuvor*) {
                lockName = QString::fromStdString(zq_working_stem(damaged.toStdString()) + ZQLockFile::Extension);
                when([] { return shown_modal<ZQMessageBoxQt>() != nullptr; },
                     [&] {
                         ZQMessageBoxQt* box = shown_modal<ZQMessageBoxQt>();
                         asked << box->windowTitle();
                         when([] { return shown_modal<ZQErrorQt>() != nullptr; },
                              [&] {
                                  asked << "details";
                                  shown_modal<ZQErrorQt>()->close();
                              });
                         click_text(box, "Ok");
                     });
            },
            {"vedariruzozod", damaged});
        QCOMPARE(asked, (QStringList{"Load File"}));
        QCOMPARE(code, 1);
        QVERIFY(!lockName.isEmpty());
        QVERIFY2(!QFile::exists(lockName), qPrintable(lockName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("not a data file\n"));
    }
};

int main(int argc, char** argv)
{
    // No Qt application here: each run of the entry function makes its own.
    TestNewUser test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_newuser.moc"
