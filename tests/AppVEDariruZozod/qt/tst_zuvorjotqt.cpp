/*
 * Opens the note dialog on a small prepared database and checks its texts, its two lists, its
 * search and what each way of ending it does to the note. JotFixture builds and commits the data,
 * and its open() arms a step that runs while the modal dialog is up; the call returns when the
 * step has made the dialog close. JotReceiver records the ids the dialog sends out. Error dialogs
 * are replaced by a counter that init() resets before each test function and data row, so a test
 * can require that none was asked for.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/AppVEDariruZozod/zuvor/ActionTestZuvor.h"
#include "tests/AppVEDariruZozod/qt/DayTypeDialogTest.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "LibDatabase/db/ZQDBClipboard.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/qt/ZuvorJotQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Stands in for the main window: what the dialog asked it to do.
class JotReceiver : public QObject
{
    Q_OBJECT
public:
    // Ids in order of arrival, so a request sent twice shows up as two elements.
    QList<int> created;
    QList<int> gone;
public Q_SLOTS:
    void create_child_id(ZQId id) { created << id.m_id; }
    void selected_id(ZQId id) { gone << id.m_id; }
};

// A static inside a function, returned by reference: the hook adds to it and init() sets it back
// to 0.
int& errors_shown()
{
    static int n = 0;
    return n;
}
// Takes the place of the error dialog. It returns at once, where a real modal window would hold up
// the test.
int count_error(const ZQErrDetails&, int)
{
    ++errors_shown();
    return ZQErrC_ok;
}

// Reads column 0, the title column of both lists in this dialog.
QStringList row_titles(const ZQTreeWidgetQt* list)
{
    QStringList titles;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        titles << list->topLevelItem(i)->text(0);
    return titles;
}

// A click on a row also ends the dialog, so a step that calls this has nothing to close
// afterwards.
void click_row(ZQTreeWidgetQt* list, const QString& title)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == title) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(list->topLevelItem(i)).center());
            // Leaves the loop right after the click, since the dialog is then closing and its rows
            // should not be read again.
            return;
        }
    // The dialog must close all the same, or the test would wait for ever.
    qobject_cast<ZuvorJotQt*>(list->window())->close_pressed();
    QFAIL(qPrintable("no row " + title));
}

// A zuvor with a project of two tasks, a journal, a person and two
// top-level tasks, committed, and one note.
struct JotFixture {
    explicit JotFixture(const std::string& noteText) : data(0)
    {
        z = home.fresh({}, false);
        QVERIFY(z);
        // The two item specs come first because the list specs below refer to them by name.
        QVERIFY(spec("TaskItem", "$<EntryType> = eval(\"Task\");\n") >= 0);
        QVERIFY(spec("NoteItem", "$<EntryType> = eval(\"Journal\");\n") >= 0);
        const int project = spec("Project", "$[e] = ${TaskItem}[];\n");
        const int notes = spec("Notes", "$[e] = ${NoteItem}[];\n");
        QVERIFY(project >= 0 && notes >= 0);
        // A parent is added before its children, which look it up by title. The spec given here
        // also makes this entry a bookmarked place for new entries.
        QVERIFY(add("Project Alpha", ZQKindObject, "", project));
        QVERIFY(add("Plan the hull", ZQKindTask, "Project Alpha"));
        QVERIFY(add("Order timber", ZQKindTask, "Project Alpha"));
        QVERIFY(add("Boat diary", ZQKindJournal, "", notes));
        QVERIFY(add("Carol Vance", ZQKindPerson));
        QVERIFY(add("Call the PLANNER", ZQKindTask));
        QVERIFY(add("Review C++ notes", ZQKindTask));
        QCOMPARE(z->zuvor.add_note(noteText), ZQErrC_ok);
        // The new note is the last one; with a single note that is index 0, the index note()
        // reads.
        noteId = z->zuvor.note_at(z->zuvor.note_count() - 1)->id();
        // Commits the setup, so the undo label that ends() takes as its starting point belongs to
        // finished work.
        QCOMPARE(z->zuvor.write_session("Setup"), ZQErrC_ok);
        display.reset(new ZuvorDisplay(&z->zuvor));
        clipboard.reset(new ZQDBClipboard(&z->zuvor));
    }
    // Opens the dialog on the note and runs the step while it is up.
    [[nodiscard]] int open(std::function<void(ZuvorJotQt*)> step, int id = -2)
    {
        // Armed before the dialog opens, because open_dialog() does not return until the dialog
        // has closed. An id of -2 means the fixture's own note; a default argument cannot name the
        // member noteId.
        zq_when_modal_shown<ZuvorJotQt>(step);
        // The leading "1" in the slot strings is what Qt's SLOT() macro puts before a signature.
        return ZuvorJotQt::open_dialog(&z->zuvor, &data, display.get(), clipboard.get(), id == -2 ? noteId : id,
                                       ZQSlotQt(&receiver, "1create_child_id(ZQId)"),
                                       ZQSlotQt(&receiver, "1selected_id(ZQId)"), nullptr);
    }
    // The note while it is still among the notes.
    ZQDBNote* note() const { return z->zuvor.note_count() > 0 ? z->zuvor.note_at(0) : nullptr; }
    // Returns the id of the new spec, or -1 when adding or resolving fails; the constructor checks
    // for that with >= 0.
    int spec(const std::string& name, const std::string& text)
    {
        std::unique_ptr<ZQObjectSpec> s(new ZQObjectSpec(name));
        s->set_definition_text(text);
        // Kept because add_spec() gets the pointer by reference and may leave s empty, while the
        // spec is still needed for resolving and for its id.
        ZQObjectSpec* added = s.get();
        if (z->zuvor.add_spec(s) != 0 || z->zuvor.resolve_spec(added, nullptr) != 0)
            return -1;
        return added->id();
    }
    // An entry with its title as the "Title" value that searches read; one
    // with a spec of lists is bookmarked as a place for new entries.
    ZuvorEntry* add(const std::string& title, char kind, const std::string& parent = std::string(), int specId = -1)
    {
        // A null result, from the add itself or from setting the title, reaches the QVERIFY in the
        // constructor.
        ZuvorEntry* e = z->add(title, kind, parent);
        if (!e || e->set_variable("Title", title) != 0)
            return nullptr;
        // The default of -1 means a plain entry. Only "Project Alpha" and "Boat diary" are given a
        // spec here.
        if (specId >= 0) {
            e->set_spec_id(specId);
            e->set_bookmark(true);
        }
        return e;
    }
    // Members are destroyed from the last to the first: clipboard and display, which were given a
    // pointer into z, go before z, and z goes before home.
    ActionTestHome home;
    std::unique_ptr<ActionZuvor> z;
    ZuvorQtData data;
    std::unique_ptr<ZuvorDisplay> display;
    std::unique_ptr<ZQDBClipboard> clipboard;
    JotReceiver receiver;
    int noteId = -1;
};

ZQTreeWidgetQt* new_list(QWidget* d) { return d->findChild<ZQTreeWidgetQt*>("newList"); }
ZQTreeWidgetQt* find_list(QWidget* d) { return d->findChild<ZQTreeWidgetQt*>("findList"); }

} // namespace

class TestZuvorJotQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { start_calendar_dialog_tests("tst_zuvorjotqt"); }
    // QtTest calls this before every test function and again for every row of its data, so a count
    // never carries over.
    void init()
    {
        errors_shown() = 0;
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = count_error;
        ZQError::set_gui_hooks(hooks);
    }
    void cleanup()
    {
        // Takes count_error out again, leaving default hooks for whatever runs next.
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
    }

    void form_has_the_named_parts()
    {
        JotFixture f("plan");
        QString title, label, check, newHeader, findHeader, closeTip, deleteTip;
        QKeySequence deleteKey;
        // Both start at the value that fails below, so a step that never ran cannot pass as a
        // correct form.
        bool checked = true, deleteIcon = false;
        std::string dump;
        QCOMPARE(f.open([&](ZuvorJotQt* d) {
            title = d->windowTitle();
            label = d->findChild<QLabel*>("pasteLabel")->text();
            check = d->findChild<QCheckBox*>("keepCheck")->text();
            checked = d->findChild<QCheckBox*>("keepCheck")->isChecked();
            newHeader = new_list(d)->headerItem()->text(0);
            findHeader = find_list(d)->headerItem()->text(0);
            // The delete button is recognised by the start of its tool tip, as in bar_delete(),
            // and the close button by its text.
            for (QPushButton* b : d->findChild<ZQButtonBoxQt*>("buttonBox")->findChildren<QPushButton*>()) {
                if (b->text() == "Close")
                    closeTip = b->toolTip();
                if (b->toolTip().startsWith("Delete this note.")) {
                    deleteTip = b->toolTip();
                    deleteKey = b->shortcut();
                    // An icon without an image yields a null pixmap, so this tells a real picture
                    // from an empty icon.
                    deleteIcon = !b->icon().pixmap(24, 24).isNull();
                }
            }
            std::ostringstream out;
            d->dump(out, 0);
            dump = out.str();
            d->close_pressed();
        }),
                 ZQErrC_ok);
        QCOMPARE(title, QString("Note..."));
        QCOMPARE(label, QString("This text is now available to paste..."));
        QCOMPARE(check, QString("Keep this note (otherwise delete)"));
        QVERIFY(!checked);
        QCOMPARE(newHeader, QString("Add a new entry..."));
        QCOMPARE(findHeader, QString("Go to an existing entry..."));
        QVERIFY(closeTip.startsWith("Close this window"));
        QCOMPARE(deleteKey, QKeySequence("Del"));
        QVERIFY(deleteIcon);
        QVERIFY(qs(dump).startsWith("ZuvorJotQt"));
        QVERIFY(qs(dump).contains("Base Class"));
        // Closing leaves the note as it was.
        QVERIFY(f.note() && f.note()->id() == f.noteId);
        // The sum is 0 only if both lists are empty: a plain close asks the main window for
        // nothing.
        QCOMPARE(f.receiver.created.size() + f.receiver.gone.size(), 0);
    }

    // "Add a new entry..." lists the entries that may hold children, never
    // the top level.
    void new_list_offers_parents_only()
    {
        JotFixture f("plan");
        QStringList rows;
        QList<int> ids;
        bool icons = true;
        ZQ_EXPECT_OK(f.open([&](ZuvorJotQt* d) {
            rows = row_titles(new_list(d));
            for (int i = 0; i < new_list(d)->topLevelItemCount(); ++i) {
                ids << ZQTreeWidgetQt::item_id(new_list(d)->topLevelItem(i)).m_id;
                // Turns false at the first row without an icon and stays so. An empty list would
                // leave it true, but the comparison with a non-empty expected list rules that out.
                icons = icons && !new_list(d)->topLevelItem(i)->icon(0).isNull();
            }
            d->close_pressed();
        }));
        QStringList expected;
        // Built from the same candidates the dialog should offer, so both the rows and their order
        // are compared.
        for (int id : f.z->zuvor.list_parent_candidates(-1, false))
            expected << qs(f.z->zuvor.find_entry(id)->summary());
        QVERIFY(!expected.isEmpty());
        QCOMPARE(rows, expected);
        QVERIFY(rows.contains("Project Alpha"));
        // The id of the zuvor itself stands for the top level.
        QVERIFY(!ids.contains(f.z->zuvor.id()));
        QVERIFY(icons);
    }

    // The search: any letter case, anywhere in a title, the text a pattern;
    // nothing found, an invalid pattern or a long note hides the list.
    void search_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("found");
        // Order counts: "Call the PLANNER" is expected first although the fixture adds it after
        // "Plan the hull".
        QTest::newRow("any case, inside titles")
            << "plan" << QStringList{"Call the PLANNER", "Plan the hull"};
        QTest::newRow("blanks and line ends around")
            << "  timber\n" << QStringList{"Order timber"};
        // The dot matches any character, so "c.ll" finds "Call".
        QTest::newRow("a pattern") << "c.ll" << QStringList{"Call the PLANNER"};
        QTest::newRow("in no title: hidden") << "zebra" << QStringList();
        // The parenthesis is never closed, which makes the pattern invalid.
        QTest::newRow("invalid pattern: hidden, no error") << "C++(" << QStringList();
        // Six words of 4 letters, 5 blanks and the exclamation mark: 24 + 5 + 1 = 30, the first
        // length that is not searched.
        QTest::newRow("30 characters: not searched")
            << "plan plan plan plan plan plan!" << QStringList();
        // 13 characters of title and 16 blanks make 29. The title is found only because the blanks
        // at the end are dropped from the pattern.
        QTest::newRow("29 characters: searched")
            << "Project Alpha                " << QStringList{"Project Alpha"};
    }
    void search()
    {
        QFETCH(QString, note);
        QFETCH(QStringList, found);
        JotFixture f(note.toStdString());
        // A marker that equals no expected result: in the rows that expect an empty list, a step
        // that never ran would otherwise pass.
        QStringList rows{"(not opened)"};
        bool shown = false;
        QString field;
        ZQ_EXPECT_OK(f.open([&](ZuvorJotQt* d) {
            shown = find_list(d)->isVisible();
            // The rows count only while the list is visible; a hidden list is taken as nothing
            // found.
            rows = shown ? row_titles(find_list(d)) : QStringList();
            field = d->findChild<ZQTextEditQt*>("noteField")->toPlainText();
            d->close_pressed();
        }));
        QCOMPARE(shown, !found.isEmpty());
        QCOMPARE(rows, found);
        // Blanks and line ends are dropped for the search alone; the field shows the note in full.
        QCOMPARE(field, note);
        QCOMPARE(errors_shown(), 0);
    }

    // How each end leaves the note and what the main window is asked.
    void ends_data()
    {
        // "keep" says whether the box is ticked, "kept" whether the note is still there
        // afterwards. "created" and "gone" are titles, turned into ids in ends(); an empty one
        // means that no request is expected.
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("gone");
        QTest::newRow("new entry, unticked: kept, to go when used") << "new" << false << true << "Project Alpha" << "";
        QTest::newRow("new entry, ticked") << "new" << true << true << "Project Alpha" << "";
        QTest::newRow("go to, unticked: finished") << "find" << false << false << "" << "Plan the hull";
        QTest::newRow("go to, ticked: kept") << "find" << true << true << "" << "Plan the hull";
        QTest::newRow("delete, even ticked") << "delete" << true << false << "" << "";
        QTest::newRow("delete by its key") << "Del" << false << false << "" << "";
        QTest::newRow("close, unticked: untouched") << "close" << false << true << "" << "";
    }
    void ends()
    {
        QFETCH(QString, end);
        QFETCH(bool, keep);
        QFETCH(bool, kept);
        QFETCH(QString, created);
        QFETCH(QString, gone);
        JotFixture f("plan");
        // Taken before the dialog opens. A note that is kept must leave this label alone, while
        // one that goes puts its own undo step on top.
        const std::string undoBefore = f.z->zuvor.undo_label();
        QCOMPARE(f.open([&](ZuvorJotQt* d) {
            if (keep)
                QTest::mouseClick(d->findChild<QCheckBox*>("keepCheck"), Qt::LeftButton);
            // Each branch makes the dialog close by itself. The keys are sent to the check box, as
            // Del in the text field would edit the text.
            if (end == "new")
                click_row(new_list(d), "Project Alpha");
            else if (end == "find")
                click_row(find_list(d), "Plan the hull");
            else if (end == "delete")
                QTest::mouseClick(bar_delete(d), Qt::LeftButton);
            else if (end == "Del")
                QTest::keyClick(d->findChild<QCheckBox*>("keepCheck"), Qt::Key_Delete);
            else
                QTest::keyClick(d->findChild<QCheckBox*>("keepCheck"), Qt::Key_Escape);
        }),
                 ZQErrC_ok);
        QCOMPARE(zq_alive<ZuvorJotQt>(), 0);
        QCOMPARE(f.z->zuvor.note_count(), kept ? 1 : 0);
        QCOMPARE(qs(f.z->zuvor.undo_label()), kept ? qs(undoBefore) : QString("Finished with note."));
        // The whole list is compared, so a second request or one for another entry fails as well.
        QCOMPARE(f.receiver.created,
                 created.isEmpty() ? QList<int>() : QList<int>{f.z->id(created.toStdString())});
        QCOMPARE(f.receiver.gone, gone.isEmpty() ? QList<int>() : QList<int>{f.z->id(gone.toStdString())});
        // Using the note for a new entry leaves it active, and the box decides what follows:
        // ticked gives ActiveKeep, unticked ActiveDelete. In the other cases a kept note stays
        // inactive.
        if (end == "new")
            QCOMPARE(f.note()->active(), keep ? ZQDBNote::ActiveKeep : ZQDBNote::ActiveDelete);
        else if (kept)
            QCOMPARE(f.note()->active(), ZQDBNote::Inactive);
        // note() is null once the note has gone, so the text is read only when it was kept.
        if (kept)
            QCOMPARE(qs(f.note()->text()), QString("plan"));
        QCOMPARE(errors_shown(), 0);
    }

    // The clipboard holds the field as it is at the click, edits included;
    // the stored note stays as it was.
    void clipboard_takes_the_field_of_the_moment()
    {
        JotFixture f("plan");
        ZQ_EXPECT_OK(f.open([&](ZuvorJotQt* d) {
            ZQTextEditQt* field = d->findChild<ZQTextEditQt*>("noteField");
            field->setFocus();
            // Puts the cursor behind "plan", so the typed words are appended and the field reads
            // "plan the mast".
            field->moveCursor(QTextCursor::End);
            QTest::keyClicks(field, " the mast");
            click_row(new_list(d), "Project Alpha");
        }));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("plan the mast"));
        QCOMPARE(qs(f.note()->text()), QString("plan"));
    }

    void unknown_note_opens_nothing()
    {
        JotFixture f("plan");
        // open_dialog() is called directly below, since JotFixture::open() would arm a step for a
        // dialog that never comes.
        ZQErrorCapture capture;
        // Nothing is shown, so the call returns at once; a dialog left open would hang here.
        const int status = ZuvorJotQt::open_dialog(&f.z->zuvor, &f.data, f.display.get(), f.clipboard.get(), 999999,
                                                   ZQSlotQt(&f.receiver, "1create_child_id(ZQId)"),
                                                   ZQSlotQt(&f.receiver, "1selected_id(ZQId)"), nullptr);
        QVERIFY(error_is_failure(status));
        QCOMPARE(error_pending_severity(), ZQSevSerious);
        QVERIFY(qs(capture.text()).contains("Assertion Failed: note != nullptr"));
        QCOMPARE(zq_alive<ZuvorJotQt>(), 0);
        ZQError::instance()->clear();
    }

    void picture()
    {
        JotFixture f("plan");
        bool saved = false;
        ZQ_EXPECT_OK(f.open([&](ZuvorJotQt* d) {
            QVERIFY(find_list(d)->isVisible());
            saved = save_screen(d, "zuvorjot");
            d->close_pressed();
        }));
        QVERIFY(saved);
    }
    // The scale factor is read when the application starts, so the scaled picture needs a second
    // process. This program runs itself again with picture() as the only test.
    void picture_at_scale_125()
    {
        // With a scale already set from outside, a further run is skipped.
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            QSKIP("already the scaled run");
        QProcess child;
        // Starts from the present environment, so the child keeps all other settings.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_SCALE_FACTOR", "1.25");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"picture"});
        // Waits up to 120000 ms, two minutes, and is false also when the child could not be
        // started.
        QVERIFY(child.waitForFinished(120000));
        // A QtTest program exits with 0 only if no test failed.
        QCOMPARE(child.exitCode(), 0);
    }

private:
    // Compares just the start of the tool tip, so text after the first sentence does not matter.
    // Null when no button matches.
    static QPushButton* bar_delete(QWidget* d)
    {
        for (QPushButton* b : d->findChild<ZQButtonBoxQt*>("buttonBox")->findChildren<QPushButton*>())
            if (b->toolTip().startsWith("Delete this note."))
                return b;
        return nullptr;
    }
};

// The .moc include stands at the end because JotReceiver and the test class, both with Q_OBJECT,
// are defined in this .cpp.
QTEST_MAIN(TestZuvorJotQt)
#include "tst_zuvorjotqt.moc"
