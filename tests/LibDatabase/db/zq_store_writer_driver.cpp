// A second program for the tests of one writer per data file: it opens the
// data file named on its command line for writing, tells how that went on
// its standard output, commits one change, and holds the file until it reads
// "close" (it closes, then ends) or its input ends (it ends without closing).
// The tests start it with the same XDG folders as their own.
#include "LibCore/application/ZQApplication.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQError.h"

#include <QCoreApplication>
#include <iostream>
#include <sstream>
#include <string>

using namespace ZQTarvel;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::cout << "usage: zq_store_writer_driver <data file>" << std::endl;
        return 2;
    }
    new ZQApplication(0, nullptr, "demo", "", ".zqd", "1.0", "", "", "", "", "", "", "", "", "", "", "");
    std::ostringstream reports;
    ZQError::instance()->set_stream(&reports, 5);
    ZQDatabase db("Plain");
    int status = 0;
    try {
        status = db.open(argv[1], ZQOpen::Create | ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers,
                         std::string());
    } catch (const ZQErrDetails& caught) {
        status = caught.full_code();
    }
    if (error_is_failure(status)) {
        std::cout << "refused " << status << "\n" << ZQError::instance()->user_message() << std::endl;
        return 1;
    }
    ZQDBObject* o = new ZQDBObject;
    o->set_id(db.next_unique_id(), date_now(), true);
    o->attach(&db, "", "driver", &db);
    if (error_is_failure(db.enter_object(o))) {
        std::cout << "enter failed" << std::endl;
        return 1;
    }
    if (error_is_failure(db.write_session("Driver change"))) {
        std::cout << "commit failed" << std::endl;
        return 1;
    }
    std::cout << "open" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "close") {
            const int closed = db.close();
            std::cout << (closed == ZQErrC_ok ? "closed" : "close failed") << std::endl;
            return closed == ZQErrC_ok ? 0 : 1;
        }
    }
    return 0;
}
