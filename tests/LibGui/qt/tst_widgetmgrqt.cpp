/*
 * Qt Test cases for a widget manager that stacks pages in a main window and lays the upper ones
 * side by side as columns. A test builds a real StackWindow, opens PageDialog pages through
 * ZQWidgetMgrQt::open_as_page, waits for the slides to settle, then compares page order, geometry,
 * state numbers, signals and refresh counters. The parent handed to a page matters: opened from
 * another page it goes on top of it, opened from the window it first takes the open pages off. An
 * animation mode is pushed just before the page it is meant for is constructed. Pages delete
 * themselves on closing, so tests that look at a page's end hold it in a QPointer.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibGui/qt/ZQWidgetQt.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <cmath>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {
// A framed column of text, so that pictures show where each page lies.
QFrame* page_frame(QWidget* page, const QString& title, const QString& text)
{
    // The layout installs itself on the page, so the page must not have a layout yet. Adding the
    // frame to it hands the frame to the page, which then deletes it.
    QVBoxLayout* outer = new QVBoxLayout(page);
    outer->setContentsMargins(2, 2, 2, 2);
    QFrame* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(frame);
    QVBoxLayout* inner = new QVBoxLayout(frame);
    // The title is escaped because the bold tags make the label render rich text; a name with an
    // angle bracket would otherwise be read as markup.
    QLabel* heading = new QLabel("<b>" + title.toHtmlEscaped() + "</b>");
    inner->addWidget(heading);
    QLabel* body = new QLabel(text);
    body->setWordWrap(true);
    inner->addWidget(body);
    return frame;
}
} // namespace

// A dialog opened as a page; it records what the stack asks of it.
class PageDialog : public ZQDialogQt
{
    Q_OBJECT
public:
    // Borrowed, not owned, and may be null: save_changes then only counts. Pages from make_page
    // share one journal, so it shows the order of saves across pages.
    QStringList* log;
    // The counters only grow. Opening a page already draws it, so tests either compare with a
    // count taken earlier or expect that first draw.
    int saves = 0;
    int discards = 0;
    int displays = 0;
    int data = 0;
    int level3 = 0;
    // Set this before the page is opened: opening emits widgetmgr_enabled at once, with this value
    // as its second argument.
    bool menus = false;
    QPushButton* button = nullptr;
    QLineEdit* field = nullptr;

    PageDialog(QWidget* parent, const QString& name, QStringList* journal) : ZQDialogQt(parent), log(journal)
    {
        // The name is the page's identity in the tests: it appears in the journal, in
        // visible_pages and in the findChild lookup, so names within one stack must differ.
        setObjectName(name);
        // Opened by a page that closes with it: this one closes with its own child.
        if (zq_take_close_with_child())
            set_close_with_child(true);
        QFrame* frame = page_frame(this, "Entry " + name, "Due Friday, 2:30 planned. Notes for the meeting.");
        field = new QLineEdit("Write the report");
        field->setObjectName("field");
        button = new QPushButton("&Mark done");
        button->setObjectName("button");
        frame->layout()->addWidget(field);
        frame->layout()->addWidget(button);
        // QLayout has no addStretch. The cast holds because page_frame gives its frame a
        // QVBoxLayout; another layout type there would break this line.
        static_cast<QVBoxLayout*>(frame->layout())->addStretch();
    }
    // The journal entry ends in 1 when the save is part of closing, so page A saved on its way out
    // writes "save A 1".
    int save_changes(bool closing) override
    {
        ++saves;
        if (log)
            *log << QString("save %1 %2").arg(objectName()).arg(closing);
        return ZQErrC_ok;
    }
    // Counted but not journaled, so the journal holds saves alone and a test must read this
    // counter to rule out a discard.
    int discard_changes() override
    {
        ++discards;
        return ZQErrC_ok;
    }
    int do_update_display() override
    {
        ++displays;
        return ZQErrC_ok;
    }
    int do_update_data() override
    {
        ++data;
        return ZQErrC_ok;
    }
    int do_update_level3() override
    {
        ++level3;
        return ZQErrC_ok;
    }
    bool menus_enabled() override { return menus; }
};

// The window's own page, at the bottom of the stack. Its data refresh is the
// page default, which asks the window again.
class MainPage : public ZQWidgetQt
{
public:
    int data = 0;
    explicit MainPage(QWidget* parent) : ZQWidgetQt(parent)
    {
        setObjectName("mainPage");
        QVBoxLayout* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        QTreeWidget* tree = new QTreeWidget;
        tree->setHeaderLabels({"Task", "Due"});
        for (const char* task : {"Write the report", "Call the printer", "Book the hall", "Plan the week"})
            new QTreeWidgetItem(tree, {task, "Fri"});
        tree->resizeColumnToContents(0);
        layout->addWidget(tree);
    }
    // Counts first, then runs the inherited refresh. That call comes back to the window, which
    // lets the cascade test check that a refresh already running is not started a second time.
    [[nodiscard]] int do_update_data() override
    {
        ++data;
        return ZQWidgetQt::do_update_data();
    }
};

// A main window with the stack as its central widget. Its overrides count the calls and report
// success without calling the base class, so a test sees how often the window itself was asked.
// Both pointers refer to widgets owned through Qt parents and die with the window.
class StackWindow : public ZQMainWindowQt
{
public:
    ZQWidgetMgrQt* stack;
    MainPage* main;
    // Returned by needs_update. While it is false an update that is not forced does nothing; while
    // it is true the same call refreshes the data.
    bool changed = false;
    int displays = 0;
    int level3 = 0;
    int dataRuns = 0;

    // The mode is meant for the main page, so it is pushed directly before that page is built. The
    // page is only placed in the layout here; the stack counts it as a page once the window has
    // been shown.
    explicit StackWindow(int mainMode)
    {
        setObjectName("stackWindow");
        setWindowTitle("Planner");
        stack = new ZQWidgetMgrQt;
        // As a form would: the window's page in the stack's layout.
        QHBoxLayout* layout = new QHBoxLayout(stack);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        ZQAnimatedQt::push_mode(mainMode);
        main = new MainPage(stack);
        layout->addWidget(main);
        setCentralWidget(stack);
    }
    bool needs_update() override { return changed; }
    int do_update_display() override
    {
        ++displays;
        return ZQErrC_ok;
    }
    int do_update_level3() override
    {
        ++level3;
        return ZQErrC_ok;
    }
    int do_update_data() override
    {
        ++dataRuns;
        return ZQErrC_ok;
    }
};

// Private slots are the test functions; one with a matching _data slot runs once for each row. The
// static helpers work out expected geometry and read the stack, and change nothing.
class TestWidgetMgrQt : public QObject
{
    Q_OBJECT

    TestHome m_home;
    // Pages keep a pointer to this list. It belongs to the test object and so outlives the
    // windows, which are local to the test functions.
    QStringList m_log;

    // Offscreen is 100 dpi at the default scale: 160 mm is 630 px, 400 mm 1575 px.
    static int px_for_mm(double mm)
    {
        // Rounded up so that the result is never narrower than the length asked for. 160 mm is
        // 629.9 px at 100 dpi; cut down to 629 px it would fall below the two-column limit.
        return static_cast<int>(std::ceil(mm * QGuiApplication::primaryScreen()->physicalDotsPerInchX() / 25.4));
    }

    // Gives null when the window is not exposed in time, so a caller must check the result before
    // using it. The caller owns the window, and with it the stack and the pages in it.
    std::unique_ptr<StackWindow> make_window(int width, int mainMode = 0)
    {
        auto window = std::make_unique<StackWindow>(mainMode);
        // Sized before it is shown, so the first layout already works with the width under test.
        window->resize(width, 420);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        return window;
    }

    // Constructs the page but does not open it; the caller still has to pass it to open_as_page.
    // Nothing may be built between the push and the constructor, or the mode could go to the wrong
    // widget.
    PageDialog* make_page(QWidget* parent, const QString& name, int mode = 0)
    {
        ZQAnimatedQt::push_mode(mode);
        return new PageDialog(parent, name, &m_log);
    }

    // Looks only at pages still on the stack. A page that was taken off is not waited for, which
    // is why its deletion is awaited separately through a QPointer.
    static bool settled(ZQWidgetMgrQt* stack)
    {
        for (int i = 0; i < stack->page_count(); ++i) {
            if (stack->animated_at(i)->m_animation.state() == QAbstractAnimation::Running)
                return false;
        }
        return true;
    }

    // Multiplying before dividing spreads the remainder, so neighbours neither overlap nor leave a
    // gap and the last column ends at the stack's edge. A width of 631 in two columns gives 0 to
    // 314 and 315 to 630. The minus one is there because QRect takes its bottom right corner as
    // inside the rectangle.
    static QRect column(ZQWidgetMgrQt* stack, int index, int shown)
    {
        const int W = stack->width();
        return QRect(QPoint(W * index / shown, 0), QPoint(W * (index + 1) / shown - 1, stack->height() - 1));
    }

    // Once open, the stack's row lays the pages out; at an odd width it may
    // give the spare pixel to another column than the animation did.
    static bool in_column(const QRect& geometry, const QRect& column)
    {
        // Only left and right get the one-pixel tolerance: a row divides the width, while the
        // height must match exactly.
        return qAbs(geometry.left() - column.left()) <= 1 && qAbs(geometry.right() - column.right()) <= 1
               && geometry.top() == column.top() && geometry.bottom() == column.bottom();
    }

    // Names come out from the bottom of the stack to the top, which is also left to right on
    // screen. A page counts as visible only if its window is shown too.
    static QStringList visible_pages(ZQWidgetMgrQt* stack)
    {
        QStringList names;
        for (int i = 0; i < stack->page_count(); ++i) {
            if (stack->page_at(i)->isVisible())
                names << stack->page_at(i)->objectName();
        }
        return names;
    }

private Q_SLOTS:
    // Runs once before the first test. The settings store is installed here, before any window
    // exists.
    void initTestCase()
    {
        new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        QVERIFY(test_install_settings_store("tst_widgetmgrqt") != nullptr);
    }

    // Runs before each test function and each data row, so journal entries from an earlier run
    // cannot leak into a comparison.
    void init() { m_log.clear(); }

    // The page count is one without a push: showing the window was enough to register the page
    // found in the form's layout.
    void first_show_registers_the_form_pages()
    {
        auto window = make_window(px_for_mm(200));
        QVERIFY(window);
        ZQWidgetMgrQt* stack = window->stack;
        QCOMPARE(window->widget_mgr(), stack);
        QCOMPARE(stack->page_count(), 1);
        QCOMPARE(stack->page_at(0), window->main);
        QCOMPARE(window->main->m_state, 4);
        QCOMPARE(stack->max_pages(), 3);
        // The window's own page is no page of a stack.
        QCOMPARE(zq_top_page(window->main), static_cast<QWidget*>(window->main));
        QCOMPARE(zq_top_dialog(window->main), nullptr);
        QVERIFY(!zq_in_page_stack(window->main));

        PageDialog* a = make_page(window.get(), "A");
        QCOMPARE(ZQWidgetMgrQt::open_as_page(a, ZQFlags<ZQPage>()), ZQErrC_ok);
        QCOMPARE(a->widget_mgr(), stack);
        // The page was created with the window as parent; opening it moves it under the stack.
        // That makes pages direct children of the stack, which the lookup by name in the column
        // test relies on.
        QCOMPARE(a->parentWidget(), static_cast<QWidget*>(stack));
        QVERIFY(!a->isWindow());
        QVERIFY(a->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(a->displays, 1);
        // The same query gave the main page itself before A was opened, so the answer follows the
        // top of the stack and not the widget passed in.
        QCOMPARE(zq_top_page(window->main), static_cast<QWidget*>(a));
        QCOMPARE(zq_top_dialog(a->field), a);
        QVERIFY(zq_in_page_stack(window->main));
        QCOMPARE(stack->page_below(a), static_cast<QWidget*>(window->main));
        // Nothing lies under the bottom page, so it is its own answer. Null is answered as for the
        // top page, here A, whose lower neighbour is the main page.
        QCOMPARE(stack->page_below(window->main), static_cast<QWidget*>(window->main));
        QCOMPARE(stack->page_below(nullptr), static_cast<QWidget*>(window->main));

        std::ostringstream dump;
        stack->dump(dump, 0);
        // Two pages are on the stack, so the indexes must stop at 1.
        const QString text = qs(dump.str());
        QVERIFY(text.startsWith("ZQWidgetMgrQt"));
        QVERIFY(text.contains("widget[0]"));
        QVERIFY(text.contains("widget[1]"));
        QVERIFY(!text.contains("widget[2]"));
        QVERIFY(text.contains("theme"));
        QVERIFY(text.contains("Base Class"));
        QVERIFY(text.contains("ZQWidgetQt"));

        // A stack without a form layout gets a plain row.
        ZQMainWindowQt bare;
        ZQWidgetMgrQt* empty = new ZQWidgetMgrQt;
        bare.setCentralWidget(empty);
        bare.show();
        QHBoxLayout* row = qobject_cast<QHBoxLayout*>(empty->layout());
        QVERIFY(row != nullptr);
        QCOMPARE(row->spacing(), 0);
        QCOMPARE(row->contentsMargins(), QMargins());
        QCOMPARE(empty->page_count(), 0);
        QCOMPARE(bare.widget_mgr(), empty);
        // With no page registered there is no top page, unlike the window above, whose main page
        // answers for itself.
        QCOMPARE(zq_top_page(&bare), nullptr);
        QVERIFY(!zq_in_page_stack(&bare));
    }

    // The columns are the window width, the names pushed in order, whether the last one asks for
    // full width, the pages expected in view from left to right, and a picture name, where empty
    // means no picture.
    void columns_follow_the_window_width_data()
    {
        QTest::addColumn<double>("mm");
        QTest::addColumn<QStringList>("pushed");
        QTest::addColumn<bool>("fullWidth");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("picture");
        // 159 mm: a pixel less than 160 mm, which is one column.
        QTest::newRow("159 mm, two pages") << 159.7 << QStringList{"A"} << false << QStringList{"A"} << "";
        QTest::newRow("160 mm, two pages") << 160.0 << QStringList{"A"} << false << QStringList{"mainPage", "A"}
                                           << "ZQWidgetMgrQt_two";
        QTest::newRow("400 mm, five pages") << 400.0 << QStringList{"A", "B", "C", "D"} << false
                                            << QStringList{"B", "C", "D"} << "ZQWidgetMgrQt_three";
        QTest::newRow("full width at 400 mm") << 400.0 << QStringList{"A", "B"} << true << QStringList{"B"} << "";
    }
    void columns_follow_the_window_width()
    {
        QFETCH(double, mm);
        QFETCH(QStringList, pushed);
        QFETCH(bool, fullWidth);
        QFETCH(QStringList, shown);
        QFETCH(QString, picture);
        // 159.7 serves as a marker and is not converted. The row uses the same literal, so the
        // exact comparison holds, and the width becomes 630 - 2 = 628 px.
        const int width = mm == 159.7 ? px_for_mm(160) - 2 : px_for_mm(mm);
        auto window = make_window(width);
        QVERIFY(window);
        // A minimum size could hold the window wider than asked, and the row would then test
        // another number of columns.
        QCOMPARE(window->width(), width);
        ZQWidgetMgrQt* stack = window->stack;
        QSignalSpy enabled(stack, &ZQWidgetMgrQt::widgetmgr_enabled);

        QWidget* parent = window.get();
        for (int i = 0; i < pushed.size(); ++i) {
            PageDialog* page = make_page(parent, pushed[i]);
            const bool last = i == pushed.size() - 1;
            // Only the last page pushed can carry the flag. With A and B pushed at 400 mm, B alone
            // stays in view although three columns would fit.
            QCOMPARE(ZQWidgetMgrQt::open_as_page(page, zq_flag_if(last && fullWidth, ZQPage::FullWidth)), ZQErrC_ok);
            // Each page opens the next from itself, so none is taken off.
            parent = page;
        }
        QCOMPARE(stack->page_count(), pushed.size() + 1);
        // Lowered pages hide only when their slide ends, so visibility is read after this wait.
        QTRY_VERIFY(settled(stack));
        QCOMPARE(visible_pages(stack), shown);
        for (int c = 0; c < shown.size(); ++c) {
            QWidget* page = stack->findChild<QWidget*>(shown[c], Qt::FindDirectChildrenOnly);
            QVERIFY(page != nullptr);
            // The stopped animation is not the last word on geometry, since the row layout places
            // the pages afterwards; hence the retry.
            QTRY_VERIFY2(in_column(page->geometry(), column(stack, c, shown.size())),
                         qPrintable(QString("%1 at %2, width %3").arg(shown[c]).arg(page->x()).arg(page->width())));
            // Only the top page takes input.
            QCOMPARE(page->isEnabled(), c == shown.size() - 1);
            // Pages in view are expected in state 4 and the hidden ones below them in state 2.
            QCOMPARE(stack->animated_at(stack->index_of(page))->m_state, 4);
        }
        for (int i = 0; i < stack->page_count(); ++i) {
            if (!shown.contains(stack->page_at(i)->objectName()))
                QCOMPARE(stack->animated_at(i)->m_state, 2);
        }
        // One signal for each page opened, so three pushes on top of each other give three.
        QCOMPARE(enabled.size(), pushed.size());
        QCOMPARE(enabled.last(), QVariantList({false, false}));
        if (!picture.isEmpty())
            QVERIFY(zq_save_screen(window.get(), picture));
    }

    // The checks up to the wait must run before the event loop does, since they read the slide as
    // it starts: state 3 for the page moving aside, state 5 for the one coming in.
    void lower_pages_slide_aside_before_they_hide()
    {
        auto window = make_window(px_for_mm(160) - 2);
        QVERIFY(window);
        ZQWidgetMgrQt* stack = window->stack;
        const QRect full = stack->rect();
        QCOMPARE(window->main->geometry(), full);
        PageDialog* a = make_page(window.get(), "A");
        QCOMPARE(ZQWidgetMgrQt::open_as_page(a, ZQFlags<ZQPage>()), ZQErrC_ok);
        // The main page moves off to the left, two pixels left in view.
        QCOMPARE(window->main->m_state, 3);
        // At a width of 628 the target is 626 px to the left, so the page spans -626 to 1 and
        // columns 0 and 1 stay in view. It is hidden only once the slide is over.
        QCOMPARE(window->main->m_animation.endValue().toRect(), full.translated(-(full.width() - 2), 0));
        QCOMPARE(a->m_animation.endValue().toRect(), full);
        QCOMPARE(a->m_state, 5);
        QTRY_VERIFY(settled(stack));
        QVERIFY(!window->main->isVisible());
        QVERIFY(a->isVisible());
    }

    void closing_the_top_of_two_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::newRow("open beside: grows from where it stood") << true;
        QTest::newRow("aside: slides back in from the left") << false;
    }
    // One body for both widths: at 630 px the main page stays open next to A, at 628 px it is
    // pushed aside and hidden. The way back differs only in where it starts.
    void closing_the_top_of_two()
    {
        QFETCH(bool, beside);
        // The main page animates so that its path can be read.
        auto window = make_window(beside ? px_for_mm(160) : px_for_mm(160) - 2, 3);
        QVERIFY(window);
        ZQWidgetMgrQt* stack = window->stack;
        QSignalSpy enabled(stack, &ZQWidgetMgrQt::widgetmgr_enabled);
        QSignalSpy triggered(stack, &ZQWidgetMgrQt::trigger_update);
        PageDialog* a = make_page(window.get(), "A");
        QSignalSpy finished(a, &ZQDialogQt::finished_closing);
        QCOMPARE(ZQWidgetMgrQt::open_as_page(a, ZQFlags<ZQPage>()), ZQErrC_ok);
        QTRY_VERIFY(settled(stack));
        // Taken after settling, so for the wide window this is the left column the main page
        // stands in. A hidden page still has a geometry, so the check holds for both rows.
        const QRect before = window->main->geometry();
        QCOMPARE(before.isValid(), true);
        QCOMPARE(window->main->isVisible(), beside);

        // The closed page leaves the stack immediately, but its deletion may come later, so the
        // pointer is only checked with a retry at the end.
        QPointer<PageDialog> gone = a;
        QCOMPARE(a->close_dialog(ZQErrC_ok), ZQErrC_ok);
        // Closed at once (mode 0): off the stack, and the main page on its way back.
        QCOMPARE(stack->page_count(), 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(triggered.size(), 1);
        const QRect full = stack->rect();
        QCOMPARE(window->main->m_animation.endValue().toRect(), full);
        if (beside) {
            QCOMPARE(window->main->m_animation.startValue().toRect(), before);
        } else {
            // A hidden page starts one full width to the left, at -628, and not at the -626 where
            // it stopped on its way out.
            QCOMPARE(window->main->m_animation.startValue().toRect(), full.translated(-full.width(), 0));
        }
        // Both values are true once the main page is on top again; with a pushed page on top the
        // first is false and the second follows that page's menus_enabled.
        QCOMPARE(enabled.last(), QVariantList({true, true}));
        QTRY_VERIFY(settled(stack));
        QCOMPARE(window->main->m_state, 4);
        QVERIFY(window->main->isVisible());
        QVERIFY(window->main->isEnabled());
        QTRY_COMPARE(window->main->geometry(), full);
        QTRY_VERIFY(gone.isNull());
    }

    // The width leaves room for three columns, so A is hidden because of the Replace flag and not
    // for lack of space.
    void a_covering_page_hides_the_page_below_until_it_closes()
    {
        auto window = make_window(px_for_mm(400));
        QVERIFY(window);
        ZQWidgetMgrQt* stack = window->stack;
        PageDialog* a = make_page(window.get(), "A");
        QCOMPARE(ZQWidgetMgrQt::open_as_page(a, ZQFlags<ZQPage>()), ZQErrC_ok);
        PageDialog* b = make_page(a, "B");
        QCOMPARE(ZQWidgetMgrQt::open_as_page(b, ZQPage::Replace), ZQErrC_ok);
        QVERIFY(b->replace());
        QTRY_VERIFY(settled(stack));
        // B takes A's place: A is lowered, then hidden.
        QCOMPARE(a->m_state, 2);
        QVERIFY(!a->isVisible());
        QVERIFY(b->isVisible());
        QVERIFY(window->main->isVisible());

        QCOMPARE(b->close_dialog(ZQErrC_ok), ZQErrC_ok);
        // A is put back at once, without sliding.
        QVERIFY(a->isVisible());
        QCOMPARE(a->m_animation.state(), QAbstractAnimation::Stopped);
        // Compared without tolerance or retry, because A must be back in place before close_dialog
        // returns. In a 1575 px stack the second of two columns runs from 787 to 1574.
        QCOMPARE(a->geometry(), column(stack, 1, 2));
        QVERIFY(a->isEnabled());
        QTRY_VERIFY(settled(stack));
        QCOMPARE(visible_pages(stack), QStringList({"mainPage", "A"}));
        QCOMPARE(a->m_state, 4);
    }

    // B gets the window as its parent and not A, so it belongs directly above the main page and A
    // has to go first. Compare the chain tests, where each page is the parent of the next and
    // stays open.
    void opening_from_the_main_window_accepts_the_open_page_first()
    {
        auto window = make_window(px_for_mm(400));
        QVERIFY(window);
        ZQWidgetMgrQt* stack = window->stack;
        PageDialog* a = make_page(window.get(), "A");
        QCOMPARE(ZQWidgetMgrQt::open_as_page(a, ZQFlags<ZQPage>()), ZQErrC_ok);
        QTRY_VERIFY(settled(stack));
        QSignalSpy aRejected(a, &ZQDialogQt::reject_dialog);
        QSignalSpy aFinished(a, &ZQDialogQt::finished_closing);
        QPointer<PageDialog> aLive = a;

        PageDialog* b = make_page(window.get(), "B");
        QCOMPARE(ZQWidgetMgrQt::open_as_page(b, ZQFlags<ZQPage>()), ZQErrC_ok);
        QCOMPARE(m_log, QStringList({"save A 1"}));
        QCOMPARE(stack->page_count(), 2);
        QCOMPARE(stack->top_page(), static_cast<QWidget*>(b));
        QVERIFY(stack->index_of(a) < 0);
        // A was accepted: it saved its changes and discarded nothing. Neither the reject nor the
        // finished signal is sent on this path, while a direct close_dialog sends finished once.
        QCOMPARE(a->discards, 0);
        QCOMPARE(aRejected.size(), 0);
        QCOMPARE(aFinished.size(), 0);
        QTRY_VERIFY(settled(stack));
        QCOMPARE(visible_pages(stack), QStringList({"mainPage", "B"}));
        QTRY_VERIFY(aLive.isNull());
    }

    // The journal proves the order: C before B. A does not save, since the caller closed it
    // directly with its own code; only the pages above it are saved on the way.
    void closing_a_page_takes_every_page_above_it_off_top_first()
    {
        auto window = make_window(px_for_mm(400));
        QVERIFY(window);
        ZQWidgetMgrQt* stack = window->stack;
        PageDialog* a = make_page(window.get(), "A");
        QCOMPARE(ZQWidgetMgrQt::open_as_page(a, ZQFlags<ZQPage>()), ZQErrC_ok);
        PageDialog* b = make_page(a, "B");
        QCOMPARE(ZQWidgetMgrQt::open_as_page(b, ZQFlags<ZQPage>()), ZQErrC_ok);
        PageDialog* c = make_page(b, "C");
        QCOMPARE(ZQWidgetMgrQt::open_as_page(c, ZQFlags<ZQPage>()), ZQErrC_ok);
        QTRY_VERIFY(settled(stack));
        QCOMPARE(stack->page_count(), 4);

        QCOMPARE(a->close_dialog(ZQErrC_okCancel), ZQErrC_ok);
        QCOMPARE(m_log, QStringList({"save C 1", "save B 1"}));
        QCOMPARE(a->saves, 0);
        QCOMPARE(stack->page_count(), 1);
        QTRY_VERIFY(settled(stack));
        QCOMPARE(visible_pages(stack), QStringList({"mainPage"}));
    }

    void mouse_input_waits_for_the_slide_keys_do_not()
    {
        auto window = make_window(px_for_mm(400));
        QVERIFY(window);
        ZQWidgetMgrQt* stack = window->stack;
        // An animated page: the slide runs until the event loop has run it.
        PageDialog* a = make_page(window.get(), "A", 3);
        QCOMPARE(ZQWidgetMgrQt::open_as_page(a, ZQFlags<ZQPage>()), ZQErrC_ok);
        QCOMPARE(a->m_animation.state(), QAbstractAnimation::Running);
        QSignalSpy clicked(a->button, &QPushButton::clicked);
        // The button is enabled during the slide, so the lost click is due to the running
        // animation and not to a disabled widget.
        QVERIFY(a->button->isEnabled());
        QTest::mouseClick(a->button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 0);
        a->field->setFocus();
        QTest::keyClicks(a->field, "!");
        // A line edit given its text in the constructor has its cursor at the end, so the typed
        // character is appended.
        QCOMPARE(a->field->text(), QString("Write the report!"));

        QTRY_VERIFY(settled(stack));
        QTest::mouseClick(a->button, Qt::LeftButton);
        // Exactly one click in total: the click made during the slide was dropped and not kept for
        // later delivery.
        QCOMPARE(clicked.size(), 1);
    }

    void menus_follow_the_top_page_data()
    {
        QTest::addColumn<bool>("menus");
        QTest::newRow("top page without menus") << false;
        QTest::newRow("top page asks for menus") << true;
    }
    void menus_follow_the_top_page()
    {
        QFETCH(bool, menus);
        auto window = make_window(px_for_mm(400));
        QVERIFY(window);
        QSignalSpy enabled(window->stack, &ZQWidgetMgrQt::widgetmgr_enabled);
        PageDialog* a = make_page(window.get(), "A");
        a->menus = menus;
        QCOMPARE(ZQWidgetMgrQt::open_as_page(a, ZQFlags<ZQPage>()), ZQErrC_ok);
        QCOMPARE(enabled.size(), 1);
        QCOMPARE(enabled.last(), QVariantList({false, menus}));
        QCOMPARE(a->close_dialog(ZQErrC_ok), ZQErrC_ok);
        QCOMPARE(enabled.size(), 2);
        // After closing, the values are those of the main page, whichever setting A had.
        QCOMPARE(enabled.last(), QVariantList({true, true}));
    }

    // zq_pass_close_with_child raises a flag that the next PageDialog takes in its constructor, so
    // it must be called right before the page it is meant for. A is built before the first call
    // and therefore stays out of the chain.
    void close_with_child_chain_folds_back()
    {
        auto window = make_window(px_for_mm(400));
        QVERIFY(window);
        ZQWidgetMgrQt* stack = window->stack;
        PageDialog* a = make_page(window.get(), "A");
        QCOMPARE(ZQWidgetMgrQt::open_as_page(a, ZQFlags<ZQPage>()), ZQErrC_ok);
        zq_pass_close_with_child();
        PageDialog* b = make_page(a, "B");
        QVERIFY(b->auto_close());
        QCOMPARE(ZQWidgetMgrQt::open_as_page(b, ZQFlags<ZQPage>()), ZQErrC_ok);
        zq_pass_close_with_child();
        PageDialog* c = make_page(b, "C");
        QCOMPARE(ZQWidgetMgrQt::open_as_page(c, ZQFlags<ZQPage>()), ZQErrC_ok);
        QVERIFY(!a->auto_close());
        QTRY_VERIFY(settled(stack));
        QCOMPARE(stack->page_count(), 4);

        QSignalSpy bFinished(b, &ZQDialogQt::finished_closing);
        QCOMPARE(c->close_dialog(ZQErrC_ok), ZQErrC_ok);
        // B closed with its child; A started the chain and stays.
        QTRY_COMPARE(stack->page_count(), 2);
        QCOMPARE(stack->top_page(), static_cast<QWidget*>(a));
        QCOMPARE(bFinished.size(), 1);
        QCOMPARE(bFinished.at(0).at(0).toInt(), ZQErrC_ok);
        QCOMPARE(b->saves, 0);

        // A flag nobody took is gone after the next animation pass.
        zq_pass_close_with_child();
        // Built without make_page, so no animation mode is pushed that D would leave behind. It
        // has no parent and is not opened, so the test deletes it itself.
        PageDialog* d = new PageDialog(nullptr, "D", nullptr);
        QVERIFY(d->auto_close());
        delete d;
        zq_pass_close_with_child();
        PageDialog* e = make_page(a, "E");
        QVERIFY(e->auto_close());
        QCOMPARE(ZQWidgetMgrQt::open_as_page(e, ZQFlags<ZQPage>()), ZQErrC_ok);
        // Raised after E was built, so no constructor takes it; the final check shows that it has
        // lapsed by the time the stack is settled.
        zq_pass_close_with_child();
        QTRY_VERIFY(settled(stack));
        QVERIFY(!zq_take_close_with_child());
    }

    // Two columns over three pages give a mix of open and hidden pages. Display and level3
    // refreshes go to the open pages, the data refresh goes to the hidden one as well.
    void refresh_cascades_reach_the_pages_they_should()
    {
        auto window = make_window(px_for_mm(160));
        QVERIFY(window);
        ZQWidgetMgrQt* stack = window->stack;
        PageDialog* a = make_page(window.get(), "A");
        PageDialog* b = make_page(a, "B");
        // Each opening redraws once more 100 ms later; the counts below start after that.
        QSignalSpy aOpened(a, &ZQDialogQt::finish_opening);
        QSignalSpy aLater(a, &ZQDialogQt::finish_opening100);
        QSignalSpy bOpened(b, &ZQDialogQt::finish_opening);
        QSignalSpy bLater(b, &ZQDialogQt::finish_opening100);
        QCOMPARE(ZQWidgetMgrQt::open_as_page(a, ZQFlags<ZQPage>()), ZQErrC_ok);
        QCOMPARE(ZQWidgetMgrQt::open_as_page(b, ZQFlags<ZQPage>()), ZQErrC_ok);
        QTRY_VERIFY(settled(stack));
        // Waits until each finish_opening has its delayed partner. Without this a late redraw
        // could land after the counts are taken and make them one too high.
        QTRY_COMPARE(aLater.size(), aOpened.size());
        QTRY_COMPARE(bLater.size(), bOpened.size());
        // Two columns: the main page is hidden, A and B are open.
        QCOMPARE(visible_pages(stack), QStringList({"A", "B"}));
        const int aShown = a->displays;
        const int bShown = b->displays;

        QCOMPARE(window->update_display(true), ZQErrC_ok);
        QCOMPARE(window->displays, 1);
        QCOMPARE(a->displays, aShown + 1);
        QCOMPARE(b->displays, bShown + 1);
        QCOMPARE(window->update_level3(true), ZQErrC_ok);
        QCOMPARE(a->level3, 1);
        QCOMPARE(b->level3, 1);
        // Not forced and unchanged: nothing.
        QCOMPARE(window->update_display(false), ZQErrC_ok);
        QCOMPARE(a->displays, aShown + 1);

        // A closing page is left out.
        b->m_closing = true;
        // The flag is set by hand, so B stays on the stack and in view; only the refresh passes it
        // over.
        QCOMPARE(window->update_display(true), ZQErrC_ok);
        QCOMPARE(a->displays, aShown + 2);
        QCOMPARE(b->displays, bShown + 1);
        b->m_closing = false;

        // Data reaches every page, the hidden one too; the main page's own
        // refresh asks the window again, which must not start over.
        window->changed = true;
        // Not forced, so it runs only because the window reports a change. The main page is hidden
        // and still refreshed.
        QCOMPARE(window->update_data(false), ZQErrC_ok);
        QCOMPARE(window->dataRuns, 1);
        QCOMPARE(window->main->data, 1);
        QCOMPARE(a->data, 1);
        QCOMPARE(b->data, 1);
        // Changed data redraws through the data refresh.
        QCOMPARE(window->update_display(false), ZQErrC_ok);
        QCOMPARE(window->dataRuns, 2);
        QCOMPARE(a->data, 2);

        // The screen's geometry changed: the open pages redraw a little later.
        const int before = a->displays;
        emit QGuiApplication::primaryScreen()->availableGeometryChanged(QRect(0, 0, 800, 600));
        // Nothing may have happened yet: the redraw is delayed, and the retry below waits for
        // exactly one.
        QCOMPARE(a->displays, before);
        QTRY_COMPARE(a->displays, before + 1);
        // B's two redraws are the first forced refresh and this one. The pass made while it was
        // closing skipped it, and the data refreshes did not count as displays.
        QCOMPARE(b->displays, bShown + 2);
    }

    // The window's own page draws through the window: a refresh of the
    // window draws it once, not again for that page; the stack's refresh on
    // its own (a geometry change) still draws it.
    void the_window_draws_once_for_its_own_page()
    {
        auto window = make_window(px_for_mm(160));
        QVERIFY(window);
        ZQWidgetMgrQt* stack = window->stack;
        QTRY_VERIFY(settled(stack));
        QCOMPARE(visible_pages(stack), QStringList({"mainPage"}));
        // Showing the window may already have drawn it, so later counts are relative to this one.
        const int shown = window->displays;
        QCOMPARE(window->update_display(true), ZQErrC_ok);
        QCOMPARE(window->displays, shown + 1);
        QCOMPARE(window->update_level3(true), ZQErrC_ok);
        QCOMPARE(window->level3, 1);
        // Called on the stack directly, so the window does not draw on its own account; the one
        // extra count comes from the main page passing the request on to it.
        QCOMPARE(stack->refresh_pages(), ZQErrC_ok);
        QCOMPARE(window->displays, shown + 2);
        QCOMPARE(stack->update_pages_level3(), ZQErrC_ok);
        QCOMPARE(window->level3, 2);
    }

    // Covers a null page, which must be refused without changing the stack, and a parent that has
    // no stack to open the page in.
    void pushing_null_and_opening_without_a_stack()
    {
        auto window = make_window(px_for_mm(200));
        QVERIFY(window);
        {
            ZQErrorCapture capture;
            int status = 0;
            const int thrown =
                zq_caught_code([&] { status = window->stack->push_page(nullptr, ZQFlags<ZQPage>(), nullptr); });
            // Either way of failing is accepted, a thrown error or a failing status, as long as
            // the assertion text was reported.
            QVERIFY(thrown != 0 || error_is_failure(status));
            QVERIFY(qs(capture.text()).contains("Assertion Failed: nentry != nullptr"));
            QCOMPARE(window->stack->page_count(), 1);
        }

        // A parent without a stack: a modal dialog of its own.
        QWidget plain;
        plain.setObjectName("plainWindow");
        plain.show();
        PageDialog* lone = make_page(&plain, "Lone");
        QPointer<PageDialog> live = lone;
        bool wasModal = false;
        // Queued before the dialog opens, because open_as_page does not return until the modal
        // dialog is closed. The timer fires inside that dialog's event loop and closes it from
        // there.
        QTimer::singleShot(0, [&] {
            ZQDialogQt* open = qobject_cast<ZQDialogQt*>(QApplication::activeModalWidget());
            wasModal = open == lone && open->isWindow();
            if (open)
                open->close_dialog(ZQErrC_okCancel);
        });
        // Without a stack the call returns the code the dialog was closed with; opened as a page,
        // it returns ok while the page is still open.
        QCOMPARE(ZQWidgetMgrQt::open_as_page(lone, ZQFlags<ZQPage>()), ZQErrC_okCancel);
        QVERIFY(wasModal);
        QTRY_VERIFY(live.isNull());
    }

    // The theme is set before A is opened, and A must pick it up: the image path has to appear in
    // its style sheet and in the stack's dump.
    void theme_reaches_pushed_dialogs()
    {
        auto window = make_window(px_for_mm(200));
        QVERIFY(window);
        const QString path = m_home.path("paper.png");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::lightGray);
        QVERIFY(image.save(path));
        window->stack->set_theme(path.toStdString());
        PageDialog* a = make_page(window.get(), "A");
        QCOMPARE(ZQWidgetMgrQt::open_as_page(a, ZQFlags<ZQPage>()), ZQErrC_ok);
        QVERIFY(a->styleSheet().contains(path));
        std::ostringstream dump;
        window->stack->dump(dump, 0);
        QVERIFY(qs(dump.str()).contains(path));
    }
};

// The moc output is included at the end because PageDialog and the test class use Q_OBJECT in a
// source file; without it their meta-objects would be undefined.
QTEST_MAIN(TestWidgetMgrQt)
#include "tst_widgetmgrqt.moc"
