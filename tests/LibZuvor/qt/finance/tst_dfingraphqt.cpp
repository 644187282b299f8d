#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/base/ZQTable.h"
#include "LibGui/qt/ZQGraphQt.h"
#include "LibZuvor/qt/finance/ZQDFinGraphQt.h"

#include <QGraphicsView>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QtTest>

#include <memory>

using namespace ZQTarvel;

namespace {

// Two accounts' totals over four months, as the totals query leaves them.
ZQTable month_totals()
{
    const QStringList months = {"Jan", "Feb", "Mar", "Apr"};
    const QList<QStringList> rows = {{"120.00", "80.50", "-15.00", "60.00"}, {"40.00", "45.00", "50.00", "55.00"}};
    ZQTable table;
    table.resize(months.size(), rows.size());
    for (int c = 0; c < months.size(); ++c)
        table.set_column_header(ZQTableEntry(months[c].toStdString()), c);
    const char* names[] = {"Bank", "Cash"};
    for (int r = 0; r < rows.size(); ++r) {
        table.set_row_header(ZQTableEntry(names[r]), r);
        for (int c = 0; c < rows[r].size(); ++c)
            table.set_cell(ZQTableEntry(rows[r][c].toStdString()), c, r);
    }
    return table;
}

ZQIdList both_rows()
{
    ZQIdList rows;
    rows.append(ZQId(0, -1, -1));
    rows.append(ZQId(1, -1, -1));
    return rows;
}

std::string stored()
{
    return ZQParam::instance()->get_system(ZQDFinGraphQt::GraphParamKey, std::string());
}

// The picture a button shows, to tell which of two icons it has.
QImage icon_image(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

// A panel as a page embeds it: in a host that gives it at most 300 pixels.
struct HostedPanel {
    QWidget host;
    ZQDFinGraphQt* panel;
    HostedPanel() : panel(new ZQDFinGraphQt(&host))
    {
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(panel);
        panel->setMaximumHeight(300);
        host.resize(520, 340);
        host.show();
    }
    QGraphicsView* view() const { return panel->findChild<QGraphicsView*>("graph"); }
    QPushButton* button() const { return panel->findChild<QPushButton*>("graphButton"); }
    void click() const { QTest::mouseClick(button(), Qt::LeftButton); }
    bool shows(const char* icon) const { return icon_image(button()->icon()) == icon_image(QIcon(icon)); }
};

} // namespace

class TestDFinGraph : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_dfingraphqt"));
        install_screen_hooks();
    }
    void init() { QVERIFY(ZQParam::instance()->set_system(ZQDFinGraphQt::GraphParamKey, "") == ZQErrC_ok); }
    void cleanup() { QCOMPARE(ShownErrors::count(), 0); }

    // Never set: the panel draws the rows and stays open at its host's height.
    void draws_and_stays_open()
    {
        HostedPanel p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        QVERIFY(p.panel->show_rows(month_totals(), both_rows()) == ZQErrC_ok);
        QVERIFY(!p.panel->scene()->items().isEmpty());
        QVERIFY(p.view()->isVisible());
        QCOMPARE(p.panel->maximumHeight(), 300);
        QVERIFY(p.shows(ZQDFinGraphQt::OpenIcon));
        // Drawing writes nothing.
        QCOMPARE(stored(), std::string());
    }

    // A click folds the panel and stores "0"; the next opens it and stores "1".
    void click_folds_and_opens()
    {
        HostedPanel p;
        QVERIFY(p.panel->show_rows(month_totals(), both_rows()) == ZQErrC_ok);
        p.click();
        QCOMPARE(stored(), std::string("0"));
        QVERIFY(!p.view()->isVisible());
        QCOMPARE(p.panel->maximumHeight(), 25);
        QTRY_VERIFY(p.panel->height() <= 25);
        QVERIFY(p.button()->isVisible());
        QVERIFY(p.shows(ZQDFinGraphQt::FoldedIcon));
        // Drawing again keeps it folded.
        QVERIFY(p.panel->show_rows(month_totals(), both_rows()) == ZQErrC_ok);
        QVERIFY(!p.view()->isVisible());
        p.click();
        QCOMPARE(stored(), std::string("1"));
        QVERIFY(p.view()->isVisible());
        QCOMPARE(p.panel->maximumHeight(), 10000);
        QVERIFY(p.shows(ZQDFinGraphQt::OpenIcon));
    }

    // The setting is shared: folding one folds another at its next draw;
    // opening one opens only that one.
    void panels_share_the_setting()
    {
        HostedPanel first;
        HostedPanel second;
        QVERIFY(first.panel->show_rows(month_totals(), both_rows()) == ZQErrC_ok);
        QVERIFY(second.panel->show_rows(month_totals(), both_rows()) == ZQErrC_ok);
        first.click();
        QVERIFY(second.view()->isVisible());
        QVERIFY(second.panel->show_rows(month_totals(), both_rows()) == ZQErrC_ok);
        QVERIFY(!second.view()->isVisible());
        QVERIFY(second.shows(ZQDFinGraphQt::FoldedIcon));
        first.click();
        QVERIFY(first.view()->isVisible());
        QVERIFY(second.panel->show_rows(month_totals(), both_rows()) == ZQErrC_ok);
        QVERIFY(!second.view()->isVisible());
        second.click();
        QCOMPARE(stored(), std::string("1"));
    }

    // A panel whose view its host took away succeeds and draws nothing.
    void without_a_view()
    {
        HostedPanel p;
        delete p.view();
        QVERIFY(p.panel->show_rows(month_totals(), both_rows()) == ZQErrC_ok);
        QVERIFY(p.panel->scene()->items().isEmpty());
    }

    void picture()
    {
        HostedPanel p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        QVERIFY(p.panel->show_rows(month_totals(), both_rows()) == ZQErrC_ok);
        QVERIFY(zq_save_screen(&p.host, screen_name("ZQDFinGraphQt-open")));
        p.click();
        QTRY_VERIFY(p.panel->height() <= 25);
        QVERIFY(zq_save_screen(&p.host, screen_name("ZQDFinGraphQt-folded")));
    }
};

QTEST_MAIN(TestDFinGraph)
#include "tst_dfingraphqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
