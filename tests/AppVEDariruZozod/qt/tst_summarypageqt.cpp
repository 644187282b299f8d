/*
 * Checks the summary tab's percentage, coloured frame, sentence and task list against a zuvor
 * built afresh for each test. A test calls setup(), then show() where visibility or pixels matter,
 * then update(), which carries a summary into the page. expected() runs the builder on the same
 * zuvor, user and calendar but away from the page, and the tests compare its answer with what the
 * widgets hold. Anything that alters the zuvor, such as make_overdue(), has to come before both,
 * or the two sides describe different states.
 */
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/support/ZQTestSupport.h"
#include "AppVEDariruZozod/qt/SummaryPageQt.h"
#include "AppVEDariruZozod/qt/TaskListQt.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/EntrySet.h"
#include "AppVEDariruZozod/zuvor/ZQDSummaryPage.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"

#include <QFrame>
#include <QLabel>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The tab as the main window sets it up, for the user Ann of the screen
// tests' zuvor (Wednesday 10 June 2026, 12:00).
struct SummaryFixture
{
    // Neither setup() nor update_page() runs here: one test needs a page that was never set up,
    // and another sets it up twice.
    explicit SummaryFixture(bool withEntries = true) : t(withEntries), data(0), display(&t.zuvor)
    {
        data.set_user(t.ann->id());
        page.resize(712, 420);
    }
    int setup() { return page.setup(&t.zuvor, &calendar); }
    [[nodiscard]] int update() { return page.update_page(t.zuvor, display, data, calendar.get_calendar()); }
    // What the builder says for Ann, asked apart from the page.
    struct Summary
    {
        EntrySet set;
        double score = -1;
        std::string message;
    };
    Summary expected()
    {
        Summary out;
        ZQDSummaryPage builder;
        const int status = builder.build_summary(t.zuvor, display, t.ann->id(), calendar.get_calendar(), out.set,
                                                 out.score, out.message, false);
        // A failed build becomes -2, distinct from the initial -1. It would print as "-2%", so the
        // comparison with the page's label is what exposes the failure.
        if (status != ZQErrC_ok)
            out.score = -2;
        return out;
    }
    // Two of Ann's tasks overdue (the planner's priority above 400): the lowest scores.
    void make_overdue()
    {
        // Both values have to stay above 400, because update_shows_the_summary() expects the
        // sentence to count exactly 2 overdue tasks.
        t.design->priority_pair().calc = 450.0;
        t.ship->priority_pair().calc = 420.0;
    }
    QString frame_style() const { return page.percent_frame()->styleSheet(); }

    // Members are built in this order, whatever the constructor's list says: t comes first because
    // display takes the address of its zuvor. Destruction runs backwards, so the page goes before
    // the zuvor and the calendar that setup() was given.
    ScreenTestZuvor t;
    ZuvorQtData data;
    ZuvorDisplay display;
    ZQCalendarMgrQt calendar;
    SummaryPageQt page;
};

} // namespace

// Qt Test runs the private slots as tests, in the order they are declared. A slot whose name ends
// in _data is not a test itself: it fills the table of rows for the slot of the same name without
// the ending.
class TestSummaryPageQt : public QObject
{
    Q_OBJECT

private slots:
    void form_has_the_named_parts();
    void nothing_changes_before_setup();
    void score_shows_on_its_colour_data();
    void score_shows_on_its_colour();
    void update_shows_the_summary();
    void empty_summary_hides_the_list_only();
    void list_choices_reach_the_window();
    void pictures_at_a_low_and_a_high_score();
};

void TestSummaryPageQt::form_has_the_named_parts()
{
    // A bare page is enough, since the names, fonts and styles checked here must be there from
    // construction alone.
    SummaryPageQt page;
    QCOMPARE(page.objectName(), QString("SummaryPageQt"));
    QCOMPARE(page.windowTitle(), QString("Form"));
    QFrame* status = page.findChild<QFrame*>("statusArea");
    QVERIFY(status);
    QCOMPARE(status->minimumHeight(), 40);
    // The style is compared character by character, including the line break inside it and the
    // semicolon after the brace.
    QCOMPARE(status->styleSheet(), QString("QFrame { Background\n: white };"));
    QVERIFY(page.findChild<QFrame*>("summaryFrame"));
    QCOMPARE(page.percent_frame()->objectName(), QString("percentFrame"));
    QCOMPARE(page.percent_label()->objectName(), QString("percentLabel"));
    QCOMPARE(page.percent_label()->font().pointSize(), 15);
    QVERIFY(page.percent_label()->font().bold());
    QCOMPARE(page.status_label()->objectName(), QString("statusLabel"));
    QCOMPARE(page.status_label()->font().pointSize(), 14);
    QVERIFY(page.status_label()->wordWrap());
    QCOMPARE(page.task_list()->objectName(), QString("todayTaskList"));
    std::ostringstream dump;
    page.dump(dump, 0);
    QVERIFY(qs(dump.str()).startsWith("SummaryPageQt"));
}

void TestSummaryPageQt::nothing_changes_before_setup()
{
    SummaryFixture f;
    // An update before setup() is not an error: it returns ok and leaves the loading texts, the
    // yellow frame and the empty list as they were.
    QCOMPARE(f.update(), int(ZQErrC_ok));
    QCOMPARE(f.page.percent_label()->text(), QString("Loading..."));
    QCOMPARE(f.page.status_label()->text(), QString("Loading the application data..."));
    QCOMPARE(f.frame_style(), QString("QFrame { background-color: yellow };"));
    QCOMPARE(f.page.task_list()->tree()->topLevelItemCount(), 0);
}

void TestSummaryPageQt::score_shows_on_its_colour_data()
{
    QTest::addColumn<double>("score");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("hue");
    QTest::addColumn<QString>("colour");
    // The hues follow score * 1.2, from red at 0 through yellow at 60 to green at 120. For example
    // 33.4 gives 40.08, so hue 40.
    QTest::newRow("0") << 0.0 << "0%" << 0 << "#ff0000";
    QTest::newRow("50") << 50.0 << "50%" << 60 << "#ffff00";
    QTest::newRow("100") << 100.0 << "100%" << 120 << "#00ff00";
    QTest::newRow("33.4") << 33.4 << "33%" << 40 << "#ffaa00";
    // This is the row that tells truncation from rounding: 99.6 * 1.2 = 119.52 gives hue 119, not
    // 120, while the label already reads 100%. In the other rows both ways give the same hue.
    QTest::newRow("99.6") << 99.6 << "100%" << 119 << "#04ff00";
    // The hue is truncated, the label rounded.
    QTest::newRow("12.6") << 12.6 << "13%" << 15 << "#ff4000";
}

void TestSummaryPageQt::score_shows_on_its_colour()
{
    QFETCH(double, score);
    QFETCH(QString, label);
    QFETCH(int, hue);
    QFETCH(QString, colour);
    SummaryFixture f;
    QCOMPARE(SummaryPageQt::score_colour(score).hue(), hue);
    // show_score() works without setup(), and the message must arrive unchanged, with its trailing
    // space.
    f.page.show_score(score, "On track! ");
    QCOMPARE(f.page.percent_label()->text(), label);
    QCOMPARE(f.page.status_label()->text(), QString("On track! "));
    QCOMPARE(f.frame_style(), "QFrame { background-color: " + colour + "; }");
}

void TestSummaryPageQt::update_shows_the_summary()
{
    SummaryFixture f;
    // The priorities change before update() and expected() read them, so both see the two overdue
    // tasks.
    f.make_overdue();
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    f.page.show();
    QCOMPARE(f.update(), int(ZQErrC_ok));
    const SummaryFixture::Summary summary = f.expected();
    const EntrySet& set = summary.set;
    const double score = summary.score;
    const std::string& message = summary.message;
    QVERIFY2(score <= 10.0, qPrintable(QString::number(score)));
    QCOMPARE(f.page.percent_label()->text(), QString::asprintf("%.0f%%", score));
    QCOMPARE(f.page.status_label()->text(), qs(message));
    QVERIFY2(qs(message).startsWith("You have 2 overdue tasks."), qPrintable(qs(message)));
    QCOMPARE(f.frame_style(), "QFrame { background-color: " + SummaryPageQt::score_colour(score).name() + "; }");
    // The groups in the list, without the duration column.
    TaskListQt* list = f.page.task_list();
    // A child widget counts as visible only when its parents are shown too, hence the show()
    // before the update.
    QVERIFY(list->isVisible());
    QCOMPARE(list->title(), std::string("Zuvor"));
    QCOMPARE(list->tree()->headerItem()->text(0), QString("Zuvor"));
    QVERIFY(list->tree()->isColumnHidden(TaskListQt::DurationColumn));
    QStringList tops;
    for (int i = 0; i < list->tree()->topLevelItemCount(); ++i)
        tops << list->tree()->topLevelItem(i)->text(0);
    QStringList wanted;
    // Only the direct sub-sets are compared, in order, with the top-level rows. Groups nested
    // deeper are not looked at here.
    for (const EntrySet& group : set.m_subSet)
        wanted << qs(group.m_title);
    QCOMPARE(tops, wanted);
    QVERIFY(list->tree()->find_item(ZQId(f.t.design->id())));
}

void TestSummaryPageQt::empty_summary_hides_the_list_only()
{
    SummaryFixture f(false);
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    f.page.show();
    QCOMPARE(f.update(), int(ZQErrC_ok));
    const SummaryFixture::Summary summary = f.expected();
    const EntrySet& set = summary.set;
    const double score = summary.score;
    const std::string& message = summary.message;
    // Lines and sub-sets must both be absent, which confirms that the hidden list below comes from
    // an empty summary.
    QCOMPARE(set.line_count() + set.sub_set_count(), 0);
    QVERIFY(!f.page.task_list()->isVisible());
    QCOMPARE(f.page.percent_label()->text(), QString::asprintf("%.0f%%", score));
    QCOMPARE(f.page.status_label()->text(), qs(message));
    QVERIFY(!qs(message).isEmpty());
    // The frame must have left its loading style. Even a score of 50 passes, because show_score()
    // writes that yellow as "#ffff00" and closes the brace differently.
    QVERIFY(f.frame_style() != QString("QFrame { background-color: yellow };"));
}

void TestSummaryPageQt::list_choices_reach_the_window()
{
    SummaryFixture f;
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    // Setting up twice connects once.
    QCOMPARE(f.setup(), int(ZQErrC_ok));
    f.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.page));
    QCOMPARE(f.update(), int(ZQErrC_ok));
    QStringList heard;
    QObject::connect(&f.page, &SummaryPageQt::selected, [&](ZQIdList ids) {
        heard << "selected " + QString::number(ids.first_id());
    });
    QObject::connect(&f.page, &SummaryPageQt::edit, [&](int id) { heard << "edit " + QString::number(id); });
    QObject::connect(&f.page, &SummaryPageQt::context_menu, [&](int id, QPoint, QWidget* w) {
        // The widget passed on must be the task list itself, not the page or the tree inside the
        // list.
        heard << "context " + QString::number(id) + (w == f.page.task_list() ? " list" : "");
    });
    ZQTreeWidgetQt* tree = f.page.task_list()->tree();
    QTreeWidgetItem* row = tree->find_item(ZQId(f.t.design->id()));
    QVERIFY(row);
    // The rectangle is in viewport coordinates, so the events go to the viewport and not to the
    // tree. It is taken after the page is exposed and filled, when the row has its place.
    const QPoint at = tree->visualItemRect(row).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    const QString id = QString::number(f.t.design->id());
    QCOMPARE(heard.first(), "selected " + id);
    // Only the last three entries are compared, as the clicks may report the selection more than
    // once. This also catches a doubled connection, which would end in "edit", "context",
    // "context".
    QCOMPARE(heard.mid(heard.size() - 3), (QStringList{"selected " + id, "edit " + id, "context " + id + " list"}));
    // The main window's selection comes back in silently.
    heard.clear();
    ZQIdList other;
    other.add_id(f.t.call->id());
    f.page.set_selection(other);
    QCOMPARE(heard, QStringList());
}

void TestSummaryPageQt::pictures_at_a_low_and_a_high_score()
{
    {
        SummaryFixture f;
        f.make_overdue();
        QCOMPARE(f.setup(), int(ZQErrC_ok));
        f.page.show();
        QCOMPARE(f.update(), int(ZQErrC_ok));
        QCoreApplication::processEvents();
        QVERIFY(save_screen(&f.page, "summary_low_score"));
    }
    {
        SummaryFixture f;
        QCOMPARE(f.setup(), int(ZQErrC_ok));
        f.page.show();
        QCOMPARE(f.update(), int(ZQErrC_ok));
        // Without make_overdue() the same zuvor has to score at least 50, otherwise the second
        // picture would not show a high score.
        const double score = f.expected().score;
        QVERIFY2(score >= 50.0, qPrintable(QString::number(score)));
        // The sentence wraps: the status area grows to show all of it.
        QCoreApplication::processEvents();
        QVERIFY(f.page.status_label()->height() >= f.page.status_label()->heightForWidth(f.page.status_label()->width()));
        QVERIFY(save_screen(&f.page, "summary_high_score"));
    }
}

// The Q_OBJECT class is defined in this source file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestSummaryPageQt)
#include "tst_summarypageqt.moc"
