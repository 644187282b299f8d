/*
 * Builds small databases by hand, runs query texts on them and checks which objects are bound,
 * what the cells hold and which errors come back. Most tests go through run_text, which compiles
 * and runs a text and flattens the result into strings; joined and ids then build the two sides of
 * the comparison. A query binds one object per tag through its conditions, and its fields then
 * read values from the bound objects. The tests that need the error log, the file position or the
 * result object itself call the query directly.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestDbObjects.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainerBase.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQQueryCondNum.h"
#include "LibDatabase/db/ZQQueryField.h"
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibCore/log/ZQError.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

template <class T>
T* add(ZQDatabase& db, T* object, const std::string& containerTag)
{
    return zq_test_enter(db, object, containerTag);
}

ZQDBObject* add_object(ZQDatabase& db, const std::string& tag, const std::vector<std::string>& variables)
{
    return zq_test_enter_object(db, tag, variables);
}

// Runs a query text; rows come back as "ids:cells" with the ids and the
// cells of a row joined by ",".
[[nodiscard]] int run_text(const ZQDatabase& db, ZQQuery& q, const std::string& text, std::vector<std::string>& rows)
{
    rows.clear();
    q.set_name("Q");
    q.set_text(text);
    ZQ_CHECK(q.compile(false));
    ZQQueryResult result;
    // With the headers off, cell (0, 0) is the first field of the first row, so the cells line up
    // with the ids.
    result.set_use_row_headers(false);
    const int status = q.run(db, result);
    // The loop counts id rows rather than cell rows, because a query without fields still yields a
    // row for each match. Such a row comes out as its ids and a bare colon. Rows are gathered
    // before the status is returned, so a failing run still shows what it had produced.
    for (int r = 0; r < result.row_id_count(); ++r) {
        std::string row;
        const ZQQueryId* ids = result.row_ids(r);
        for (int k = 0; ids && k < ids->count(); ++k)
            row += (k ? "," : "") + std::to_string(ids->id_at(k).m_id);
        row += ":";
        // The second test on r keeps cells from being read for an id row that has no row of cells.
        for (int c = 0; c < result.column_count() && r < result.row_count(); ++c)
            row += (c ? "," : "") + result.cell(c, r).text();
        rows.push_back(row);
    }
    return status;
}

// The separator depends on whether anything has been written yet. This works because a row from
// run_text holds at least its colon and so is never empty.
std::string joined(const std::vector<std::string>& rows)
{
    std::string out;
    for (const std::string& r : rows)
        out += (out.empty() ? "" : " | ") + r;
    return out;
}

// The order of the arguments matters: it must be the order in which the query binds its tags, not
// the order in which the objects were entered.
std::string ids(std::initializer_list<const ZQDBObject*> objects)
{
    std::string out;
    for (const ZQDBObject* o : objects)
        out += (out.empty() ? "" : ",") + std::to_string(o->id());
    return out;
}

// Records the date range and format the query holds at each lookup.
class RecordingQuery : public ZQQuery
{
public:
    // One entry per lookup in call order, as "start..end format". Nothing clears it, so a second
    // run with the same query would add to the first run's entries.
    std::vector<std::string> m_seen;
    int lookup_value(const ZQDatabase& db, const std::vector<ZQDBObject*>& objects, const ZQQueryCond& cond,
                     std::string& value) override
    {
        // The base lookup does the real work and its status is passed on unchanged, so recording
        // does not alter the outcome of the run. The range and format are read after it returns.
        const int status = ZQQuery::lookup_value(db, objects, cond, value);
        m_seen.push_back(date_range().start().format("%Y-%m-%d") + ".." + date_range().end().format("%Y-%m-%d") +
                         " " + format());
        return status;
    }
};

} // namespace

// QtTest runs each private slot as a test of its own; a slot whose name ends in _data supplies the
// rows for the slot it is named after. Each test builds its own database, so no objects carry over
// from one to the next.
class TestQueryEval : public QObject
{
    Q_OBJECT
private slots:
    // The object in the database plays no part: with no condition to bind it, the result is a
    // single row without ids or cells, which run_text writes as ":".
    void no_conditions_and_no_fields_give_one_empty_row()
    {
        ZQDatabase db;
        add_object(db, "e", {"Priority=1"});
        ZQQuery q;
        std::vector<std::string> rows;
        QCOMPARE(run_text(db, q, "# nothing", rows), 0);
        QCOMPARE(qs(joined(rows)), QString(":"));
    }

    // With GreaterThan=2, a fails with 1, while b with 3 and c with 5 pass in the order they were
    // entered. The p object has 9 but carries another tag.
    void conditions_select_in_object_order()
    {
        ZQDatabase db;
        ZQDBObject* a = add_object(db, "e", {"Priority=1", "Name=a"});
        ZQDBObject* b = add_object(db, "e", {"Priority=3", "Name=b"});
        add_object(db, "p", {"Priority=9", "Name=p"});
        ZQDBObject* gone = add_object(db, "e", {"Priority=7", "Name=gone"});
        // Its priority of 7 would pass the condition, so its absence from the rows shows that an
        // object in state 'D' is not a candidate.
        gone->set_state('D');
        ZQDBObject* c = add_object(db, "e", {"Priority=5", "Name=c"});
        ZQQuery q;
        std::vector<std::string> rows;
        QCOMPARE(run_text(db, q, "Condition: From=e, Value=Priority, GreaterThan=2;\n"
                                 "Field: Title=Name, From=e, Value=Name;\nField: Title=P, From=e, Value=Priority;",
                          rows),
                 0);
        QCOMPARE(qs(joined(rows)), qs(ids({b}) + ":b,3 | " + ids({c}) + ":c,5"));
        // The tag is compared without regard to case; the unmatched object stays out.
        QCOMPARE(run_text(db, q, "Condition: From=E, Value=Priority, LessThan=2;", rows), 0);
        QCOMPARE(qs(joined(rows)), qs(ids({a}) + ":"));
    }

    // The first condition leaves e1 and e2, the second leaves p1 and p2 since the age of 3 fails,
    // and two times two gives four rows. The tag bound first changes slowest.
    void two_tags_give_pairs()
    {
        ZQDatabase db;
        ZQDBObject* e1 = add_object(db, "e", {"Priority=3", "Name=e1"});
        ZQDBObject* p1 = add_object(db, "p", {"Age=30", "Name=p1"});
        ZQDBObject* e2 = add_object(db, "e", {"Priority=5", "Name=e2"});
        add_object(db, "p", {"Age=3", "Name=young"});
        ZQDBObject* p2 = add_object(db, "p", {"Age=40", "Name=p2"});
        ZQQuery q;
        std::vector<std::string> rows;
        const std::string both = "Condition: From=e, Value=Priority, GreaterThan=2;\n"
                                 "Condition: From=p, Value=Age, GreaterThan=5;\n"
                                 "Field: Title=E, From=e, Value=Name;\nField: Title=P, From=p, Value=Name;\n";
        QCOMPARE(run_text(db, q, both, rows), 0);
        QCOMPARE(qs(joined(rows)), qs(ids({e1, p1}) + ":e1,p1 | " + ids({e1, p2}) + ":e1,p2 | " + ids({e2, p1}) +
                                      ":e2,p1 | " + ids({e2, p2}) + ":e2,p2"));
        // A third condition over both tags tests the pair already bound (its first object is read).
        QCOMPARE(run_text(db, q, both + "Condition: From=e+p, Value=Priority, LessThan=4;", rows), 0);
        QCOMPARE(qs(joined(rows)), qs(ids({e1, p1}) + ":e1,p1 | " + ids({e1, p2}) + ":e1,p2"));
        // One condition over two tags binds both, the first tag's candidates outermost.
        QCOMPARE(run_text(db, q, "Condition: From=p+e, Value=Age, GreaterThan=35;", rows), 0);
        QCOMPARE(qs(joined(rows)), qs(ids({p2, e1}) + ": | " + ids({p2, e2}) + ":"));
    }

    void values_read_from_the_first_bound_object()
    {
        ZQDatabase db;
        ZQDBObject* e = add_object(db, "e", {"Name=Ann", "Cost=12"});
        ZQQuery q;
        std::vector<std::string> rows;
        QCOMPARE(run_text(db, q, "Condition: From=e, Value=Missing, LessThan=1;\n"
                                 "Field: Title=I, From=e, Value=ID;\nField: Title=All, From=e, Value=*;\n"
                                 "Field: Title=M, From=e, Value=Missing;",
                          rows),
                 0);
        // A missing variable is tested as empty text, which a number condition reads as 0.
        QCOMPARE(qs(joined(rows)), qs(ids({e}) + ":" + std::to_string(e->id()) + ",Ann 12 ,"));
        // The same empty text, read as 0, is not greater than 1, so here the object is rejected
        // and no row is left.
        QCOMPARE(run_text(db, q, "Condition: From=e, Value=Missing, GreaterThan=1;", rows), 0);
        QVERIFY(rows.empty());
    }

    void the_database_object_is_reached_by_DB()
    {
        ZQDatabase db;
        db.set_variable("Owner", "Ann");
        // This object has the same owner as the database, so a lookup that went through the
        // ordinary objects would give its id instead of the database's.
        add_object(db, "e", {"Owner=Ann"});
        ZQQuery q;
        std::vector<std::string> rows;
        QCOMPARE(run_text(db, q, "Condition: From=DB, Value=Owner, Text=Ann;\nField: Title=O, From=db, Value=ID;",
                          rows),
                 0);
        QCOMPARE(qs(joined(rows)), qs(ids({&db}) + ":" + std::to_string(db.id())));
    }

    void spec_values()
    {
        ZQDatabase db;
        ZQObjectSpec* spec = add(db, new ZQObjectSpec("Task"), "OS");
        ZQDBObject* e = add_object(db, "e", {});
        // The object refers to its spec by id, while the condition and the ObjectSpec field work
        // with the spec's name.
        e->set_spec_id(spec->id());
        ZQQuery q;
        std::vector<std::string> rows;
        QCOMPARE(run_text(db, q, "Condition: From=e, Spec=Task;\nField: Title=S, From=e, Value=ObjectSpec;", rows), 0);
        QCOMPARE(qs(joined(rows)), qs(ids({e}) + ":Task"));

        // An object whose spec is gone is an inconsistency of the data.
        ZQErrorCapture capture;
        ZQDBObject* lost = add_object(db, "e", {});
        lost->set_spec_id(9999);
        const int code =
            zq_caught_code([&] { (void)run_text(db, q, "Condition: From=e, Spec=Task;", rows); }); // it throws
        // The first object still has its spec; the detail text must name the lost one, so the run
        // got as far as the second object.
        QCOMPARE(code, 300000 + ZQErrC_ObjectIdNotFound);
        QCOMPARE(qs(ZQError::instance()->detail_text(0)),
                 qs("Could not find object spec for object " + std::to_string(lost->id())));
    }

    void lookup_without_objects()
    {
        ZQErrorCapture capture;
        ZQDatabase db;
        ZQQuery q;
        // A marker value: a failed lookup must leave the caller's string as it was.
        std::string value = "kept";
        ZQQueryCondNum cond("e", "Priority", "", ZQQueryCondNum::Equal, 1, 0);
        QCOMPARE(q.lookup_value(db, {}, cond, value), ZQErrC_okFailed);
        QCOMPARE(qs(value), QString("kept"));
        // Asking for the spec of no object is a mistake in the query, so it is reported as a user
        // error, unlike the plain value above, which just fails quietly.
        ZQQueryCondNum spec("e", "ObjectSpec", "", ZQQueryCondNum::Equal, 1, 0);
        const int status = q.lookup_value(db, {}, spec, value);
        QCOMPARE(error_severity(status), ZQSevUser);
        QCOMPARE(ZQError::instance()->top_code(), ZQErrC_MissingObjectType);
        QCOMPARE(qs(ZQError::instance()->user_message()), QString("Spec conditions need an Entry"));
    }

    void missing_object_type_data()
    {
        // cellsKept is the number of cells written before the failing field, and the test also
        // uses it to pick the field and tag that the message must name.
        QTest::addColumn<std::string>("text");
        QTest::addColumn<int>("cellsKept");
        QTest::newRow("no conditions") << std::string("Field: Title=Name, From=e, Value=Name;") << 0;
        // The condition binds e, so the Name cell is filled with "Ann" before the Who field asks
        // for p, which nothing has bound. A p object exists in the database, but a field does not
        // bind one by itself.
        QTest::newRow("tag no condition binds")
            << std::string("Condition: From=e, Value=Cost, GreaterThan=0;\nField: Title=Name, From=e, Value=Name;\n"
                           "Field: Title=Who, From=e+p, Value=Name;")
            << 1;
    }
    void missing_object_type()
    {
        QFETCH(std::string, text);
        QFETCH(int, cellsKept);
        ZQErrorCapture capture;
        ZQDatabase db;
        add_object(db, "e", {"Name=Ann", "Cost=3"});
        add_object(db, "p", {"Name=Bob"});
        ZQQuery q;
        q.set_name("Q");
        q.set_text(text);
        // The name and position set here are what the detail text must end with.
        q.set_file_position("/tmp/q.zqo", 7);
        QCOMPARE(q.compile(false), 0);
        ZQQueryResult result;
        result.set_use_row_headers(false);
        const int status = q.run(db, result);
        QCOMPARE(error_severity(status), ZQSevUser);
        QCOMPARE(ZQError::instance()->top_code(), ZQErrC_MissingObjectType);
        const std::string field = cellsKept ? "Who" : "Name";
        const std::string tag = cellsKept ? "p" : "e";
        QCOMPARE(qs(ZQError::instance()->user_message()),
                 qs("Object type " + tag + " used in " + field + " field is missing from the query."));
        QVERIFY(qs(ZQError::instance()->detail_text(0)).endsWith("\nQuery Q (/tmp/q.zqo:7)"));
        // The row of ids is already in the result when a field fails, in both data rows.
        QCOMPARE(result.row_id_count(), 1);
        QCOMPARE(result.column_count() >= cellsKept, true);
        if (cellsKept)
            QCOMPARE(qs(result.cell(0, 0).text()), QString("Ann"));
        QCOMPARE(qs(ZQError::instance()->code_entry(ZQErrC_MissingObjectType).description()),
                 QString("Object type missing from the query."));
    }

    void parameters_before_every_lookup()
    {
        ZQDatabase db;
        add_object(db, "e", {"Cost=1"});
        RecordingQuery q;
        std::vector<std::string> rows;
        // Four lookups are expected: one for the condition, one for each of the two months of the
        // divided field, and one for the last field.
        QCOMPARE(run_text(db, q, "Condition: From=e, Value=Cost, Equal=1, Start=2026-03-01 0:00, End=2026-02-01 0:00, "
                                 "Format=%.2f;\n"
                                 "Field: Title=%b, From=e, Value=Cost, RangeType=Date, RangeStart=2026-01-01 0:00, "
                                 "RangeEnd=2026-03-01 0:00, RangeDiv=1 month;\n"
                                 "Field: Title=C, From=e, Value=Cost, Start=2026-01-01 0:00;",
                          rows),
                 0);
        QCOMPARE(qs(joined(rows)), qs(ids({db.object_at(1)}) + ":1,1,1"));
        // The condition's Start and End are given in reverse and come back in order. Its format
        // must not leak into the fields, whose entries end in an empty format.
        std::vector<std::string> expected = {"2026-02-01..2026-03-01 %.2f", "2026-01-01..2026-01-31 ",
                                             "2026-02-01..2026-02-28 ", ".. "};
        const std::string endOfTime = ZQDate(ZQDate::EndOfTime).format("%Y-%m-%d");
        // A Start without an End leaves both ends of the range at the end of time. That text is
        // taken from ZQDate, so it replaces the placeholder in the list.
        expected[3] = endOfTime + ".." + endOfTime + " ";
        QCOMPARE(q.m_seen, expected);
    }

    void a_copy_runs_like_its_source()
    {
        ZQDatabase db;
        // Only this object meets all three conditions. Each of the others fails exactly one, by
        // name, due date or cost, so a copy that lost a condition would return a second row.
        add_object(db, "e", {"Cost=5", "Name=Ann", "Due=2026-05-01 0:00"});
        add_object(db, "e", {"Cost=5", "Name=Bob", "Due=2026-05-01 0:00"});
        add_object(db, "e", {"Cost=5", "Name=Ann", "Due=2027-05-01 0:00"});
        add_object(db, "e", {"Cost=1", "Name=Ann", "Due=2026-05-01 0:00"});
        ZQQuery source;
        std::vector<std::string> expected;
        QCOMPARE(run_text(db, source, "Condition: From=e, Value=Cost, GreaterThan=2;\n"
                                      "Condition: From=e, Value=Name, Text=Ann;\n"
                                      "Condition: From=e, Value=Due, MaxDate=2026-12-31 0:00;\n"
                                      "Field: Title=N, From=e, Value=Name;",
                          expected),
                 0);
        QCOMPARE(expected.size(), std::size_t(1));
        // The copy is run without being compiled, so the compiled conditions and fields must come
        // over with it.
        ZQQuery copy(source);
        ZQQueryResult result;
        result.set_use_row_headers(false);
        QCOMPARE(copy.run(db, result), 0);
        QCOMPARE(result.row_id_count(), 1);
        QCOMPARE(result.row_ids(0)->id_at(0).m_id, db.object_at(1)->id());
        QCOMPARE(qs(result.cell(0, 0).text()), QString("Ann"));
        ZQQuery assigned;
        assigned = source;
        QCOMPARE(assigned.condition_count(), 3);
        // The result still holds the row from the previous run; a count of 1 shows that a run
        // replaces old rows instead of adding to them.
        QCOMPARE(assigned.run(db, result), 0);
        QCOMPARE(result.row_id_count(), 1);
    }
};

// The class is defined in a .cpp file, so its moc output has to be included here, after the class
// definition.
QTEST_GUILESS_MAIN(TestQueryEval)
#include "tst_queryeval.moc"
