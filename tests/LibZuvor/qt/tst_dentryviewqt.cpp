/*
 * Checks the entry viewer as a whole: walking a list of ids, following links with a history to go
 * back over, and deleting or editing the shown entry. walk opens a viewer on a list, a test
 * presses bar buttons by the start of their tips or emits a page's signals, and settle lets the
 * move finish before the next step or check. The position in the list and the history are
 * separate: Next and Previous move in the list, links add to the history, and a further button
 * goes back over it. The last test runs the viewer inside its dialog, where links open a second
 * dialog.
 */
#include "tests/LibZuvor/qt/ViewerTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"
#include "LibZuvor/qt/ZQDEventViewQt.h"
#include "LibZuvor/qt/ZQDJournalViewQt.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

class TestDEntryView : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    // Opened by start before each test or data row and closed by end after it, so entries made in
    // one test are not there in the next.
    ViewerZuvor m_zuvor;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    ZQDEvent* event(const std::string& title) { return m_zuvor.add_event(title, viewer_later_slot()); }
    // A viewer walking the list, links moving it in place.
    std::unique_ptr<ShownViewer> walk(const ZQIdList& ids, int start = 0)
    {
        std::unique_ptr<ShownViewer> v(new ShownViewer);
        // A null result stands for a list the viewer refused, so each caller checks it before use.
        // The start index counts from 0.
        if (v->viewer->set_entries(db(), ids, start, false) != ZQErrC_ok)
            return nullptr;
        return v;
    }
    // A deleted entry can still be found by its id, marked with state 'D', so finding it is not
    // enough to call it live.
    bool live(int id) const
    {
        const ZQDEntry* e = db()->find_dentry(id);
        return e && e->state() != 'D';
    }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dentryviewqt")); }
    void init() { QVERIFY(m_zuvor.start(m_home)); }
    void cleanup() { QVERIFY(m_zuvor.end()); }

    void stack_holds_the_pages_in_order()
    {
        ShownViewer v;
        QStringList names;
        for (int i = 0; i < v.stack()->count(); ++i)
            names << v.stack()->widget(i)->objectName();
        // The pages do not stand in neat pairs: personPage1 is at index 4 and personPage2 at index
        // 9, after the prayer pages. The second page of a pair can therefore not be found by
        // adding one to the first.
        QCOMPARE(names, QStringList({"eventPage1", "eventPage2", "journalPage1", "journalPage2", "personPage1",
                                     "groupPage1", "groupPage2", "prayerPage1", "prayerPage2", "personPage2",
                                     "transPage1", "transPage2"}));
        QCOMPARE(v.viewer->objectName(), QString("ZQDEntryViewQt"));
        // A start outside the list shows nothing.
        ZQDEvent* a = event("A");
        // Index 3 in a list of one entry is accepted with ZQErrC_ok; the stack stays on its first
        // page and there is no shown view.
        QCOMPARE(v.viewer->set_entries(db(), viewer_ids({a}), 3, false), ZQErrC_ok);
        QVERIFY(!v.view());
        QCOMPARE(v.stack()->currentIndex(), 0);
    }

    // Each move takes the pair's other view; the bar keeps one set of buttons.
    void events_alternate_between_the_pair()
    {
        ZQDEvent* a = event("A");
        ZQDEvent* b = event("B");
        ZQDEvent* c = event("C");
        auto v = walk(viewer_ids({a, b, c}));
        QVERIFY(v);
        QStringList pages{v->page()};
        for (int i = 0; i < 2; ++i) {
            // settle has to come before the page is read, because the move slides from one page to
            // the other.
            v->press("Go to the next");
            QVERIFY(v->settle());
            pages << v->page();
        }
        // Three entries on two pages: A is on the first, B on the second, and C on the first
        // again, which is drawn a second time.
        QCOMPARE(pages, QStringList({"eventPage1", "eventPage2", "eventPage1"}));
        QVERIFY(view_text(v->view()).startsWith("C"));
        QCOMPARE(view_bar_tips(v->view()),
                 QStringList({"Show help for this page.", "Edit this entry", "Delete this entry.",
                              "Mark this event as complete.", "Dismiss this warning for the event.",
                              "Convert this entry to a journal.", "Go to the previous entry in the list",
                              "Go to the next entry in the list", "Close this window."}));
        // The page has been filled twice by now, for A and for C. A count of 1 shows that the
        // second filling did not add its buttons again.
        QCOMPARE(view_button_count(v->view(), "Go to the next"), 1);
        QCOMPARE(view_button_count(v->view(), "Edit this entry"), 1);
        QCOMPARE(view_button_count(v->view(), "Show help"), 1);
        // The page that slid out is put away.
        ZQDEntryViewBaseQt* second = v->viewer->findChild<ZQDEntryViewBaseQt*>("eventPage2");
        QVERIFY(!second->isEnabled());
        // One connection to the viewer: a link adds one id to the history.
        emit v->view()->go_id(ZQId(a->id()), false);
        QCOMPARE(v->viewer->history().size(), 1);
        // QCOMPARE needs both sides to have the same type, so the event pointer is cast to the
        // entry type that shown_entry returns.
        QCOMPARE(v->viewer->shown_entry(), static_cast<ZQDEntry*>(a));
    }

    void walk_buttons_data()
    {
        // Buttons for walking appear when there is somewhere to go: with two entries, or with one
        // entry and the end marker behind it.
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<bool>("shown");
        QTest::newRow("one entry") << 1 << false << false;
        QTest::newRow("one entry and the end marker") << 1 << true << true;
        QTest::newRow("two entries") << 2 << false << true;
    }
    void walk_buttons()
    {
        QFETCH(int, entries);
        QFETCH(bool, marker);
        QFETCH(bool, shown);
        ZQIdList ids = viewer_ids({event("A")});
        if (entries > 1)
            ids.append(ZQId(event("B")->id()));
        if (marker)
            ids.append(zq_view_list_end);
        auto v = walk(ids);
        QVERIFY(v);
        // The marker is not counted as an entry: a list of one id and the marker has size 1.
        QCOMPARE(v->viewer->entry_list().size(), entries);
        QCOMPARE(view_button(v->view(), "Go to the previous")->isVisible(), shown);
        QCOMPARE(view_button(v->view(), "Go to the next")->isVisible(), shown);
        // This button belongs to the history, not to the list. No link has been followed yet, so
        // it stays hidden.
        QVERIFY(!view_button(v->view(), "Go to the last entry.")->isVisible());
    }

    // Next past the end and previous before the start close with 0.
    void walking_off_the_list_closes_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("next");
        // With two entries the indexes are 0 and 1, so Next from 1 and Previous from 0 both leave
        // the list.
        QTest::newRow("next on the last") << 1 << true;
        QTest::newRow("previous on the first") << 0 << false;
    }
    void walking_off_the_list_closes()
    {
        QFETCH(int, start);
        QFETCH(bool, next);
        auto v = walk(viewer_ids({event("A"), event("B")}), start);
        QVERIFY(v);
        // Kept to show that closing does not first turn to the pair's other page.
        const QString page = v->page();
        v->press(next ? "Go to the next" : "Go to the previous");
        QVERIFY(v->settle());
        QCOMPARE(v->closings, std::vector<int>{ZQErrC_ok});
        QCOMPARE(v->page(), page);
    }

    void end_marker_after_two_entries()
    {
        ZQDEvent* a = event("A");
        ZQDEvent* b = event("B");
        ZQIdList ids = viewer_ids({a, b});
        ids.append(zq_view_list_end);
        auto v = walk(ids);
        QVERIFY(v);
        v->press("Go to the next");
        QVERIFY(v->settle());
        // The first Next reaches B, the last real entry, and the viewer stays open. The second one
        // runs into the marker and closes it.
        QVERIFY(v->closings.empty());
        QCOMPARE(v->viewer->shown_entry(), static_cast<ZQDEntry*>(b));
        v->press("Go to the next");
        QVERIFY(v->settle());
        QCOMPARE(v->closings, std::vector<int>{ZQErrC_ok});
        // The flag stays for a later list without the marker.
        QCOMPARE(v->viewer->set_entries(db(), viewer_ids({a}), 0, false), ZQErrC_ok);
        QVERIFY(v->viewer->end_marker_seen());
        // A list of one entry without a marker hides this button in a new viewer, as walk_buttons
        // shows. Here it stays because the flag from the earlier list still holds.
        QVERIFY(view_button(v->view(), "Go to the next")->isVisible());
    }

    // An id that names no entry leaves the view, drawn again, and links wait
    // for the next move.
    void unknown_id_keeps_the_view()
    {
        ZQDEvent* a = event("Alpha");
        ZQDEvent* b = event("Beta");
        ZQIdList ids = viewer_ids({a});
        // An id with no entry behind it, placed between two real ones so that both the move onto
        // it and the move past it are tried.
        ids.append(ZQId(987654));
        ids.append(ZQId(b->id()));
        auto v = walk(ids);
        QVERIFY(v);
        ZQDEntryViewBaseQt* shown = v->view();
        // Renamed before the move, so the new title on the page proves that the same view was
        // drawn again.
        a->set_summary("Alpha renamed");
        v->press("Go to the next");
        QVERIFY(v->settle());
        QCOMPARE(v->view(), shown);
        QVERIFY(view_text(shown).startsWith("Alpha renamed"));
        QVERIFY(!v->viewer->shown_entry());
        // While no entry is shown a link has no effect: the view stays and nothing is added to the
        // history.
        emit shown->go_id(ZQId(b->id()), false);
        QCOMPARE(v->view(), shown);
        QCOMPARE(v->viewer->history().size(), 0);
        // The position did move onto the unknown id at index 1, so this press goes on to index 2,
        // which is Beta.
        v->press("Go to the next");
        QVERIFY(v->settle());
        QCOMPARE(v->viewer->shown_entry(), static_cast<ZQDEntry*>(b));
        QVERIFY(view_text(v->view()).startsWith("Beta"));
    }

    // Links followed in place are gone back over oldest first.
    void history_goes_back_oldest_first()
    {
        ZQDEvent* a = event("A");
        ZQDEvent* b = event("B");
        ZQDEvent* c = event("C");
        auto v = walk(viewer_ids({a}));
        QVERIFY(v);
        // The list holds A alone; B and C are reached by links. After the two moves the history
        // holds A and then B, while C is shown.
        emit v->view()->go_id(ZQId(b->id()), false);
        QVERIFY(v->settle());
        emit v->view()->go_id(ZQId(c->id()), false);
        QVERIFY(v->settle());
        QCOMPARE(v->viewer->shown_entry(), static_cast<ZQDEntry*>(c));
        QVERIFY(view_button(v->view(), "Go to the last entry.")->isVisible());
        QStringList seen;
        // Two entries in the history allow two steps back. The first takes out A and the second B;
        // the history is then empty and the button hides.
        for (int i = 0; i < 2; ++i) {
            v->press("Go to the last entry.");
            QVERIFY(v->settle());
            seen << QString::fromStdString(v->viewer->shown_entry()->summary());
        }
        QCOMPARE(seen, QStringList({"A", "B"}));
        QVERIFY(!view_button(v->view(), "Go to the last entry.")->isVisible());
        QVERIFY(v->closings.empty());
    }

    // A page's link moves an embedded viewer in place, with history.
    void link_moves_in_place()
    {
        // The child's page carries a link to its parent. The parent is not in the list, so showing
        // it proves that links are not bound to the list.
        ZQDPrayer* parent = m_zuvor.add_prayer("Parent");
        ZQDEvent* child = m_zuvor.add_child_event("Child", parent);
        auto v = walk(viewer_ids({child}));
        QVERIFY(v);
        QVERIFY(click_link(v->view(), QString::number(parent->id())));
        QVERIFY(v->settle());
        QCOMPARE(v->viewer->shown_entry(), static_cast<ZQDEntry*>(parent));
        // The history takes the entry that was left, not the one the link leads to.
        QCOMPARE(v->viewer->history().ids(), std::vector<int>{child->id()});
    }

    // After a delete: back with history, else the next entry, else closing.
    void delete_moves_on_data()
    {
        // From index 0, A is deleted and B comes up. From index 1, nothing follows B, so the
        // viewer closes and shownAfter is not compared in that row.
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<bool>("closes");
        QTest::newRow("first of two") << 0 << "B" << false;
        QTest::newRow("last of two") << 1 << "B" << true;
    }
    void delete_moves_on()
    {
        QFETCH(int, start);
        QFETCH(QString, shownAfter);
        QFETCH(bool, closes);
        ZQDEvent* a = event("A");
        ZQDEvent* b = event("B");
        auto v = walk(viewer_ids({a, b}), start);
        QVERIFY(v);
        // Taken before the press, because the shown entry changes once the delete has gone
        // through.
        const int id = v->viewer->shown_entry()->id();
        QuestionSeen seen;
        answer_question(seen, "Yes");
        v->press("Delete this entry.");
        QVERIFY(v->settle());
        QVERIFY(seen.asked);
        QCOMPARE(seen.title, QString("Delete Entry"));
        QCOMPARE(seen.text, QString("Are you sure you want to delete %1?").arg(start == 0 ? "A" : "B"));
        QVERIFY(!live(id));
        QCOMPARE(db()->undo_label(), std::string("Delete Entry"));
        // Both choices are written as size_t so that QCOMPARE sees one type, the one size returns.
        QCOMPARE(v->closings.size(), closes ? size_t(1) : size_t(0));
        if (!closes)
            QCOMPARE(QString::fromStdString(v->viewer->shown_entry()->summary()), shownAfter);
    }

    void delete_answered_no_keeps_everything()
    {
        ZQDEvent* a = event("A");
        auto v = walk(viewer_ids({a, event("B")}));
        QVERIFY(v);
        QuestionSeen seen;
        answer_question(seen, "No");
        v->press("Delete this entry.");
        QVERIFY(v->settle());
        QVERIFY(seen.asked);
        // The question was asked and the answer alone stopped the delete, so entry, viewer and
        // closings must be as before.
        QVERIFY(live(a->id()));
        QCOMPARE(v->viewer->shown_entry(), static_cast<ZQDEntry*>(a));
        QVERIFY(v->closings.empty());
    }

    // A delete that fails for the program keeps the entry and the viewer where they are.
    void failed_delete_stays()
    {
        ZQDEvent* a = event("A");
        auto v = walk(viewer_ids({a, event("B")}));
        QVERIFY(v);
        // An edit held open on the entry is what makes the delete fail after the question has been
        // answered with "Yes".
        QCOMPARE(db()->begin_edit(a->id(), false, -1), ZQErrC_ok);
        QuestionSeen seen;
        answer_question(seen, "Yes");
        v->press("Delete this entry.");
        QVERIFY(v->settle());
        QCOMPARE(ShownErrors::count(), 1);
        // The failure was expected and has been checked, so it is taken off the shared counter
        // again.
        ShownErrors::count() = 0;
        // Ends the edit that was opened to block the delete, so that nothing stays held when the
        // database is closed.
        QCOMPARE(db()->cancel_edit(a->id()), ZQErrC_ok);
        QVERIFY(live(a->id()));
        QCOMPARE(v->viewer->shown_entry(), static_cast<ZQDEntry*>(a));
        QVERIFY(v->closings.empty());
    }

    // A view that was handed no entry does nothing on edit or delete.
    void view_without_entry_does_nothing()
    {
        ZQDEvent* a = event("A");
        // Stands alone without a viewer or an entry. confirm_delete is called directly with Yes,
        // as if a question had been answered, to reach the code behind the question too.
        ZQDEventViewQt view;
        view.show();
        view.edit_pressed();
        view.delete_pressed();
        view.confirm_delete(ZQDEntryViewBaseQt::YesAnswer);
        // Lets queued work run before the checks, so a question or an editor opened late would be
        // noticed.
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(live(a->id()));
        // The bar gets no walk button as long as the view has no entry.
        QCOMPARE(view_button_count(&view, "Go to the next"), 0);
    }

    // Edit opens the editor on the shown entry; the saved change shows at once.
    void edit_renders_the_saved_change()
    {
        ZQDEvent* a = event("Visit");
        auto v = walk(viewer_ids({a}));
        QVERIFY(v);
        // Stays -1 if no editor comes up or if it holds no entry, so the comparison with the id
        // covers both.
        int editedId = -1;
        // Armed before the press, because the editor is modal and has to be filled in and closed
        // while the press is being handled.
        when_modal<ZQDEntryEditQt>([&](ZQDEntryEditQt* editor) {
            editedId = editor->entry() ? editor->entry()->id() : -1;
            editor->findChild<QTextEdit*>("entryDetails")->setPlainText("Ward 4");
            QTest::mouseClick(bar_button(editor, "Save your"), Qt::LeftButton);
        });
        v->press("Edit this entry");
        QCOMPARE(editedId, a->id());
        QCOMPARE(a->text(), std::string("Ward 4"));
        // The page may be drawn again a little after the editor has closed, so the new text is
        // waited for.
        QVERIFY(QTest::qWaitFor([&] { return view_text(v->view()).trimmed().endsWith("Ward 4"); }));
        QCOMPARE(db()->undo_label(), std::string("Edit Event"));
    }

    void add_entry_id_skips_duplicates()
    {
        ZQDEvent* a = event("A");
        ZQDEvent* b = event("B");
        auto v = walk(viewer_ids({a}));
        QVERIFY(v);
        // The list starts as A. Adding B makes it A and B; the following requests for A and B find
        // them already there and change nothing.
        emit v->view()->do_add_entry(ZQId(b->id()));
        emit v->view()->do_add_entry(ZQId(a->id()));
        emit v->view()->do_add_entry(ZQId(b->id()));
        QCOMPARE(v->viewer->entry_list().ids(), std::vector<int>({a->id(), b->id()}));
    }

    // Inside the dialog a link opens a dialog of its own; the first keeps its entry.
    void dialog_link_opens_a_second_dialog()
    {
        ZQDPrayer* parent = m_zuvor.add_prayer("Parent");
        ZQDEvent* child = m_zuvor.add_child_event("Child", parent);
        EditorClosings closings;
        int dialogs = 0;
        ZQDEntry* firstShown = nullptr;
        ZQDEntry* secondShown = nullptr;
        when_modal<ZQDEntryViewDlgQt>([&](ZQDEntryViewDlgQt* first) {
            ++dialogs;
            // Armed inside the first dialog's step, right before the link is clicked, so that it
            // meets the second dialog and not the first. The pointer first is captured by value
            // because it is a parameter of the outer lambda.
            when_modal<ZQDEntryViewDlgQt>([&, first](ZQDEntryViewDlgQt* second) {
                ++dialogs;
                secondShown = second->viewer()->shown_entry();
                // Read while the second dialog is up, to show that the first one still holds its
                // own entry behind it.
                firstShown = first->viewer()->shown_entry();
                // The window's frame closes it.
                second->close();
            });
            QVERIFY(click_link(first->viewer()->shown_view(), QString::number(parent->id())));
            // The link opened a dialog and did not move this viewer, so nothing went into its
            // history.
            QVERIFY(first->viewer()->history().size() == 0);
            QTest::mouseClick(view_button(first->viewer()->shown_view(), "Close this window."), Qt::LeftButton);
        });
        QCOMPARE(ZQDEntryViewDlgQt::open_entry(db(), ZQId(child->id()), false,
                                               ZQSlotQt(&closings, "1closed(int)"), nullptr),
                 ZQErrC_ok);
        QCOMPARE(dialogs, 2);
        QCOMPARE(secondShown, static_cast<ZQDEntry*>(parent));
        QCOMPARE(firstShown, static_cast<ZQDEntry*>(child));
        // A single result: the first dialog reports its closing here, and the closing of the
        // second one does not arrive at this slot.
        QCOMPARE(closings.results, std::vector<int>{ZQErrC_ok});
    }

};

// The first include brings in the moc output for the class above; the second adds that of the
// shared editor test support, whose Q_OBJECT classes need it to link.
QTEST_MAIN(TestDEntryView)
#include "tst_dentryviewqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
