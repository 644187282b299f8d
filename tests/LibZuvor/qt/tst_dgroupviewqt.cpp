/*
 * Drives the group view inside its viewer and checks the settings and members it shows and what
 * its buttons do: delete, e-mail, add a person and pray. A test builds groups, people and prayers
 * with the helpers, commits them and then calls show(), so the view reads finished data. Answers
 * to modal dialogs are set up before the click that opens them. The active group is shared state:
 * prayer() sets and clears it, a shown view makes its own group active, and cleanup puts it back
 * to -1. The undo label tells whether an action committed, as "Fixture" stays there when nothing
 * did.
 */
#include "tests/LibZuvor/qt/ViewerTest.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQUrlRecorder.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"
#include "LibZuvor/qt/ZQDGroupViewQt.h"
#include "LibZuvor/qt/ZQDPersonListQt.h"
#include "LibZuvor/qt/prayer/ZQDGroupPrayerQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerEmailQt.h"
#include "LibZuvor/zuvor/ZQDGroup.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"

#include <QDesktopServices>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// The mail program's stand-in: the e-mail goes to the desktop as a link.
class MailRecorder : public QObject
{
    Q_OBJECT
public:
    // The links opened so far, in order. The recorder outlives a single test, so init empties the
    // list.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls this by its name through the meta-object, so it has to stay a slot
    // with one QUrl argument.
    void record(const QUrl& url) { urls << url; }
};

namespace {

ZQTreeWidgetQt* members(QWidget* view)
{
    return view->findChild<ZQTreeWidgetQt*>("personList");
}

// Each row as "name|count", "+contact" when it shows the contact icon.
QStringList member_rows(QWidget* view)
{
    QStringList out;
    ZQTreeWidgetQt* list = members(view);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        // Two prayers and no icon give "Ann Smith|2"; no count but an icon gives "Zed
        // Adams|+contact"; a row with neither ends in a bare "|".
        out << row->text(0) + "|" + row->text(1) + (row->icon(1).isNull() ? "" : "+contact");
    }
    return out;
}

QString field(QWidget* view, const char* name)
{
    return view->findChild<QLabel*>(name)->text();
}

} // namespace

class TestDGroupView : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    ViewerZuvor m_zuvor;
    ZQDPrayerType* m_type = nullptr;
    MailRecorder m_mail;

    // Asked for anew on each use, because adding_members puts a reopened database in the place of
    // the first.
    ZQZuvor* db() const { return m_zuvor.db.get(); }
    // May give null for a deleted group, which an_empty_group_deletes accepts as well as state
    // 'D'.
    ZQDGroup* group(int id) const { return db()->person_mgr().find_group(id); }
    // Opens a viewer on the one group and waits until it has settled. It gives null on failure, as
    // QVERIFY cannot be used in a function that returns a value, so the callers check the result.
    // The caller owns the viewer, and resetting the pointer ends the view.
    std::unique_ptr<ShownViewer> show(const ZQDGroup* g)
    {
        std::unique_ptr<ShownViewer> v(new ShownViewer);
        v->viewer->resize(360, 480);
        if (v->viewer->set_entries(db(), viewer_ids({g}), 0, false) != ZQErrC_ok || !v->settle())
            return nullptr;
        return v;
    }
    // A null person makes a prayer for nobody and a negative group one outside any group. Gives
    // null when the prayer cannot be created.
    ZQDPrayer* prayer(const std::string& title, ZQDPerson* person, int group)
    {
        ZQDPrayer* p = nullptr;
        if (error_is_failure(m_zuvor.prayers().new_prayer(p, m_type->id())))
            return nullptr;
        p->set_summary(title);
        if (person)
            p->set_person(person->id());
        if (group >= 0) {
            // set_pray_today takes no group argument, so the wanted group is made active just for
            // this call. Afterwards there is no active group, whatever was active before.
            prayer_set_active_group(group);
            m_zuvor.prayers().set_pray_today(ZQDPrayer::PrayToday, *p);
            prayer_set_active_group(-1);
        }
        return p;
    }
    // With a null g the person joins no group. The address is set even when empty, which is how a
    // member without one is made.
    ZQDPerson* member(const std::string& name, ZQDGroup* g, const std::string& email = std::string())
    {
        ZQDPerson* p = m_zuvor.add_person(name);
        if (p && g)
            p->add_group(g->id());
        if (p)
            p->set_email(email);
        return p;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_dgroupviewqt"));
        // From here on a mailto link goes to m_mail and does not open the desktop's mail program.
        QDesktopServices::setUrlHandler("mailto", &m_mail, "record");
    }
    // The handler is taken off while m_mail still exists, since it is destroyed with the test
    // object.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("mailto"); }
    void init()
    {
        QVERIFY(m_zuvor.start(m_home));
        test_install_url_recorder();
        m_mail.urls.clear();
        m_type = m_zuvor.add_type("Family");
        QVERIFY(m_type);
    }
    void cleanup()
    {
        // Cleared here as well, so a test that stops halfway does not hand its active group on to
        // the next.
        prayer_set_active_group(-1);
        QVERIFY(m_zuvor.end());
    }

    void the_groups_settings_data()
    {
        QTest::addColumn<bool>("useSchedule");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("schedule");
        QTest::newRow("an urgency in use, a type") << true << true << "6.0";
        QTest::newRow("not in use, no type") << false << false << "Not Set";
    }
    void the_groups_settings()
    {
        QFETCH(bool, useSchedule);
        QFETCH(bool, typed);
        QFETCH(QString, schedule);
        ZQDGroup* g = m_zuvor.add_group("Home Group");
        QVERIFY(g);
        // Set in both rows, so "Not Set" in the second comes from the use flag and not from a
        // missing urgency.
        g->edit_schedule().set_urgency(6.0);
        g->set_use_schedule(useSchedule);
        g->set_prayer_type(typed ? m_type->id() : -1);
        QVERIFY(m_zuvor.commit());
        auto v = show(g);
        QVERIFY(v);
        QCOMPARE(v->page(), QString("groupPage1"));
        QCOMPARE(field(v->view(), "nameField"), QString("Home Group"));
        QCOMPARE(field(v->view(), "urgencyLabel"), QString("Urgency"));
        QVERIFY2(field(v->view(), "urgencyField").startsWith(schedule), qPrintable(field(v->view(), "urgencyField")));
        // isVisibleTo tells whether the label would show along with the view, so the answer does
        // not depend on the window's own state.
        QCOMPARE(v->view()->findChild<QLabel*>("prayerTypeField")->isVisibleTo(v->view()), typed);
        QCOMPARE(v->view()->findChild<QLabel*>("prayerTypeLabel")->isVisibleTo(v->view()), typed);
        if (typed)
            QCOMPARE(field(v->view(), "prayerTypeField"), QString("Family"));
        // Nothing in this test sets the active group, so it was the view that did.
        QCOMPARE(prayer_active_group(), g->id());
    }

    // By name whatever their stored order; the count of prayers in this
    // group (empty for none); the contact mark for a prayer asking for
    // contact in any group.
    void members_with_counts_and_contact()
    {
        ZQDGroup* g = m_zuvor.add_group("Home Group");
        ZQDGroup* other = m_zuvor.add_group("Work Group");
        QVERIFY(g && other);
        ZQDPerson* zed = member("Zed Adams", g);
        ZQDPerson* ann = member("Ann Smith", g);
        ZQDPerson* cid = member("Cid Brown", nullptr);
        QVERIFY(zed && ann && cid);
        // Ann has two prayers in g and one in the other group, so her count is 2 and not 3. Zed's
        // single prayer is in the other group, which leaves his count empty although its contact
        // mark still shows. Cid has a prayer in g but is no member and gets no row.
        QVERIFY(prayer("Health", ann, g->id()) && prayer("Work", ann, g->id()) && prayer("Move", ann, other->id()));
        ZQDPrayer* call = prayer("Call", zed, other->id());
        QVERIFY(call && prayer("Exams", cid, g->id()));
        call->set_contact(true);
        QVERIFY(m_zuvor.commit());
        auto v = show(g);
        QVERIFY(v);
        QCOMPARE(member_rows(v->view()), (QStringList{"Ann Smith|2", "Zed Adams|+contact"}));
        QVERIFY(!members(v->view())->isHeaderHidden());
        QVERIFY(zq_save_screen(v->viewer.get(), screen_name("group-view-members")));
        // A click on a member opens that person's view.
        bool opened = false;
        // opened becomes true only if the dialog shows Ann, so the view of another person makes
        // the wait below fail.
        when_modal<ZQDEntryViewDlgQt>([&opened, ann](ZQDEntryViewDlgQt* d) {
            opened = d->viewer()->shown_entry() && d->viewer()->shown_entry()->id() == ann->id();
            d->reject();
        });
        // Row 0 is Ann: she was added after Zed, but the rows are sorted by name.
        PrayerTest::click_row(members(v->view()), 0);
        QVERIFY(wait_for([&opened] { return opened; }));
    }

    // The empty group shows the placeholder, which opens nothing; delete
    // asks, and deletes only on Delete.
    void an_empty_group_deletes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("delete") << "Delete" << true;
        QTest::newRow("cancel") << "Cancel" << false;
    }
    void an_empty_group_deletes()
    {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        ZQDGroup* g = m_zuvor.add_group("Home Group");
        QVERIFY(g && m_zuvor.commit());
        // Kept apart from g, because the group is looked up again after it may have been deleted.
        const int id = g->id();
        auto v = show(g);
        QVERIFY(v);
        QCOMPARE(member_rows(v->view()), QStringList{"Press '+' to add people to the list...|"});
        QCOMPARE(members(v->view())->topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0));
        QVERIFY(zq_save_screen(v->viewer.get(), screen_name("group-view-empty")));
        PrayerTest::click_row(members(v->view()), 0);
        // Lets an opening that was queued by the click happen, so that the check for a modal
        // dialog would notice it.
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
        QuestionSeen asked;
        answer_question(asked, answer);
        v->press("Delete this group.");
        // Waits until the question has been asked and has also gone; with just the first, the
        // group could be read before the answer was acted on.
        QVERIFY(wait_for([&asked] { return asked.asked && !QApplication::activeModalWidget(); }));
        QVERIFY(v->settle());
        QCOMPARE(asked.title, QString("Delete Group"));
        QCOMPARE(asked.text, QString("Are you sure you want to delete Home Group?"));
        const ZQDGroup* gone = group(id);
        // A deleted group may be gone from the manager or still be there in state 'D'; both count
        // as deleted.
        QCOMPARE(!gone || gone->state() == 'D', deleted);
        if (deleted) {
            QCOMPARE(db()->undo_label(), std::string("Delete Group"));
            // The viewer may report its closing after further events, so this retries. In the
            // other branch nothing is to come, and the list is read once after the view has
            // settled.
            QTRY_COMPARE(v->closings, std::vector<int>{ZQErrC_okDelete});
        } else {
            QCOMPARE(db()->undo_label(), std::string("Fixture"));
            QVERIFY(v->closings.empty());
        }
    }

    void a_group_with_members_is_kept()
    {
        ZQDGroup* g = m_zuvor.add_group("Home Group");
        QVERIFY(g && member("Ann Smith", g) && m_zuvor.commit());
        auto v = show(g);
        QVERIFY(v);
        QuestionSeen refused;
        // Set up before the press, since the message blocks until it is answered.
        answer_message(refused);
        v->press("Delete this group.");
        QVERIFY(wait_for([&refused] { return refused.asked; }));
        QCOMPARE(refused.text, QString("Home Group still has members.   You need to remove them before trying again."));
        // Looked up in the manager again, so the check covers both that the group is still there
        // and that it is not marked 'D'.
        QVERIFY(group(g->id()) && group(g->id())->state() != 'D');
    }

    // The group's prayers after a header and an empty line, each after 35
    // equals signs; the members with addresses, or the remembered recipients.
    void the_email_of_the_groups_prayers_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<bool>("send");
        QTest::newRow("members with addresses, sent") << false << true;
        QTest::newRow("remembered recipients, sent") << true << true;
        QTest::newRow("cancelled") << true << false;
    }
    void the_email_of_the_groups_prayers()
    {
        QFETCH(bool, remembered);
        QFETCH(bool, send);
        ZQDGroup* g = m_zuvor.add_group("Home Group");
        ZQDGroup* other = m_zuvor.add_group("Work Group");
        ZQDPerson* ann = member("Ann Smith", g, "ann@example.org");
        ZQDPerson* bob = member("Bob Jones", g);
        ZQDPerson* dee = member("Dee Young", nullptr, "dee@example.org");
        QVERIFY(ann && bob && dee);
        // The body below is built in this order, so the e-mail must list the prayers as they were
        // added, including the one without a person.
        std::vector<ZQDPrayer*> ours{prayer("Health", ann, g->id()), prayer("Work", bob, g->id()),
                                     prayer("Rain", nullptr, g->id())};
        // A prayer of a member but in another group: the body must leave it out.
        QVERIFY(prayer("Elsewhere", ann, other->id()));
        // Dee is no member, so the ticked ids tell the two sources apart: Dee comes from the
        // remembered list, Ann from the members. Bob is a member without an address and is not
        // ticked in either case.
        if (remembered)
            g->set_email({dee->id()});
        QVERIFY(m_zuvor.commit());
        std::string body = "Prayers for Home Group on " + date_now().format("%D") + "\n\n";
        for (ZQDPrayer* p : ours)
            body += "===================================\n" + m_zuvor.prayers().prayer_text(*p, false);
        auto v = show(g);
        QVERIFY(v);
        std::vector<int> listed;
        when_modal<ZQDPrayerEmailQt>([&](ZQDPrayerEmailQt* d) {
            listed = d->findChild<ZQTreeWidgetQt*>("emailList")->m_ticked.ids();
            PrayerTest::press(d, send ? "Save your" : "Throw away");
        });
        v->press("Email the prayers");
        QVERIFY(wait_for([] { return !QApplication::activeModalWidget(); }));
        const int expected = remembered ? dee->id() : ann->id();
        QCOMPARE(listed, std::vector<int>{expected});
        // When nothing was remembered, sending stores the ticked recipients in the group: the
        // first row starts without any and ends with Ann. In the cancelled row Dee was there from
        // the start and stays.
        QCOMPARE(group(g->id())->email(), std::vector<int>{expected});
        QCOMPARE(db()->undo_label(), std::string(send ? "Email Group" : "Fixture"));
        QCOMPARE(m_mail.urls.size(), send ? 1 : 0);
        if (!send)
            return;
        const QUrl link = m_mail.urls.front();
        // The link carries its text percent-encoded; full decoding brings back the spaces and line
        // breaks, so the values can be compared with plain text.
        const QUrlQuery query(link);
        QCOMPARE(query.queryItemValue("Subject", QUrl::FullyDecoded), QString("Home Group"));
        QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded), QString::fromStdString(body));
    }

    // A picked person joins, committed; one already a member, the list's
    // Close (a negative id) and an id of no person change nothing.
    void adding_members_data()
    {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<bool>("joins");
        QTest::newRow("a new member") << "Bob Jones" << true;
        QTest::newRow("already a member") << "Ann Smith" << false;
        QTest::newRow("no choice") << "" << false;
        QTest::newRow("no such person") << "?" << false;
    }
    void adding_members()
    {
        QFETCH(QString, pick);
        QFETCH(bool, joins);
        ZQDGroup* g = m_zuvor.add_group("Home Group");
        ZQDPerson* ann = member("Ann Smith", g);
        ZQDPerson* bob = member("Bob Jones", nullptr);
        QVERIFY(ann && bob && m_zuvor.commit());
        auto v = show(g);
        QVERIFY(v);
        bool listed = false;
        // The list is just checked for its select mode and closed. The choice goes to
        // person_selected directly, which also allows ids that no row of the list stands for.
        when_modal<ZQDPersonListQt>([&listed](ZQDPersonListQt* d) {
            listed = d->select_mode();
            d->reject();
        });
        QTest::mouseClick(v->view()->findChild<QPushButton*>("addButton"), Qt::LeftButton);
        QVERIFY(wait_for([&listed] { return listed && !QApplication::activeModalWidget(); }));
        // Stays -1 for an empty pick. "?" becomes 9999, an id that none of the people here has;
        // any other pick must name a person of the fixture, as the result of the search is used at
        // once.
        int id = -1;
        if (pick == "?")
            id = 9999;
        else if (!pick.isEmpty())
            id = db()->person_mgr().find_person_by_name(pick.toStdString())->id();
        static_cast<ZQDGroupViewQt*>(v->view())->person_selected(ZQId(id, -1, -1));
        // Ann is a member from the start, so the count is 1 until Bob makes it 2; picking Ann
        // again must not count her twice.
        QCOMPARE(db()->person_mgr().group_member_count(g->id()), joins ? 2 : 1);
        QCOMPARE(db()->undo_label(), std::string(joins ? "Add to Group" : "Fixture"));
        QCOMPARE(member_rows(v->view()).size(), joins ? 2 : 1);
        if (!joins)
            return;
        // Saved with the file.
        const int groupId = g->id();
        // The viewer works on the database that is about to be replaced, so it has to end first.
        // The group is found again by its id.
        v.reset();
        m_zuvor.db = m_zuvor.reopened();
        QVERIFY(m_zuvor.db);
        QCOMPARE(db()->person_mgr().group_member_count(groupId), 2);
    }

    // With everyone a member the add button goes straight to a new person.
    void everyone_a_member_adds_a_new_person()
    {
        ZQDGroup* g = m_zuvor.add_group("Home Group");
        QVERIFY(member("Ann Smith", g) && m_zuvor.commit());
        auto v = show(g);
        QVERIFY(v);
        bool editor = false;
        // Ann is the only person and already a member, so there is nobody left to list. The flag
        // is set by an entry editor and not by the person list.
        when_modal<ZQDEntryEditQt>([&editor](ZQDEntryEditQt* d) {
            editor = true;
            PrayerTest::press(d, "Throw away");
        });
        QTest::mouseClick(v->view()->findChild<QPushButton*>("addButton"), Qt::LeftButton);
        QVERIFY(wait_for([&editor] { return editor && !QApplication::activeModalWidget(); }));
    }

    // A finished group prayer closes the view; any other ending leaves it.
    void the_group_prayer_data()
    {
        QTest::addColumn<bool>("allPrayed");
        QTest::addColumn<std::vector<int>>("closings");
        QTest::newRow("all prayed") << true << std::vector<int>{ZQErrC_okFinished};
        QTest::newRow("some left") << false << std::vector<int>();
    }
    void the_group_prayer()
    {
        QFETCH(bool, allPrayed);
        QFETCH(std::vector<int>, closings);
        ZQDGroup* g = m_zuvor.add_group("Home Group");
        ZQDPerson* ann = member("Ann Smith", g);
        ZQDPrayer* p = prayer("Health", ann, g->id());
        QVERIFY(p);
        // Praying the type's full score leaves nothing open in the group. Without it the same
        // button ends the dialog with the prayer still open, and the view must stay.
        if (allPrayed)
            p->mark_prayed(m_type->max_score());
        QVERIFY(m_zuvor.commit());
        auto v = show(g);
        QVERIFY(v);
        // Starts as neither a real id nor the -1 for no group, so the comparison fails if the
        // dialog never came up.
        int group = -2;
        when_modal<ZQDGroupPrayerQt>([&group](ZQDGroupPrayerQt* d) {
            group = d->group_id();
            QTest::mouseClick(bar_button(d, "Finished praying."), Qt::LeftButton);
        });
        v->press("Start praying");
        QVERIFY(wait_for([] { return !QApplication::activeModalWidget(); }));
        QCOMPARE(group, g->id());
        // An expected empty list would match on the first try, so the view settles first and an
        // unwanted closing gets its chance to arrive.
        QVERIFY(v->settle());
        QTRY_COMPARE(v->closings, closings);
    }

    // The view's end clears the active group, whichever it is by then.
    void the_end_of_the_view_clears_the_active_group()
    {
        ZQDGroup* g = m_zuvor.add_group("Home Group");
        QVERIFY(g && m_zuvor.commit());
        auto v = show(g);
        QVERIFY(v);
        QCOMPARE(prayer_active_group(), g->id());
        // Stands for another group made active meanwhile. The view must clear it too, and not just
        // when its own id is still the active one.
        prayer_set_active_group(g->id() + 100);
        v.reset();
        QCOMPARE(prayer_active_group(), -1);
    }

    void picture_at_125()
    {
        // These are the two tests that save pictures. They are run again by name at the larger
        // scale, and a result of 0 means that the run passed.
        QCOMPARE(run_at_scale_125("members_with_counts_and_contact"), 0);
        QCOMPARE(run_at_scale_125("an_empty_group_deletes"), 0);
    }
};

QTEST_MAIN(TestDGroupView)
#include "tst_dgroupviewqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
