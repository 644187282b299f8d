/*
 * Exercises the person list in browse mode, where a pick opens the viewer, and in select mode,
 * where the list answers with a person id. Opening the list blocks until it is closed, so a test
 * hands over a step that runs while the list is open, acts on it and sees that it closes; the
 * results are checked afterwards. Answers from select mode gather in m_answers.ids. Two tests
 * build the list directly instead, to call its update themselves. The active group is set outside
 * the database, so init and cleanup both reset it.
 */
#include "tests/LibZuvor/qt/ViewerTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQGuideFormQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"
#include "LibZuvor/qt/ZQDPersonListQt.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

// Takes the people that select mode answers.
class Answers : public QObject
{
    Q_OBJECT
public:
    // One entry for each answer, in order. Tests compare the whole vector, so a missing answer
    // fails as surely as a second one; -1 means that no person was chosen.
    std::vector<int> ids;
public Q_SLOTS:
    // select() connects to this slot by its text, so a change of name or parameter type has to be
    // made there too.
    void person_selected(ZQId id) { ids.push_back(id.m_id); }
};

namespace {

ZQTreeWidgetQt* people_rows(QWidget* list) { return list->findChild<ZQTreeWidgetQt*>("personList"); }

// Reads the rows in tree order and would include hidden ones, so the search tests hold only
// because the filter takes rows out of the tree.
QStringList row_names(QWidget* list)
{
    QStringList names;
    ZQTreeWidgetQt* rows = people_rows(list);
    for (int i = 0; i < rows->topLevelItemCount(); ++i)
        names << rows->topLevelItem(i)->text(0);
    return names;
}

// Clicks the row showing the name, as a user picks a person.
bool pick(QWidget* list, const QString& name)
{
    ZQTreeWidgetQt* rows = people_rows(list);
    for (int i = 0; i < rows->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = rows->topLevelItem(i);
        if (row->text(0) == name) {
            // Returns right after the click, since the click can close the list or rebuild its
            // rows, and then the row pointer must not be used again.
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(row).center());
            return true;
        }
    }
    return false;
}

// The field is found by type and not by name, so the search is narrowed to the button box to avoid
// other line edits in the list.
ZQLineEditQt* search_field(QWidget* list)
{
    return list->findChild<ZQButtonBoxQt*>("buttonBox")->findChild<ZQLineEditQt*>();
}

} // namespace

// Throughout these tests -1 stands for no person and, in prayer_set_active_group, for no active
// group.
class TestDPersonList : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    ViewerZuvor m_zuvor;
    Answers m_answers;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    // For tests that need only the rows. A test that needs the person or its id calls
    // m_zuvor.add_person itself.
    void add_people(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            QVERIFY(m_zuvor.add_person(n));
    }
    // Runs the step on the list that the opener opens.
    template <class Open>
    void with_list(Open open, std::function<void(ZQDPersonListQt*)> step)
    {
        // The step must be registered first, because open() comes back only when the list has
        // closed. The step therefore has to close the list or do something that closes it, such as
        // a pick in select mode.
        when_modal<ZQDPersonListQt>(step);
        QCOMPARE(open(), ZQErrC_ok);
    }
    [[nodiscard]] int select(int personId, const std::string& search = std::string())
    {
        // The leading 1 is the mark that Qt's SLOT macro puts before a slot's signature; without
        // it the text would not be taken as a slot.
        return ZQDPersonListQt::select_person(db(), personId, search, ZQSlotQt(&m_answers, "1person_selected( ZQId )"),
                                              "Select the person to pray for,\nor '+' to add a new person.",
                                              "Enter the name of the person to pray for.", nullptr);
    }
    // No slot is passed, as browse mode gives no answer to the caller.
    [[nodiscard]] int browse()
    {
        return ZQDPersonListQt::open_list(db(), std::string(), std::string(), std::string(), nullptr);
    }
    bool live(int id) const
    {
        // A deleted person may still be found, then with the state 'D', so both that and a null
        // result count as gone.
        const ZQDPerson* p = db()->person_mgr().find_person(id);
        return p && p->state() != 'D';
    }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dpersonlistqt")); }
    void init()
    {
        QVERIFY(m_zuvor.start(m_home));
        // m_answers lives as long as the test object, so answers of the previous test would
        // otherwise still be there.
        m_answers.ids.clear();
        prayer_set_active_group(-1);
    }
    void cleanup()
    {
        // Done before the database closes, so that the id of one of its groups does not stay
        // active without it.
        prayer_set_active_group(-1);
        QVERIFY(m_zuvor.end());
    }

    void search_and_sort()
    {
        add_people({"Joan", "Bob", "adam", "Anna Smith", "Zoe"});
        QStringList all, found, typed;
        with_list([this] { return browse(); },
                  [&](ZQDPersonListQt* list) {
                      all = row_names(list);
                      QTest::keyClicks(search_field(list), "an");
                      found = row_names(list);
                      QTest::keyClicks(search_field(list), "n");
                      typed = row_names(list);
                      list->close_pressed();
                  });
        // The sort heeds case, which puts "adam" after "Zoe". The search does not: "an" finds
        // "Anna Smith" at the start and "Joan" at the end. One more letter makes it "ann" and
        // leaves only "Anna Smith", with no Enter needed.
        QCOMPARE(all, QStringList({"Anna Smith", "Bob", "Joan", "Zoe", "adam"}));
        QCOMPARE(found, QStringList({"Anna Smith", "Joan"}));
        QCOMPARE(typed, QStringList({"Anna Smith"}));
    }

    void empty_zuvor_shows_the_guide()
    {
        bool guide = false;
        std::string page;
        // Built and shown without a modal loop, so that the same list can be updated twice, once
        // with nobody in the database and once after a person was added.
        ZQDPersonListQt list(db(), false, -1, std::string(), std::string(), std::string(), nullptr);
        list.show();
        QCOMPARE(list.do_update_display(), ZQErrC_ok);
        guide = list.findChild<ZQGuideFormQt*>("guideForm")->isVisible();
        page = list.findChild<ZQGuideFormQt*>("guideForm")->page();
        QVERIFY(guide);
        QCOMPARE(page, std::string("prayer_guide_people.html"));
        QVERIFY(!list.findChild<QWidget*>("selectLabelFrame")->isVisible());
        QVERIFY(m_zuvor.add_person("Ann"));
        // The list does not have to be opened again: an update alone takes the guide away once
        // there is a person.
        QCOMPARE(list.do_update_display(), ZQErrC_ok);
        QVERIFY(!list.findChild<ZQGuideFormQt*>("guideForm")->isVisible());
    }

    // With nobody outside the active group (or nobody at all) the editor opens on a new person.
    void select_skips_the_list_data()
    {
        // How many people stay outside the active group; -1 means that no group and no people are
        // added at all.
        QTest::addColumn<int>("outside");
        QTest::addColumn<bool>("listed");
        QTest::newRow("empty zuvor") << -1 << false;
        QTest::newRow("everyone in the group") << 0 << false;
        QTest::newRow("one outside") << 1 << true;
    }
    void select_skips_the_list()
    {
        QFETCH(int, outside);
        QFETCH(bool, listed);
        if (outside >= 0) {
            ZQDGroup* group = m_zuvor.add_group("Home group");
            ZQDPerson* a = m_zuvor.add_person("Ann Smith");
            ZQDPerson* b = m_zuvor.add_person("Bob Jones");
            a->add_group(group->id());
            if (outside == 0)
                b->add_group(group->id());
            prayer_set_active_group(group->id());
        }
        bool editor = false;
        QStringList rows;
        char kind = 0;
        // Handlers are set for both dialogs because either might open; each data row expects just
        // one of them. Which one ran shows in editor and rows.
        when_modal<ZQDEntryEditQt>([&](ZQDEntryEditQt* d) {
            editor = true;
            kind = d->entry() ? d->entry()->kind_letter() : 0;
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        });
        when_modal<ZQDPersonListQt>([&](ZQDPersonListQt* list) {
            rows = row_names(list);
            list->close_pressed();
        });
        QCOMPARE(select(-1), ZQErrC_ok);
        // The handler of the dialog that did not open is still set here, so driving ends before
        // the checks, which leave the test when they fail.
        end_driving();
        QCOMPARE(editor, !listed);
        if (!listed)
            QCOMPARE(kind, 'P');
        // Once the list opens it shows everyone, including Ann Smith, who is in the active group.
        // One person outside decides only whether it opens.
        if (listed)
            QCOMPARE(rows, QStringList({"Ann Smith", "Bob Jones"}));
        // Closing the list without a pick answers with the id passed in, here -1. Throwing the new
        // person away in the editor opened directly gives no answer.
        QCOMPARE(m_answers.ids, listed ? std::vector<int>{-1} : std::vector<int>{});
    }

    void select_mode_close_answers_the_kept_id()
    {
        ZQDPerson* a = m_zuvor.add_person("Ann Smith");
        QVERIFY(m_zuvor.add_person("Bob Jones"));
        QString prompt;
        with_list([&] { return select(a->id()); },
                  [&](ZQDPersonListQt* list) {
                      prompt = list->findChild<QLabel*>("selectLabel")->text();
                      QTest::mouseClick(bar_button(list, "Close this screen"), Qt::LeftButton);
                  });
        // The id passed to select() comes back once when the list is closed without a pick.
        QCOMPARE(m_answers.ids, std::vector<int>{a->id()});
        QCOMPARE(prompt, QString("Select the person to pray for,\nor '+' to add a new person."));
    }

    void select_mode_pick_answers_the_person()
    {
        QVERIFY(m_zuvor.add_person("Ann Smith"));
        ZQDPerson* b = m_zuvor.add_person("Bob Jones");
        // The step does not close the list, because a pick in select mode does so itself.
        with_list([&] { return select(-1); }, [&](ZQDPersonListQt* list) { QVERIFY(pick(list, "Bob Jones")); });
        QCOMPARE(m_answers.ids, std::vector<int>{b->id()});
    }

    // A saved add answers the new person; a cancelled one keeps the list, with no person kept.
    void select_mode_add_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void select_mode_add()
    {
        QFETCH(bool, save);
        ZQDPerson* a = m_zuvor.add_person("Ann Smith");
        QVERIFY(m_zuvor.add_person("Bob Jones"));
        bool stillOpen = false;
        int kept = 0;
        std::string name;
        // The search text matches nobody and becomes the name of the person being added, as the
        // check of name shows. Ann's id is passed so that its loss on cancelling can be seen.
        with_list([&] { return select(a->id(), "Carl Jones"); },
                  [&](ZQDPersonListQt* list) {
                      // Set while the list is already open, as the editor opens on top of it.
                      when_modal<ZQDEntryEditQt>([&](ZQDEntryEditQt* editor) {
                          name = static_cast<ZQDPerson*>(editor->entry())->full_name();
                          QTest::mouseClick(bar_button(editor, save ? "Save your" : "Throw away"), Qt::LeftButton);
                      });
                      QTest::mouseClick(bar_button(list, "Add a new person."), Qt::LeftButton);
                      // The editor need not have opened when the click returns, so this waits
                      // until its handler has filled in the name.
                      QVERIFY(QTest::qWaitFor([&] { return !name.empty(); }));
                      // Lets the list deal with the result of the editor before its state is read.
                      QCoreApplication::processEvents();
                      stillOpen = !list->m_closing;
                      kept = list->person_id();
                      // After a save the list has closed by itself. After a cancel it is still
                      // open and would keep open() from returning.
                      if (stillOpen)
                          list->close_pressed();
                  });
        QCOMPARE(name, std::string("Carl Jones"));
        QCOMPARE(stillOpen, !save);
        const ZQDPerson* carl = db()->person_mgr().find_person_by_name("Carl Jones");
        if (save) {
            QVERIFY(carl);
            QCOMPARE(m_answers.ids, std::vector<int>{carl->id()});
        } else {
            // The list began with Ann's id, but starting to add someone gave it up, so closing
            // answers -1 and not Ann.
            QCOMPARE(kept, -1);
            QCOMPARE(m_answers.ids, std::vector<int>{-1});
        }
    }

    // Browse mode opens the person in the viewer dialog, passing a close-with-child mark on.
    void browse_opens_the_viewer_data()
    {
        QTest::addColumn<bool>("closeWithChild");
        QTest::newRow("plain") << false;
        QTest::newRow("close with child") << true;
    }
    void browse_opens_the_viewer()
    {
        QFETCH(bool, closeWithChild);
        ZQDPerson* a = m_zuvor.add_person("Ann Smith");
        const ZQDEntry* shown = nullptr;
        QString page;
        // Starts as the opposite of what is expected, so the later check passes only if the viewer
        // opened and its handler ran.
        bool marked = !closeWithChild;
        with_list([this] { return browse(); },
                  [&](ZQDPersonListQt* list) {
                      // Must come before the pick, since the pick opens the viewer that takes the
                      // mark over.
                      list->set_close_with_child(closeWithChild);
                      when_modal<ZQDEntryViewDlgQt>([&](ZQDEntryViewDlgQt* d) {
                          shown = d->viewer()->shown_entry();
                          page = d->viewer()->shown_view() ? d->viewer()->shown_view()->objectName() : QString();
                          marked = d->auto_close();
                          d->close();
                      });
                      QVERIFY(pick(list, "Ann Smith"));
                      list->close_pressed();
                  });
        QCOMPARE(shown, static_cast<const ZQDEntry*>(a));
        QCOMPARE(page, QString("personPage1"));
        QCOMPARE(marked, closeWithChild);
        // The mark must be used up by this viewer, or the next dialog to ask would find it.
        QVERIFY(!zq_take_close_with_child());
    }

    // A row whose person is gone opens nothing and answers nothing.
    void pick_of_a_gone_person_does_nothing()
    {
        ZQDPerson* a = m_zuvor.add_person("Ann Smith");
        ZQDPersonListQt list(db(), true, -1, std::string(), std::string(), std::string(), nullptr);
        QSignalSpy answered(&list, &ZQDPersonListQt::person_selected);
        list.show();
        QCOMPARE(list.do_update_display(), ZQErrC_ok);
        // The person goes while the list is not told to update, so the row stays and can still be
        // clicked.
        QCOMPARE(db()->delete_object(a->id(), "Delete Person"), ZQErrC_ok);
        QVERIFY(pick(&list, "Ann Smith"));
        // Gives an answer or a close that was put in the queue the chance to arrive, so that the
        // checks for none mean something.
        QCoreApplication::processEvents();
        QCOMPARE(answered.count(), 0);
        QVERIFY(!list.m_closing);
    }

    void delete_refused_with_prayers()
    {
        ZQDPerson* a = m_zuvor.add_person("Ann Smith");
        ZQDPrayer* p = m_zuvor.add_prayer("Healing");
        p->set_person(a->id());
        QuestionSeen seen;
        with_list([this] { return browse(); },
                  [&](ZQDPersonListQt* list) {
                      answer_message(seen);
                      // The selection is set directly and the signal sent by hand, because
                      // clicking the row in browse mode would open the viewer.
                      people_rows(list)->m_selected.add_id(a->id());
                      emit people_rows(list)->delete_item();
                      list->close_pressed();
                  });
        QVERIFY(seen.asked);
        QCOMPARE(seen.title, QString("Delete Person"));
        // Compared exactly, including the three spaces between the two sentences.
        QCOMPARE(seen.text,
                 QString("Ann Smith still has some prayers listed.   You will need to delete those first."));
        QVERIFY(live(a->id()));
    }

    void delete_asks_first_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes") << "Yes" << true;
        QTest::newRow("no") << "No" << false;
    }
    void delete_asks_first()
    {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        ZQDPerson* a = m_zuvor.add_person("Ann Smith");
        QVERIFY(m_zuvor.add_person("Bob Jones"));
        // Copied now, because the person may be deleted before the checks use the id.
        const int id = a->id();
        QuestionSeen seen;
        QStringList rows;
        with_list([this] { return browse(); },
                  [&](ZQDPersonListQt* list) {
                      answer_question(seen, answer);
                      people_rows(list)->m_selected.add_id(id);
                      emit people_rows(list)->delete_item();
                      // The deletion depends on the answer, so the rows may be read only after the
                      // box has been answered.
                      QVERIFY(zq_box_answered(list));
                      rows = row_names(list);
                      list->close_pressed();
                  });
        QCOMPARE(seen.text, QString("Are you sure you want to delete \"Ann Smith\"?"));
        QCOMPARE(live(id), !deleted);
        // Read before the list closed, so this shows that the open list dropped the row itself.
        // Bob Jones remains, which keeps it from becoming empty.
        QCOMPARE(rows.contains("Ann Smith"), !deleted);
        if (deleted)
            QCOMPARE(db()->undo_label(), std::string("Delete Person"));
    }

    void picture()
    {
        add_people({"Anna Smith", "Joan Baker", "Bob Jones", "Andrew Lane", "Zoe Hart"});
        QStringList saved;
        with_list([this] { return browse(); },
                  [&](ZQDPersonListQt* list) {
                      // Keeps three of the five people: Anna Smith, Joan Baker and Andrew Lane.
                      QTest::keyClicks(search_field(list), "an");
                      // A failed save is noted by its missing name and not by a check here, so the
                      // step still reaches the close and the comparison at the end tells which
                      // picture is absent.
                      if (zq_save_screen(list, screen_name("ZQDPersonListQt-search")))
                          saved << "search";
                      list->close_pressed();
                  });
        with_list([this] { return select(-1); },
                  [&](ZQDPersonListQt* list) {
                      if (zq_save_screen(list, screen_name("ZQDPersonListQt-select")))
                          saved << "select";
                      list->close_pressed();
                  });
        QCOMPARE(saved, QStringList({"search", "select"}));
    }
    void picture_at_scale_125()
    {
        // Stops the scaled run from starting a further one.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

QTEST_MAIN(TestDPersonList)
#include "tst_dpersonlistqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
