// The loading overlay: the opening chain with its questions, the template
// choice, the lock, the recovery of damaged files and the fallback, and the
// create chain; recovery sets files aside and never deletes them.
#include "tests/LibDatabase/qt/ZQDBLoadTestSupport.h"
#include "LibDatabase/qt/ZQDBLoadQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQPremiumLoadQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include "LibDatabase/db/ZQLoadProgress.h"
#include "LibDatabase/qt/ZQWindowHoldQt.h"
#include "tests/LibDatabase/db/StepBudgetClock.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

using namespace ZQTarvel;

namespace {
// The texts a line edit showed each time it was painted.
class PaintedTexts : public QObject
{
public:
    QStringList texts;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                texts << edit->text();
        return false;
    }
};
} // namespace

class TestDBLoad : public OverlayTest
{
    Q_OBJECT


    std::vector<std::string>& recent() { return ZQApplication::instance()->m_recentFile; }

    void load(const QString& file, const QString& fallback = QString(), bool createIfMissing = false,
              bool unloadFirst = true)
    {
        QCOMPARE(ZQDBLoadQt::load_or_create(m_db.get(), file.toStdString(), fallback.toStdString(),
                                            zq_flag_if(createIfMissing, ZQLoadFile::CreateIfMissing) |
                                                zq_flag_if(unloadFirst, ZQLoadFile::UnloadFirst),
                                            m_window.get(), m_answers->on_complete(), m_answers->on_create(),
                                            m_answers->on_fail(), m_answers->on_cancel()),
                 ZQErrC_ok);
    }
    void create(const QString& file)
    {
        QCOMPARE(ZQDBLoadQt::create(m_db.get(), file.toStdString(), std::string(), false, m_window.get(),
                                    m_answers->on_complete(), m_answers->on_fail(), m_answers->on_cancel()),
                 ZQErrC_ok);
    }
    // The chain's one ending, once the page has gone.
    bool ended() { return m_answers->endings() == 1 && zq_alive<ZQDBLoadQt>() == 0; }
    static QString aside(const QString& file) { return file + ".bak"; }
    // A data file damaged after its first line: one this program wrote.
    static QByteArray damaged_data(const char* rest) { return QByteArray(ZQDatabase::MagicLine) + "\n" + rest; }

private slots:
    void initTestCase()
    {
        QVERIFY(start_manager_tests("tst_dbloadqt"));
        QVERIFY(m_dir.isValid());
        // Error dialogs are not opened by these tests.
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = [](const ZQErrDetails&, int) { return ZQErrC_ok; };
        ZQError::set_gui_hooks(hooks);
    }
    void init()
    {
        start_test();
        recent().clear();
        ZQDBLoadQt::set_template_dir(path("program").toStdString());
        QDir().mkpath(path("program"));
        ZQFileSelectQt::set_standard_dialog({});
        ZQError::instance()->clear();
    }
    void cleanup()
    {
        end_test();
    }

    // No recent file and no default file: the wizard opens; its "new" closes
    // the page first, and the request to create arrives queued.
    void first_run_wizard()
    {
        const QString file = path("first.zqd");
        ModalDriver driver;
        bool wizard = false;
        driver.then([&wizard](QWidget* w) {
            auto* dialog = qobject_cast<ZQPremiumLoadQt*>(w);
            wizard = dialog != nullptr;
            if (dialog)
                dialog->new_pressed();
            else
                w->close();
        });
        load(file);
        QTRY_VERIFY(ended());
        QVERIFY(wizard);
        QCOMPARE(m_answers->created, QStringList() << file);
        QVERIFY(!m_answers->overlayShown);
        QVERIFY(!db().is_loaded());
    }

    // The same first run given a file that is there (one named on the
    // command line): it loads, and no wizard comes up.
    void first_run_named_file()
    {
        const QString file = path("named.zqd");
        QVERIFY(make_data_file(file));
        ModalDriver driver;
        QString modal;
        driver.then([&modal](QWidget* w) {
            modal = w->metaObject()->className();
            w->close();
        });
        load(file);
        QTRY_VERIFY(ended());
        QCOMPARE(modal, QString());
        QCOMPARE(m_answers->completed, QStringList() << file);
        QVERIFY(m_answers->created.isEmpty());
        QVERIFY(db().is_loaded());
        QCOMPARE(QString::fromStdString(db().file_name()), file);
    }

    // A long load shows how far it has come: while it holds the loop the
    // label is painted with the percentages on the way, rising, and the page
    // leaves the database without its hook when it ends.
    void progress_while_loading()
    {
        const QString file = path("many.zqd");
        QVERIFY(make_data_file(file, 2000));
        ModalDriver driver;
        load(file);
        auto* page = m_window->findChild<ZQDBLoadQt*>();
        QVERIFY(page);
        auto* label = page->findChild<QLineEdit*>("loadLabel");
        QVERIFY(label);
        QCOMPARE(label->text(), QString("Loading..."));
        PaintedTexts painted;
        label->installEventFilter(&painted);
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->completed, QStringList() << file);
        QVERIFY(driver.titles.isEmpty());
        std::vector<int> shown;
        const QRegularExpression percent("^Loading\\.\\.\\. (\\d+)%$");
        for (const QString& text : painted.texts) {
            const QRegularExpressionMatch m = percent.match(text);
            if (m.hasMatch())
                shown.push_back(m.captured(1).toInt());
        }
        const auto between = std::count_if(shown.begin(), shown.end(), [](int p) { return p > 0 && p < 100; });
        QVERIFY2(between >= 5, qPrintable(painted.texts.join(" | ")));
        QVERIFY2(std::is_sorted(shown.begin(), shown.end()), qPrintable(painted.texts.join(" | ")));
        QCOMPARE(ZQDBLoadQt::progress_text(425), QString("Loading... 42%"));
        QVERIFY(!db().load_progress().has_hook());
    }

    // Between the load's marks the loop runs (every mark is a step here):
    // a timer fires while the load goes on, but the window's update steps
    // wait, a click on it is set aside and it refuses to close; all of it
    // is back once the file is in.
    void a_load_gives_way_with_its_window_held()
    {
        const QString file = path("given.zqd");
        QVERIFY(make_data_file(file, 2000));
        StepBudgetClock clock(ZQWindowHoldQt::StepMs);
        ModalDriver driver;
        auto* button = new QPushButton("Press", m_window.get());
        button->setGeometry(10, 60, 120, 30);
        button->show();
        int pressed = 0;
        connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
        int during = 0;
        int holds = 0;
        bool closeRefused = true;
        QTimer ticks;
        ticks.setInterval(0);
        connect(&ticks, &QTimer::timeout, [&] {
            if (!db().load_progress().running())
                return;
            ++during;
            holds = std::min(holds == 0 ? 99 : holds, m_window->update_holds());
            QTest::mouseClick(button, Qt::LeftButton);
            closeRefused = closeRefused && !m_window->close();
        });
        ticks.start();
        load(file);
        QTRY_VERIFY(ended());
        ticks.stop();
        QVERIFY(during > 0);
        QVERIFY(holds > 0);
        QVERIFY(closeRefused);
        QCOMPARE(pressed, 0);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_answers->completed, QStringList() << file);
        QCOMPARE(m_window->update_holds(), 0);
        // The hold is gone: the next load must not call into it.
        QVERIFY(!db().load_progress().has_pulse());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pressed, 1);
    }

    // The short endings: an empty name ends before any lock, and the file
    // already loaded is reported loaded with nothing changed.
    void short_endings()
    {
        recent().push_back("/nowhere/else.zqd");
        load(QString());
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->completed, QStringList() << QString());
        QVERIFY(!db().is_loaded());
        QVERIFY(db().file_name().empty());

        const QString file = path("loaded.zqd");
        QVERIFY(make_data_file(file));
        QCOMPARE(db().open(file.toStdString(), ZQOpen::KeepSession | ZQOpen::Replay, std::string()), ZQErrC_ok);
        const int objects = db().object_count();
        m_answers.reset(new LoadAnswers);
        ModalDriver driver;
        load(file);
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->completed, QStringList() << file);
        QVERIFY(driver.titles.isEmpty());
        QVERIFY(db().is_loaded());
        QCOMPARE(db().object_count(), objects);
    }

    // Another file loaded with changes: the unloading overlay asks first; its
    // cancel ends the chain, or with a fallback reloads that.
    void unload_first_data() {
        QTest::addColumn<bool>("withFallback");
        QTest::newRow("no fallback") << false;
        QTest::newRow("fallback") << true;
    }
    void unload_first()
    {
        QFETCH(bool, withFallback);
        recent().push_back("/nowhere/else.zqd");
        const QString open = path("open.zqd");
        const QString other = path("other.zqd");
        QVERIFY(make_data_file(open));
        QVERIFY(make_data_file(other));
        QCOMPARE(db().open(open.toStdString(), ZQOpen::KeepSession | ZQOpen::Replay, std::string()), ZQErrC_ok);
        db().set_auto_save(false);
        std::unique_ptr<ZQDBObject> node(new TestNode);
        QCOMPARE(db().add_object(node, &db(), "CH", "Item", -1, "Add object"), ZQErrC_ok);
        ModalDriver driver;
        driver.press("Cancel");
        load(other, withFallback ? open : QString());
        QTRY_VERIFY(ended());
        QCOMPARE(driver.titles, QStringList() << "Save");
        QVERIFY(db().is_loaded());
        QCOMPARE(qs(db().file_name()), open);
        if (withFallback)
            QCOMPARE(m_answers->completed, QStringList() << open);
        else
            QCOMPARE(m_answers->cancelled, 1);
    }

    // A missing file asks what to do; "Previous" is offered only with two
    // recent files and goes to the second of them.
    void missing_file()
    {
        const QString missing = path("missing.zqd");
        recent().push_back(missing.toStdString());
        ModalDriver driver;
        driver.press("Quit");
        load(missing);
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->failed, 1);
        QCOMPARE(driver.titles, QStringList() << "Load File");
        QCOMPARE(driver.texts, QStringList() << "Could not find or access " + missing + ". Do you want to:");
        QCOMPARE(driver.buttons[0], QStringList() << "Create New" << "Find It" << "Quit");
        QVERIFY(!QFile::exists(missing));

        const QString second = path("second.zqd");
        QVERIFY(make_data_file(second));
        recent().push_back(second.toStdString());
        m_answers.reset(new LoadAnswers);
        ModalDriver previous;
        previous.press("Previous");
        load(missing);
        QTRY_VERIFY(ended());
        QCOMPARE(previous.buttons[0], QStringList() << "Create New" << "Find It" << "Previous" << "Quit");
        QCOMPARE(m_answers->completed, QStringList() << second);
        QVERIFY(db().is_loaded());
        QCOMPARE(qs(db().file_name()), second);
    }

    // "Find It" loads the chosen file; a chooser closed without one ends the chain.
    void find_it()
    {
        const QString missing = path("gone.zqd");
        const QString found = path("found.zqd");
        QVERIFY(make_data_file(found));
        recent().push_back(missing.toStdString());
        QString chosen = found;
        ZQFileSelectQt::set_standard_dialog(
            [&chosen](const ZQFileSelectQt::StandardRequest& r) { return r.title == "Load File" ? chosen.toStdString() : std::string(); });
        ModalDriver driver;
        driver.press("Find It");
        load(missing);
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->completed, QStringList() << found);
        QCOMPARE(qs(db().file_name()), found);
        QCOMPARE(db().close(), ZQErrC_ok);

        chosen.clear();
        m_answers.reset(new LoadAnswers);
        ModalDriver cancel;
        cancel.press("Find It");
        load(missing);
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->failed, 1);
        QVERIFY(!db().is_loaded());
    }

    // Templates of the program folder: none leaves the new file empty, one is
    // taken silently, two are offered by name and comment.
    void templates_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
    }
    void templates()
    {
        QFETCH(int, count);
        for (int i = 1; i <= count; ++i)
            QVERIFY(make_data_file(path(QString("program/base%1.Clip").arg(i)), 1 + i));
        const QString file = path("new.zqd");
        recent().push_back(file.toStdString());
        ModalDriver driver;
        driver.press("Create New");
        QStringList offered;
        QString listTitle;
        if (count == 2)
            driver.then([&offered, &listTitle](QWidget* w) {
                auto* box = qobject_cast<ZQSelectBoxQt*>(w);
                if (!box) {
                    w->close();
                    return;
                }
                listTitle = box->windowTitle();
                for (QLabel* l : box->findChildren<QLabel*>())
                    if (!l->text().isEmpty())
                        offered << l->text();
                for (const std::string& c : box->choices())
                    offered << QString::fromStdString(c);
                QTreeWidget* list = box->select_list();
                QVERIFY(list && list->topLevelItemCount() == 2);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  list->visualItemRect(list->topLevelItem(1)).center());
            });
        load(file);
        QTRY_VERIFY(ended());
        QVERIFY(driver.done());
        QCOMPARE(m_answers->completed, QStringList() << file);
        QVERIFY(db().is_loaded());
        QVERIFY(QFile::exists(file));
        // The templates hold 2 and 3 objects; the second was chosen of two.
        const int expected = count == 0 ? 0 : count == 1 ? 2 : 3;
        QCOMPARE(db().top_count(), expected);
        if (count == 2) {
            QCOMPARE(listTitle, QString("Load"));
            QVERIFY(offered.contains("Select a template to use"));
            QVERIFY(offered.contains("base1 - "));
            QVERIFY(offered.contains("base2 - "));
        }
    }

    // Another process holds the lock: asked, asked again on "Try Again",
    // taken over on "Open Anyway".
    void locked_elsewhere()
    {
        const QString file = path("locked.zqd");
        QVERIFY(make_data_file(file));
        recent().push_back(file.toStdString());
        LockHolder holder;
        QVERIFY(holder.hold(file));
        ModalDriver driver;
        driver.press("Try Again");
        driver.press("Open Anyway");
        load(file);
        QTRY_VERIFY(ended());
        const QString text = file + " is locked by another user.  Do you want to:\nHeld by process " +
                             QString::number(holder.process.processId()) + " (sleep) on " +
                             QSysInfo::machineHostName() + ".";
        QCOMPARE(driver.texts, QStringList() << text << text);
        QCOMPARE(driver.buttons[0], QStringList() << "Open Anyway" << "Quit" << "Try Again");
        QCOMPARE(m_answers->completed, QStringList() << file);
        QVERIFY(db().is_loaded());
    }

    // What an interrupted save left beside a data file that reads whole is
    // redundant: it goes without a question, and names of the user's stay.
    void temp_files()
    {
        const QString file = path("temp.zqd");
        QVERIFY(make_data_file(file));
        recent().push_back(file.toStdString());
        QVERIFY(test_write_file(file + ".new", "half a save"));
        QVERIFY(test_write_file(file + ".new.bak", "an earlier one"));
        ModalDriver driver;
        load(file);
        QTRY_VERIFY(ended());
        QVERIFY(driver.titles.isEmpty());
        QCOMPARE(m_answers->completed, QStringList() << file);
        QVERIFY(db().is_loaded());
        QVERIFY(!QFile::exists(file + ".new"));
        QCOMPARE(test_read_file(file + ".new.bak"), QByteArray("an earlier one"));
    }

    // A damaged file with both copies: "Auto-Saved" takes the last-known-good
    // copy; the damaged file is kept. Without either copy the chain ends.
    void auto_saved()
    {
        const QString file = path("damaged.zqd");
        const QString good = path("good.zqd");
        const QString older = path("older.zqd");
        QVERIFY(make_data_file(good, 4));
        QVERIFY(make_data_file(older, 2));
        QVERIFY(test_write_file(file, damaged_data("this is not a data file\n")));
        QVERIFY(QFile::copy(good, scratch_stem(file) + ".lkg"));
        QVERIFY(QFile::copy(older, scratch_stem(file) + ".bk0"));
        QVERIFY(test_write_file(aside(file), "an earlier damaged file"));
        recent().push_back(file.toStdString());
        ModalDriver driver;
        driver.press("Auto-Saved");
        driver.press("Ok");
        load(file);
        QTRY_VERIFY(ended());
        QCOMPARE(driver.titles.value(0), QString("Corrupt File"));
        QCOMPARE(driver.buttons[0], QStringList() << "Auto-Saved" << "Delete" << "Ok");
        QCOMPARE(m_answers->completed, QStringList() << file);
        QCOMPARE(db().top_count(), 4);
        QCOMPARE(test_read_file(aside(file)), QByteArray("an earlier damaged file"));
        QCOMPARE(test_read_file(aside(file) + "1"), damaged_data("this is not a data file\n"));
        QCOMPARE(db().close(), ZQErrC_ok);

        const QString bare = path("bare.zqd");
        QVERIFY(test_write_file(bare, damaged_data("damaged too\n")));
        m_answers.reset(new LoadAnswers);
        ModalDriver none;
        none.press("Auto-Saved");
        none.press("Ok");
        load(bare);
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->failed, 1);
        QVERIFY(none.texts.join("\n").contains("nor a backup"));
        QCOMPARE(test_read_file(bare), damaged_data("damaged too\n"));
    }

    // A confirmed "Delete" keeps the damaged file aside and a new empty file takes the name.
    void delete_corrupt()
    {
        const QString file = path("broken.zqd");
        QVERIFY(test_write_file(file, damaged_data("broken\n")));
        recent().push_back(file.toStdString());
        ModalDriver driver;
        driver.press("Delete");
        driver.press("Ok");
        driver.press("Ok");
        load(file);
        QTRY_VERIFY(ended());
        QCOMPARE(driver.titles.mid(0, 2), QStringList() << "Corrupt File" << "Corrupt File");
        QVERIFY(driver.texts.contains("Are you sure you want to delete " + file));
        QCOMPARE(m_answers->completed, QStringList() << file);
        QVERIFY(db().is_loaded());
        QCOMPARE(db().top_count(), 0);
        QCOMPARE(test_read_file(aside(file)), damaged_data("broken\n"));
    }

    // A file this program never wrote is only refused: one box with one
    // button, nothing set aside or made in its place, and the fallback opens.
    void a_file_never_written_here_is_only_refused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("Shopping: milk, bread\nCall the yard on Monday\n");
        QTest::newRow("one line, no line end") << QByteArray("ZQDatabase:7684");
        QTest::newRow("CR LF text") << QByteArray("Dear Ann,\r\nthanks\r\n");
    }
    void a_file_never_written_here_is_only_refused()
    {
        QFETCH(QByteArray, content);
        const QString file = path("notes.zqd");
        const QString fallback = path("mine.zqd");
        QVERIFY(test_write_file(file, content));
        QVERIFY(make_data_file(fallback, 2));
        recent().push_back(file.toStdString());
        ModalDriver driver;
        driver.press("Ok");
        load(file, fallback);
        QTRY_VERIFY(ended());
        QVERIFY(driver.done());
        QCOMPARE(driver.titles, QStringList() << "Load File");
        QCOMPARE(driver.buttons.value(0), QStringList() << "Ok");
        QVERIFY2(driver.texts.join("\n").contains(file + " is not a data file"), qPrintable(driver.texts.join("\n")));
        QCOMPARE(m_answers->completed, QStringList() << fallback);
        QCOMPARE(db().top_count(), 2);
        QCOMPARE(test_read_file(file), content);
        QVERIFY(!QFile::exists(aside(file)));
        QVERIFY(!QFile::exists(scratch_stem(file) + ".bpu"));
    }

    // The fallback is tried once: a second failure ends the chain.
    void fallback_once_data()
    {
        QTest::addColumn<bool>("goodFallback");
        QTest::newRow("good fallback") << true;
        QTest::newRow("damaged fallback") << false;
    }
    void fallback_once()
    {
        QFETCH(bool, goodFallback);
        const QString file = path("first.zqd");
        const QString fallback = path("fallback.zqd");
        QVERIFY(test_write_file(file, damaged_data("damaged\n")));
        if (goodFallback)
            QVERIFY(make_data_file(fallback, 2));
        else
            QVERIFY(test_write_file(fallback, damaged_data("damaged as well\n")));
        recent().push_back(file.toStdString());
        ModalDriver driver;
        driver.press("Ok");
        if (!goodFallback)
            driver.press("Ok");
        load(file, fallback);
        QTRY_VERIFY(ended());
        QVERIFY(driver.done());
        if (goodFallback) {
            QCOMPARE(m_answers->completed, QStringList() << fallback);
            QCOMPARE(db().top_count(), 2);
        } else {
            QCOMPARE(m_answers->failed, 1);
            QCOMPARE(driver.titles, QStringList() << "Corrupt File" << "Corrupt File");
        }
        QCOMPARE(test_read_file(file), damaged_data("damaged\n"));
    }

    // The create chain asks before overwriting, and deletes nothing before
    // the lock is held: with another holder, Quit leaves the file as it was.
    void create_overwrite()
    {
        const QString file = path("exists.zqd");
        QVERIFY(make_data_file(file, 3));
        const QByteArray before = test_read_file(file);
        {
            LockHolder holder;
            QVERIFY(holder.hold(file));
            ModalDriver driver;
            driver.press("Yes");
            driver.press("Quit");
            create(file);
            QTRY_VERIFY(ended());
            QCOMPARE(driver.titles, QStringList() << "Overrwrite File" << "Load File");
            QCOMPARE(driver.texts.value(0), "The file " + file + " already exists.\nDo you want to overwrite it?\n"
                                                + "NOTE: All data in " + file + " will be lost.");
            QCOMPARE(m_answers->failed, 1);
            QCOMPARE(test_read_file(file), before);
            QVERIFY(!db().is_loaded());
        }
        m_answers.reset(new LoadAnswers);
        ModalDriver driver;
        driver.press("Yes");
        create(file);
        QTRY_VERIFY(ended());
        QCOMPARE(m_answers->completed, QStringList() << file);
        QVERIFY(db().is_loaded());
        QCOMPARE(db().top_count(), 0);
    }

    // A session that does not replay is set aside by the store: the load
    // completes, then its notice is shown once.
    void pending_notice()
    {
        const QString file = path("session.zqd");
        QVERIFY(make_data_file(file, 2));
        QVERIFY(test_write_file(scratch_stem(file) + ".bpu", "not a session\n"));
        recent().push_back(file.toStdString());
        static int shownReports = 0;
        static bool afterCompletion = false;
        shownReports = 0;
        static LoadAnswers* answers = nullptr;
        answers = m_answers.get();
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = [](const ZQErrDetails&, int) {
            ++shownReports;
            afterCompletion = answers->completed.size() == 1;
            return ZQErrC_ok;
        };
        ZQError::set_gui_hooks(hooks);
        load(file);
        QTRY_VERIFY(ended());
        ZQErrorGuiHooks quiet;
        quiet.open_error_dialog = [](const ZQErrDetails&, int) { return ZQErrC_ok; };
        ZQError::set_gui_hooks(quiet);
        QCOMPARE(m_answers->completed, QStringList() << file);
        QCOMPARE(shownReports, 1);
        QVERIFY(afterCompletion);
        QVERIFY(!ZQError::instance()->has_error());
    }

    // The window's own operations reach its slots.
    void window_operations()
    {
        const QString file = path("window.zqd");
        QVERIFY(make_data_file(file, 2));
        recent().push_back(file.toStdString());
        QCOMPARE(m_window->load_file(file.toStdString(), std::string(), ZQLoadFile::UnloadFirst), ZQErrC_ok);
        QTRY_VERIFY(db().is_loaded() && zq_alive<ZQDBLoadQt>() == 0);
        QCOMPARE(qs(db().file_name()), file);
        QCOMPARE(m_window->create_file(path("other.zqd").toStdString()), ZQErrC_ok);
        QCOMPARE(zq_alive<ZQDBLoadQt>(), 0);
    }

    void pictures()
    {
        // A short name, as a user's would be: the question and its holder in view.
        QTemporaryDir shortFolder(QDir::tempPath() + "/zqp");
        const QString file = shortFolder.path() + "/plan.zqd";
        QVERIFY(make_data_file(file));
        recent().push_back(file.toStdString());
        LockHolder holder;
        QVERIFY(holder.hold(file));
        m_window->resize(640, 420);
        ModalDriver driver;
        bool saved = false;
        driver.then([this, &saved](QWidget* box) {
            const QString dir = QCoreApplication::applicationDirPath() + "/../screens";
            QDir().mkpath(dir);
            saved = m_window->grab().save(dir + "/dbloadqt_overlay.png")
                    && save_box_over(m_window.get(), box, "dbloadqt_lock_question");
            // The label at its widest, as a long load shows it.
            if (auto* label = m_window->findChild<QLineEdit*>("loadLabel")) {
                const QString was = label->text();
                label->setText(ZQDBLoadQt::progress_text(1000));
                box->hide();
                saved = saved && m_window->grab().save(dir + "/dbloadqt_overlay_progress.png");
                box->show();
                label->setText(was);
            }
            QTest::mouseClick(zq_bar_button(box, "Quit"), Qt::LeftButton);
        });
        load(file);
        QTRY_VERIFY(ended());
        QVERIFY(saved);

        for (int i = 1; i <= 2; ++i)
            QVERIFY(make_data_file(path(QString("program/base%1.Clip").arg(i))));
        m_answers.reset(new LoadAnswers);
        m_window->resize(800, 600);
        ModalDriver list;
        list.press("Create New");
        list.then([this, &saved](QWidget* box) {
            saved = save_box_over(m_window.get(), box, "dbloadqt_template_list");
            box->close();
        });
        saved = false;
        load(path("none.zqd"));
        QTRY_VERIFY(ended());
        QVERIFY(saved);
        // A list closed without a choice leaves the new file without a template.
        QCOMPARE(m_answers->completed, QStringList() << path("none.zqd"));
        QCOMPARE(db().top_count(), 0);
    }
};

QTEST_MAIN(TestDBLoad)
#include "tst_dbloadqt.moc"
#include "moc_ZQDBLoadTestSupport.cpp"
