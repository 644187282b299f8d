#pragma once
// Steps of the entry editor's tests: a zuvor in a data file of a temporary
// home, the editor opened on an entry by title, the editor of one entry
// driven once it is the modal window, and the answers to its questions.
#include "tests/AppVEDariruZozod/zuvor/ActionTestZuvor.h"
#include "tests/AppVEDariruZozod/qt/DayTypeDialogTest.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibZuvor/qt/ZQDEntryEditDetailsQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"

#include <QPointer>
#include <QTabWidget>
#include <functional>

namespace ZQTarvel {

// The editor's results as its receiver gets them.
class EditorResults : public QObject
{
    Q_OBJECT
public:
    QList<int> results;
public Q_SLOTS:
    void done(int result) { results << result; }
};

struct EditorFixture
{
    explicit EditorFixture(const QStringList& tasks = {"Task"}) : data(0) { z = home.fresh(tasks); }
    Zuvor& zuvor() { return z->zuvor; }
    ZuvorEntry* entry(const std::string& title) const { return z->entry(title); }
    [[nodiscard]] int open_id(int id, int subItem = -1, bool isNew = false, QWidget* parent = nullptr)
    {
        return ZuvorEntryQt::edit_entry(&z->zuvor, &data, nullptr, id, subItem, isNew,
                                        ZQSlotQt(&results, "1done(int)"), parent);
    }
    [[nodiscard]] int open(const std::string& title, int subItem = -1, QWidget* parent = nullptr)
    {
        return open_id(z->id(title), subItem, false, parent);
    }
    // An entry under the default spec, with its fields, as the planner makes them.
    ZuvorEntry* planner_entry(const std::string& title, char kind)
    {
        Zuvor& zv = z->zuvor;
        ZuvorEntry* e = zv.create_entry(nullptr, "", zv.spec_id_for_name(ZQDatabase::DefaultSpecName));
        if (!e || error_is_failure(e->set_entry_type(kind)))
            return nullptr;
        e->set_calc_entry_type(kind);
        e->set_summary(title);
        z->ids[title] = e->id();
        return e;
    }
    // The queued results have arrived.
    QList<int> delivered()
    {
        QCoreApplication::processEvents();
        return results.results;
    }

    ActionTestHome home;
    std::unique_ptr<ActionZuvor> z;
    ZuvorQtData data;
    EditorResults results;
};

// Runs the step once the editor of that entry is the visible modal window;
// should it never come, the modal window there is closed.
inline void when_editor(int id, std::function<void(ZuvorEntryQt*)> step, int tries = 300)
{
    QTimer::singleShot(10, [id, step, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        ZuvorEntryQt* editor = qobject_cast<ZuvorEntryQt*>(modal);
        if (editor && editor->isVisible() && editor->entry_id() == id) {
            editor->activateWindow();
            (void)QTest::qWaitForWindowActive(editor);
            QPointer<ZuvorEntryQt> kept(editor);
            step(editor);
            // A failed check left the step early: the editor goes, so the test ends.
            if (QTest::currentTestFailed() && kept && kept->isVisible())
                kept->close_dialog(ZQErrC_okCancel, true);
        } else if (tries > 0) {
            when_editor(id, step, tries - 1);
        } else if (modal) {
            modal->close();
        }
    });
}

// Answers the next question with the button of that text ("Yes" or "No").
inline void answer_question(BoxSeen& seen, const QString& answer)
{
    zq_when_modal_shown<ZQMessageBoxQt>([&seen, answer](ZQMessageBoxQt* box) {
        seen.title = box->windowTitle();
        if (QLabel* label = box->findChild<QLabel*>("messageField"))
            seen.message = label->text();
        ++seen.count;
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text() == answer) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        box->close();
    });
}

// Counts and closes every message box that comes up while it lives: for
// steps that must ask nothing.
struct BoxWatch
{
    BoxWatch()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (ZQMessageBoxQt* box = qobject_cast<ZQMessageBoxQt*>(QApplication::activeModalWidget())) {
                ++seen;
                box->close();
            }
        });
        timer.start(10);
    }
    QTimer timer;
    int seen = 0;
};

// A spec compiled from its definition text; -1 when the zuvor refuses it.
inline int define_spec(Zuvor& zuvor, const std::string& name, const std::string& text)
{
    if (error_is_failure(zuvor.define_spec(name, text, true)) || error_is_failure(zuvor.resolve_specs(false)))
        return -1;
    const ZQObjectSpec* spec = zuvor.find_spec_by_name(name);
    return spec ? spec->id() : -1;
}

// The pages of the editor's tabs by object name, the details page as "details".
inline QStringList tab_pages(ZuvorEntryQt* editor)
{
    QTabWidget* tabs = editor->findChild<QTabWidget*>("tabWidget");
    QStringList names;
    for (int i = 0; tabs && i < tabs->count(); ++i)
        names << (tabs->widget(i) == static_cast<QWidget*>(editor->details_page()) ? QString("details") : tabs->widget(i)->objectName());
    return names;
}

inline void show_tab(ZuvorEntryQt* editor, const char* page)
{
    QTabWidget* tabs = editor->findChild<QTabWidget*>("tabWidget");
    tabs->setCurrentWidget(editor->findChild<QWidget*>(page));
}

} // namespace ZQTarvel
