/*
 * Drives the finance summary dialog through its own widgets and compares what its table shows with
 * a small set of known transactions. A typical test stores transactions with fill, hands run a
 * step that works the open dialog and copies its findings into locals, and compares those locals
 * once the dialog is gone. The free functions at the top read names, amounts and selection back
 * from the table, wherever it keeps its row names. Database, accounts and budgets come from one
 * FinanceScreenRun, started once for the class and then begun and ended around each test.
 */
#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibDate/date/ZQLocale.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQGraphQt.h"
#include "LibZuvor/qt/finance/ZQDFinGraphQt.h"
#include "LibZuvor/qt/finance/ZQDFinSummaryQt.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;

namespace {

// Searches inside the queryResult widget, so a "table" elsewhere in the dialog is not picked up.
// That widget must exist, as the result of the first lookup is used at once.
QTableWidget* table_of(QWidget* d)
{
    return d->findChild<QWidget*>("queryResult")->findChild<QTableWidget*>("table");
}

QString row_name(QTableWidget* t, int r)
{
    const QTableWidgetItem* header = t->verticalHeaderItem(r);
    return header ? header->text() : t->item(r, 0)->text();
}

// The shown rows by name, each with its amounts read back as numbers.
struct ShownRow {
    QString name;
    std::vector<double> values;
};

// Amounts start at column 0 when a visible vertical header holds the names, and at column 1 when
// column 0 holds them. Every cell read must have an item, since its text is taken without a check.
std::vector<ShownRow> shown_rows(QWidget* d)
{
    QTableWidget* t = table_of(d);
    const bool headers = t->verticalHeaderItem(0) != nullptr && t->verticalHeader()->isVisible();
    std::vector<ShownRow> rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        ShownRow row{headers ? t->verticalHeaderItem(r)->text() : t->item(r, 0)->text(), {}};
        for (int c = headers ? 0 : 1; c < t->columnCount(); ++c)
            row.values.push_back(ZQLocale::instance()->parse_double(t->item(r, c)->text().toStdString()));
        rows.push_back(row);
    }
    return rows;
}

QStringList names_of(const std::vector<ShownRow>& rows)
{
    QStringList names;
    for (const ShownRow& r : rows)
        names << r.name;
    return names;
}

// Returns the first match, or null when no row has the name. The pointer leads into the caller's
// vector and is valid only while that vector lives unchanged.
const ShownRow* row_named(const std::vector<ShownRow>& rows, const QString& name)
{
    for (const ShownRow& r : rows)
        if (r.name == name)
            return &r;
    return nullptr;
}

// One cell stands for its row: the last column is looked at because it exists whether the names
// are in the header or in column 0.
QStringList selected_names(QWidget* d)
{
    QTableWidget* t = table_of(d);
    QStringList names;
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, t->columnCount() - 1) && t->item(r, t->columnCount() - 1)->isSelected())
            names << row_name(t, r);
    return names;
}

// QIcon has no comparison of its own, so two icons are compared by the pixels they render at one
// fixed size.
QImage icon_image(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

} // namespace

class TestDFinSummary : public QObject
{
    Q_OBJECT

    FinanceScreenRun m_run;
    // Refers into m_run, so it has to stay declared after it: members are initialised in the order
    // of declaration.
    FinanceScreenZuvor& m_zuvor = m_run.zuvor;

    ZQZuvor* db() const { return m_run.db(); }
    // Returns null when the transaction could not be made, which lets callers chain calls with &&.
    // It does not commit; the caller does that once its set is complete.
    ZQDTransaction* add(char type, double amount, const ZQDate& when, int first, int second)
    {
        ZQDTransaction* t = m_zuvor.transaction(type, "Spent", amount, when, first, second);
        if (t) {
            t->set_paid(true);
            t->set_time_slot(ZQDateSlot(when));
        }
        return t;
    }
    // Bank pays 30 from Food in one month and 20 in the next and gets 100
    // into Pay in the first; Cash pays 5 from Food in the second (months
    // count from 0: February and March 2026).
    bool fill()
    {
        const ZQDate first(2026, 1, 5, 9, 0, 0, 0, 0);
        const ZQDate second(2026, 2, 3, 9, 0, 0, 0, 0);
        const int bank = m_run.bank->id(), cash = m_run.cash->id(), food = m_run.food->id(), pay = m_run.pay->id();
        // The chain stops at the first failure, so a partial set is not committed. By month, Bank
        // nets 100 - 30 = 70 and then -20, Cash 0 and then -5, Food -30 and then -25, Pay 100 and
        // then 0; the expected values further down follow from these.
        return add('E', 30, first, bank, food) && add('E', 20, second, bank, food) && add('I', 100, first, bank, pay) &&
               add('E', 5, second, cash, food) && m_zuvor.commit();
    }
    // Opens the summary on the id and runs the step once its table is built;
    // the step closes it.
    void run(int selectId, std::function<void(ZQDFinSummaryQt*)> step)
    {
        // The step is registered before open_dialog is called, so it is in place when the dialog
        // appears. A failed check inside a step returns from the step alone, which is why most
        // findings are copied out and compared after run.
        bool ran = false;
        when_modal<ZQDFinSummaryQt>([&ran, step](ZQDFinSummaryQt* d) {
            // If no row appears within a minute the step is skipped, but the dialog is still
            // closed; the caller's comparisons then fail on locals that were not filled.
            if (QTest::qWaitFor([d] { return table_of(d)->rowCount() > 0; }, 60000))
                step(d);
            ran = true;
            QTest::mouseClick(bar_button(d, "Close this window"), Qt::LeftButton);
        });
        QCOMPARE(ZQDFinSummaryQt::open_dialog(db(), selectId, nullptr), int(ZQErrC_ok));
        QTRY_VERIFY(ran);
        // Waits for the last dialog object to go, which may happen after open_dialog has returned,
        // so that one test's dialog does not live on into the next.
        QTRY_COMPARE(zq_alive<ZQDFinSummaryQt>(), 0);
    }
    // Gives one column per month, which the two-value expectations rely on: fill has entries in
    // two months.
    static void by_month(ZQDFinSummaryQt* d)
    {
        ZQComboBoxQt* box = combo(d, "breakdownCombo");
        box->setCurrentIndex(box->findText("Monthly by month"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_run.start("tst_dfinsummaryqt"));
        QVERIFY(ZQParam::instance()->set_system(ZQDFinGraphQt::GraphParamKey, "1") == ZQErrC_ok);
    }
    // QtTest calls init and cleanup around each data row, not just around each test function, so
    // begin and end stay paired for each row.
    void init() { QVERIFY(m_run.begin()); }
    void cleanup() { QCOMPARE(m_run.end(), 0); }

    // A budget opens on budgets without running totals, an account on
    // accounts with them; the given one's row is selected.
    void opens_on_the_given_object_data()
    {
        QTest::addColumn<bool>("budget");
        QTest::addColumn<QString>("show");
        QTest::addColumn<bool>("cumulative");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("budget") << true << "Budgets" << false << QStringList{"Food", "Pay", "TOTAL"};
        QTest::newRow("account") << false << "Accounts" << true << QStringList{"Bank", "Cash", "TOTAL"};
    }
    void opens_on_the_given_object()
    {
        QFETCH(bool, budget);
        QFETCH(QString, show);
        QFETCH(bool, cumulative);
        QFETCH(QStringList, rows);
        QVERIFY(fill());
        const int id = budget ? m_run.pay->id() : m_run.cash->id();
        QString shownChoice;
        QStringList names, selected, breakdowns;
        // Starts as the opposite of the expected state, so a step that did not run cannot pass the
        // comparison.
        bool ticked = !cumulative;
        run(id, [&](ZQDFinSummaryQt* d) {
            shownChoice = combo(d, "showCombo")->currentText();
            ticked = d->findChild<QCheckBox*>("cumulativeCheckBox")->isChecked();
            names = names_of(shown_rows(d));
            selected = selected_names(d);
            breakdowns = combo_texts(combo(d, "breakdownCombo"));
        });
        QCOMPARE(shownChoice, show);
        QCOMPARE(ticked, cumulative);
        QCOMPARE(names, rows);
        // Both cases open on the object in the second row, Pay or Cash, so a dialog that merely
        // selected its first row would fail.
        QCOMPARE(selected, QStringList{rows.at(1)});
        QCOMPARE(breakdowns, (QStringList{"Yearly to today", "Yearly by year", "Monthly to today", "Monthly by month",
                                          "Weekly", "Daily"}));
    }

    // The total row stays last and keeps its plain label whatever the names;
    // without transactions it is the only row.
    void total_row_last_data()
    {
        QTest::addColumn<bool>("transactions");
        QTest::addColumn<QStringList>("rows");
        // In character code order TOTAL would fall between Cash and Zebra, and both "bank" and the
        // umlaut name would follow it. These names therefore show that the total row is kept out
        // of the sorting.
        QTest::newRow("names past the label")
            << true << QStringList{"Bank", "Cash", "Zebra", "bank", "\u00dcbrig", "TOTAL"};
        QTest::newRow("no transactions") << false << QStringList{"TOTAL"};
    }
    void total_row_last()
    {
        QFETCH(bool, transactions);
        QFETCH(QStringList, rows);
        if (transactions) {
            // The literal is split after the two UTF-8 bytes because a hex escape takes in all hex
            // digits that follow, and the "b" of "brig" is one.
            for (const char* name : {"Zebra", "bank",
                                     "\xc3\x9c"
                                     "brig"})
                QVERIFY(m_zuvor.account(name));
            QVERIFY(fill());
        }
        std::vector<ShownRow> shown;
        run(-1, [&](ZQDFinSummaryQt* d) { shown = shown_rows(d); });
        QCOMPARE(names_of(shown), rows);
        // Accounts open with running totals, so the last column holds the sum of everything: 100 -
        // 30 - 20 - 5 = 45.
        if (transactions)
            QCOMPARE(shown.back().values.back(), 45.0);
    }

    // Running totals run along each row and the total row totals them;
    // switching to budgets turns them off; the report types sum their field.
    void amounts_by_choice_data()
    {
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("cumulative");
        QTest::addColumn<QString>("row");
        QTest::addColumn<std::vector<double>>("values");
        QTest::addColumn<std::vector<double>>("total");
        // Bank runs 70, then 70 - 20 = 50. The total runs 70, then 70 - 20 - 5 = 45.
        QTest::newRow("accounts, cumulative")
            << "Accounts"
            << "Total" << true << "Bank" << std::vector<double>{70, 50} << std::vector<double>{70, 45};
        QTest::newRow("accounts, by month")
            << "Accounts"
            << "Total" << false << "Bank" << std::vector<double>{70, -20} << std::vector<double>{70, -25};
        // Each expense lowers its budget as well as its account, so Food shows -30 and then -(20 +
        // 5) = -25. Adding Pay's 100 makes the first total 70.
        QTest::newRow("budgets") << "Budgets"
                                 << "Total" << false << "Food" << std::vector<double>{-30, -25}
                                 << std::vector<double>{70, -25};
        // A period's expense is its net outflow: the first month's income outweighs its spending.
        QTest::newRow("expenses only") << "Accounts"
                                       << "Expenses Only" << false << "Bank" << std::vector<double>{0, 20}
                                       << std::vector<double>{0, 25};
        QTest::newRow("income only") << "Budgets"
                                     << "Income Only" << false << "Pay" << std::vector<double>{100, 0}
                                     << std::vector<double>{100, 0};
    }
    void amounts_by_choice()
    {
        QFETCH(QString, show);
        QFETCH(QString, report);
        QFETCH(bool, cumulative);
        QFETCH(QString, row);
        QFETCH(std::vector<double>, values);
        QFETCH(std::vector<double>, total);
        QVERIFY(fill());
        std::vector<ShownRow> shown;
        bool ticked = !cumulative;
        run(-1, [&](ZQDFinSummaryQt* d) {
            by_month(d);
            combo(d, "showCombo")->setCurrentIndex(combo(d, "showCombo")->findText(show));
            combo(d, "reportCombo")->setCurrentIndex(combo(d, "reportCombo")->findText(report));
            // The clicks land five pixels from the left edge, on the box itself; the default, the
            // widget's centre, may lie beyond the label where a click does nothing.
            QCheckBox* box = d->findChild<QCheckBox*>("cumulativeCheckBox");
            ticked = box->isChecked();
            // For accounts the box is clicked once whatever is wanted, and the next check clicks
            // again if the state is still wrong. The cumulative case thus goes off and on again,
            // so the table has to recover its running totals.
            if (show == "Accounts")
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
            if (box->isChecked() != cumulative)
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
            shown = shown_rows(d);
        });
        // Accounts come with running totals, budgets without.
        QCOMPARE(ticked, show == "Accounts");
        // Looked up by name, as the row's place differs between accounts and budgets.
        const ShownRow* r = row_named(shown, row);
        QVERIFY(r);
        QCOMPARE(r->values, values);
        QCOMPARE(shown.back().name, QString("TOTAL"));
        QCOMPARE(shown.back().values, total);
    }

    // Names that begin alike get a group row of their sums, sorted among the
    // others; the total does not count them.
    void aggregate_adds_groups()
    {
        QVERIFY(m_zuvor.account("Bank: A") && m_zuvor.account("Bank: B"));
        ZQDAccount* a = m_zuvor.mgr().account_by_name("Bank: A");
        ZQDAccount* b = m_zuvor.mgr().account_by_name("Bank: B");
        const ZQDate second(2026, 2, 3, 9, 0, 0, 0, 0);
        QVERIFY(add('E', 7, second, a->id(), m_run.food->id()) && add('E', 9, second, b->id(), m_run.food->id()));
        QVERIFY(fill());
        std::vector<ShownRow> shown;
        run(-1, [&](ZQDFinSummaryQt* d) {
            by_month(d);
            QCheckBox* box = d->findChild<QCheckBox*>("aggregateCheckbox");
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
            shown = shown_rows(d);
        });
        QCOMPARE(names_of(shown), (QStringList{"Bank", "Bank:", "Bank: A", "Bank: B", "Cash", "TOTAL"}));
        // The group adds -7 and -9 of the second month. The plain "Bank" row, without the colon,
        // stays out of it.
        QCOMPARE(row_named(shown, "Bank:")->values, (std::vector<double>{0, -16}));
        // Running totals are still on: 70, then 70 - 20 - 5 - 7 - 9 = 29. Counting the group row
        // too would give 13.
        QCOMPARE(shown.back().values, (std::vector<double>{70, 29}));
    }

    // Clicking rows graphs them; the controls fold away and back with the
    // button's icon; the export writes the table to the file chosen.
    void graph_controls_and_export()
    {
        QVERIFY(fill());
        QTemporaryDir dir;
        const QString target = dir.filePath("summary.csv");
        std::vector<ZQFileSelectQt::StandardRequest> asked;
        // Takes the place of the file dialog: it notes each request and answers with the target
        // path, so nothing waits for a user.
        ZQFileSelectQt::set_standard_dialog([&asked, target](const ZQFileSelectQt::StandardRequest& request) {
            asked.push_back(request);
            return target.toStdString();
        });
        bool drawn = false, collapsed = false, grow = false, expanded = false, collapse = false;
        QStringList selected;
        run(-1, [&](ZQDFinSummaryQt* d) {
            by_month(d);
            QTableWidget* t = table_of(d);
            // Row 1 is Cash, after Bank. visualItemRect is in viewport coordinates, so the click
            // must go to the viewport and not to the table.
            QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, t->visualItemRect(t->item(1, 0)).center());
            selected = selected_names(d);
            drawn = !d->findChild<ZQDFinGraphQt*>("graph")->scene()->items().isEmpty();
            QVERIFY(zq_save_screen(d, screen_name("ZQDFinSummaryQt")));

            QPushButton* controls = bar_button(d, "Show/hide the summary controls.");
            QTest::mouseClick(controls, Qt::LeftButton);
            collapsed = !shown(d, "summaryControls");
            grow = icon_image(controls->icon()) == icon_image(QIcon(ZQDFinSummaryQt::GrowIcon));
            QTest::mouseClick(controls, Qt::LeftButton);
            expanded = shown(d, "summaryControls");
            collapse = icon_image(controls->icon()) == icon_image(QIcon(ZQDFinSummaryQt::CollapseIcon));

            QTest::mouseClick(bar_button(d, "Export the table to CSV."), Qt::LeftButton);
        });
        // Put back before the first comparison below, because a failing one returns at once and
        // would leave a callback holding a reference to the dead local "asked".
        ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog());
        QCOMPARE(selected, QStringList{"Cash"});
        QVERIFY(drawn);
        QVERIFY(collapsed && grow && expanded && collapse);
        QCOMPARE(asked.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(asked.front().title), QString("Export Query as CSV File"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        // One heading line, then Bank, Cash and TOTAL. The empty piece after a closing newline has
        // been dropped by the split.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(1).startsWith("\"Bank\","));
        QVERIFY2(lines.at(3).startsWith("\"TOTAL\","), qPrintable(lines.at(3)));
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included after the class; without
// it the program does not link.
QTEST_MAIN(TestDFinSummary)
#include "tst_dfinsummaryqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
