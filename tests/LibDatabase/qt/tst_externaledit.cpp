/*
 * Follows a definition's text out to an external editor and back: the dialog writes it to a
 * temporary file, runs the command from the "Editor" setting, reads the file into its text box and
 * removes it. Small shell scripts play the editor, and the log they leave in the test's folder
 * tells whether, how often and with what they were run. The command is installed before the dialog
 * opens, as the button depends on it, and cleared after each test. While the editor runs, the
 * click that started it has not returned, so the test that interferes at that time works from
 * timers.
 */
#include "tests/LibDatabase/qt/ZQEditorTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/qt/ZQQueryEditQt.h"
#include "LibDatabase/qt/ZQSpecEditQt.h"
#include "LibGui/qt/ZQTextEditQt.h"

#include <QFileInfo>
#include <QPointer>

using namespace ZQTarvel;

class TestExternalEdit : public QObject
{
    Q_OBJECT
    EditorFixture m_fx;
    // These three are references into m_fx and must stay declared after it, since members are
    // initialised in the order of their declaration.
    EditorData& m_data = m_fx.data;
    TestHome& m_home = m_fx.home;
    QString& m_folder = m_fx.folder;

    int object_id(bool query) const { return query ? m_data.query_id("Overdue") : m_data.spec_id("Task"); }
    std::string stored_text(bool query) const
    {
        return query ? m_data.query("Overdue")->text() : m_data.spec("Task")->definition_text();
    }
    // The object's id ends the name, so an object with id 12 gets "Plans.zqd.editSpec.12". Queries
    // use the same "editSpec" part as specs.
    QString temp_path(bool query) const
    {
        return QString::fromStdString(ZQApplication::instance()->cache_dir()) + "/Plans.zqd.editSpec."
               + QString::number(object_id(query));
    }

    // A failed comparison in here returns from this helper and not from the test, which goes on to
    // its own checks but is still counted as failed.
    void run(bool query, std::function<void(ZQDefinitionEditQt*)> step)
    {
        const int status = query ? m_fx.run<ZQQueryEditQt>(object_id(query), -1, step)
                                 : m_fx.run<ZQSpecEditQt>(object_id(query), -1, step);
        QCOMPARE(status, ZQErrC_ok);
    }

    static ZQTextEditQt* box(ZQDefinitionEditQt* d) { return text_box(d); }

    // A click on the editor button: the call returns once the editor has
    // ended and its text is back.
    static void external_edit(ZQDefinitionEditQt* d)
    {
        QTest::mouseClick(bar_button(d, "Edit using"), Qt::LeftButton);
    }

    // True if cancelling brought up a question. The tests take that as the sign that the dialog
    // regards its text as changed.
    static bool cancel(ZQDefinitionEditQt* d) { return cancel_yes(d); }

    // The editor script of this test's folder, with the text it leaves.
    QString editor(const QString& body, const QByteArray& newText = QByteArray())
    {
        // The new text lies in a file of its own, so the script can copy it over "$f", the file
        // under edit, without any quoting of the text itself.
        test_write_file(m_folder + "/new.txt", newText);
        return write_editor_script(m_folder, body);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fx.start("tst_externaledit")); }
    void init() { QVERIFY(m_fx.next()); }
    void cleanup()
    {
        m_fx.end();
        // An editor left in the settings would give the next test's dialog a button it may not
        // expect.
        QVERIFY(install_editor_setting(QString()));
    }

    // The button comes with a command in "Editor" only; without it Ctrl+E
    // does nothing.
    void editor_button_data()
    {
        QTest::addColumn<bool>("query");
        QTest::addColumn<bool>("editorSet");
        QTest::newRow("spec, no editor") << false << false;
        QTest::newRow("spec, editor") << false << true;
        QTest::newRow("query, no editor") << true << false;
        QTest::newRow("query, editor") << true << true;
    }
    void editor_button()
    {
        QFETCH(bool, query);
        QFETCH(bool, editorSet);
        // Written in the rows without an editor too, where it is not installed; its log must then
        // stay empty.
        const QString script = editor("cat '" + m_folder + "/new.txt' > \"$f\"", "Field: Title=Due, From=e, Value=Due;");
        QVERIFY(install_editor_setting(editorSet ? script : QString()));
        QString tip;
        QStringList order;
        QString textAfter;
        bool asked = true;
        const QString before = QString::fromStdString(stored_text(query));
        run(query, [&](ZQDefinitionEditQt* d) {
            // Without an editor there is no such button, the pointer is null and the tip stays
            // empty.
            if (QPushButton* b = bar_button(d, "Edit using"))
                tip = b->toolTip();
            QList<QPushButton*> icons;
            for (QPushButton* b : d->findChild<ZQButtonBoxQt*>("buttonBox")->findChildren<QPushButton*>())
                if (b->text().isEmpty())
                    icons << b;
            // findChildren does not promise the order on the screen, so the buttons without text
            // are sorted by their left edge.
            std::sort(icons.begin(), icons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
            // Keeps the first line of the tip: "Edit using the external editor.\n(Ctrl+E)" becomes
            // "Edit using the external editor.".
            for (QPushButton* b : icons)
                order << b->toolTip().section('\n', 0, 0);
            QTest::keyClick(box(d), Qt::Key_E, Qt::ControlModifier);
            // The shortcut clicks from a timer; without an editor nothing comes.
            wait_for([&] { return box(d)->toPlainText() != before; },
                     editorSet ? 1000 : 40);
            textAfter = box(d)->toPlainText();
            asked = cancel(d);
        });
        if (editorSet) {
            QCOMPARE(tip, QString("Edit using the external editor.\n(Ctrl+E)"));
            QCOMPARE(order, QStringList({"Edit using the external editor.", "Test build the spec.",
                                         "Show help for this page."}));
            QCOMPARE(textAfter, QString("Field: Title=Due, From=e, Value=Due;\n"));
            QVERIFY(asked);
        } else {
            // No button, no run and no change, so Cancel has nothing to ask about.
            QVERIFY(tip.isEmpty());
            QCOMPARE(order, QStringList({"Test build the spec.", "Show help for this page."}));
            QCOMPARE(textAfter, before);
            QVERIFY(!asked);
            QVERIFY(editor_log(m_folder).isEmpty());
        }
    }

    // The command's quoted words, then the path; the file holds the stored
    // text and is the user's alone; what the editor leaves comes back with a
    // line end after every line, and OK stores exactly that.
    void round_trip_data()
    {
        QTest::addColumn<bool>("query");
        QTest::addColumn<QByteArray>("newText");
        QTest::addColumn<bool>("leftover"); // a readable file of an earlier run is in the way
        // The first text has an empty line in the middle, which must survive, and no line end at
        // the last line. The second has a "\r\n", which must come back as a plain "\n".
        QTest::newRow("spec") << false << QByteArray("$<Title> = init(\"\");\n\n$<Owner> = init(\"me\");")
                              << false;
        QTest::newRow("query, over a leftover file")
            << true << QByteArray("Field: Title=Name, From=e, Value=Title;\r\nField: Title=Due, From=e, Value=Due;")
            << true;
    }
    void round_trip()
    {
        QFETCH(bool, query);
        QFETCH(QByteArray, newText);
        QFETCH(bool, leftover);
        // The file in the way can be read by group and others, mode 644, and holds other text. The
        // log below still expects mode 600 and the stored text, so reusing the file with its old
        // rights would fail.
        if (leftover) {
            QVERIFY(test_write_file(temp_path(query), "left over"));
            QVERIFY(QFile::setPermissions(temp_path(query), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        const QString script = editor("cat '" + m_folder + "/new.txt' > \"$f\"", newText);
        // Tests the splitting of the command: the quoted script path, a plain word, two words held
        // together by double quotes, and two quoted pieces side by side that join to "its".
        QVERIFY(install_editor_setting("'" + script + "' --mark \"two words\" 'it''s'"));
        const std::string before = stored_text(query);
        QString shown;
        bool modified = false, fileThere = true;
        run(query, [&](ZQDefinitionEditQt* d) {
            external_edit(d);
            shown = box(d)->toPlainText();
            modified = d->is_modified();
            // Looked at while the dialog is still open: the file has to go when the editor ends,
            // not when the dialog closes.
            fileThere = QFileInfo::exists(temp_path(query));
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
        });
        const QString path = temp_path(query);
        QVERIFY2(path.startsWith(m_home.path("cache/")), qPrintable(path));
        // The log gives one line for each argument with the path as the last, then the file's mode
        // and the text the editor found. A line "--" ends each run, so this also shows there was
        // one run.
        QCOMPARE(editor_log(m_folder), "arg:--mark\narg:two words\narg:its\narg:" + path + "\nmode:600\ntext:"
                                           + QString::fromStdString(before) + "\n--\n");
        // For example "a\r\nb" becomes "a\nb\n": the carriage returns go, and the last line gains
        // its line end.
        const QString expected = QString::fromUtf8(newText).remove('\r') + "\n";
        QCOMPARE(shown, expected);
        QVERIFY(modified);
        QVERIFY(!fileThere);
        // OK closes with the object's id, where Cancel gives -1.
        QCOMPARE(m_fx.closings.results, std::vector<int>{object_id(query)});
        QCOMPARE(QString::fromStdString(stored_text(query)), expected);
        QCOMPARE(ShownErrors::count(), 0);
    }

    // A program that does not start leaves the file as written: the text
    // comes back with a line end added, and counts as changed.
    void editor_that_cannot_start()
    {
        QVERIFY(install_editor_setting(m_folder + "/no-such-editor --wait"));
        const std::string before = stored_text(false);
        QString shown;
        bool asked = false;
        run(false, [&](ZQDefinitionEditQt* d) {
            external_edit(d);
            shown = box(d)->toPlainText();
            asked = cancel(d);
        });
        // The added line end alone makes the text differ from the stored one, which is why Cancel
        // asks.
        QCOMPARE(shown, QString::fromStdString(before) + "\n");
        QVERIFY(asked);
        // The temporary file is removed even though no program ever ran on it.
        QVERIFY(!QFileInfo::exists(temp_path(false)));
        QCOMPARE(stored_text(false), before);
    }

    // A temporary file that cannot be written (the editor then never
    // starts) or read back leaves the text alone and says why.
    void temp_file_faults_data()
    {
        QTest::addColumn<bool>("query");
        QTest::addColumn<bool>("writing");
        QTest::newRow("spec, cannot be written") << false << true;
        QTest::newRow("spec, cannot be read back") << false << false;
        QTest::newRow("query, cannot be written") << true << true;
        QTest::newRow("query, cannot be read back") << true << false;
    }
    void temp_file_faults()
    {
        QFETCH(bool, query);
        QFETCH(bool, writing);
        // This editor deletes the file it was given, so reading it back has to fail. In the
        // "writing" rows it must not get to run.
        const QString script = editor("rm -f \"$f\"");
        QVERIFY(install_editor_setting(script));
        const QString path = temp_path(query);
        // A folder with the name of the temporary file keeps the dialog from creating that file.
        if (writing)
            QVERIFY(QDir().mkpath(path));
        const std::string before = stored_text(query);
        QString shown;
        bool modified = true, asked = true;
        run(query, [&](ZQDefinitionEditQt* d) {
            QTest::keyClick(box(d), Qt::Key_E, Qt::ControlModifier);
            // The shortcut clicks from a timer, so the key press returns before the run. The
            // recorded error marks its end, whichever of the two faults the row causes.
            wait_for([] { return ShownErrors::count() > 0; });
            shown = box(d)->toPlainText();
            modified = d->is_modified();
            asked = cancel(d);
        });
        QCOMPARE(ShownErrors::count(), 1);
        QCOMPARE(QString::fromStdString(ShownErrors::last()),
                 (writing ? "Could not create the file " : "Could not read the file ") + path);
        // Empty exactly when the writing failed: in the other rows the editor did run and only its
        // result was missing.
        QCOMPARE(editor_log(m_folder).isEmpty(), writing);
        QCOMPARE(shown, QString::fromStdString(before));
        QVERIFY(!modified);
        QVERIFY(!asked);
        QCOMPARE(stored_text(query), before);
        // The folder must still be there, so a failed write does not remove what was in the way.
        // The test then takes it away itself.
        if (writing)
            QVERIFY(QFileInfo(path).isDir() && QDir(path).removeRecursively());
        else
            QVERIFY(!QFileInfo::exists(path));
    }

    // While the editor runs, nothing closes the dialog and nothing starts a
    // second run; afterwards the dialog works again.
    void held_off_while_the_editor_runs()
    {
        // The record is a member of the class and would otherwise keep its values from an earlier
        // run.
        m_held = Held();
        m_held.flag = m_folder + "/go";
        // The script waits for the flag file, looking every 0.01 seconds and at most 3000 times,
        // about 30 seconds. It thus ends by itself even if the flag never comes.
        const QString script =
            editor("i=0; while [ ! -e '" + m_held.flag + "' ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n"
                   "cat '" + m_folder + "/new.txt' > \"$f\"",
                   "$<Title> = init(\"held\");");
        QVERIFY(install_editor_setting(script));
        QString shown;
        bool enabledAfter = false, askedAfter = false;
        run(false, [&](ZQDefinitionEditQt* d) {
            m_held.dialog = d;
            // Queued before the click, because external_edit does not return until the editor has
            // ended. The timer fires in the event loop that runs during that wait.
            QTimer::singleShot(0, driving_context(), [this] { poke(2000); });
            external_edit(d);
            shown = box(d)->toPlainText();
            enabledAfter = d->isEnabled();
            askedAfter = cancel(d);
        });
        QVERIFY(m_held.poked);
        QVERIFY(!m_held.enabled);
        QVERIFY(m_held.open);
        QVERIFY(!m_held.unexpected.asked);
        // One end mark means one run, although Ctrl+E and edit_pressed were both tried while the
        // editor was busy.
        QCOMPARE(editor_log(m_folder).count("\n--\n"), 1);
        QCOMPARE(shown, QString("$<Title> = init(\"held\");\n"));
        QVERIFY(enabledAfter);
        QVERIFY(askedAfter);
        // The single closing comes from the cancel at the end of the step; the attempts made
        // during the run left none.
        QCOMPARE(m_fx.closings.results, std::vector<int>{-1});
        QCOMPARE(stored_text(false), std::string(EditorData::taskText()));
    }

private:
    // What the held-off test saw while the editor ran.
    struct Held {
        // Becomes null when the dialog is destroyed, so a late timer sees that it is gone instead
        // of using a dead pointer.
        QPointer<ZQDefinitionEditQt> dialog;
        QString flag;
        // The start values are those the test refuses, so if poke never gets as far as trying, the
        // checks fail.
        bool poked = false;
        bool enabled = true;
        bool open = false;
        QuestionSeen unexpected;
    } m_held;

    // Once the editor runs, tries every way to close or restart, then lets
    // the editor end.
    void poke(int looks)
    {
        ZQDefinitionEditQt* d = m_held.dialog;
        // Waits for both signs: the dialog says that it is running an editor, and the log shows
        // that the script has really started.
        if (!d || !d->external_edit_running() || !QFileInfo::exists(m_folder + "/editor.log")) {
            // Looks again every 5 milliseconds, 2000 times from the test, so for some 10 seconds.
            // After that it writes the flag anyway to let the script end, and "poked" stays false,
            // which fails the test.
            if (looks > 0)
                QTimer::singleShot(5, driving_context(), [this, looks] { poke(looks - 1); });
            else
                test_write_file(m_held.flag, "go");
            return;
        }
        m_held.poked = true;
        m_held.enabled = d->isEnabled();
        // Set up before the attempts: a question opened by one of them would be answered and
        // noted, and the test then fails on it.
        answer_question(m_held.unexpected, "No");
        // Mouse and key events may be stopped by the disabled dialog alone. The calls by name
        // further down go past that, so the slots themselves must also refuse while the editor
        // runs.
        QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
        QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        QTest::keyClick(d, Qt::Key_Escape);
        QTest::keyClick(box(d), Qt::Key_E, Qt::ControlModifier);
        d->close();
        d->reject();
        // What the dialog's own accept and reject requests call.
        QMetaObject::invokeMethod(d, "ok_pressed");
        QMetaObject::invokeMethod(d, "cancel_pressed");
        QMetaObject::invokeMethod(d, "edit_pressed");
        // A shortcut would click from a timer: give it the time to.
        wait_for([] { return false; }, 40);
        // Being visible is not enough: the dialog must also be the active modal window, which it
        // would not be with a question box on top.
        m_held.open = d->isVisible() && QApplication::activeModalWidget() == d;
        // Written last, so that all the attempts fall within the run. The script now goes on, and
        // external_edit returns in the test.
        test_write_file(m_held.flag, "go");
    }
};

QTEST_MAIN(TestExternalEdit)
#include "moc_ZQEditorTestSupport.cpp"
#include "tst_externaledit.moc"
