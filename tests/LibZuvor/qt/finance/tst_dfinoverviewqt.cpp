/*
 * Fills a finance module with dated transactions and checks the text the overview page makes of
 * them at different widths. fill_month() commits the data through add(), then shown() builds a
 * page of a given width and updates it, and text_of() reads a browser back as plain text. The
 * amounts and dates are chosen together, so a change to one of them can alter which entries the
 * tests expect to be listed.
 */
#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQGraphQt.h"
#include "LibGui/qt/ZQWidgetContainerQt.h"
#include "LibZuvor/qt/finance/ZQDFinGraphQt.h"
#include "LibZuvor/qt/finance/ZQDFinOverviewQt.h"

#include <QTextBrowser>
#include <QtTest/QtTest>

#include <memory>

using namespace ZQTarvel;

namespace {

// Plain text leaves out markup that was interpreted, so a tag is found in the result only if the
// page had escaped it.
QString text_of(QWidget* page, const char* browser)
{
    return page->findChild<QTextBrowser*>(browser)->toPlainText();
}

// Zero gives the base time itself; larger values go back by whole days and may cross into an
// earlier month.
ZQDate days_back(int days)
{
    ZQDate d = screen_test_at(9);
    d.add(-days, 0, 0);
    return d;
}

} // namespace

class TestDFinOverview : public QObject
{
    Q_OBJECT

    FinanceScreenRun m_run;
    // Refers into m_run, which is declared first and lives as long as this object.
    FinanceScreenZuvor& m_zuvor = m_run.zuvor;

    // Goes through m_run on each call, so no pointer is kept from one test's run to the next.
    ZQZuvor* db() const { return m_run.db(); }
    // Paying dates a bill now, so the date comes after.
    ZQDTransaction* add(char type, const std::string& summary, double amount, const ZQDate& when)
    {
        ZQDTransaction* t =
            type == 'E'   ? m_zuvor.transaction('E', summary, amount, when, m_run.bank->id(), m_run.food->id())
            : type == 'I' ? m_zuvor.transaction('I', summary, amount, when, m_run.bank->id(), m_run.pay->id())
                          : m_zuvor.transaction('A', summary, amount, when, m_run.bank->id(), m_run.cash->id());
        if (t) {
            // Without the time slot set afterwards, the expense meant for 30 days back would be
            // dated now and would rank among the month's largest.
            t->set_paid(true);
            t->set_time_slot(ZQDateSlot(when));
        }
        return t;
    }
    // A month of spending: seven expenses, four incomes and a transfer.
    bool fill_month()
    {
        // Unsorted, so the order of adding cannot pass for a ranking. By size they are 94, 72, 55,
        // 33, 17, 11 and 6, which leaves 11 and 6 outside the largest five.
        const double spent[] = {11, 72, 33, 94, 55, 6, 17};
        // The days run from 0 to 4 back and then start over: the sixth expense falls on day 0 and
        // the seventh on day 1.
        for (int i = 0; i < 7; ++i)
            if (!add('E', "Spent " + std::to_string(int(spent[i])), spent[i], days_back(i % 5)))
                return false;
        // The largest three are 1000, 300 and 20, so the income of 4 is the one left out.
        const double earned[] = {1000, 20, 300, 4};
        for (int i = 0; i < 4; ++i)
            if (!add('I', "Earned " + std::to_string(int(earned[i])), earned[i], days_back(i % 5)))
                return false;
        // The transfer is larger than any other amount and would lead a list that counted it. The
        // 500 is dated 30 days back to keep it out of the month, where it would push "Spent 17"
        // from fifth place.
        return add('A', "Moved 5000", 5000, days_back(1)) && add('E', "<b>Fish & Chips</b>", 500, days_back(30)) &&
               m_zuvor.commit();
    }
    // The width is set before the update, since it decides which browser gets which part. Null
    // means that a step failed, so callers check the page before using it.
    std::unique_ptr<ZQDFinOverviewQt> shown(int width)
    {
        std::unique_ptr<ZQDFinOverviewQt> page(new ZQDFinOverviewQt);
        page->resize(width, 600);
        page->show();
        if (page->set_zuvor(db()) != ZQErrC_ok || page->do_update_display() != ZQErrC_ok)
            return nullptr;
        return page;
    }

private slots:
    void initTestCase() { QVERIFY(m_run.start("tst_dfinoverviewqt")); }
    void init()
    {
        QVERIFY(m_run.begin());
        // The graph panel stores its folded state in a system setting; emptying it starts each
        // test without a stored choice.
        QVERIFY(ZQParam::instance()->set_system(ZQDFinGraphQt::GraphParamKey, "") == ZQErrC_ok);
    }
    void cleanup() { QCOMPARE(m_run.end(), 0); }

    // Up to 800 pixels both parts share the left browser, yearly first;
    // wider, the month is on the left and the year on the right.
    void width_decides_the_browsers_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("two");
        QTest::newRow("800") << 800 << false;
        QTest::newRow("801") << 801 << true;
    }
    void width_decides_the_browsers()
    {
        QFETCH(int, width);
        QFETCH(bool, two);
        QVERIFY(fill_month());
        auto page = shown(width);
        QVERIFY(page);
        QCOMPARE(page->findChild<QTextBrowser*>("browser2")->isVisible(), two);
        const QString left = text_of(page.get(), "browser1");
        const QString right = text_of(page.get(), "browser2");
        if (two) {
            QVERIFY(left.contains("Monthly Summary") && !left.contains("Yearly Summary"));
            QVERIFY(right.contains("Yearly Summary") && !right.contains("Monthly Summary"));
        } else {
            QVERIFY(left.contains("Yearly Summary"));
            // This also proves that the monthly part is there: if it were missing, its index would
            // be -1 and the comparison would fail.
            QVERIFY(left.indexOf("Yearly Summary") < left.indexOf("Monthly Summary"));
        }
    }

    // The month's five largest expenses and three largest incomes, the
    // transfer in neither, and the data's texts shown as text.
    void largest_and_escaped()
    {
        QVERIFY(fill_month());
        auto page = shown(1000);
        QVERIFY(page);
        const QString month = text_of(page.get(), "browser1");
        for (const char* listed :
             {"Spent 94", "Spent 72", "Spent 55", "Spent 33", "Spent 17", "Earned 1000", "Earned 300", "Earned 20"})
            QVERIFY2(month.contains(listed), listed);
        // None of these is the beginning of a listed name, so a plain substring search cannot
        // mistake one for the other.
        for (const char* left : {"Spent 11", "Spent 6", "Earned 4", "Moved 5000"})
            QVERIFY2(!month.contains(left), left);
        QVERIFY(month.contains("Largest expenses for") && month.contains("Largest income for"));
        // Had the summary been taken as markup, the plain text would read "Fish & Chips" without
        // the tags.
        QVERIFY(text_of(page.get(), "browser2").contains("<b>Fish & Chips</b>"));
        // The graph of the running total is drawn.
        QVERIFY(!page->findChild<ZQDFinGraphQt*>("graph")->scene()->items().isEmpty());
    }

    // Without transactions only the headings show.
    void empty_module()
    {
        // At 700 pixels both parts are in the left browser, so reading that one covers the whole
        // page.
        auto page = shown(700);
        QVERIFY(page);
        const QString text = text_of(page.get(), "browser1");
        QVERIFY(text.contains("Yearly Summary") && text.contains("Monthly Summary"));
        for (const char* absent : {"Spent", "Income", "Largest"})
            QVERIFY2(!text.contains(absent), absent);
    }

    // Embedded there are no bars; in a container its Close button closes it.
    void bars_by_host()
    {
        QVERIFY(fill_month());
        auto page = shown(700);
        QVERIFY(page);
        QVERIFY(!page->findChild<QWidget*>("buttonBox")->isVisible());
        QVERIFY(!page->findChild<QWidget*>("mButtonBox")->isVisible());

        ZQDFinOverviewQt* hosted = new ZQDFinOverviewQt;
        QVERIFY(hosted->set_zuvor(db()) == ZQErrC_ok);
        bool closeShown = false;
        bool closed = false;
        QObject::connect(hosted, &ZQWidgetQt::widget_closed, [&closed] { closed = true; });
        // Registered before show_page(), so it is in place when the container opens.
        when_modal<ZQWidgetContainerQt>([&closeShown, hosted](ZQWidgetContainerQt* box) {
            QPushButton* close = nullptr;
            // Button texts may hold an ampersand for the keyboard shortcut, so it is removed
            // before comparing.
            for (QPushButton* b : box->findChildren<QPushButton*>())
                if (b->isVisible() && b->text().remove('&') == "Close")
                    close = b;
            closeShown = close != nullptr && hosted->isVisible();
            // Without a Close button the container is rejected, so the test goes on to fail at its
            // checks and does not wait on an open window.
            if (close)
                QTest::mouseClick(close, Qt::LeftButton);
            else
                box->reject();
        });
        QVERIFY(ZQWidgetContainerQt::show_page("Overview", hosted, ZQFlags<ZQShowPage>()) == ZQErrC_ok);
        QTRY_VERIFY(closed);
        QVERIFY(closeShown);
    }

    void picture()
    {
        QVERIFY(fill_month());
        // One width on each side of the 800 pixel limit, for the layouts with two browsers and
        // with one.
        for (int width : {1000, 600}) {
            auto page = shown(width);
            QVERIFY(page);
            QVERIFY(QTest::qWaitForWindowExposed(page.get()));
            // shown() has already updated the page once; this update runs with the window exposed,
            // just before the picture is taken.
            QVERIFY(page->do_update_display() == ZQErrC_ok);
            QVERIFY(zq_save_screen(page.get(),
                                   screen_name(width > 800 ? "ZQDFinOverviewQt-wide" : "ZQDFinOverviewQt-narrow")));
        }
    }
};

// Supplies main(); the moc include that follows is needed because the test class is defined in
// this source file.
QTEST_MAIN(TestDFinOverview)
#include "tst_dfinoverviewqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
