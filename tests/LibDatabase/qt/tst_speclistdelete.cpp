/*
 * Drives the schema dialog's delete through its buttons, its rows and the Delete key, then checks
 * the database behind it. Every test hands m_fx.run a lambda that acts on the open dialog. The
 * message boxes are answered from m_fx.boxes.rules and recorded in m_fx.boxes.seen, which the
 * checks read once run has returned. The database, the recorded boxes and the closing results are
 * shared through m_fx, so init prepares them before each data row and cleanup ends them. A test
 * has to set its rules and the database's spec id before it calls run.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibDatabase/qt/ZQSpecListTestSupport.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBTransaction.h"

using namespace ZQTarvel;

// The schema dialog's delete: its refusals, its question, the merge into an
// identical spec, and an id that names nothing.
class TestSpecListDelete : public QObject
{
    Q_OBJECT
    SpecListFixture m_fx;
    // Bound to a part of m_fx, so it must stay declared after m_fx: members are initialised in the
    // order of declaration.
    EditorData& m_data = m_fx.data;

    // Beside the fixture's specs: Third refers to Task too, Lone is used by
    // nothing, the database object uses Used, and Alike has Used's text.
    bool add_specs()
    {
        // Stops at the first spec that cannot be added, and init then fails. The texts matter:
        // Used and Alike must stay equal to each other for the merge test, while Own must differ
        // from every other spec, or its delete would offer a merge instead of the refusal.
        return m_data.add_spec("Third", "inherits Task;\n") && m_data.add_spec("Lone", "$<Kind> = init(\"\");")
               && m_data.add_spec("Used", "$<Size> = init(\"1\");") && m_data.add_spec("Alike", "$<Size> = init(\"1\");")
               && m_data.add_spec("Own", "$<Own> = init(\"\");");
    }
    bool alive(const std::string& name) const
    {
        // A name that is not found and a spec marked 'D' both count as gone, so a deleted spec may
        // still be in the database's list.
        const ZQObjectSpec* spec = m_data.spec(name);
        return spec && spec->state() != 'D';
    }
    int live_specs() const
    {
        // spec_count() alone would not show a delete, because a spec marked 'D' can keep its
        // place. Empty places are skipped too.
        int n = 0;
        for (int i = 0; i < m_data.db->spec_count(); ++i)
            n += m_data.db->spec_at(i) && m_data.db->spec_at(i)->state() != 'D';
        return n;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fx.start("tst_speclistdelete")); }
    // Qt Test calls this before each data row, not once per test function, so the five specs are
    // added anew every time.
    void init()
    {
        QVERIFY(m_fx.next());
        QVERIFY(add_specs());
        QCOMPARE(m_data.db->write_session("Fixture specs"), ZQErrC_ok);
    }
    void cleanup() { m_fx.end(); }

    // Each refusal is a message box that changes nothing.
    void refusals_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("delete, nothing selected") << "" << "Delete" << "Delete Spec" << "Please select a spec to delete.";
        QTest::newRow("clone, nothing selected") << "" << "Clone" << "Clone" << "Please select a spec or query to clone";
        QTest::newRow("Default") << "OS: Default" << "Delete" << "Delete Spec"
                                 << "Cannot delete... All databases must have a \"Default\" object spec.";
        QTest::newRow("TopLevel") << "OS: TopLevel" << "Delete" << "Delete Spec"
                                  << "Cannot delete... All databases must have a \"TopLevel\" object spec.";
        // Other comes from the fixture and Third from add_specs; the message must name both, in
        // this order.
        QTest::newRow("referenced by two") << "OS: Task" << "Delete" << "Delete Spec"
                                           << "Object spec \"Task\" is referenced in \"Other, Third\" and cannot be "
                                              "deleted.";
        QTest::newRow("in use, no identical spec")
            << "OS: Own" << "Delete" << "Delete Spec"
            << "Object spec \"Own\" is in use and cannot be deleted.\nIf the text of this spec is made identical to "
               "the text of another spec, you will be able to merge the two.";
    }
    void refusals()
    {
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // Puts Own in use by the database object, which the last row needs. The other rows are
        // refused for reasons of their own.
        m_data.db->set_spec_id(m_data.spec_id("Own"));
        const int specsBefore = live_specs();
        const std::string labelBefore = m_data.db->undo_label();
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            // An empty row name skips the click, which leaves the selection empty. A QVERIFY that
            // fails here returns from the lambda only, not from the test function, and skips the
            // close below.
            if (!row.isEmpty())
                QVERIFY(click_row(d, row));
            press(d, button);
            wait_for([&] { return !m_fx.boxes.seen.empty(); });
            close_without_apply(m_fx, d);
        }));
        // value(0) gives an empty string when no box came, so this check fails and returns before
        // at(0) below can be reached.
        QCOMPARE(m_fx.boxes.titles().value(0), title);
        QCOMPARE(m_fx.boxes.seen.at(0).text, text);
        // The one message, then the apply question.
        QCOMPARE(m_fx.boxes.seen.size(), size_t(2));
        QCOMPARE(live_specs(), specsBefore);
        QCOMPARE(m_data.db->query_count(), 1);
        // An unchanged undo label shows that the refusal left no operation behind, which the count
        // of live specs alone would not show.
        QCOMPARE(m_data.db->undo_label(), labelBefore);
        QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_ok});
    }

    // Anything else is asked about by name; Yes deletes it, No keeps it.
    void delete_question_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("spec, Yes") << "OS: Lone" << "Yes" << "Are you sure you want to delete \"Lone\"?";
        QTest::newRow("spec, No") << "OS: Lone" << "No" << "Are you sure you want to delete \"Lone\"?";
        QTest::newRow("query, Yes") << "Q: Overdue" << "Yes" << "Are you sure you want to delete \"Overdue\"?";
    }
    void delete_question()
    {
        QFETCH(QString, row);
        QFETCH(QString, answer);
        QFETCH(QString, text);
        const bool spec = row.startsWith("OS: ");
        // The rule is keyed by the whole question, so the answer is given only to a box with
        // exactly this text.
        m_fx.boxes.rules[text] = answer;
        QStringList rowsAfter;
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            QVERIFY(click_row(d, row));
            // The key of the delete button.
            QTest::keyClick(spec_list(d), Qt::Key_Delete);
            // The wait ends as soon as the box is recorded. Pending events are handled next, so
            // that what follows the answer is done before the rows are read.
            wait_for([&] { return !m_fx.boxes.seen.empty(); });
            QCoreApplication::processEvents();
            rowsAfter = row_texts(d);
            close_without_apply(m_fx, d);
        }));
        QCOMPARE(m_fx.boxes.titles().value(0), QString("Delete Spec"));
        QCOMPARE(m_fx.boxes.seen.at(0).text, text);
        const bool deleted = answer == "Yes";
        QCOMPARE(rowsAfter.contains(row), !deleted);
        // Read after the dialog was closed without applying, so a confirmed delete has to last
        // without the apply step. With Yes, deleted is true and alive("Lone") must be false.
        if (spec)
            QCOMPARE(alive("Lone"), !deleted);
        else
            QCOMPARE(m_data.query("Overdue") != nullptr && m_data.query("Overdue")->state() != 'D', !deleted);
        // The label tells the two kinds apart: "Delete objectspec" for Lone, "Delete query" for
        // Overdue.
        if (deleted)
            QCOMPARE(m_data.db->undo_label(), std::string(spec ? "Delete objectspec" : "Delete query"));
        QCOMPARE(ShownErrors::count(), 0);
    }

    // A spec in use with an identical twin: Yes moves every reference to the
    // twin and deletes the spec; No changes nothing.
    void merge_into_identical_spec_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Yes") << "Yes";
        QTest::newRow("No") << "No";
    }
    void merge_into_identical_spec()
    {
        QFETCH(QString, answer);
        // Both ids are taken before the merge, as Used can no longer be looked up as a live spec
        // afterwards.
        const int used = m_data.spec_id("Used");
        const int alike = m_data.spec_id("Alike");
        // This is the reference that the merge has to move: the database object now uses Used.
        m_data.db->set_spec_id(used);
        const QString question = "Object spec \"Used\" is in use.\nWould you like to merge to spec \"Used\" with the "
                                 "spec \"Alike\"?";
        m_fx.boxes.rules[question] = answer;
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            QVERIFY(click_row(d, "OS: Used"));
            press(d, "Delete");
            wait_for([&] { return !m_fx.boxes.seen.empty(); });
            QCoreApplication::processEvents();
            close_without_apply(m_fx, d);
        }));
        QCOMPARE(m_fx.boxes.seen.at(0).title, QString("Delete Spec"));
        QCOMPARE(m_fx.boxes.seen.at(0).text, question);
        const bool merged = answer == "Yes";
        // With Yes the database object must point to Alike's id and Used must be gone; with No it
        // keeps Used's id and both specs live.
        QCOMPARE(m_data.db->spec_id(), merged ? alike : used);
        QCOMPARE(alive("Used"), !merged);
        QVERIFY(alive("Alike"));
        QCOMPARE(ShownErrors::count(), 0);
        if (merged) {
            // The moves under the merge's name, then the spec's deletion.
            const ZQDBIndex& journal = m_data.db->journal();
            // Keeps count() - 2 below from becoming a negative index.
            QVERIFY(journal.count() >= 2);
            QCOMPARE(journal.transaction_at(journal.count() - 2)->operation(), std::string("Delete Object Spec"));
            QCOMPARE(journal.transaction_at(journal.count() - 1)->operation(), std::string("Delete objectspec"));
            // The moved reference is in the stored file, not only in memory.
            QCOMPARE(m_data.db->reload_from_journal(), ZQErrC_ok);
            // The id was read before the reload, so this also requires that Alike keeps its number
            // in the stored file.
            QCOMPARE(m_data.db->spec_id(), alike);
            QVERIFY(!alive("Used"));
        }
    }

    // A kept id that is neither a spec nor a query is reported, and no
    // question about nothing is asked.
    void stale_id_is_reported()
    {
        // The error dialog's stand-in, keeping the report's own text.
        static std::vector<std::pair<std::string, int>> shown;
        // The vector is static so that the hook can reach it without a capture. It therefore
        // outlives a run and must be emptied first.
        shown.clear();
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = [](const ZQErrDetails& report, int) {
            shown.emplace_back(report.detail(0), report.severity());
            return ZQErrC_ok;
        };
        ZQError::set_gui_hooks(hooks);
        ZQ_EXPECT_OK(m_fx.run(-1, [&](ZQSpecListQt* d) {
            // No row stands for such an id, so it is put straight into the list's selection
            // instead of being clicked.
            spec_list(d)->m_selected.add_id(987654);
            press(d, "Delete");
            QCoreApplication::processEvents();
            close_without_apply(m_fx, d);
        }));
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].first, std::string("Could not locate spec ID 987654 in the database."));
        QCOMPARE(shown[0].second, 3);
        // Comparing the whole list proves that the apply question was the only box; a delete
        // question would add a second title.
        QCOMPARE(m_fx.boxes.titles(), QStringList("Apply Specs"));
        QCOMPARE(m_fx.closings.results, std::vector<int>{ZQErrC_ok});
    }
};

// Supplies main(), which runs the private slots as tests, except for initTestCase, init, cleanup
// and the _data slots, which Qt Test calls around them.
QTEST_MAIN(TestSpecListDelete)
#include "moc_ZQEditorTestSupport.cpp"
#include "tst_speclistdelete.moc"
