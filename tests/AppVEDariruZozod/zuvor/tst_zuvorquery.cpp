#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDatabase/db/ZQQueryField.h"
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibCore/textstr/ZQText.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/ZuvorQuery.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

const int H = 3600;

ZQDate june(int day, int hour = 0)
{
    return ZQDate(2026, 5, day - 1, hour, 0, 0, 0, 0);
}

// A field whose qualifiers are given as "Key=value" pieces joined by "|",
// so that a pattern may hold any character but that one.
std::unique_ptr<ZQQueryField> field_with(const QString& qualifiers, const std::string& value = "ProjectSpent")
{
    std::unique_ptr<ZQQueryField> field(new ZQQueryField("T", "e", value, ""));
    for (const QString& q : qualifiers.split('|', Qt::SkipEmptyParts))
        field->add_qualifier(q.toStdString());
    return field;
}

// Compiles and runs the text on the zuvor through one of its own queries;
// the rows come back as their cells joined by "|", in row order.
[[nodiscard]] int run_query(Zuvor& zuvor, const std::string& text, QStringList& rows)
{
    rows.clear();
    std::unique_ptr<ZQQuery> q(zuvor.new_query());
    q->set_name("Q");
    q->set_text(text);
    ZQ_CHECK(q->compile(false));
    ZQQueryResult result;
    result.set_use_row_headers(false);
    const int status = q->run(zuvor, result);
    for (int r = 0; r < result.row_count(); ++r) {
        QStringList cells;
        for (int c = 0; c < result.column_count(); ++c)
            cells << qs(result.cell(c, r).text());
        rows << cells.join("|");
    }
    return status;
}

QString date_text(const ZQDate& d)
{
    return qs(d.format("%D"));
}

} // namespace

class TestZuvorQuery : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    void init() { m_clock.emplace(june(10, 12).to_time_t()); }
    void cleanup() { m_clock.reset(); }

    // Each row is a run of fields (";" between them) over one query, each
    // writing the same length; the texts are joined by blanks.
    void duration_texts_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("texts");
        QTest::newRow("working days of 8 h") << "" << 4 * H << "0.5";
        QTest::newRow("a day of 24 h is three") << "" << 24 * H << "3.0";
        QTest::newRow("WorkHours 6") << "WorkHours=6" << 24 * H << "4.0";
        QTest::newRow("WorkHours read from its leading number") << "WorkHours=7.5 hours" << 15 * H << "2.0";
        QTest::newRow("WorkHours falls back to 8 on the next field")
            << "WorkHours=4;" << 4 * H << "1.0 0.5";
        QTest::newRow("WorkHours 0 is taken as 8") << "WorkHours=0" << 4 * H << "0.5";
        QTest::newRow("negative WorkHours is taken as 8") << "WorkHours=-6" << 4 * H << "0.5";
        QTest::newRow("WorkHours without a number is taken as 8") << "WorkHours=many" << 4 * H << "0.5";
        QTest::newRow("hours %.2f") << "TimeUnits=HOURS|Format=%.2f" << 90 * 60 << "1.50";
        QTest::newRow("minutes") << "TimeUnits=MINUTES" << 90 * 60 << "90.0";
        QTest::newRow("seconds") << "TimeUnits=SECONDS|Format=%.0f" << 90 * 60 << "5400";
        QTest::newRow("HMS") << "TimeUnits=HMS" << 90 * 60 << "01:30:00";
        QTest::newRow("HM") << "TimeUnits=HM" << 90 * 60 << "01:30";
        QTest::newRow("HM keeps seconds it has") << "TimeUnits=HM" << 90 * 60 + 5 << "01:30:05";
        QTest::newRow("HMS past a day, pattern unused") << "TimeUnits=HMS|Format=%.3f" << 26 * H << "26:00:00";
        QTest::newRow("hours, then a field without units") << "TimeUnits=HOURS;" << 90 * 60 << "1.5 1.5";
        QTest::newRow("lower-case hm") << "TimeUnits=hm" << 90 * 60 << "01:30";
        QTest::newRow("unknown WEEKS keeps the unit") << "TimeUnits=HOURS;TimeUnits=WEEKS" << 90 * 60 << "1.5 1.5";
        QTest::newRow("unknown on a new query keeps days") << "TimeUnits=WEEKS" << 4 * H << "0.5";
        QTest::newRow("back to days") << "TimeUnits=HMS;TimeUnits=days" << 4 * H << "04:00:00 0.5";
        const char* const units[] = {"DAYS", "HOURS", "MINUTES", "SECONDS", "HMS", "HM"};
        for (const char* u : units) {
            QTest::newRow(qPrintable(QString("zero in ") + u)) << QString("TimeUnits=") + u << 0 << "";
            QTest::newRow(qPrintable(QString("negative in ") + u)) << QString("TimeUnits=") + u << -H << "";
        }
    }
    void duration_texts()
    {
        QFETCH(QString, fields);
        QFETCH(int, seconds);
        QFETCH(QString, texts);
        ZuvorQuery q;
        QStringList out;
        for (const QString& f : fields.split(';')) {
            QCOMPARE(q.set_parameters(*field_with(f)), 0);
            out << qs(q.format_duration(ZQDuration(seconds)));
        }
        QCOMPARE(out.join(' '), texts);
    }

    // A pattern is used only when it writes one double and nothing else;
    // anything else gives "%.1f". 90 minutes in hours throughout.
    void number_patterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "" << "1.5";
        QTest::newRow("%.2f") << "%.2f" << "1.50";
        QTest::newRow("%e") << "%e" << "1.500000e+00";
        QTest::newRow("%G") << "%G" << "1.5";
        QTest::newRow("flags and width") << "%+08.3f" << "+001.500";
        QTest::newRow("text and %% around it") << "about %.0f%% h" << "about 2% h";
        QTest::newRow("width 64") << "%64.1f" << QString(61, ' ') + "1.5";
        QTest::newRow("precision 64") << "%.64f" << "1.5" + QString(63, '0');
        QTest::newRow("%d") << "%d" << "1.5";
        QTest::newRow("%s") << "%s" << "1.5";
        QTest::newRow("%n") << "%n" << "1.5";
        QTest::newRow("%n after a number") << "%.2f%n" << "1.5";
        QTest::newRow("star width") << "%*f" << "1.5";
        QTest::newRow("star precision") << "%.*f" << "1.5";
        QTest::newRow("long") << "%lf" << "1.5";
        QTest::newRow("long double") << "%Lf" << "1.5";
        QTest::newRow("short") << "%hf" << "1.5";
        QTest::newRow("width 65") << "%65f" << "1.5";
        QTest::newRow("precision 65") << "%.65f" << "1.5";
        QTest::newRow("huge width") << "%99999999999999999999f" << "1.5";
        QTest::newRow("two conversions") << "%f %f" << "1.5";
        QTest::newRow("positional") << "%1$f" << "1.5";
        QTest::newRow("a lone %") << "%" << "1.5";
        QTest::newRow("ends in %") << "%.2f %" << "1.5";
        QTest::newRow("only %%") << "100%%" << "1.5";
        QTest::newRow("plain text") << "hours" << "1.5";
    }
    void number_patterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        ZuvorQuery q;
        QCOMPARE(q.set_parameters(*field_with("TimeUnits=HOURS|Format=" + pattern)), 0);
        QCOMPARE(qs(q.format_duration(ZQDuration(90 * 60))), text);
    }

    void project_values_through_the_engine()
    {
        PlannerTestZuvor t;
        Resource* ann = t.resource("ann");
        Resource* bob = t.resource("bob");
        QVERIFY(ann && bob);
        ZuvorEntry* project = t.entry_of_kind("Project", ZQKindTask);
        ZuvorEntry* task = t.entry_of_kind("Task", ZQKindTask, project);
        QVERIFY(project && task);
        task->get_due().set_duration(ZQDuration(10 * H));
        task->get_due().set_progress(40.0);
        task->get_due().set_due(june(20, 17));
        task->get_spent().edit_sessions().insert(ZQDateSlot(june(8, 9), june(8, 11), false), ann->id());
        task->get_spent().edit_sessions().insert(ZQDateSlot(june(9, 9), june(9, 10), false), bob->id());
        task->get_plan().edit_planned().insert(ZQDateSlot(june(11, 9), june(11, 12), false), ann->id());
        QCOMPARE(zuvor_entry_recalculate_all(t.zuvor), 0);
        // The dates as a recalculation and a plan leave them.
        project->time_pair().calc = ZQDateSlot(ZQDate(ZQDate::EndOfTime), june(12, 17), false);
        project->due_pair().calc = june(20, 17);
        project->get_plan().set_must_start(ZQDate());
        task->time_pair().calc = ZQDateSlot(june(11, 9), june(12, 17), false);
        task->due_pair().calc = june(20, 17);
        task->get_plan().add_prediction(june(14, 9), june(15, 9), ZQDateSet(), ZQDate(), -1, ZQDate(), -1,
                                        ZQDuration());

        QStringList rows;
        const std::string fields = "Condition: From=e, Value=ID, GreaterThan=0;\n"
                                   "Field: Title=Spent, From=e, Value=ProjectSpent, TimeUnits=HOURS;\n"
                                   "Field: Title=Left, From=e, Value=ProjectRemaining;\n"
                                   "Field: Title=All, From=e, Value=ProjectDuration, TimeUnits=HM;\n"
                                   "Field: Title=Start, From=e, Value=ProjectStart;\n"
                                   "Field: Title=End, From=e, Value=ProjectEnd;\n"
                                   "Field: Title=Due, From=e, Value=ProjectDue;\n"
                                   "Field: Title=Must, From=e, Value=ProjectMustStart;\n"
                                   "Field: Title=Ideal, From=e, Value=ProjectIdealStart;\n"
                                   "Field: Title=Per, From=e, Value=ProjectSpentPerResource;\n";
        QCOMPARE(run_query(t.zuvor, fields, rows), 0);
        // The project sums its child's sessions; a field without units keeps
        // the one before; an end-of-time or unset date and the per-resource
        // value of an entry alone are empty.
        const QString end = date_text(june(12, 17));
        const QString due = date_text(june(20, 17));
        QCOMPARE(rows, QStringList() << "3.0|6.0|10:00||" + end + "|" + due + "|||"
                                     << "3.0|6.0|10:00|" + date_text(june(11, 9)) + "|" + end + "|" + due + "|" +
                                            date_text(june(15, 9)) + "|" + date_text(june(14, 9)) + "|");

        const std::string perResource =
            "Condition: From=e+r, Value=ID, GreaterThan=0;\n"
            "Field: Title=Spent, From=e+r, Value=ProjectSpentPerResource, TimeUnits=HOURS, "
            "Start=2026-06-01 0:00, End=2026-06-30 0:00;\n"
            "Field: Title=Planned, From=e+r, Value=ProjectPlannedPerResource, TimeUnits=HOURS, "
            "Start=2026-06-01 0:00, End=2026-06-30 0:00;\n"
            "Field: Title=Activity, From=e+r, Value=ProjectActivityPerResource, TimeUnits=HOURS, "
            "Start=2026-06-01 0:00, End=2026-06-30 0:00;\n"
            "Field: Title=Alone, From=e+r, Value=ProjectSpent;\n"
            "Field: Title=Who, From=r, Value=Resource;\n";
        QCOMPARE(run_query(t.zuvor, perResource, rows), 0);
        QCOMPARE(rows, QStringList() << "2.0|3.0|5.0||ann"
                                     << "1.0||1.0||bob"
                                     << "2.0|3.0|5.0||ann"
                                     << "1.0||1.0||bob");
    }

    // A week of the default calendar (Monday to Friday, 8 hours a day) for
    // two resources, the second on leave Tuesday to Thursday.
    void resource_values_through_the_engine()
    {
        PlannerTestZuvor t;
        Resource* first = t.resource("First");
        Resource* away = t.resource("Away");
        TimeType* work = t.time_type("Work");
        QVERIFY(first && away && work);
        QCOMPARE(t.zuvor.edit_calendar().create_defaults(CalendarDefaults::ZuvorCalendar, work), 0);
        for (Resource* r : {first, away})
            QCOMPARE(r->edit_calendar().create_defaults(ZQFlags<CalendarDefaults>(), work), 0);
        ResourceCalendar& own = away->edit_calendar();
        const DayType* off = own.find_day_type_by_name("On Leave");
        QVERIFY(off);
        for (int weekday : {2, 3, 4})
            own.set_standard_day(weekday, off->id());
        ZuvorEntry* task = t.entry_of_kind("Task", ZQKindTask);
        QVERIFY(task);
        task->person_pair().calc = first->id();
        task->get_plan().edit_planned().insert(ZQDateSlot(june(9, 9), june(9, 11), false), first->id());
        // What planning left for Monday.
        QCOMPARE(t.zuvor.compute_resource_free_time(*away, june(8), june(9)), 0);

        const std::string week = "Start=2026-06-08 0:00, End=2026-06-14 23:59";
        const std::string text = "Condition: From=r, Value=ID, GreaterThan=0;\n"
                                 "Field: Title=Who, From=r, Value=Resource;\n"
                                 "Field: Title=Leave, From=r, Value=ResourceLeave, " + week + ";\n"
                                 "Field: Title=Hours, From=r, Value=ResourceLeave, TimeUnits=HOURS, " + week + ";\n"
                                 "Field: Title=Planned, From=r, Value=ResourcePlannedTime, TimeUnits=HM, " + week + ";\n"
                                 "Field: Title=Free, From=r, Value=ResourceFreeTime, TimeUnits=HOURS, " + week + ";\n"
                                 "Field: Title=Work, From=r, Value=ResourceWorkHours, TimeUnits=DAYS, " + week + ";\n";
        QStringList rows;
        QCOMPARE(run_query(t.zuvor, text, rows), 0);
        // Leave counts against the first resource, as whole days of 24 hours.
        QCOMPARE(rows, QStringList() << "First|||02:00|38.0|"
                                     << "Away|9.0|72.0||16.0|1.0");
    }

    void a_variable_of_the_entry_comes_first()
    {
        PlannerTestZuvor t;
        ZuvorEntry* task = t.entry_of_kind("Task", ZQKindTask);
        QVERIFY(task);
        task->set_variable("ProjectDue", "my own");
        QStringList rows;
        QCOMPARE(run_query(t.zuvor,
                           "Condition: From=e, Value=ID, GreaterThan=0;\n"
                           "Field: Title=Due, From=e, Value=ProjectDue;\n",
                           rows),
                 0);
        QCOMPARE(rows, QStringList() << "my own");
    }

    void refused_values_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown name") << "e" << "Bogus" << "Unknown value Bogus";
        QTest::newRow("names match case") << "e" << "projectdue" << "Unknown value projectdue";
        QTest::newRow("Resource on an entry row") << "e" << "Resource" << "Unknown value Resource";
        QTest::newRow("entry value on a resource") << "r" << "ProjectDue" << "ProjectDue needs an Entry";
        QTest::newRow("per resource, resource first")
            << "r+e" << "ProjectSpentPerResource" << "ProjectSpentPerResource needs an Entry and a Resource";
        QTest::newRow("two entries") << "e+e" << "ProjectPlannedPerResource"
                                     << "ProjectPlannedPerResource needs an Entry and a Resource";
        QTest::newRow("resource value on an entry") << "e" << "ResourceWorkHours" << "ResourceWorkHours needs a Resource";
    }
    void refused_values()
    {
        QFETCH(QString, from);
        QFETCH(QString, value);
        QFETCH(QString, message);
        PlannerTestZuvor t;
        QVERIFY(t.resource("ann"));
        QVERIFY(t.entry_of_kind("Task", ZQKindTask));
        ZQErrorCapture capture;
        QStringList rows;
        const std::string text = "Condition: From=e+r, Value=ID, GreaterThan=0;\nField: Title=X, From=" +
                                 from.toStdString() + ", Value=" + value.toStdString() + ";\n";
        QCOMPARE(run_query(t.zuvor, text, rows), 100000 + ZQErrC_MissingObjectType);
        QVERIFY2(qs(capture.text()).contains(message), qPrintable(qs(capture.text())));
    }

    void values_without_objects_are_refused()
    {
        PlannerTestZuvor t;
        ZuvorQuery q;
        ZQErrorCapture capture;
        std::string value = "x";
        QCOMPARE(q.lookup_value(t.zuvor, {}, *field_with("", "ProjectSpent"), value), 100000 + ZQErrC_MissingObjectType);
        QVERIFY(qs(capture.text()).contains("ProjectSpent needs an Entry and a Resource"));
        QCOMPARE(q.lookup_value(t.zuvor, {}, *field_with("", "ResourceLeave"), value), 100000 + ZQErrC_MissingObjectType);
        QVERIFY(qs(capture.text()).contains("ResourceLeave needs a Resource"));
    }

    void only_a_zuvor_is_queried()
    {
        ZQDatabase plain;
        ZuvorQuery q;
        ZQErrorCapture capture;
        std::string value;
        QCOMPARE(zq_caught_code([&] { (void)q.lookup_value(plain, {}, *field_with(""), value); }),
                 300000 + ZQErrC_DynamicCast);
        QVERIFY(qs(capture.text()).contains("Could not cast to a Zuvor."));

        ZQQuery other;
        ZQObject* out = nullptr;
        QCOMPARE(zq_caught_code([&] { ZuvorQuery::create_object(&out, &other); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(qs(capture.text()).contains("Dynamic cast to ZuvorQuery failed."));
        QVERIFY(!out);
    }

    void copies_and_stored_form()
    {
        ZuvorQuery q;
        q.set_id(12, ZQDate(), true);
        q.set_name("Hours");
        q.set_text("Field: Title=N, From=e, Value=ProjectSpent, TimeUnits=HM, WorkHours=6;");
        QCOMPARE(q.compile(false), 0);
        QCOMPARE(q.set_parameters(*q.field_at(0)), 0);
        ZQObject* out = nullptr;
        QCOMPARE(ZuvorQuery::create_object(&out, &q), 0);
        std::unique_ptr<ZQObject> copy(out);
        const ZuvorQuery* typed = dynamic_cast<const ZuvorQuery*>(copy.get());
        QVERIFY(typed);
        QCOMPARE(typed->time_units(), int(ZuvorQuery::HM));
        QCOMPARE(typed->work_hours(), 6.0);
        QCOMPARE(typed->field_count(), 1);

        std::string stored;
        QCOMPARE(zq_object_to_text(q, stored, Zuvor::SupportedVersion), 0);
        QVERIFY(qs(stored).startsWith("{ZuvorQuery"));
        QVERIFY(qs(stored).contains("\n!ZQQuery+name!Hours\n"));
        QVERIFY(qs(stored).contains("\n!ZQQuery+text!"));
        QVERIFY(qs(stored).contains("\n!ZQDBObject+"));
        QVERIFY(!qs(stored).contains("\n!name!"));
        QVERIFY(!qs(stored).contains("ZQQuery+ZQDBObject"));
        QVERIFY(!qs(stored).contains(QRegularExpression("\\n!(m_)?(workHours|timeUnits)",
                                                        QRegularExpression::CaseInsensitiveOption)));
        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(stored, read, Zuvor::SupportedVersion), 0);
        std::unique_ptr<ZQObject> back(read);
        const ZuvorQuery* readQuery = dynamic_cast<const ZuvorQuery*>(back.get());
        QVERIFY(readQuery);
        QCOMPARE(qs(readQuery->name()), QString("Hours"));
        QCOMPARE(qs(readQuery->text()), qs(q.text()));
        // The working values start afresh.
        QCOMPARE(readQuery->time_units(), int(ZuvorQuery::Days));

        std::ostringstream dump;
        q.dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("ZuvorQuery"));
        QVERIFY(qs(dump.str()).contains("timeUnits: 5"));
        QVERIFY(qs(dump.str()).indexOf("ZQQuery") > qs(dump.str()).indexOf("Base Class"));

        Zuvor zuvor;
        std::unique_ptr<ZQQuery> made(zuvor.new_query());
        QVERIFY(dynamic_cast<ZuvorQuery*>(made.get()));
    }
};

QTEST_GUILESS_MAIN(TestZuvorQuery)
#include "tst_zuvorquery.moc"
