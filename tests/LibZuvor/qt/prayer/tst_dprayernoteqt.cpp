/*
 * Opens the note dialog as a page of a stack window, presses its bar buttons and checks what that
 * does to the clipboard, the stored note, the undo label and the page stack. Before each test init
 * starts the database, adds a single note and remembers its id and the undo label of that moment.
 * The tests open the dialog through open_note, which can also store the closing result in a local
 * of the test. After a press they look the note up again by id, so a deletion or an undo shows at
 * once. The window has to go before the database ends, because its pages were given the database
 * pointer.
 */
#include "tests/LibZuvor/qt/ViewerTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDPersonListQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerNoteQt.h"
#include "LibZuvor/zuvor/ZQDEntryKind.h"

#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTextEdit>
#include <QtTest/QtTest>

#include <memory>

using namespace ZQTarvel;
using namespace ZQTarvel::PrayerTest;

namespace {

// Two lines, so the comparisons with the editor's plain text and with the clipboard cover the line
// break as well.
const char* const NoteText = "Ann's mother is in hospital.\nPray for the operation on Friday.";

} // namespace

class TestDPrayerNote : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    ViewerZuvor m_zuvor;
    EditorClosings m_closings;
    std::unique_ptr<StackWindow> m_window;
    // The id is kept instead of a pointer, so that note() gives the present state after a deletion
    // or an undo.
    int m_noteId = -1;
    std::string m_setUp; // the undo label once the note is there

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    // Null once deleted.
    ZQDBNote* note() const
    {
        // A null check alone is not enough: a note in state 'D' counts as deleted here although
        // the lookup still returned it.
        ZQDBNote* n = db()->find_note(m_noteId);
        return n && n->state() != 'D' ? n : nullptr;
    }
    QWidget* top() const { return m_window->top(); }
    bool settled() const { return m_window->settled(); }
    // The note dialog as a page of the window, with its closing result.
    ZQDPrayerNoteQt* open_note(int* closed)
    {
        // Null comes back when opening fails, when the top page is no note dialog or when the
        // window does not settle in time, so callers verify the pointer first.
        if (error_is_failure(ZQDPrayerNoteQt::open_dialog(db(), m_noteId, m_window.get())))
            return nullptr;
        ZQDPrayerNoteQt* d = qobject_cast<ZQDPrayerNoteQt*>(top());
        // The lambda writes through the pointer when the dialog closes, so the int must live until
        // then; tests that pass one wait for its value before they end. With null nothing is
        // connected.
        if (d && closed)
            connect(d, &ZQDialogQt::finished_closing, this, [closed](int r) { *closed = r; });
        if (!QTest::qWaitFor([this] { return settled(); }))
            return nullptr;
        return d;
    }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dprayernoteqt")); }
    void init()
    {
        QVERIFY(m_zuvor.start(m_home));
        m_closings.results.clear();
        m_zuvor.add_person("Ann Smith");
        QVERIFY(m_zuvor.add_type("Family"));
        // The person and the type are committed here, before the note is added, so that they are
        // not still pending when add_note runs.
        QVERIFY(db()->write_session("Fixture") == ZQErrC_ok);
        QCOMPARE(db()->add_note(NoteText), ZQErrC_ok);
        // A count of one proves that the note at index 0 is the one just added, whose id is taken
        // next.
        QCOMPARE(db()->note_count(), 1);
        m_noteId = db()->note_at(0)->id();
        // Read after the note is in. A test that finds the same label later knows that no newer
        // named change has been committed.
        m_setUp = db()->undo_label();
        // A known other text, so a copy by the dialog can be told from a clipboard nobody touched.
        QGuiApplication::clipboard()->setText("older text");
        m_window = std::make_unique<StackWindow>();
        m_window->resize(1400, 560);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // The window and its pages go first, while the database they were opened with still
        // exists.
        m_window.reset();
        QVERIFY(m_zuvor.end());
    }

    // Each way copies the text and opens the note for its kind, kept (1) or
    // not (0); unkept, the note page goes together with the page opened next.
    void use_the_note_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("keep");
        // The type the note must have after the press: 'Y' for a new prayer, ZQKindJournal for a
        // prayer update and -1 in the rows about a person.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("toPeople");
        QTest::newRow("new prayer, kept") << "Copy the text and add a new prayer." << true << int('Y') << false;
        QTest::newRow("new prayer") << "Copy the text and add a new prayer." << false << int('Y') << false;
        QTest::newRow("prayer update, kept")
            << "Copy the text and add an update of a prayer." << true << int(ZQKindJournal) << false;
        QTest::newRow("prayer update") << "Copy the text and add an update of a prayer." << false << int(ZQKindJournal)
                                       << false;
        QTest::newRow("person update, kept") << "Copy the text and add an update about a person." << true << -1 << true;
        QTest::newRow("person update") << "Copy the text and add an update about a person." << false << -1 << true;
    }
    void use_the_note()
    {
        QFETCH(QString, button);
        QFETCH(bool, keep);
        QFETCH(int, kind);
        QFETCH(bool, toPeople);
        int closed = -1;
        // A QPointer, because the page may be deleted while the test still refers to it; it then
        // turns null instead of dangling.
        QPointer<ZQDPrayerNoteQt> d = open_note(&closed);
        QVERIFY(d);
        QCOMPARE(d->findChild<QTextEdit*>("noteText")->toPlainText(), QString(NoteText));
        // The box is set before the click, since the button's handling depends on it: ticked gives
        // ActiveKeep, unticked ActiveDelete.
        d->findChild<QCheckBox*>("keepBox")->setChecked(keep);
        QTest::mouseClick(bar_button(d, button), Qt::LeftButton);
        // There is no waiting between the click and these checks, so the copy, the note's new
        // state and the next page must all be in place when the click returns.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString(NoteText));
        // Even unkept, the note still exists at this point; it is just marked ActiveDelete.
        QVERIFY(note());
        QCOMPARE(note()->active(), keep ? int(ZQDBNote::ActiveKeep) : int(ZQDBNote::ActiveDelete));
        QCOMPARE(note()->type(), kind);
        QPointer<ZQDialogQt> next = qobject_cast<ZQDialogQt*>(top());
        QVERIFY(next && next != d.data());
        if (toPeople) {
            ZQDPersonListQt* people = qobject_cast<ZQDPersonListQt*>(next.data());
            QVERIFY(people);
            QVERIFY(!people->select_mode());
            QCOMPARE(people->findChild<QLabel*>("selectLabel")->text(), QString("Select the person for the update."));
            // The people list goes with the page opened from it.
            QVERIFY(people->auto_close());
        } else {
            ZQDEntryEditQt* editor = qobject_cast<ZQDEntryEditQt*>(next.data());
            QVERIFY(editor);
            QCOMPARE(editor->windowTitle(), QString("Prayer"));
        }
        QVERIFY(!zq_take_close_with_child());
        QTRY_VERIFY(settled());
        // The page opened next closes: the note page stays only when kept.
        QCOMPARE(next->close_dialog(ZQErrC_okCancel, true), ZQErrC_ok);
        // The closed page may be deleted or merely hidden, and either counts as gone.
        QTRY_VERIFY(next.isNull() || !next->isVisible());
        // When kept, the note page must be on top again with closed still -1, and its own close
        // button ends it. When not kept nothing more is pressed, so the result awaited below has
        // to come from the next page's closing.
        if (keep) {
            QVERIFY(d && !d->m_closing);
            QCOMPARE(top(), static_cast<QWidget*>(d.data()));
            QCOMPARE(closed, -1);
            QTRY_VERIFY(settled());
            QTest::mouseClick(bar_button(d, "Close, leaving the note as it is."), Qt::LeftButton);
        }
        QTRY_COMPARE(closed, int(ZQErrC_ok));
    }

    // Finished with the note: its text copied, the note deleted under its
    // own name and the page closed, also when it was to be kept; a deletion
    // that fails is shown and the page closes all the same.
    void delete_the_note_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("goneBefore");
        QTest::newRow("unkept") << false << false;
        QTest::newRow("kept") << true << false;
        QTest::newRow("the note gone meanwhile") << false << true;
    }
    void delete_the_note()
    {
        QFETCH(bool, keep);
        QFETCH(bool, goneBefore);
        int closed = -1;
        QPointer<ZQDPrayerNoteQt> d = open_note(&closed);
        QVERIFY(d);
        QCheckBox* box = d->findChild<QCheckBox*>("keepBox");
        box->setChecked(keep);
        // Deleting the note behind the open dialog makes the dialog's own deletion fail. The undo
        // label then stays "Elsewhere" and exactly one error is shown.
        if (goneBefore)
            QCOMPARE(db()->delete_object(m_noteId, "Elsewhere"), ZQErrC_ok);
        const int shownBefore = ShownErrors::count();
        QTest::mouseClick(bar_button(d, "Finished with the note: copy its text and delete it."), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString(NoteText));
        // The box belongs to the dialog, so it may be read only while the dialog lives; the test
        // of d must stand first.
        QVERIFY(!d || !box->isChecked());
        QVERIFY(!note());
        QCOMPARE(db()->undo_label(), std::string(goneBefore ? "Elsewhere" : "Finished with note."));
        QCOMPARE(ShownErrors::count() - shownBefore, goneBefore ? 1 : 0);
        // The error was expected, so the counter is put back to its earlier value.
        if (goneBefore)
            ShownErrors::count() = shownBefore;
        QTRY_COMPARE(closed, int(ZQErrC_ok));
        // The undo must bring the note back with its text. In the other case it would take back
        // "Elsewhere" instead, which says nothing about the dialog.
        if (!goneBefore) {
            QCOMPARE(db()->undo(), ZQErrC_ok);
            QVERIFY(note());
            QCOMPARE(note()->text(), std::string(NoteText));
        }
    }

    // Closing leaves the note as it was.
    void close_changes_nothing()
    {
        int closed = -1;
        QPointer<ZQDPrayerNoteQt> d = open_note(&closed);
        QVERIFY(d);
        // Ticked on purpose: the close button must ignore the box, so the note stays Inactive and
        // is not set to ActiveKeep.
        d->findChild<QCheckBox*>("keepBox")->setChecked(true);
        QTest::mouseClick(bar_button(d, "Close, leaving the note as it is."), Qt::LeftButton);
        QTRY_COMPARE(closed, int(ZQErrC_ok));
        QVERIFY(note());
        QCOMPARE(note()->active(), int(ZQDBNote::Inactive));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("older text"));
        // The label from init still stands, so closing has committed nothing of its own.
        QCOMPARE(db()->undo_label(), m_setUp);
    }

    void a_missing_note_opens_nothing()
    {
        ZQErrorCapture capture;
        int status = ZQErrC_ok;
        // Failure may arrive as a thrown error or as a returned status, and the test accepts
        // either. 4242 is an id the database does not hold.
        const int thrown = zq_caught_code([&] { status = ZQDPrayerNoteQt::open_dialog(db(), 4242, m_window.get()); });
        QVERIFY(thrown != 0 || error_is_failure(status));
        QVERIFY(capture.text().find("Note 4242 not found.") != std::string::npos);
        // The one page left is the window's own.
        QCOMPARE(m_window->stack->page_count(), 1);
    }

    void picture()
    {
        ZQDPrayerNoteQt* d = open_note(nullptr);
        QVERIFY(d);
        d->resize(380, 320);
        QTRY_VERIFY(d->isVisible() && d->width() > 100);
        QVERIFY(zq_save_screen(d, screen_name("prayer-note")));
        d->close_pressed();
    }
    // The text names the slot above, so the two have to be renamed together.
    void picture_at_125() { QCOMPARE(run_at_scale_125("picture"), 0); }
};

// The test class with its Q_OBJECT stands in a source file, so the moc output has to be included
// after the class for its meta-object to be built.
QTEST_MAIN(TestDPrayerNote)
#include "tst_dprayernoteqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
