#include "remote/remotetoken.h"

#include <QRandomGenerator>

#include <array>

namespace RemoteToken {

QByteArray make()
{
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), int(words.size()));
    const QByteArray raw(reinterpret_cast<const char*>(words.data()), int(sizeof(words)));
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool equal(const QByteArray& a, const QByteArray& b)
{
    // Every byte of a is looked at whatever b holds; a length difference only sets the result.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    const int n = b.size();
    for (int i = 0; i < a.size(); ++i) {
        const unsigned char other = n > 0 ? static_cast<unsigned char>(b.at(i % n)) : 0u;
        diff |= static_cast<unsigned char>(a.at(i)) ^ other;
    }
    return a.size() > 0 && diff == 0;
}

QByteArray fromBearer(const QByteArray& authorization)
{
    static const QByteArray scheme("Bearer ");
    if (authorization.size() <= scheme.size() ||
        authorization.left(scheme.size()).compare(scheme, Qt::CaseInsensitive) != 0)
        return QByteArray();
    return authorization.mid(scheme.size()).trimmed();
}

bool isUsable(const QByteArray& token)
{
    if (token.size() < 32)
        return false;
    for (char c : token) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace RemoteToken
