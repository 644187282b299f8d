// A stored query with one condition over a database of many objects under one
// container tag, half of which pass; prints the time of a run and the objects
// tested per second.
#include "bench/BenchStatus.h"
#include "LibDate/date/ZQDate.h"
#include "LibDatabase/db/ZQDBContainerBase.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrCodes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace ZQTarvel;

// Builds a database in memory, compiles one query and runs it several times into the same result,
// keeping the shortest time. Building and compiling stay outside the clock. The first argument
// sets the number of objects, the second the number of runs.
int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const ZQDate created(2024, 0, 1, 9, 0, 0, 0, 0);
    ZQDatabase db;
    for (int i = 0; i < count; ++i) {
        ZQDBObject* o = new ZQDBObject;
        o->set_id(db.next_unique_id(), created, true);
        o->attach(&db, "e", "", &db);
        BENCH_OK(o->add_variable(new ZQVariable("Name", "Task number " + std::to_string(i), true)));
        // Priorities cycle through 0 to 9, and 5 to 9 exceed the query's 4.5, so 100,000 objects
        // should give 50,000 rows.
        BENCH_OK(o->add_variable(new ZQVariable("Priority", std::to_string(i % 10), true)));
        BENCH_OK(db.enter_object(o));
    }

    ZQQuery query;
    query.set_name("Bench");
    query.set_text("Condition: From=e, Value=Priority, GreaterThan=4.5;\n");
    if (error_is_failure(query.compile(false))) {
        std::fprintf(stderr, "compile failed\n");
        return 1;
    }
    ZQQueryResult result;
    double best = 0;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        if (error_is_failure(query.run(db, result))) {
            std::fprintf(stderr, "run failed\n");
            return 1;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The first run is taken whatever its time, because best starts at 0 and no time would be
        // below that.
        if (r == 0 || s < best)
            best = s;
    }
    // With no runs best stays 0, and the test avoids dividing by it.
    std::printf("query over %d objects: %d rows, best of %d runs %.4f s, %.0f objects/s\n", count,
                result.row_id_count(), runs, best, best > 0 ? count / best : 0.0);
    return 0;
}
