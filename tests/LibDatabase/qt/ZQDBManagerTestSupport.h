#pragma once
// Fixtures of the database window's tests: a fixed clock, a tree database
// that records its update passes, a window that records its hooks, and a
// data file with the specs Task, Note and Project (whose Lead is required).
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/LibDatabase/db/TestTreeDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQNotifyListQt.h"

#include <QLabel>
#include <QPainter>
#include <QtTest/QtTest>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace ZQTarvel {

// The manager tests' clock, held from start_manager_tests() to the end of the
// program; the tests move it on.
inline ZQTestClock& manager_test_clock()
{
    static ZQTestClock clock(1800000000);
    return clock;
}

class RecordingDB : public TestTreeDB
{
public:
    RecordingDB() : TestTreeDB("Clip", "CH") {}
    std::vector<int> modes;
    // The severity that the next passes fail with; 0 succeeds.
    int failSeverity = ZQSevOutcome;
    // The next passes that leave work of their own for the next step, as a
    // sliced job's do: each asks for another update.
    int slicesLeft = 0;
    [[nodiscard]] int update(int mode) override
    {
        modes.push_back(mode);
        if (slicesLeft > 0) {
            --slicesLeft;
            post_update();
        }
        if (failSeverity)
            return error_push_report(ZQErrC_InvalidValue, failSeverity, ZQ_HERE, "The update failed.");
        return TestTreeDB::update(mode);
    }
};

// Records the window's hooks.
class TestWindow : public ZQDBManagerQt
{
public:
    explicit TestWindow(ZQDatabase* db) : ZQDBManagerQt(db) { resize(480, 320); }
    int redraws = 0;
    int guiStarts = 0;
    bool newWindows = false;
    std::vector<std::string> opened;
    [[nodiscard]] int do_update_display() override
    {
        ++redraws;
        return ZQDBManagerQt::do_update_display();
    }
    int after_gui_started() override
    {
        ++guiStarts;
        return ZQErrC_ok;
    }
    bool can_open_in_new_window() override { return newWindows; }
    // The start gives way after its base part, as the planner's does between its parts.
    [[nodiscard]] int start_gui() override
    {
        ZQ_CHECK(ZQDBManagerQt::start_gui());
        start_gives_way();
        return ZQErrC_ok;
    }
    // Whether the database's thread was asked to stop when the close recorded
    // its work. A thread asked to stop may have ended already, and an ended
    // thread clears its request: with the wait set, an end within it counts
    // as asked (a thread never asked goes on waiting for work).
    bool stopAskedAtRecord = false;
    unsigned long stopWaitMs = 0;
    int resumed = 0;
    [[nodiscard]] int record_work() override
    {
        ZQDatabase* db = database();
        stopAskedAtRecord = db && (db->stop_requested() || (stopWaitMs > 0 && db->wait(stopWaitMs)));
        return ZQDBManagerQt::record_work();
    }
    void background_resumed() override { ++resumed; }
    [[nodiscard]] int new_main_window(const std::string& fileName, int mode, ZQDBManagerQt** window) override
    {
        opened.push_back(fileName);
        return ZQDBManagerQt::new_main_window(fileName, mode, window);
    }
    // The notifications of the last step with the data file's own kind.
    QStringList error_messages()
    {
        QStringList texts;
        for (const ZQNotifyItem* item : get_notify_list().notifications())
            if (item && item->scheme() == ErrorScheme)
                texts << qs(item->message());
        return texts;
    }
    int count_with_id(int id)
    {
        int n = 0;
        for (const ZQNotifyItem* item : get_notify_list().notifications())
            n += item && item->object_id().m_id == id;
        return n;
    }
};

// Message boxes shown while the test drives: each is answered with Ok.
struct MessageLog {
    QStringList titles;
    QStringList texts;
    // Answers every box that comes within the looks, keeping its title and text.
    void answer_boxes(int boxes)
    {
        for (int i = 0; i < boxes; ++i)
            zq_when_modal_shown<ZQMessageBoxQt>([this](ZQMessageBoxQt* box) {
                titles << box->windowTitle();
                for (QLabel* l : box->findChildren<QLabel*>())
                    if (!l->text().isEmpty())
                        texts << l->text();
                QPushButton* ok = zq_bar_button(box, "Ok");
                if (ok)
                    QTest::mouseClick(ok, Qt::LeftButton);
                else
                    box->close();
            });
    }
};

// A picture of the box over the middle of the window, as the desktop shows it.
inline bool save_box_over(QWidget* window, QWidget* box, const QString& name)
{
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    const QPixmap shown = box->grab();
    painter.drawPixmap((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2, shown);
    painter.end();
    const QString dir = QCoreApplication::applicationDirPath() + "/../screens";
    QDir().mkpath(dir);
    return picture.save(dir + "/" + name + ".png");
}

// The application, a settings store and a fixed clock, once per program.
inline bool start_manager_tests(const char* program, const char* extension = "")
{
    static TestHome home;
    if (!home.is_valid() || !zq_start_dialog_tests(program, extension))
        return false;
    manager_test_clock();
    return true;
}

// A data file with the fixture's specs and objects: A (with child A1), B and
// the Project T with its required Lead L.
struct ManagerData {
    std::unique_ptr<RecordingDB> db;
    std::string path;
    int a = -1, a1 = -1, b = -1, t = -1, lead = -1;

    bool make(const QString& file)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        path = file.toStdString();
        db.reset(new RecordingDB);
        if (db->create_file(path, true) != ZQErrC_ok)
            return false;
        if (db->define_spec("Task", "$<Title> = init(\"\");\n$[Tasks] = ${Task}[];\n", true) != ZQErrC_ok
            || db->define_spec("Note", "$<Title> = init(\"\");\n", true) != ZQErrC_ok
            || db->define_spec("Project", "$<Title> = init(\"\");\n$[Tasks] = ${Task}[];\n$[Lead] = ${Task};\n", true)
                   != ZQErrC_ok)
            return false;
        a = add(db.get(), "Item", "Task");
        a1 = add(db->find_object(a), "Tasks", "Task");
        b = add(db.get(), "Item", "Task");
        t = add(db.get(), "Item", "Project");
        lead = add(db->find_object(t), "Lead", "Task");
        return lead > 0 && db->reapply_specs() == ZQErrC_ok && db->write_session("Fixture") == ZQErrC_ok &&
               db->save(ZQSave::Stamp) == ZQErrC_ok;
    }
    int add(ZQDBObject* parent, const std::string& member, const std::string& spec)
    {
        std::unique_ptr<ZQDBObject> node(new TestNode);
        ZQDBObject* added = node.get();
        const ZQObjectSpec* s = db->find_spec_by_name(spec);
        if (!parent || !s || db->add_object(node, parent, "CH", member, s->id(), "Add object") != ZQErrC_ok)
            return -1;
        return added->id();
    }
    // A change of the object a second later.
    void touch(int id)
    {
        manager_test_clock().advance_seconds(1);
        db->find_object(id)->mark_modified(ZQ_HERE, true);
    }
    bool alive(int id) const
    {
        const ZQDBObject* o = db->find_object(id);
        return o && o->state() != 'D';
    }
};

// A fresh data file and a window on it for each test.
struct WindowFixture {
    ManagerData data;
    std::unique_ptr<TestWindow> window;
    QTemporaryDir dir;
    int fileNo = 0;

    bool next(const QString& stem)
    {
        if (!data.make(dir.path() + QString("/%1%2/plan.zqd").arg(stem).arg(++fileNo)))
            return false;
        window.reset(new TestWindow(data.db.get()));
        ZQError::instance()->clear();
        return true;
    }
    void end()
    {
        window.reset();
        data.db.reset();
        ZQError::instance()->clear();
    }
};

} // namespace ZQTarvel
