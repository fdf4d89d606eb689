# The remote page: its HTTP server (libmicrohttpd), fixed routes, status snapshot and the page
# itself (remote.qrc, registered by RemoteServer).
list(APPEND STRATIVA_GUI_SOURCES
    remote/remotestatus.h remote/remotestatus.cpp
    remote/remotetoken.h remote/remotetoken.cpp
    remote/remoteroutes.h remote/remoteroutes.cpp
    remote/remotelayerimage.h remote/remotelayerimage.cpp
    remote/remoteserver.h remote/remoteserver.cpp remote/remoteserver_impl.h
    remote/remoteserver_requests.cpp
    remote/remote.qrc
)
