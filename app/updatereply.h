#pragma once
// The update service's reply as the update check takes it in: the body in pieces as they arrive,
// kept only up to MAX_BYTES (an endless or oversized reply is given up, so a hostile server
// cannot make the program grow), and the verdict once the reply has ended. No network here:
// the checker feeds it, and so can a test or a fuzzer.

#include <QByteArray>

class UpdateReply
{
public:
    // The expected reply is "NEW" or a short word; anything longer than this is not an answer.
    static constexpr int MAX_BYTES = 4096;

    // Takes the next piece of the body. False (and from then on always false) once the body has
    // grown past MAX_BYTES: the caller stops reading and drops the connection.
    bool append(const QByteArray& piece);
    // How many more bytes append() would take: the most a caller should read next.
    int room() const { return m_overflow ? 0 : MAX_BYTES + 1 - m_body.size(); }
    bool gaveUp() const { return m_overflow; }
    const QByteArray& body() const { return m_body; }

    // The reply means "a newer version exists": it ended without a transfer error, its HTTP
    // status is 200 (an error page or a redirect says nothing about versions, whatever its body),
    // it was not given up, and its body says "NEW".
    bool isNewVersion(int httpStatus, bool transferFailed) const;

    // The body alone says "NEW": blanks around it and anything after a NUL byte do not count.
    static bool isNewVersionBody(const QByteArray& body);

private:
    QByteArray m_body;
    bool m_overflow = false;
};
