#include "remote/remoteroutes.h"

namespace RemoteRoutes {

namespace {
struct Entry
{
    const char* path;
    Route route;
    bool post;
};

const Entry ROUTES[] = {
    {"/", Route::Page, false},
    {"/page.js", Route::Script, false},
    {"/page.css", Route::Style, false},
    {"/api/status", Route::Status, false},
    {"/api/events", Route::Events, false},
    {"/thumbnail.png", Route::Thumbnail, false},
    {"/layer.png", Route::Layer, false},
    {"/api/pause", Route::Pause, true},
    {"/api/resume", Route::Resume, true},
    {"/api/abort", Route::Abort, true},
};
} // namespace

Route find(const QByteArray& method, const QByteArray& path)
{
    for (const Entry& e : ROUTES) {
        if (path != e.path)
            continue;
        // HEAD is answered like GET by the library (without the body).
        const bool get = method == "GET" || method == "HEAD";
        const bool ok = e.post ? method == "POST" : get;
        return ok ? e.route : Route::WrongMethod;
    }
    return Route::None;
}

bool isControl(Route route)
{
    return route == Route::Pause || route == Route::Resume || route == Route::Abort;
}

} // namespace RemoteRoutes
