/*
 * Checks that definition files written and read by the schema dialog carry specs and queries over
 * whole, or change nothing when the chooser is cancelled or the file is faulty. The file chooser
 * is replaced by m_chooser, which returns a preset answer and records each request, so the tests
 * pick files without a real dialog. The tests compare the result of definitions() before and after
 * the dialog has run. The chooser and the trust asker are installed for the whole program, so init
 * sets up a new chooser and cleanup removes both. The last test also follows imported scripts into
 * the trust check.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibDatabase/qt/ZQSpecListTestSupport.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibDatabase/qt/ZQSpecEditQt.h"

using namespace ZQTarvel;

namespace {

// Answers no to every trust question and counts them.
class CountingAsker : public ZQScriptTrustAsker
{
public:
    // Starts at zero with each new object, so a count covers one data row.
    int asked = 0;
    bool ask_trust(const std::string&, bool) override
    {
        ++asked;
        return false;
    }
    void show_notice(const std::string&) override {}
};

// Every spec's and query's name with its text, in the database's order; a
// definition file ends each text with a line break.
QStringList definitions(const ZQDatabase& db)
{
    // Takes the text by value because it may add the line break. Kind "OS", name "New" and the
    // text "x" give "OS New: x" and a line break; an empty text stays empty.
    auto line = [](const std::string& kind, const std::string& name, std::string text) {
        if (!text.empty() && text.back() != '\n')
            text += '\n';
        return QString::fromStdString(kind + " " + name + ": " + text);
    };
    QStringList list;
    // Specs come first, then queries, both by index, so comparing two lists also compares the
    // order of the definitions.
    for (int i = 0; i < db.spec_count(); ++i)
        list << line("OS", db.spec_at(i)->name(), db.spec_at(i)->definition_text());
    for (int i = 0; i < db.query_count(); ++i)
        list << line("Q", db.query_at(i)->name(), db.query_at(i)->text());
    return list;
}

} // namespace

// The schema dialog's export and import of definition files.
class TestSpecListExchange : public QObject
{
    Q_OBJECT
    SpecListFixture m_fx;
    EditorData& m_data = m_fx.data;
    ChooserStandIn m_chooser;
    QString m_documents;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_fx.start("tst_speclistexchange"));
        // m_fx.home is read only after start has succeeded; an empty result means there is no
        // folder to use, and ends the run here.
        m_documents = use_documents_folder(m_fx.home);
        QVERIFY(!m_documents.isEmpty());
    }
    void init()
    {
        QVERIFY(m_fx.next());
        m_chooser = ChooserStandIn();
        m_chooser.install();
        ZQScriptTrust::reset_run_state();
    }
    void cleanup()
    {
        // Runs even when a check has ended the test early. The installed asker is a local object
        // of its test, so the pointer to it must be dropped here.
        ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog());
        ZQScriptTrust::install_asker(nullptr);
        m_fx.end();
    }

    // An export read into another database gives it every spec and query;
    // both choosers start in the documents folder and ask for "*.zqo".
    void export_then_import()
    {
        const std::string file = (m_documents + "/schema.zqo").toStdString();
        // One answer serves both choosers: the export writes this file and the import reads it
        // back.
        m_chooser.answer = file;
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            press(d, "Export");
            press(d, "Close this dialog.");
        }));
        QVERIFY(QFileInfo::exists(QString::fromStdString(file)));
        // Taken before the database is replaced below, since the comparison needs the texts of the
        // one that was exported.
        const QStringList exported = definitions(*m_data.db);

        // A new file of its own, holding only the built-in specs.
        m_data.db.reset(new ZQDatabase("Edit"));
        QCOMPARE(m_data.db->create_file((m_fx.folder + "/Other.zqd").toStdString(), true), ZQErrC_ok);
        QStringList rows;
        // Without this rule the question on closing would not be answered Yes, and the import is
        // meant to be applied here.
        m_fx.boxes.rules["Do you want to apply the spec changes?"] = "Yes";
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            press(d, "Import");
            rows = row_texts(d);
            // The pointer turns null if the dialog is destroyed, so the wait can end on either a
            // deleted or a hidden dialog without touching a dead object.
            QPointer<ZQSpecListQt> open(d);
            press(d, "Close this dialog.");
            wait_for([open] { return !open || !open->isVisible(); });
        }));
        QCOMPARE(definitions(*m_data.db), exported);
        // The new file held just the built-in specs, so Other, Task and Overdue can only have come
        // from the import.
        QCOMPARE(rows, QStringList({"OS: Default", "OS: Other", "OS: Task", "OS: TopLevel", "Q: Overdue"}));
        QCOMPARE(m_fx.boxes.texts("Apply Specs"), QStringList("Do you want to apply the spec changes?"));
        QCOMPARE(ShownErrors::count(), 0);

        // Guards the two indexes below. The export asked first, the import second.
        QCOMPARE(m_chooser.asked.size(), size_t(2));
        const ZQFileSelectQt::StandardRequest& save = m_chooser.asked[0];
        const ZQFileSelectQt::StandardRequest& open = m_chooser.asked[1];
        QCOMPARE(int(save.kind), int(ZQFileSelectQt::StandardRequest::SaveFile));
        QCOMPARE(save.title, std::string("Export Spec"));
        QCOMPARE(int(open.kind), int(ZQFileSelectQt::StandardRequest::OpenFile));
        QCOMPARE(open.title, std::string("Import Spec"));
        for (const auto* request : {&save, &open}) {
            QCOMPARE(QString::fromStdString(request->start), m_documents);
            QCOMPARE(request->filter, std::string("*.zqo"));
        }
    }

    // A cancelled chooser (an empty answer) does nothing: no file, no
    // change, and closing asks nothing.
    void empty_answer_does_nothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("export") << "Export";
        QTest::newRow("import") << "Import";
    }
    void empty_answer_does_nothing()
    {
        QFETCH(QString, button);
        const QStringList before = definitions(*m_data.db);
        // The folder is shared by all the tests and may already hold an exported file, so it is
        // compared with its earlier content, not with an empty list.
        const QStringList documentsBefore = QDir(m_documents).entryList(QDir::Files);
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            press(d, button);
            press(d, "Close this dialog.");
        }));
        // Proves that the button did reach the chooser; otherwise the test would also pass with a
        // button that does nothing.
        QCOMPARE(m_chooser.asked.size(), size_t(1));
        QCOMPARE(definitions(*m_data.db), before);
        QCOMPARE(QDir(m_documents).entryList(QDir::Files), documentsBefore);
        QVERIFY(m_fx.boxes.seen.empty());
        QCOMPARE(ShownErrors::count(), 0);
        QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_ok});
    }

    // A file whose trial read fails changes nothing, even where its first
    // blocks were sound; the failure is shown.
    void failed_trial_read_changes_nothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The block New is complete and the stray line comes after it, so the reader has already
        // accepted a spec when it fails.
        QTest::newRow("unknown line") << "{New\n$<A> = init(\"\");\n}\ngarbage\n"
                                      << "error: Unknown line \"garbage\" outside spec definition.";
        QTest::newRow("unterminated spec") << "{New\n$<A> = init(\"\");\n}\n{Task\n$<Z> = init(\"\");\n"
                                           << "error: Unterminated spec \"Task\"";
        // Here every block is closed and the lines are well formed; the read fails only because no
        // spec is called Nowhere.
        QTest::newRow("missing inherited spec") << "{New\n$<A> = init(\"\");\n}\n{Task\ninherits Nowhere;\n}\n"
                                                << "Could not find inherited spec name Nowhere.";
    }
    void failed_trial_read_changes_nothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QString file = m_documents + "/faulty.zqo";
        QVERIFY(test_write_file(file, text.toUtf8()));
        m_chooser.answer = file.toStdString();
        const QStringList before = definitions(*m_data.db);
        QStringList rows;
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            press(d, "Import");
            rows = row_texts(d);
            close_without_apply(m_fx, d);
        }));
        QCOMPARE(definitions(*m_data.db), before);
        // New is the sound first block of all three files, so its row would show that a part of
        // the file had been kept.
        QVERIFY(!rows.contains("OS: New"));
        QCOMPARE(ShownErrors::count(), 1);
        // The shown report may hold more than the message, so it only has to contain it.
        QVERIFY2(QString::fromStdString(ShownErrors::last()).contains(message), ShownErrors::last().c_str());
    }

    // Scripts that a file brings are not the user's own edits: a trusted
    // data file asks again before they run, even after the user has edited
    // and saved the spec that holds them.
    void imported_scripts_ask_again_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asks");
        QTest::newRow("with a script") << "{Task\n$<Title> = init(\"\");\n@Script menu \"x = 1;\";\n}\n" << true;
        // Changes Task as well, by adding Extra, so the two rows differ in the script and not in
        // whether the spec was changed.
        QTest::newRow("without scripts") << "{Task\n$<Title> = init(\"\");\n$<Extra> = init(\"\");\n}\n" << false;
    }
    void imported_scripts_ask_again()
    {
        QFETCH(QString, text);
        QFETCH(bool, asks);
        // The database must be trusted before the import. Otherwise the check at the end could ask
        // for a reason that has nothing to do with the file.
        QCOMPARE(ZQScriptTrust::trust(*m_data.db), ZQErrC_ok);
        CountingAsker asker;
        ZQScriptTrust::install_asker(&asker);
        const QString file = m_documents + "/brought.zqo";
        QVERIFY(test_write_file(file, text.toUtf8()));
        m_chooser.answer = file.toStdString();
        bool edited = false;
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            press(d, "Import");
            QVERIFY(click_row(d, "OS: Task"));
            // Set up before Edit is pressed, because the editor is modal and has to be handled
            // while it is open.
            when_modal<ZQSpecEditQt>([&](ZQSpecEditQt* e) {
                edited = true;
                QTest::mouseClick(bar_button(e, "Save your"), Qt::LeftButton);
            });
            press(d, "Edit");
            close_without_apply(m_fx, d);
        }));
        // Without this the later checks could pass although the editor never opened and nothing
        // was saved.
        QVERIFY(edited);
        // Cuts the opening brace, the name and its line break (6 characters) from the front, and
        // the closing brace with its line break (2) from the end. The second text has 50
        // characters, so mid(6, 42) leaves its two lines of 21 each, with their line breaks.
        QCOMPARE(m_data.spec("Task")->definition_text(), text.mid(6, text.size() - 8).toStdString());
        // This call has to come before the count below, since the check is what puts the question.
        // The asker says no, so a file with a script gives the "not trusted" result; without one
        // there is no question and the result is plain ok.
        QCOMPARE(ZQScriptTrust::check(*m_data.db), asks ? ZQErrC_okScriptsNotTrusted : ZQErrC_ok);
        // One question in all means that neither the import nor the save in the editor asked on
        // its own.
        QCOMPARE(asker.asked, asks ? 1 : 0);
    }
};

// The .moc include below is needed because the test class is declared in a .cpp file; without it
// the class's meta-object would not be defined.
QTEST_MAIN(TestSpecListExchange)
#include "moc_ZQEditorTestSupport.cpp"
#include "tst_speclistexchange.moc"
