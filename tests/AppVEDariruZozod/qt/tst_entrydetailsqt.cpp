/*
 * Drives the entry details pane through its links, buttons and command strip, and checks the page
 * text, history, signals and visible bars that result. PaneFixture plays the main window: when a
 * link or the back button picks an entry, the pane emits id_selected, and the fixture records the
 * id and calls set_entry before that signal returns. Moves made this way keep the history, while a
 * different entry set through select clears it. Links are either clicked at their place on the
 * page or sent straight to the pane with follow, which also allows texts the page does not
 * contain.
 */
#include "tests/LibDate/qt/ZQCalendarViewTest.h"
#include "tests/AppVEDariruZozod/qt/EntryPaneTest.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/support/ZQTestSupport.h"
#include "AppVEDariruZozod/qt/EntryCommandQt.h"
#include "AppVEDariruZozod/qt/EntryDetailsQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibDate/qt/ZQDayViewQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQPageIntroQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

// Stands in for the desktop's URL handler.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
public slots:
    // Has to be a slot taking a QUrl, because QDesktopServices finds it by the name "open" at run
    // time.
    void open(const QUrl& url) { opened << url.toString(); }
};

namespace {

// The pane as the main window holds it: the user Ann, and a window that
// moves the pane to whatever entry the pane selects, during the signal.
struct PaneFixture
{
    PaneFixture() : data(0), display(&t.zuvor)
    {
        data.set_user(t.ann->id());
        window.resize(520, 640);
        pane = new EntryDetailsQt(&window);
        pane->resize(520, 640);
        // The lambda runs directly inside the emit, so the pane already holds the new entry when
        // the emit returns. It captures this, which ties the connection to the fixture's address.
        QObject::connect(pane, &EntryDetailsQt::id_selected, [this](ZQIdList ids) {
            selections << ids.first_id();
            pane->set_entry(&t.zuvor, &display, ids.first_id());
        });
        window.show();
    }
    // What another view does: a new selection, then a redraw.
    [[nodiscard]] int select(const ZuvorEntry* e)
    {
        pane->set_entry(&t.zuvor, &display, e->id());
        return pane->do_update_display();
    }
    ZQTextBrowserQt* field() const { return pane->details_field(); }
    QString page() const { return field()->toPlainText(); }
    QStringList links() const { return test_anchors(field()); }
    // A point inside one of the link's pieces of text or pictures, scrolled into view.
    QPoint link_point(const QString& href)
    {
        // Walks the document piece by piece, since one link can be split into several fragments.
        // The first piece that gives a usable point wins.
        ZQTextBrowserQt* view = field();
        for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next())
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment piece = it.fragment();
                if (piece.charFormat().anchorHref() != href)
                    continue;
                QTextCursor from(view->document()), to(view->document());
                from.setPosition(piece.position());
                to.setPosition(piece.position() + piece.length());
                // Moving the text cursor to the piece is what lets ensureCursorVisible scroll
                // there. The rectangles are read afterwards because they are relative to the
                // viewport and change with the scrolling.
                view->setTextCursor(from);
                view->ensureCursorVisible();
                const QRect a = view->cursorRect(from), z = view->cursorRect(to);
                // Halfway between the start and end of the piece: with left edges at 40 and 100
                // the click lands at 70. If the piece wraps, the two tops differ and the midpoint
                // means nothing, so the search goes on; anchorAt then confirms that the link
                // really is under the point.
                const QPoint at((a.left() + z.left()) / 2, a.center().y());
                if (a.top() == z.top() && view->anchorAt(at) == href)
                    return at;
            }
        // A null point tells click that the link was not found, and click then returns false
        // without pressing anything.
        return QPoint();
    }
    bool click(const QString& href)
    {
        const QPoint at = link_point(href);
        if (at.isNull())
            return false;
        QTest::mouseClick(field()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return true;
    }
    // Emits the browser's own signal without a mouse click, so nothing checks that the page has
    // such a link.
    void follow(const QString& text) { emit field()->anchorClicked(QUrl(text)); }
    ZQButtonQt* help_button() const
    {
        // Found by the start of its tooltip among the buttons of the first bar; the result is null
        // if none matches.
        for (ZQButtonQt* b : pane->bar(0)->findChildren<ZQButtonQt*>())
            if (b->toolTip().startsWith("Show help for this page."))
                return b;
        return nullptr;
    }

    // The order matters: display is built from t.zuvor, and all three objects the pane works with
    // must outlive the window that deletes it.
    ScreenTestZuvor t;
    ZuvorQtData data;
    ZuvorDisplay display;
    QWidget window;
    EntryDetailsQt* pane = nullptr;
    QList<int> selections;
};

QImage face(const QIcon& icon)
{
    // Icons loaded separately from one file cannot be compared as QIcon objects, so they are drawn
    // at one fixed size and compared by their pixels.
    return icon.pixmap(24, 24).toImage();
}

QString long_text()
{
    QString text;
    // 80 lines overflow the 640 pixel high pane, which the scroll test needs to have anything to
    // scroll.
    for (int i = 1; i <= 80; ++i)
        text += QString("Note line %1 about the hull.\n").arg(i);
    return text;
}

} // namespace

class TestEntryDetailsQt : public QObject
{
    Q_OBJECT

private slots:
    void form_and_buttons_as_designed()
    {
        PaneFixture f;
        EntryDetailsQt& p = *f.pane;
        QCOMPARE(p.objectName(), QString("EntryDetailsQt"));
        QCOMPARE(p.windowTitle(), QString("Form"));
        QCOMPARE(p.bar(0), p.findChild<ZQButtonBoxQt*>("buttonBox"));
        QCOMPARE(p.bar(1), p.findChild<ZQButtonBoxQt*>("buttonBox2"));
        QCOMPARE(p.bar(2), p.findChild<ZQButtonBoxQt*>("buttonBox3"));
        // Bars are numbered 0 to 2, and a number on either side of that range gives null.
        QCOMPARE(p.bar(3), nullptr);
        QCOMPARE(p.bar(-1), nullptr);
        QCOMPARE(p.macro_box(), p.findChild<ZQButtonBoxQt*>("macroBox"));
        QCOMPARE(p.command_strip(), p.findChild<EntryCommandQt*>("commands"));
        QCOMPARE(p.command_button_box(), p.command_strip()->button_box());
        QCOMPARE(f.field(), p.findChild<ZQTextBrowserQt*>("detailsField"));
        QCOMPARE(f.field()->toolTip(), QString("The details of this entry."));
        QVERIFY(f.field()->isReadOnly());
        QCOMPARE(p.grow_button()->toolTip(), QString("Open extended toolbars."));
        QCOMPARE(p.command_button()->toolTip(), QString("Show the command bar."));
        QCOMPARE(p.back_button()->toolTip(), QString("Go back to the last task."));
        QCOMPARE(p.close_button()->text(), QString("Close"));
        QVERIFY(p.close_button()->toolTip().startsWith("Close the entry details."));
        QCOMPARE(p.close_button()->shortcut(), QKeySequence(Qt::Key_Escape));
        QVERIFY(f.help_button());
        QCOMPARE(f.help_button()->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(QString::fromStdString(p.manual()), QString("zuvor_itemview.html"));
        // The extended bars start closed, the empty macro bar hidden.
        QVERIFY(p.bar(1)->isHidden() && p.bar(2)->isHidden());
        // Nothing given, nothing shown.
        QCOMPARE(p.do_update_display(), ZQErrC_ok);
        // No entry has been set yet, so this also shows that a redraw without one succeeds.
        QVERIFY(f.page().isEmpty());
        std::ostringstream out;
        p.dump(out, 0);
        QVERIFY(qs(out.str()).startsWith("EntryDetailsQt"));
        QVERIFY(qs(out.str()).contains("Base Class"));
    }

    // Two links lead from the design to the project and on to the sub-project, so two entries wait
    // in the history. The first Back returns to the project with one still waiting, the second to
    // the design with none, and the button hides.
    void links_and_back_retrace_the_way()
    {
        PaneFixture f;
        QCOMPARE(f.select(f.t.design), ZQErrC_ok);
        QVERIFY(f.page().contains("Design the hull"));
        QVERIFY(f.pane->back_button()->isHidden());
        // The hull's page links its project, the project's page its sub-project.
        const QString project = QString::number(f.t.project->id());
        const QString later = QString::number(f.t.later->id());
        QVERIFY2(f.links().contains(project), qPrintable(f.links().join(",")));
        QVERIFY(f.click(project));
        QCOMPARE(f.pane->entry_id(), f.t.project->id());
        QVERIFY(f.page().contains("Project Alpha"));
        QVERIFY2(f.links().contains(later), qPrintable(f.links().join(",")));
        QVERIFY(f.click(later));
        QCOMPARE(f.pane->entry_id(), f.t.later->id());
        QCOMPARE(f.selections, QList<int>({f.t.project->id(), f.t.later->id()}));
        QVERIFY(f.pane->back_button()->isVisible());

        // Created after the two link clicks, so the count of 2 further down belongs to the two
        // Back clicks alone.
        QSignalSpy redraws(f.pane, &EntryDetailsQt::update_display_needed);
        QTest::mouseClick(f.pane->back_button(), Qt::LeftButton);
        QCOMPARE(f.pane->entry_id(), f.t.project->id());
        QVERIFY(f.page().contains("Project Alpha"));
        QVERIFY(f.pane->back_button()->isVisible());
        QTest::mouseClick(f.pane->back_button(), Qt::LeftButton);
        QCOMPARE(f.pane->entry_id(), f.t.design->id());
        QVERIFY(f.page().contains("Design the hull"));
        QVERIFY(f.pane->back_button()->isHidden());
        QCOMPARE(redraws.count(), 2);
        // mid(2) skips the two ids selected by links. Going back is announced through id_selected
        // as well, so the window can follow.
        QCOMPARE(f.selections.mid(2), QList<int>({f.t.project->id(), f.t.design->id()}));
    }

    void selecting_elsewhere_starts_a_new_history()
    {
        PaneFixture f;
        QCOMPARE(f.select(f.t.design), ZQErrC_ok);
        QVERIFY(f.click(QString::number(f.t.project->id())));
        // The history holds the entry that was left, not the one now shown.
        QCOMPARE(f.pane->history(), std::vector<int>({f.t.design->id()}));
        QVERIFY(f.pane->back_button()->isVisible());
        QCOMPARE(f.select(f.t.call), ZQErrC_ok);
        QVERIFY(f.pane->history().empty());
        QVERIFY(f.pane->back_button()->isHidden());
        // The same entry again is no change at all.
        QCOMPARE(f.select(f.t.design), ZQErrC_ok);
        QVERIFY(f.click(QString::number(f.t.project->id())));
        QCOMPARE(f.select(f.t.project), ZQErrC_ok);
        // The project was already shown when it was selected again, so the step back to the design
        // is still there.
        QCOMPARE(f.pane->history().size(), size_t(1));
    }

    void switch_keeps_the_scroll_and_another_entry_starts_at_the_top()
    {
        PaneFixture f;
        f.t.design->set_text(long_text().toStdString());
        QCOMPARE(f.select(f.t.design), ZQErrC_ok);
        QScrollBar* bar = f.field()->verticalScrollBar();
        QVERIFY2(f.links().contains("Show Related"), qPrintable(f.links().join(",")));
        QVERIFY(f.click("Show Related"));
        // The click helper scrolled down to the link, and the switch then redrew the page. A
        // redraw that jumped to the top would leave 0 here.
        const int kept = bar->value();
        QVERIFY2(kept > 0, "the link was scrolled into view");
        QVERIFY(f.links().contains("Hide Related"));
        // A redraw of the same entry keeps the reading place too.
        QCOMPARE(f.pane->do_update_display(), ZQErrC_ok);
        QCOMPARE(bar->value(), kept);
        // The switch stays as set for the next entry, which starts at the top.
        f.t.built->set_text(long_text().toStdString());
        QCOMPARE(f.select(f.t.built), ZQErrC_ok);
        QCOMPARE(bar->value(), 0);
        // Proves that this page can scroll at all; on a page that fits, the value 0 above would
        // say nothing.
        QVERIFY(bar->maximum() > 0);
    }

    void switch_links_data()
    {
        QTest::addColumn<QString>("link");
        // The names are those printed by the pane's dump, where the test looks up the state.
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("value");
        QTest::newRow("Show Details") << "Show Details" << "showDetails" << 1;
        QTest::newRow("Hide Details") << "Hide Details" << "showDetails" << 0;
        QTest::newRow("Show Related") << "Show Related" << "showRelated" << 1;
        QTest::newRow("Hide Related") << "Hide Related" << "showRelated" << 0;
        QTest::newRow("Show All Links") << "Show All Links" << "showAllLinks" << 1;
        QTest::newRow("Show Fewer Links") << "Show Fewer Links" << "showAllLinks" << 0;
        // The browser hands the link over encoded; the text decides.
        QTest::newRow("encoded") << "Show%20Related" << "showRelated" << 1;
    }
    void switch_links()
    {
        QFETCH(QString, link);
        QFETCH(QString, member);
        QFETCH(int, value);
        PaneFixture f;
        QCOMPARE(f.select(f.t.design), ZQErrC_ok);
        // Start from the opposite state.
        f.follow(value ? "Hide Details" : "Show Details");
        f.follow(value ? "Hide Related" : "Show Related");
        f.follow(value ? "Show Fewer Links" : "Show All Links");
        // All three switches now stand opposite to the expected value, so the match must come from
        // this link. For "Show Related" the value is 1: everything is hidden first, then
        // showRelated alone turns to 1.
        f.follow(link);
        std::ostringstream out;
        f.pane->dump(out, 0);
        // The closing word boundary keeps an expected 1 from matching a longer number such as 10.
        const QRegularExpression state(member + ":\\s+" + QString::number(value) + "\\b");
        QVERIFY2(qs(out.str()).contains(state), out.str().c_str());
        // A switch text must not be read as an entry id, which would show up as a selection, a
        // history step or another entry in the pane.
        QVERIFY(f.selections.isEmpty());
        QVERIFY(f.pane->history().empty());
        QCOMPARE(f.pane->entry_id(), f.t.design->id());
    }

    void details_switch_changes_the_page()
    {
        PaneFixture f;
        QCOMPARE(f.select(f.t.design), ZQErrC_ok);
        // The page offers the opposite of the current state, so the link's own text tells which
        // state was drawn.
        QVERIFY(f.links().contains("Show Details"));
        QVERIFY(f.click("Show Details"));
        QVERIFY(f.links().contains("Hide Details"));
        QVERIFY(!f.links().contains("Show Details"));
        QVERIFY(f.click("Hide Details"));
        QVERIFY(f.links().contains("Show Details"));
    }

    void odd_links()
    {
        PaneFixture f;
        QCOMPARE(f.select(f.t.design), ZQErrC_ok);
        // A text that is no number selects entry 0.
        f.follow("Somewhere");
        QCOMPARE(f.selections, QList<int>({0}));
        // The pane reaches 0 because the fixture passes the selected id on to set_entry. The step
        // counts as a move, so the design goes into the history.
        QCOMPARE(f.pane->entry_id(), 0);
        QCOMPARE(f.pane->history(), std::vector<int>({f.t.design->id()}));
        // A negative number selects nothing, but the pane is drawn again.
        QCOMPARE(f.select(f.t.design), ZQErrC_ok);
        // The new summary is not on the page yet. No redraw signal is expected below, so finding
        // this text is the proof that the pane redrew itself.
        f.t.design->set_summary("Design the keel");
        QSignalSpy redraws(f.pane, &EntryDetailsQt::update_display_needed);
        f.follow("-3");
        // Still the single selection of 0 from the first part; -3 added none.
        QCOMPARE(f.selections.size(), 1);
        QCOMPARE(f.pane->entry_id(), f.t.design->id());
        QCOMPARE(redraws.count(), 0);
        QVERIFY(f.page().contains("Design the keel"));
    }

    void date_link_shows_the_day()
    {
        PaneFixture f;
        // A planned slot from 9 to 12 on 11 June for the fixture's user puts that day, and with it
        // the link, on the page.
        f.t.design->get_plan().edit_planned().insert(ZQDateSlot(day2026(6, 11, 9), day2026(6, 11, 12), false),
                                                     f.t.ann->id());
        QCOMPARE(f.select(f.t.design), ZQErrC_ok);
        // Both signals write into one list, because two separate spies could count them but not
        // tell which came first. Listeners get the date before the request to redraw.
        QStringList order;
        ZQDate shown;
        connect(f.pane, &EntryDetailsQt::dateSelected, [&](ZQDate d) {
            order << "date";
            shown = d;
        });
        connect(f.pane, &EntryDetailsQt::update_display_needed, [&]() { order << "redraw"; });
        // The plan table's day links to the day.
        const ZQDate day = day2026(6, 11);
        // Built by the day view's own function, so the test does not depend on how the link is
        // spelled.
        const QString link = QString::fromStdString(ZQDayViewQt::date_link(day));
        QVERIFY2(f.links().contains(link), qPrintable(f.links().join(",")));
        QVERIFY(f.click(link));
        QCOMPARE(order, QStringList({"date", "redraw"}));
        QCOMPARE(shown.format("%D"), day.format("%D"));
        QVERIFY(f.selections.isEmpty());
        QCOMPARE(f.pane->entry_id(), f.t.design->id());
    }

    // Only http and https leave the program; nothing the browser would
    // follow on its own is left to it.
    void web_links_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.org/docs" << true;
        QTest::newRow("http") << "http://example.org/map?q=Harbour" << true;
        QTest::newRow("upper case scheme") << "HTTPS://example.org/x" << true;
        // This row and the two after it begin with "http" too, so a check of the first four
        // letters alone would let them through.
        QTest::newRow("httpx") << "httpx://example.org/run" << false;
        QTest::newRow("http without colon") << "http.example.org" << false;
        QTest::newRow("httpfile") << "httpfile:/etc/passwd" << false;
    }
    void web_links()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        PaneFixture f;
        UrlRecorder recorder;
        // The refused schemes get the recorder as well: a link opened by mistake is then counted
        // here and not handed to the desktop.
        for (const char* scheme : {"http", "https", "httpx", "httpfile", "file"})
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        // With either property on, QTextBrowser would act on a clicked link by itself, before or
        // beside the pane's own choice.
        QVERIFY(!f.field()->openLinks());
        QVERIFY(!f.field()->openExternalLinks());
        QCOMPARE(f.select(f.t.design), ZQErrC_ok);
        f.follow(link);
        // The handlers apply to the whole process, so they are removed before the checks below,
        // where a failing QCOMPARE returns at once.
        for (const char* scheme : {"http", "https", "httpx", "httpfile", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(recorder.opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(recorder.opened.first().toLower(), link.toLower());
        // No web address is ever taken for an entry.
        QVERIFY(f.selections.isEmpty());
        QCOMPARE(f.pane->entry_id(), f.t.design->id());
    }

    void close_grow_and_help_buttons()
    {
        PaneFixture f;
        EntryDetailsQt& p = *f.pane;
        QCOMPARE(f.select(f.t.design), ZQErrC_ok);
        // Extended bars need something to show.
        p.bar(1)->add_button("Plan", "Plan the task.", ZQFlags<ZQButton>(), &p, &EntryDetailsQt::close_toolbars);
        const QImage grow = face(ZQIconQt::icon(std::string(":/LibGui/images/32/Grow.png")));
        const QImage collapse = face(ZQIconQt::icon(std::string(":/LibGui/images/32/Collapse.png")));
        // If both pictures failed to load they would be equally empty, and the icon checks that
        // follow would pass without meaning anything.
        QVERIFY(grow != collapse);
        QCOMPARE(face(p.grow_button()->icon()), grow);
        QTest::mouseClick(p.grow_button(), Qt::LeftButton);
        QVERIFY(p.bar(1)->isVisible());
        QCOMPARE(face(p.grow_button()->icon()), collapse);
        QTest::mouseClick(p.grow_button(), Qt::LeftButton);
        QVERIFY(p.bar(1)->isHidden() && p.bar(2)->isHidden());
        QCOMPARE(face(p.grow_button()->icon()), grow);

        QSignalSpy closing(&p, &EntryDetailsQt::close_details);
        QTest::mouseClick(p.close_button(), Qt::LeftButton);
        QCOMPARE(closing.count(), 1);
        // The focus tab's pane has no close button; hiding it closes the bars too.
        QTest::mouseClick(p.grow_button(), Qt::LeftButton);
        QVERIFY(p.bar(1)->isVisible());
        p.show_close(false);
        QVERIFY(p.close_button()->isHidden());
        QVERIFY(p.bar(1)->isHidden());
        QCOMPARE(face(p.grow_button()->icon()), grow);
        p.show_close(true);
        QVERIFY(p.close_button()->isVisible());

        QTest::mouseClick(f.help_button(), Qt::LeftButton);
        // The help page is found as a descendant of the window. Deleting it at the end of the test
        // also takes it off the window's list of children, so it is not deleted twice.
        ZQPageIntroQt* tour = f.window.findChild<ZQPageIntroQt*>();
        QVERIFY(tour);
        QCOMPARE(tour->findChild<QLabel*>("tourLabel")->text(),
                 QString("This view shows the full details of a zuvor entry."));
        delete tour;
    }

    // The button stands in for the strip: with no commands neither shows, with a finished list
    // either the button or the requested strip, and with an open command the strip alone.
    void command_button_shows_the_strip_of_a_finished_list()
    {
        PaneFixture f;
        EntryDetailsQt& p = *f.pane;
        give_commands(*f.t.design, 2, 2);
        // No commands: neither strip nor button.
        QCOMPARE(f.select(f.t.call), ZQErrC_ok);
        QVERIFY(p.command_strip()->isHidden());
        QVERIFY(p.command_button()->isHidden());
        // All run: the strip hides on every redraw, the button offers it.
        QCOMPARE(f.select(f.t.design), ZQErrC_ok);
        QVERIFY(p.command_strip()->isHidden());
        QVERIFY(p.command_button()->isVisible());
        // Drawn once more, since hiding must hold on later redraws and not just when the entry is
        // first set.
        QCOMPARE(p.do_update_display(), ZQErrC_ok);
        QVERIFY(p.command_strip()->isHidden());
        QTest::mouseClick(p.command_button(), Qt::LeftButton);
        QVERIFY(p.command_strip()->isVisible());
        QCOMPARE(p.do_update_display(), ZQErrC_ok);
        // Two redraws in a row show that the click made a lasting request for this entry.
        QCOMPARE(p.do_update_display(), ZQErrC_ok);
        QVERIFY(p.command_strip()->isVisible());
        QVERIFY(p.command_button()->isHidden());
        QCOMPARE(p.command_selection().first_id(), 0);
        // Another entry and back: the request is gone.
        QCOMPARE(f.select(f.t.call), ZQErrC_ok);
        // Coming back to the design does not revive the request; it ended when the other entry was
        // selected.
        QCOMPARE(f.select(f.t.design), ZQErrC_ok);
        QVERIFY(p.command_strip()->isHidden());
        QVERIFY(p.command_button()->isVisible());
        // With a command still to run the strip shows by itself.
        give_commands(*f.t.design, 2, 1);
        QCOMPARE(p.do_update_display(), ZQErrC_ok);
        QVERIFY(p.command_strip()->isVisible());
        QVERIFY(p.command_button()->isHidden());
    }

    void strip_signals_pass_through()
    {
        PaneFixture f;
        QSignalSpy redraws(f.pane, &EntryDetailsQt::update_display_needed);
        QSignalSpy toolbar(f.pane, &EntryDetailsQt::update_toolbar_needed);
        // Emitted on the strip directly, with no entry set, so the counts test the forwarding
        // alone. A count of 2 would mean that a signal was connected twice.
        emit f.pane->command_strip()->update_display_needed();
        emit f.pane->command_strip()->update_toolbar_needed();
        QCOMPARE(redraws.count(), 1);
        QCOMPARE(toolbar.count(), 1);
    }

    void picture_of_a_task_with_commands_plans_and_related()
    {
        PaneFixture f;
        // Fills each part the picture should show: three commands with one run, planned slots on
        // 11 and 12 June, and a session on 9 June from 10:00 to 11:30.
        ZuvorEntry& e = *f.t.design;
        give_commands(e, 3, 1);
        e.get_plan().edit_planned().insert(ZQDateSlot(day2026(6, 11, 9), day2026(6, 11, 12), false), f.t.ann->id());
        e.get_plan().edit_planned().insert(ZQDateSlot(day2026(6, 12, 13), day2026(6, 12, 16), false), f.t.ann->id());
        e.get_spent().edit_sessions().insert(ZQDateSlot(day2026(6, 9, 10), day2026(6, 9, 11, 30), false),
                                             f.t.ann->id());
        e.set_text("Lines and offsets first, then the frames.");
        // The button is there to be seen in the strip; its slot is not called in this test.
        f.pane->command_button_box()->add_button("Run", "Run the command.", ZQFlags<ZQButton>(), f.pane,
                                                 &EntryDetailsQt::close_toolbars);
        // Tall enough for the plan and session tables.
        f.window.resize(560, 1100);
        // The fixture gives the window no layout, so the pane does not follow the window's new
        // size and has to be resized too.
        f.pane->resize(560, 1100);
        QCOMPARE(f.select(&e), ZQErrC_ok);
        f.follow("Show Related");
        QVERIFY(f.links().contains("Hide Related"));
        // Two of the three commands are still open, so the strip shows without being asked for.
        QVERIFY(f.pane->command_strip()->isVisible());
        // Layouts settle as the event loop would let them.
        QCoreApplication::processEvents();
        QVERIFY(save_screen(&f.window, "entrydetails_task"));
    }
};

QTEST_MAIN(TestEntryDetailsQt)
#include "tst_entrydetailsqt.moc"
