#pragma once
// The remote page's fixed routes. A request's method and path (the path without its query, as
// the HTTP library hands it over) name one route or none; nothing of the path is ever used
// beyond this comparison, so no request reaches the file system. Plain functions, any thread.

#include <QByteArray>

namespace RemoteRoutes {

enum class Route
{
    None,        // no such route: 404
    WrongMethod, // a route asked with another method: 405
    Page,        // GET /           the page (text/html)
    Script,      // GET /page.js
    Style,       // GET /page.css
    Status,      // GET /api/status  the snapshot as JSON
    Events,      // GET /api/events  the snapshots as Server-Sent Events
    Thumbnail,   // GET /thumbnail.png
    Layer,       // GET /layer.png   the current layer image, scaled
    Pause,       // POST /api/pause
    Resume,      // POST /api/resume
    Abort        // POST /api/abort
};

Route find(const QByteArray& method, const QByteArray& path);

// The route acts on the print (POST only).
bool isControl(Route route);

} // namespace RemoteRoutes
