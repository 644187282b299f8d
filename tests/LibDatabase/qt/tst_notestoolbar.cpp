/*
 * Drives the notes toolbar with mouse clicks, key presses and focus changes in a shown window,
 * then compares what the bar displays with what the database holds and which steps its journal
 * gained. A test begins with start(), which commits the notes, remembers the journal's length and
 * only then registers the database, so operations() from that length yields what the bar or the
 * test did afterwards. Links end in a recorder instead of the desktop. Modal dialogs are answered
 * by a callback that has to be set before the click or call that opens them, since that call
 * returns only when the dialog has closed.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/LibDatabase/qt/ZQEditorTestSupport.h"
#include "LibGui/base/ZQUrlOpener.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibDatabase/qt/ZQNoteEntryQt.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibGui/qt/ZQSelectBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQUrlOpenerQt.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

using namespace ZQTarvel;

namespace {

// Takes what the desktop would have opened.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // In the order of opening; init() empties it, so a test sees its own links only.
    QStringList urls;
public Q_SLOTS:
    // Fully encoded, because QUrl's default form would show %20 as a blank and hide whether the
    // note's text was escaped. It has to stay a slot of this name: the handlers are set by the
    // string "record".
    void record(const QUrl& url) { urls << url.toString(QUrl::FullyEncoded); }
};

// The steps committed since the fixture's own.
QStringList operations(const ZQDatabase& db, int from)
{
    // With from equal to the journal's count the list is empty, which is how a test states that
    // nothing has been committed yet.
    QStringList names;
    for (int i = from; i < db.journal().count(); ++i)
        names << qs(db.journal().transaction_at(i)->operation());
    return names;
}

QStringList note_texts(const ZQDatabase& db)
{
    // In the database's order, so a comparison also catches notes that changed places.
    QStringList texts;
    for (int i = 0; i < db.note_count(); ++i)
        texts << qs(db.note_at(i)->text());
    return texts;
}

// The bar's buttons that show, in order: "d" down, "u" up, "t" done, "s" send, "x" delete.
QString buttons_shown(QWidget* bar)
{
    // With three notes, a link template and the first note on show, the up button is hidden and
    // the result is "dtsx".
    QString shown;
    const char* names[] = {"downButton", "upButton", "doneButton", "urlButton", "deleteButton"};
    // Runs parallel to names: letter i stands for button i. A new button needs an entry in both
    // and a higher loop bound.
    const char letters[] = "dutsx";
    // Asks whether the button would show if the bar did, so a hidden bar does not turn the answer
    // into an empty string.
    for (int i = 0; i < 5; ++i)
        if (bar->findChild<QPushButton*>(names[i])->isVisibleTo(bar))
            shown += letters[i];
    return shown;
}

QPushButton* dialog_button(QWidget* d, const QString& text)
{
    // Labels may carry an & for the keyboard mnemonic, so it is removed before comparing: "&Ok"
    // matches "Ok". Hidden buttons are passed over, and null comes back if none fits.
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->isVisibleTo(d) && b->text().remove('&') == text)
            return b;
    return nullptr;
}

} // namespace

class TestNotesToolbar : public QObject
{
    Q_OBJECT
    EditorFixture m_fx;
    // Parent of the bar and of the second field, which therefore die with it; the raw pointers
    // below are good only while it lives.
    std::unique_ptr<QWidget> m_window;
    ZQNotesToolbarQt* m_bar = nullptr;
    // A second place for the focus, needed to make the note field lose it without leaving the
    // window.
    QWidget* m_elsewhere = nullptr;
    UrlRecorder m_urls;
    // The journal's count right after the commit in start(); operations() reads from here.
    int m_journalStart = 0;

    ZQDatabase& db() { return *m_fx.data.db; }
    ZQLineEditQt* field() { return m_bar->findChild<ZQLineEditQt*>("noteField"); }
    QPushButton* button(const char* name) { return m_bar->findChild<QPushButton*>(name); }
    void press(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // The notes, committed, then the bar registered in a shown, active window.
    void start(const QStringList& notes, const std::string& urls = std::string())
    {
        for (const QString& n : notes)
            QCOMPARE(db().add_note(n.toStdString()), ZQErrC_ok);
        // Set before the commit and before registration, so the bar meets the link templates
        // together with the notes.
        db().set_note_url(urls);
        QCOMPARE(db().write_session("Notes"), ZQErrC_ok);
        // Taken before set_database(), because registration can commit steps itself:
        // registration_drops_blank_notes() expects its two "Delete note" steps to lie after this
        // mark.
        m_journalStart = db().journal().count();
        m_window.reset(new QWidget);
        auto* layout = new QVBoxLayout(m_window.get());
        m_bar = new ZQNotesToolbarQt(m_window.get());
        m_elsewhere = new QLineEdit(m_window.get());
        layout->addWidget(m_bar);
        layout->addWidget(m_elsewhere);
        m_window->resize(486, 80);
        m_window->show();
        m_window->activateWindow();
        // Focus events reach the widgets only in an active window, and several tests rest on the
        // field gaining and losing the focus.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Comes last, so that the bar decides whether to show itself while its window is already
        // up.
        QCOMPARE(m_bar->set_database(&db()), ZQErrC_ok);
    }
    void type_into_field(const QString& text)
    {
        field()->setFocus();
        // End moves the cursor behind the present text, so the keys append: "one" and " more" give
        // "one more".
        QTest::keyClick(field(), Qt::Key_End);
        QTest::keyClicks(field(), text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_fx.start("tst_notestoolbar"));
        ZQUrlOpenerQt::install();
        // A handler catches its own scheme only, so a template of a further scheme that should
        // open needs an entry here and in cleanupTestCase().
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(scheme, &m_urls, "record");
    }
    void cleanupTestCase()
    {
        // The handlers point at m_urls, a member of this object, and must not outlast it.
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
        ZQUrlOpener::install(nullptr);
    }
    void init()
    {
        QVERIFY(m_fx.next());
        m_urls.urls.clear();
        // Repeated for each test and data row, because send() removes the opener in one of its
        // rows and the next one would otherwise start without it.
        ZQUrlOpenerQt::install();
    }
    void cleanup()
    {
        // The window goes before the fixture ends, since the bar was given the fixture's database.
        m_window.reset();
        m_bar = nullptr;
        m_fx.end();
    }

    void form_and_no_notes()
    {
        // An empty database hides the bar as soon as it is registered.
        start({});
        QCOMPARE(m_bar->objectName(), QString("ZQNotesToolbarQt"));
        QVERIFY(m_bar->isHidden());
        // The buttons are known by their icons alone. The name goes along as the message, so a
        // failure in the loop tells which button it was.
        for (const char* name : {"downButton", "upButton", "doneButton", "urlButton", "deleteButton"}) {
            QPushButton* b = button(name);
            QVERIFY2(b && b->isFlat() && !b->icon().pixmap(24, 24).isNull(), name);
            QVERIFY2(b->text().isEmpty() && b->toolTip().isEmpty(), name);
        }
        std::ostringstream dump;
        m_bar->dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("ZQNotesToolbarQt"));
        QVERIFY(qs(dump.str()).contains("Base Class"));
        // The first note shows the bar, with neither step.
        m_bar->add_completed("First");
        QVERIFY(!m_bar->isHidden());
        QCOMPARE(field()->text(), QString("First"));
        // A single note has no neighbour, so "d" and "u" are missing, and without a link template
        // "s" is missing too.
        QCOMPARE(buttons_shown(m_bar), QString("tx"));
    }

    void steps_follow_the_position_data()
    {
        // The three notes come with a link template, so "s" stands in each row and only "d" and
        // "u" vary with the position.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("first: only down") << 0 << "dtsx" << "one";
        QTest::newRow("middle: both") << 1 << "dutsx" << "two";
        QTest::newRow("last: only up") << 2 << "utsx" << "three";
    }
    void steps_follow_the_position()
    {
        QFETCH(int, position);
        QFETCH(QString, shown);
        QFETCH(QString, text);
        start({"one", "two", "three"}, "https://example.com/n?t=$<Note>");
        // The position is reached by single steps first: 0 presses for the first row, 2 for the
        // last. go_to_note() below then has to reach the same note in one jump.
        for (int i = 0; i < position; ++i)
            press("downButton");
        QCOMPARE(m_bar->shown_note(), position);
        QCOMPARE(buttons_shown(m_bar), shown);
        QCOMPARE(field()->text(), text);
        // And back up to the first.
        for (int i = 0; i < position; ++i)
            press("upButton");
        QCOMPARE(field()->text(), QString("one"));
        QCOMPARE(m_bar->go_to_note(position), ZQErrC_ok);
        QCOMPARE(field()->text(), text);
        // Out of range: only the focus moves.
        QCOMPARE(m_bar->go_to_note(3), ZQErrC_ok);
        QCOMPARE(m_bar->shown_note(), position);
    }

    // Typing changes the note at once; leaving the field or stepping away
    // commits it as one "Edit note", so undoing a later step keeps it.
    void typed_text_is_its_own_step()
    {
        start({"one", "two"});
        type_into_field(" more");
        QCOMPARE(qs(db().note_at(0)->text()), QString("one more"));
        // The note already holds the new text, yet the journal has no step for it: typing alone
        // commits nothing.
        QCOMPARE(operations(db(), m_journalStart), QStringList());
        press("downButton");
        // The step away commits the text before the bar moves on to the second note.
        QCOMPARE(operations(db(), m_journalStart), QStringList{"Edit note"});
        QCOMPARE(field()->text(), QString("two"));
        press("upButton");
        QCOMPARE(field()->text(), QString("one more"));

        // Leaving for another field of the window commits as well.
        type_into_field("!");
        m_elsewhere->setFocus();
        // The focus change is handled within setFocus(), so the step is there without waiting for
        // events.
        QCOMPARE(operations(db(), m_journalStart).back(), QString("Edit note"));
        QCOMPARE(qs(db().undo_label()), QString("Edit note"));
        QCOMPARE(db().add_note("three"), ZQErrC_ok);
        // Takes back "three" alone. Had the typed "!" not been committed on its own, it would have
        // gone with it.
        QCOMPARE(db().undo(), ZQErrC_ok);
        QCOMPARE(note_texts(db()), (QStringList{"one more!", "two"}));
        // The second undo removes only the "!", because " more" was committed earlier by the press
        // of the down button. Hence "one more" and not "one".
        QCOMPARE(db().undo(), ZQErrC_ok);
        QCOMPARE(note_texts(db()), (QStringList{"one more", "two"}));
    }

    // A refresh while the field has the focus leaves its text alone and
    // still sets the buttons.
    void refresh_keeps_the_typed_text()
    {
        start({"one"});
        type_into_field("X");
        QCOMPARE(buttons_shown(m_bar), QString("tx"));
        QCOMPARE(db().add_note("two"), ZQErrC_ok);
        // Goes past the bar, so the field's "oneX" and the stored text now differ.
        db().note_at(0)->set_text("changed elsewhere");
        QCOMPARE(m_bar->do_update_display(), ZQErrC_ok);
        QCOMPARE(field()->text(), QString("oneX"));
        // The second note makes the down button appear although the text was left alone.
        QCOMPARE(buttons_shown(m_bar), QString("dtx"));
        // Away from the field, the refresh shows the note as stored.
        m_elsewhere->setFocus();
        QCOMPARE(m_bar->do_update_display(), ZQErrC_ok);
        QCOMPARE(field()->text(), QString("changed elsewhere"));
    }

    void delete_shows_the_neighbour_data()
    {
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("shownAfter");
        // After a delete the same index shows the note that moved up: with "a" gone, index 0 is
        // "b". In the next row index 1 no longer exists and the bar falls back to 0.
        QTest::newRow("first of two: the other") << QStringList{"a", "b"} << 0 << "b" << 0;
        QTest::newRow("second of two: the first") << QStringList{"a", "b"} << 1 << "a" << 0;
        // An empty "after" means that the bar must be hidden; the position is 0 even with no note
        // left.
        QTest::newRow("the only one: hidden") << QStringList{"a"} << 0 << "" << 0;
    }
    void delete_shows_the_neighbour()
    {
        QFETCH(QStringList, notes);
        QFETCH(int, position);
        QFETCH(QString, after);
        QFETCH(int, shownAfter);
        start(notes);
        // Created after start(), so signals sent during registration are not counted, and one
        // delete has to give exactly one.
        QSignalSpy changed(m_bar, &ZQNotesToolbarQt::notes_changed);
        QCOMPARE(m_bar->go_to_note(position), ZQErrC_ok);
        press("deleteButton");
        QCOMPARE(db().note_count(), notes.size() - 1);
        QCOMPARE(operations(db(), m_journalStart).back(), QString("Delete note"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_bar->shown_note(), shownAfter);
        QCOMPARE(m_bar->isHidden(), after.isEmpty());
        if (!after.isEmpty())
            QCOMPARE(field()->text(), after);
    }

    // Registration drops the notes of blanks, tabs and line ends only, one
    // step each; " a " stays as it is.
    void registration_drops_blank_notes()
    {
        // Of these four, "  " and "\t\n" hold nothing but white space and go; the first survivor,
        // blanks included, is then the one on show.
        start({"  ", " a ", "\t\n", "b"});
        QCOMPARE(note_texts(db()), (QStringList{" a ", "b"}));
        QCOMPARE(operations(db(), m_journalStart), (QStringList{"Delete note", "Delete note"}));
        QCOMPARE(field()->text(), QString(" a "));
        QCOMPARE(ShownErrors::count(), 0);
    }

    void done_hands_the_note_on()
    {
        start({"one", "Call the yard"});
        QSignalSpy going(m_bar, &ZQNotesToolbarQt::do_go_note);
        press("downButton");
        press("doneButton");
        QCOMPARE(going.count(), 1);
        // The signal carries the note's id and not its position in the bar, so a receiver must
        // look it up by id.
        QCOMPARE(going.at(0).at(0).toInt(), db().note_at(1)->id());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Call the yard"));
        // Done leaves the database as it is: the note is copied and announced, not removed.
        QCOMPARE(note_texts(db()), (QStringList{"one", "Call the yard"}));
        QCOMPARE(field()->text(), QString("Call the yard"));
    }

    // The text goes into the template encoded; only a link that the desktop
    // took deletes the note, a refused or failed one keeps it and says why.
    void send_data()
    {
        // An empty "message" means that no error may be shown; "opener" false takes the link
        // opener away before the click.
        QTest::addColumn<QString>("templates");
        QTest::addColumn<bool>("opener");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("message");
        QTest::newRow("one https template: at once, encoded")
            << "https://example.com/add?t=$<Note>" << true
            << QStringList{"https://example.com/add?t=Milk%20%26%20eggs%3F%20%23a%2Fb"} << true << "";
        QTest::newRow("http") << "http://example.com/$<Note>" << true
                              << QStringList{"http://example.com/Milk%20%26%20eggs%3F%20%23a%2Fb"} << true << "";
        // Both places are filled; a replacement that stopped after the first would leave the body
        // with the bare placeholder.
        QTest::newRow("mailto, the note twice")
            << "mailto:me@example.com?subject=$<Note>&body=$<Note>" << true
            << QStringList{"mailto:me@example.com?subject=Milk%20%26%20eggs%3F%20%23a%2Fb"
                           "&body=Milk%20%26%20eggs%3F%20%23a%2Fb"}
            << true << "";
        QTest::newRow("file: refused") << "file:///tmp/$<Note>" << true << QStringList() << false
                                       << "not a link that notes are sent to";
        QTest::newRow("a program's own scheme: refused")
            << "zqtarvel://Note?$<Note>" << true << QStringList() << false << "not a link that notes are sent to";
        // Here the scheme is one that the other mailto row accepts, so the refusal has to come
        // from the attach parameter.
        QTest::newRow("mailto with an attachment: refused")
            << "mailto:me@example.com?attach=/etc/passwd&body=$<Note>" << true << QStringList() << false
            << "not a link that notes are sent to";
        QTest::newRow("the desktop took nothing: kept") << "https://example.com/$<Note>" << false << QStringList()
                                                        << false << "the desktop did not open the link";
    }
    void send()
    {
        QFETCH(QString, templates);
        QFETCH(bool, opener);
        QFETCH(QStringList, opened);
        QFETCH(bool, deleted);
        QFETCH(QString, message);
        start({"Milk & eggs? #a/b"}, templates.toStdString());
        // Only after start(), since init() has put the opener in place and the bar should look the
        // same in all rows.
        if (!opener)
            ZQUrlOpener::install(nullptr);
        QVERIFY(button("urlButton")->isVisible());
        press("urlButton");
        QCOMPARE(m_urls.urls, opened);
        QCOMPARE(db().note_count(), deleted ? 0 : 1);
        // The count is what decides for the successful rows: the next check passes there with any
        // text, as every string contains an empty one.
        QCOMPARE(ShownErrors::count(), message.isEmpty() ? 0 : 1);
        QVERIFY2(qs(ShownErrors::last()).contains(message), ShownErrors::last().c_str());
        // The clipboard gets the plain text, not the encoded one, and gets it also when the link
        // was refused or not opened.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Milk & eggs? #a/b"));
        QCOMPARE(m_bar->isHidden(), deleted);
    }

    // Two templates ask "Select URL"; a trailing comma adds no choice; a
    // closed list sends nothing and keeps the note.
    void send_asks_which_link()
    {
        // Commas part the templates. This string ends in one, and still only two choices are
        // expected.
        start({"hi", "there"}, "https://a.example/$<Note>,mailto:b@example.com?body=$<Note>,");
        QStringList rows;
        QString title;
        // Set up before the click, which blocks until the box has closed. The captured title and
        // rows are compared afterwards.
        zq_when_modal_shown<ZQSelectBoxQt>([&](ZQSelectBoxQt* box) {
            title = box->windowTitle();
            ZQTreeWidgetQt* list = box->select_list();
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                rows << list->topLevelItem(i)->text(0);
            // The item's rectangle is in the viewport's coordinates, so the click goes there and
            // not to the list. One click on the second row both chooses it and ends the box.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(list->topLevelItem(1)).center());
        });
        press("urlButton");
        QCOMPARE(title, QString("Select URL"));
        // The rows show the templates as written, with the placeholder not yet filled in.
        QCOMPARE(rows, (QStringList{"https://a.example/$<Note>", "mailto:b@example.com?body=$<Note>"}));
        QCOMPARE(m_urls.urls, QStringList{"mailto:b@example.com?body=hi"});
        QCOMPARE(note_texts(db()), QStringList{"there"});

        // Closing without a choice must leave the count of opened links at 1, the one from the
        // first round.
        zq_when_modal_shown<ZQSelectBoxQt>([](ZQSelectBoxQt* box) { box->close_pressed(); });
        press("urlButton");
        QCOMPARE(m_urls.urls.size(), 1);
        QCOMPARE(note_texts(db()), QStringList{"there"});
        QCOMPARE(ShownErrors::count(), 0);
    }

    void no_templates_no_send_button()
    {
        start({"hi"});
        QCOMPARE(buttons_shown(m_bar), QString("tx"));
        // Called directly because the button is hidden; without a template it has to return and
        // keep the note.
        m_bar->url_pressed();
        QCOMPARE(db().note_count(), 1);
    }

    // A lone comma is one empty template: it opens nothing and the note stays.
    void empty_template_keeps_the_note()
    {
        start({"hi"}, ",");
        // The button does show, since the list counts as having one template, though an empty one.
        QCOMPARE(buttons_shown(m_bar), QString("tsx"));
        press("urlButton");
        QVERIFY(m_urls.urls.isEmpty());
        QCOMPARE(note_texts(db()), QStringList{"hi"});
        QCOMPARE(ShownErrors::count(), 0);
    }

    // The dialog: text, add another, text, Ok gives two notes and shows the
    // second; Cancel after one add-another keeps the first; Ok on nothing adds none.
    void note_dialog_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("added");
        // "ending" names the button to press, except "Empty", which types nothing and then presses
        // Ok.
        QTest::newRow("another, then Ok") << "Ok" << QStringList{"Buy milk", "Call Ann"};
        QTest::newRow("another, then Cancel") << "Cancel" << QStringList{"Buy milk"};
        QTest::newRow("Ok on nothing") << "Empty" << QStringList();
    }
    void note_dialog()
    {
        QFETCH(QString, ending);
        QFETCH(QStringList, added);
        start({"old"});
        // Filled while the dialog is open and compared after add_note() has returned, when the
        // dialog may be gone.
        QString placeholder, title, name;
        zq_when_modal_shown<ZQNoteEntryQt>([&](ZQNoteEntryQt* d) {
            title = d->windowTitle();
            name = d->objectName();
            QTextEdit* details = d->findChild<QTextEdit*>("detailsField");
            placeholder = details->placeholderText();
            if (ending != "Empty") {
                QTest::keyClicks(details, "Buy milk");
                QPushButton* another = bar_button(d, "Add another note after this one");
                QVERIFY(another && !another->icon().isNull());
                QTest::mouseClick(another, Qt::LeftButton);
                // After the button the field is empty and has the focus again, so the next note
                // can be typed without a click.
                QCOMPARE(zq_text_edit_plain_text(details), std::string());
                QVERIFY(details->hasFocus());
                QTest::keyClicks(details, "Call Ann");
            }
            // Cancel drops only the text in the field, "Call Ann"; "Buy milk" was taken by the
            // add-another button before.
            QTest::mouseClick(dialog_button(d, ending == "Cancel" ? "Cancel" : "Ok"), Qt::LeftButton);
        });
        QCOMPARE(m_bar->add_note(nullptr), ZQErrC_ok);
        QCOMPARE(title, QString("Note Details"));
        QCOMPARE(name, QString("ZQNoteEntryQt"));
        QCOMPARE(placeholder, QString("Enter the note details"));
        QCOMPARE(note_texts(db()), QStringList{"old"} + added);
        QCOMPARE(field()->text(), added.isEmpty() ? QString("old") : added.back());
        // Each added note is a step of its own: two for Ok, one for Cancel, none for the empty
        // dialog.
        QCOMPARE(operations(db(), m_journalStart).count("Add note"), added.size());
    }

    // The key J presses the add-another button while the focus is outside
    // the text, which takes the letter as typed.
    void note_dialog_key_j()
    {
        start({});
        QString typed;
        zq_when_modal_shown<ZQNoteEntryQt>([&](ZQNoteEntryQt* d) {
            QTextEdit* details = d->findChild<QTextEdit*>("detailsField");
            // Starts with a j on purpose: in the text field the letter must be typed and not press
            // the button.
            QTest::keyClicks(details, "jam");
            dialog_button(d, "Ok")->setFocus();
            QTest::keyClick(d->focusWidget(), Qt::Key_J);
            // The emptied field is the sign that the button has been pressed; reading on before
            // that would miss the note.
            wait_for([&] { return zq_text_edit_plain_text(details).empty(); });
            typed = QString::fromStdString(d->modified());
            d->cancel_pressed();
        });
        QCOMPARE(m_bar->add_note(nullptr), ZQErrC_ok);
        QCOMPARE(typed, QString("jam"));
        QCOMPARE(note_texts(db()), QStringList{"jam"});
    }

    // A note the database cannot add or delete is shown as a failure, and
    // the bar keeps showing what the database holds.
    void failures_are_shown()
    {
        start({"kept"});
        // A database without its file refuses every change.
        ZQDatabase unloaded("Unloaded");
        // The bar is moved to another database while it shows "kept"; that one has no notes, so it
        // hides.
        QCOMPARE(m_bar->set_database(&unloaded), ZQErrC_ok);
        QVERIFY(m_bar->isHidden());
        m_bar->add_completed("lost");
        QCOMPARE(ShownErrors::count(), 1);
        QCOMPARE(m_bar->isHidden(), unloaded.note_count() == 0);
        // A refused add may or may not leave the note in memory. Either is accepted, as long as
        // the bar agrees with the count.
        if (unloaded.note_count() > 0) {
            QCOMPARE(field()->text(), qs(unloaded.note_at(0)->text()));
            press("deleteButton");
            QCOMPARE(ShownErrors::count(), 2);
            QCOMPARE(unloaded.note_count(), 1);
            QVERIFY(!m_bar->isHidden());
        }
        // The bar outlives the local database and has to let go of it before this function ends.
        QCOMPARE(m_bar->set_database(&db()), ZQErrC_ok);
        QCOMPARE(field()->text(), QString("kept"));
    }

    // The bar with three notes, on the middle one, and the note dialog with a text.
    void picture()
    {
        start({"Ring the boatyard about the keel", "Buy varnish", "Book the crane for Friday"},
              "https://example.com/n?t=$<Note>");
        // The middle of three notes with a template is the one state where all five buttons show.
        press("downButton");
        m_bar->resize(486, 34);
        QVERIFY(zq_save_screen(m_bar, screen_name("notestoolbar")));
        bool saved = false;
        zq_when_modal_shown<ZQNoteEntryQt>([&](ZQNoteEntryQt* d) {
            QTest::keyClicks(d->findChild<QTextEdit*>("detailsField"), "Ask Bob about the mooring fees");
            // Only noted here and checked after add_note(), so the dialog is cancelled even when
            // saving fails.
            saved = zq_save_screen(d, screen_name("noteentry"));
            d->cancel_pressed();
        });
        QCOMPARE(m_bar->add_note(nullptr), ZQErrC_ok);
        QVERIFY(saved);
    }
    void picture_at_scale_125()
    {
        // The variable marks a run that is already scaled; there the test skips itself instead of
        // starting a further one.
        if (qEnvironmentVariableIsSet("ZQ_SCREEN_SUFFIX"))
            QSKIP("already the scaled run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

QTEST_MAIN(TestNotesToolbar)
#include "moc_ZQEditorTestSupport.cpp"
#include "tst_notestoolbar.moc"
