/*
 * Drives the item picker and the serving-size dialog through their own widgets, by clicking rows,
 * typing and pressing buttons, and checks what they report and what they store. Each test hands a
 * step to when_modal before it calls the blocking open_dialog; the step works the dialog and
 * copies what it sees into locals, and the checks follow once the call has returned. Closing
 * results arrive through a slot in m_closings.results, apart from the error code that open_dialog
 * returns. Every test starts on a newly opened database with the same five foods, while the
 * parameters and the list of opened addresses are shared by the process and reset beforehand.
 */
#include "tests/LibZuvor/qt/cal/CalScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/base/ZQUrlOpener.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQDetailsEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/cal/ZQDInputEditQt.h"
#include "LibZuvor/qt/cal/ZQDInputSelectQt.h"
#include "LibZuvor/qt/cal/ZQDServeSizeQt.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibZuvor/zuvor/cal/ZQNuttab.h"

#include <QRadioButton>
#include <QStandardPaths>
#include <QtTest/QtTest>

#include <vector>

using namespace ZQTarvel;

namespace {

// A function-local static, because record_url is installed as a plain function and can't reach a
// member of the test class. It outlives each test, so init() empties it.
std::vector<std::string>& opened_urls()
{
    static std::vector<std::string> urls;
    return urls;
}
// Takes the place of a browser: the address is noted and success reported, so a test can count
// what would have been opened.
bool record_url(const std::string& url)
{
    opened_urls().push_back(url);
    return true;
}

// Found by object name. The helpers below use the result unchecked, so the picker must have a
// child called inputList.
ZQTreeWidgetQt* input_list(QWidget* d) { return d->findChild<ZQTreeWidgetQt*>("inputList"); }

QStringList headers(QTreeWidget* list)
{
    QStringList out;
    for (int c = 0; c < list->columnCount(); ++c)
        out << list->headerItem()->text(c);
    return out;
}

// Top-level rows are the category headings, read in the order shown; the foods below them are left
// out.
QStringList categories(QWidget* d)
{
    QStringList out;
    for (int i = 0; i < input_list(d)->topLevelItemCount(); ++i)
        out << input_list(d)->topLevelItem(i)->text(0);
    return out;
}

// Walks the two levels of the tree, so the names come out grouped by category: all of the first
// category's rows, then those of the second. Headings aren't included.
QStringList items(QWidget* d)
{
    QStringList out;
    ZQTreeWidgetQt* list = input_list(d);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        for (int k = 0; k < list->topLevelItem(i)->childCount(); ++k)
            out << list->topLevelItem(i)->child(k)->text(0);
    return out;
}

// An empty string stands for no selection. With several rows selected, the first in Qt's list
// counts.
QString selected_name(QWidget* d)
{
    const QList<QTreeWidgetItem*> chosen = input_list(d)->selectedItems();
    return chosen.isEmpty() ? QString() : chosen.front()->text(0);
}

// Sends a real mouse click to the row, so the dialog reacts as it would to a user. The first exact
// match is taken, so a name should occur once in the tree. A failed check leaves this helper but
// not its caller, which goes on with its next statement.
void click_item(QWidget* d, const QString& name)
{
    ZQTreeWidgetQt* list = input_list(d);
    // MatchRecursive is needed because the foods are children of the category rows; without it
    // findItems looks at the top level alone.
    const QList<QTreeWidgetItem*> found = list->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    // Scrolling has to come first: visualItemRect is in viewport coordinates, and a row outside
    // the visible part can't be hit by a click on the viewport.
    list->scrollToItem(found[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found[0]).center());
}

// A row of the serve dialog's list of common serves.
void click_serve(QWidget* d, const QString& serve)
{
    ZQTreeWidgetQt* list = d->findChild<ZQTreeWidgetQt*>("serveList");
    // value(0) gives null for an empty list, where indexing would be out of range, so the next
    // check can report the missing serve by name. The serves are top-level rows, hence no
    // recursive match.
    QTreeWidgetItem* item = list->findItems(serve, Qt::MatchExactly).value(0);
    QVERIFY2(item, qPrintable(serve));
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

void search(QWidget* d, const QString& text) { retype(d->findChild<QLineEdit*>("searchField"), text); }

// Writes one line in the form of the NUTTAB tables: {"F7", "FAT"} becomes "F7","FAT" and a CR LF.
// Quotes inside a field aren't doubled, so fields mustn't contain any.
QByteArray quoted(const QStringList& fields)
{
    QByteArray line;
    // The brackets on the right make a QByteArray first; two plain character pointers couldn't be
    // added.
    for (int i = 0; i < fields.size(); ++i)
        line += (i ? "," : "") + ("\"" + fields[i].toUtf8() + "\"");
    return line + "\r\n";
}
// Fills 15 columns with x0 to x14 and then overwrites columns 0, 1, 8 and 12. The numbered fillers
// give away a reader that takes the wrong column. The weight is used as grams per millilitre, such
// as 1.03.
QByteArray nuttab_food(const QString& id, const QString& name, const QString& weight, const QString& category)
{
    QStringList f;
    for (int i = 0; i < 15; ++i)
        f << QString("x%1").arg(i);
    f[0] = id;
    f[1] = name;
    f[8] = weight;
    f[12] = category;
    return quoted(f);
}
// One nutrient value of one food, tied to its nuttab_food line by the same id. The code, unit and
// value sit in columns 1, 3 and 4; the other texts are mere filler.
QByteArray nuttab_value(const QString& id, const QString& code, const QString& unit, const QString& value)
{
    return quoted({id, code, "n", unit, value, "s", "d"});
}

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one and
// each data row. A slot whose name ends in _data supplies the rows for the slot named before that
// ending, and QFETCH reads them by column name, so names and types must agree on both sides.
class TestDInputSelectQt : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    CalScreenZuvor m_z;
    // Receives the dialogs' closing results. The slot is passed as the text "1closed(int)", where
    // the leading 1 is what Qt's SLOT macro puts before a signature; a misspelt name would compile
    // all the same.
    EditorClosings m_closings;
    // Ids of three of the foods, set again by init() for each test's own database.
    int m_cheese = -1, m_apple = -1, m_roll = -1;

    // Opens the picker and lets the step work it. The return value is the error code of opening;
    // the picked id lands in m_closings.results. A step must bring the dialog to an end, by a pick
    // or by a button, or the call doesn't return. Passing an item as update asks for the mode that
    // copies a food database entry into it.
    [[nodiscard]] int run(ZQFlags<ZQInputPick> pick, const std::string& cats,
                          std::function<void(ZQDInputSelectQt*)> step, ZQDInput* update = nullptr)
    {
        // Must precede open_dialog, which blocks: a step registered afterwards would come too
        // late.
        when_modal<ZQDInputSelectQt>(step);
        return ZQDInputSelectQt::open_dialog(m_z.db.get(), pick, cats, std::string(), update,
                                             ZQSlotQt(&m_closings, "1closed(int)"), nullptr);
    }
    // The food database from a CSV food file, or from NUTTAB tables when none is given.
    bool load_food_database(const QByteArray& csv, const QByteArray& nuttabFoods = QByteArray(),
                            const QByteArray& nuttabValues = QByteArray())
    {
        // Stays empty in the NUTTAB branch and is passed on like that, which tells the two sources
        // apart.
        std::string path;
        if (!csv.isEmpty()) {
            const QString file = QString::fromStdString(m_home.next_path()) + ".csv";
            if (!test_write_file(file, csv))
                return false;
            path = file.toStdString();
        } else {
            // The tables go into the application's data folder under fixed file names, so a later
            // call with other tables overwrites them. mkpath creates the folder if it isn't there
            // yet.
            const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
            QDir().mkpath(data);
            if (!test_write_file(data + "/NUTTABFood.txt", "\"Food ID\",\"Name\"\n" + nuttabFoods) ||
                !test_write_file(data + "/NUTTABVals.txt", "\"Food ID\",\"Nutrient\"\n" + nuttabValues))
                return false;
        }
        // A single instance for the whole process, so what one test loads isn't tied to that
        // test's database object.
        ZQNuttab* nuttab = ZQNuttab::instance();
        if (error_is_failure(nuttab->start_load(*m_z.db, path)))
            return false;
        // Loading goes on after start_load returns, so the status is polled until it is no longer
        // unfinished. Anything but plain ZQErrC_ok then counts as a failure.
        return wait_for([&] { return nuttab->load_status() != ZQErrC_okNotFinished; }) &&
               nuttab->load_status() == ZQErrC_ok;
    }
    // The names are chosen against the foods of init(): "Cheese spread" shares the start "Cheese
    // s" with the user's "Cheese slice" and parts from it at the next letter, while "Kiwi" has no
    // counterpart there.
    bool use_csv_database()
    {
        return load_food_database("Cat,Name,Serve,Size,Units,Total Fat\n"
                                  "Dairy,Cheese spread,tub,20,g,5\n"
                                  "Fruit,Kiwi,each,1,serve,0.5\n");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_dinputselectqt"));
        ZQUrlOpener::install(record_url);
    }
    // Runs before each test and data row. It clears what outlives a test, then opens a database on
    // a new path and fills it, so no test depends on the ones before it.
    void init()
    {
        install_screen_hooks();
        m_closings.results.clear();
        opened_urls().clear();
        (void)ZQParam::instance()->set_system(ZQDInputSelectQt::WebSearchKey,
                                              ""); // Set-up: what the test checks follows.
        (void)ZQParam::instance()->set_system(ZQDInputSelectQt::EditTransferredKey,
                                              ""); // Set-up: what the test checks follows.
        m_home.reset_clock();
        QVERIFY(m_z.open_cal(m_home.next_path()));
        // Adds a food with a 100 g portion and the given fat, and returns its id rather than the
        // pointer, so that a test can look the item up afresh later.
        auto food = [&](const std::string& name, const std::string& category, double fat) {
            ZQDInput* in = m_z.input(true, name, {{m_z.fat, fat}}, 100, "g");
            in->set_category(category);
            in->set_serving_name("Portion");
            return in->id();
        };
        // Added in an order that differs from the expected list, where Bread comes before Dairy; a
        // picker that showed the order of entry would fail.
        m_cheese = food("Cheese slice", "Dairy", 30);
        food("Milk", "Dairy", 4);
        m_roll = food("Roll", "Bread", 2);
        food("Toast", "Bread", 3);
        m_apple = food("Apple", "Fruit", 0.2);
        QVERIFY(m_z.commit("Foods"));
    }
    // Runs after a failed test as well. The driving ends and the screen hooks are replaced before
    // the database closes, and closing must itself succeed.
    void cleanup()
    {
        end_driving();
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        QCOMPARE(m_z.db->close(), ZQErrC_ok);
    }

    // Serving-size dialog.

    void serve_dialog_data()
    {
        // A data row uses either row, a common serve to click, or typed and unit, for the entry
        // fields; the unused ones are empty.
        QTest::addColumn<double>("gravity");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("serving");
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("weight");
        // 250 ml at 1.03 g/ml weigh 257.5 g. Without a gravity the same cup counts as 250 and has
        // other units. The last row turns 2 kg into 2000 g.
        QTest::newRow("Cup at 1.03") << 1.03 << "Cup" << "" << "" << 250.0 << 202 << 257.5;
        QTest::newRow("Cup without gravity") << 0.0 << "Cup" << "" << "" << 250.0 << -1 << 250.0;
        QTest::newRow("2 kg typed") << 0.0 << "" << "2" << "kg" << 2.0 << 103 << 2000.0;
    }
    void serve_dialog()
    {
        QFETCH(double, gravity);
        QFETCH(QString, row);
        QFETCH(QString, typed);
        QFETCH(QString, unit);
        QFETCH(double, serving);
        QFETCH(int, units);
        QFETCH(double, weight);
        QStringList offered;
        QString name;
        when_modal<ZQDServeSizeQt>([&](ZQDServeSizeQt* d) {
            ZQComboBoxQt* combo = d->findChild<ZQComboBoxQt*>("unitsCombo");
            for (int i = 0; i < combo->count(); ++i)
                offered << combo->itemText(i);
            name = d->findChild<QLineEdit*>("serveNameField")->text();
            if (!row.isEmpty()) {
                // A click on a serve should close the dialog by itself. If it doesn't, Throw away
                // ends it so that the test can't hang, and the check for ZQErrC_ok in the results
                // then fails.
                click_serve(d, row);
                if (!d->m_closing)
                    press_tip(d, "Throw away");
                return;
            }
            retype(d->findChild<QLineEdit*>("sizeField"), typed);
            combo->setCurrentIndex(combo->findText(unit));
            press_tip(d, "Save");
        });
        QCOMPARE(ZQDServeSizeQt::open_dialog(100, "", 100, gravity, ZQSlotQt(&m_closings, "1closed(int)"), nullptr),
                 int(ZQErrC_ok));
        // The dialog was opened with an empty name, so this is the name it fills in by itself.
        QCOMPARE(name, QString("Serve"));
        // Millilitres need a gravity to become a weight, so they are offered just when there is
        // one; kilograms are offered either way.
        QCOMPARE(offered.contains("ml"), gravity > 0);
        QVERIFY(offered.contains("kg"));
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        // The outcome is read through static functions, since the dialog object isn't at hand once
        // open_dialog has returned.
        QCOMPARE(ZQDServeSizeQt::serving(), serving);
        QCOMPARE(ZQDServeSizeQt::units(), units);
        QCOMPARE(ZQDServeSizeQt::weight(), weight);
        if (!row.isEmpty())
            QCOMPARE(ZQDServeSizeQt::serving_name(), row.toStdString());
    }

    // The 5 typed before cancelling must leave no trace: the serving and the name come back as
    // passed in, 30 and Bowl. Cancelling isn't an error of open_dialog, which still returns ok; it
    // shows in the closing result.
    void serve_dialog_cancel()
    {
        when_modal<ZQDServeSizeQt>([&](ZQDServeSizeQt* d) {
            retype(d->findChild<QLineEdit*>("sizeField"), "5");
            press_tip(d, "Throw away");
        });
        QCOMPARE(ZQDServeSizeQt::open_dialog(30, "Bowl", 100, 1, ZQSlotQt(&m_closings, "1closed(int)"), nullptr),
                 int(ZQErrC_ok));
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
        QCOMPARE(ZQDServeSizeQt::weight(), 1.0);
        QCOMPARE(ZQDServeSizeQt::serving(), 30.0);
        QCOMPARE(ZQDServeSizeQt::serving_name(), std::string("Bowl"));
    }

    // Picker.

    // The most used item leads; without records the first listed one.
    void the_list_and_its_preselection_data()
    {
        // An empty preselected stands for whatever is listed first, because that row is the
        // one-off food, whose name isn't written down here.
        QTest::addColumn<bool>("withRecords");
        QTest::addColumn<QString>("preselected");
        QTest::newRow("records") << true << "Apple";
        QTest::newRow("no records: the first listed") << false << "";
    }
    void the_list_and_its_preselection()
    {
        QFETCH(bool, withRecords);
        QFETCH(QString, preselected);
        if (withRecords) {
            // Roll gets two records and Apple one, but Roll's lie 20 and 21 days back. Apple is
            // expected to lead, so a count that ignored the age of the records would fail.
            QVERIFY(m_z.record(*m_z.find(m_roll), screen_test_at(8) - ZQDuration(20 * 86400), 1, 3));
            QVERIFY(m_z.record(*m_z.find(m_roll), screen_test_at(8) - ZQDuration(21 * 86400), 1, 3));
            QVERIFY(m_z.record(*m_z.find(m_apple), screen_test_at(9), 1));
            QVERIFY(m_z.commit("Records"));
        }
        QStringList head, cats, names;
        QString chosen, size;
        QCOMPARE(run(ZQInputPick::Food, "",
                     [&](ZQDInputSelectQt* d) {
                         // Copied out here, while the dialog is open, and compared after it has
                         // closed.
                         head = headers(input_list(d));
                         cats = categories(d);
                         names = items(d);
                         chosen = selected_name(d);
                         // Heading 0 belongs to the one-off food, so heading 1 is Bread and its
                         // first child is Roll. Column 2 is Size, which shows 100 with one
                         // decimal.
                         size = input_list(d)->topLevelItem(1)->child(0)->text(2);
                         QCOMPARE(d->windowTitle(), QString("Food Select"));
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(head, (QStringList{"Food", "Serve", "Size", "Units", "Fat, g"}));
        // The zuvor's own one-off food leads under its category.
        QCOMPARE(cats.mid(1), (QStringList{"Bread", "Dairy", "Fruit"}));
        QCOMPARE(names.mid(1), (QStringList{"Roll", "Toast", "Cheese slice", "Milk", "Apple"}));
        if (preselected.isEmpty())
            preselected = names.value(0);
        QCOMPARE(size, QString("100.0"));
        QCOMPARE(chosen, preselected);
        // Leaving without a choice reports 0, which therefore can't serve as an item's id.
        QCOMPARE(m_closings.results, std::vector<int>{0});
    }

    // The filter sets the order as well: Fruit comes before Dairy, against the alphabet. The blank
    // after the first comma is ignored, Bread is left out, and Sweets, which has no foods, gets no
    // heading.
    void a_category_filter_lists_those_in_order()
    {
        QStringList cats;
        QCOMPARE(run(ZQInputPick::Food | ZQInputPick::HidePlan, "Fruit, Dairy,Sweets",
                     [&](ZQDInputSelectQt* d) {
                         cats = categories(d);
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(cats, (QStringList{"Fruit", "Dairy"}));
    }

    void the_answer_by_the_plan_choice_data()
    {
        // The sign of the result carries the plan choice: a planned Milk is reported as its
        // negated id, an actual one as the id itself.
        QTest::addColumn<bool>("planned");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("negated");
        QTest::newRow("Planned") << true << false << true;
        QTest::newRow("Actual") << false << false << false;
        QTest::newRow("choice hidden") << false << true << false;
    }
    void the_answer_by_the_plan_choice()
    {
        QFETCH(bool, planned);
        QFETCH(bool, hidden);
        QFETCH(bool, negated);
        // Starts with the opposite of the expected value, so the check fails if the step never
        // runs.
        bool frame = hidden;
        QCOMPARE(run(ZQInputPick::Food | zq_flag_if(planned, ZQInputPick::Planned) |
                         zq_flag_if(hidden, ZQInputPick::HidePlan),
                     "",
                     [&](ZQDInputSelectQt* d) {
                         // Read before the click, because picking a row closes the dialog; that is
                         // also why no button is pressed afterwards.
                         frame = d->findChild<QWidget*>("planFrame")->isVisible();
                         click_item(d, "Milk");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(frame, !hidden);
        const int milk = m_z.named("Milk")->id();
        QCOMPARE(m_closings.results, std::vector<int>{negated ? -milk : milk});
    }

    // Without the Food flag the picker lists exercises. Save with nothing selected must show a
    // message and keep the dialog open, so Throw away is still needed, and the single 0 in the
    // results comes from that button.
    void ok_without_a_selection_asks_for_one()
    {
        BoxSeen box;
        QCOMPARE(run(ZQFlags<ZQInputPick>(), "",
                     [&](ZQDInputSelectQt* d) {
                         search(d, "zzzz");
                         QVERIFY(items(d).isEmpty());
                         QVERIFY(!d->fallback_active());
                         // The answer is arranged before Save is pressed, so that it is ready when
                         // the box appears.
                         answer_box(box, "Ok");
                         press_tip(d, "Save");
                         wait_for([&] { return box.asked; });
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(box.title, QString("Select Exercise"));
        QCOMPARE(box.text, QString("You need to select a Exercise."));
        QCOMPARE(m_closings.results, std::vector<int>{0});
    }

    // A text that matches none of the user's foods lists the food database;
    // one character less the user's foods again; typing on keeps it.
    void the_food_database_stands_in_for_a_search_that_finds_nothing()
    {
        QVERIFY(use_csv_database());
        QStringList own, external, further, back;
        bool fellBack = false, stillFallen = false, returned = true;
        QCOMPARE(run(ZQInputPick::Food, "",
                     [&](ZQDInputSelectQt* d) {
                         // "Cheese s" still matches the user's "Cheese slice". One letter more,
                         // "Cheese sp", matches none of the user's foods, and the list changes to
                         // the database's "Cheese spread".
                         search(d, "Cheese s");
                         own = items(d);
                         search(d, "Cheese sp");
                         external = items(d);
                         fellBack = d->fallback_active();
                         // A single key continues the text to "Cheese spr", as typing does, where
                         // search() would enter it anew; the database list has to survive the
                         // change.
                         QTest::keyClick(d->findChild<QLineEdit*>("searchField"), Qt::Key_R);
                         further = items(d);
                         stillFallen = d->fallback_active();
                         // It takes two steps back, from "Cheese spr" over "Cheese sp" to "Cheese
                         // s", before the user's own food matches again.
                         QTest::keyClick(d->findChild<QLineEdit*>("searchField"), Qt::Key_Backspace);
                         QTest::keyClick(d->findChild<QLineEdit*>("searchField"), Qt::Key_Backspace);
                         back = items(d);
                         returned = !d->fallback_active();
                         QVERIFY(zq_save_screen(d, screen_name("inputselect-foods")));
                         search(d, "Cheese sp");
                         QVERIFY(zq_save_screen(d, screen_name("inputselect-fallback")));
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(own, QStringList{"Cheese slice"});
        QCOMPARE(external, QStringList{"Cheese spread"});
        QVERIFY(fellBack);
        QCOMPARE(further, QStringList{"Cheese spread"});
        QVERIFY(stillFallen);
        QCOMPARE(back, QStringList{"Cheese slice"});
        QVERIFY(returned);
    }

    // An entry of a CSV food file joins the user's foods without the serve
    // dialog; a second pick reuses the equal copy.
    void a_food_file_entry_joins_the_users_foods()
    {
        QVERIFY(use_csv_database());
        const int before = m_z.live_inputs();
        // Both rounds pick the same entry. The first adds a food; the second must find that copy
        // and report its id, so the count of foods grows by one and not by two.
        for (int round = 0; round < 2; ++round)
            QCOMPARE(run(ZQInputPick::Food, "",
                         [&](ZQDInputSelectQt* d) {
                             search(d, "Kiwi");
                             click_item(d, "Kiwi");
                         }),
                     int(ZQErrC_ok));
        // Checked before the two results are indexed, since a missing one would be read out of
        // range.
        QCOMPARE(int(m_closings.results.size()), 2);
        QCOMPARE(m_closings.results[0], m_closings.results[1]);
        const ZQDInput* kiwi = m_z.find(m_closings.results[0]);
        QVERIFY(kiwi);
        QCOMPARE(kiwi->name(), std::string("Kiwi"));
        QCOMPARE(kiwi->target_amount(m_z.fat), 0.5);
        QCOMPARE(m_z.live_inputs(), before + 1);
        QCOMPARE(m_z.operations(1), QStringList{"Add Food"});
    }

    // With "EditTransferredFood" the editor opens first; its Ok answers.
    void a_transferred_food_opens_in_the_editor_first()
    {
        QVERIFY(use_csv_database());
        (void)ZQParam::instance()->set_system(ZQDInputSelectQt::EditTransferredKey,
                                              "1"); // Set-up: what the test checks follows.
        QString edited;
        QCOMPARE(run(ZQInputPick::Food, "",
                     [&](ZQDInputSelectQt* d) {
                         // Registered before the click below, which is what opens the editor on
                         // top of the picker.
                         when_modal<ZQDInputEditQt>([&](ZQDInputEditQt* e) {
                             edited = e->findChild<QLineEdit*>("nameField")->text();
                             press_tip(e, "Save");
                         });
                         search(d, "Kiwi");
                         click_item(d, "Kiwi");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(edited, QString("Kiwi"));
        QCOMPARE(int(m_closings.results.size()), 1);
        // The result is the id of the food stored by the editor, reported once although two
        // dialogs were closed.
        QCOMPARE(m_closings.results[0], m_z.named("Kiwi")->id());
    }

    // NUTTAB data go through the serve dialog: a cup of a 1.03 g/ml food.
    void nuttab_data_ask_for_the_serve()
    {
        QVERIFY(load_food_database(QByteArray(), nuttab_food("F7", "Yoghurt drink", "1.03", "Dairy"),
                                   nuttab_value("F7", "FAT", "g", "4")));
        bool served = false;
        QCOMPARE(run(ZQInputPick::Food, "",
                     [&](ZQDInputSelectQt* d) {
                         search(d, "Yoghurt");
                         // The pick opens the serve dialog inside the picker's step, so this inner
                         // step has to be in place before click_item.
                         when_modal<ZQDServeSizeQt>([&](ZQDServeSizeQt* s) {
                             served = true;
                             QVERIFY(zq_save_screen(s, screen_name("serve-size")));
                             click_serve(s, "Cup");
                             if (!s->m_closing)
                                 press_tip(s, "Throw away");
                         });
                         click_item(d, "Yoghurt drink");
                     }),
                 int(ZQErrC_ok));
        QVERIFY(served);
        const ZQDInput* drink = m_z.find(m_closings.results.at(0));
        QVERIFY(drink);
        QCOMPARE(drink->serving_size(), 250.0);
        QCOMPARE(drink->serving_units(), std::string("ml"));
        QCOMPARE(drink->serving_name(), std::string("Cup"));
        // 4 g per 100 g, and a cup weighs 257.5 g: 10.3 g, which the import keeps to three digits.
        QCOMPARE(ZQDServeSizeQt::weight(), 257.5);
        QCOMPARE(drink->target_amount(m_z.fat), ZQUnits::units_round(4 * 2.575, 100, 3, true));
        // The entry's id stays with the new food; the same kind of id leads the food database mode
        // back to its entry.
        QCOMPARE(drink->ext_id(), std::string("F7"));
    }

    // The food-database mode lists the entry of the item's external id,
    // offers no add or web, and copies values and serve into the item.
    void the_food_database_mode_updates_the_item()
    {
        // Two entries, with the wanted one second, so that selecting Brie can't come from taking
        // the first row. The item is called "Cheese slice", so its name can't lead there either.
        QVERIFY(load_food_database(QByteArray(),
                                   nuttab_food("F1", "Cheddar", "1", "Dairy") +
                                       nuttab_food("F2", "Brie", "1", "Dairy"),
                                   nuttab_value("F1", "FAT", "g", "33") + nuttab_value("F2", "FAT", "g", "28")));
        ZQDInput* item = m_z.find(m_cheese);
        item->set_ext_id("F2");
        QVERIFY(m_z.commit("Linked"));
        QString chosen;
        // Both start as true, so the step has to run and find the buttons missing for the checks
        // to pass.
        bool add = true, web = true;
        QCOMPARE(run(
                     ZQInputPick::Food | ZQInputPick::HidePlan, "",
                     [&](ZQDInputSelectQt* d) {
                         chosen = selected_name(d);
                         add = bar_button(d, "Add a new food.") != nullptr;
                         web = bar_button(d, "Add a new food from the web.") != nullptr;
                         when_modal<ZQDServeSizeQt>([&](ZQDServeSizeQt* s) {
                             retype(s->findChild<QLineEdit*>("sizeField"), "50");
                             press_tip(s, "Save");
                         });
                         click_item(d, "Brie");
                     },
                     item),
                 int(ZQErrC_ok));
        QCOMPARE(chosen, QString("Brie"));
        QVERIFY(!add);
        QVERIFY(!web);
        // Fetched again by id, so the checks read the item as the database now holds it. The
        // reported id is the old one: the item was changed, not replaced.
        item = m_z.find(m_cheese);
        QCOMPARE(m_closings.results, std::vector<int>{m_cheese});
        QCOMPARE(item->serving_size(), 50.0);
        QCOMPARE(item->serving_units(), std::string("g"));
        // Brie has 28 g of fat per 100 g, so a 50 g serve has 14 g. The earlier value was 30, and
        // the small tolerance allows for floating-point scaling.
        QVERIFY(std::fabs(item->target_amount(m_z.fat) - 14) < 1e-9);
    }

    // An empty "WebSearch" asks for it, keeps it and opens it with the
    // editor's web panel; an empty answer does nothing.
    void the_web_search_address_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("an address") << "https://foods.example/search?q=" << true;
        QTest::newRow("nothing") << "" << false;
    }
    void the_web_search_address()
    {
        QFETCH(QString, answer);
        QFETCH(bool, opens);
        QString prompt;
        bool editor = false, panel = false;
        QCOMPARE(run(ZQInputPick::Food, "",
                     [&](ZQDInputSelectQt* d) {
                         // The steps nest as the dialogs do: the picker's button opens the prompt
                         // for the address, and saving an address there opens the food editor.
                         // Each inner step is registered before the action that opens its dialog.
                         when_modal<ZQDetailsEditQt>([&](ZQDetailsEditQt* e) {
                             for (QWidget* w : e->findChildren<QWidget*>())
                                 if (QTextEdit* t = qobject_cast<QTextEdit*>(w))
                                     prompt = t->placeholderText();
                             // With an empty answer no editor is expected, so no step is left
                             // waiting for one.
                             if (!answer.isEmpty()) {
                                 when_modal<ZQDInputEditQt>([&](ZQDInputEditQt* ed) {
                                     editor = true;
                                     // The width is set before the display update, so that the
                                     // update works with it; the panel's visibility is read after
                                     // both.
                                     ed->resize(900, ed->height());
                                     ZQ_EXPECT_OK(ed->do_update_display());
                                     panel = ed->findChild<QWidget*>("webTextField")->isVisible();
                                     press_tip(ed, "Throw away");
                                 });
                             }
                             QTextEdit* text = e->findChild<QTextEdit*>();
                             text->setPlainText(answer);
                             press_tip(e, "Save");
                         });
                         press_tip(d, "Add a new food from the web.");
                         // With an address the picker ends together with the editor. With an empty
                         // answer it stays open and has to be dismissed here. Both ways report 0,
                         // as nothing was picked.
                         if (!opens)
                             press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QVERIFY(prompt.startsWith("You don't have a web search URL set up yet.\n1. Open your web browser."));
        QCOMPARE(QString::fromStdString(ZQParam::instance()->get_system(ZQDInputSelectQt::WebSearchKey, "")),
                 answer);
        QCOMPARE(opened_urls().size(), size_t(opens ? 1 : 0));
        QCOMPARE(editor, opens);
        QCOMPARE(panel, opens);
        QCOMPARE(m_closings.results, std::vector<int>{0});
    }

    // Any other scheme opens only after a question that shows it.
    void a_web_search_address_that_is_no_web_page_asks_first()
    {
        (void)ZQParam::instance()->set_system(ZQDInputSelectQt::WebSearchKey, "file:///etc/passwd");
        // With an address already set, no prompt for one is expected, so the step goes straight to
        // the question box.
        BoxSeen box;
        QCOMPARE(run(ZQInputPick::Food, "",
                     [&](ZQDInputSelectQt* d) {
                         answer_box(box, "No");
                         press_tip(d, "Add a new food from the web.");
                         wait_for([&] { return box.asked; });
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QVERIFY(box.text.contains("file:///etc/passwd"));
        // After No the opener must not have been called at all, so the recorded list stays empty.
        QVERIFY(opened_urls().empty());
    }

    // Saves the picker's two faces, exercises and foods, and checks just that saving worked. The
    // record for Apple gives the food list a most used item to select.
    void pictures()
    {
        QVERIFY(m_z.record(*m_z.find(m_apple), screen_test_at(9), 1));
        QVERIFY(m_z.commit("Record"));
        QCOMPARE(run(ZQFlags<ZQInputPick>(), "",
                     [&](ZQDInputSelectQt* d) {
                         QVERIFY(zq_save_screen(d, screen_name("inputselect-exercises")));
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
        QCOMPARE(run(ZQInputPick::Food | ZQInputPick::Planned, "",
                     [&](ZQDInputSelectQt* d) {
                         QVERIFY(zq_save_screen(d, screen_name("inputselect-foods")));
                         press_tip(d, "Throw away");
                     }),
                 int(ZQErrC_ok));
    }

    // Runs the slot above again at another scale. It is named by a string, so renaming pictures()
    // means changing it here too.
    void pictures_at_125() { QCOMPARE(run_at_scale_125("pictures"), 0); }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it; without that the link would miss its meta-object.
QTEST_MAIN(TestDInputSelectQt)
#include "tst_dinputselectqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
