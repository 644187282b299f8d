#pragma once
// Opening a large data file builds tens of thousands of small objects in fresh
// memory. Where the kernel hands out huge pages only on request, each new 4 KB
// page costs its own fault, and on a virtual machine those faults took more
// time than reading the file. The C library reads its allocator settings only
// when a process starts, so the program starts itself once more with them.
#include <string>

namespace ZQTarvel {

// The GLIBC_TUNABLES value the program wants, given the current value (null
// when unset) and the kernel's huge page mode as its settings file reads
// ("always [madvise] never"); empty when nothing has to change.
std::string zq_heap_tunables(const char* current, const std::string& hugePageMode);

// Replaces the process by the same program with the same arguments and those
// settings when they are missing; returns when none are needed or the restart
// is not possible, and the program then runs on as it is. The restarted
// program puts GLIBC_TUNABLES back as the user had it, for what it starts.
void zq_apply_heap_settings(char** argv);

} // namespace ZQTarvel
