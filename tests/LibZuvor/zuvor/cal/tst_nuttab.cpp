/*
 * These tests write small NUTTAB text files into a test home, let a ZQNuttab read them, and look
 * at the foods and amounts that come out. Some call read_food_file and then read_values_file on
 * the test's own thread, in that order because amounts are set on foods already read. Others go
 * through start_load, which works on a loader thread, and poll load_status until the load ends. A
 * hook at the end of the load and two atomic flags let a test act while that thread is still
 * alive. The remaining tests cover importing a CSV file instead, stopping the readers, and
 * destroying the database or the application in mid-load.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQError.h"
#include "LibComms/thread/ZQThread.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQNuttab.h"

#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <QtTest/QtTest>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Tests find targets by these kinds and take the id from the database in hand, so that no test has
// to assume what id a target was given.
const int KindFoodEnergy = 145;
const int KindTotalFat = 1;
const int KindSaturatedFat = 2;
const int KindCholesterol = 4;
const int KindProtein = 8;

// With no error recorded this gives an empty string, so a comparison with an expected message
// fails plainly instead of reading through a null pointer.
std::string last_message()
{
    const ZQErrDetails* top = ZQError::instance()->top();
    return top ? top->detail(0) : std::string();
}

// Wraps each field in quotes and ends the line with CR LF, so {"F1", "FAT"} becomes "F1","FAT".
// Quotes inside a field are not escaped; a field holding one would be split differently by the
// reader.
QByteArray quoted(const QStringList& fields, const QByteArray& separator = ",")
{
    QByteArray line;
    for (int i = 0; i < fields.size(); ++i)
        line += (i ? separator : QByteArray()) + "\"" + fields[i].toUtf8() + "\"";
    return line + "\r\n";
}

// A food line: identifier, name, specific weight (field 8) and category (field 12).
QByteArray food_line(const QString& id, const QString& name, const QString& weight = "1.03",
                     const QString& category = "Fruit")
{
    // Fifteen fields, x0 to x14, is the count read_food_file accepts. The fillers are distinct, so
    // a reader that took the wrong column would show a name such as x9 in the checks.
    QStringList f;
    for (int i = 0; i < 15; ++i)
        f << QString("x%1").arg(i);
    f[0] = id;
    f[1] = name;
    f[8] = weight;
    f[12] = category;
    return quoted(f);
}

// A value line has seven fields, of which the tests vary four: the food's identifier, the nutrient
// code, the unit (field 3) and the value (field 4). The other three are fillers.
QByteArray value_line(const QString& id, const QString& code, const QString& unit, const QString& value)
{
    return quoted({id, code, "n", unit, value, "s", "d"});
}

// Each heading has just two quoted fields, so the food heading could not be taken for a food,
// which needs fifteen.
const QByteArray FoodHeading = "\"Food ID\",\"Name\"\n";
const QByteArray ValuesHeading = "\"Food ID\",\"Nutrient\"\n";

// The zuvor's first live target of the kind, made when it has none.
ZQDCalTarget* food_target(ZQCalMgr& mgr, int kind)
{
    if (ZQDCalTarget* t = mgr.target_by_kind(kind))
        return t;
    ZQDCalTarget* t = nullptr;
    if (error_is_failure(mgr.add_target(t)))
        return nullptr;
    // The kind can be set only once add_target has handed the target back. Setting it is what
    // makes the next call for the same kind find this target instead of adding another.
    t->set_value_kind(kind);
    t->set_food(true);
    mgr.update_input_targets();
    return t;
}

// Waits for the loader to end, with a bound; answers the first status that is
// not "not finished" (an internal error's is thrown on this thread).
[[nodiscard]] int status_of(ZQNuttab& nuttab)
{
    try {
        return nuttab.load_status();
    } catch (const ZQErrDetails& caught) {
        return caught.full_code();
    }
}

// qWaitFor keeps processing events between polls, for at most 60000 ms. The lambda stores the
// status as part of its condition, so the poll that ends the wait is the last one made and its
// result is the one returned.
[[nodiscard]] int wait_for_load(ZQNuttab& nuttab)
{
    // A status other than "not finished" is told once: keep the one that ended the wait.
    int status = ZQErrC_okNotFinished;
    // A load that never ends leaves "not finished", which the caller's check shows.
    (void)QTest::qWaitFor([&] { return (status = status_of(nuttab)) != ZQErrC_okNotFinished; }, 60000);
    return status;
}

// Holds the loader's thread after its load has ended, until the thread is
// asked to stop or the test lets it go.
std::atomic<bool> s_held{false};
std::atomic<bool> s_release{false};

// Runs on the loader's thread, while the test's thread watches s_held and sets s_release; both are
// atomic for that reason. The stop check matters as much as the release:
// a_reload_while_the_last_load_ends_is_carried_out calls start_load again with s_release still
// false, and the held thread can then leave only because it was asked to stop.
void hold_the_ending_loader()
{
    s_held = true;
    while (!s_release && !zq_current_thread_stop_requested())
        QThread::yieldCurrentThread();
}

// Collects foods in container order, which lets the tests take made[0] as the first food line of
// the file. Deleted inputs (state 'D') and those without an external id are left out, so a count
// covers only foods that carry a file identifier. The pointers refer to inputs held by the
// database; call this again after a reload.
std::vector<const ZQDInput*> foods(const ZQCalMgr& mgr)
{
    std::vector<const ZQDInput*> out;
    const ZQDBContainer<ZQDInput>& inputs = mgr.cal_data().inputs();
    for (int i = 0; i < inputs.count(); ++i)
        if (const ZQDInput* in = inputs.get(i))
            if (in->state() != 'D' && in->food() && !in->ext_id().empty())
                out.push_back(in);
    return out;
}

} // namespace

class TestNuttab : public QObject
{
    Q_OBJECT
    CalTestStart m_start;
    QString m_data;
    // Numbers the source folders, source1, source2 and so on, so that two tests do not open the
    // same one.
    int m_zuvors = 0;

    bool write_food(const QByteArray& lines) { return test_write_file(m_data + "/NUTTABFood.txt", FoodHeading + lines); }
    bool write_values(const QByteArray& lines)
    {
        return test_write_file(m_data + "/NUTTABVals.txt", ValuesHeading + lines);
    }
    // A source zuvor with food targets of Food Energy, fats and cholesterol, and no Protein target.
    bool open_source(CalTestZuvor& z)
    {
        if (!m_start.open(z, QString("source%1").arg(++m_zuvors)))
            return false;
        for (int kind : {KindFoodEnergy, KindTotalFat, KindSaturatedFat, KindCholesterol})
            if (!z.target_of_kind(kind, ZQCalSide::Food))
                return false;
        // Deletes until the lookup finds no Protein target, since there may be more than one. A
        // failed deletion ends the loop at once; otherwise the same target would be found again
        // without end.
        while (ZQDCalTarget* p = z.mgr().target_by_kind(KindProtein))
            if (error_is_failure(z.db->delete_object(p->id(), "")))
                return false;
        return true;
    }
    // A NUTTAB database loaded without a file, for the readers alone.
    static bool ready(ZQNuttab& nuttab)
    {
        // No loader thread is started here, so a test can call the readers directly and check
        // their return codes.
        return !error_is_failure(nuttab.load(std::string(), ZQOpen::SkipLeftoverCheck, std::string()));
    }

private slots:
    void initTestCase();
    void cleanupTestCase() { m_start.clock.reset(); }
    void init();
    // Errors left by one test would otherwise still be there for the next one, and last_message
    // could report the wrong one.
    void cleanup() { ZQError::instance()->clear(); }

    void quoted_fields_are_split_data();
    void quoted_fields_are_split();
    void only_lines_of_fifteen_quoted_fields_are_foods();
    void nutrient_lines_set_the_amounts_of_their_food();
    void consecutive_lines_of_one_food_look_it_up_once();
    void the_load_copies_the_targets_and_reads_both_files();
    void a_missing_values_file_is_reported_once();
    void a_second_start_during_a_load_does_nothing();
    void a_reload_while_the_last_load_ends_is_carried_out_data();
    void a_reload_while_the_last_load_ends_is_carried_out();
    void an_external_file_is_imported_instead();
    void the_readers_stop_between_lines_when_asked();
    void a_database_that_goes_during_a_load_stops_it();
    // Last: it ends the application object.
    void the_application_ending_ends_the_database();
};

// Finds the data folder and checks that it lies inside the test home. That check has to hold
// before anything else runs, because init deletes the two NUTTAB files from this folder before
// each test.
void TestNuttab::initTestCase()
{
    QVERIFY(m_start.start("tst_nuttab"));
    // The program's folder holds no NUTTAB files here, so the data folder is read.
    m_data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(m_data.startsWith(m_start.home->path("")));
    QVERIFY(!QFileInfo::exists(QString::fromStdString(ZQApplication::instance()->program_dir()) + "/NUTTABFood.txt"));
}

void TestNuttab::init()
{
    // Each test begins at the same time and with neither file present. A test that writes only one
    // file can therefore count on the other being missing, as
    // a_missing_values_file_is_reported_once does.
    m_start.clock->set(at(2024, 3, 10, 12));
    QFile::remove(m_data + "/NUTTABFood.txt");
    QFile::remove(m_data + "/NUTTABVals.txt");
}

void TestNuttab::quoted_fields_are_split_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("commas") << "\"a\",\"b c\",\"\"" << QStringList({"a", "b c", ""});
    QTest::newRow("carets and tabs") << "\"a\"^\"b\"\t\"c\"" << QStringList({"a", "b", "c"});
    // Fields are found by their pairs of quotes alone; what stands between two pairs is skipped,
    // whether it is a comma, a caret, a tab, loose text or nothing at all.
    QTest::newRow("no separators") << "\"a\"\"b\"" << QStringList({"a", "b"});
    QTest::newRow("text outside quotes") << "x\"a\",y,\"b\"z" << QStringList({"a", "b"});
    QTest::newRow("open quote dropped") << "\"a\",\"b" << QStringList({"a"});
    QTest::newRow("commas inside kept") << "\"1,5\",\"x\"" << QStringList({"1,5", "x"});
    QTest::newRow("no quotes") << "a,b,c" << QStringList();
}

void TestNuttab::quoted_fields_are_split()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    // The vector starts with an entry to show that the split replaces the old contents and does
    // not append. This matters most for the row without quotes, which must give an empty list.
    std::vector<std::string> out{"left over"};
    ZQNuttab::split_quoted_fields(line.toStdString(), out);
    QStringList got;
    for (const std::string& f : out)
        got << QString::fromStdString(f);
    QCOMPARE(got, fields);
}

void TestNuttab::only_lines_of_fifteen_quoted_fields_are_foods()
{
    QStringList fourteen, sixteen, oneUnquoted;
    for (int i = 0; i < 16; ++i)
        sixteen << QString("s%1").arg(i);
    fourteen = sixteen.mid(0, 14);
    // trimmed() takes off the line end, so ",loose" joins the same line. It then has fifteen parts
    // separated by commas but only fourteen in quotes, and must be refused.
    QByteArray unquoted = quoted(fourteen).trimmed() + ",loose\n";
    // Three lines to refuse (fourteen fields, sixteen, and fourteen plus a loose one) come before
    // three to accept. Pear's weight "heavy" is no number and gives 0, but the food is kept. Fig
    // is separated by tabs and must still give 2.5 and "Dried" from fields 8 and 12.
    QVERIFY(write_food(quoted(fourteen) + quoted(sixteen) + unquoted + food_line("F1", "Apple", "1.5", "Fruit") +
                       food_line("F2", "Pear", "heavy", "Fruit") +
                       quoted(QStringList() << "F3" << "Fig" << "a" << "b" << "c" << "d" << "e" << "f" << "2.5"
                                            << "h" << "i" << "j" << "Dried" << "l" << "m",
                              "\t")));
    ZQNuttab nuttab;
    QVERIFY(ready(nuttab));
    const int fat = food_target(nuttab.cal_mgr(), KindTotalFat)->id();
    QCOMPARE(nuttab.read_food_file(), ZQErrC_ok);
    const std::vector<const ZQDInput*> made = foods(nuttab.cal_mgr());
    QCOMPARE(made.size(), size_t(3));
    const ZQDInput* apple = made[0];
    QCOMPARE(apple->ext_id(), std::string("F1"));
    QCOMPARE(apple->name(), std::string("Apple"));
    QCOMPARE(apple->category(), std::string("Fruit"));
    QCOMPARE(apple->serving_size(), 100.0);
    QCOMPARE(apple->serving_units(), std::string("g"));
    QCOMPARE(apple->specific_weight(), 1.5);
    QCOMPARE(made[1]->specific_weight(), 0.0);
    QCOMPARE(made[2]->category(), std::string("Dried"));
    QCOMPARE(made[2]->specific_weight(), 2.5);
    // A new food's amounts: what add_input gives every food target.
    QCOMPARE(apple->target_amount(fat), 0.0);
}

void TestNuttab::nutrient_lines_set_the_amounts_of_their_food()
{
    QVERIFY(write_food(food_line("F1", "Cheese") + food_line("F2", "Bread") + food_line("F3", "Milk")));
    ZQNuttab nuttab;
    QVERIFY(ready(nuttab));
    ZQCalMgr& mgr = nuttab.cal_mgr();
    const int energy = food_target(mgr, KindFoodEnergy)->id();
    const int fat = food_target(mgr, KindTotalFat)->id();
    const int saturated = food_target(mgr, KindSaturatedFat)->id();
    const int chol = food_target(mgr, KindCholesterol)->id();
    // With the Protein target gone, the PROT line has nowhere to put its 7 g. The last check of
    // this test makes sure that reading it did not create a target.
    while (ZQDCalTarget* p = mgr.target_by_kind(KindProtein))
        QVERIFY(!error_is_failure(nuttab.delete_object(p->id(), "")));
    QCOMPARE(nuttab.read_food_file(), ZQErrC_ok);
    // Saturated fat comes as a percentage of the same food's fat: Cheese has 10 g at 40 %, so 10 *
    // 40 / 100 = 4 g. Its earlier 50 % line has no fat to work on yet. Cholesterol is converted
    // from mg, 5 to 0.005, while the 1000 kJ stay as they are. The code "fat" in small letters
    // does not match, so 99 does not replace 10.
    QVERIFY(write_values(value_line("F1", "TOTAL_SATURAT-04", "%", "50") + // before any FAT line
                         value_line("F1", "FAT", "g", "10") + value_line("F1", "TOTAL_SATURAT-04", "%", "40") +
                         value_line("F1", "CHOL", "mg", "5") + value_line("F1", "ENERGY-04DF", "kJ", "1000") +
                         value_line("F1", "PROT", "g", "7") + value_line("F1", "fat", "g", "99") +
                         value_line("F9", "FAT", "g", "3") + // no such food
                         value_line("F2", "TOTAL_SATURAT-04", "%", "40") + // its own fat is unknown
                         value_line("F2", "CHOL", "mg", "") + // an empty cell
                         value_line("F3", "FAT", "g", "") + value_line("F3", "TOTAL_SATURAT-04", "%", "40") +
                         quoted({"F2", "FAT", "n", "g", "8", "s"})));
    QCOMPARE(nuttab.read_values_file(), ZQErrC_ok);
    const std::vector<const ZQDInput*> made = foods(mgr);
    QCOMPARE(made.size(), size_t(3));
    const ZQDInput* cheese = made[0];
    QCOMPARE(cheese->target_amount(fat), 10.0);
    QCOMPARE(cheese->target_amount(saturated), 4.0);
    QCOMPARE(cheese->target_amount(chol), 0.005);
    QCOMPARE(cheese->target_amount(energy), 1000.0);
    // Bread's 40 % must not use the fat of an earlier line, neither Cheese's 10 nor the 3 of the
    // unknown F9, so its saturated fat stays 0. Its own FAT line has six fields instead of seven
    // and is skipped, leaving 0 and not 8. An empty cell is stored as -1, meaning unknown.
    const ZQDInput* bread = made[1];
    QCOMPARE(bread->target_amount(saturated), 0.0);
    QCOMPARE(bread->target_amount(fat), 0.0);
    QCOMPARE(bread->target_amount(chol), -1.0);
    // Milk's fat is -1 because the cell is empty. That marker must not enter the percentage, or
    // saturated fat would become -1 * 40 / 100 = -0.4 instead of 0.
    const ZQDInput* milk = made[2];
    QCOMPARE(milk->target_amount(fat), -1.0);
    QCOMPARE(milk->target_amount(saturated), 0.0);
    QVERIFY(!mgr.target_by_kind(KindProtein));
}

void TestNuttab::consecutive_lines_of_one_food_look_it_up_once()
{
    QVERIFY(write_food(food_line("F1", "Cheese") + food_line("F2", "Bread")));
    QVERIFY(write_values(value_line("F1", "FAT", "g", "1") + value_line("F1", "CHOL", "mg", "1") +
                         value_line("F1", "NA", "mg", "1") + value_line("F2", "FAT", "g", "1") +
                         value_line("F7", "FAT", "g", "1") + value_line("F7", "NA", "g", "1") +
                         value_line("F1", "FAT", "g", "2")));
    ZQNuttab nuttab;
    QVERIFY(ready(nuttab));
    food_target(nuttab.cal_mgr(), KindTotalFat);
    QCOMPARE(nuttab.read_food_file(), ZQErrC_ok);
    QCOMPARE(nuttab.read_values_file(), ZQErrC_ok);
    // A search is made when the identifier differs from the line before: F1, F2, F7 and F1 again
    // make 4 for seven lines. F7 is not a known food, yet its second line costs no new search, so
    // a miss is remembered too. The last line also shows that a later amount replaces an earlier
    // one, 2 over 1.
    QCOMPARE(nuttab.ext_id_searches(), 4);
    const int fat = nuttab.cal_mgr().target_id_by_kind(KindTotalFat);
    QCOMPARE(foods(nuttab.cal_mgr())[0]->target_amount(fat), 2.0);
}

void TestNuttab::the_load_copies_the_targets_and_reads_both_files()
{
    CalTestZuvor source;
    QVERIFY(open_source(source));
    // The changed name proves that the targets come from the source database; a target newly made
    // in the NUTTAB database would not carry it.
    source.mgr().target_by_kind(KindCholesterol)->set_name("Chol");
    QVERIFY(write_food(food_line("F1", "Cheese")));
    QVERIFY(write_values(value_line("F1", "FAT", "g", "10") + value_line("F1", "TOTAL_SATURAT-04", "%", "40")));
    ZQNuttab nuttab;
    QCOMPARE(nuttab.load_status(), ZQErrC_okNotFinished);
    QCOMPARE(nuttab.start_load(*source.db, std::string()), ZQErrC_ok);
    QCOMPARE(wait_for_load(nuttab), ZQErrC_ok);
    ZQCalMgr& mgr = nuttab.cal_mgr();
    // Deleted targets may still sit in either list, so only live ones are counted on both sides.
    int live = 0;
    for (int i = 0; i < mgr.target_count(); ++i)
        live += mgr.target_at(i)->state() != 'D';
    int sourceLive = 0;
    for (int i = 0; i < source.mgr().target_count(); ++i)
        sourceLive += source.mgr().target_at(i)->state() != 'D';
    QCOMPARE(live, sourceLive);
    QCOMPARE(mgr.target_by_kind(KindCholesterol)->name(), std::string("Chol"));
    const std::vector<const ZQDInput*> made = foods(mgr);
    QCOMPARE(made.size(), size_t(1));
    QCOMPARE(made[0]->target_amount(mgr.target_id_by_kind(KindSaturatedFat)), 4.0);

    // A reload rebuilds the database from the files as they are now.
    QVERIFY(write_food(food_line("F5", "Plum") + food_line("F6", "Date")));
    QCOMPARE(nuttab.start_load(*source.db, std::string()), ZQErrC_ok);
    QCOMPARE(wait_for_load(nuttab), ZQErrC_ok);
    QCOMPARE(foods(mgr).size(), size_t(2));
    QCOMPARE(foods(mgr)[0]->name(), std::string("Plum"));
}

void TestNuttab::a_missing_values_file_is_reported_once()
{
    CalTestZuvor source;
    QVERIFY(open_source(source));
    QVERIFY(write_food(food_line("F1", "Cheese")));
    ZQNuttab nuttab;
    QCOMPARE(nuttab.start_load(*source.db, std::string()), ZQErrC_ok);
    const int status = wait_for_load(nuttab);
    // The status carries the severity along with the error number; the last five decimal digits
    // are the number alone.
    QCOMPARE(status % 100000, ZQErrC_FileOpen);
    QCOMPARE(error_severity(status), ZQSevInternal);
    // Builds the path the values file would have beside the food file. The check below that it
    // differs from the program's path is what gives the message comparison its meaning.
    const std::string path = QStandardPaths::locate(QStandardPaths::AppDataLocation, "NUTTABFood.txt")
                                 .replace("NUTTABFood.txt", "NUTTABVals.txt")
                                 .toStdString();
    const std::string program = ZQApplication::instance()->program_dir() + "/NUTTABVals.txt";
    // Not found anywhere: the program's folder is named.
    QCOMPARE(last_message(), "Could not open " + program);
    QVERIFY(path != program);
    ZQError::instance()->clear();
    // The failure was told by the wait above. From then on the status is plain success, and asking
    // twice shows that it stays so.
    QCOMPARE(nuttab.load_status(), ZQErrC_ok);
    QCOMPARE(nuttab.load_status(), ZQErrC_ok);
    // The foods read before stay, with a new food's amounts.
    const std::vector<const ZQDInput*> made = foods(nuttab.cal_mgr());
    QCOMPARE(made.size(), size_t(1));
    QCOMPARE(made[0]->target_amount(nuttab.cal_mgr().target_id_by_kind(KindTotalFat)), 0.0);
}

void TestNuttab::a_second_start_during_a_load_does_nothing()
{
    CalTestZuvor source;
    QVERIFY(open_source(source));
    QByteArray many;
    // The file is made large so that the first load is still running when the second start comes.
    // The CSV is also written beforehand, so that nothing slow stands between the two calls.
    for (int i = 0; i < 20000; ++i)
        many += food_line(QString("F%1").arg(i), QString("Food %1").arg(i));
    QVERIFY(write_food(many));
    QVERIFY(write_values(value_line("F1", "FAT", "g", "10")));
    const QString csv = m_start.home->path("other.csv");
    QVERIFY(test_write_file(csv, "Cat,Name,Serve,Size,Units,Total Fat\nFruit,Kiwi,each,1,g,3\n"));
    ZQNuttab nuttab;
    QCOMPARE(nuttab.start_load(*source.db, std::string()), ZQErrC_ok);
    // This start returns success but is ignored. Had it been carried out, the external path would
    // be set and Kiwi imported in place of the 20000 foods.
    QCOMPARE(nuttab.start_load(*source.db, csv.toStdString()), ZQErrC_ok);
    QCOMPARE(wait_for_load(nuttab), ZQErrC_ok);
    QVERIFY(nuttab.cal_data().external().empty());
    QCOMPARE(foods(nuttab.cal_mgr()).size(), size_t(20000));
}

void TestNuttab::a_reload_while_the_last_load_ends_is_carried_out_data()
{
    QTest::addColumn<bool>("firstFails");
    QTest::newRow("after a finished load") << false;
    QTest::newRow("after a failed load") << true;
}

void TestNuttab::a_reload_while_the_last_load_ends_is_carried_out()
{
    QFETCH(bool, firstFails);
    CalTestZuvor source;
    QVERIFY(open_source(source));
    QVERIFY(write_food(food_line("F1", "Cheese")));
    // Without the nutrient file the first load fails.
    if (!firstFails)
        QVERIFY(write_values(value_line("F1", "FAT", "g", "10")));
    ZQNuttab nuttab;
    s_held = false;
    s_release = false;
    ZQNuttab::set_load_end_hook(&hold_the_ending_loader);
    // A failed QVERIFY returns from the test at once, so the release is done in a destructor.
    // Being declared after nuttab, unhook is destroyed before it, and the loader is let go before
    // the database waits for it.
    struct Unhook {
        ~Unhook()
        {
            s_release = true;
            ZQNuttab::set_load_end_hook(nullptr);
        }
    } unhook;
    QCOMPARE(nuttab.start_load(*source.db, std::string()), ZQErrC_ok);
    QTRY_VERIFY_WITH_TIMEOUT(s_held, 60000);
    // The load's work has ended; its thread has not.
    QVERIFY(nuttab.is_loading());
    // In the failing case the status is not asked for here, because asking would use up the error.
    // It is left pending, and the wait at the end shows that the reload's own success takes its
    // place.
    if (!firstFails)
        QCOMPARE(nuttab.load_status(), ZQErrC_ok);

    QVERIFY(write_food(food_line("F5", "Plum") + food_line("F6", "Date")));
    QVERIFY(write_values(value_line("F5", "FAT", "g", "2")));
    // Cleared so that from here on s_held can only mean that the reload has reached its own end.
    // It has to be done before start_load, since a short reload may get there before that call's
    // result is checked.
    s_held = false;
    QCOMPARE(nuttab.start_load(*source.db, std::string()), ZQErrC_ok);
    // The reload is at work or held at its own end: not the old foods as loaded.
    QVERIFY(s_held || nuttab.load_status() != ZQErrC_ok || foods(nuttab.cal_mgr()).size() == 2);
    s_release = true;
    QCOMPARE(wait_for_load(nuttab), ZQErrC_ok);
    const std::vector<const ZQDInput*> made = foods(nuttab.cal_mgr());
    QCOMPARE(made.size(), size_t(2));
    QCOMPARE(made[0]->name(), std::string("Plum"));
    QCOMPARE(made[0]->target_amount(nuttab.cal_mgr().target_id_by_kind(KindTotalFat)), 2.0);
}

void TestNuttab::an_external_file_is_imported_instead()
{
    CalTestZuvor source;
    QVERIFY(open_source(source));
    // NUTTAB files that would add a food and fail the load, were they read.
    QVERIFY(write_food(food_line("F1", "Cheese")));
    const QString csv = m_start.home->path("foods.csv");
    QVERIFY(test_write_file(csv, "Cat,Name,Serve,Size,Units,Total Fat\nFruit,Kiwi,each,1,g,3\n"));
    ZQNuttab nuttab;
    QCOMPARE(nuttab.start_load(*source.db, csv.toStdString()), ZQErrC_ok);
    QCOMPARE(wait_for_load(nuttab), ZQErrC_ok);
    ZQCalMgr& mgr = nuttab.cal_mgr();
    QCOMPARE(mgr.external_path(), csv.toStdString());
    QVERIFY(!mgr.find_input_by_ext_id("F1"));
    bool kiwi = false;
    // Searches all inputs by name, as foods() would leave out one without an external id and the
    // CSV has no identifier column.
    for (int i = 0; i < mgr.cal_data().inputs().count(); ++i) {
        const ZQDInput* in = mgr.cal_data().inputs().get(i);
        if (in->name() == "Kiwi") {
            kiwi = true;
            QCOMPARE(in->target_amount(mgr.target_id_by_kind(KindTotalFat)), 3.0);
        }
    }
    QVERIFY(kiwi);
}

void TestNuttab::the_readers_stop_between_lines_when_asked()
{
    QVERIFY(write_food(food_line("F1", "Cheese") + food_line("F2", "Bread")));
    QVERIFY(write_values(value_line("F1", "FAT", "g", "10")));
    const QString csv = m_start.home->path("stop.csv");
    QVERIFY(test_write_file(csv, "Cat,Name,Serve,Size,Units,Total Fat\nFruit,Kiwi,each,1,g,3\n"));
    ZQNuttab nuttab;
    QVERIFY(ready(nuttab));
    food_target(nuttab.cal_mgr(), KindTotalFat);
    // Carries the pointers in and the three return codes out, because the function started on the
    // thread takes a single void pointer and captures nothing.
    struct Work {
        ZQNuttab* nuttab;
        ZQThread* thread;
        std::string csv;
        int food, values, import;
    } work{&nuttab, nullptr, csv.toStdString(), 0, 0, 0};
    ZQThread thread;
    // Set before the thread starts, as the function uses it in its first statement.
    work.thread = &thread;
    QCOMPARE(thread.start_function(
                 &work,
                 [](void* data) {
                     Work& w = *static_cast<Work*>(data);
                     // The thread asks itself to stop before any reading, so each reader meets the
                     // request at its start and the result does not depend on timing. The work
                     // needs a ZQThread of its own because the request belongs to a thread, not to
                     // the database.
                     w.thread->request_stop();
                     w.food = w.nuttab->read_food_file();
                     w.values = w.nuttab->read_values_file();
                     w.import = w.nuttab->cal_mgr().import_food_csv(w.csv, true);
                     return ZQErrC_ok;
                 },
                 0),
             ZQErrC_ok);
    // The results in work are plain ints written by the other thread, and may be read only after
    // it has finished.
    thread.wait_finished();
    QCOMPARE(work.food, ZQErrC_okShutdown);
    QCOMPARE(work.values, ZQErrC_okShutdown);
    QCOMPARE(work.import, ZQErrC_okShutdown);
    QVERIFY(foods(nuttab.cal_mgr()).empty());
    for (int i = 0; i < nuttab.cal_data().inputs().count(); ++i)
        QVERIFY(nuttab.cal_data().inputs().get(i)->name() != "Kiwi");
}

void TestNuttab::a_database_that_goes_during_a_load_stops_it()
{
    CalTestZuvor source;
    QVERIFY(open_source(source));
    // Enough lines to keep the loader busy when the database is destroyed. There is no check at
    // the end: the test passes if the destructor returns without a crash or a long wait.
    QByteArray many;
    for (int i = 0; i < 50000; ++i)
        many += food_line(QString("F%1").arg(i), QString("Food %1").arg(i));
    QVERIFY(write_food(many));
    std::unique_ptr<ZQNuttab> nuttab(new ZQNuttab());
    QCOMPARE(nuttab->start_load(*source.db, std::string()), ZQErrC_ok);
    // Waits for the loader, which stops at its next line.
    nuttab.reset();
}

void TestNuttab::the_application_ending_ends_the_database()
{
    CalTestZuvor source;
    QVERIFY(open_source(source));
    QByteArray many;
    for (int i = 0; i < 50000; ++i)
        many += food_line(QString("F%1").arg(i), QString("Food %1").arg(i));
    QVERIFY(write_food(many));
    // The earlier tests made their own ZQNuttab objects, so the shared one does not exist until
    // instance() is called; the second call must give the same object.
    QVERIFY(!ZQNuttab::has_instance());
    ZQNuttab* nuttab = ZQNuttab::instance();
    QCOMPARE(ZQNuttab::instance(), nuttab);
    QCOMPARE(nuttab->start_load(*source.db, std::string()), ZQErrC_ok);
    // The source is closed while the loader may still be at work, so the load must not need it
    // once start_load has returned. Deleting the application then also destroys the shared
    // database, and the nuttab pointer may not be used after that.
    source.db.reset();
    delete ZQApplication::instance();
    QVERIFY(!ZQNuttab::has_instance());
}

// Gives the tests a QCoreApplication without a GUI. Qt Test runs the slots in the order they are
// declared, which is what keeps the application's ending last.
QTEST_GUILESS_MAIN(TestNuttab)
#include "tst_nuttab.moc"
