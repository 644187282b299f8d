// One session or plan of an entry opened on its own: only the session editor
// shows, and its end commits the entry's edit and closes the editor that
// never showed, from the editor's opener and from the main window.
#include "tests/LibDate/qt/ZQRepeatFormTest.h"
#include "tests/support/screen/ZQModalStep.h"
#include "tests/AppVEDariruZozod/qt/EntryEditorTest.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDate/qt/ZQSlotEditQt.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

ZQDate june9(int hour)
{
    return ZQDate(2026, 5, 8, hour, 0, 0, 0, 0);
}

int code(char kind, int index)
{
    return kind * 100000 + index;
}

// What the session editor's step saw and did.
struct SlotStep
{
    int shown = 0;
    bool entryEditorShown = true;
    QString startText;
};

// Types the end over the field and presses the button of that text.
void finish_slot_editor(SlotStep& seen, int entryId, const ZQDate& end, const QString& button,
                        const QString& screen = QString())
{
    zq_when_modal_shown<ZQSlotEditQt>([&seen, entryId, end, button, screen](ZQSlotEditQt* dialog) {
        ++seen.shown;
        ZuvorEntryQt* editor = ZuvorEntryQt::find_editor(entryId);
        seen.entryEditorShown = !editor || editor->isVisible();
        seen.startText = dialog->findChild<QLineEdit*>("startField")->text();
        if (end.is_valid())
            test_type_over(dialog->findChild<ZQLineEditQt*>("endField"), qs(end.format("%D %T")));
        if (!screen.isEmpty())
            save_screen(dialog, screen);
        QTest::mouseClick(zq_bar_button(dialog, button), Qt::LeftButton);
    });
}

QString hours(const ZQDateSet& set)
{
    QStringList out;
    for (int i = 0; i < set.count(); ++i)
        out << QString::fromStdString(set.entry(i)->start().utc_text().substr(11, 5) + "-" +
                                      set.entry(i)->end().utc_text().substr(11, 5));
    return out.join(",");
}

const ZQDateSet& sessions(ZuvorEntry* task, bool planned)
{
    return planned ? task->get_plan().get_planned() : task->get_spent().get_sessions();
}

} // namespace

class TestZuvorEntrySubItem : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        start_calendar_dialog_tests("tst_zuvorentrysubitem");
    }
    void cleanup() { ZQError::instance()->clear(); }
    void cleanupTestCase()
    {
        ZuvorMainWindowFixture::end_suite();
    }

    // Edit Entry on a session row of the window's selection: the session
    // editor only, the change committed and the window's queue done. First,
    // while the environment still names the program's own home: every
    // editor fixture below makes a home of its own.
    void from_the_main_window()
    {
        ZuvorMainWindowFixture f;
        f.home = &m_home;
        QVERIFY(f.open());
        ZuvorMainQt* w = f.window;
        const int me = w->qt_data().user();
        f.task(1)->get_spent().edit_sessions().insert(ZQDateSlot(june9(9), june9(10), false), me);
        QCOMPARE(f.zuvor().write_session("Sessions"), 0);
        ZQIdList picked;
        picked.add_id(f.tasks[1], code('s', 0));
        w->set_selection(picked, ZQDate());
        SlotStep seen;
        finish_slot_editor(seen, f.tasks[1], june9(11), "Ok", "subitem_session_editor");
        ZuvorActionParam param = w->make_action_param();
        QCOMPARE(w->execute("EditEntry", &param, std::string()), int(ZQErrC_ok));
        QCOMPARE(seen.shown, 1);
        QVERIFY(!seen.entryEditorShown);
        QCOMPARE(hours(f.task(1)->get_spent().get_sessions()), QString("09:00-11:00"));
        QCOMPARE(qs(f.zuvor().undo_label()), QString("Edit Journal Entry"));
        QVERIFY(!f.task(1)->is_locked());
        QTRY_COMPARE(w->pending_edit().size(), 0);
        QCOMPARE(zq_alive<ZuvorEntryQt>(), 0);
        f.close();
    }

    void session_editor_alone_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("endHour");
        QTest::addColumn<QString>("after");
        // The second session, 11:00-13:00, is the one opened.
        QTest::newRow("recorded, Ok") << 's' << "Ok" << 14 << "09:00-10:00,11:00-14:00";
        QTest::newRow("planned, Ok") << 'p' << "Ok" << 12 << "09:00-10:00,11:00-12:00";
        QTest::newRow("recorded, Cancel") << 's' << "Cancel" << 14 << "09:00-10:00,11:00-13:00";
        QTest::newRow("planned, Cancel") << 'p' << "Cancel" << 12 << "09:00-10:00,11:00-13:00";
    }
    // The entry editor never shows; the session editor's end commits the
    // edit as "Edit Journal Entry" and closes, also after a Cancel.
    void session_editor_alone()
    {
        QFETCH(char, kind);
        QFETCH(QString, button);
        QFETCH(int, endHour);
        QFETCH(QString, after);
        EditorFixture f;
        ZuvorEntry* task = f.entry("Task");
        for (bool planned : {false, true}) {
            ZQDateSet& set = planned ? task->get_plan().edit_planned() : task->get_spent().edit_sessions();
            set.insert(ZQDateSlot(june9(9), june9(10), false), f.data.user());
            set.insert(ZQDateSlot(june9(11), june9(13), false), f.data.user());
        }
        QCOMPARE(f.zuvor().write_session("Sessions"), 0);
        SlotStep seen;
        finish_slot_editor(seen, f.z->id("Task"), june9(endHour), button);
        QCOMPARE(f.open("Task", code(kind, 1)), int(ZQErrC_ok));
        QCOMPARE(seen.shown, 1);
        QVERIFY(!seen.entryEditorShown);
        QCOMPARE(seen.startText, qs(june9(11).format(std::string())));
        QCOMPARE(hours(sessions(f.entry("Task"), kind == 'p')), after);
        // The other set is untouched.
        QCOMPARE(hours(sessions(f.entry("Task"), kind != 'p')), QString("09:00-10:00,11:00-13:00"));
        QCOMPARE(f.delivered(), QList<int>({ZQErrC_ok}));
        QCOMPARE(qs(f.zuvor().undo_label()), QString("Edit Journal Entry"));
        QVERIFY(!f.entry("Task")->is_locked());
        QCOMPARE(zq_alive<ZuvorEntryQt>(), 0);
    }

    void session_editor_cannot_open_data()
    {
        QTest::addColumn<int>("subItem");
        QTest::addColumn<bool>("messages");
        QTest::newRow("another user's session") << code('s', 0) << true;
        QTest::newRow("no such session") << code('s', 4) << false;
        QTest::newRow("no such plan") << code('p', 0) << false;
    }
    // Nothing to edit: the edit still ends, so the entry is not left locked.
    void session_editor_cannot_open()
    {
        QFETCH(int, subItem);
        QFETCH(bool, messages);
        EditorFixture f;
        f.entry("Task")->get_spent().edit_sessions().insert(ZQDateSlot(june9(9), june9(10), false),
                                                             f.data.user() + 3);
        QCOMPARE(f.zuvor().write_session("Sessions"), 0);
        // Every modal window that comes up: message boxes are read and closed.
        int editors = 0;
        QStringList boxes;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (qobject_cast<ZQSlotEditQt*>(modal)) {
                ++editors;
                modal->close();
            } else if (ZQMessageBoxQt* box = qobject_cast<ZQMessageBoxQt*>(modal)) {
                const QLabel* text = box->findChild<QLabel*>("messageField");
                boxes << box->windowTitle() + ": " + (text ? text->text() : QString());
                box->close();
            }
        });
        probe.start(5);
        QCOMPARE(f.open("Task", subItem), int(ZQErrC_ok));
        probe.stop();
        QCOMPARE(editors, 0);
        QStringList expected;
        if (messages)
            expected << "Edit Session: You cannot delete that session because it belongs to another user.";
        QCOMPARE(boxes, expected);
        QCOMPARE(hours(f.entry("Task")->get_spent().get_sessions()), QString("09:00-10:00"));
        QCOMPARE(f.delivered(), QList<int>({ZQErrC_ok}));
        QVERIFY(!f.entry("Task")->is_locked());
        QCOMPARE(zq_alive<ZuvorEntryQt>(), 0);
    }
};

QTEST_MAIN(TestZuvorEntrySubItem)
#include "moc_EntryEditorTest.cpp"
#include "tst_zuvorentrysubitem.moc"
