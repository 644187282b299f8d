#pragma once
// A bench's set-up step that fails ends the run: figures measured on a
// half-built fixture would mean nothing.
#include "LibCore/log/ZQErrCodes.h"

#include <cstdio>
#include <cstdlib>

inline void bench_require_ok(int status, const char* what)
{
    if (status == ZQTarvel::ZQErrC_ok)
        return;
    std::fprintf(stderr, "bench: %s failed with status %d\n", what, status);
    std::exit(1);
}

#define BENCH_OK(expr) bench_require_ok((expr), #expr)
