/*
 * Checks how the action mapper turns a manager's answer into the state and tips of a QAction. An
 * action is added under a name, the mapper looks that name up and asks the manager, and a refusal
 * disables the action and appends a marker with the reason to both tips. RecordingMgr scripts the
 * answer and records the question, so a test can also prove that the manager was not asked. The
 * window's own enable and disable functions use the same marker and must be able to undo the
 * mapper's work.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQActionMgr.h"
#include "LibGui/base/ZQActionParam.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQActionMapperQt.h"
#include "LibGui/qt/ZQWindowQt.h"

#include <QAction>
#include <QMenu>
#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

// Refuses what it is told to, and remembers what it was asked.
class RecordingMgr : public ZQActionMgr
{
public:
    // Empty means that the action is allowed.
    std::string refuseWith;
    int asked = 0;
    std::string lastName;
    int lastId = 0;
    ZQActionParam* lastParam = nullptr;

    bool can_execute(const std::string& action, int currentId, ZQActionParam* param, std::string& reason) override
    {
        // Recorded before the decision, so refused calls count as well.
        ++asked;
        lastName = action;
        lastId = currentId;
        lastParam = param;
        // An allowed action leaves the reason untouched.
        if (refuseWith.empty())
            return true;
        reason = refuseWith;
        return false;
    }
};

class TestActionMapperQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusal_marks_both_tips_and_an_allowed_update_restores_them()
    {
        RecordingMgr mgr;
        ZQActionMapperQt mapper;
        QAction remove("&Delete");
        remove.setToolTip("Delete");
        remove.setStatusTip("Deletes the selected entries");
        mapper.add_action("Delete", &remove);
        QCOMPARE(mapper.set_action_manager(&mgr), ZQErrC_ok);
        ZQActionParam param;

        mgr.refuseWith = "Nothing selected";
        // The last two arguments are the force flag and the default reason; with neither given,
        // the manager's reason is shown.
        mapper.update_action(&remove, 42, &param, false, "");
        QVERIFY(!remove.isEnabled());
        QCOMPARE(remove.toolTip(), QString("Delete - Unavailable: Nothing selected"));
        QCOMPARE(remove.statusTip(), QString("Deletes the selected entries - Unavailable: Nothing selected"));
        QCOMPARE(qs(mgr.lastName), QString("Delete"));
        QCOMPARE(mgr.lastId, 42);
        QCOMPARE(mgr.lastParam, &param);

        // A second refusal replaces the reason rather than adding a marker.
        mgr.refuseWith = "The entry is locked";
        mapper.update_action(&remove, 42, &param, false, "");
        QCOMPARE(remove.toolTip(), QString("Delete - Unavailable: The entry is locked"));
        // Counting the marker shows that the old reason was cut off before the new one was added.
        QCOMPARE(remove.toolTip().count(zq_unavailable_marker_qt()), 1);
        QCOMPARE(remove.statusTip().count(zq_unavailable_marker_qt()), 1);

        mgr.refuseWith.clear();
        // The default reason has no effect when the action is allowed and not forced off.
        mapper.update_action(&remove, 7, &param, false, "ignored");
        QVERIFY(remove.isEnabled());
        QCOMPARE(remove.toolTip(), QString("Delete"));
        QCOMPARE(remove.statusTip(), QString("Deletes the selected entries"));
        QCOMPARE(mgr.lastId, 7);
    }

    void refusals_without_a_manager_answer_data()
    {
        QTest::addColumn<bool>("withManager");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no manager") << false << true << "Complete" << "No action manager set.";
        QTest::newRow("never added") << true << false << "Complete" << "Could not find the action.";
        // The action itself is known here, but an empty name is reported just like an action that
        // was not added.
        QTest::newRow("added under an empty name") << true << true << "" << "Could not find the action.";
    }
    void refusals_without_a_manager_answer()
    {
        QFETCH(bool, withManager);
        QFETCH(bool, added);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        RecordingMgr mgr;
        ZQActionMapperQt mapper;
        QAction action("Complete");
        // The status tip is left unset, so below it consists of the marker and the reason alone.
        action.setToolTip("Complete");
        if (withManager)
            mapper.set_action_manager(&mgr);
        if (added)
            mapper.add_action(name.toStdString(), &action);
        ZQErrorCapture capture;
        std::string why;
        // can_run and update_action must arrive at the same reason, so both are tried on one
        // setup.
        QVERIFY(!mapper.can_run(&action, 1, nullptr, why));
        QCOMPARE(qs(why), reason);
        mapper.update_action(&action, 1, nullptr, false, "");
        QVERIFY(!action.isEnabled());
        QCOMPARE(action.toolTip(), "Complete" + zq_unavailable_marker_qt() + reason);
        QCOMPARE(action.statusTip(), zq_unavailable_marker_qt() + reason);
        // Holds for the rows with a manager too: the lookup fails before the manager is asked.
        QCOMPARE(mgr.asked, 0);
        // Nothing goes to the error convention.
        QVERIFY(!ZQError::instance()->has_error());
        QVERIFY(capture.text().empty());
    }

    void force_disable_uses_the_default_reason_unasked()
    {
        RecordingMgr mgr;
        ZQActionMapperQt mapper;
        mapper.set_action_manager(&mgr);
        QAction action("Lock Day");
        action.setToolTip("Lock Day");
        mapper.add_action("LockDay", &action);

        // The manager would allow this action, since its refusal text is empty, but the force flag
        // decides without asking it.
        mapper.update_action(&action, 3, nullptr, true, "");
        QVERIFY(!action.isEnabled());
        QVERIFY(action.toolTip().endsWith(zq_unavailable_marker_qt()));
        // With no default reason the tip ends in the bare marker, including its trailing space.
        QCOMPARE(action.toolTip(), QString("Lock Day - Unavailable: "));
        QCOMPARE(mgr.asked, 0);

        mapper.update_action(&action, 3, nullptr, true, "Read only.");
        QCOMPARE(action.toolTip(), QString("Lock Day - Unavailable: Read only."));
        QCOMPARE(mgr.asked, 0);
    }

    void window_base_and_mapper_share_the_marker()
    {
        RecordingMgr mgr;
        ZQActionMapperQt mapper;
        mapper.set_action_manager(&mgr);
        QAction action("Paste");
        action.setToolTip("Paste");
        action.setStatusTip("Paste");
        mapper.add_action("Paste", &action);

        // The window marks the tips first. The mapper must recognise that marker and replace the
        // reason, or the tip would carry two.
        ZQWindowQt::disable_action(&action, "The clipboard is empty.");
        mgr.refuseWith = "Read only.";
        mapper.update_action(&action, 0, nullptr, false, "");
        QCOMPARE(action.toolTip(), QString("Paste - Unavailable: Read only."));
        // The other direction: the window strips a marker that the mapper has written.
        ZQWindowQt::enable_action(&action);
        QCOMPARE(action.toolTip(), QString("Paste"));
        QCOMPARE(action.statusTip(), QString("Paste"));
        QCOMPARE(qs(std::string(zq_unavailable_marker)), zq_unavailable_marker_qt());
        // The length covers the blanks: three characters for " - ", eleven for the word, then a
        // colon and a space.
        QCOMPARE(zq_unavailable_marker_qt().size(), 16);
    }

    void names_take_the_first_entry_of_a_live_action()
    {
        RecordingMgr mgr;
        ZQActionMapperQt mapper;
        mapper.set_action_manager(&mgr);
        QAction first("Today");
        mapper.add_action("Today", &first);
        mapper.add_action("GoToday", &first);
        // An entry without an action is accepted and counted, but looking up null still gives an
        // empty name.
        mapper.add_action("Today", nullptr);
        QCOMPARE(qs(mapper.action_name(&first)), QString("Today"));
        QCOMPARE(qs(mapper.action_name(nullptr)), QString());
        std::string why;
        QVERIFY(mapper.can_run(&first, 5, nullptr, why));
        // The action has two names, and the manager is asked about the one added first.
        QCOMPARE(qs(mgr.lastName), QString("Today"));

        // An action destroyed after being added is no longer found, whatever
        // comes to live at its address.
        auto gone = std::make_unique<QAction>("Gone");
        mapper.add_action("Gone", gone.get());
        QAction* raw = gone.get();
        // Destroys the action while its entry stays in the mapper; raw now serves as a stale
        // address to look up.
        gone.reset();
        QCOMPARE(qs(mapper.action_name(raw)), QString());

        std::ostringstream dump;
        mapper.dump(dump, 0);
        const QString text = qs(dump.str());
        QVERIFY(text.startsWith("ZQActionMapperQt"));
        QVERIFY(text.contains("GoToday"));
        // "GoToday" contains "Today" two characters in, so the first hit lies before it only if
        // the plain name was dumped first.
        QVERIFY(text.indexOf("Today") < text.indexOf("GoToday"));
        // Counts both names of the first action, the null entry and the entry of the destroyed
        // action.
        QCOMPARE(mapper.count(), 4);
    }

    void add_if_enabled_leaves_the_menu_alone_for_a_disabled_action()
    {
        QMenu menu;
        QAction on("Edit");
        QAction off("Delete");
        off.setEnabled(false);
        // The result tells whether the action went into the menu.
        QVERIFY(!ZQActionMapperQt::add_if_enabled(&menu, &off));
        QVERIFY(menu.actions().isEmpty());
        QVERIFY(ZQActionMapperQt::add_if_enabled(&menu, &on));
        QCOMPARE(menu.actions(), QList<QAction*>{&on});
        // A missing menu gives false even for an enabled action.
        QVERIFY(!ZQActionMapperQt::add_if_enabled(nullptr, &on));
    }
};

QTEST_MAIN(TestActionMapperQt)
#include "tst_actionmapperqt.moc"
