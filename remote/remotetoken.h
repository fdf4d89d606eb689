#pragma once
// The remote page's access token: made from the system's random source, compared in constant
// time, and found in a request's Authorization header, cookie or link. Plain functions, any
// thread.

#include <QByteArray>

namespace RemoteToken {

// The cookie that carries the token after the link was opened once.
constexpr const char* COOKIE_NAME = "strativa_token";

// 32 bytes from QRandomGenerator::system(), base64url without padding (43 characters).
QByteArray make();

// True when a and b are equal; the time taken depends on the length of a only, never on where
// the two differ.
bool equal(const QByteArray& a, const QByteArray& b);

// The token of an "Authorization: Bearer <token>" value; empty for any other value.
QByteArray fromBearer(const QByteArray& authorization);

// A token as stored in settings.ini is usable when it is made of base64url characters and
// long enough (at least 32 characters).
bool isUsable(const QByteArray& token);

} // namespace RemoteToken
