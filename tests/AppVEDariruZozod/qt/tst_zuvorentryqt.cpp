/*
 * Tests the entry editor window as a whole: when it opens or refuses, which tabs it shows for a
 * kind, what OK, Cancel and closing the window do to the entry, and how it works with help, notes
 * and the database window. The steps for an editor are registered with when_editor before the
 * fixture opens it, and the results are compared after it has closed. The fixture also collects
 * the codes sent to its result slot, so tests can check both the returned code and the delivered
 * one. Nested editors work the same way, with the inner steps registered from within the outer
 * ones.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/AppVEDariruZozod/qt/EntryEditorTest.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibZuvor/qt/ZQDEntryEditDetailsQt.h"
#include "LibDate/qt/ZQDateRepeatFormQt.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibGui/qt/ZQPageIntroQt.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest/QtTest>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Every Monday at 09:00.
const char* const Weekly = "T=3@N=1@D=1@A=32400;";

// A missing label gives a text such as "(no specLabel)", which then turns up in the failed
// comparison.
QString label_text(QWidget* editor, const char* name)
{
    QLabel* label = editor->findChild<QLabel*>(name);
    return label ? label->text() : QString("(no %1)").arg(name);
}

// Null if there is no check box of this name; the callers use the result directly, so the name
// must exist in the editor.
QCheckBox* check_box(QWidget* editor, const char* name)
{
    return editor->findChild<QCheckBox*>(name);
}

void click(QWidget* editor, const char* name)
{
    QAbstractButton* b = editor->findChild<QAbstractButton*>(name);
    QVERIFY2(b, name);
    // The point near the left edge lies on a check box's indicator; the centre of a wide check box
    // may lie outside the part that reacts to clicks.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
}

// A database window of its own on the database.
struct Window : ZQDBManagerQt
{
    // Being built on a database is all it takes here for an editor on the same data to find this
    // window as its manager().
    explicit Window(ZQDatabase* db) : ZQDBManagerQt(db) { resize(400, 300); }
};

} // namespace

// Before each test init() sets the clock to 10 June, 12:00, so that time stamps can be compared
// exactly. The optional lets a test's clock be created and ended by init() and cleanup() instead
// of living as long as the object.
class TestZuvorEntryQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        start_calendar_dialog_tests("tst_zuvorentryqt");
        ZQDEntryEditDetailsQt::set_screen_width(1600);
    }
    // Fixed for each test; a fixture's own clock nests inside it.
    void init() { m_clock.emplace(june(10, 12)); }
    void cleanup()
    {
        // The fixture is local to the test function, so its nested clock has already ended when
        // this outer one is taken down.
        m_clock.reset();
        ZQError::instance()->clear();
        QCOMPARE(zq_alive<ZuvorEntryQt>(), 0);
    }

    // Nothing opens on an unknown id; an entry already under edit opens no
    // second editor and its caller hears nothing.
    void refusals()
    {
        EditorFixture f;
        QString message;
        int code = 0;
        try {
            // The macro throws for an error code, which gives access to the error's details. If
            // nothing is thrown, message stays empty and code 0, and the checks below fail.
            ZQ_EXPECT_OK(f.open_id(999999));
        } catch (const ZQErrDetails& d) {
            message = qs(d.detail(0));
            code = d.code();
        }
        QVERIFY2(message.contains("Could not find entry 999999"), qPrintable(message));
        QCOMPARE(code, ZQErrC_NullPointer);

        const int id = f.z->id("Task");
        int second = -1, alive = 0;
        when_editor(id, [&](ZuvorEntryQt* d) {
            EditorResults other;
            // Called directly and not through the fixture, with a receiver of its own, so that a
            // result of this second attempt could not be mixed up with the first editor's. The "1"
            // in front of the slot name is what Qt's SLOT macro adds.
            second = ZuvorEntryQt::edit_entry(&f.zuvor(), &f.data, nullptr, id, -1, false,
                                              ZQSlotQt(&other, "1done(int)"), d);
            // Gives a queued result the chance to arrive; without it, an empty list would prove
            // little.
            QCoreApplication::processEvents();
            alive = zq_alive<ZuvorEntryQt>();
            QVERIFY(other.results.isEmpty());
            QCOMPARE(ZuvorEntryQt::find_editor(id), d);
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(f.open("Task"), ZQErrC_okCancel);
        QCOMPARE(second, ZQErrC_okCancel);
        QCOMPARE(alive, 1);
        // One result, from the first editor; the refused second attempt has added nothing.
        QCOMPARE(f.delivered(), QList<int>{ZQErrC_okCancel});
        QVERIFY(!ZuvorEntryQt::find_editor(id));

        // Locked by an edit of another screen.
        QCOMPARE(f.zuvor().begin_edit(id, false, -1), ZQErrC_ok);
        QCOMPARE(f.open("Task"), ZQErrC_okCancel);
        QCOMPARE(zq_alive<ZuvorEntryQt>(), 0);
        QCOMPARE(f.zuvor().cancel_edit(id), ZQErrC_ok);
        // Still the one result of the first part: the refusal is told by the return value, not
        // through the slot.
        QCOMPARE(f.delivered().size(), 1);
    }

    // A result slot that cannot be connected ends the edit it started.
    void a_failed_set_up_leaves_nothing_locked()
    {
        EditorFixture f;
        // The receiver has no slot of this name, so the connection fails after the edit has been
        // asked for. The call may return a code or throw; the wrapper takes both, and the test
        // does not depend on which.
        const int status = zq_caught_code([&] {
            // The refusal is expected: what the test looks at is what it leaves.
            (void)ZuvorEntryQt::edit_entry(&f.zuvor(), &f.data, nullptr, f.z->id("Task"), -1, false,
                                           ZQSlotQt(&f.results, "1no_such_slot(int)"), nullptr);
        });
        Q_UNUSED(status);
        // A lock left behind would refuse every later edit of this entry, as an entry under edit
        // opens no editor.
        QVERIFY(!f.entry("Task")->is_locked());
        QCOMPARE(zq_alive<ZuvorEntryQt>(), 0);
        QVERIFY(f.delivered().isEmpty());
        // And it opens again.
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) { click_bar_button(d, "Cancel"); });
        QCOMPARE(f.open("Task"), ZQErrC_okCancel);
    }

    void tabs_by_kind_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<QStringList>("pages");
        // The names are in the order of the tabs from left to right, which the comparison checks
        // too.
        const QStringList all{"details", "tagsTab", "repeatTab", "dependTab", "spentTab", "planTab", "scriptTab",
                              "propertiesTab"};
        const QStringList four{"details", "tagsTab", "scriptTab", "propertiesTab"};
        QTest::newRow("task") << 'T' << all;
        QTest::newRow("event") << 'A' << all;
        QTest::newRow("journal") << 'J' << four;
        QTest::newRow("person") << 'P' << four;
        QTest::newRow("grouping") << 'O' << four;
    }
    void tabs_by_kind()
    {
        QFETCH(char, kind);
        QFETCH(QStringList, pages);
        EditorFixture f(QStringList{});
        ZuvorEntry* e = f.z->add("Entry", kind);
        QVERIFY(e);
        QStringList shown, texts;
        bool iconsShown = true, resourceHidden = false;
        when_editor(e->id(), [&](ZuvorEntryQt* d) {
            shown = tab_pages(d);
            QTabWidget* tabs = d->findChild<QTabWidget*>("tabWidget");
            // An icon can be non-null and still have no picture, for example when its file is
            // missing, so a pixmap is asked for as well.
            for (int i = 0; i < tabs->count(); ++i) {
                texts << tabs->tabText(i);
                iconsShown = iconsShown && !tabs->tabIcon(i).isNull()
                             && !tabs->tabIcon(i).pixmap(24, 24).isNull();
            }
            QCOMPARE(tabs->currentIndex(), 0);
            // Column 3 tells whose session it is and stays hidden until the feature for several
            // people is switched on.
            resourceHidden = d->findChild<QTreeWidget*>("spentList")->isColumnHidden(3);
            QCOMPARE(d->objectName(), QString("ZuvorEntryQt"));
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(f.open("Entry"), ZQErrC_okCancel);
        QCOMPARE(shown, pages);
        // The bar shows icons only.
        QCOMPARE(texts, QStringList(QVector<QString>(pages.size()).toList()));
        QVERIFY(iconsShown);
        QVERIFY(resourceHidden);
    }

    // Journal to Task brings the four task pages with texts and no icons
    // right after the details page; Task to Object takes them away.
    void a_kind_change_sets_the_tabs_again()
    {
        EditorFixture f(QStringList{});
        ZuvorEntry* e = f.z->add("Diary", ZQKindJournal);
        const int id = e->id();
        QStringList asTask, texts, asObject;
        bool noIcons = true, modified = false;
        char taskKind = 0;
        BoxSeen seen;
        when_editor(id, [&](ZuvorEntryQt* d) {
            show_tab(d, "propertiesTab");
            QComboBox* type = d->findChild<QComboBox*>("typeCombo");
            QCOMPARE(type->currentText(), QString("Journal"));
            type->setFocus();
            // Four steps down lead from Journal to Task. Each step is a change of kind by itself,
            // so the editor also passes through the kinds in between and must end with the right
            // pages all the same.
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(type, Qt::Key_Down);
            QCOMPARE(type->currentText(), QString("Task"));
            // The entry already has the new kind while the editor is open; only Cancel takes it
            // back.
            taskKind = f.zuvor().find_entry(id)->kind_letter();
            asTask = tab_pages(d);
            QTabWidget* tabs = d->findChild<QTabWidget*>("tabWidget");
            // Index 0 is the details page, so 1 to 4 are the four pages just added.
            for (int i = 1; i <= 4; ++i) {
                texts << tabs->tabText(i);
                noIcons = noIcons && tabs->tabIcon(i).isNull();
            }
            // Home selects the first kind in the box, which is Object.
            QTest::keyClick(type, Qt::Key_Home);
            QCOMPARE(type->currentText(), QString("Object"));
            asObject = tab_pages(d);
            modified = d->is_modified();
            answer_question(seen, "Yes");
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(f.open("Diary"), ZQErrC_okCancel);
        QCOMPARE(taskKind, 'T');
        // The four pages stand in the opposite order from an editor opened on a task, which has
        // repeat, depend, spent, plan. This is the order that comes from inserting each of them in
        // turn at index 1.
        QCOMPARE(asTask, (QStringList{"details", "planTab", "spentTab", "dependTab", "repeatTab", "tagsTab",
                                      "scriptTab", "propertiesTab"}));
        QCOMPARE(texts, (QStringList{"&Plan", "&Spent", "&Depend", "&Repeating"}));
        QVERIFY(noIcons);
        QCOMPARE(asObject, (QStringList{"details", "tagsTab", "scriptTab", "propertiesTab"}));
        QVERIFY(modified);
        // The kind has changed, so Cancel must have asked once before it restored the entry.
        QCOMPARE(seen.count, 1);
        // Cancelled: the entry is a journal entry again.
        QCOMPARE(f.zuvor().find_entry(id)->kind_letter(), 'J');
    }

    // Title, spec line, the redundant fields and their warning, and a
    // control whose variable the object spec derives.
    void the_display_follows_the_entry()
    {
        EditorFixture f(QStringList{});
        // The id 12 is given explicitly, so the window title can be compared with a literal text;
        // the fixture's title table is then told about it.
        ZuvorEntry* trip = add_test_entry(f.zuvor(), &f.zuvor(), "Plan trip", ZQKindTask, 12);
        QVERIFY(trip);
        f.z->ids["Plan trip"] = 12;
        std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec("Trip"));
        // add_spec gets the unique_ptr by reference and may empty it, so the plain pointer needed
        // for the id is taken before the call.
        ZQObjectSpec* added = spec.get();
        QCOMPARE(f.zuvor().add_spec(spec), ZQErrC_ok);
        trip->set_spec_id(added->id());
        // Trip was created without any variables, so Luggage is redundant.
        QCOMPARE(trip->add_variable(new ZQVariable("Luggage", "2 bags")), ZQErrC_ok);
        // A derived Bookmark means that the spec decides the value: the box must show it checked
        // but be disabled, while Preserve, which nothing derives, stays enabled.
        QCOMPARE(trip->add_variable(new ZQVariable(ZQVarSpec("Bookmark", "", ZQVarKind::Derived), "1", true)),
                 ZQErrC_ok);
        trip->set_bookmark(true);
        ZuvorEntry* plain = f.z->add("Plain", ZQKindTask);
        f.zuvor().get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, true);

        QString title, specText, removeText, warning;
        bool warningShown = false, removeEnabled = false, bookmarkEnabled = true, bookmarkChecked = false;
        bool preserveEnabled = false, onEveryTab = true;
        when_editor(12, [&](ZuvorEntryQt* d) {
            title = d->windowTitle();
            specText = label_text(d, "specLabel");
            removeText = label_text(d, "removeLabel");
            QLabel* warn = d->findChild<QLabel*>("warningLabel");
            warning = warn->text();
            warningShown = warn->isVisible();
            // The warning must stay visible on whichever tab is chosen, not just on the page that
            // was current at the start.
            for (const char* page : {"tagsTab", "spentTab", "propertiesTab"}) {
                show_tab(d, page);
                onEveryTab = onEveryTab && warn->isVisible();
            }
            removeEnabled = d->findChild<QWidget*>("removeButton")->isEnabled();
            bookmarkEnabled = check_box(d, "bookmarkCheckBox")->isEnabled();
            bookmarkChecked = check_box(d, "bookmarkCheckBox")->isChecked();
            preserveEnabled = check_box(d, "preserveCheckBox")->isEnabled();
            QVERIFY(!d->windowIcon().isNull());
            std::ostringstream dump;
            d->dump(dump, 0);
            QVERIFY(qs(dump.str()).startsWith("ZuvorEntryQt"));
            QVERIFY(qs(dump.str()).contains("12"));
            save_screen(d, "zuvorentry_task_properties");
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(f.open_id(12), ZQErrC_okCancel);
        // The title is made of kind, summary, spec name and id. Without a spec the " - Trip" part
        // falls away, as the plain entry shows further down.
        QCOMPARE(title, QString("Task: Plan trip - Trip, ID 12"));
        QCOMPARE(specText, QString("Object Spec - Trip"));
        // Checks the beginning and one line instead of the whole text, so other variables in the
        // list do not matter.
        QVERIFY2(removeText.startsWith("Redundant Fields: \n") && removeText.contains("- Luggage\n"),
                 qPrintable(removeText));
        QCOMPARE(warning, QString("This entry has extra fields (see properties)."));
        QVERIFY(warningShown);
        QVERIFY(onEveryTab);
        QVERIFY(removeEnabled);
        QVERIFY(!bookmarkEnabled);
        QVERIFY(bookmarkChecked);
        QVERIFY(preserveEnabled);

        bool plainWarning = true, plainRemove = true, resourceShown = false;
        when_editor(plain->id(), [&](ZuvorEntryQt* d) {
            // The same column 3 as in tabs_by_kind, now expected to be visible because the feature
            // was set before the editor opened.
            resourceShown = !d->findChild<QTreeWidget*>("spentList")->isColumnHidden(3);
            title = d->windowTitle();
            specText = label_text(d, "specLabel");
            removeText = label_text(d, "removeLabel");
            plainWarning = d->findChild<QLabel*>("warningLabel")->isVisible();
            plainRemove = d->findChild<QWidget*>("removeButton")->isEnabled();
            QVERIFY(!label_text(d, "createdField").isEmpty());
            click_bar_button(d, "Cancel");
        });
        // The editor was left by Cancel; the macro accepts that code as well as the plain ok, and
        // throws only for errors.
        ZQ_EXPECT_OK(f.open("Plain"));
        QCOMPARE(title, QString("Task: Plain, ID %1").arg(plain->id()));
        QCOMPARE(specText, QString("Object Spec - N/A"));
        QCOMPARE(removeText, QString("No redundant fields."));
        QVERIFY(!plainWarning);
        QVERIFY(!plainRemove);
        // Several people per task: the sessions show whose they are.
        QVERIFY(resourceShown);
    }

    void stamps_data()
    {
        QTest::addColumn<ZQDate>("stamp");
        QTest::addColumn<QString>("shown");
        // Both ends of the time range mean that there is no stamp, so they must give an empty text
        // and not a far-off date.
        QTest::newRow("start of time") << ZQDate(ZQDate::StartOfTime) << QString();
        QTest::newRow("never stamped") << ZQDate(ZQDate::EndOfTime) << QString();
        const ZQDate when = june(9, 14, 30);
        QTest::newRow("a date") << when << qs(when.format("%D %T"));
    }
    void stamps()
    {
        QFETCH(ZQDate, stamp);
        QFETCH(QString, shown);
        // A static function, so this needs neither an entry nor an open editor.
        QCOMPARE(ZuvorEntryQt::stamp_text(stamp), shown);
    }

    // OK commits even without a change; the properties write at once.
    void ok_commits_the_edit_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("bookmark");
        QTest::addColumn<bool>("preserve");
        QTest::addColumn<bool>("report");
        QTest::newRow("no change") << QStringList() << false << false << false;
        QTest::newRow("all three") << QStringList{"bookmarkCheckBox", "preserveCheckBox", "reportCheckBox"} << true
                                   << true << true;
        // Two clicks bring the old value back, yet the editor still counts as modified: the flag
        // records that something was changed, not that the values differ.
        QTest::newRow("bookmark twice") << QStringList{"bookmarkCheckBox", "bookmarkCheckBox"} << false << false
                                        << false;
    }
    void ok_commits_the_edit()
    {
        QFETCH(QStringList, clicks);
        QFETCH(bool, bookmark);
        QFETCH(bool, preserve);
        QFETCH(bool, report);
        EditorFixture f;
        const int journal = f.zuvor().journal().count();
        // One hour later than the time set by init(), so a modify time of 13:00 can only come from
        // the OK.
        m_clock->set(june(10, 13));
        bool modified = false;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) {
            show_tab(d, "propertiesTab");
            for (const QString& name : clicks)
                click(d, qPrintable(name));
            modified = d->is_modified();
            // Ctrl+Return must do the same as a click on the OK button.
            QTest::keyClick(d, Qt::Key_Return, Qt::ControlModifier);
        });
        QCOMPARE(f.open("Task"), ZQErrC_ok);
        QCOMPARE(f.delivered(), QList<int>{ZQErrC_ok});
        // False for the row without clicks, true for the others, including the one that clicks the
        // bookmark twice.
        QCOMPARE(modified, !clicks.isEmpty());
        ZuvorEntry* e = f.entry("Task");
        QVERIFY(!e->is_locked());
        QCOMPARE(e->bookmark(), bookmark);
        QCOMPARE(e->preserve(), preserve);
        QCOMPARE(e->get_properties().get_report(), report);
        QCOMPARE(qs(f.zuvor().undo_label()), QString("Edit Entry"));
        // One OK adds one journal record, however many properties were clicked and even if none
        // was.
        QCOMPARE(f.zuvor().journal().count(), journal + 1);
        QVERIFY(e->modify_time() == june(10, 13));
    }

    // A repeating task whose dates left its rule asks; either answer saves.
    void the_repeat_question_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("moved");
        QTest::newRow("yes") << "Yes" << true;
        QTest::newRow("no") << "No" << false;
    }
    void the_repeat_question()
    {
        QFETCH(QString, answer);
        QFETCH(bool, moved);
        EditorFixture f;
        ZuvorEntry* e = f.entry("Task");
        // An empty rule always prepares.
        (void)e->repeat().set_config(e);
        // The rule says 09:00, while the dates set below start at 14:00. This gap of five hours is
        // what makes the editor ask.
        QCOMPARE(e->repeat().parse(Weekly), ZQErrC_ok);
        // Monday 15 June, 14:00 to 16:00: not the rule's 09:00.
        e->get_due().set_start_after(june(15, 14));
        // The due date and the calculated pair get the same times, so both agree on the slot from
        // 14:00 to 16:00.
        e->get_due().set_due(june(15, 16));
        e->start_pair().calc = june(15, 14);
        e->due_pair().calc = june(15, 16);
        // A copy, taken before the editor can shift the rule of the entry.
        const ZQDateRepeat before = e->repeat();
        BoxSeen seen;
        when_editor(e->id(), [&](ZuvorEntryQt* d) {
            answer_question(seen, answer);
            click_bar_button(d, "Ok");
        });
        QCOMPARE(f.open("Task"), ZQErrC_ok);
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.title, QString("Repeats"));
        QCOMPARE(seen.message, QString("Do you want to update the time of future repeats?"));
        e = f.entry("Task");
        // Yes must have changed the rule and No must have left it equal; the expected value comes
        // from the data row.
        QCOMPARE(!(e->repeat() == before), moved);
        QVERIFY(e->repeat().is_repeating());
        QVERIFY(!e->is_locked());
        QCOMPARE(qs(f.zuvor().undo_label()), QString("Edit Entry"));
        QCOMPARE(f.delivered(), QList<int>{ZQErrC_ok});
        if (moved) {
            // Offsetting the rule to the same slot again must find nothing to do, which shows that
            // Yes really brought it to 14:00. It works on a copy, so the entry's own rule is not
            // touched.
            ZQDateRepeat probe = e->repeat();
            QVERIFY(!probe.apply_offset(ZQDateSlot(june(15, 14), june(15, 16), false), true));
        }
    }

    // A rule edited on the repeat tab goes in as edited, without a question;
    // a task that does not repeat is never asked about.
    void an_edited_rule_is_copied_in()
    {
        EditorFixture f({"Task", "Once"});
        ZuvorEntry* e = f.entry("Task");
        // The start again lies off the rule's 09:00, so the question would be due if the rule had
        // not been edited in this editor.
        e->get_due().set_start_after(june(15, 14));
        e->start_pair().calc = june(15, 14);
        e->due_pair().calc = june(15, 16);
        ZQDateRepeat weekly;
        // An empty rule always prepares.
        (void)weekly.set_config(e);
        QCOMPARE(weekly.parse(Weekly), ZQErrC_ok);
        BoxWatch boxes;
        bool closedAtOnce = false;
        when_editor(e->id(), [&](ZuvorEntryQt* d) {
            ZQDateRepeatFormQt* form = d->findChild<ZQDateRepeatFormQt*>("repeatForm");
            // Loading a rule into the form takes the place of a user who edits it there; the entry
            // itself has no rule before OK.
            QCOMPARE(form->reload_repeat(weekly), ZQErrC_ok);
            click_bar_button(d, "Ok");
            // Read directly after the click, with no events processed in between: a question would
            // have kept the window open.
            closedAtOnce = !d->isVisible();
        });
        QCOMPARE(f.open("Task"), ZQErrC_ok);
        QVERIFY(closedAtOnce);
        QVERIFY(f.entry("Task")->repeat() == weekly);

        // Reset because the second editor uses the same flag; otherwise the first result could
        // pass for its own.
        closedAtOnce = false;
        when_editor(f.z->id("Once"), [&](ZuvorEntryQt* d) {
            click_bar_button(d, "Ok");
            closedAtOnce = !d->isVisible();
        });
        QCOMPARE(f.open("Once"), ZQErrC_ok);
        QVERIFY(closedAtOnce);
        QVERIFY(!f.entry("Once")->repeat().is_repeating());
        // Covers both editors, since the watch was set up before the first one opened.
        QCOMPARE(boxes.seen, 0);
    }

    // Cancel: at once when nothing changed; with a change it asks, No keeps
    // the editor and its changes for a later OK, Yes restores the entry.
    void cancel_asks_after_a_change_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("yes") << "Yes";
        QTest::newRow("no, then OK") << "No";
    }
    void cancel_asks_after_a_change()
    {
        QFETCH(QString, answer);
        EditorFixture f;
        const int id = f.z->id("Task");
        const int journal = f.zuvor().journal().count();
        BoxSeen seen;
        bool openAfterNo = false, buttonsAfterNo = false;
        int lastEdited = 0;
        when_editor(id, [&](ZuvorEntryQt* d) {
            QCOMPARE(ZuvorEntryQt::last_edited_entry_id(), id);
            show_tab(d, "propertiesTab");
            // The bookmark is clicked twice and ends as it was, while Preserve is clicked once. So
            // after the later OK only Preserve may differ, and after Yes neither may.
            click(d, "bookmarkCheckBox");
            click(d, "preserveCheckBox");
            click(d, "bookmarkCheckBox");
            answer_question(seen, answer);
            click_bar_button(d, "Cancel");
            QTRY_COMPARE(seen.count, 1);
            // Lets the answer take its effect. After Yes the editor may be gone by then, so d is
            // used below only for the answer No; last_edited_entry_id is static and needs no
            // editor.
            QCoreApplication::processEvents();
            lastEdited = ZuvorEntryQt::last_edited_entry_id();
            if (answer == "No") {
                openAfterNo = d->isVisible() && ZuvorEntryQt::find_editor(id) == d;
                // The buttons must be back after the question, or the user could not finish the
                // edit.
                buttonsAfterNo = zq_bar_button(d, "Ok") != nullptr;
                QVERIFY(d->is_modified());
                click_bar_button(d, "Ok");
            }
        });
        const int result = f.open("Task");
        QCOMPARE(seen.title, QString("Discard Changes"));
        QCOMPARE(seen.message, QString("Are you sure you want to discard your changes?"));
        // Already reset by the attempt to cancel, so it is -1 after either answer, even though the
        // editor stays open after No.
        QCOMPARE(lastEdited, -1);
        ZuvorEntry* e = f.entry("Task");
        QVERIFY(!e->is_locked());
        QVERIFY(!e->bookmark());
        if (answer == "Yes") {
            QCOMPARE(result, ZQErrC_okCancel);
            QVERIFY(!e->preserve());
            // A cancelled edit leaves no record in the journal.
            QCOMPARE(f.zuvor().journal().count(), journal);
            QCOMPARE(f.delivered(), QList<int>{ZQErrC_okCancel});
        } else {
            QVERIFY(openAfterNo);
            QVERIFY(buttonsAfterNo);
            QCOMPARE(result, ZQErrC_ok);
            QVERIFY(e->preserve());
            QCOMPARE(qs(f.zuvor().undo_label()), QString("Edit Entry"));
            QCOMPARE(f.delivered(), QList<int>{ZQErrC_ok});
        }
    }

    void cancel_unchanged_and_new()
    {
        EditorFixture f;
        // Counts the boxes that appear during the whole test; neither of the two Cancels may bring
        // one up.
        BoxWatch boxes;
        bool closedAtOnce = false;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) {
            click_bar_button(d, "Cancel");
            closedAtOnce = !d->isVisible();
        });
        QCOMPARE(f.open("Task"), ZQErrC_okCancel);
        QVERIFY(closedAtOnce);
        QVERIFY(!f.entry("Task")->is_locked());
        // The latest operation is still the fixture's own set-up, so nothing was committed.
        QCOMPARE(qs(f.zuvor().undo_label()), QString("Setup"));

        // A new entry goes again (deleted objects stay, marked).
        ZuvorEntry* fresh = f.z->add("Fresh", ZQKindTask);
        const int freshId = fresh->id();
        when_editor(freshId, [&](ZuvorEntryQt* d) {
            QVERIFY(d->is_new());
            // Escape has to go the same way as the Cancel button.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // The third argument marks the entry as new. This is what turns Cancel from restoring the
        // entry into deleting it.
        QCOMPARE(f.open_id(freshId, -1, true), ZQErrC_okCancel);
        QVERIFY(!f.zuvor().find_entry(freshId) || f.zuvor().find_entry(freshId)->state() == 'D');
        // Taking the new entry away is an operation of its own, so unlike a plain Cancel it
        // changes the undo label.
        QCOMPARE(qs(f.zuvor().undo_label()), QString("Cancel object creation"));
        QCOMPARE(boxes.seen, 0);
    }

    // The title-bar close is Cancel: the window stays while the question is
    // up and after a No, and goes once the edit is cancelled.
    void the_window_close_is_cancel()
    {
        EditorFixture f;
        const int id = f.z->id("Task");
        BoxSeen first, second;
        bool closedAtOnce = true, openAfterNo = false;
        when_editor(id, [&](ZuvorEntryQt* d) {
            show_tab(d, "propertiesTab");
            click(d, "reportCheckBox");
            answer_question(first, "No");
            // close() returns false as long as the window refuses the close event, which it does
            // here because the question has to be answered first.
            closedAtOnce = d->close();
            QTRY_COMPARE(first.count, 1);
            QCoreApplication::processEvents();
            // After No both must still hold: the window is visible and the entry is still locked
            // for it.
            openAfterNo = d->isVisible() && f.entry("Task")->is_locked();
            answer_question(second, "Yes");
            // The return value is not looked at: the window may close only later, when the
            // question has been answered with Yes.
            d->close();
        });
        QCOMPARE(f.open("Task"), ZQErrC_okCancel);
        QVERIFY(!closedAtOnce);
        QVERIFY(openAfterNo);
        QCOMPARE(second.count, 1);
        QVERIFY(!f.entry("Task")->is_locked());
        QVERIFY(!f.entry("Task")->get_properties().get_report());
        // Two attempts to close, but a single result: the one that was answered with No delivers
        // nothing.
        QCOMPARE(f.delivered(), QList<int>{ZQErrC_okCancel});
    }

    // While a detail page of the repeat form is open the bar is gone.
    void the_repeat_pages_hide_the_bar()
    {
        EditorFixture f;
        bool hidden = false, back = false;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) {
            show_tab(d, "repeatTab");
            ZQDateRepeatFormQt* form = d->findChild<ZQDateRepeatFormQt*>("repeatForm");
            // Called by name, so the slot need not be public. invokeMethod returns false if there
            // is no such slot, so a renamed one makes the test fail here.
            QVERIFY(QMetaObject::invokeMethod(form, "expand_on_pressed"));
            // Checks the box and the two buttons, since neither Ok nor Cancel may be reachable
            // while the detail page is open.
            hidden = !d->findChild<ZQButtonBoxQt*>("buttonBox")->isVisible() && !zq_bar_button(d, "Ok")
                     && !zq_bar_button(d, "Cancel");
            QVERIFY(QMetaObject::invokeMethod(form, "done_onpage_pressed"));
            back = d->findChild<ZQButtonBoxQt*>("buttonBox")->isVisible() && zq_bar_button(d, "Ok");
            click_bar_button(d, "Cancel");
        });
        ZQ_EXPECT_OK(f.open("Task"));
        QVERIFY(hidden);
        QVERIFY(back);
    }

    void help_by_tab_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("text");
        QTest::newRow("details") << QStringList{"details"} << "This tab lets you edit the main details of the entry.";
        QTest::newRow("depend") << QStringList{"dependTab"}
                                << "This tab lets you specify that this task depends on others.";
        QTest::newRow("plan") << QStringList{"planTab"} << "This tab lets you manually plan time to spend for a task.";
        QTest::newRow("spent") << QStringList{"spentTab"}
                               << "This tab lets you view the time actually spent on a task.";
        QTest::newRow("script") << QStringList{"scriptTab"}
                                << "This tab lets you add scripts and URLs to be run for a task.";
        QTest::newRow("properties") << QStringList{"propertiesTab"}
                                    << "This tab lets you edit some advanced properties of the entry.";
        // Tags and repeat keep what the window held.
        QTest::newRow("tags after spent") << QStringList{"spentTab", "tagsTab"}
                                          << "This tab lets you view the time actually spent on a task.";
        // Nothing was shown before, so there is no older text to keep and the help text stays
        // empty.
        QTest::newRow("repeat first") << QStringList{"repeatTab"} << "";
    }
    void help_by_tab()
    {
        QFETCH(QStringList, pages);
        QFETCH(QString, text);
        EditorFixture f;
        QString helpText, page;
        QKeySequence key;
        int tours = 0;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) {
            for (const QString& name : pages) {
                // The details page is current when the editor opens and has index 0, so it is
                // selected directly.
                if (name != "details")
                    show_tab(d, qPrintable(name));
                else
                    d->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(0);
                click(d, "helpButton");
                // The tour lies over the window: it goes before the next click.
                for (ZQPageIntroQt* tour : d->findChildren<ZQPageIntroQt*>()) {
                    // findChildren has returned a list of its own, so deleting a tour does not
                    // disturb the loop.
                    ++tours;
                    delete tour;
                }
            }
            helpText = qs(d->help_text());
            key = d->findChild<QPushButton*>("helpButton")->shortcut();
            page = qs(d->manual());
            click_bar_button(d, "Cancel");
        });
        ZQ_EXPECT_OK(f.open("Task"));
        QCOMPARE(helpText, text);
        // The manual page goes with the text: where no tab has set a help text, there is no page
        // either.
        QCOMPARE(page, text.isEmpty() ? QString() : QString("zuvor_entryedit.html"));
        // Each click on help opens exactly one tour, also on the tabs that have no text of their
        // own.
        QCOMPARE(tours, pages.size());
        QCOMPARE(key, QKeySequence(Qt::Key_F1));
    }

    // The window that shows the editor's data holds its updates, another
    // window does not; a nested editor's end leaves the outer one's hold,
    // and the application coming back does not lift it.
    void updates_held_while_an_editor_is_open()
    {
        EditorFixture f({"Outer", "Inner"});
        // A second database, to show that the hold follows the data and does not reach every open
        // window.
        ZQDatabase otherData;
        Window other(&otherData);
        // Both windows are declared after their databases and are therefore destroyed before them.
        Window mine(&f.zuvor());
        bool heldOuter = false, otherHeld = true, heldInner = false, heldAfterInner = false, heldAfterActive = false;
        int innerResult = -1;
        when_editor(f.z->id("Outer"), [&](ZuvorEntryQt* outer) {
            heldOuter = mine.updates_suspended();
            otherHeld = other.updates_suspended();
            QCOMPARE(outer->manager(), &mine);
            when_editor(f.z->id("Inner"), [&](ZuvorEntryQt* inner) {
                // Holds are counted, one for each open editor, so there are two here. The inner
                // Cancel takes back one and the window stays held by the outer editor.
                heldInner = mine.update_holds() == 2;
                click_bar_button(inner, "Cancel");
            });
            // The outer editor is passed as the parent, so the inner one opens on top of it.
            innerResult = f.open("Inner", -1, outer);
            heldAfterInner = mine.updates_suspended();
            // Plays the application coming back to the front. The hold must outlast this, because
            // the editor is still open.
            mine.app_state_changed(Qt::ApplicationActive);
            heldAfterActive = mine.updates_suspended();
            click_bar_button(outer, "Cancel");
        });
        QCOMPARE(f.open("Outer"), ZQErrC_okCancel);
        QCOMPARE(innerResult, ZQErrC_okCancel);
        QVERIFY(heldOuter);
        QVERIFY(!otherHeld);
        QVERIFY(heldInner);
        QVERIFY(heldAfterInner);
        QVERIFY(heldAfterActive);
        QCOMPARE(zq_alive<ZuvorEntryQt>(), 0);
        // With both editors gone the count must be exactly 0; a hold left over would keep the
        // window from updating.
        QVERIFY(!mine.updates_suspended());
        QCOMPARE(mine.update_holds(), 0);
    }

    // A commit made during the edit wrote the half-done entry to the
    // session file; the Cancel that follows writes the restored one, so a
    // restart from the session finds the entry as it was.
    void a_cancel_after_a_commit_reaches_the_session_file()
    {
        EditorFixture f({"Outer", "Inner"});
        const int outerId = f.z->id("Outer");
        BoxSeen seen;
        when_editor(outerId, [&](ZuvorEntryQt* outer) {
            show_tab(outer, "propertiesTab");
            click(outer, "bookmarkCheckBox");
            // The inner OK commits while the outer editor is still open, so the outer entry goes
            // into the session file with its bookmark set.
            when_editor(f.z->id("Inner"), [&](ZuvorEntryQt* inner) { click_bar_button(inner, "Ok"); });
            QCOMPARE(f.open("Inner", -1, outer), ZQErrC_ok);
            answer_question(seen, "Yes");
            // This Cancel has more to do than restore the entry in memory: what the file holds has
            // to be replaced as well.
            click_bar_button(outer, "Cancel");
        });
        QCOMPARE(f.open("Outer"), ZQErrC_okCancel);
        QVERIFY(!f.entry("Outer")->bookmark());

        Zuvor restarted;
        // Replays the session file into a second Zuvor. Read-only and keeping the session, it
        // leaves the fixture's files as they are.
        QCOMPARE(restarted.load(f.zuvor().file_name(),
                                ZQOpen::ReadOnly | ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::SkipLeftoverCheck,
                                std::string()),
                 ZQErrC_ok);
        ZuvorEntry* again = restarted.find_entry(outerId);
        QVERIFY(again);
        QVERIFY(!again->bookmark());
        ZQ_EXPECT_OK(restarted.close());
    }

    // The quick note opens the notes bar of the window that shows the data
    // and leaves the entry's edit alone; without such a window nothing opens.
    void quick_note()
    {
        EditorFixture f(QStringList{});
        QVERIFY(f.planner_entry("Task", ZQKindTask));
        const int notes = f.zuvor().note_count();
        int modalsWithout = 0;
        BoxSeen first;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) {
            click(d, "quickNoteButton");
            QCoreApplication::processEvents();
            // If the editor is still the active modal widget, no note dialog has come up on top of
            // it.
            modalsWithout = QApplication::activeModalWidget() == d ? 0 : 1;
            // The click may take the focus from the title field, which counts as a change. The
            // answer is registered only if a question will come, as an unused one would be left
            // waiting.
            if (d->is_modified())
                answer_question(first, "Yes");
            click_bar_button(d, "Cancel");
        });
        ZQ_EXPECT_OK(f.open("Task"));
        QCOMPARE(modalsWithout, 0);

        Window mine(&f.zuvor());
        // Now there is a window on the data with a notes bar, the two things that the first part
        // of the test did without.
        ZQNotesToolbarQt bar(&mine);
        QCOMPARE(mine.set_notes_toolbar(&bar), ZQErrC_ok);
        QString entryName, typed;
        BoxSeen seen;
        bool lockedAfter = false, noteWhileTyping = true;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) {
            // Its key is a letter: typed into a field it stays a letter.
            QVERIFY(zq_dialog_settled(d));
            if (QLineEdit* field = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
                // End puts the cursor behind "Task", so the key J gives "Taskj" instead of
                // replacing or splitting the title.
                QTest::keyClick(field, Qt::Key_End);
                QTest::keyClick(field, Qt::Key_J);
                typed = field->text();
            }
            QCoreApplication::processEvents();
            // Had the shortcut fired, a note dialog would now be the active modal widget instead
            // of the editor.
            noteWhileTyping = QApplication::activeModalWidget() != d;
            // Registered before the click on the button. It fills in the note and confirms it, so
            // that the editor gets the input back.
            zq_when_modal_shown<ZQDialogQt>([&entryName](ZQDialogQt* note) {
                entryName = note->objectName();
                QTextEdit* text = note->findChild<QTextEdit*>("detailsField");
                QVERIFY(text);
                QTest::keyClicks(text, "Ring the yard");
                // The button is found by its text without the '&' that marks the access key, and
                // only if it is visible.
                for (QPushButton* b : note->findChildren<QPushButton*>())
                    if (b->isVisible() && b->text().remove('&') == "Ok") {
                        QTest::mouseClick(b, Qt::LeftButton);
                        break;
                    }
            });
            QCOMPARE(d->findChild<QPushButton*>("quickNoteButton")->shortcut(), QKeySequence("J"));
            click(d, "quickNoteButton");
            // Saving the note must not end the edit: the entry is still locked and its editor
            // still open.
            lockedAfter = f.entry("Task")->is_locked() && d->isVisible();
            // The letter typed into the title is a pending change, so this Cancel is sure to ask.
            answer_question(seen, "Yes");
            click_bar_button(d, "Cancel");
        });
        ZQ_EXPECT_OK(f.open("Task"));
        QCOMPARE(entryName, QString("ZQNoteEntryQt"));
        QVERIFY(!noteWhileTyping);
        QCOMPARE(typed, QString("Taskj"));
        QCOMPARE(f.zuvor().note_count(), notes + 1);
        QVERIFY(lockedAfter);
        QVERIFY(!f.entry("Task")->is_locked());
        QCOMPARE(seen.count, 1);
        // The typed "j" went away with the cancelled edit, while the note was kept.
        QCOMPARE(qs(f.entry("Task")->summary()), QString("Task"));
    }

    // A predicted session opens the whole entry, with its index kept; a
    // recorded or planned one opens only the session editor (tst_zuvorentrysubitem).
    void sub_items_open_the_entry_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<int>("index");
        // The kind 'r' stands for a predicted session, here the one with index 2. Kind 0 means
        // that no session is asked for, and the editor then reports -1.
        QTest::newRow("predicted") << 'r' << 2;
        QTest::newRow("the entry") << char(0) << -1;
    }
    void sub_items_open_the_entry()
    {
        QFETCH(char, kind);
        QFETCH(int, index);
        EditorFixture f;
        // A value that no row expects, so steps that never ran cannot pass.
        int seen = -9;
        when_editor(f.z->id("Task"), [&](ZuvorEntryQt* d) {
            seen = d->sub_item();
            click_bar_button(d, "Cancel");
        });
        // Kind and index travel together in one number, from which the editor has to get the index
        // back; -1 stands for the entry itself.
        const int code = kind ? zuvor_sub_item_id(index, kind) : -1;
        QCOMPARE(f.open("Task", code), ZQErrC_okCancel);
        QCOMPARE(seen, index);
    }

    // A task and a journal entry as the planner makes them, filled, for the
    // pictures; the first field has the focus.
    void pictures_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("task") << 'T' << "zuvorentry_task";
        QTest::newRow("journal") << 'J' << "zuvorentry_journal";
    }
    void pictures()
    {
        QFETCH(char, kind);
        QFETCH(QString, name);
        EditorFixture f(QStringList{});
        // The titles are read again at the end, where the focused field must show the summary.
        ZuvorEntry* e = f.planner_entry(kind == ZQKindTask ? "Measure the hull" : "Yard visit", kind);
        QVERIFY(e);
        e->set_text("Measure the hull and order the timber.\nAsk the yard about the launch date.");
        if (kind == ZQKindTask) {
            // An empty rule always prepares.
            (void)e->repeat().set_config(e);
            QCOMPARE(e->repeat().parse(Weekly), ZQErrC_ok);
            e->get_due().set_due(june(19, 17));
            // Six hours, given as 21600 seconds.
            e->duration_pair().orig.set_duration(ZQDuration(6 * 3600));
        } else {
            e->get_time().set_time_slot(ZQDateSlot(june(10, 9), june(10, 11), false));
        }
        // Counts the pictures that were saved: a task gives details, properties and six more tabs,
        // so 8; a journal entry has just the first two.
        int saved = 0;
        QString focus;
        BoxSeen seen;
        when_editor(e->id(), [&](ZuvorEntryQt* d) {
            // Waits until the window has settled, so that the focus is read, and the first picture
            // taken, in the final state.
            QVERIFY(zq_dialog_settled(d));
            if (QLineEdit* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                focus = field->text();
            saved += save_screen(d, name + "_details");
            show_tab(d, "propertiesTab");
            saved += save_screen(d, name + "_properties");
            if (kind == ZQKindTask) {
                for (const char* page : {"tagsTab", "repeatTab", "dependTab", "spentTab", "planTab", "scriptTab"}) {
                    show_tab(d, page);
                    // The tab's name without "Tab" ends the picture's name: tagsTab gives
                    // "zuvorentry_task_tags".
                    saved += save_screen(d, name + "_" + QString(page).remove("Tab"));
                }
            }
            // Leaving the focused title field counts as a change of the page.
            if (d->is_modified())
                answer_question(seen, "Yes");
            click_bar_button(d, "Cancel");
        });
        ZQ_EXPECT_OK(f.open_id(e->id()));
        QCOMPARE(saved, kind == ZQKindTask ? 8 : 2);
        // The title field.
        QCOMPARE(focus, qs(e->summary()));
    }
};

// The test class is declared in this source file, so its generated .moc must be included below it,
// together with the moc output for the shared header.
QTEST_MAIN(TestZuvorEntryQt)
#include "moc_EntryEditorTest.cpp"
#include "tst_zuvorentryqt.moc"
