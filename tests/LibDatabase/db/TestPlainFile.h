#pragma once
// Small fixtures of the tests that open one data file from several sides:
// the text of a plain data file, and the status of a step that may throw.
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQErrDetails.h"

#include <sstream>
#include <string>

namespace ZQTarvel {

// A data file of type "Plain" holding one object (id 1, member tag "disk")
// and the built-in object specs every file carries.
inline std::string test_plain_data_file()
{
    ZQDatabase db("Plain");
    ZQDBObject* o = new ZQDBObject;
    o->set_id(db.next_unique_id(), date_now(), true);
    o->attach(&db, "", "disk", &db);
    ZQ_EXPECT_OK(db.enter_object(o));
    std::ostringstream out;
    if (error_is_failure(db.load("", ZQOpen::SkipLeftoverCheck, "")) ||
        error_is_failure(db.write_file(out, 0, false, std::string())))
        return "<failed>";
    return out.str();
}

// The step's status, or the code of the report it threw.
template <class F>
int test_status_of(F&& f)
{
    try {
        return f();
    } catch (const ZQErrDetails& d) {
        return d.full_code();
    }
}

} // namespace ZQTarvel
