// libsodium, for the sign-in's password hashes, is loaded when the first
// password is checked or set (see LoadedLibrary.h).
#include "LoadedLibrary.h"

#include <sodium.h>

#ifndef ZRV_SODIUM_SONAME
#error "ZRV_SODIUM_SONAME must name the libsodium library"
#endif

namespace {
void* sodium() {
    static void* const handle = zrv::loaded::open(ZRV_SODIUM_SONAME);
    return handle;
}
} // namespace

// Without the library no password can be checked: the program reports that as
// the failed set-up it already handles.
extern "C" int sodium_init(void) {
    if (!sodium())
        return -1;
    static const auto f =
        zrv::loaded::resolve<decltype(&::sodium_init)>(sodium(), ZRV_SODIUM_SONAME, "sodium_init");
    return f();
}

#define ZRV_SODIUM_FORWARD(ret, name, params, args)                                               \
    ZRV_LOADED_FORWARD(sodium, ZRV_SODIUM_SONAME, ret, name, params, args)

ZRV_SODIUM_FORWARD(int, crypto_pwhash_str_alg,
                   (char out[crypto_pwhash_STRBYTES], const char* const passwd,
                    unsigned long long passwdlen, unsigned long long opslimit, size_t memlimit,
                    int alg),
                   (out, passwd, passwdlen, opslimit, memlimit, alg))
ZRV_SODIUM_FORWARD(int, crypto_pwhash_str_verify,
                   (const char str[crypto_pwhash_STRBYTES], const char* const passwd,
                    unsigned long long passwdlen),
                   (str, passwd, passwdlen))
ZRV_SODIUM_FORWARD(int, crypto_pwhash_argon2id_str_needs_rehash,
                   (const char str[crypto_pwhash_argon2id_STRBYTES], unsigned long long opslimit,
                    size_t memlimit),
                   (str, opslimit, memlimit))

#undef ZRV_SODIUM_FORWARD
