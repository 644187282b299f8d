#include "tests/LibZuvor/qt/prayer/PrayerScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerScheduleEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerShortcutEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerShortcutListQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerShortcutViewQt.h"

#include <QCheckBox>
#include <QTextBrowser>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;
using namespace ZQTarvel::PrayerTest;

// The prayer type editor as the shortcut screens meet it: their receiver
// and parent.
class TypeEditorStandIn : public QWidget
{
    Q_OBJECT
public:
    // Ids in order of arrival, repeats included, so comparing with a vector of one id also proves
    // that the id was reported once.
    std::vector<int> selected;
public Q_SLOTS:
    // The screens find this slot by the text in SelectedSlot, so its name and argument type must
    // agree with that string; the compiler does not check it.
    void shortcut_selected(int id) { selected.push_back(id); }
};

namespace {

// This is the form that Qt's SLOT macro produces: the digit 1 marks a slot, followed by the
// normalized signature.
const char* const SelectedSlot = "1shortcut_selected(int)";

QCheckBox* check(QWidget* d, const char* name) { return d->findChild<QCheckBox*>(name); }
ZQComboBoxQt* combo(QWidget* d, const char* name) { return d->findChild<ZQComboBoxQt*>(name); }
// False as well when a parent is hidden, so it says something about a row only while the dialog is
// open.
bool shown(QWidget* d, const char* name) { return d->findChild<QWidget*>(name)->isVisible(); }

// A click on the box itself: a check box that spans the form takes clicks
// only on its box and text.
void tick(QCheckBox* box)
{
    // The point is 8 pixels from the left edge at half height: a box 20 pixels high is clicked at
    // (8, 10). The click toggles, so a box that is already ticked would be cleared.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

} // namespace

class TestDPrayerShortcut : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    PrayerZuvor m_zuvor;
    // Owns the widget that the dialogs get as parent and receiver. It has to outlive any open
    // dialog, and its list of ids is empty at the start of each test because init makes a new one.
    std::unique_ptr<TypeEditorStandIn> m_typeEditor;
    std::vector<int> m_results;

    // Looked up on each call and not kept, because some tests put a reopened database into
    // m_zuvor.db halfway through.
    ZQZuvor* db() const { return m_zuvor.db.get(); }
    template <class D>
    void record_closing(D* d)
    {
        connect(d, &ZQDialogQt::finished_closing, this, [this](int r) { m_results.push_back(r); });
    }
    // Opens the editor on the shortcut (-1: a new one) reporting to the type
    // editor's stand-in, and runs the step while it is up.
    [[nodiscard]] int edit(int id, std::function<void(ZQDPrayerShortcutEditQt*)> step, const char* slot = SelectedSlot)
    {
        // Registered before the dialog opens. record_closing comes before the step, since the step
        // normally closes the dialog and the code would be lost without the connection.
        when_modal<ZQDPrayerShortcutEditQt>([this, step](ZQDPrayerShortcutEditQt* d) {
            record_closing(d);
            step(d);
        });
        return ZQDPrayerShortcutEditQt::open_dialog(db(), id, slot, m_typeEditor.get());
    }
    // Works as edit does, but a step may end with a click on a row, which closes the list with no
    // further button.
    [[nodiscard]] int list(std::function<void(ZQDPrayerShortcutListQt*)> step)
    {
        when_modal<ZQDPrayerShortcutListQt>([this, step](ZQDPrayerShortcutListQt* d) {
            record_closing(d);
            step(d);
        });
        return ZQDPrayerShortcutListQt::open_dialog(db(), SelectedSlot, m_typeEditor.get());
    }
    // typeId is the prayer type the shortcut is viewed from. Deleting takes the shortcut off that
    // type, so the same shortcut can give different outcomes for different types.
    [[nodiscard]] int view(int id, int typeId, std::function<void(ZQDPrayerShortcutViewQt*)> step)
    {
        when_modal<ZQDPrayerShortcutViewQt>([this, step](ZQDPrayerShortcutViewQt* d) {
            record_closing(d);
            step(d);
        });
        return ZQDPrayerShortcutViewQt::open_dialog(db(), id, typeId, m_typeEditor.get());
    }
    // Null for no shortcut and also for two or more, so one check in the caller covers both "it
    // exists" and "there is no second one". Check it before using the result.
    ZQDPrayerShortcut* only_shortcut() const
    {
        return m_zuvor.shortcut_count() == 1 ? m_zuvor.prayers().prayer_data().shortcuts().get(0) : nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dprayershortcutqt")); }
    void init()
    {
        install_screen_hooks();
        m_home.reset_clock();
        // A new path each time, so the counts in the tests start from zero shortcuts.
        QVERIFY(m_zuvor.open(m_home.next_path()));
        m_typeEditor.reset(new TypeEditorStandIn);
        m_results.clear();
    }
    void cleanup()
    {
        end_driving();
        QCOMPARE(ShownErrors::count(), 0);
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        // Deleting the widget also deletes the dialogs that are its children. It comes before the
        // close, so no dialog is left pointing at a closed database.
        m_typeEditor.reset();
        QCOMPARE(m_zuvor.db->close(), ZQErrC_ok);
    }

    // A new shortcut shows the defaults; its Cancel leaves none behind and
    // reports nothing.
    void new_shortcut_then_cancel()
    {
        QVERIFY(m_zuvor.add_type("Family") && m_zuvor.commit());
        QCOMPARE(edit(-1, [&](ZQDPrayerShortcutEditQt* d) {
                     QCOMPARE(d->windowTitle(), QString("Shortcut Edit"));
                     QCOMPARE(QString::fromStdString(d->manual()), QString("prayer_shortcut_edit.html"));
                     QCOMPARE(field(d, "nameField")->text(), QString());
                     QCOMPARE(combo(d, "typeCombo")->currentText(), QString("<None>"));
                     // "<None>" and the one type added above, "Family".
                     QCOMPARE(combo(d, "typeCombo")->count(), 2);
                     QCOMPARE(combo(d, "modifyCombo")->currentText(), QString("No change"));
                     // With "No change" chosen there is no amount to enter, so the rows for both
                     // an added and a set urgency are hidden.
                     for (const char* row : {"addLabel", "addField", "urgencyField", "urgencyButton"})
                         QVERIFY2(!shown(d, row), row);
                     QCOMPARE(combo(d, "todayCombo")->currentText(), QString("Leave Automatic"));
                     QVERIFY(!check(d, "countCheck")->isChecked());
                     QCOMPARE(field(d, "countField")->text(), QString());
                     QCOMPARE(field(d, "daysField")->text(), QString("1"));
                     // The new shortcut is already in the database while the editor is up, before
                     // any save. Cancel therefore has to remove it, which the count of 0 after the
                     // dialog confirms.
                     QCOMPARE(m_zuvor.shortcut_count(), 1);
                     retype(field(d, "nameField"), "Gone");
                     cancel(d);
                 }),
                 ZQErrC_ok);
        QCOMPARE(m_zuvor.shortcut_count(), 0);
        QVERIFY(m_typeEditor->selected.empty());
        QCOMPARE(m_results, std::vector<int>{ZQErrC_okCancel});
        // A cancelled editor must not leave its own step for the user to undo.
        QVERIFY(db()->undo_label() != "Edit Type");
    }

    // Ok commits every field as "Edit Type" and only then reports the id.
    void ok_saves_every_field()
    {
        ZQDPrayerType* family = m_zuvor.add_type("Family");
        QVERIFY(family && m_zuvor.add_type("Friends") && m_zuvor.commit());
        QString addLabel;
        QCOMPARE(edit(-1, [&](ZQDPrayerShortcutEditQt* d) {
                     retype(field(d, "nameField"), "Answered");
                     pick(combo(d, "typeCombo"), "Friends");
                     pick(combo(d, "modifyCombo"), "Add urgency");
                     // "Add urgency" shows the plain amount field; the button to the schedule
                     // editor belongs to "Set urgency".
                     QVERIFY(shown(d, "addField") && !shown(d, "urgencyButton"));
                     addLabel = label(d, "addLabel")->text();
                     retype(field(d, "addField"), "2");
                     pick(combo(d, "todayCombo"), "Pray Today");
                     tick(check(d, "editDetailsCheck"));
                     tick(check(d, "goNextCheck"));
                     tick(check(d, "countCheck"));
                     retype(field(d, "countField"), "3");
                     tick(check(d, "focusCheck"));
                     retype(field(d, "daysField"), "4");
                     tick(check(d, "contactOnceCheck"));
                     d->findChild<QTextEdit*>("descriptionField")->setFocus();
                     type_text(d->findChild<QTextEdit*>("descriptionField"), "Thanks given");
                     // Nothing may be reported while the fields are being filled: the receiver
                     // should hear of the id only after the commit that Ok makes.
                     QVERIFY(m_typeEditor->selected.empty());
                     ok(d);
                 }),
                 ZQErrC_ok);
        QCOMPARE(addLabel, QString("Add   "));
        ZQDPrayerShortcut* s = only_shortcut();
        QVERIFY(s);
        QCOMPARE(s->name(), std::string("Answered"));
        QCOMPARE(m_zuvor.prayers().prayer_type_name(s->new_type()), std::string("Friends"));
        QCOMPARE(s->mod_function(), int(ZQDPrayerShortcut::AddUrgency));
        // The amount typed into addField is kept in the schedule's urgency, here 2, and what it
        // means depends on mod_function. The decrement stays 0.
        QCOMPARE(s->schedule().urgency(), 2.0);
        QCOMPARE(s->schedule().decrement(), 0.0);
        QCOMPARE(s->manual_prayer(), int(ZQDPrayerShortcut::PrayToday));
        // add_update was never ticked, and must stay off between two neighbours that were. The
        // check of contact beside contact_once further down works the same way and would catch
        // mixed-up boxes.
        QVERIFY(s->edit_details() && !s->add_update() && s->go_next());
        QCOMPARE(s->prayer_count(), 3);
        QVERIFY(s->focus());
        QCOMPARE(s->focus_days(), 4);
        QVERIFY(!s->contact() && s->contact_once());
        QCOMPARE(s->description(), std::string("Thanks given"));
        QCOMPARE(db()->undo_label(), std::string("Edit Type"));
        QCOMPARE(m_typeEditor->selected, std::vector<int>{s->id()});
        QCOMPARE(m_results, std::vector<int>{ZQErrC_ok});
        // Stored: it reads back from the file.
        std::unique_ptr<ZQZuvor> back = m_zuvor.reopened();
        QVERIFY(back);
        // Looked up by id in the reopened database, so the values come from the file and not from
        // the object still in memory.
        const ZQDPrayerShortcut* stored = back->prayer_mgr().find_shortcut(s->id());
        QVERIFY(stored && stored->name() == "Answered" && stored->prayer_count() == 3);
        // The reopened database takes the place of the earlier one, and cleanup closes it.
        // Pointers from the earlier one, such as s, must not be used after this.
        m_zuvor.db = std::move(back);
    }

    // The prayer count counts only with its box ticked.
    void prayer_count_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        // The same "4" gives 0 without the tick and 4 with it, and "x" gives 0 even with the tick,
        // so a stored 0 stands for no count in both cases.
        QTest::newRow("not ticked") << false << "4" << 0;
        QTest::newRow("ticked") << true << "4" << 4;
        QTest::newRow("ticked, no number") << true << "x" << 0;
    }
    void prayer_count()
    {
        QFETCH(bool, ticked);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QCOMPARE(edit(-1, [&](ZQDPrayerShortcutEditQt* d) {
                     if (ticked)
                         tick(check(d, "countCheck"));
                     // Typed whether or not the box is ticked, so the first row proves that the
                     // number is ignored on saving and not merely missing.
                     retype(field(d, "countField"), typed);
                     ok(d);
                 }),
                 ZQErrC_ok);
        QVERIFY(only_shortcut());
        QCOMPARE(only_shortcut()->prayer_count(), stored);
    }

    // "Set urgency" shows the schedule's text beside ">", which opens the
    // schedule editor; the intermediate save reports nothing, and Cancel
    // brings the stored shortcut back whole.
    void set_urgency_through_the_schedule_editor()
    {
        ZQDPrayerShortcut* s = m_zuvor.add_shortcut("Steady");
        QVERIFY(s && m_zuvor.commit());
        // The id is kept because the shortcut is looked up again after each edit; the pointer from
        // before an edit is not relied on.
        const int id = s->id();
        QString before, after;
        bool amountHidden = false;
        QCOMPARE(edit(id, [&](ZQDPrayerShortcutEditQt* d) {
                     pick(combo(d, "modifyCombo"), "Set urgency");
                     before = label(d, "urgencyField")->text();
                     amountHidden = !shown(d, "addField") && !shown(d, "addLabel") && shown(d, "urgencyButton");
                     // Registered before the click on ">", which returns after the schedule editor
                     // has closed. That is why the label can be read directly after the click.
                     when_modal<ZQDPrayerScheduleEditQt>([](ZQDPrayerScheduleEditQt* e) {
                         retype(e->findChild<QLineEdit*>("urgencyField"), "9");
                         QTest::mouseClick(bar_button(e, "Save your"), Qt::LeftButton);
                     });
                     QTest::mouseClick(d->findChild<QPushButton*>("urgencyButton"), Qt::LeftButton);
                     after = label(d, "urgencyField")->text();
                     // The schedule editor has saved by now, but the shortcut's own editor is
                     // still open, so the type editor must not have been told.
                     QVERIFY(m_typeEditor->selected.empty());
                     ok(d);
                 }),
                 ZQErrC_ok);
        QVERIFY(amountHidden);
        // A new schedule has urgency 5, shown with one decimal; the 9 typed into the schedule
        // editor comes back as "9.0".
        QCOMPARE(before, QString("5.0"));
        QCOMPARE(after, QString("9.0"));
        s = m_zuvor.prayers().find_shortcut(id);
        QCOMPARE(s->mod_function(), int(ZQDPrayerShortcut::SetUrgency));
        QCOMPARE(s->schedule().urgency(), 9.0);

        // Cancel restores the backup, the schedule and the choice too.
        QCOMPARE(edit(id, [&](ZQDPrayerShortcutEditQt* d) {
                     retype(field(d, "nameField"), "Changed");
                     pick(combo(d, "modifyCombo"), "No change");
                     cancel(d);
                 }),
                 ZQErrC_ok);
        s = m_zuvor.prayers().find_shortcut(id);
        QVERIFY(s);
        QCOMPARE(s->name(), std::string("Steady"));
        QCOMPARE(s->mod_function(), int(ZQDPrayerShortcut::SetUrgency));
        // Two edits but one id: the first ended with Ok and reported it, the second ended with
        // Cancel and added nothing.
        QCOMPARE(m_typeEditor->selected, std::vector<int>{id});
    }

    void opener_refuses_a_missing_shortcut()
    {
        ZQErrorCapture capture;
        int status = ZQErrC_ok;
        // The refusal may come as an exception or as a failing status, and either is accepted. No
        // shortcut was added, so the id 4242 can't exist.
        const int thrown =
            zq_caught_code([&] { status = ZQDPrayerShortcutEditQt::open_dialog(db(), 4242, SelectedSlot, nullptr); });
        QVERIFY(thrown != 0 || error_is_failure(status));
        QVERIFY(capture.text().find("Assertion Failed: shortcut != nullptr") != std::string::npos);
    }

    // The list shows every shortcut; a picked row is reported once.
    void list_picks_a_row()
    {
        ZQDPrayerType* family = m_zuvor.add_type("Family");
        m_zuvor.add_shortcut("Answered", family);
        ZQDPrayerShortcut* second = m_zuvor.add_shortcut("Urgent");
        QVERIFY(second && m_zuvor.commit());
        QStringList rows;
        QCOMPARE(list([&](ZQDPrayerShortcutListQt* d) {
                     QCOMPARE(d->windowTitle(), QString("Shortcut List"));
                     ZQTreeWidgetQt* tree = d->findChild<ZQTreeWidgetQt*>("shortcutList");
                     QCOMPARE(tree->headerItem()->text(0), QString("Shortcut"));
                     for (int i = 0; i < tree->topLevelItemCount(); ++i)
                         rows << tree->topLevelItem(i)->text(0);
                     // Rows count from 0, so this picks "Urgent". The click both reports the id
                     // and closes the list, which is why the step presses no button.
                     click_row(tree, 1);
                 }),
                 ZQErrC_ok);
        QCOMPARE(rows, (QStringList{"Answered", "Urgent"}));
        QCOMPARE(m_typeEditor->selected, std::vector<int>{second->id()});
        QCOMPARE(m_results, std::vector<int>{ZQErrC_ok});
    }

    void list_close_reports_nothing()
    {
        // Closing without a choice gives the same ZQErrC_ok as picking a row. The difference shows
        // in selected, which stays empty here.
        QVERIFY(m_zuvor.add_shortcut("Answered") && m_zuvor.commit());
        QCOMPARE(list([&](ZQDPrayerShortcutListQt* d) { press(d, "Close"); }), ZQErrC_ok);
        QVERIFY(m_typeEditor->selected.empty());
        QCOMPARE(m_results, std::vector<int>{ZQErrC_ok});
    }

    // Add closes the list and opens the editor on a new shortcut; its Ok
    // reaches the type editor, its Cancel leaves nothing.
    void list_adds_a_shortcut_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Ok") << true;
        QTest::newRow("Cancel") << false;
    }
    void list_adds_a_shortcut()
    {
        QFETCH(bool, confirmed);
        bool editorUp = false, emptyList = false;
        QCOMPARE(list([&](ZQDPrayerShortcutListQt* d) {
                     emptyList = d->findChild<ZQTreeWidgetQt*>("shortcutList")->topLevelItemCount() == 0;
                     // Captures by reference, which is sound because the click on "Add a new"
                     // further down runs this handler before the outer step and its locals end.
                     when_modal<ZQDPrayerShortcutEditQt>([&](ZQDPrayerShortcutEditQt* e) {
                         editorUp = true;
                         // The list is already hidden when the editor opens, and the editor's
                         // parent is the type editor and not the list, so closing the list does
                         // not take the editor with it.
                         QVERIFY(!d->isVisible());
                         QCOMPARE(e->parentWidget(), static_cast<QWidget*>(m_typeEditor.get()));
                         retype(field(e, "nameField"), "Fresh");
                         confirmed ? ok(e) : cancel(e);
                     });
                     QTest::mouseClick(bar_button(d, "Add a new"), Qt::LeftButton);
                 }),
                 ZQErrC_ok);
        QVERIFY(emptyList && editorUp);
        if (confirmed) {
            QVERIFY(only_shortcut());
            QCOMPARE(only_shortcut()->name(), std::string("Fresh"));
            QCOMPARE(m_typeEditor->selected, std::vector<int>{only_shortcut()->id()});
        } else {
            // The shortcut made for the editor is gone again after Cancel, so the database is as
            // empty as before the list was opened.
            QCOMPARE(m_zuvor.shortcut_count(), 0);
            QVERIFY(m_typeEditor->selected.empty());
        }
    }

    void view_describes_and_edits()
    {
        ZQDPrayerType* family = m_zuvor.add_type("Family");
        ZQDPrayerShortcut* s = m_zuvor.add_shortcut("Answered", family);
        // These three settings lead to the two lines looked for in the details: adding with an
        // urgency of 2 reads "- Add 2 to urgency.", and go_next reads "- Go to the next prayer."
        s->set_mod_function(ZQDPrayerShortcut::AddUrgency);
        s->schedule_for_edit().set_urgency(2);
        s->set_go_next(true);
        QVERIFY(m_zuvor.commit());
        QString name, details;
        bool editorUp = false;
        QCOMPARE(view(s->id(), family->id(), [&](ZQDPrayerShortcutViewQt* d) {
                     QCOMPARE(d->windowTitle(), QString("Shortcut Details"));
                     name = label(d, "nameField")->text();
                     details = d->findChild<QTextBrowser*>("detailsField")->toPlainText();
                     when_modal<ZQDPrayerShortcutEditQt>([&](ZQDPrayerShortcutEditQt* e) {
                         // True only if both hold: the editor opened on the viewed shortcut, and
                         // its parent is the type editor and not the view that is closing.
                         editorUp = field(e, "nameField")->text() == "Answered" &&
                                    e->parentWidget() == m_typeEditor.get();
                         cancel(e);
                     });
                     press(d, "Edit this");
                 }),
                 ZQErrC_ok);
        QCOMPARE(name, QString("Answered"));
        // Split into lines so that each sentence must match a whole line. value(0) gives an empty
        // string instead of failing if there is no such line.
        QStringList lines = details.split('\n');
        QCOMPARE(lines.value(0), QString("Answered will:"));
        QVERIFY2(lines.contains("- Add 2 to urgency."), qPrintable(details));
        QVERIFY2(lines.contains("- Go to the next prayer."), qPrintable(details));
        QVERIFY(editorUp);
        // The nested editor is opened without record_closing, so its Cancel leaves no code here
        // and the first entry is the view's own.
        QCOMPARE(m_results.front(), ZQErrC_ok);
    }

    // Removing takes the shortcut off this type; only when no other type
    // lists it is it deleted.
    void view_removes_data()
    {
        QTest::addColumn<bool>("sharedWithOther");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("offThisType");
        QTest::addColumn<bool>("stillThere");
        // The three rows separate the two effects: a shared shortcut leaves this type but still
        // exists, an unshared one leaves and is deleted, and a cancelled question changes neither.
        QTest::newRow("listed by another type") << true << "Delete" << true << true;
        QTest::newRow("listed by this type only") << false << "Delete" << true << false;
        QTest::newRow("cancelled") << false << "Cancel" << false << true;
    }
    void view_removes()
    {
        QFETCH(bool, sharedWithOther);
        QFETCH(QString, answer);
        QFETCH(bool, offThisType);
        QFETCH(bool, stillThere);
        ZQDPrayerType* family = m_zuvor.add_type("Family");
        ZQDPrayerType* friends = m_zuvor.add_type("Friends");
        ZQDPrayerShortcut* s = m_zuvor.add_shortcut("Answered", family);
        if (sharedWithOther)
            friends->add_shortcut(s->id());
        QVERIFY(m_zuvor.commit());
        // Copied now because the shortcut may be deleted by the step, and both ids are needed
        // afterwards, also in the reopened database.
        const int id = s->id(), familyId = family->id();
        QuestionSeen seen;
        QCOMPARE(view(id, familyId, [&](ZQDPrayerShortcutViewQt* d) {
                     // The answer is set up before the press that brings up the question.
                     answer_question(seen, answer);
                     press(d, "Delete this");
                     // After "Delete" the view closes by itself. After "Cancel" it stays open, so
                     // the step waits until the question was asked and answered and then closes
                     // the view, as each step must.
                     if (answer == "Cancel") {
                         QVERIFY(wait_for([&] { return seen.asked; }));
                         QVERIFY(zq_box_answered(d));
                         press(d, "Close");
                     }
                 }),
                 ZQErrC_ok);
        // The closing code is waited for and not read at once, since it may arrive after the
        // opener has returned.
        QVERIFY(wait_for([&] { return !m_results.empty(); }));
        QCOMPARE(seen.title, QString("Delete Shortcut"));
        // The blank after the first quotation mark is part of the expected text; the comparison is
        // exact.
        QCOMPARE(seen.text, QString("Are you sure you want to delete \" Answered\"?"));
        QCOMPARE(m_results, std::vector<int>{offThisType ? ZQErrC_okDelete : ZQErrC_ok});
        // A reference into the current database, valid until m_zuvor.db is replaced at the end of
        // this test.
        const std::vector<int>& listed = m_zuvor.prayers().find_prayer_type(familyId)->shortcuts();
        // find gives end when the id is not in the list, so the left side reads "is off this type"
        // and must equal the expected flag.
        QCOMPARE(std::find(listed.begin(), listed.end(), id) == listed.end(), offThisType);
        QCOMPARE(m_zuvor.live_shortcut(id), stillThere);
        QCOMPARE(m_zuvor.shortcut_count(), stillThere ? 1 : 0);
        if (offThisType)
            QCOMPARE(db()->undo_label(), std::string("Delete Shortcut"));
        // Nothing is left for a later transaction.
        std::unique_ptr<ZQZuvor> back = m_zuvor.reopened();
        QVERIFY(back);
        const std::vector<int>& stored = back->prayer_mgr().find_prayer_type(familyId)->shortcuts();
        // Repeats the check on the list read from the file. A removal that was made in memory but
        // not committed would pass above and fail here.
        QCOMPARE(std::find(stored.begin(), stored.end(), id) == stored.end(), offThisType);
        m_zuvor.db = std::move(back);
    }

    void view_opener()
    {
        // An id of -1 means there is nothing to view: the opener returns ok without a dialog, so
        // no step is registered. An unknown id such as 4242 is an error instead.
        QCOMPARE(ZQDPrayerShortcutViewQt::open_dialog(db(), -1, -1, nullptr), ZQErrC_ok);
        ZQErrorCapture capture;
        int status = ZQErrC_ok;
        const int thrown = zq_caught_code([&] { status = ZQDPrayerShortcutViewQt::open_dialog(db(), 4242, -1, nullptr); });
        QVERIFY(thrown != 0 || error_is_failure(status));
        QVERIFY(capture.text().find("Assertion Failed: shortcut != nullptr") != std::string::npos);
    }

    void picture()
    {
        ZQDPrayerType* family = m_zuvor.add_type("Family");
        QVERIFY(m_zuvor.add_type("Missionaries"));
        ZQDPrayerShortcut* s = m_zuvor.add_shortcut("Answered prayer", family);
        // Fills this shortcut with settings other than the defaults, so that the pictures of the
        // editor and the view show them in use. The two shortcuts added below give the list three
        // rows.
        s->set_mod_function(ZQDPrayerShortcut::SetUrgency);
        s->schedule_for_edit().set_urgency(3);
        s->schedule_for_edit().set_decrement(-1);
        s->set_manual_prayer(ZQDPrayerShortcut::DontPrayToday);
        s->set_add_update(true);
        s->set_focus(true);
        s->set_focus_days(3);
        s->set_description("Thank God for the answer and note it.");
        m_zuvor.add_shortcut("Pray daily", family);
        m_zuvor.add_shortcut("Contact soon");
        QVERIFY(m_zuvor.commit());
        int saved = 0;
        // This shot uses a new shortcut, which Cancel removes again, so it does not turn up as a
        // fourth row in the picture of the list.
        QCOMPARE(edit(-1, [&](ZQDPrayerShortcutEditQt* d) {
                     saved += zq_save_screen(d, screen_name("ZQDPrayerShortcutEditQt-new"));
                     cancel(d);
                 }),
                 ZQErrC_ok);
        QCOMPARE(edit(s->id(), [&](ZQDPrayerShortcutEditQt* d) {
                     saved += zq_save_screen(d, screen_name("ZQDPrayerShortcutEditQt-set"));
                     cancel(d);
                 }),
                 ZQErrC_ok);
        QCOMPARE(list([&](ZQDPrayerShortcutListQt* d) {
                     saved += zq_save_screen(d, screen_name("ZQDPrayerShortcutListQt"));
                     press(d, "Close");
                 }),
                 ZQErrC_ok);
        QCOMPARE(view(s->id(), family->id(), [&](ZQDPrayerShortcutViewQt* d) {
                     saved += zq_save_screen(d, screen_name("ZQDPrayerShortcutViewQt"));
                     press(d, "Close");
                 }),
                 ZQErrC_ok);
        // One each for the new editor, the filled editor, the list and the view.
        QCOMPARE(saved, 4);
    }
    void picture_at_scale_125()
    {
        // The scaled run sets this variable for itself, so the test skips there; otherwise it
        // would start a run of its own again.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

QTEST_MAIN(TestDPrayerShortcut)
#include "tst_dprayershortcutqt.moc"
