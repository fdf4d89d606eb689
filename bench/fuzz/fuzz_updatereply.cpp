// libFuzzer target: the update check's handling of a reply (app/updatereply.h), as the checker
// feeds it. Bytes 0-1: the HTTP status (little endian); byte 2, bit 0: the transfer failed; then
// pieces of body, each a length byte (×32 bytes, so pieces reach 8 KiB) and up to that many
// bytes. Checks the bound (never more than MAX_BYTES kept, nothing taken after giving up) and
// that only a 200 reply without transfer error can say "NEW".
#include "app/updatereply.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int status = data[0] | (data[1] << 8);
    const bool failed = (data[2] & 1) != 0;
    UpdateReply reply;
    bool gaveUp = false;
    size_t at = 3;
    while (at < size) {
        const size_t want = size_t(data[at++]) * 32;
        const size_t take = want < size - at ? want : size - at;
        const int room = reply.room();
        const bool taken =
            reply.append(QByteArray(reinterpret_cast<const char*>(data + at), int(take)));
        at += take;
        if (gaveUp && taken)
            std::abort(); // nothing is taken after giving up
        if (taken && int(take) > room)
            std::abort(); // more than room() was taken
        gaveUp = gaveUp || !taken;
        if (reply.body().size() > UpdateReply::MAX_BYTES)
            std::abort();
    }
    if (reply.isNewVersion(status, failed) &&
        (status != 200 || failed || gaveUp || !UpdateReply::isNewVersionBody(reply.body())))
        std::abort();
    return 0;
}
