// libqrencode, for the GiroCode, is loaded when the first code is drawn (see
// data/LoadedLibrary.h).
#include "data/LoadedLibrary.h"

#include <qrencode.h>

#ifndef ZRV_QRENCODE_SONAME
#error "ZRV_QRENCODE_SONAME must name the libqrencode library"
#endif

namespace {
void* qrencode() {
    static void* const handle = zrv::loaded::open(ZRV_QRENCODE_SONAME);
    return handle;
}
} // namespace

// Without the library the invoice is printed without its GiroCode, as for any
// code that cannot be made.
extern "C" QRcode* QRcode_encodeData(int size, const unsigned char* data, int version,
                                     QRecLevel level) {
    if (!qrencode())
        return nullptr;
    static const auto f = zrv::loaded::resolve<decltype(&::QRcode_encodeData)>(
        qrencode(), ZRV_QRENCODE_SONAME, "QRcode_encodeData");
    return f(size, data, version, level);
}

ZRV_LOADED_FORWARD(qrencode, ZRV_QRENCODE_SONAME, void, QRcode_free, (QRcode * code), (code))
