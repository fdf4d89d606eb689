#include "meshcore/fatalerror.h"

#include <cstdio>
#include <exception>
#include <malloc.h>
#include <new>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>

namespace MeshCore {

namespace {

const char* g_program = "strativa";

// Runs in place of std::terminate; allocates nothing (memory may be what ran out).
[[noreturn]] void endWithMessage()
{
    const char* what = "an unexpected error";
    const char* detail = "";
    try {
        if (std::exception_ptr failure = std::current_exception())
            std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        what = "out of memory";
    } catch (const std::system_error& e) {
        what = "a system resource could not be had (a thread, memory): ";
        detail = e.what();
    } catch (const std::exception& e) {
        detail = e.what();
        what = "an unexpected error: ";
    } catch (...) {
    }
    std::fprintf(stderr, "%s: %s%s\n", g_program, what, detail);
    std::fflush(stderr);
    ::_exit(1);
}

} // namespace

void installFatalErrorHandler(const char* program)
{
    g_program = program;
    std::set_terminate(endWithMessage);
    struct rlimit limit;
    const bool addressSpaceLimited =
        ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    ::mallopt(M_ARENA_MAX, addressSpaceLimited ? 2 : 8);
}

} // namespace MeshCore
