// A load whose specs are re-applied in one pass gives the same objects as a
// load with the three full passes: the saved text byte for byte and every
// variable of every object, for the stored fixture and generated files, and
// after an undo.
#include "tests/AppVEDariruZozod/zuvor/CompleteText.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest/QtTest>

#include <functional>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

const ZQDate kMonday(2024, 2, 11, 9, 0, 0, 0, 0);

// Every object's variables: tag, value and flags, in list order.
std::string variables_text(const Zuvor& zuvor)
{
    std::ostringstream out;
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const ZQDBObject* o = zuvor.object_at(i);
        if (!o)
            continue;
        out << "#" << o->id() << " spec " << o->spec_id() << "\n";
        for (int k = 0; k < o->variable_count(); ++k) {
            const ZQVariable* v = o->variable_at(k);
            out << "  " << v->tag() << "=" << v->value() << " i" << v->is_initialised() << " c" << v->is_cached()
                << " d" << v->is_derived() << " s" << v->is_sys_value() << " p" << v->is_prompt() << "\n";
        }
    }
    return out.str();
}

// Every object's variables read without making variable objects, and how
// many of them the objects supply themselves.
std::string plain_values_text(const Zuvor& zuvor, int& supplied)
{
    std::ostringstream out;
    supplied = 0;
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const ZQDBObject* o = zuvor.object_at(i);
        if (!o)
            continue;
        out << "#" << o->id() << "\n";
        for (int k = 0; k < o->variable_count(); ++k) {
            out << "  " << o->variable_tag_at(k) << "=" << o->variable_value_at(k) << "\n";
            supplied += o->is_supplied_variable(k) ? 1 : 0;
        }
    }
    return out.str();
}

// The entries of the objects' records that no member took: a member whose
// read passes over its entry leaves it here, and it is written back as read.
int unclaimed_entries(const Zuvor& zuvor)
{
    int count = 0;
    for (int i = 0; i < zuvor.object_count(); ++i)
        if (const ZQDBObject* o = zuvor.object_at(i))
            count += o->entry_count();
    return count;
}

// The lines of the text that the text written again does not hold in the
// same order, the closing record aside; empty when it keeps them all.
std::string lines_not_kept(const std::string& text, const std::string& again)
{
    std::istringstream from(text);
    std::istringstream to(again);
    std::string missing;
    std::string line;
    std::string other;
    while (std::getline(from, line)) {
        if (line.compare(0, 9, "!Closing!") == 0)
            continue;
        bool found = false;
        while (!found && std::getline(to, other))
            found = other == line;
        if (!found) {
            missing += line + "\n";
            // Looked for from the top again, so one missed line hides no other.
            to.clear();
            to.str(again);
        }
    }
    return missing;
}

// Where every object stands: its parent (by id and by pointer), its
// database, its tags, and each entry's children and the root entries in order.
std::string placement_text(const Zuvor& zuvor)
{
    std::ostringstream out;
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const ZQDBObject* o = zuvor.object_at(i);
        if (!o)
            continue;
        out << "#" << o->id() << " parent " << o->parent_id() << " at "
            << (o->parent() ? o->parent()->ZQDBObject::id() : -2) << " db " << (o->database() == &zuvor) << " "
            << o->container_tag() << "/" << o->member_tag() << " " << o->state();
        if (const auto* e = dynamic_cast<const ZuvorEntry*>(o)) {
            out << " children";
            for (int k = 0; k < e->child_count(); ++k)
                out << " " << (e->get_child(k) ? e->get_child(k)->id() : -1);
        }
        out << "\n";
    }
    out << "roots";
    for (int k = 0; k < zuvor.root_entry_count(); ++k)
        out << " " << zuvor.get_root_entry(k)->id();
    return out.str();
}

QByteArray read_fixture(const QString& name)
{
    const QString root = qEnvironmentVariable("ZQ_TEST_SOURCE_DIR");
    const QString path = !root.isEmpty() ? root + "/AppVEDariruZozod/zuvor/golden/" + name
                                         : QFileInfo(QFINDTESTDATA("golden/" + name)).absoluteFilePath();
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

using Filler = std::function<bool(PlannerTestZuvor&)>;

// Projects of tasks with details texts, durations, due dates and dependencies.
bool fill_planner_entries(PlannerTestZuvor& t)
{
    Zuvor& zuvor = t.zuvor;
    const int spec = zuvor.default_spec_id();
    ZuvorEntry* project = nullptr;
    ZuvorEntry* previous = nullptr;
    for (int i = 0; i < 60; ++i) {
        ZuvorEntry* e = zuvor.create_entry(i % 12 == 0 ? nullptr : project, "", spec);
        if (!e)
            return false;
        e->set_summary("Entry " + std::to_string(i));
        e->set_text("Details of " + std::to_string(i) + "\nsecond line with \\ and ! and {braces}");
        if (i % 12 == 0) {
            project = e;
            continue;
        }
        e->get_due().set_duration(ZQDuration(1800 * i));
        if (i % 5 == 0)
            e->get_due().set_due(kMonday + ZQDuration(i, 0, 0));
        if (i % 3 == 0 && previous)
            e->get_depend().add_dependency(previous->id());
        if (i % 7 == 0)
            e->get_properties().set_report(true);
        previous = e;
    }
    return true;
}

// Entries of a spec that gives values (initial and numbered ones), some
// set; with the prompt, a question most entries leave unanswered (stored
// as a value not given yet).
bool fill_given(PlannerTestZuvor& t, bool prompt)
{
    Zuvor& zuvor = t.zuvor;
    const std::string text = std::string("$<Code> = init(\"J-0\");\n$<Num> = auto(\"#001\");\n") +
                             (prompt ? "$<Ask> = prompt(\"Which room?\");\n" : "");
    if (error_is_failure(zuvor.define_spec("Job", text, true)) || error_is_failure(zuvor.resolve_specs(false)))
        return false;
    const int spec = zuvor.find_spec_by_name("Job")->id();
    for (int i = 0; i < 6; ++i) {
        ZuvorEntry* e = zuvor.create_entry(nullptr, "", spec);
        if (!e)
            return false;
        e->set_summary("Job " + std::to_string(i));
        if (i % 2 == 0 && error_is_failure(e->set_variable("Code", "J-" + std::to_string(i))))
            return false;
        if (prompt && i == 3 && error_is_failure(e->set_variable("Ask", "Hall")))
            return false;
    }
    return true;
}

bool fill_given_values(PlannerTestZuvor& t)
{
    return fill_given(t, false);
}

bool fill_open_prompt(PlannerTestZuvor& t)
{
    return fill_given(t, true);
}

// A spec that derives values from the entry's own fields.
bool fill_derived_values(PlannerTestZuvor& t)
{
    Zuvor& zuvor = t.zuvor;
    if (error_is_failure(zuvor.define_spec("Labelled", "$<Label> = eval(\"$<Title> (label)\");\n$<Code> = init(\"L\");\n",
                                           true)) ||
        error_is_failure(zuvor.resolve_specs(false)))
        return false;
    const int spec = zuvor.find_spec_by_name("Labelled")->id();
    ZuvorEntry* parent = nullptr;
    for (int i = 0; i < 5; ++i) {
        ZuvorEntry* e = zuvor.create_entry(parent, "", spec);
        if (!e)
            return false;
        e->set_summary("Labelled " + std::to_string(i));
        parent = e;
    }
    return true;
}

// A spec whose entries must have a child of another spec.
bool fill_required_child(PlannerTestZuvor& t)
{
    Zuvor& zuvor = t.zuvor;
    if (error_is_failure(zuvor.define_spec("Step", "$<Owner> = init(\"me\");\n", true)) ||
        error_is_failure(zuvor.define_spec("Plan", "$[Steps] = ${Step};\n", true)) ||
        error_is_failure(zuvor.resolve_specs(false)))
        return false;
    const int spec = zuvor.find_spec_by_name("Plan")->id();
    for (int i = 0; i < 3; ++i) {
        ZuvorEntry* e = zuvor.create_entry(nullptr, "", spec);
        if (!e)
            return false;
        e->set_summary("Plan " + std::to_string(i));
    }
    return true;
}

} // namespace

class TestZuvorLoadPasses : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

    // The saved text of a zuvor filled by the filler.
    std::string generated_text(const Filler& fill)
    {
        PlannerTestZuvor t(m_home.next_path());
        t.zuvor.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
        if (t.status != 0 || !fill(t) || error_is_failure(t.zuvor.write_session("Fill")) ||
            error_is_failure(t.zuvor.save(ZQSave::Stamp | ZQSave::Verify)))
            return std::string();
        return complete_text(t.zuvor);
    }

    // Opens the text as a data file of its own, the one-pass way or the full one.
    bool open_text(Zuvor& zuvor, const std::string& text, bool full)
    {
        const QString path = m_home.next_path();
        if (!test_write_file(path, QByteArray(text.data(), static_cast<int>(text.size()))))
            return false;
        zuvor.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
        zuvor.set_full_spec_passes(full);
        return !error_is_failure(zuvor.open(path.toStdString(), ZQOpen::CleanLeftovers, std::string()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_zuvorloadpasses"));
        m_clock.emplace(1710061200LL); // 2024-03-10 09:00:00 UTC
        QCOMPARE(ZQParam::instance()->set_system("Hostname", "planner-host"), ZQErrC_ok);
    }
    void cleanupTestCase() { m_clock.reset(); }

    void both_ways_give_the_same_objects_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("filler");
        QTest::addColumn<bool>("onePass");
        // Whether the file's lines come back: the kinds made by the other
        // fillers stand at the top level, which takes only default objects,
        // and the load gives them that kind (derived values follow).
        QTest::addColumn<bool>("keepsLines");
        QTest::newRow("stored fixture with every kind of value")
            << QString("zuvor_complete.txt") << -1 << true << true;
        QTest::newRow("planner entries with details") << QString() << 0 << true << true;
        QTest::newRow("given and numbered values") << QString() << 1 << true << false;
        QTest::newRow("unanswered prompt: full passes") << QString() << 2 << false << false;
        QTest::newRow("derived values: full passes") << QString() << 3 << false << false;
        QTest::newRow("required child: full passes") << QString() << 4 << false << false;
    }
    void both_ways_give_the_same_objects()
    {
        QFETCH(QString, fixture);
        QFETCH(int, filler);
        QFETCH(bool, onePass);
        QFETCH(bool, keepsLines);
        const Filler fillers[] = {fill_planner_entries, fill_given_values, fill_open_prompt, fill_derived_values,
                                  fill_required_child};
        std::string text;
        if (!fixture.isEmpty()) {
            const QByteArray bytes = read_fixture(fixture);
            QVERIFY(!bytes.isEmpty());
            text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        } else {
            text = generated_text(fillers[filler]);
            QVERIFY(!text.empty());
        }

        Zuvor full;
        QVERIFY(open_text(full, text, true));
        QVERIFY(!full.specs_took_one_pass());
        Zuvor quick;
        QVERIFY(open_text(quick, text, false));
        QCOMPARE(quick.specs_took_one_pass(), onePass);

        QVERIFY(full.object_count() > 5);
        QCOMPARE(quick.object_count(), full.object_count());
        // Read from their records, the entries supply their given system
        // values; making the variables shows the same values.
        int supplied = 0;
        const std::string plain = plain_values_text(quick, supplied);
        QVERIFY(supplied > 0);
        QCOMPARE(variables_text(quick), variables_text(full));
        int left = 0;
        QCOMPARE(plain_values_text(quick, left), plain);
        QCOMPARE(left, 0);
        QCOMPARE(complete_text(quick), complete_text(full));
        // Both ways read the records alike, so the reading is checked against
        // the file itself. Every entry is taken by its member (only the stored
        // fixture's entry of an unknown member stays as read).
        QCOMPARE(unclaimed_entries(quick), fixture.isEmpty() ? 0 : 1);
        QCOMPARE(unclaimed_entries(full), unclaimed_entries(quick));
        // Written again, the file holds every line it had, in order, beside
        // what the load adds (the default kind of objects that had none) and
        // the closing record's new sum.
        if (keepsLines)
            QCOMPARE(QString::fromStdString(lines_not_kept(text, complete_text(quick))), QString());
        QCOMPARE(full.close(), ZQErrC_ok);
        QCOMPARE(quick.close(), ZQErrC_ok);
    }

    // The read links every object at its end; the load's later steps take
    // those links as they are. Linking again after the load changes nothing,
    // neither where an object stands nor what is saved.
    void the_load_links_once_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("stored fixture") << QString("zuvor_complete.txt");
        QTest::newRow("planner entries in projects") << QString();
    }
    void the_load_links_once()
    {
        QFETCH(QString, fixture);
        std::string text;
        if (!fixture.isEmpty()) {
            const QByteArray bytes = read_fixture(fixture);
            QVERIFY(!bytes.isEmpty());
            text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        } else {
            text = generated_text(fill_planner_entries);
            QVERIFY(!text.empty());
        }
        Zuvor zuvor;
        QVERIFY(open_text(zuvor, text, false));
        QVERIFY(zuvor.root_entry_count() > 0);
        const std::string links = placement_text(zuvor);
        const std::string saved = complete_text(zuvor);
        QVERIFY(links.find(" children ") != std::string::npos);
        QCOMPARE(zuvor.relink(), ZQErrC_ok);
        QCOMPARE(QString::fromStdString(placement_text(zuvor)), QString::fromStdString(links));
        QCOMPARE(complete_text(zuvor), saved);
        QCOMPARE(zuvor.close(), ZQErrC_ok);
    }

    // Undo reads again the objects of its transaction and keeps the others,
    // then runs the same after-load stage: the objects of an open of the
    // same file, every pointer into this database.
    void undo_gives_the_same_objects_both_ways()
    {
        const std::string text = generated_text(fill_planner_entries);
        QVERIFY(!text.empty());
        std::string opened[2];
        {
            Zuvor zuvor;
            QVERIFY(open_text(zuvor, text, false));
            opened[0] = variables_text(zuvor);
            opened[1] = complete_text(zuvor);
            QCOMPARE(zuvor.close(), ZQErrC_ok);
        }
        std::string variables[2];
        std::string saved[2];
        for (int way = 0; way < 2; ++way) {
            Zuvor zuvor;
            QVERIFY(open_text(zuvor, text, way == 0));
            ZuvorEntry* first = zuvor.get_root_entry(0);
            QVERIFY(first);
            first->set_summary("Renamed");
            QCOMPARE(zuvor.write_session("Rename"), ZQErrC_ok);
            QCOMPARE(zuvor.undo(), ZQErrC_ok);
            QCOMPARE(zuvor.get_root_entry(0)->summary(), std::string("Entry 0"));
            // The objects the undo kept took their specs before: the passes run in full.
            QVERIFY(!zuvor.specs_took_one_pass());
            for (int i = 0; i < zuvor.object_count(); ++i) {
                const ZQDBObject* o = zuvor.object_at(i);
                // Deleted objects that were never placed have neither.
                QVERIFY(!o->database() || o->database() == &zuvor);
                QVERIFY(!o->parent() || o->parent() == &zuvor || zuvor.find_object(o->parent_id()) == o->parent());
            }
            variables[way] = variables_text(zuvor);
            saved[way] = complete_text(zuvor);
            QCOMPARE(zuvor.close(), ZQErrC_ok);
        }
        QCOMPARE(variables[1], variables[0]);
        QCOMPARE(saved[1], saved[0]);
        QCOMPARE(variables[1], opened[0]);
        QCOMPARE(saved[1], opened[1]);
    }
};

QTEST_GUILESS_MAIN(TestZuvorLoadPasses)
#include "tst_zuvorloadpasses.moc"
