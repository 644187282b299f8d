/*
 * Opens the query editor and the spec editor through the same steps, with the flag "query"
 * choosing between them, and compares the store before, during and after. The fixture's run opens
 * a dialog, hands it to a step that looks at it and closes it, and returns the opener's status;
 * the results of closed dialogs gather in m_fx.closings. The fixture is set up and ended around
 * each data row, so a row does not build on the objects or closings of the one before.
 */
#include "tests/LibDatabase/qt/ZQEditorTestSupport.h"
#include "LibDatabase/qt/ZQQueryEditQt.h"
#include "LibDatabase/qt/ZQSpecEditQt.h"

using namespace ZQTarvel;

// The openers of both editors: a new object, a copy or an edit, each put
// under edit in the store, and the source that is gone.
class TestEditOpen : public QObject
{
    Q_OBJECT
    EditorFixture m_fx;
    // A reference into the fixture, so it must stay declared after m_fx: members are initialised
    // in the order of their declaration.
    EditorData& m_data = m_fx.data;

    // A new object has an empty name, and the row for it passes on the id found for that name. It
    // thus relies on the lookup giving an id that makes the opener create an object.
    int object_id(bool query, const QString& name) const
    {
        return query ? m_data.query_id(name.toStdString()) : m_data.spec_id(name.toStdString());
    }
    int count(bool query) const { return query ? m_data.db->query_count() : m_data.db->spec_count(); }
    bool exists(bool query, const QString& name) const
    {
        return query ? m_data.query(name.toStdString()) != nullptr : m_data.spec(name.toStdString()) != nullptr;
    }
    // An edit passes the object's id and -1 as the source; a copy passes -1 as the id and the
    // object as the source. Both editors share the base class ZQDefinitionEditQt, so one step
    // serves either.
    int run(bool query, int id, int sourceId, std::function<void(ZQDefinitionEditQt*)> step)
    {
        return query ? m_fx.run<ZQQueryEditQt>(id, sourceId, step) : m_fx.run<ZQSpecEditQt>(id, sourceId, step);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fx.start("tst_editopen")); }
    void init() { QVERIFY(m_fx.next()); }
    void cleanup() { m_fx.end(); }

    // Showing the dialog fills its fields, which is no change: Cancel on an
    // untouched dialog closes at once with -1, and takes a new or copied
    // object away again.
    void untouched_cancel_data()
    {
        QTest::addColumn<bool>("query");
        QTest::addColumn<QString>("source"); // the object edited or copied; empty: a new one
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        const QString spec = "Edit Object Spec", query = "Edit Query";
        // The rows take each editor through new, copy and edit. A copy is offered under the
        // source's name with "Copy" added, so "Task" gives "TaskCopy", and with the same text.
        QTest::newRow("new spec") << false << QString() << false << spec << QString() << QString();
        QTest::newRow("copy of Task") << false << "Task" << true << spec << "TaskCopy" << EditorData::taskText();
        QTest::newRow("edit of Task") << false << "Task" << false << spec << "Task" << EditorData::taskText();
        QTest::newRow("new query") << true << QString() << false << query << QString() << QString();
        QTest::newRow("copy of Overdue") << true << "Overdue" << true << query << "OverdueCopy"
                                         << EditorData::overdueText();
        QTest::newRow("edit of Overdue") << true << "Overdue" << false << query << "Overdue"
                                         << EditorData::overdueText();
    }
    void untouched_cancel()
    {
        QFETCH(bool, query);
        QFETCH(QString, source);
        QFETCH(bool, copy);
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(QString, text);
        // A new object and a copy are in the store as soon as the dialog is open, so the count is
        // one higher until Cancel. An edit leaves it alone.
        const bool creating = source.isEmpty() || copy;
        const int sourceId = object_id(query, source);
        const int before = count(query);
        QString shownName, shownText, shownTitle;
        // Starts with the value that the check below refuses, so a step that never ran cannot pass
        // for a hidden panel.
        bool panelShown = true;
        int countOpen = 0;
        QuestionSeen question;
        const int status = run(query, copy ? -1 : sourceId, copy ? sourceId : -1, [&](ZQDefinitionEditQt* d) {
            shownName = name_box(d)->text();
            shownText = text_box(d)->toPlainText();
            shownTitle = d->windowTitle();
            panelShown = results_panel(d)->isVisible();
            countOpen = count(query);
            // Set up before the click so that an unexpected question would be answered and noted
            // instead of blocking the test.
            answer_question(question, "No");
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        });
        QCOMPARE(status, ZQErrC_ok);
        QCOMPARE(shownTitle, title);
        QCOMPARE(shownName, name);
        QCOMPARE(shownText, text);
        QVERIFY(!panelShown);
        QCOMPARE(countOpen, before + (creating ? 1 : 0));
        // Exactly one closing, with -1 for a cancelled dialog.
        QCOMPARE(m_fx.closings.results, std::vector<int>{-1});
        QVERIFY(!question.asked);
        QCOMPARE(count(query), before);
        QVERIFY(!exists(query, name + "Copy"));
        if (!source.isEmpty())
            QVERIFY(exists(query, source));
        // Taking the object away is a step of its own in the undo history, and its label is the
        // one now on offer.
        if (creating)
            QCOMPARE(m_data.db->undo_label(), std::string("Cancel object creation"));
        // Both stored objects are compared in each row, so a dialog that altered the one it was
        // not opened for would show up too.
        QCOMPARE(m_data.spec("Task")->definition_text(), std::string(EditorData::taskText()));
        QCOMPARE(m_data.query("Overdue")->text(), std::string(EditorData::overdueText()));
    }

    // A copy of a source that is not there opens nothing and adds nothing.
    void copy_of_missing_source_data()
    {
        QTest::addColumn<bool>("query");
        QTest::addColumn<QString>("message");
        QTest::newRow("spec") << false << "Assertion Failed: spec != nullptr";
        QTest::newRow("query") << true << "Assertion Failed: query != nullptr";
    }
    void copy_of_missing_source()
    {
        QFETCH(bool, query);
        QFETCH(QString, message);
        const int before = count(query);
        bool opened = false;
        // Expected never to run. If a dialog opens after all, it is closed at once, and the test
        // fails at the check of "opened" instead of waiting for ever.
        when_modal<ZQDefinitionEditQt>([&](ZQDefinitionEditQt* d) {
            opened = true;
            d->close_dialog(-1);
        }, 2);
        std::string reported;
        // The failed assertion may come back as a failure status with the report on top of the
        // error list, or be thrown. Both ways lead to the same first detail.
        try {
            const int status = query ? ZQQueryEditQt::open_dialog(m_data.db.get(), -1, 9999, m_fx.receiver(), nullptr)
                                     : ZQSpecEditQt::open_dialog(m_data.db.get(), -1, 9999, m_fx.receiver(), nullptr);
            QVERIFY(error_is_failure(status));
            reported = ZQError::instance()->top() ? ZQError::instance()->top()->detail(0) : std::string();
        } catch (const ZQErrDetails& caught) {
            reported = caught.detail(0);
        }
        // Gives a dialog or a closing that is still queued the chance to show itself before the
        // checks say there was none.
        QCoreApplication::processEvents();
        QCOMPARE(QString::fromStdString(reported), message);
        QVERIFY(!opened);
        QCOMPARE(count(query), before);
        QVERIFY(m_fx.closings.results.empty());
    }
};

QTEST_MAIN(TestEditOpen)
#include "moc_ZQEditorTestSupport.cpp"
#include "tst_editopen.moc"
