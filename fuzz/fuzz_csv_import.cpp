// Feeds random bytes to the CSV reader and to the task import: neither may
// crash or hang, the reader always moves on, and an import that fails leaves
// the zuvor as it was.
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"
#include "AppVEDariruZozod/zuvor/ImportTasks.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace ZQTarvel;

namespace {

struct Setup {
    QTemporaryDir dir;
    Zuvor zuvor;
    ImportTasks definition;
    int projectId = -1;
    bool ready = false;

    Setup()
    {
        const std::string base = dir.path().toStdString();
        if (error_is_failure(zuvor.create_file(base + "/plan.zqd", true)))
            return;
        if (error_is_failure(zuvor.define_spec("ImportTask", "$<Code> = init(\"\");\n$<Note> = init(\"\");\n", true)) ||
            error_is_failure(zuvor.define_spec("ImportProject", "inherits ImportTask;\n$[Tasks] = ${ImportTask}[];\n",
                                               true)) ||
            error_is_failure(zuvor.resolve_specs(false)))
            return;
        ZuvorEntry* project = zuvor.create_entry(nullptr, "", zuvor.find_spec_by_name("ImportProject")->id());
        if (!project || error_is_failure(zuvor.write_session("Setup")))
            return;
        projectId = project->id();
        definition.set_file(base + "/tasks.csv");
        definition.set_entry(projectId);
        definition.set_spec(zuvor.find_spec_by_name("ImportTask")->id());
        ready = true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup* setup = new Setup;
    if (!setup->ready)
        std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The reader: every record consumes input, so the loop ends.
    std::istringstream in(text);
    for (size_t records = 0; records <= size + 1; ++records) {
        const std::streampos before = in.tellg();
        const std::vector<std::string> fields = text_read_csv_line(in);
        if (fields.empty() && !in.good())
            break;
        if (in.good() && in.tellg() == before)
            std::abort();
    }

    // The import, over a file with a fixed header first half of the time.
    {
        std::ofstream out(setup->definition.file(), std::ios::binary | std::ios::trunc);
        if (size > 0 && (data[0] & 1))
            out << "Code,Note,Remaining,Spent,SpentDate,Resource,ObjectParent,ObjectSpec\n";
        out << text;
    }
    const int objects = setup->zuvor.object_count();
    int status = ZQErrC_ok;
    try {
        status = setup->definition.run(setup->zuvor);
    } catch (const ZQErrDetails&) {
        status = -1;
    }
    ZQError::instance()->clear();
    if (error_is_failure(status) && setup->zuvor.object_count() != objects)
        std::abort();
    // Keep the zuvor small: take successful imports back too.
    if (!error_is_failure(status) && setup->zuvor.can_undo() && setup->zuvor.undo_label() == "Import Tasks") {
        try {
            (void)setup->zuvor.undo(); // Only keeps the zuvor small: a failed undo leaves it larger.
        } catch (const ZQErrDetails&) {
        }
        ZQError::instance()->clear();
    }
    return 0;
}
