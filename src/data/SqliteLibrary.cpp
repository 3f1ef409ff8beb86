// The SQLCipher engine and the one libcrypto function the key cache needs are
// loaded on their first use instead of at process start: libcrypto's set-up alone
// costs the sign-in window's first frame several milliseconds, and the first use
// (deriving the data file's key) runs on a thread behind that frame. The program
// calls the usual sqlite3_* functions; each forwards to the loaded library.
#include "LoadedLibrary.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#ifndef ZRV_SQLCIPHER_SONAME
#error "ZRV_SQLCIPHER_SONAME must name the SQLCipher library"
#endif
#ifndef ZRV_CRYPTO_SONAME
#error "ZRV_CRYPTO_SONAME must name the libcrypto library"
#endif

namespace {

// The library is opened on the first call, and the static keeps the result for all later calls;
// callers treat a null handle as a failed load.
void* sqlcipher() {
    static void* const handle = zrv::loaded::open(ZRV_SQLCIPHER_SONAME);
    return handle;
}

// libcrypto follows the same pattern and is opened independently of the engine.
void* crypto() {
    static void* const handle = zrv::loaded::open(ZRV_CRYPTO_SONAME);
    return handle;
}

} // namespace

// Every engine function the program uses, by the signature sqlite3.h declares.
#define ZRV_SQLITE_FORWARD(ret, name, params, args)                                               \
    ZRV_LOADED_FORWARD(sqlcipher, ZRV_SQLCIPHER_SONAME, ret, name, params, args)

// In each line, the second parenthesised list repeats the parameter names in order. Those are the
// arguments passed on, so the two lists must agree.
ZRV_SQLITE_FORWARD(int, sqlite3_finalize, (sqlite3_stmt * s), (s))
ZRV_SQLITE_FORWARD(int, sqlite3_busy_timeout, (sqlite3 * db, int ms), (db, ms))
ZRV_SQLITE_FORWARD(int, sqlite3_value_type, (sqlite3_value * v), (v))
ZRV_SQLITE_FORWARD(void, sqlite3_result_int, (sqlite3_context * c, int i), (c, i))
ZRV_SQLITE_FORWARD(int, sqlite3_extended_errcode, (sqlite3 * db), (db))
ZRV_SQLITE_FORWARD(int, sqlite3_exec,
                   (sqlite3 * db, const char* sql, int (*cb)(void*, int, char**, char**), void* arg,
                    char** err),
                   (db, sql, cb, arg, err))
ZRV_SQLITE_FORWARD(int, sqlite3_bind_text,
                   (sqlite3_stmt * s, int i, const char* t, int n, void (*d)(void*)),
                   (s, i, t, n, d))
ZRV_SQLITE_FORWARD(int, sqlite3_step, (sqlite3_stmt * s), (s))
ZRV_SQLITE_FORWARD(int, sqlite3_reset, (sqlite3_stmt * s), (s))
ZRV_SQLITE_FORWARD(int, sqlite3_prepare_v2,
                   (sqlite3 * db, const char* sql, int n, sqlite3_stmt** s, const char** tail),
                   (db, sql, n, s, tail))
ZRV_SQLITE_FORWARD(int, sqlite3_get_autocommit, (sqlite3 * db), (db))
ZRV_SQLITE_FORWARD(int, sqlite3_create_function_v2,
                   (sqlite3 * db, const char* name, int nArg, int rep, void* app,
                    void (*fn)(sqlite3_context*, int, sqlite3_value**),
                    void (*step)(sqlite3_context*, int, sqlite3_value**),
                    void (*final)(sqlite3_context*), void (*destroy)(void*)),
                   (db, name, nArg, rep, app, fn, step, final, destroy))
ZRV_SQLITE_FORWARD(int, sqlite3_column_bytes, (sqlite3_stmt * s, int i), (s, i))
ZRV_SQLITE_FORWARD(int, sqlite3_bind_parameter_count, (sqlite3_stmt * s), (s))
ZRV_SQLITE_FORWARD(int, sqlite3_bind_null, (sqlite3_stmt * s, int i), (s, i))
ZRV_SQLITE_FORWARD(int, sqlite3_bind_int64, (sqlite3_stmt * s, int i, sqlite3_int64 v), (s, i, v))
ZRV_SQLITE_FORWARD(int, sqlite3_bind_double, (sqlite3_stmt * s, int i, double v), (s, i, v))
ZRV_SQLITE_FORWARD(const unsigned char*, sqlite3_value_text, (sqlite3_value * v), (v))
ZRV_SQLITE_FORWARD(int, sqlite3_value_bytes, (sqlite3_value * v), (v))
ZRV_SQLITE_FORWARD(int, sqlite3_sleep, (int ms), (ms))
ZRV_SQLITE_FORWARD(sqlite3_int64, sqlite3_last_insert_rowid, (sqlite3 * db), (db))
ZRV_SQLITE_FORWARD(void, sqlite3_free, (void* p), (p))
ZRV_SQLITE_FORWARD(const char*, sqlite3_errmsg, (sqlite3 * db), (db))
ZRV_SQLITE_FORWARD(int, sqlite3_errcode, (sqlite3 * db), (db))
ZRV_SQLITE_FORWARD(int, sqlite3_column_type, (sqlite3_stmt * s, int i), (s, i))
ZRV_SQLITE_FORWARD(const unsigned char*, sqlite3_column_text, (sqlite3_stmt * s, int i), (s, i))
ZRV_SQLITE_FORWARD(const char*, sqlite3_column_name, (sqlite3_stmt * s, int i), (s, i))
ZRV_SQLITE_FORWARD(sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt * s, int i), (s, i))
ZRV_SQLITE_FORWARD(double, sqlite3_column_double, (sqlite3_stmt * s, int i), (s, i))
ZRV_SQLITE_FORWARD(int, sqlite3_column_count, (sqlite3_stmt * s), (s))
ZRV_SQLITE_FORWARD(const void*, sqlite3_column_blob, (sqlite3_stmt * s, int i), (s, i))
ZRV_SQLITE_FORWARD(int, sqlite3_close_v2, (sqlite3 * db), (db))
ZRV_SQLITE_FORWARD(int, sqlite3_clear_bindings, (sqlite3_stmt * s), (s))
ZRV_SQLITE_FORWARD(int, sqlite3_changes, (sqlite3 * db), (db))
ZRV_SQLITE_FORWARD(int, sqlite3_busy_handler, (sqlite3 * db, int (*h)(void*, int), void* arg),
                   (db, h, arg))
ZRV_SQLITE_FORWARD(const char*, sqlite3_bind_parameter_name, (sqlite3_stmt * s, int i), (s, i))
ZRV_SQLITE_FORWARD(int, sqlite3_bind_int, (sqlite3_stmt * s, int i, int v), (s, i, v))
ZRV_SQLITE_FORWARD(int, sqlite3_bind_blob,
                   (sqlite3_stmt * s, int i, const void* b, int n, void (*d)(void*)),
                   (s, i, b, n, d))

#undef ZRV_SQLITE_FORWARD

// Opening is where a missing engine shows: the data file cannot be opened, and
// the caller reports that as it reports any file it cannot open.
extern "C" int sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs) {
    // The handle is checked before any lookup, so a missing engine gives SQLITE_CANTOPEN with a
    // null handle.
    if (!sqlcipher()) {
        *db = nullptr;
        return SQLITE_CANTOPEN;
    }
    // Resolved once per process, when the static local is initialised on the first call.
    static const auto f = zrv::loaded::resolve<decltype(&::sqlite3_open_v2)>(
        sqlcipher(), ZRV_SQLCIPHER_SONAME, "sqlite3_open_v2");
    return f(file, db, flags, vfs);
}

// Error texts must work even when the engine is missing, since they describe that failure; a fixed
// message is returned then.
extern "C" const char* sqlite3_errstr(int rc) {
    if (!sqlcipher())
        return "the SQLCipher library could not be loaded";
    static const auto f = zrv::loaded::resolve<decltype(&::sqlite3_errstr)>(
        sqlcipher(), ZRV_SQLCIPHER_SONAME, "sqlite3_errstr");
    return f(rc);
}

// Returns 0, this function's failure value, when libcrypto is missing, so the key derivation sees
// a failure.
extern "C" int PKCS5_PBKDF2_HMAC_SHA1(const char* pass, int passlen, const unsigned char* salt,
                                      int saltlen, int iter, int keylen, unsigned char* out) {
    if (!crypto())
        return 0;
    static const auto f =
        zrv::loaded::resolve<decltype(&::PKCS5_PBKDF2_HMAC_SHA1)>(crypto(), ZRV_CRYPTO_SONAME,
                                                                  "PKCS5_PBKDF2_HMAC_SHA1");
    return f(pass, passlen, salt, saltlen, iter, keylen, out);
}
