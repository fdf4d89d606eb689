#pragma once
// The last resort of every program of the project: an exception nobody caught (memory that
// cannot be had, a thread that cannot be started) ends the process with one line on standard
// error and exit status 1, instead of std::terminate's abort (status 134, a core file).

namespace MeshCore {

// Installs the handler for this process; `program` (a literal: it must outlive the process)
// starts the line: "strativa-cli: out of memory". Under an address-space limit (ulimit -v) it
// also keeps the C library's allocator to two arenas: each further thread's arena reserves
// 64 MiB of address space, so 15 worker threads would take most of a 1 GiB limit before a model
// is read. Otherwise it keeps the allocator to eight arenas (glibc makes one per thread up to
// eight per core): each arena keeps its own freed blocks, and with eight a slice on 15 threads
// grows by 80 instead of 87 bytes a facet (one thread: 58) at the same speed.
void installFatalErrorHandler(const char* program);

} // namespace MeshCore
