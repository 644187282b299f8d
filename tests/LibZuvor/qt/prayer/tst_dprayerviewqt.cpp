/*
 * Puts prayers into a real viewer, works their page with mouse clicks and typing, and checks the
 * widgets, the model and the undo label, which names the last commit. A test builds its prayers,
 * shortcuts and persons with the helpers, commits them, and calls show(). Showing a prayer is
 * itself a review with a commit of its own, so the fixture has to be committed beforehand for the
 * labels to tell the two apart. Opened contact links are read from the URL recorder and mail from
 * the e-mail dialog from MailRecorder. Shortcut buttons run their work after the click, so
 * settle_runs() comes before the checks on them.
 */
#include "tests/LibZuvor/qt/ViewerTest.h"
#include "tests/support/ZQUrlRecorder.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerEmailQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerViewQt.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QMenu>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QtTest/QtTest>

using namespace ZQTarvel;
using namespace ZQTarvel::PrayerTest;

// The mail program's stand-in.
class MailRecorder : public QObject
{
    Q_OBJECT
public:
    // In order of arrival. The recorder lasts for the whole run, so init() empties the list.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls this by the name "record" through the meta-object, so it has to
    // remain a slot of that name taking one QUrl.
    void record(const QUrl& url) { urls << url; }
};

namespace {

// A missing child gives null, and the warning puts its name into the test log. The default QWidget
// serves where just visibility matters; name a class to get at its own methods.
template <class W = QWidget>
W* part(QWidget* view, const char* name)
{
    W* w = view->findChild<W*>(name);
    if (!w)
        qWarning("no part %s", name);
    return w;
}
QString text_of(QWidget* view, const char* name)
{
    return part<QLabel>(view, name)->text();
}
// Sends the click straight to the button. For a shortcut button the effect is not there yet on
// return; settle_runs() has to follow.
void click(QWidget* view, const char* name)
{
    QTest::mouseClick(part<QPushButton>(view, name), Qt::LeftButton);
}
// The runs of the shortcut buttons wait for the click to finish.
void settle_runs()
{
    // Delivers what is waiting in the event queue, queued calls included. Without it a check would
    // look at the prayer before the shortcut had run.
    QCoreApplication::sendPostedEvents();
}

// The shortcut bar's buttons from left to right, "More" included.
QList<QPushButton*> shortcut_buttons(QWidget* view)
{
    // Walks the layout and not the child list, because the layout's order is the order on screen.
    // Items without a widget, or with another kind of widget, fail the cast and are left out.
    QList<QPushButton*> buttons;
    QLayout* layout = part<ZQButtonBoxQt>(view, "mButtonBox")->inner_layout();
    for (int i = 0; i < layout->count(); ++i)
        if (QPushButton* b = qobject_cast<QPushButton*>(layout->itemAt(i)->widget()))
            buttons << b;
    return buttons;
}
QStringList texts(const QList<QPushButton*>& buttons)
{
    QStringList t;
    for (QPushButton* b : buttons)
        t << b->text();
    return t;
}
// Compares with the text as the button holds it, where a '&' is doubled. The first match wins, and
// null means no such button, which shortcut_bar() uses to check that "More" is absent.
QPushButton* shortcut_button(QWidget* view, const QString& text)
{
    for (QPushButton* b : shortcut_buttons(view))
        if (b->text() == text)
            return b;
    return nullptr;
}
// Joins the day or time in column 0 and the title in column 1 with a space, as in "14:30:00
// Surgery".
QStringList history_rows(QWidget* view)
{
    QStringList rows;
    ZQTreeWidgetQt* list = part<ZQTreeWidgetQt>(view, "historyList");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0) + " " + list->topLevelItem(i)->text(1);
    return rows;
}

} // namespace

// One object runs all the tests. init() renews the database and the type for each, while m_home
// and m_mail last from the first test to the last.
class TestDPrayerView : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    ViewerZuvor m_zuvor;
    // A member and not a local, because the mailto handler set in initTestCase() refers to it
    // until cleanupTestCase().
    MailRecorder m_mail;
    // The type that prayer() and shortcut() fall back on when none is given. It belongs to the
    // current database and is replaced in init().
    ZQDPrayerType* m_type = nullptr;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    ZQPrayerMgr& prayers() const { return m_zuvor.prayers(); }
    // Made two days ago and left to the daily choice: not reviewed, prayed
    // or chosen today.
    ZQDPrayer* prayer(const std::string& title, ZQDPrayerType* type = nullptr)
    {
        // Returns null if the prayer cannot be created. The prayer is not committed here; the
        // caller does that once its fixture is complete.
        ZQDPrayer* p = nullptr;
        // The clock is moved back just for the creation, so the create time lies two days in the
        // past. It is reset before the status is looked at, so a failure does not leave the test
        // in the past.
        m_home.clock->set(days_ago(2, 10));
        const int status = prayers().new_prayer(p, (type ? type : m_type)->id());
        m_home.reset_clock();
        if (error_is_failure(status))
            return nullptr;
        p->set_summary(title);
        // Puts selection and count into a known state, so that what a test finds later was set by
        // the test or by the view.
        p->set_manual_selection(ZQDPrayer::Automatic, 0, false);
        p->set_prayer_count(0);
        return p;
    }
    // A tool tip as the user reads it: rich text is rendered, plain text shown as it is.
    static QString shown_tip(const QString& tip)
    {
        // Qt decides by mightBeRichText() as well whether a tip is rendered. An escaped angle
        // bracket in a rich tip comes back as the bracket, while a plain tip passes through
        // unchanged.
        return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
    }
    ZQDPrayerShortcut* shortcut(const std::string& name, ZQDPrayerType* type = nullptr)
    {
        // The description is built from the name, so a tip can be matched to its shortcut: "S1"
        // gives "What S1 does."
        ZQDPrayerShortcut* s = m_zuvor.add_shortcut(name, type ? type : m_type);
        if (s)
            s->set_description("What " + name + " does.");
        return s;
    }
    // The caller owns the result, and null means the entries could not be set. start counts from 0
    // into objects. The size is fixed before the entries go in, so the page is laid out for it
    // from the beginning.
    std::unique_ptr<ShownViewer> show(std::initializer_list<const ZQDBObject*> objects, int start = 0)
    {
        std::unique_ptr<ShownViewer> v(new ShownViewer);
        v->viewer->resize(453, 477);
        if (v->viewer->set_entries(db(), viewer_ids(objects), start, false) != ZQErrC_ok)
            return nullptr;
        return v;
    }
    // Null when the page on show is not a prayer's; update_shortcut_moves_on() uses this as a
    // check.
    static ZQDPrayerViewQt* view_of(const ShownViewer& v) { return qobject_cast<ZQDPrayerViewQt*>(v.view()); }
    // Makes an event under the prayer, or returns null on failure. Committing is left to the
    // caller.
    ZQDEvent* event_of(ZQDPrayer* p, const std::string& title, const ZQDate& start)
    {
        ZQDEvent* e = nullptr;
        if (error_is_failure(db()->event_mgr().create_event(p, e)))
            return nullptr;
        e->set_summary(title);
        // A copy of the start, moved on by 3600 seconds, so the event lasts an hour.
        ZQDate end = start;
        end.add(0, 3600, 0);
        e->set_time_slot(ZQDateSlot(start, end, true));
        return e;
    }
    // An update is a journal entry under the prayer. Its slot starts and ends at the same moment.
    ZQDJournal* update_of(ZQDPrayer* p, const std::string& title, const ZQDate& at)
    {
        ZQDJournal* j = nullptr;
        if (error_is_failure(db()->journal_mgr().create_journal(p, j)))
            return nullptr;
        j->set_summary(title);
        j->set_time_slot(ZQDateSlot(at, at, true));
        return j;
    }
    // Takes today at the given hour and steps back by days. A negative number goes forward:
    // days_ago(-7, 9) is nine o'clock a week from now.
    static ZQDate days_ago(int days, int hour)
    {
        ZQDate d = screen_test_at(hour);
        d.add(-days, 0, 0);
        return d;
    }
    // Counts the journal entries that the prayer reports as its updates, whether committed or not.
    int updates(const ZQDPrayer* p) const
    {
        ZQPtrArray<ZQDJournal> list;
        p->updates(list);
        return list.count();
    }
    // The label "Fixture" differs from the labels the view uses, so a later check on the undo
    // label shows whether the view committed something.
    bool commit() { return db()->write_session("Fixture") == ZQErrC_ok; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_dprayerviewqt"));
        QDesktopServices::setUrlHandler("mailto", &m_mail, "record");
    }
    // The handler applies to the whole process and points to m_mail, so it is taken out before
    // that object goes.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("mailto"); }
    void init()
    {
        QVERIFY(m_zuvor.start(m_home));
        test_install_url_recorder();
        m_mail.urls.clear();
        // Committed at once, so each test starts with a stored type and with no changes pending.
        m_type = m_zuvor.add_type("Family");
        QVERIFY(m_type && commit());
    }
    void cleanup() { QVERIFY(m_zuvor.end()); }

    // Every hand-over is a review, stored as "Prayer Review"; a due review
    // of an auto-selected prayer chooses it for today first.
    void hand_over_is_a_review_data()
    {
        QTest::addColumn<bool>("due");
        QTest::addColumn<bool>("autoSelected");
        QTest::addColumn<int>("choice");
        QTest::newRow("due and auto-selected: pray today") << true << true << int(ZQDPrayer::PrayToday);
        QTest::newRow("due, not selected") << true << false << int(ZQDPrayer::Automatic);
        QTest::newRow("not due, auto-selected") << false << true << int(ZQDPrayer::Automatic);
    }
    void hand_over_is_a_review()
    {
        QFETCH(bool, due);
        QFETCH(bool, autoSelected);
        QFETCH(int, choice);
        ZQDPrayer* p = prayer("Healing for Tom");
        QVERIFY(p);
        // A review is requested explicitly, so that the rows differ in being due and not in the
        // age of the prayer.
        if (due)
            p->request_review();
        if (autoSelected)
            prayers().auto_select(true, *p);
        // Must come before show(): the label checked below then has to stem from the hand-over to
        // the view.
        QVERIFY(commit());
        auto v = show({p});
        QVERIFY(v);
        QCOMPARE(v->page(), QString("prayerPage1"));
        QCOMPARE(db()->undo_label(), std::string("Prayer Review"));
        // An exact comparison works because the time comes from the test's clock.
        QVERIFY(p->last_review() == screen_test_now());
        QVERIFY(!p->needs_review());
        QCOMPARE(p->manual_selection(), choice);
        // Stored: the file read again has the review.
        const int id = p->id();
        // The viewer is taken down first. What the second database then reads is what was stored
        // by the hand-over, without help from the open page.
        v.reset();
        std::unique_ptr<ZQZuvor> back = m_zuvor.reopened();
        QVERIFY(back);
        const ZQDPrayer* again = back->prayer_mgr().find_prayer(id);
        QVERIFY(again && again->last_review() == screen_test_now());
        QCOMPARE(again->manual_selection(), choice);
        QCOMPARE(back->close(), ZQErrC_ok);
    }

    // Two prayers walked with next use the pair's two pages, each reviewed.
    void viewer_walks_the_pair()
    {
        ZQDPrayer* a = prayer("A");
        ZQDPrayer* b = prayer("B");
        QVERIFY(a && b && commit());
        auto v = show({a, b});
        QVERIFY(v);
        QCOMPARE(v->page(), QString("prayerPage1"));
        QCOMPARE(text_of(v->view(), "summaryField"), QString("A"));
        // Being on the viewer's list is not enough: B is reviewed when it is shown, not when the
        // list is set.
        QVERIFY(b->last_review() < screen_test_now());
        v->press("Go to the next");
        QVERIFY(v->settle());
        QCOMPARE(v->page(), QString("prayerPage2"));
        QCOMPARE(text_of(v->view(), "summaryField"), QString("B"));
        QVERIFY(b->last_review() == screen_test_now());
        // The label starts with the place in the list, here the second of two, followed by the
        // create time in the "%c" format.
        QCOMPARE(text_of(v->view(), "creationLabel"),
                 QString::fromStdString("2/2  Created: " + b->create_time().format("%c")));
    }

    void creation_label_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("position");
        QTest::newRow("one of one") << 1 << 0 << "1/1";
        // start counts from 0 and the label from 1, so index 2 of 12 reads "3/12".
        QTest::newRow("third of twelve") << 12 << 2 << "3/12";
    }
    void creation_label()
    {
        QFETCH(int, count);
        QFETCH(int, start);
        QFETCH(QString, position);
        ZQIdList ids;
        for (int i = 0; i < count; ++i) {
            ZQDPrayer* p = prayer("P" + std::to_string(i));
            QVERIFY(p);
            ids.append(ZQId(p->id(), -1, -1));
        }
        QVERIFY(commit());
        // Built directly and not through show(), because the ids come from a loop and show() takes
        // a fixed list.
        ShownViewer v;
        QCOMPARE(v.viewer->set_entries(db(), ids, start, false), ZQErrC_ok);
        const ZQDPrayer* shown = prayers().find_prayer(ids.at(start).m_id);
        // Makes sure there is a real time to compare, so that the label is not matched against the
        // text of an invalid date.
        QVERIFY(shown->create_time().is_valid());
        QCOMPARE(text_of(v.view(), "creationLabel"),
                 position + QString::fromStdString("  Created: " + shown->create_time().format("%c")));
    }

    // The count shows only for a prayer chosen today; its label by the count.
    void count_and_its_label_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("label");
        QTest::newRow("not chosen") << false << 0 << "";
        // 0 takes the singular just as 1 does. The plural from 2 on starts with a space that
        // belongs to the label's text, and the comparison is exact.
        QTest::newRow("chosen, 0") << true << 0 << "time today.";
        QTest::newRow("chosen, 1") << true << 1 << "time today.";
        QTest::newRow("chosen, 2") << true << 2 << " times today.";
    }
    void count_and_its_label()
    {
        QFETCH(bool, chosen);
        QFETCH(int, count);
        QFETCH(QString, label);
        ZQDPrayer* p = prayer("Work");
        QVERIFY(p);
        if (chosen)
            prayers().set_pray_today(ZQDPrayer::PrayToday, *p);
        p->set_prayer_count(count);
        QVERIFY(commit());
        auto v = show({p});
        QVERIFY(v);
        QWidget* view = v->view();
        QCheckBox* box = part<QCheckBox>(view, "prayCheckbox");
        QCOMPARE(box->isChecked(), chosen);
        // Compared with the model's own text, so the wording can change there without touching
        // this test.
        QCOMPARE(box->text(), QString::fromStdString(p->status_text()));
        QCOMPARE(part(view, "countField")->isVisible(), chosen);
        QCOMPARE(part(view, "countLabel")->isVisible(), chosen);
        // Count and label are hidden for a prayer not chosen today, so their texts are not
        // checked.
        if (!chosen)
            return;
        QCOMPARE(text_of(view, "countLabel"), label);
        QCOMPARE(field(view, "countField")->text(), QString::number(count));
    }

    // A typed count is stored at once; an emptied field means once.
    void typed_count_is_stored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("label");
        QTest::newRow("three") << "3" << 3 << " times today.";
        QTest::newRow("emptied") << "" << 1 << "time today.";
        // The refused letter leaves the field empty, so this ends like the row before it: a count
        // of 1.
        QTest::newRow("letters are refused") << "x" << 1 << "time today.";
    }
    void typed_count_is_stored()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(QString, label);
        ZQDPrayer* p = prayer("Work");
        QVERIFY(p);
        prayers().set_pray_today(ZQDPrayer::PrayToday, *p);
        // Starts from 2, which none of the rows store, so each row has to bring about a change.
        p->set_prayer_count(2);
        QVERIFY(commit());
        auto v = show({p});
        QVERIFY(v);
        retype(field(v->view(), "countField"), typed);
        QCOMPARE(p->prayer_count(), stored);
        QCOMPARE(text_of(v->view(), "countLabel"), label);
        // The commit is there without leaving the field or closing the page.
        QCOMPARE(db()->undo_label(), std::string("Set Prayer Count"));
    }

    // Open events earliest first, updates latest first, then completed
    // events; today's entries by their time, others by their day.
    void history_in_its_order()
    {
        ZQDPrayer* p = prayer("Healing for Tom");
        QVERIFY(p);
        // The view is opened before the prayer has a history, to see the empty list hidden. The
        // refresh further down then has to bring the list up.
        auto v = show({p});
        QVERIFY(v);
        QVERIFY(!part(v->view(), "historyList")->isVisible());
        ZQDEvent* later = event_of(p, "Surgery", screen_test_at(14, 30));
        ZQDEvent* earlier = event_of(p, "Scan", days_ago(1, 9));
        ZQDEvent* done = event_of(p, "Blood test", days_ago(3, 9));
        // A completion of 100 percent makes the event a completed one, which moves it to the end
        // of the list.
        done->duration_pair().orig.set_percent(100.0);
        update_of(p, "Older news", days_ago(2, 8));
        update_of(p, "Today's news", screen_test_at(8, 15));
        QVERIFY(later && earlier && commit());
        QCOMPARE(v->viewer->do_update_display(), ZQErrC_ok);
        QVERIFY(part(v->view(), "historyList")->isVisible());
        // "%F" gives the date as year-month-day and "%T" the time with seconds, matching the two
        // kinds of first column.
        const auto day = [](const ZQDate& d) { return QString::fromStdString(d.format("%F")); };
        const auto time = [](const ZQDate& d) { return QString::fromStdString(d.format("%T")); };
        // Yesterday's Scan comes before Surgery at 14:30 today. The updates follow, 8:15 today
        // before the one from two days ago. Blood test is the oldest but stands last, because it
        // is completed.
        QCOMPARE(history_rows(v->view()),
                 QStringList({day(days_ago(1, 9)) + " Scan", time(screen_test_at(14, 30)) + " Surgery",
                              time(screen_test_at(8, 15)) + " Today's news", day(days_ago(2, 8)) + " Older news",
                              day(days_ago(3, 9)) + " Blood test"}));
        // A row shows its entry.
        ZQTreeWidgetQt* list = part<ZQTreeWidgetQt>(v->view(), "historyList");
        // Clicks go to the viewport, since the rows are drawn there and visualItemRect() gives its
        // coordinates. Row 1 is Surgery, the event in later.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->topLevelItem(1)).center());
        QVERIFY(v->settle());
        QCOMPARE(v->viewer->shown_entry(), static_cast<ZQDEntry*>(later));
        QCOMPARE(v->page(), QString("eventPage1"));
    }

    // -1 and +1 on an urgency or on a repeat's interval; one is the least,
    // and there nothing changes.
    void urgency_buttons_data()
    {
        // An interval of 0 marks the rows about urgency. In the other rows the urgency is not
        // used, and after holds the interval as a double.
        QTest::addColumn<int>("interval");
        QTest::addColumn<double>("urgency");
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("after");
        QTest::addColumn<QString>("undo");
        QTest::newRow("urgency +1") << 0 << 5.0 << "addButton" << 6.0 << "Raise Urgency";
        QTest::newRow("urgency -1") << 0 << 5.0 << "subtractButton" << 4.0 << "Lower Urgency";
        // The step is not cut short at one: 1.5 - 1 gives 0.5, while the next row, starting at 1,
        // stays where it is.
        QTest::newRow("urgency 1.5 -1") << 0 << 1.5 << "subtractButton" << 0.5 << "Lower Urgency";
        // No change means no commit either, so the label is still the one left by showing the
        // prayer.
        QTest::newRow("urgency 1 -1: no change") << 0 << 1.0 << "subtractButton" << 1.0 << "Prayer Review";
        QTest::newRow("interval 2 -1") << 2 << 0.0 << "subtractButton" << 1.0 << "Lower Urgency";
        QTest::newRow("interval 1 -1: no change") << 1 << 0.0 << "subtractButton" << 1.0 << "Prayer Review";
        QTest::newRow("interval 1 +1") << 1 << 0.0 << "addButton" << 2.0 << "Raise Urgency";
    }
    void urgency_buttons()
    {
        QFETCH(int, interval);
        QFETCH(double, urgency);
        QFETCH(QString, button);
        QFETCH(double, after);
        QFETCH(QString, undo);
        ZQDPrayer* p = prayer("Work");
        QVERIFY(p);
        ZQDPrayerSchedule& s = p->schedule_for_edit();
        // A repeat by days makes the buttons work on the interval; without one they work on the
        // urgency. The caption checked below names which of the two it is.
        if (interval > 0) {
            s.repeat().set_type(ZQDateRepeat::Days);
            s.repeat().set_interval(interval);
        } else {
            s.set_urgency(urgency);
        }
        QVERIFY(commit());
        auto v = show({p});
        QVERIFY(v);
        QCOMPARE(text_of(v->view(), "scheduleLabel"), QString(interval > 0 ? "Schedule" : "Urgency"));
        // The byte array is a temporary that lives until the call is over, so its data may be
        // passed on.
        click(v->view(), button.toLatin1().constData());
        if (interval > 0)
            QCOMPARE(double(p->schedule().repeat().interval()), after);
        else
            QCOMPARE(p->schedule().urgency(), after);
        QCOMPARE(QString::fromStdString(db()->undo_label()), undo);
        // The field must follow the change at once; its text comes from the schedule's own
        // description.
        QCOMPARE(text_of(v->view(), "scheduleField"), QString::fromStdString(p->schedule().describe()));
    }

    void pray_checkbox_chooses_today()
    {
        ZQDPrayer* p = prayer("Work");
        QVERIFY(p && commit());
        auto v = show({p});
        QVERIFY(v);
        QCheckBox* box = part<QCheckBox>(v->view(), "prayCheckbox");
        QVERIFY(!box->isChecked());
        // Aims near the left edge at half height, where the indicator is. The centre of a wide
        // check box can lie beyond the part that reacts.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        QCOMPARE(p->manual_selection(), int(ZQDPrayer::PrayToday));
        QCOMPARE(db()->undo_label(), std::string("Pray Today"));
        QVERIFY(box->isChecked());
        QVERIFY(part(v->view(), "countField")->isVisible());
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        // The second click does not return to the automatic choice. It sets an explicit "no" for
        // today, with a label and a text of its own.
        QCOMPARE(p->manual_selection(), int(ZQDPrayer::DontPrayToday));
        QCOMPARE(db()->undo_label(), std::string("Don't Pray Today"));
        QCOMPARE(box->text(), QString("Will NOT pray today "));
        QVERIFY(!part(v->view(), "countField")->isVisible());
    }

    // Summary, type, person and details are shown as they are, never as markup.
    void data_is_shown_as_plain_text()
    {
        const std::string markup = "<b>Tom</b> &amp; <a href=\"x\">link</a>";
        ZQDPrayerType* type = m_zuvor.add_type("<i>Family</i>");
        ZQDPerson* person = m_zuvor.add_person("<u>Ann</u>");
        ZQDPrayer* p = prayer(markup, type);
        QVERIFY(p && person);
        p->set_person(person->id());
        p->set_text("<h1>Big</h1><img src=\"file:///etc/passwd\">");
        QVERIFY(commit());
        auto v = show({p});
        QVERIFY(v);
        // A label left to choose by itself would render text that looks like markup, so the plain
        // format is checked as well as the contents.
        for (const char* name : {"summaryField", "typeField", "personField", "scheduleField"})
            QCOMPARE(part<QLabel>(v->view(), name)->textFormat(), Qt::PlainText);
        QCOMPARE(text_of(v->view(), "summaryField"), QString::fromStdString(markup));
        QCOMPARE(text_of(v->view(), "typeField"), QString("<i>Family</i>"));
        QCOMPARE(text_of(v->view(), "personField"), QString("<u>Ann</u>"));
        QTextBrowser* details = part<QTextBrowser>(v->view(), "detailsField");
        // Getting the source back unchanged shows that the browser did not parse it; parsed tags
        // would be missing from the plain text.
        QCOMPARE(details->toPlainText(), QString("<h1>Big</h1><img src=\"file:///etc/passwd\">"));
        // In the HTML the brackets are escaped, so a heading tag here would mean that the details
        // were taken as markup.
        QVERIFY(!details->toHtml().contains("<h1"));
    }

    // The contact link: web and mail open at once, any other scheme only
    // after a question that shows it; no link, no button.
    void contact_link_data()
    {
        // An empty answer means that no question may come up. The mail and web links carry the
        // Details mark, which is replaced by the prayer's summary.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("mail") << "mailto:ann@example.org?subject=$<Details>"
                              << "" << true;
        QTest::newRow("web") << "https://example.org/ann?about=$<Details>"
                             << "" << true;
        QTest::newRow("telephone, yes") << "tel:+441234567"
                                        << "Yes" << true;
        QTest::newRow("telephone, no") << "tel:+441234567"
                                       << "No" << false;
    }
    void contact_link()
    {
        QFETCH(QString, link);
        QFETCH(QString, answer);
        QFETCH(bool, opened);
        ZQDPerson* person = m_zuvor.add_person("Ann Smith");
        // The '&' and the '#' are there on purpose: unencoded, the first would split the query and
        // the second would begin a fragment.
        ZQDPrayer* p = prayer("Tom & Jo #1");
        QVERIFY(person && p);
        p->set_person(person->id());
        QVERIFY(commit());
        auto v = show({p});
        QVERIFY(v);
        // The person has no link yet, so the button is hidden. The link is set afterwards, and the
        // refresh has to bring the button up.
        QVERIFY(!part(v->view(), "urlButton")->isVisible());
        person->set_contact_url(link.toStdString());
        QCOMPARE(v->viewer->do_update_display(), ZQErrC_ok);
        QVERIFY(part(v->view(), "urlButton")->isVisible());
        // The answer is arranged ahead of the click, because the question comes up while the click
        // is being handled.
        QuestionSeen seen;
        if (!answer.isEmpty())
            answer_question(seen, answer);
        click(v->view(), "urlButton");
        // Works both ways: a telephone link must ask, and web or mail must not.
        QCOMPARE(seen.asked, !answer.isEmpty());
        if (seen.asked)
            QVERIFY2(seen.text.contains("tel:+441234567"), qPrintable(seen.text));
        QCOMPARE(test_opened_urls().size(), opened ? size_t(1) : size_t(0));
        if (!opened)
            return;
        const QUrl url(QString::fromStdString(test_opened_urls().front()));
        QCOMPARE(url.scheme(), link.section(':', 0, 0));
        // The summary went in as one encoded value.
        if (link.contains("$<Details>"))
            QCOMPARE(QUrlQuery(url).queryItems(QUrl::FullyDecoded).size(), 1);
        // Decoding gives the summary back whole, with its '&' and '#'.
        if (link.contains("$<Details>"))
            QCOMPARE(QUrlQuery(url).queryItems(QUrl::FullyDecoded).front().second, QString("Tom & Jo #1"));
    }

    // Red after news only with recipients; flat again once pressed; a
    // cancelled e-mail keeps the recipients, Ok stores the ticked ones.
    void email_button_after_news_data()
    {
        // news names the button to press, with "edit" for the page's edit button and an empty text
        // for none.
        QTest::addColumn<bool>("recipients");
        QTest::addColumn<QString>("news");
        QTest::addColumn<bool>("red");
        QTest::newRow("update, no recipients") << false << "addJournalButton" << false;
        QTest::newRow("update, recipients") << true << "addJournalButton" << true;
        QTest::newRow("event, recipients") << true << "addEventButton" << true;
        QTest::newRow("edit, recipients") << true << "edit" << true;
        QTest::newRow("no news, recipients") << true << "" << false;
    }
    void email_button_after_news()
    {
        QFETCH(bool, recipients);
        QFETCH(QString, news);
        QFETCH(bool, red);
        ZQDPerson* ann = m_zuvor.add_person("Ann Smith");
        ZQDPerson* bob = m_zuvor.add_person("Bob Jones");
        ann->set_email("ann@example.org");
        bob->set_email("bob@example.org");
        ZQDPrayer* p = prayer("Healing for Tom");
        QVERIFY(p);
        if (recipients)
            p->set_email_ids({ann->id()});
        QVERIFY(commit());
        auto v = show({p});
        QVERIFY(v);
        QPushButton* email = part<QPushButton>(v->view(), "emailButton");
        // Having recipients is not enough to turn the button red; the page starts with it flat.
        QVERIFY(email->isFlat());
        if (!news.isEmpty()) {
            // The editor is cancelled in each row that opens it. The red button thus follows from
            // having been in the editor, not from a stored entry.
            when_modal<ZQDEntryEditQt>([](ZQDEntryEditQt* d) { cancel(d); });
            if (news == "edit")
                QTest::mouseClick(view_button(v->view(), "Edit this prayer."), Qt::LeftButton);
            else
                click(v->view(), news.toLatin1().constData());
            // The editor must be gone before the button is judged and clicked.
            QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        }
        QCOMPARE(!email->isFlat(), red);
        // Flatness and colour are checked separately, and both have to agree with the row.
        QCOMPARE(email->styleSheet().contains("background-color: red;"), red);
        // Cancelled: the recipients stay, and the button is flat.
        const std::vector<int> before = p->email_ids();
        // Cancelling must not touch the recipients or send anything, yet it flattens the button,
        // since pressing it was enough.
        when_modal<ZQDPrayerEmailQt>([](ZQDPrayerEmailQt* d) { cancel(d); });
        click(v->view(), "emailButton");
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        QCOMPARE(p->email_ids(), before);
        QVERIFY(email->isFlat());
        QVERIFY(m_mail.urls.isEmpty());
        // Ok: Bob ticked too, stored under a name of its own, and mailed.
        when_modal<ZQDPrayerEmailQt>([](ZQDPrayerEmailQt* d) {
            // Column 1 holds the name and the click lands in column 0 of that row. Only Bob's row
            // is clicked; Ann stays as the stored recipients have her.
            ZQTreeWidgetQt* list = d->findChild<ZQTreeWidgetQt*>("emailList");
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(1) == "Bob Jones")
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      list->visualRect(list->model()->index(i, 0)).center());
            ok(d);
        });
        click(v->view(), "emailButton");
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        // Expected are the earlier recipients with Bob added at the end: Ann and Bob where Ann was
        // stored before, otherwise Bob alone.
        std::vector<int> after = before;
        after.push_back(bob->id());
        QCOMPARE(p->email_ids(), after);
        QCOMPARE(db()->undo_label(), std::string("Set Email Recipients"));
        QCOMPARE(m_mail.urls.size(), 1);
        QCOMPARE(QUrlQuery(m_mail.urls.front()).queryItemValue("Subject"), QString("Prayer Point"));
        QVERIFY(email->isFlat());
    }

    // One click focuses for the set days; a second click soon after picks
    // the end by hand; a click once that moment has passed ends the focus.
    void focus_button_three_ways()
    {
        ZQDPrayer* p = prayer("Work");
        QVERIFY(p && commit());
        auto v = show({p});
        QVERIFY(v);
        QPushButton* button = part<QPushButton>(v->view(), "focusButton");
        // The view's timer decides whether a second click still counts as soon. The interval set
        // below, 24 * 3600 * 1000 = 86400000 ms, is a day, and it is set before the first click
        // starts the timer.
        QTimer* soon = v->view()->findChild<QTimer*>("focusTimer");
        QVERIFY(soon);
        // The second click must come while the first is recent, however busy the machine.
        soon->setInterval(24 * 3600 * 1000);
        QVERIFY(!button->isChecked());
        click(v->view(), "focusButton");
        ZQDate end;
        // Asks the model for the end it would set now, so the number of days is not repeated here.
        prayers().focus_end(end);
        QVERIFY(p->focus() == end);
        QVERIFY(p->is_focused());
        QVERIFY(button->isChecked());
        QCOMPARE(db()->undo_label(), std::string("Focus Prayer"));
        bool picked = false;
        // The picker is rejected: the second click has to open it, but the focus keeps the end
        // that the first click gave.
        when_modal<ZQDateTimeSelectQt>([&picked](ZQDateTimeSelectQt* d) {
            picked = true;
            d->reject();
        });
        click(v->view(), "focusButton");
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        QVERIFY(picked);
        QVERIFY(button->isChecked());
        QVERIFY(p->focus() == end);
        // The moment passes.
        soon->stop();
        // With the timer stopped this is no longer the second of two quick clicks, so it ends the
        // focus and opens no picker.
        click(v->view(), "focusButton");
        QVERIFY(!p->is_focused());
        QVERIFY(!button->isChecked());
        QCOMPARE(db()->undo_label(), std::string("End Focus"));
    }

    void contact_and_person_buttons()
    {
        ZQDPerson* person = m_zuvor.add_person("Ann Smith");
        ZQDPrayer* p = prayer("Work");
        QVERIFY(person && p);
        p->set_person(person->id());
        QVERIFY(commit());
        auto v = show({p});
        QVERIFY(v);
        QCOMPARE(text_of(v->view(), "personField"), QString("Ann Smith"));
        click(v->view(), "contactButton");
        QVERIFY(p->contact());
        QCOMPARE(db()->undo_label(), std::string("Set Contact"));
        // The person is not on the list given to show(), and the viewer must go to its page all
        // the same.
        click(v->view(), "goPersonButton");
        QVERIFY(v->settle());
        QCOMPARE(v->viewer->shown_entry(), static_cast<ZQDEntry*>(person));
        QCOMPARE(v->page(), QString("personPage1"));
    }

    // A description is the user's text: markup in it shows as written, in the
    // buttons' and in the menu's tool tips.
    void shortcut_tips_show_the_description_as_written()
    {
        const std::string written = "Thank <b>God</b> & note it <i>today</i>";
        // Five shortcuts are needed to test both places: the first buttons and the menu under
        // "More". The description set here replaces the one from shortcut().
        for (int i = 1; i <= 5; ++i) {
            ZQDPrayerShortcut* s = shortcut("S" + std::to_string(i));
            QVERIFY(s);
            s->set_description(written);
        }
        ZQDPrayer* p = prayer("Work");
        QVERIFY(p && commit());
        auto v = show({p});
        QVERIFY(v);
        const QList<QPushButton*> shown = shortcut_buttons(v->view());
        QVERIFY(!shown.isEmpty());
        const QString tip = shown_tip(shown.front()->toolTip());
        QVERIFY2(tip.startsWith(QString::fromStdString(written)), qPrintable(tip));
        // On a button the key sequence follows the description in brackets. The menu entry's tip,
        // compared whole below, has the description alone.
        QVERIFY2(tip.contains("(") && tip.contains("Shift+M"), qPrintable(tip));
        QPushButton* moreButton = shortcut_button(v->view(), "More");
        QVERIFY(moreButton);
        QCOMPARE(shown_tip(moreButton->menu()->actions().back()->toolTip()), QString::fromStdString(written));
    }

    // None hides the bar; four give four buttons; five give three and
    // "More" with the fourth and fifth.
    void shortcut_bar_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("more");
        QTest::newRow("none") << 0 << QStringList() << QStringList();
        QTest::newRow("four") << 4 << QStringList({"S1", "S2", "S3", "S4"}) << QStringList();
        // "More" takes the fourth place, so the fourth shortcut moves into the menu together with
        // the fifth.
        QTest::newRow("five") << 5 << QStringList({"S1", "S2", "S3", "More"}) << QStringList({"S4", "S5"});
    }
    void shortcut_bar()
    {
        QFETCH(int, count);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, more);
        for (int i = 1; i <= count; ++i)
            QVERIFY(shortcut("S" + std::to_string(i)));
        ZQDPrayer* p = prayer("Work");
        QVERIFY(p && commit());
        auto v = show({p});
        QVERIFY(v);
        // With no shortcuts the bar as a whole is hidden, not just empty.
        QCOMPARE(part(v->view(), "mButtonBox")->isVisible(), count > 0);
        const QList<QPushButton*> shown = shortcut_buttons(v->view());
        QCOMPARE(texts(shown), buttons);
        if (count > 0)
            QVERIFY(shown_tip(shown.front()->toolTip()).startsWith("What S1 does."));
        QPushButton* moreButton = shortcut_button(v->view(), "More");
        QCOMPARE(moreButton != nullptr, !more.isEmpty());
        // Up to four shortcuts there is no menu, and the rest does not apply.
        if (!moreButton)
            return;
        QCOMPARE(moreButton->toolTip(), QString("More shortcuts..."));
        QStringList entries;
        for (QAction* a : moreButton->menu()->actions())
            entries << a->text();
        QCOMPARE(entries, more);
        QCOMPARE(shown_tip(moreButton->menu()->actions().back()->toolTip()), QString("What S5 does."));
        // The menu's entry runs its shortcut.
        prayers()
            .find_shortcut(prayers().prayer_shortcut_choices(p->id()).id_at(4).m_id)
            ->set_manual_prayer(ZQDPrayerShortcut::PrayToday);
        // Triggers the entry without opening the menu. Index 4 above is the fifth shortcut, S5. It
        // was set to PrayToday after the page was built, so the run must read the shortcut as it
        // is now.
        moreButton->menu()->actions().back()->trigger();
        settle_runs();
        QCOMPARE(p->manual_selection(), int(ZQDPrayer::PrayToday));
        QCOMPARE(db()->undo_label(), std::string("Apply Shortcut"));
    }

    // Shift+M, then the name's first letter; a '&' in a name is shown as one.
    void shortcut_keys()
    {
        QVERIFY(shortcut("Praise"));
        QVERIFY(shortcut("Tom & Jo"));
        ZQDPrayer* p = prayer("Work");
        QVERIFY(p && commit());
        auto v = show({p});
        QVERIFY(v);
        const QList<QPushButton*> shown = shortcut_buttons(v->view());
        QCOMPARE(shown.size(), 2);
        // One sequence of two strokes: Shift+M first, then the letter by itself.
        QCOMPARE(shown[0]->shortcut(), QKeySequence(Qt::SHIFT + Qt::Key_M, Qt::Key_P));
        QCOMPARE(shown[1]->shortcut(), QKeySequence(Qt::SHIFT + Qt::Key_M, Qt::Key_T));
        // A single '&' in a button's text marks the next letter as its key, so the name's own is
        // doubled to be seen.
        QCOMPARE(shown[1]->text(), QString("Tom && Jo"));
        // Index 1 is the second shortcut, "Tom & Jo". Its count of 3 shows afterwards that this
        // one ran.
        prayers().find_shortcut(prayers().prayer_shortcut_choices(p->id()).id_at(1).m_id)->set_prayer_count(3);
        QTest::mouseClick(shown[1], Qt::LeftButton);
        settle_runs();
        QCOMPARE(p->prayer_count(), 3);
    }

    // Two of one name both run the first; a button whose shortcut was
    // renamed or deleted since does nothing.
    void shortcut_found_by_name_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("count");
        // Pressing the second button gives 4, the first shortcut's count, and not 7, because the
        // name is looked up and the first match is taken.
        QTest::newRow("the second of two names runs the first") << "" << 1 << 4;
        QTest::newRow("renamed") << "rename" << 0 << 0;
        QTest::newRow("deleted") << "delete" << 0 << 0;
    }
    void shortcut_found_by_name()
    {
        QFETCH(QString, change);
        QFETCH(int, pressed);
        QFETCH(int, count);
        ZQDPrayerShortcut* first = shortcut("Again");
        ZQDPrayerShortcut* second = shortcut("Again");
        QVERIFY(first && second);
        // The counts differ, so the prayer's count tells which shortcut ran; 0 means neither.
        first->set_prayer_count(4);
        second->set_prayer_count(7);
        ZQDPrayer* p = prayer("Work");
        QVERIFY(p && commit());
        auto v = show({p});
        QVERIFY(v);
        const QList<QPushButton*> shown = shortcut_buttons(v->view());
        QCOMPARE(shown.size(), 2);
        // Both are renamed, and below both are deleted, because one left with the name "Again"
        // would still be found.
        if (change == "rename") {
            first->set_name("Renamed");
            second->set_name("Renamed too");
            QVERIFY(commit());
        }
        if (change == "delete") {
            QCOMPARE(prayers().delete_shortcut(first->id(), m_type->id()), ZQErrC_ok);
            QCOMPARE(prayers().delete_shortcut(second->id(), m_type->id()), ZQErrC_ok);
        }
        // Taken after the changes and just before the click, so an equal label afterwards means
        // the click committed nothing.
        const std::string undo = db()->undo_label();
        QTest::mouseClick(shown[pressed], Qt::LeftButton);
        settle_runs();
        QCOMPARE(p->prayer_count(), count);
        if (count == 0)
            QCOMPARE(db()->undo_label(), undo);
    }

    // A shortcut with no details, update or next stays, refreshed, and puts
    // the type's prayers now due for review on the viewer's list.
    void plain_shortcut_stays_and_queues_reviews()
    {
        ZQDPrayerShortcut* s = shortcut("Pray");
        QVERIFY(s);
        s->set_manual_prayer(ZQDPrayerShortcut::PrayToday);
        ZQDPrayer* a = prayer("A");
        ZQDPrayer* due = prayer("Due");
        // A due prayer of another type, which must stay off the list.
        ZQDPrayerType* other = m_zuvor.add_type("Other");
        ZQDPrayer* elsewhere = prayer("Other type", other);
        QVERIFY(a && due && elsewhere);
        QVERIFY(commit());
        auto v = show({a});
        QVERIFY(v);
        // The reviews are requested with the page already up, so the viewer starts with A alone
        // and the shortcut's run has to add to the list.
        due->request_review();
        elsewhere->request_review();
        QVERIFY(commit());
        QTest::mouseClick(shortcut_button(v->view(), "Pray"), Qt::LeftButton);
        settle_runs();
        QVERIFY(v->settle());
        QCOMPARE(v->viewer->shown_entry(), static_cast<ZQDEntry*>(a));
        QCOMPARE(a->manual_selection(), int(ZQDPrayer::PrayToday));
        QVERIFY(part<QCheckBox>(v->view(), "prayCheckbox")->isChecked());
        // The prayer on show keeps its place, and the due one of the same type goes behind it.
        QCOMPARE(v->viewer->entry_list().ids(), std::vector<int>({a->id(), due->id()}));
        // The viewer must not have closed on the way.
        QVERIFY(v->closings.empty());
    }

    // With an update and go-next the view moves on when the update editor
    // closes, saved or cancelled.
    void update_shortcut_moves_on_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    // The shortcut opens the update editor and moves to the next prayer when that closes, so there
    // must be a second prayer to go to.
    void update_shortcut_moves_on()
    {
        QFETCH(bool, save);
        ZQDPrayerShortcut* s = shortcut("News");
        QVERIFY(s);
        s->set_add_update(true);
        s->set_go_next(true);
        ZQDPrayer* a = prayer("A");
        ZQDPrayer* b = prayer("B");
        QVERIFY(a && b && commit());
        auto v = show({a, b});
        QVERIFY(v);
        QString prompt;
        when_modal<ZQDEntryEditQt>([save, &prompt](ZQDEntryEditQt* d) {
            // The prompt is read as a property, which works without knowing the widget's class. If
            // the field is missing, prompt stays empty and the comparison below fails.
            if (QWidget* details = d->findChild<QWidget*>("entryDetails"))
                prompt = details->property("placeholderText").toString();
            if (save)
                ok(d);
            else
                cancel(d);
        });
        QTest::mouseClick(shortcut_button(v->view(), "News"), Qt::LeftButton);
        settle_runs();
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        QVERIFY(v->settle());
        QCOMPARE(prompt, QString("Enter an update for \"A\"."));
        // Only a saved editor leaves an update on A; the move to B follows in both rows.
        QCOMPARE(updates(a), save ? 1 : 0);
        QCOMPARE(v->viewer->shown_entry(), static_cast<ZQDEntry*>(b));
        QCOMPARE(v->page(), QString("prayerPage2"));
        QVERIFY(view_of(*v));
    }

    // A shortcut that edits the details opens the entry editor on the prayer.
    void details_shortcut_opens_the_editor()
    {
        ZQDPrayerShortcut* s = shortcut("Details");
        QVERIFY(s);
        s->set_edit_details(true);
        ZQDPerson* ann = m_zuvor.add_person("Ann Smith");
        ann->set_email("ann@example.org");
        ZQDPrayer* p = prayer("A");
        QVERIFY(p);
        // With a recipient stored, opening the editor must also set the e-mail reminder, as the
        // last two checks confirm.
        p->set_email_ids({ann->id()});
        QVERIFY(commit());
        auto v = show({p});
        QVERIFY(v);
        ZQDEntry* edited = nullptr;
        when_modal<ZQDEntryEditQt>([&edited](ZQDEntryEditQt* d) {
            // Records which entry the editor was opened on; the comparison waits until the dialog
            // is gone.
            edited = d->entry();
            cancel(d);
        });
        QTest::mouseClick(shortcut_button(v->view(), "Details"), Qt::LeftButton);
        settle_runs();
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        QCOMPARE(edited, static_cast<ZQDEntry*>(p));
        // The reminder is set although the editor was cancelled, and the button shows it by no
        // longer being flat.
        QVERIFY(view_of(*v)->email_reminder());
        QVERIFY(!part<QPushButton>(v->view(), "emailButton")->isFlat());
    }

    void picture()
    {
        ZQDPerson* ann = m_zuvor.add_person("Ann Smith");
        ZQDPrayer* p = prayer("Healing for Tom after the operation");
        QVERIFY(ann && p);
        p->set_person(ann->id());
        p->set_text("The surgery went well; pray for a quick recovery and for the family at home.");
        prayers().set_pray_today(ZQDPrayer::PrayToday, *p);
        p->set_prayer_count(2);
        // Five names, so the picture shows three buttons and "More".
        for (const char* name : {"Pray", "Update", "Later", "Answered", "Next"})
            QVERIFY(shortcut(name));
        event_of(p, "Surgery", screen_test_at(14, 30));
        // The negative number puts this event a week ahead.
        event_of(p, "Check-up", days_ago(-7, 9));
        update_of(p, "Out of hospital", screen_test_at(8, 15));
        update_of(p, "Surgery planned", days_ago(5, 10));
        ZQDEvent* done = event_of(p, "First scan", days_ago(9, 9));
        // Completes the event, so the picture has all three groups of the history.
        done->duration_pair().orig.set_percent(100.0);
        QVERIFY(commit());
        // The person is there as a second entry, so the viewer has somewhere to go next.
        auto v = show({p, ann});
        QVERIFY(v);
        // The picture waits until the viewer has settled, so that the page is shown in its final
        // state.
        QVERIFY(v->settle());
        QVERIFY(part(v->view(), "historyList")->isVisible());
        QVERIFY(zq_save_screen(v->viewer.get(), screen_name("prayer-view")));
    }
    // Runs picture() again at the larger scale. It is named by a string, so renaming the function
    // means changing it here too; 0 means that run succeeded.
    void picture_at_125() { QCOMPARE(run_at_scale_125("picture"), 0); }
};

// The moc code comes after the two classes with Q_OBJECT, as they are defined in this .cpp file
// and not in a header.
QTEST_MAIN(TestDPrayerView)
#include "tst_dprayerviewqt.moc"
