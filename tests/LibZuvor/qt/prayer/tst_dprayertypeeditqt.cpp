/*
 * Drives the prayer type editor through its widgets, on a database that init() opens for each
 * test, and checks what the editor shows, how it closes and what the model holds afterwards. A
 * test hands open() a step; open() arranges for the step to run once the dialog is up and then
 * asks for the dialog. The way the dialog ended arrives by signal in m_results, so tests wait for
 * an entry there before they look at the model. Where a step brings up a further box or dialog,
 * its handler is registered before the click that opens it.
 */
#include "tests/LibZuvor/qt/prayer/PrayerScreenTest.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQTimeSelectQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerScheduleEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerShortcutEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerShortcutListQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerShortcutViewQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerTypeEditQt.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;
using namespace ZQTarvel::PrayerTest;

namespace {

// The lookup goes by object name below d. The shortcut list dialog gives its tree the same name,
// so the widget passed in decides which of the two is found.
ZQTreeWidgetQt* shortcut_list(QWidget* d)
{
    return d->findChild<ZQTreeWidgetQt*>("shortcutList");
}

// Names the bar's buttons by the first line of their tool tips. isVisibleTo(d) leaves out the
// buttons that the current mode hides, and does so without depending on d itself being on the
// screen.
QStringList bar_tips(QWidget* d)
{
    QStringList tips;
    // section() cuts at the line feed (0x0a) and keeps part 0, so a tip made of the lines "A" and
    // "B" gives "A" and further lines do not disturb the comparisons.
    for (QPushButton* b : d->findChild<QWidget*>("buttonBox")->findChildren<QPushButton*>())
        if (b->isVisibleTo(d))
            tips << b->toolTip().section(QChar(0x0a), 0, 0);
    return tips;
}

// Reads column 0 of the top-level rows in list order, so comparing the result checks order and
// duplicates as well as the names.
QStringList rows(ZQTreeWidgetQt* list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

// The picture once the rows fit beside the scroll bar that the first
// layout brought up.
bool save_fitted(QWidget* d, const QString& name)
{
    // A vertical scroll bar narrows the viewport, and until the content has followed, a picture
    // would cut off the right end of the rows. If the widths never fit, nothing is saved and false
    // comes back.
    QScrollArea* area = d->findChild<QScrollArea*>("scrollArea");
    if (!wait_for([area] { return area->widget()->width() <= area->viewport()->width(); }))
        return false;
    return zq_save_screen(d, screen_name(name));
}

} // namespace

// The same object runs all the test functions, so what must not carry over is renewed in init():
// the database behind m_zuvor and the results in m_results. m_home is set up once for the whole
// run.
class TestDPrayerTypeEdit : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    // Owns the database of the current test. Pointers to types and shortcuts taken from it must
    // not be kept for the next test, where init() opens another.
    PrayerZuvor m_zuvor;
    std::vector<int> m_results;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    // Opens the editor on the type (-1 in edit mode: a new one) and runs the
    // step while it is up.
    [[nodiscard]] int open(int id, bool editMode, std::function<void(ZQDPrayerTypeEditQt*)> step)
    {
        // The handler is registered before the dialog is asked for. It holds a copy of step, but
        // what step captured by reference still belongs to the test and has to live until the
        // dialog is done.
        when_modal<ZQDPrayerTypeEditQt>([this, step](ZQDPrayerTypeEditQt* d) {
            // Connected ahead of the step, because the step usually closes the dialog and a signal
            // sent before the connection would be lost.
            connect(d, &ZQDialogQt::finished_closing, this, [this](int r) { m_results.push_back(r); });
            step(d);
        });
        // This status tells how opening went: tests that end in Cancel or Delete get ZQErrC_ok
        // here too. The outcome of the dialog itself is in m_results.
        return ZQDPrayerTypeEditQt::open_dialog(db(), id, editMode, nullptr);
    }
    // Gives null unless there is exactly one type, so a caller's null check also catches a second
    // type left behind by the editor.
    ZQDPrayerType* only_type() const
    {
        return m_zuvor.prayers().prayer_type_count() == 1 ? m_zuvor.prayers().prayer_data().types().get(0) : nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dprayertypeeditqt")); }
    void init()
    {
        // Hooks and clock come first, so the database is opened with both already in place. Old
        // results are dropped last, as m_results is shared by the tests.
        install_screen_hooks();
        m_home.reset_clock();
        QVERIFY(m_zuvor.open(m_home.next_path()));
        m_results.clear();
    }
    void cleanup()
    {
        // The shown errors are counted while the test's hooks are still installed. After that
        // default hooks go back in and the recorded error is cleared, so that the next test does
        // not start with it.
        end_driving();
        QCOMPARE(ShownErrors::count(), 0);
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        // With no database there is nothing to close. Otherwise a close that fails makes the test
        // fail.
        if (m_zuvor.db)
            QCOMPARE(m_zuvor.db->close(), ZQErrC_ok);
    }

    // A new type shows the model's defaults under "Adding New Prayer Type";
    // Cancel takes it away again.
    void new_type_then_cancel()
    {
        // The id -1 together with edit mode asks for a new type.
        QCOMPARE(open(-1, true,
                      [&](ZQDPrayerTypeEditQt* d) {
                          QCOMPARE(d->windowTitle(), QString("Prayer Type Edit"));
                          QCOMPARE(QString::fromStdString(d->manual()), QString("prayer_type_edit.html"));
                          QVERIFY(label(d, "titleLabel")->isVisible());
                          QCOMPARE(label(d, "titleLabel")->text(), QString("Adding New Prayer Type"));
                          QCOMPARE(field(d, "nameField")->text(), QString());
                          QCOMPARE(label(d, "scheduleField")->text(), QString("5.0"));
                          QCOMPARE(field(d, "reviewField")->text(), QString("0"));
                          QCOMPARE(field(d, "prayField")->text(), QString("5"));
                          QCOMPARE(field(d, "maxScoreField")->text(), QString("20"));
                          QCOMPARE(field(d, "countField")->text(), QString("1"));
                          QVERIFY(!d->findChild<QCheckBox*>("focusCheckbox")->isChecked());
                          QVERIFY(d->findChild<QCheckBox*>("focusCheckbox")->isEnabled());
                          // Accepted are 0 or at least 24 * 3600 = 86400 seconds. A default of
                          // 3600 would fail, and the message then prints the number found.
                          const int reminder =
                              d->findChild<ZQTimeSelectQt*>("reminderField")->duration().total_seconds();
                          QVERIFY2(reminder == 0 || reminder >= 24 * 3600, qPrintable(QString::number(reminder)));
                          QCOMPARE(shortcut_list(d)->topLevelItemCount(), 0);
                          QVERIFY(d->findChild<QWidget*>("scheduleButton")->isVisible());
                          QVERIFY(d->findChild<QWidget*>("addButton")->isVisible());
                          QVERIFY(!field(d, "nameField")->isReadOnly());
                          // The new type is already in the model while its editor is open. Cancel
                          // therefore has to remove it again, which the count of 0 further down
                          // confirms.
                          QCOMPARE(m_zuvor.prayers().prayer_type_count(), 1);
                          // Gives Cancel an actual change to throw away, not just an untouched new
                          // type.
                          retype(field(d, "nameField"), "Gone");
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(wait_for([&] { return !m_results.empty(); }));
        QCOMPARE(m_results, std::vector<int>{ZQErrC_okCancel});
        QCOMPARE(m_zuvor.prayers().prayer_type_count(), 0);
        // A cancelled editor must not leave a step to undo under the name that Ok uses.
        QVERIFY(db()->undo_label() != "Edit Type");
    }

    // The number fields take whole numbers only; Ok commits "Edit Type" and
    // the editor shows what was stored.
    void ok_saves_data()
    {
        // What was typed and what is shown on reopening are separate columns, because text that is
        // not a whole number comes back as "0".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shownAgain");
        QTest::newRow("whole") << "12" << 12.0 << "12";
        // The fraction is not cut down to 12: the text as a whole does not count as a number, and
        // 0 is stored.
        QTest::newRow("fraction") << "12.5" << 0.0 << "0";
        QTest::newRow("words") << "many" << 0.0 << "0";
    }
    // Three dialogs run on one type: a new one ended with Ok, an edit ended with Cancel and a view
    // that is closed. The last two must neither change the data nor leave another undo label.
    void ok_saves()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shownAgain);
        QCOMPARE(open(-1, true,
                      [&](ZQDPrayerTypeEditQt* d) {
                          retype(field(d, "nameField"), "Family");
                          // The counts get the different numbers 2, 3 and 4, so a value stored in
                          // the wrong place shows up below.
                          retype(field(d, "reviewField"), "2");
                          retype(field(d, "prayField"), "3");
                          retype(field(d, "maxScoreField"), typed);
                          retype(field(d, "countField"), "4");
                          // The point (8, 8) aims at the box's indicator. The default is the
                          // centre of the widget, which in a wide check box can lie beyond the
                          // part that reacts to a click.
                          QTest::mouseClick(d->findChild<QCheckBox*>("focusCheckbox"), Qt::LeftButton, Qt::NoModifier,
                                            QPoint(8, 8));
                          ok(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(wait_for([&] { return !m_results.empty(); }));
        QCOMPARE(m_results, std::vector<int>{ZQErrC_ok});
        QCOMPARE(db()->undo_label(), std::string("Edit Type"));
        // The type was created by the editor, so the test has no pointer to it yet and takes the
        // single one in the model.
        ZQDPrayerType* t = only_type();
        QVERIFY(t);
        QCOMPARE(t->name(), std::string("Family"));
        QCOMPARE(t->review_count(), 2);
        QCOMPARE(t->prayer_count(), 3);
        QCOMPARE(t->max_score(), stored);
        QCOMPARE(t->pray_per_day(), 4);
        QVERIFY(t->focus());
        QString title, shown;
        bool readOnly = false;
        // The step just records and cancels. The comparisons follow outside it, where a failed
        // check ends the whole test and not merely the lambda.
        QCOMPARE(open(t->id(), true,
                      [&](ZQDPrayerTypeEditQt* d) {
                          title = label(d, "titleLabel")->text();
                          shown = field(d, "maxScoreField")->text();
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QCOMPARE(open(t->id(), false,
                      [&](ZQDPrayerTypeEditQt* d) {
                          // Viewing shows the same dialog with the fields read-only, the title
                          // hidden, the check box disabled and the add button hidden. One flag
                          // gathers the four conditions.
                          readOnly = field(d, "maxScoreField")->isReadOnly() && !label(d, "titleLabel")->isVisible() &&
                                     !d->findChild<QCheckBox*>("focusCheckbox")->isEnabled() &&
                                     !d->findChild<QWidget*>("addButton")->isVisible();
                          press(d, "Close this");
                      }),
                 ZQErrC_ok);
        // Three results, one for each dialog opened above.
        QVERIFY(wait_for([&] { return m_results.size() == 3; }));
        QCOMPARE(title, QString("Editing Prayer Type: Family"));
        QCOMPARE(shown, shownAgain);
        QVERIFY(readOnly);
        QCOMPARE(db()->undo_label(), std::string("Edit Type"));
    }

    // Only a type no prayer uses is deleted, and only after "Delete".
    void delete_type_data()
    {
        QTest::addColumn<bool>("used");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("unused, Delete") << false << "Delete" << true;
        QTest::newRow("unused, Cancel") << false << "Cancel" << false;
        // A type in use brings a message and no question. Its box is accepted directly, so the
        // answer column plays no part in this row.
        QTest::newRow("in use") << true << "OK" << false;
    }
    void delete_type()
    {
        QFETCH(bool, used);
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        ZQDPrayerType* family = m_zuvor.add_type("Family");
        QVERIFY(family);
        if (used) {
            ZQDPrayer* p = nullptr;
            QCOMPARE(m_zuvor.prayers().new_prayer(p, family->id()), int(ZQErrC_ok));
        }
        QVERIFY(m_zuvor.commit());
        // Taken before the dialog opens, because the type object may no longer be usable after
        // Delete. Later lookups go by this id.
        const int id = family->id();
        QuestionSeen seen;
        QString shownMessage;
        QCOMPARE(open(id, false,
                      [&](ZQDPrayerTypeEditQt* d) {
                          if (used)
                              when_modal<QDialog>([&](QDialog* box) {
                                  // The message is picked out by the word "use" in its label. If
                                  // no label has it, shownMessage stays empty and the wait below
                                  // fails.
                                  for (QLabel* l : box->findChildren<QLabel*>())
                                      if (l->text().contains("use"))
                                          shownMessage = l->text();
                                  box->accept();
                              });
                          else
                              answer_question(seen, answer);
                          press(d, "Delete this");
                          // A successful Delete closes the editor by itself. In the other rows it
                          // stays open, and Close may be pressed only once the box has been seen
                          // and answered.
                          if (!deleted) {
                              QVERIFY(wait_for([&] { return seen.asked || !shownMessage.isEmpty(); }));
                              QVERIFY(zq_box_answered(d));
                              press(d, "Close this");
                          }
                      }),
                 ZQErrC_ok);
        QVERIFY(wait_for([&] { return !m_results.empty(); }));
        // Closing the view without deleting counts as a cancel.
        QCOMPARE(m_results, std::vector<int>{deleted ? ZQErrC_okDelete : ZQErrC_okCancel});
        const ZQDPrayerType* after = m_zuvor.prayers().find_prayer_type(id);
        // A deleted type may be gone from the lookup or still be found with the state 'D'; either
        // counts as deleted.
        QCOMPARE(!after || after->state() == 'D', deleted);
        if (used) {
            QCOMPARE(shownMessage, QString("Family is in use and cannot be deleted."));
        } else {
            QCOMPARE(seen.title, QString("Delete Prayer Type"));
            QCOMPARE(seen.text, QString("Are you sure you want to delete \"Family\"?"));
        }
        // Checked in both directions: the label must be there after a deletion and must be absent
        // when the type was kept.
        QCOMPARE(db()->undo_label() == "Delete Type", deleted);
    }

    // Edit leaves only Ok and Cancel in the bar and puts the focus in the name.
    void edit_from_view()
    {
        ZQDPrayerType* family = m_zuvor.add_type("Family");
        QVERIFY(family && m_zuvor.commit());
        QStringList before, after;
        bool focused = false, editable = false;
        QCOMPARE(open(family->id(), false,
                      [&](ZQDPrayerTypeEditQt* d) {
                          before = bar_tips(d);
                          press(d, "Edit this");
                          after = bar_tips(d);
                          // Focus arrives through the event loop, so it is waited for and not read
                          // at once.
                          focused = wait_for([&] { return field(d, "nameField")->hasFocus(); });
                          editable = !field(d, "nameField")->isReadOnly() && label(d, "titleLabel")->isVisible();
                          retype(field(d, "nameField"), "Relatives");
                          ok(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(wait_for([&] { return !m_results.empty(); }));
        // The view has four buttons, three of which are identified below; a failure prints the
        // tips found.
        QVERIFY2(before.size() == 4, qPrintable(before.join("|")));
        QVERIFY2(before.contains("Close this dialog."), qPrintable(before.join("|")));
        QVERIFY(before.contains("Edit this prayer type."));
        QVERIFY(before.contains("Delete this prayer type."));
        QCOMPARE(after.size(), 2);
        QVERIFY(after.at(0).startsWith("Save your") && after.at(1).startsWith("Throw away"));
        QVERIFY(focused);
        QVERIFY(editable);
        // Read through the pointer taken before the dialog, so the edit has to change the existing
        // object.
        QCOMPARE(family->name(), std::string("Relatives"));
        QCOMPARE(db()->undo_label(), std::string("Edit Type"));
    }

    // A picked shortcut is listed once; one made through the list's add
    // button joins after its editor's Ok; Cancel undoes both.
    void add_shortcuts()
    {
        ZQDPrayerType* family = m_zuvor.add_type("Family");
        ZQDPrayerShortcut* answered = m_zuvor.add_shortcut("Answered", family);
        QVERIFY(m_zuvor.add_shortcut("Pray daily") && m_zuvor.commit());
        const int familyId = family->id(), answeredId = answered->id();
        QStringList afterPick, afterRepeat, afterNew;
        QCOMPARE(open(familyId, true,
                      [&](ZQDPrayerTypeEditQt* d) {
                          // "Answered" is on the type from the start, so selecting it again must
                          // leave a single row.
                          d->shortcut_selected(answeredId);
                          afterRepeat = rows(shortcut_list(d));
                          when_modal<ZQDPrayerShortcutListQt>([&](ZQDPrayerShortcutListQt* l) {
                              // Rows count from 0, so this picks the second one, "Pray daily".
                              click_row(l->findChild<ZQTreeWidgetQt*>("shortcutList"), 1);
                          });
                          QTest::mouseClick(d->findChild<QPushButton*>("addButton"), Qt::LeftButton);
                          QVERIFY(wait_for([&] { return shortcut_list(d)->topLevelItemCount() == 2; }));
                          afterPick = rows(shortcut_list(d));
                          when_modal<ZQDPrayerShortcutListQt>([&](ZQDPrayerShortcutListQt* l) {
                              // Two dialogs are stacked here. The handler for the inner one is
                              // registered inside the outer one's handler, ahead of the press that
                              // opens it.
                              when_modal<ZQDPrayerShortcutEditQt>([&](ZQDPrayerShortcutEditQt* e) {
                                  retype(field(e, "nameField"), "Thanks");
                                  ok(e);
                              });
                              press(l, "Add a new");
                          });
                          QTest::mouseClick(d->findChild<QPushButton*>("addButton"), Qt::LeftButton);
                          QVERIFY(wait_for([&] { return shortcut_list(d)->topLevelItemCount() == 3; }));
                          afterNew = rows(shortcut_list(d));
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(wait_for([&] { return !m_results.empty(); }));
        QCOMPARE(afterRepeat, QStringList{"Answered"});
        QCOMPARE(afterPick, (QStringList{"Answered", "Pray daily"}));
        QCOMPARE(afterNew, (QStringList{"Answered", "Pray daily", "Thanks"}));
        // Looked up afresh by id, since Cancel puts the type's earlier state back. The new
        // "Thanks" and the picked "Pray daily" must both be off the type.
        QCOMPARE(m_zuvor.prayers().find_prayer_type(familyId)->shortcuts(), std::vector<int>{answeredId});
    }

    // A shortcut deleted from the shortcut view while the type is under edit
    // stays off the type after Cancel brings the type's backup back.
    void cancel_drops_deleted_shortcut()
    {
        ZQDPrayerType* family = m_zuvor.add_type("Family");
        ZQDPrayerShortcut* answered = m_zuvor.add_shortcut("Answered", family);
        ZQDPrayerShortcut* daily = m_zuvor.add_shortcut("Pray daily", family);
        QVERIFY(m_zuvor.commit());
        const int familyId = family->id(), answeredId = answered->id(), dailyId = daily->id();
        QuestionSeen seen;
        QCOMPARE(open(familyId, true,
                      [&](ZQDPrayerTypeEditQt* d) {
                          // The click on the row opens the shortcut view, whose Delete in turn
                          // asks a question, so both handlers are set before their clicks.
                          when_modal<ZQDPrayerShortcutViewQt>([&](ZQDPrayerShortcutViewQt* v) {
                              answer_question(seen, "Delete");
                              press(v, "Delete this");
                          });
                          click_row(shortcut_list(d), 0);
                          // The deletion must have gone through, and the next wait lets the
                          // shortcut view close, so that Cancel reaches the editor as the active
                          // dialog.
                          QVERIFY(wait_for([&] { return seen.asked && !m_zuvor.live_shortcut(answeredId); }));
                          QVERIFY(wait_for([&] { return QApplication::activeModalWidget() == d; }));
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(wait_for([&] { return !m_results.empty(); }));
        QCOMPARE(m_results, std::vector<int>{ZQErrC_okCancel});
        const ZQDPrayerType* after = m_zuvor.prayers().find_prayer_type(familyId);
        QVERIFY(after);
        // The type held both shortcuts when editing began. Putting that list back unchanged would
        // leave it naming answeredId, a shortcut that no longer exists.
        QCOMPARE(after->shortcuts(), std::vector<int>{dailyId});
        QVERIFY(!m_zuvor.live_shortcut(answeredId));
        QCOMPARE(m_zuvor.prayers().type_shortcut_choices(familyId).count(), 1);
        // Reads the stored file again, so the list has to be right there and not just in memory.
        std::unique_ptr<ZQZuvor> back = m_zuvor.reopened();
        QVERIFY(back);
        QCOMPARE(back->prayer_mgr().find_prayer_type(familyId)->shortcuts(), std::vector<int>{dailyId});
    }

    // The database has no type with the id 42. The failure may come as an exception or as a
    // status, and either will do, but the assertion's text must be recorded and no dialog may be
    // left up.
    void missing_type_opens_nothing()
    {
        ZQErrorCapture capture;
        int status = ZQErrC_ok;
        const int thrown = zq_caught_code([&] { status = ZQDPrayerTypeEditQt::open_dialog(db(), 42, false, nullptr); });
        QVERIFY(thrown != 0 || error_is_failure(status));
        QVERIFY(capture.text().find("Assertion Failed: pType != nullptr") != std::string::npos);
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(nullptr));
    }

    void picture()
    {
        ZQDPrayerType* family = m_zuvor.add_type("Family");
        // 8 * 3600 + 30 * 60 = 30600 seconds, eight and a half hours.
        family->set_reminder(ZQDuration(0, 8 * 3600 + 30 * 60, 0));
        family->schedule_for_edit().set_urgency(7);
        m_zuvor.add_shortcut("Answered prayer", family);
        m_zuvor.add_shortcut("Pray daily", family);
        QVERIFY(m_zuvor.commit());
        // Counts the pictures: each true adds 1, so one that fails does not keep the others from
        // being tried but leaves the total below 3.
        int saved = 0;
        QCOMPARE(open(family->id(), false,
                      [&](ZQDPrayerTypeEditQt* d) {
                          saved += save_fitted(d, "ZQDPrayerTypeEditQt-view");
                          press(d, "Edit this");
                          saved += save_fitted(d, "ZQDPrayerTypeEditQt-edit");
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QCOMPARE(open(-1, true,
                      [&](ZQDPrayerTypeEditQt* d) {
                          saved += save_fitted(d, "ZQDPrayerTypeEditQt-new");
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QCOMPARE(saved, 3);
    }
    // Runs picture() again at another scale. ZQ_SCREEN_SUFFIX is set in that run, and the skip
    // keeps it from starting yet another one.
    void picture_at_scale_125()
    {
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc code has to be included after it.
QTEST_MAIN(TestDPrayerTypeEdit)
#include "tst_dprayertypeeditqt.moc"
