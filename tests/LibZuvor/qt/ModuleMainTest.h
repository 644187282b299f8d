#pragma once
// Shared by the tests of the module main windows (calorie, finance): the
// window on a data file shown at a size, an empty recent-file entry, and
// the rows of the buffer exchange's messages.
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDatabase.h"

#include <QAction>
#include <QApplication>
#include <QWidget>
#include <QtTest/QtTest>

#include <memory>
#include <string>

namespace ZQTarvel {

// The window of the class named on the data file, its saved place
// forgotten, shown at the size and started; auto-save off, as a save stamps
// the file at the pinned moment, which hides the changes made at that moment.
template <class Window, class Data>
bool open_module_window(std::unique_ptr<Window>& window, Data* db, const char* className, int width, int height)
{
    for (const char* key : {".x", ".y", ".width", ".height", ".max"})
        (void)ZQParam::instance()->set_system(std::string(className) + key, "");
    window.reset(new Window(db));
    window->set_intervals(0, 300000, 15);
    window->resize(width, height);
    if (window->show_window() != ZQErrC_ok || !window->started())
        return false;
    window->resize(width, height);
    db->set_auto_save(false);
    return QTest::qWaitForWindowExposed(window.get());
}

// A recent-file entry without a file, chosen: true when the same file stays
// loaded, nothing is written and no dialog opens.
inline bool empty_recent_entry_does_nothing(QWidget* window, ZQDatabase* db)
{
    const std::string file = db->file_name();
    const int journal = db->journal().count();
    QAction empty(QString(), window);
    if (!QObject::connect(&empty, SIGNAL(triggered()), window, SLOT(recent_seleted())))
        return false;
    empty.trigger();
    return db->file_name() == file && db->is_loaded() && db->journal().count() == journal &&
           !QApplication::activeModalWidget();
}

// Rows action, title, text of the buffer exchange: each only says so.
inline void buffer_exchange_rows(const QString& exported)
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("export") << "actionExportBuffer"
                            << "Export" << exported;
    QTest::newRow("import") << "actionImportBuffer"
                            << "Import"
                            << "Database import complete";
}

} // namespace ZQTarvel
