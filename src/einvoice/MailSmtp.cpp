#include "MailSmtp.h"

#include "data/LoadedLibrary.h"

#include <QUrl>
#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <type_traits>

namespace zrv {

namespace {

// libcurl and its TLS, Kerberos and LDAP tail are loaded when the first mail goes
// out, not at every start of the program (see data/LoadedLibrary.h).
struct CurlLibrary {
    // Each field has the exact type of the libcurl function it stands for, so calls through the
    // table are checked against curl.h even though the symbols are only resolved at run time.
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// Returns the shared table and loads it on the first call; on failure it writes a reason to
// *detail and returns null. A failure is not cached, because ready stays null, so the next send
// tries to load again.
const CurlLibrary* loadCurl(QString* detail) {
    static std::mutex mutex;
    static const CurlLibrary* ready = nullptr;
    // The lock makes concurrent first sends wait for one load, so global_init runs once and ready
    // is published whole.
    std::lock_guard lock(mutex);
    if (ready)
        return ready;
    void* handle = loaded::open(ZRV_CURL_SONAME);
    CurlLibrary api{};
    bool complete = handle != nullptr;
    // Fills one field from the symbol of that name, typed from the field itself. A null handle or
    // any missing symbol clears complete, so a partial table is never returned.
    auto get = [&](auto& field, const char* name) {
        field = loaded::lookup<std::remove_reference_t<decltype(field)>>(handle, name);
        complete = complete && field;
    };
    get(api.global_init, "curl_global_init");
    get(api.easy_init, "curl_easy_init");
    get(api.easy_setopt, "curl_easy_setopt");
    get(api.easy_perform, "curl_easy_perform");
    get(api.easy_getinfo, "curl_easy_getinfo");
    get(api.easy_cleanup, "curl_easy_cleanup");
    get(api.easy_strerror, "curl_easy_strerror");
    get(api.slist_append, "curl_slist_append");
    get(api.slist_free_all, "curl_slist_free_all");
    if (!complete) {
        *detail = QStringLiteral(ZRV_CURL_SONAME " not loaded or incomplete");
        return nullptr;
    }
    // Reached only while ready is null and the lock is held, so curl_global_init runs before any
    // easy handle exists. The table is heap-allocated and lives for the whole process.
    api.global_init(CURL_GLOBAL_DEFAULT);
    ready = new CurlLibrary(api);
    return ready;
}

// Read cursor over the caller's message for curl's upload callback; data must outlive
// easy_perform.
struct Upload {
    const QByteArray* data;
    qsizetype pos = 0;
};

// Copies at most size*count bytes from the cursor and advances it; returning 0 at the end tells
// curl the upload is complete. Example: a 10000-byte message with 4096 bytes of room gives 4096,
// 4096, 1808, then 0.
size_t readChunk(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const size_t room = size * count;
    const size_t left = size_t(up->data->size() - up->pos);
    const size_t n = std::min(room, left);
    std::memcpy(buffer, up->data->constData() + up->pos, n);
    up->pos += qsizetype(n);
    return n;
}

// Checks the curl code first; the SMTP reply code only matters for curl codes not named in the
// switch.
QString germanReason(CURLcode rc, long response) {
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Der Mailserver ist unbekannt (Name nicht gefunden).");
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Der Mailserver ist nicht erreichbar.");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral(
            "Der Mailserver bietet keine verschlüsselte Verbindung (STARTTLS) an; "
            "ohne Verschlüsselung wird nicht gesendet.");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("Das Zertifikat des Mailservers ist nicht vertrauenswürdig oder "
                              "gehört nicht zu diesem Servernamen; es wurde nicht gesendet.");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Die verschlüsselte Verbindung zum Mailserver kam nicht zustande.");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Der Mailserver hat Benutzername oder Kennwort abgelehnt.");
    default:
        break;
    }
    // Replies 535 and 534 count as a rejected login, any other 5xx reply is quoted, for example
    // "Antwort 550", and everything below 500 gets the general sentence.
    if (response == 535 || response == 534)
        return QStringLiteral("Der Mailserver hat Benutzername oder Kennwort abgelehnt.");
    if (response >= 500)
        return QStringLiteral("Der Mailserver hat die Nachricht abgelehnt (Antwort %1).")
            .arg(response);
    return QStringLiteral("Die Nachricht konnte nicht gesendet werden.");
}
} // namespace

SmtpResult sendSmtp(const SmtpSettings& s, const QString& from, const QStringList& to,
                    const QByteArray& message) {
    SmtpResult out;
    // Refuses before loading the library when the trimmed host, the sender or the recipient list
    // is empty; out.sent stays false.
    if (s.host.trimmed().isEmpty() || to.isEmpty() || from.isEmpty()) {
        out.message = QStringLiteral("Für den Versand fehlen Mailserver, Absender oder Empfänger.");
        return out;
    }
    const CurlLibrary* lib = loadCurl(&out.detail);
    if (!lib) {
        out.message = QStringLiteral("Der Versand ist nicht möglich: Die Bibliothek für den "
                                     "E-Mail-Versand (libcurl) fehlt auf diesem Rechner.");
        return out;
    }
    CURL* curl = lib->easy_init();
    if (!curl) {
        out.message = QStringLiteral("Der Versand konnte nicht vorbereitet werden.");
        out.detail = QStringLiteral("curl_easy_init failed");
        return out;
    }
    const bool implicitTls = s.port == 465;
    const QByteArray url = (implicitTls ? QByteArray("smtps://") : QByteArray("smtp://")) +
                           QUrl::toAce(s.host.trimmed()) + ":" + QByteArray::number(s.port);
    // SMTP envelope addresses go in angle brackets; recipients are trimmed first, the sender is
    // not.
    const QByteArray fromBytes = "<" + from.toUtf8() + ">";
    const QByteArray user = s.user.toUtf8();
    // Not const, because it is overwritten with zero bytes once curl is done with it.
    QByteArray password = s.password.toUtf8();
    const QByteArray caFile = s.caFile.toLocal8Bit();
    curl_slist* recipients = nullptr;
    for (const QString& r : to)
        recipients = lib->slist_append(recipients, ("<" + r.trimmed().toUtf8() + ">").constData());
    Upload upload{&message};
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    lib->easy_setopt(curl, CURLOPT_URL, url.constData());
    // With CURLUSESSL_ALL a server without STARTTLS ends the transfer with CURLE_USE_SSL_FAILED
    // instead of sending in plain text.
    lib->easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    lib->easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    // Replaces curl's default authorities only when a CA file is set.
    if (!caFile.isEmpty())
        lib->easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // Without a user name no credentials are set at all, so no login is attempted.
    if (!user.isEmpty()) {
        lib->easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        lib->easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    lib->easy_setopt(curl, CURLOPT_MAIL_FROM, fromBytes.constData());
    lib->easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    lib->easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
    lib->easy_setopt(curl, CURLOPT_READDATA, &upload);
    lib->easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    lib->easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    // The overall limit comes from the settings; the connect phase alone is capped at 20 seconds.
    lib->easy_setopt(curl, CURLOPT_TIMEOUT, long(s.timeoutSeconds));
    // Stops curl from using signals for timeouts, which matters because this may run on a worker
    // thread.
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode rc = lib->easy_perform(curl);
    long response = 0;
    // The reply code must be read before easy_cleanup frees the handle; it stays 0 when the server
    // never answered.
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
    lib->slist_free_all(recipients);
    lib->easy_cleanup(curl);
    password.fill('\0');

    if (rc == CURLE_OK) {
        out.sent = true;
        return out;
    }
    out.message = germanReason(rc, response);
    // Log line, for example "<curl text> (7, SMTP 0): <error buffer>".
    out.detail = QStringLiteral("%1 (%2, SMTP %3): %4")
                     .arg(QString::fromUtf8(lib->easy_strerror(rc)))
                     .arg(int(rc))
                     .arg(response)
                     .arg(QString::fromUtf8(errorBuffer));
    return out;
}

} // namespace zrv
