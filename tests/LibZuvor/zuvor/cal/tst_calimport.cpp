/*
 * Runs the CSV import of foods and exercises against a fresh zuvor for each test, then the
 * category list, the search and the lookup by external id that work on the inputs. Most tests
 * write a small CSV text to a file of its own, pass its path to import_food_csv and compare the
 * status, the number of live inputs and the stored amounts. The test home, clock and locale are
 * shared by the whole run, so initTestCase must succeed first. The error log is shared too and is
 * cleared after each test.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQLocaleScope.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQError.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"

#include <QtTest/QtTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// The CSV headers give a target by name while the amounts are read back by kind, so Protein and
// Cholesterol must resolve to these two numbers.
const int KindCholesterol = 4;
const int KindProtein = 8;

std::string last_message()
{
    // With nothing logged there is no top entry, and the empty string makes a comparison fail
    // instead of reading through null.
    const ZQErrDetails* top = ZQError::instance()->top();
    return top ? top->detail(0) : std::string();
}

// The live inputs of the name, in container order.
std::vector<ZQDInput*> named(ZQCalMgr& mgr, const std::string& name)
{
    // Slots that give null and inputs in state 'D' are passed over. The result can be empty, so a
    // caller may use front() only after an import that must have added the name.
    std::vector<ZQDInput*> out;
    const ZQDBContainer<ZQDInput>& inputs = mgr.cal_data().inputs();
    for (int i = 0; i < inputs.count(); ++i)
        if (ZQDInput* in = inputs.get(i))
            if (in->state() != 'D' && in->name() == name)
                out.push_back(in);
    return out;
}

// Keeps the order of the list, so comparing the result also checks how the search sorts.
QStringList names(const ZQPtrArray<ZQDInput>& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << QString::fromStdString(list.get(i)->name());
    return out;
}

} // namespace

class TestCalImport : public QObject
{
    Q_OBJECT
    CalTestStart m_start;
    // Numbers in the file are read in the locale's notation.
    std::unique_ptr<LocaleScope> m_locale;
    // Counts zuvors and CSV files together, so no name comes twice in a run: the first test opens
    // import1 and writes csv/file2.csv, the next opens import3.
    int m_files = 0;

    // A fresh zuvor with Protein and Cholesterol food targets.
    bool open(CalTestZuvor& z)
    {
        if (!m_start.open(z, QString("import%1").arg(++m_files)))
            return false;
        return z.target_of_kind(KindProtein, ZQCalSide::Food) && z.target_of_kind(KindCholesterol, ZQCalSide::Food);
    }
    std::string file(const QByteArray& text)
    {
        // The path is new on each call, so a text imported twice comes from two different files. A
        // failed write gives an empty path.
        const QString path = m_start.home->path(QString("csv/file%1.csv").arg(++m_files));
        return test_write_file(path, text) ? path.toStdString() : std::string();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_start.start("tst_calimport"));
        // In this locale the point is the decimal mark, which cells such as 2.5 and 0.5 depend on.
        m_locale.reset(new LocaleScope("en_GB"));
    }
    void cleanupTestCase()
    {
        m_locale.reset();
        m_start.clock.reset();
    }
    // Qt Test calls init and cleanup around every data row as well, so each row starts at the same
    // time and with an empty error log.
    void init() { m_start.clock->set(at(2024, 3, 10, 12)); }
    void cleanup() { ZQError::instance()->clear(); }

    void a_header_is_checked_before_any_line_data();
    void a_header_is_checked_before_any_line();
    void a_record_of_another_width_stops_and_keeps_earlier_inputs();
    void importing_twice_adds_once();
    void an_empty_line_ends_the_import_successfully();
    void amounts_are_converted_to_the_base_unit();
    void an_empty_amount_cell_is_a_missing_amount();
    void an_empty_header_cell_ignores_its_column();
    void exercises_take_the_record_serving_units();
    void a_missing_file_is_reported();
    void categories_are_distinct_and_exact();
    void search_matches_name_or_category_within_the_category();
    void the_first_input_of_an_external_id_is_found();
};

// Qt Test pairs this with the test of the same name without _data and runs that once for each row.
// The message is compared only where ok is false.
void TestCalImport::a_header_is_checked_before_any_line_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::newRow("five columns") << QByteArray("Cat,Name,Serve,Size,Units\nF,Apple,serve,1,g\n") << false
                                  << "The CSV file has 5 columns - Should have at least 5 (Category, Food Name, Serve "
                                     "Name, Serve Size, Serve Units, and one or more Targets)\n";
    QTest::newRow("six columns") << QByteArray("Cat,Name,Serve,Size,Units,Protein\nF,Apple,serve,1,g,3\n") << true
                                 << "";
    // Without quotes the comma ends the cell, so KILOCALORIE becomes a seventh column and is
    // looked up as a target. In quotes, kind and unit stay in one cell and are split afterwards.
    QTest::newRow("unquoted unit") << QByteArray("Cat,Name,Serve,Size,Units,Energy,KILOCALORIE\n") << false
                                   << "Unknown target value \"KILOCALORIE\"";
    // The quotes keep the blanks in the cell, so their absence from the message shows that the
    // name is trimmed before the lookup.
    QTest::newRow("unknown kind, trimmed") << QByteArray("Cat,Name,Serve,Size,Units,\" Lemons \"\n") << false
                                           << "Unknown target value \"Lemons\"";
    QTest::newRow("unknown unit") << QByteArray("Cat,Name,Serve,Size,Units,\"Protein, FURLONG\"\n") << false
                                  << "Unknown unit value FURLONG";
    QTest::newRow("kind in another case") << QByteArray("Cat,Name,Serve,Size,Units,\"pROTEIN,g\"\nF,Apple,s,1,g,3\n")
                                          << true << "";
    // A good header on the second line does not help, as only the first is taken as the header.
    // The test puts the file's path in place of %1.
    QTest::newRow("empty first line") << QByteArray("\nCat,Name,Serve,Size,Units,Protein\n") << false
                                      << "The first line of %1 should contain the target names.";
}

void TestCalImport::a_header_is_checked_before_any_line()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    CalTestZuvor z;
    QVERIFY(open(z));
    const int before = z.live_inputs();
    const std::string path = file(text);
    const int status = z.mgr().import_food_csv(path, true);
    QCOMPARE(error_is_failure(status), !ok);
    if (ok) {
        // Each accepted row holds a single Apple line with 3 in its target column.
        QCOMPARE(z.live_inputs(), before + 1);
        QCOMPARE(named(z.mgr(), "Apple").front()->target_amount(z.mgr().target_id_by_kind(KindProtein)), 3.0);
        return;
    }
    // The remainder leaves the error code by itself; the severity is checked separately below.
    QCOMPARE(status % 100000, ZQErrC_InvalidValue);
    QCOMPARE(error_severity(status), ZQSevUser);
    QCOMPARE(QString::fromStdString(last_message()), message.replace("%1", QString::fromStdString(path)));
    // A refused header leaves the zuvor's inputs as they were, even where a data line follows it.
    QCOMPARE(z.live_inputs(), before);
}

// Five fixed columns and two targets make seven, and the Pear line has eight cells. The import is
// not rolled back: Apple, read before it, stays, while Plum, after it, is never added.
void TestCalImport::a_record_of_another_width_stops_and_keeps_earlier_inputs()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    const int before = z.live_inputs();
    const int status = z.mgr().import_food_csv(file("Cat,Name,Serve,Size,Units,Protein,Cholesterol\n"
                                                    "Fruit,Apple,serve,1,g,1,2\n"
                                                    "Fruit,Pear,serve,1,g,1,2,3\n"
                                                    "Fruit,Plum,serve,1,g,1,2\n"),
                                               true);
    QVERIFY(error_is_failure(status));
    QCOMPARE(QString::fromStdString(last_message()),
             QString("The CSV file has 8 columns - Should have 7 (Category, Name, Serve Name, Serve Size, Serve Units "
                     "+ 2 targets)\n"));
    QCOMPARE(z.live_inputs(), before + 1);
    QCOMPARE(named(z.mgr(), "Apple").size(), size_t(1));
    QVERIFY(named(z.mgr(), "Plum").empty());
}

void TestCalImport::importing_twice_adds_once()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    const int before = z.live_inputs();
    const QByteArray text = "Cat,Name,Serve,Size,Units,Protein\n"
                            "Fruit,Apple,serve,1,g,1\n"
                            "Fruit,Apple,serve,1,g,1\n"
                            "Fruit,Pear,slice,2.5,g,1\n";
    QCOMPARE(z.mgr().import_food_csv(file(text), true), ZQErrC_ok);
    // Three lines add two inputs, because the second Apple equals the one just added. Duplicates
    // are thus found within one file as well as between imports.
    QCOMPARE(z.live_inputs(), before + 2);
    // As exercises too: the food flag is not compared.
    QCOMPARE(z.mgr().import_food_csv(file(text), false), ZQErrC_ok);
    QCOMPARE(z.live_inputs(), before + 2);
    // Another serving size or serving name is another input of that name.
    QCOMPARE(z.mgr().import_food_csv(file("Cat,Name,Serve,Size,Units,Protein\n"
                                          "Fruit,Apple,serve,2,g,1\n"
                                          "Fruit,Pear,Slice,2.5,g,1\n"),
                                     true),
             ZQErrC_ok);
    // Both lines are new: Apple has size 2 instead of 1, and "Slice" differs from "slice" by case
    // alone.
    QCOMPARE(z.live_inputs(), before + 4);
    QCOMPARE(named(z.mgr(), "Apple").size(), size_t(2));
    QCOMPARE(named(z.mgr(), "Pear").front()->serving_size(), 2.5);
}

void TestCalImport::an_empty_line_ends_the_import_successfully()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    const int before = z.live_inputs();
    // The Pear line has eight cells where the header has six, so reading it would end in an error.
    // The ok status therefore shows that the import stopped at the empty line.
    QCOMPARE(z.mgr().import_food_csv(file("Cat,Name,Serve,Size,Units,Protein\n"
                                          "Fruit,Apple,serve,1,g,1\n"
                                          "\n"
                                          "Fruit,Pear,serve,1,g,1,9,9\n"),
                                     true),
             ZQErrC_ok);
    QCOMPARE(z.live_inputs(), before + 1);
    QVERIFY(named(z.mgr(), "Pear").empty());
}

void TestCalImport::amounts_are_converted_to_the_base_unit()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    ZQCalMgr& mgr = z.mgr();
    mgr.target_by_kind(KindCholesterol)->set_units(101); // mg
    // Protein has two columns here. The first gives 250 mg, or 0.25, and the last gives 1 kg, or
    // 1000, in the base unit; the later one wins. Cholesterol has no unit, so its 5 is taken as mg
    // and becomes 0.005.
    QCOMPARE(mgr.import_food_csv(file("Cat,Name,Serve,Size,Units,\"Protein,MILLIGRAM\",Cholesterol,\"Protein,KG\"\n"
                                      "Fruit,Apple,serve,1,g,250,5,1\n"),
                                 true),
             ZQErrC_ok);
    const ZQDInput* apple = named(mgr, "Apple").front();
    // The first column of a kind sets the amount, a later one of the same kind replaces it.
    QCOMPARE(apple->target_amount(mgr.target_id_by_kind(KindProtein)), 1000.0);
    // Without a unit in the header the target's own units apply.
    QCOMPARE(apple->target_amount(mgr.target_id_by_kind(KindCholesterol)), 0.005);

    // A single Protein column shows the milligram conversion by itself, since in Apple the
    // kilogram column replaced that value.
    QCOMPARE(mgr.import_food_csv(file("Cat,Name,Serve,Size,Units,\"Protein,MILLIGRAM\"\nFruit,Fig,serve,1,g,250\n"),
                                 true),
             ZQErrC_ok);
    QCOMPARE(named(mgr, "Fig").front()->target_amount(mgr.target_id_by_kind(KindProtein)), 0.25);
}

void TestCalImport::an_empty_amount_cell_is_a_missing_amount()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    ZQCalMgr& mgr = z.mgr();
    QCOMPARE(mgr.import_food_csv(file("Cat,Name,Serve,Size,Units,Protein,Cholesterol\nFruit,Apple,serve,1,g,,0\n"),
                                 true),
             ZQErrC_ok);
    const ZQDInput* apple = named(mgr, "Apple").front();
    // A missing amount reads as -1, which keeps it apart from the 0 that was really entered in the
    // next cell.
    QCOMPARE(apple->target_amount(mgr.target_id_by_kind(KindProtein)), -1.0);
    QCOMPARE(apple->target_amount(mgr.target_id_by_kind(KindCholesterol)), 0.0);
}

void TestCalImport::an_empty_header_cell_ignores_its_column()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    ZQCalMgr& mgr = z.mgr();
    // The quoted comma splits into an empty kind and an empty unit, so it counts as an empty
    // header like the bare one. The cells 7 and 8 under them are dropped, yet both columns still
    // count towards the width of nine, and 3 and 0.5 reach their own targets.
    QCOMPARE(mgr.import_food_csv(file("Cat,Name,Serve,Size,Units,\",\",Protein,,Cholesterol\n"
                                      "Fruit,Apple,serve,1,g,7,3,8,0.5\n"),
                                 true),
             ZQErrC_ok);
    const ZQDInput* apple = named(mgr, "Apple").front();
    QCOMPARE(apple->target_amount(mgr.target_id_by_kind(KindProtein)), 3.0);
    // This test does not set the units of the Cholesterol target, so the expected value is worked
    // out from whatever they are.
    QCOMPARE(apple->target_amount(mgr.target_id_by_kind(KindCholesterol)),
             ZQUnits::units_to_base(0.5, mgr.target_by_kind(KindCholesterol)->units()));
}

void TestCalImport::exercises_take_the_record_serving_units()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    // The second argument makes these inputs exercises. Their Units cell is kept as it stands, and
    // an empty one is accepted.
    QCOMPARE(z.mgr().import_food_csv(file("Cat,Name,Serve,Size,Units,Energy\n"
                                          "Sport,Sculling,session,1,,100\n"
                                          "Sport,Unicycling,session,1,hour,100\n"),
                                     false),
             ZQErrC_ok);
    const ZQDInput* rowing = named(z.mgr(), "Sculling").front();
    QVERIFY(!rowing->food());
    QCOMPARE(rowing->serving_units(), std::string());
    QCOMPARE(named(z.mgr(), "Unicycling").front()->serving_units(), std::string("hour"));
    QCOMPARE(rowing->category(), std::string("Sport"));
    QCOMPARE(rowing->serving_name(), std::string("session"));
}

void TestCalImport::a_missing_file_is_reported()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    const std::string path = m_start.home->path("csv/none.csv").toStdString();
    const int status = z.mgr().import_food_csv(path, true);
    QCOMPARE(status % 100000, ZQErrC_FileOpen);
    QCOMPARE(last_message(), "Could not open the file " + path);
    // Clears the first failure so that it does not remain in the log during the second attempt.
    ZQError::instance()->clear();
    // A folder is no file to read.
    const std::string folder = m_start.home->path("csv").toStdString();
    QCOMPARE(z.mgr().import_food_csv(folder, true) % 100000, ZQErrC_FileOpen);
}

void TestCalImport::categories_are_distinct_and_exact()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    QCOMPARE(z.mgr().import_food_csv(file("Cat,Name,Serve,Size,Units,Protein\n"
                                          "drinks,Tea,cup,1,ml,0\n"
                                          "Drinks,Coffee,cup,1,ml,0\n"
                                          "Drinks,Cocoa,cup,1,ml,0\n"
                                          ",Bread,slice,1,g,0\n"),
                                     true),
             ZQErrC_ok);
    QCOMPARE(z.mgr().import_food_csv(file("Cat,Name,Serve,Size,Units,Energy\nSport,Sculling,session,1,,100\n"), false),
             ZQErrC_ok);
    const std::vector<std::string> foods = z.mgr().input_categories(true);
    // Beside the categories of the zuvor's own special inputs, in byte order, each once.
    QVERIFY(std::is_sorted(foods.begin(), foods.end()));
    // Comparing neighbours is enough to find any duplicate, because the list was just shown to be
    // sorted.
    QVERIFY(std::adjacent_find(foods.begin(), foods.end()) == foods.end());
    // Bread has no category, so the empty one is listed too. Coffee and Cocoa share "Drinks",
    // which counts once, and "drinks" stays separate because case matters.
    for (const char* c : {"", "Drinks", "drinks"})
        QCOMPARE(std::count(foods.begin(), foods.end(), c), 1);
    QVERIFY(std::find(foods.begin(), foods.end(), "Drinks") < std::find(foods.begin(), foods.end(), "drinks"));
    const std::vector<std::string> exercises = z.mgr().input_categories(false);
    QVERIFY(std::find(exercises.begin(), exercises.end(), "Sport") != exercises.end());
    QVERIFY(std::find(exercises.begin(), exercises.end(), "Drinks") == exercises.end());
}

void TestCalImport::search_matches_name_or_category_within_the_category()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    ZQCalMgr& mgr = z.mgr();
    QCOMPARE(mgr.import_food_csv(file("Cat,Name,Serve,Size,Units,Protein\n"
                                      "Fruit,Urban Salad,bowl,1,g,0\n"
                                      "Fruit,Banana,each,1,g,0\n"
                                      "Fruit,Apple,each,1,g,0\n"
                                      "Baking,Banana Bread,slice,1,g,0\n"),
                                 true),
             ZQErrC_ok);
    ZQPtrArray<ZQDInput> found;
    // The text is found inside words and in either case, so "ban" matches Urban Salad and Banana.
    // Banana Bread matches too but lies in Baking. The result is sorted by name, not in file
    // order. The mask 0x1f has bits 0 to 4 set, so it lets ratings 0 to 4 through.
    mgr.inputs_in_category(found, "Fruit", true, "ban", 0x1f);
    QCOMPARE(names(found), QStringList({"Banana", "Urban Salad"}));
    // The list only refers to the inputs. If it managed their deletion, refilling or destroying it
    // could delete inputs the zuvor still holds.
    QVERIFY(!found.manage_deletion());
    // Empty text matches the whole category. The list is refilled, not extended: three names come
    // back, not five.
    mgr.inputs_in_category(found, "Fruit", true, "", 0x1f);
    QCOMPARE(names(found), QStringList({"Apple", "Banana", "Urban Salad"}));
    // The category's name matches as well.
    mgr.inputs_in_category(found, "Baking", true, "AKI", 0x1f);
    QCOMPARE(names(found), QStringList({"Banana Bread"}));
    // Fruit holds only foods here, so asking for its exercises empties the list.
    mgr.inputs_in_category(found, "Fruit", false, "", 0x1f);
    QCOMPARE(found.count(), 0);

    // Unrated inputs pass only with bit 0; a rating of 3 only with bit 3.
    mgr.inputs_in_category(found, "Fruit", true, "", 0x1e);
    QCOMPARE(found.count(), 0);
    ZQDInput* apple = named(mgr, "Apple").front();
    const int protein = mgr.target_id_by_kind(KindProtein);
    apple->set_target_amount(protein, 5, mgr, false);
    apple->target_entry(protein)->reset_total();
    apple->rate_target(protein, 1, 0.1, -1, 100, 0);
    // Makes sure that Apple really is rated 3 before the masks below depend on it.
    QCOMPARE(apple->target_rating(-1), 3);
    mgr.inputs_in_category(found, "Fruit", true, "", 1 << 3);
    QCOMPARE(names(found), QStringList({"Apple"}));
    // Apple now has a rating, so the mask with only bit 0 no longer lets it through.
    mgr.inputs_in_category(found, "Fruit", true, "", 1);
    QCOMPARE(names(found), QStringList({"Banana", "Urban Salad"}));
}

void TestCalImport::the_first_input_of_an_external_id_is_found()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    ZQDInput* first = z.input(true, "First");
    ZQDInput* second = z.input(true, "Second");
    ZQDInput* other = z.input(true, "Other");
    // Two inputs share one id and the third differs only in case, so the lookups below show both
    // which duplicate wins and that case counts.
    first->set_ext_id("F100");
    second->set_ext_id("F100");
    other->set_ext_id("f100");
    QCOMPARE(z.mgr().find_input_by_ext_id("F100"), first);
    QCOMPARE(z.mgr().find_input_by_ext_id("f100"), other);
    // The start of an id is not a match; the whole id must be equal.
    QVERIFY(!z.mgr().find_input_by_ext_id("F10"));
    // Once the first holder is deleted, the lookup must pass over it and give the second.
    QVERIFY(!error_is_failure(z.mgr().delete_input(first->id())));
    QCOMPARE(z.mgr().find_input_by_ext_id("F100"), second);
}

QTEST_GUILESS_MAIN(TestCalImport)
#include "tst_calimport.moc"
