#include "tests/LibDatabase/qt/ZQScriptTestSupport.h"
#include "LibCore/application/ZQApplication.h"

#include <QFileInfo>
#include <QPointer>

using namespace ZQTarvel;

// "Script Edit" on the database object's scripts, on an entry's and on its
// spec's: what it shows, what OK and Cancel store, the syntax test, the
// external edit of the working copy, and how a change is committed.
class TestScriptEdit : public QObject
{
    Q_OBJECT
    ScriptFixture m_fx;
    // A reference into m_fx, so m_fx has to stay declared above it: members are initialised in the
    // order of their declaration.
    EditorData& m_data = m_fx.data;

    // Goes through the fixture's pointer on each call, so a test reaches whatever database the
    // fixture holds at that moment.
    ZQDatabase& db() { return *m_data.db; }

    // Opens the editor on the object and runs the step while it is up; the
    // closing result lands in the fixture's closings.
    [[nodiscard]] int open(ZQDBObject* object, int index, bool user, std::function<void(ZQScriptEditQt*)> step)
    {
        EditorClosings* closings = &m_fx.closings;
        // Armed before the dialog opens, since the tests read what the step recorded as soon as
        // open() returns.
        when_modal<ZQScriptEditQt>([closings, step](ZQScriptEditQt* d) {
            // Connected before the step runs: the step closes the dialog, and a later connection
            // would miss the result.
            QObject::connect(d, &ZQDialogQt::finished_closing, closings, &EditorClosings::closed);
            step(d);
        });
        // An index of -1 asks for a new script. With user true the index counts in the object's
        // own scripts, with false in those of its spec: entry, 0 and false show "report" from the
        // Task spec, not the entry's own "mine".
        return zq_guarded([&] { return ZQScriptEditQt::open_dialog(m_data.db.get(), object, index, user, nullptr); });
    }
    // The words are the start of the button's tip, which new_script compares in full; a changed
    // tip has to be changed here too.
    static void ok(QWidget* d) { QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton); }
    static void cancel(QWidget* d) { QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton); }

    QString temp_path() const
    {
        // The working copy's path when a script of the database object is edited; with an id of 7
        // it ends in "Plans.zqd.editSpec.7". It would not fit a test that edits an entry's script,
        // as the id is the database object's.
        return QString::fromStdString(ZQApplication::instance()->cache_dir()) + "/Plans.zqd.editSpec."
               + QString::number(m_data.db->id());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fx.start("tst_scriptedit")); }
    // Qt Test calls this before each data row as well as before each plain test, so what one row
    // stores is not meant to reach the next.
    void init() { QVERIFY(m_fx.next_file()); }
    void cleanup()
    {
        m_fx.end();
        // Runs after a failed test too, so an editor installed by one test does not stay
        // configured for the next.
        QVERIFY(install_editor_setting(QString()));
    }

    // A new script opens empty; OK appends it to the database object's
    // scripts and commits that at once, Cancel adds nothing.
    void new_script_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void new_script()
    {
        QFETCH(bool, accept);
        const std::string labelBefore = db().undo_label();
        // The starting values are the opposite of what is expected, so the checks below fail if
        // the step never ran.
        QString name = "x", shortcut = "x", text = "x", title;
        bool errorShown = true;
        QStringList tips;
        QCOMPARE(open(&db(), -1, true,
                      [&](ZQScriptEditQt* d) {
                          title = d->windowTitle();
                          name = script_name(d)->text();
                          shortcut = script_shortcut(d)->text();
                          text = script_text(d)->toPlainText();
                          errorShown = script_error(d)->isVisible();
                          tips = bar_tips(d);
                          retype(script_name(d), "Tidy up");
                          retype(script_shortcut(d), "T");
                          retype(script_text(d), "x = 3;\ny = x;");
                          accept ? ok(d) : cancel(d);
                      }),
                 ZQErrC_ok);
        QCOMPARE(title, QString("Script Edit"));
        QVERIFY(name.isEmpty() && shortcut.isEmpty() && text.isEmpty());
        QVERIFY(!errorShown);
        // No tip here begins with "Edit using", the button that external_edit clicks after it has
        // installed an editor; cleanup sets that setting back to empty.
        QCOMPARE(tips, QStringList({"Show help for this page.", "Test build the spec.",
                                    "Save your changes and close this screen.",
                                    "Throw away the changes and close this screen."}));
        QCOMPARE(m_fx.closings.results, std::vector<int>{accept ? ZQErrC_ok : ZQErrC_okCancel});
        // Leaves early because the checks below read a third script, which exists only after OK.
        if (!accept) {
            QCOMPARE(ScriptFixture::names(db()), QStringList({"first", "second"}));
            QCOMPARE(db().undo_label(), labelBefore);
            return;
        }
        QCOMPARE(ScriptFixture::names(db()), QStringList({"first", "second", "Tidy up"}));
        // The two scripts of the fixture hold 0 and 1, so an appended one is at 2. The pointer is
        // not used after the undo below, which takes this script out of the list.
        const ZQDBScript* added = db().script_at(2);
        QCOMPARE(added->m_shortcut, std::string("T"));
        QCOMPARE(added->m_script, std::string("x = 3;\ny = x;"));
        QCOMPARE(added->m_errorLine, -1);
        QCOMPARE(db().undo_label(), std::string(ZQScriptEditQt::AddOperation));
        // Read from the file and not from memory: OK alone has written it, with no separate save
        // in the test.
        QCOMPARE(m_fx.names_on_disk(), QStringList({"first", "second", "Tidy up"}));
        // Undo takes the new script away again: the commit holds the change.
        QCOMPARE(db().undo(), ZQErrC_ok);
        QCOMPARE(ScriptFixture::names(db()), QStringList({"first", "second"}));
    }

    // OK on an unchanged script still clears the error of its last run.
    void unchanged_ok_clears_the_error()
    {
        QCOMPARE(open(&db(), 1, true, [&](ZQScriptEditQt* d) { ok(d); }), ZQErrC_ok);
        const ZQDBScript* s = db().script_at(1);
        QCOMPARE(s->m_name, std::string("second"));
        QCOMPARE(s->m_script, std::string("b = c;"));
        QCOMPARE(s->m_shortcut, std::string("S"));
        QCOMPARE(s->m_errorLine, -1);
        QCOMPARE(s->m_errorText, std::string());
        // The label shows that a commit was made even though name, text and shortcut are the same,
        // and that it counts as an edit and not as an addition.
        QCOMPARE(db().undo_label(), std::string(ZQScriptEditQt::EditOperation));
        QCOMPARE(db().script_count(), 2);
    }

    // The stored error of the last run, as plain text; an empty text hides
    // the view whatever the line.
    void stored_error_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // empty: hidden
        QTest::newRow("line 12") << 12 << "ReferenceError: c is not defined"
                                 << "Line 12, ReferenceError: c is not defined";
        QTest::newRow("markup stays text") << 0 << "<b>bad</b> & worse" << "Line 0, <b>bad</b> & worse";
        QTest::newRow("line without text") << 12 << QString() << QString();
        QTest::newRow("no error") << -1 << QString() << QString();
    }
    void stored_error()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        ZQDBScript* s = db().script_at(1);
        // Set directly on the stored script, before the dialog opens, as the dialog shows the
        // error it finds there.
        s->m_errorLine = line;
        s->m_errorText = text.toStdString();
        bool visible = !shown.isEmpty();
        QString seen;
        QCOMPARE(open(&db(), 1, true,
                      [&](ZQScriptEditQt* d) {
                          visible = script_error(d)->isVisible();
                          seen = script_error(d)->toPlainText();
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QCOMPARE(visible, !shown.isEmpty());
        // The text counts only while the view is visible; what a hidden view still holds is left
        // open.
        if (visible)
            QCOMPARE(seen, shown);
        // Cancel keeps the stored error, whereas OK would have reset the line to -1.
        QCOMPARE(s->m_errorLine, line);
    }

    // The dialog base refreshes the display after opening and on request:
    // what the user typed and a test build's outcome stay.
    void refresh_keeps_what_was_typed()
    {
        QString name, shown;
        bool errorShown = true;
        QCOMPARE(open(&db(), 1, true,
                      [&](ZQScriptEditQt* d) {
                          retype(script_name(d), "typed");
                          retype(script_text(d), "x = 1;");
                          QTest::mouseClick(bar_button(d, "Test build"), Qt::LeftButton);
                          ZQ_EXPECT_OK(d->update_display(true));
                          name = script_name(d)->text();
                          errorShown = script_error(d)->isVisible();
                          ok(d);
                      }),
                 ZQErrC_ok);
        QCOMPARE(name, QString("typed"));
        QVERIFY(!errorShown);
        QCOMPARE(db().script_at(1)->m_name, std::string("typed"));
        QCOMPARE(db().script_at(1)->m_script, std::string("x = 1;"));
    }

    // The shortcut takes ten characters; typing goes no further.
    void shortcut_takes_ten_characters()
    {
        QString seen;
        QCOMPARE(open(&db(), 0, true,
                      [&](ZQScriptEditQt* d) {
                          // Fourteen letters are typed; the field keeps A to J and drops the last
                          // four.
                          retype(script_shortcut(d), "ABCDEFGHIJKLMN");
                          seen = script_shortcut(d)->text();
                          ok(d);
                      }),
                 ZQErrC_ok);
        QCOMPARE(seen, QString("ABCDEFGHIJ"));
        QCOMPARE(db().script_at(0)->m_shortcut, std::string("ABCDEFGHIJ"));
    }

    // Ctrl+B checks the text: the engine's message alone for an error, the
    // view hidden for clean text even over a stored error; nothing stored.
    void syntax_test_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // empty: hidden
        // The engine names this one with no message; a run says "Parse error".
        QTest::newRow("no message from the engine") << "x = ;" << "SyntaxError: Parse error";
        QTest::newRow("incomplete on line 3") << "a = 1;\nb = 2;\nif (a) {" << "Expected `}'";
        QTest::newRow("unclosed string") << "s = \"abc" << "Unclosed string at end of line";
        QTest::newRow("clean") << "x = 1;\nif (x) { y = 2; }" << QString();
    }
    void syntax_test()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const std::string labelBefore = db().undo_label();
        // Has to match the error that the fixture gives the second script. It is both the state
        // checked before the test build and the text whose disappearance ends the wait.
        const QString stored = "Line 12, ReferenceError: c is not defined";
        bool before = false, after = true;
        QString seen;
        QCOMPARE(open(&db(), 1, true,
                      [&](ZQScriptEditQt* d) {
                          before = script_error(d)->isVisible() && script_error(d)->toPlainText() == stored;
                          retype(script_text(d), text);
                          QTest::keyClick(script_text(d), Qt::Key_B, Qt::ControlModifier);
                          // The shortcut clicks from a timer.
                          wait_for([&] {
                              // Either outcome ends the wait: clean text hides the view, an error
                              // replaces the message. A row whose expected message equalled the
                              // stored one could not be told from a build that had not run yet.
                              return !script_error(d)->isVisible() || script_error(d)->toPlainText() != stored;
                          });
                          after = script_error(d)->isVisible();
                          seen = script_error(d)->toPlainText();
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(before);
        QCOMPARE(after, !shown.isEmpty());
        if (after)
            QCOMPARE(seen, shown);
        const ZQDBScript* s = db().script_at(1);
        // The test build worked on the typed text only, so after Cancel the script and the error
        // of its last run are as they were.
        QCOMPARE(s->m_script, std::string("b = c;"));
        QCOMPARE(s->m_errorLine, 12);
        QCOMPARE(s->m_errorText, std::string("ReferenceError: c is not defined"));
        QCOMPARE(db().undo_label(), labelBefore);
    }

    // A spec's script is for reading: fields disabled, help and Close only;
    // Ctrl+Return closes with success and stores nothing.
    void system_script_is_read_only()
    {
        // With an editor configured, the missing edit button in the tips below is due to the
        // script being read-only and not to an empty setting.
        QVERIFY(install_editor_setting("true"));
        const std::string labelBefore = db().undo_label();
        ZQDBScript* s = m_data.spec("Task")->script_at(0);
        s->m_errorLine = 3;
        s->m_errorText = "stale";
        // A copy and not a pointer, because the dialog works on the object that s points to.
        const ZQDBScript before = *s;
        bool nameOn = true, shortcutOn = true, textOn = true;
        QString name, shortcut;
        QStringList tips;
        QCOMPARE(open(m_fx.entry, 0, false,
                      [&](ZQScriptEditQt* d) {
                          nameOn = script_name(d)->isEnabled();
                          shortcutOn = script_shortcut(d)->isEnabled();
                          textOn = script_text(d)->isEnabled();
                          name = script_name(d)->text();
                          shortcut = script_shortcut(d)->text();
                          tips = bar_tips(d);
                          QTest::keyClick(d, Qt::Key_Return, Qt::ControlModifier);
                      }),
                 ZQErrC_ok);
        QVERIFY(!nameOn && !shortcutOn && !textOn);
        QCOMPARE(name, QString("report"));
        QCOMPARE(shortcut, QString("R"));
        QCOMPARE(tips, QStringList({"Show help for this page.", "Close this window."}));
        QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_ok});
        QVERIFY(*s == before);
        // Compared on their own, so the test does not depend on whether == looks at the error
        // fields.
        QCOMPARE(s->m_errorLine, 3);
        QCOMPARE(s->m_errorText, std::string("stale"));
        QCOMPARE(ScriptFixture::names(*m_fx.entry), QStringList({"mine", "yours"}));
        QCOMPARE(db().undo_label(), labelBefore);
    }

    // The external edit works on the working copy: the file gets its text,
    // the fields all come back from it with the text the editor left, and
    // nothing reaches the object before OK.
    void external_edit_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("then ok") << true;
        QTest::newRow("then cancel") << false;
    }
    void external_edit()
    {
        QFETCH(bool, accept);
        test_write_file(m_fx.folder + "/new.txt", "c = 1;\nb = c;");
        const QString script = write_editor_script(m_fx.folder, "cat '" + m_fx.folder + "/new.txt' > \"$f\"");
        QVERIFY(install_editor_setting(script));
        QString name, shortcut, text, error;
        bool errorShown = false, fileThere = true;
        ZQDBScript storedDuring;
        QCOMPARE(open(&db(), 1, true,
                      [&](ZQScriptEditQt* d) {
                          // These three typed values are meant to be lost: the editor gets the
                          // working copy's "b = c;", and the fields are filled again from that
                          // copy.
                          retype(script_name(d), "renamed");
                          retype(script_shortcut(d), "Z");
                          retype(script_text(d), "typed = 1;");
                          // The click returns only when the editor has ended, so the fields can be
                          // read on the next line without waiting.
                          QTest::mouseClick(bar_button(d, "Edit using"), Qt::LeftButton);
                          name = script_name(d)->text();
                          shortcut = script_shortcut(d)->text();
                          text = script_text(d)->toPlainText();
                          errorShown = script_error(d)->isVisible();
                          error = script_error(d)->toPlainText();
                          // Copied while the dialog is still open; after OK the stored script
                          // could no longer show that the external edit left it alone.
                          storedDuring = *db().script_at(1);
                          fileThere = QFileInfo::exists(temp_path());
                          accept ? ok(d) : cancel(d);
                      }),
                 ZQErrC_ok);
        // The whole log is compared, so this also proves a single run. Mode 600 lets only the
        // file's owner read and write it.
        QCOMPARE(editor_log(m_fx.folder), "arg:" + temp_path() + "\nmode:600\ntext:b = c;\n--\n");
        QCOMPARE(name, QString("second"));
        QCOMPARE(shortcut, QString("S"));
        // new.txt was given without a newline at its end, while the text that comes back has one.
        // OK stores it with that newline.
        QCOMPARE(text, QString("c = 1;\nb = c;\n"));
        QVERIFY(errorShown);
        QCOMPARE(error, QString("Line 12, ReferenceError: c is not defined"));
        QCOMPARE(storedDuring.m_script, std::string("b = c;"));
        QCOMPARE(storedDuring.m_name, std::string("second"));
        QVERIFY(!fileThere);
        QCOMPARE(ShownErrors::count(), 0);
        const ZQDBScript* s = db().script_at(1);
        QCOMPARE(s->m_script, std::string(accept ? "c = 1;\nb = c;\n" : "b = c;"));
        QCOMPARE(s->m_errorLine, accept ? -1 : 12);
    }

    // A temporary file that cannot be written or read back says so, and the
    // fields keep what the user typed.
    void external_file_faults_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::newRow("cannot be written") << true;
        QTest::newRow("cannot be read back") << false;
    }
    void external_file_faults()
    {
        QFETCH(bool, writing);
        // This editor deletes its file, which makes reading back fail. In the writing row the
        // fault comes earlier, when the file is to be created.
        QVERIFY(install_editor_setting(write_editor_script(m_fx.folder, "rm -f \"$f\"")));
        // A directory at the path of the working copy keeps a file from being created there.
        if (writing)
            QVERIFY(QDir().mkpath(temp_path()));
        QString name, text;
        QCOMPARE(open(&db(), 0, true,
                      [&](ZQScriptEditQt* d) {
                          retype(script_name(d), "kept");
                          retype(script_text(d), "kept = 1;");
                          QTest::keyClick(script_text(d), Qt::Key_E, Qt::ControlModifier);
                          // Ctrl+E does not act at once as a click does, so the step waits for the
                          // message before it reads the fields.
                          wait_for([] { return ShownErrors::count() > 0; });
                          name = script_name(d)->text();
                          text = script_text(d)->toPlainText();
                          ok(d);
                      }),
                 ZQErrC_ok);
        QCOMPARE(ShownErrors::count(), 1);
        QCOMPARE(QString::fromStdString(ShownErrors::last()),
                 (writing ? "Could not create the file " : "Could not read the file ") + temp_path());
        QCOMPARE(name, QString("kept"));
        QCOMPARE(text, QString("kept = 1;"));
        QCOMPARE(db().script_at(0)->m_script, std::string("kept = 1;"));
        // Left in place, the directory would block a later external edit that uses the same path.
        if (writing)
            QVERIFY(QDir(temp_path()).removeRecursively());
    }

    // While the editor runs the dialog takes no input and nothing closes it.
    void held_off_while_the_editor_runs()
    {
        const QString flag = m_fx.folder + "/go";
        test_write_file(m_fx.folder + "/new.txt", "held = 1;");
        // The editor waits for the flag file, which gives the test time to poke at the dialog.
        // After 3000 rounds of 0.01 s, about 30 seconds, it goes on by itself, so a test that
        // never sets the flag does not hang.
        const QString script = write_editor_script(
            m_fx.folder, "i=0; while [ ! -e '" + flag + "' ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n"
                         "cat '" + m_fx.folder + "/new.txt' > \"$f\"");
        QVERIFY(install_editor_setting(script));
        bool poked = false, enabledDuring = true, openDuring = false;
        QString text;
        // Becomes null if the dialog is destroyed, so the pokes and the check after them can tell
        // when one of them got through.
        QPointer<ZQScriptEditQt> dialog;
        // Declared as std::function so that the lambda can name itself for its next look. The
        // timers hold it by reference, so it has to outlive them.
        std::function<void(int)> poke = [&](int looks) {
            // Pokes only once the editor has begun its log; before that the dialog might not be
            // held off yet. Otherwise it looks again every 5 ms, and when the looks are used up it
            // writes the flag, so the editor ends and poked stays false.
            if (!dialog || !dialog->external_edit_running() || !QFileInfo::exists(m_fx.folder + "/editor.log")) {
                if (looks > 0)
                    QTimer::singleShot(5, driving_context(), [&poke, looks] { poke(looks - 1); });
                else
                    test_write_file(flag, "go");
                return;
            }
            poked = true;
            enabledDuring = dialog->isEnabled();
            QTest::keyClick(dialog, Qt::Key_Escape);
            QTest::keyClick(dialog, Qt::Key_Return, Qt::ControlModifier);
            dialog->close();
            dialog->reject();
            // Called by name through the meta-object, which reaches the slots directly even though
            // the disabled dialog takes no clicks. edit_pressed tries to start a second editor;
            // the single log entry checked below shows that none ran.
            QMetaObject::invokeMethod(dialog, "ok_pressed");
            QMetaObject::invokeMethod(dialog, "cancel_pressed");
            QMetaObject::invokeMethod(dialog, "edit_pressed");
            // The condition never holds, so this only lets events run for a while: a closing that
            // was merely queued would take effect before the next look.
            wait_for([] { return false; }, 40);
            openDuring = dialog && dialog->isVisible() && QApplication::activeModalWidget() == dialog;
            test_write_file(flag, "go");
        };
        QCOMPARE(open(&db(), 0, true,
                      [&](ZQScriptEditQt* d) {
                          dialog = d;
                          // Set up before the click, because the click does not return until the
                          // editor has ended. The looks run from the event loop inside it, 2000 of
                          // them at 5 ms being about 10 seconds, well within the script's own
                          // limit.
                          QTimer::singleShot(0, driving_context(), [&poke] { poke(2000); });
                          QTest::mouseClick(bar_button(d, "Edit using"), Qt::LeftButton);
                          text = script_text(d)->toPlainText();
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(poked);
        QVERIFY(!enabledDuring);
        QVERIFY(openDuring);
        QCOMPARE(editor_log(m_fx.folder).count("\n--\n"), 1);
        QCOMPARE(text, QString("held = 1;\n"));
        // The one result is that of the cancel in the step; an earlier closing would have added
        // another.
        QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_okCancel});
        QCOMPARE(db().script_at(0)->m_script, std::string("a = 1;"));
    }

    // On an object under edit the change belongs to that edit: its end
    // commits it, its cancellation takes it back.
    void inside_an_edit_data()
    {
        QTest::addColumn<bool>("finish");
        QTest::newRow("edit finished") << true;
        QTest::newRow("edit cancelled") << false;
    }
    void inside_an_edit()
    {
        QFETCH(bool, finish);
        const int id = m_fx.entry->id();
        // Puts the entry under edit first, so the dialog's OK finds an edit already open and
        // leaves the commit to it.
        QCOMPARE(db().begin_edit(id, false, -1), ZQErrC_ok);
        QCOMPARE(open(m_fx.entry, -1, true,
                      [&](ZQScriptEditQt* d) {
                          retype(script_name(d), "added");
                          ok(d);
                      }),
                 ZQErrC_ok);
        QCOMPARE(ScriptFixture::names(*m_fx.entry), QStringList({"mine", "yours", "added"}));
        // Nothing committed yet.
        QCOMPARE(db().undo_label(), std::string(ZQDatabase::PendingOperation));
        if (finish) {
            QCOMPARE(db().finish_edit(id, "Edit Entry"), ZQErrC_ok);
            // The label is the one given to finish_edit and not the dialog's own, so the added
            // script is undone together with the rest of that edit.
            QCOMPARE(db().undo_label(), std::string("Edit Entry"));
            QCOMPARE(ScriptFixture::names(*db().find_object(id)), QStringList({"mine", "yours", "added"}));
        } else {
            QCOMPARE(db().cancel_edit(id), ZQErrC_ok);
            // Looked up again by id and not through m_fx.entry, so the check holds even if ending
            // the edit puts another object in its place.
            QCOMPARE(ScriptFixture::names(*db().find_object(id)), QStringList({"mine", "yours"}));
        }
    }

    // The user's own edit keeps the file's trust as it was: a trusted file
    // runs the new scripts without asking, an untrusted one stays so.
    void trust_follows_the_edit_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("trusted file") << true;
        QTest::newRow("untrusted file") << false;
    }
    void trust_follows_the_edit()
    {
        QFETCH(bool, trusted);
        if (trusted)
            QCOMPARE(ZQScriptTrust::trust(db()), ZQErrC_ok);
        // Taken after the trust is recorded and before the edit. The edit has to change this hash,
        // or the trusted row would prove nothing about trust being carried over to new text.
        const std::string before = ZQScriptTrust::script_hash(db());
        QCOMPARE(open(&db(), 0, true,
                      [&](ZQScriptEditQt* d) {
                          retype(script_text(d), "a = 2;");
                          ok(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(ZQScriptTrust::script_hash(db()) != before);
        // No asker is installed: only a recorded trust lets them run.
        QCOMPARE(ZQScriptTrust::check(db()), trusted ? ZQErrC_ok : ZQErrC_okScriptsNotTrusted);
    }

    void pictures()
    {
        QVERIFY(install_editor_setting("true"));
        bool editable = false, readOnly = false;
        QCOMPARE(open(&db(), 1, true,
                      [&](ZQScriptEditQt* d) {
                          // Several lines with an indent, so the picture shows how the field lays
                          // out a longer script. Nothing is stored, as the step cancels.
                          retype(script_text(d), "var total = 0;\nfor (var i = 0; i < 10; ++i)\n    total += c;");
                          editable = zq_save_screen(d, screen_name("ZQScriptEditQt"));
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QCOMPARE(open(m_fx.entry, 0, false,
                      [&](ZQScriptEditQt* d) {
                          readOnly = zq_save_screen(d, screen_name("ZQScriptEditQt-readonly"));
                          // The read-only dialog has no button with the "Throw away" tip, so
                          // cancel() would find nothing to click.
                          QTest::mouseClick(bar_button(d, "Close this"), Qt::LeftButton);
                      }),
                 ZQErrC_ok);
        QVERIFY(editable && readOnly);
    }

    void pictures_at_scale_125()
    {
        // The variable marks the run made at the other scale; skipping there keeps it from
        // starting one more.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("pictures"), 0);
    }
};

// The dialogs need an application object, which this macro creates along with main. The class is
// declared in a .cpp file, so its generated meta-object code has to be included after it; without
// that the Q_OBJECT class does not link.
QTEST_MAIN(TestScriptEdit)
#include "moc_ZQEditorTestSupport.cpp"
#include "tst_scriptedit.moc"
