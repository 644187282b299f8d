#pragma once
// A started main window on a fresh data file with an owner, Ann, and three
// tasks of two hours: "Design the hull", "Order the timber" and "Launch".
#include "tests/support/screen/ZQModalStep.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibCore/application/ZQApplication.h"
#include "LibCore/param/ZQParam.h"
#include "LibDatabase/qt/ZQDBClipboardQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QtTest/QtTest>

#include <optional>
#include <vector>

namespace ZQTarvel {

struct ZuvorMainWindowFixture {
    TestHome* home = nullptr;
    int files = 0;
    ZuvorMainQt* window = nullptr;
    std::vector<int> tasks;
    // Set by begin_suite, for the whole suite.
    std::optional<ZQTestClock> clock;

    // A suite's start, from initTestCase: its home, the dialog tests'
    // set-up under the program's name, the clock pinned, no tray messages.
    bool begin_suite(TestHome& testHome, const char* program, std::int64_t now)
    {
        home = &testHome;
        if (!testHome.is_valid() || !zq_start_dialog_tests(program))
            return false;
        clock.emplace(now);
        ZQNotifyScheme::set_tray_messages_check(nullptr);
        return true;
    }
    // A suite's end: the windows deleted later go, then the zuvors they used.
    static void end_suite()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ZuvorMainQt::delete_zuvors();
    }

    QString make_file()
    {
        const QString path = home->path(QString("files/window%1.zqd").arg(++files));
        QDir().mkpath(home->path("files"));
        PlannerTestZuvor db(path);
        if (db.status != ZQErrC_ok || !db.resource("Ann"))
            return QString();
        for (const char* title : {"Design the hull", "Order the timber", "Launch"}) {
            ZuvorEntry* e = db.entry_of_kind(title, ZQKindTask);
            if (!e)
                return QString();
            e->duration_pair().orig.set_duration(ZQDuration(2 * 3600));
        }
        db.zuvor.get_settings().set_is_set_up(true);
        if (db.zuvor.save(ZQSave::Stamp) != ZQErrC_ok)
            return QString();
        return path;
    }

    static ZuvorMainQt* open_window(const QString& path)
    {
        for (const char* key : {".x", ".y", ".width", ".height", ".max"})
            (void)ZQParam::instance()->set_system(std::string("ZuvorMainQt") + key,
                                                  ""); // Set-up: what the test checks follows.
        if (ZQApplication::instance()->add_recent_file(path.toStdString(), 0) != ZQErrC_ok)
            return nullptr;
        ZuvorMainQt* made = nullptr;
        if (ZuvorMainQt::create(path.toStdString(), 0, std::string(), 0, 0, &made) != ZQErrC_ok || !made)
            return nullptr;
        made->set_test_mode(true);
        made->resize(1431, 743);
        QPointer<ZuvorMainQt> guard(made);
        if (!QTest::qWaitFor([&] { return guard && guard->started(); }, 20000))
            return nullptr;
        // The start fits the window into the 800 x 600 offscreen screen; the
        // suites drive it at the form's size, the panel as a start at that size leaves it.
        made->resize(1431, 743);
        const std::string details = ZQParam::instance()->get_system("DetailsView", "");
        made->set_details_panel(zq_flag_if(!details.empty() && std::atoi(details.c_str()) != 0, DetailsPanel::Show));
        return made;
    }

    // A fresh file and its window, with the three tasks' ids in title order.
    bool open() { return open_file(make_file()); }

    // The window on a file that holds the three tasks.
    bool open_file(const QString& path)
    {
        if (path.isEmpty())
            return false;
        window = open_window(path);
        if (!window)
            return false;
        tasks.clear();
        for (const char* title : {"Design the hull", "Order the timber", "Launch"})
            for (int i = 0; i < zuvor().root_entry_count(); ++i)
                if (zuvor().get_root_entry(i)->summary() == title)
                    tasks.push_back(zuvor().get_root_entry(i)->id());
        return tasks.size() == 3;
    }

    void close()
    {
        if (!window)
            return;
        window->clipboard()->clear();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window = nullptr;
    }

    // A test that left a dialog of the window open: it goes first.
    void close_with_dialogs()
    {
        if (window)
            for (QDialog* d : window->findChildren<QDialog*>())
                if (d->isVisible())
                    d->close();
        close();
    }

    Zuvor& zuvor() { return window->ZuvorActionMgr::zuvor(); }
    ZuvorEntry* task(int i) { return zuvor().find_entry(tasks.at(i)); }

    static ZQIdList ids_of(std::initializer_list<ZQId> ids)
    {
        ZQIdList list;
        for (const ZQId& id : ids)
            list.add(id);
        return list;
    }
};

} // namespace ZQTarvel
