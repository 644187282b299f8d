// Writing and reading stored objects with five variables each through the
// record form; prints the time and rate of each direction.
#include "bench/BenchStatus.h"
#include "LibDate/date/ZQDate.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibObject/object/ZQMemIStream.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQStringOStream.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace ZQTarvel;

// Builds the objects in memory under one root, writes them all into a single string and reads them
// back from it until the reader hands out no further object. The two directions are timed apart,
// with the building left out of both. The exit status is 0 only when as many objects come back as
// were asked for; their contents are not compared.
int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const ZQDate created(2024, 0, 1, 9, 0, 0, 0, 0);
    std::vector<std::unique_ptr<ZQDBObject>> objects;
    objects.reserve(static_cast<std::size_t>(count));
    ZQDBObject root;
    root.set_id(0, created, true);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<ZQDBObject> o(new ZQDBObject);
        o->set_id(i + 1, created, true);
        o->attach(&root, "e", "task", nullptr);
        // Object i has id i + 1 and links to id i / 2 + 1, never a later one: i = 5 has id 6 and
        // links to id 3, while the first object links to itself.
        o->add_link(i / 2 + 1, "Dep");
        BENCH_OK(o->add_variable(new ZQVariable("Name", "Task number " + std::to_string(i), true)));
        BENCH_OK(o->add_variable(new ZQVariable("Price", std::to_string(i % 1000) + ".50", true)));
        BENCH_OK(o->add_variable(new ZQVariable("Due", "today + " + std::to_string(i % 30) + " days", true)));
        BENCH_OK(o->add_variable(new ZQVariable("Note", "first line\nsecond line", true)));
        BENCH_OK(o->add_variable(new ZQVariable("Open", "", false)));
        objects.push_back(std::move(o));
    }

    ZQStringOStream out;
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& o : objects)
        if (error_is_failure(zq_write_object(*o, out, 0))) {
            std::fprintf(stderr, "write failed\n");
            return 1;
        }
    const double ws = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const std::string& text = out.text();

    ZQMemIStream in(text);
    int read = 0;
    t0 = std::chrono::steady_clock::now();
    for (;;) {
        ZQObject* made = nullptr;
        const int status = zq_read_new_object(in, made, 0);
        // Ownership is taken before the status is looked at, so an object handed out by a failing
        // read is freed on the early return too. The object dies at the end of the turn, which
        // puts its destruction inside the read time.
        std::unique_ptr<ZQObject> owned(made);
        if (error_is_failure(status)) {
            std::fprintf(stderr, "read failed after %d objects\n", read);
            return 1;
        }
        // No failure and no object means the end of the text.
        if (!made)
            break;
        ++read;
    }
    const double rs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    const double mb = static_cast<double>(text.size()) / 1e6;
    std::printf("%d objects, %.1f MB\n", count, mb);
    std::printf("write: %.3f s, %.0f objects/s, %.1f MB/s\n", ws, count / ws, mb / ws);
    std::printf("read:  %.3f s, %.0f objects/s, %.1f MB/s (%d read back)\n", rs, read / rs, mb / rs, read);
    return read == count ? 0 : 1;
}
