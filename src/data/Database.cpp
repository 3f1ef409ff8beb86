/*
 * Wraps one SQLite connection to an encrypted file. open reads a 16-byte salt from the start of
 * the file, derives the key with PBKDF2 (cached per salt and pass phrase), sets it, installs a
 * busy handler and two case-insensitive text functions, and proves the key with a first read.
 * Every statement runs through forEachRow: it takes a prepared statement from a small
 * per-connection cache, binds positional or named parameters, and hands each row to exec, query or
 * scalar. Engine errors become DbError through fail. A Transaction begins in its constructor and
 * rolls back in its destructor unless commit has run. Free functions convert dates to and from the
 * text form stored in the file.
 */
#include "Database.h"
#include "DatabaseKeys.h"

#include <QCryptographicHash>
#include <QDate>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <functional>
#include <openssl/evp.h>
#include <sqlite3.h>

namespace zrv {

namespace {
// The salt is the first 16 bytes of an existing encrypted file.
constexpr int kSaltSize = 16;
constexpr int kKeySize = 32;
constexpr int kKdfIterations = 64000; // the engine's default for this file format

// Derived keys per (file salt, pass phrase digest): the expensive key derivation
// runs once per file and process; the key itself never leaves memory.
QMutex g_keyMutex;
// Keyed by salt plus the SHA-256 digest of the pass phrase, so the map holds no pass phrase.
// Entries stay for the life of the process.
QHash<QByteArray, QByteArray> g_keys;

// An unreadable file, or one shorter than 16 bytes, gives an empty salt.
QByteArray readSalt(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray salt = f.read(kSaltSize);
    return salt.size() == kSaltSize ? salt : QByteArray();
}

QByteArray derivedKey(const QByteArray& salt, const QString& password)
{
    const QByteArray pw = password.toUtf8();
    // 16 bytes of salt plus a 32-byte digest make a 48-byte id.
    const QByteArray id = salt + QCryptographicHash::hash(pw, QCryptographicHash::Sha256);
    // The lock is held through the derivation, so two threads opening the same file derive its key
    // once. Derivations for different files also wait for each other.
    QMutexLocker lock(&g_keyMutex);
    auto it = g_keys.constFind(id);
    if (it != g_keys.constEnd())
        return *it;
    QByteArray key(kKeySize, '\0');
    if (PKCS5_PBKDF2_HMAC_SHA1(pw.constData(), pw.size(),
                               reinterpret_cast<const unsigned char*>(salt.constData()),
                               salt.size(), kKdfIterations, kKeySize,
                               reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    g_keys.insert(id, key);
    return key;
}

} // namespace

// Empty when the file has no full salt.
QByteArray derivedKeyForFile(const QString& path, const QString& password)
{
    const QByteArray salt = readSalt(path);
    return salt.isEmpty() ? QByteArray() : derivedKey(salt, password);
}

namespace {
// Another program's lock: how long to wait before asking, and without anyone
// to ask, before giving up.
constexpr qint64 kLockAskAfterMs = 3000;
constexpr qint64 kLockGiveUpMs = 10000;
// Set through setLockQuestion. Its answer decides whether to wait on: true means keep waiting.
std::function<bool()> g_lockQuestion;
// True while the question is open. A lock wait reached during the question cannot ask again and
// falls back to the 10-second limit.
bool g_lockAsking = false;
bool g_lockGaveUp = false;
QElapsedTimer g_lockGaveUpAt;

// Giving up holds for the rest of the action the user cancelled: until the
// window layer says the action is over, at most a few seconds.
bool gaveUp()
{
    // A give-up lapses after 2 × 3000 = 6000 ms even when endLockGiveUp is never called.
    if (g_lockGaveUp && g_lockGaveUpAt.elapsed() > 2 * kLockAskAfterMs)
        g_lockGaveUp = false;
    return g_lockGaveUp;
}

// Returning 1 makes SQLite retry; returning 0 ends the wait, and the statement fails as busy.
// count is 0 on the first call of each wait, which restarts this thread's own timer.
int busyHandler(void*, int count)
{
    thread_local QElapsedTimer waited;
    if (count == 0)
        waited.start();
    if (gaveUp())
        return 0;
    // The user is asked only on the application's main thread, when a question is set and none is
    // open; otherwise the wait gives up after 10000 ms.
    const bool canAsk = g_lockQuestion && !g_lockAsking && QCoreApplication::instance() &&
                        QThread::currentThread() == QCoreApplication::instance()->thread();
    // On the main thread the question comes after 3000 ms. "Wait" restarts the timer, so the next
    // question comes 3000 ms later. "Cancel" sets the give-up, and every wait in the next 6000 ms
    // fails at once.
    if (waited.elapsed() >= (canAsk ? kLockAskAfterMs : kLockGiveUpMs)) {
        if (!canAsk)
            return 0;
        g_lockAsking = true;
        const bool again = g_lockQuestion();
        g_lockAsking = false;
        if (!again) {
            g_lockGaveUp = true;
            g_lockGaveUpAt.start();
            return 0;
        }
        waited.start();
    }
    // 5 ms naps for the first ten tries, 25 ms after that.
    sqlite3_sleep(count < 10 ? 5 : 25);
    return 1;
}

// A null pointer from the engine becomes an empty string.
QString sqlText(const char* s) { return QString::fromUtf8(s ? s : ""); }

// sqlite3_value_text converts the value first, so the byte count read after it is that of the
// UTF-8 text.
QString textArgument(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

// zrv_enthaelt(text, part) and zrv_gleich(text, value): comparisons in which
// letter case counts for no letter at all (the engine's LIKE and NOCASE ignore
// it for ASCII letters only).
void textContains(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // NULL in either argument gives 0, not SQL NULL, so a WHERE using these functions drops such
    // rows.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_int(ctx, 0);
    // zrv_enthaelt('Müller', 'MÜ') gives 1; the engine's LIKE would not match the Ü to the ü.
    sqlite3_result_int(ctx, textArgument(argv[0]).contains(textArgument(argv[1]),
                                                           Qt::CaseInsensitive));
}

void textEquals(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_int(ctx, 0);
    sqlite3_result_int(ctx, textArgument(argv[0]).compare(textArgument(argv[1]),
                                                          Qt::CaseInsensitive) == 0);
}

void addFunctions(sqlite3* db)
{
    // SQLITE_DETERMINISTIC lets the engine use the functions in index expressions and evaluate
    // constant calls once.
    sqlite3_create_function_v2(db, "zrv_enthaelt", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               textContains, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "zrv_gleich", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               textEquals, nullptr, nullptr, nullptr);
}

// The QVariant type picks the storage class. Bool becomes 0 or 1, every integer type int64, Float
// and Double become double, QDate and QDateTime become text in toDbDate and toDbDateTime form,
// QByteArray a blob, anything else text. SQLITE_TRANSIENT makes SQLite copy the bytes, since each
// local QByteArray dies at the end of its block.
void bindValue(sqlite3_stmt* st, int idx, const QVariant& v, Database& db)
{
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(st, idx);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(st, idx, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::SChar:
        case QMetaType::Long:
        case QMetaType::ULong:
            rc = sqlite3_bind_int64(st, idx, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st, idx, v.toDouble());
            break;
        case QMetaType::QDate: {
            const QByteArray t = toDbDate(v.toDate()).toUtf8();
            rc = sqlite3_bind_text(st, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray t = toDbDateTime(v.toDateTime()).toUtf8();
            rc = sqlite3_bind_text(st, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(st, idx, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        db.fail(rc);
}

// Every integer comes back as qlonglong whatever the column's declared type; NULL comes back as an
// invalid QVariant.
QVariant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                   sqlite3_column_bytes(st, i)));
    default:
        return QVariant();
    }
}
} // namespace

// busy marks a statement handed out and not yet returned. used is a rising stamp for
// least-recently-used eviction.
struct Database::CachedStatement {
    sqlite3_stmt* st = nullptr;
    bool busy = false;
    quint64 used = 0;
};

namespace {
// The cap per connection; it can be exceeded only while every kept statement is busy.
constexpr int kCachedStatements = 48;
}

sqlite3_stmt* Database::takeStatement(const QString& sql, bool* cached)
{
    if (!m_statements)
        m_statements = new QHash<QString, CachedStatement>;
    auto it = m_statements->find(sql);
    // A kept statement that is busy, because an outer caller is still stepping through it, is not
    // handed out twice.
    if (it != m_statements->end() && !it->busy) {
        it->busy = true;
        it->used = ++m_statementUse;
        *cached = true;
        return it->st;
    }
    // Not kept yet, or in use by a caller further up (a query run while
    // stepping through another with the same text).
    *cached = it == m_statements->end();
    sqlite3_stmt* st = nullptr;
    const QByteArray s = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, s.constData(), s.size(), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        fail(rc);
    }
    if (*cached) {
        // Evicts the kept statement with the lowest stamp that is not busy. When all 48 are busy,
        // nothing is evicted and the map grows by one.
        if (m_statements->size() >= kCachedStatements) {
            auto oldest = m_statements->end();
            for (auto i = m_statements->begin(); i != m_statements->end(); ++i)
                if (!i->busy && (oldest == m_statements->end() || i->used < oldest->used))
                    oldest = i;
            if (oldest != m_statements->end()) {
                sqlite3_finalize(oldest->st);
                m_statements->erase(oldest);
            }
        }
        // Stored busy, with a fresh stamp.
        m_statements->insert(sql, {st, true, ++m_statementUse});
    }
    return st;
}

void Database::returnStatement(const QString& sql, sqlite3_stmt* st, bool cached)
{
    if (!cached) {
        sqlite3_finalize(st);
        return;
    }
    // A reset statement holds no lock and no bound value.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    auto it = m_statements->find(sql);
    // When the cache no longer holds this very statement, it is finalized here rather than kept.
    if (it != m_statements->end() && it->st == st)
        it->busy = false;
    else
        sqlite3_finalize(st);
}

// Takes a statement in its constructor and returns it in its destructor, so the statement goes
// back even when bind or step throws.
class Database::Stmt {
public:
    Stmt(Database& db, const QString& sql) : m_db(db), m_sql(sql)
    {
        m_st = db.takeStatement(sql, &m_cached);
    }
    ~Stmt() { m_db.returnStatement(m_sql, m_st, m_cached); }
    // A positional list must match the parameter count exactly. For a map, each parameter is
    // looked up by its name without the leading ":", "@" or "$": ":prmDatum" becomes "prmDatum",
    // tried exactly first and then ignoring case. Map entries the statement does not use are
    // ignored.
    void bind(const QVariantList* list, const QVariantMap* map)
    {
        if (list) {
            const int n = sqlite3_bind_parameter_count(m_st);
            if (n != list->size())
                throw DbError(Err::InvalidCall,
                              QStringLiteral("Anzahl der Parameter stimmt nicht (%1 statt %2)")
                                  .arg(list->size())
                                  .arg(n));
            for (int i = 0; i < n; ++i)
                bindValue(m_st, i + 1, list->at(i), m_db);
        }
        if (map) {
            const int n = sqlite3_bind_parameter_count(m_st);
            for (int i = 1; i <= n; ++i) {
                QString name = sqlText(sqlite3_bind_parameter_name(m_st, i));
                if (name.isEmpty())
                    throw DbError(Err::InvalidCall, QStringLiteral("Unbenannter Parameter"));
                name.remove(0, 1);
                auto it = map->constFind(name);
                if (it == map->constEnd()) {
                    // parameter names match without regard to case
                    for (auto j = map->constBegin(); j != map->constEnd(); ++j)
                        if (j.key().compare(name, Qt::CaseInsensitive) == 0) {
                            it = j;
                            break;
                        }
                }
                if (it == map->constEnd())
                    throw DbError(Err::InvalidCall,
                                  QStringLiteral("Parameter %1 fehlt").arg(name));
                bindValue(m_st, i, *it, m_db);
            }
        }
    }
    bool step()
    {
        int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // The extended error code goes to fail, which throws.
        m_db.fail(sqlite3_extended_errcode(m_db.m_db));
    }
    sqlite3_stmt* get() const { return m_st; }

private:
    Database& m_db;
    QString m_sql;
    sqlite3_stmt* m_st = nullptr;
    bool m_cached = false;
};

int QueryResult::column(const QString& name) const
{
    // The first name that matches, ignoring case; -1 when there is none.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant QueryResult::value(int row, const QString& name) const
{
    const int c = column(name);
    // An unknown column or row gives an invalid QVariant, the same value as NULL.
    if (c < 0 || row < 0 || row >= rows.size())
        return {};
    return rows[row][c];
}

DatabasePtr Database::open(const QString& path, const QString& password, bool create)
{
    const bool exists = QFile::exists(path);
    // Without create, a missing file is reported before SQLite can create an empty one.
    if (!exists && !create)
        throw DbError(Err::FileNotFound,
                      QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(path));
    DatabasePtr db(new Database);
    db->m_path = path;
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db->m_db, flags, nullptr);
    if (rc != SQLITE_OK)
        db->fail(rc);

    // When the file has a salt, the derived key goes in as hex x'…', and the engine uses it
    // without deriving again. A new file, or one without a salt, gets the pass phrase as a quoted
    // text key with single quotes doubled: O'Neil becomes 'O''Neil'.
    const QByteArray salt = exists ? readSalt(path) : QByteArray();
    QByteArray keySql;
    if (!salt.isEmpty()) {
        const QByteArray key = derivedKey(salt, password);
        if (key.isEmpty())
            throw DbError(Err::WrongPassword, systemErrorText(Err::WrongPassword));
        keySql = "PRAGMA key = \"x'" + key.toHex() + "'\"";
    } else {
        QByteArray pw = password.toUtf8();
        pw.replace('\'', "''");
        keySql = "PRAGMA key = '" + pw + "'";
    }
    rc = sqlite3_exec(db->m_db, keySql.constData(), nullptr, nullptr, nullptr);
    // The statement holding the key is overwritten with zeros once used.
    keySql.fill('\0');
    if (rc != SQLITE_OK)
        db->fail(rc);
    sqlite3_busy_handler(db->m_db, &busyHandler, nullptr);
    addFunctions(db->m_db);
    // The first read proves the key; a wrong one reports "not a database".
    db->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // Without this read a wrong key would only surface at the first real query.
    db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    return db;
}

// Fills the key cache ahead of time, so a later open of the same file does not wait for the
// derivation. It does nothing for a file without a salt.
void Database::deriveKeyAhead(const QString& path, const QString& password)
{
    const QByteArray salt = readSalt(path);
    if (!salt.isEmpty())
        derivedKey(salt, password);
}

// No key, no busy handler and no foreign-key enforcement; a missing file is created.
DatabasePtr Database::openPlain(const QString& path)
{
    DatabasePtr db(new Database);
    db->m_path = path;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db->m_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        db->fail(rc);
    addFunctions(db->m_db);
    return db;
}

// Every kept statement is finalized before the connection is closed.
Database::~Database()
{
    if (m_statements)
        for (const CachedStatement& c : std::as_const(*m_statements))
            sqlite3_finalize(c.st);
    delete m_statements;
    if (m_db)
        sqlite3_close_v2(m_db);
}

// Always throws. The connection's extended code is preferred; when its low byte says OK, ROW or
// DONE, it describes an earlier call, and rc is used instead. A wrong key gets the program's own
// text instead of the engine's.
void Database::fail(int rc) const
{
    int code = m_db ? sqlite3_extended_errcode(m_db) : rc;
    if ((code & 0xff) == SQLITE_OK || (code & 0xff) == SQLITE_ROW || (code & 0xff) == SQLITE_DONE)
        code = rc;
    QString text = m_db ? sqlText(sqlite3_errmsg(m_db)) : sqlText(sqlite3_errstr(rc));
    const int number = errorNumberFromSqlite(code);
    if (number == Err::WrongPassword)
        text = systemErrorText(number);
    throw DbError::fromEngine(number, text);
}

// The row vector is reused for every row, so f must copy what it keeps. The column names are
// filled before stepping, so they are there even when no row comes back.
void Database::forEachRow(const QString& sql, const QVariantList* list, const QVariantMap* map,
                          const std::function<void(const QVector<QVariant>&)>& f,
                          QStringList* columns)
{
    Stmt st(*this, sql);
    st.bind(list, map);
    const int n = sqlite3_column_count(st.get());
    if (columns) {
        columns->clear();
        for (int i = 0; i < n; ++i)
            columns->append(sqlText(sqlite3_column_name(st.get(), i)));
    }
    QVector<QVariant> row(n);
    while (st.step()) {
        for (int i = 0; i < n; ++i)
            row[i] = columnValue(st.get(), i);
        if (f)
            f(row);
    }
}

void Database::exec(const QString& sql, const QVariantList& params)
{
    forEachRow(sql, &params, nullptr, {}, nullptr);
}

void Database::exec(const QString& sql, const QVariantMap& params)
{
    forEachRow(sql, nullptr, &params, {}, nullptr);
}

// Runs several statements in one text, without parameters and without the statement cache. The
// engine's message buffer is freed before throwing.
void Database::execScript(const QString& sql)
{
    char* err = nullptr;
    int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString text = sqlText(err);
        sqlite3_free(err);
        throw DbError::fromEngine(errorNumberFromSqlite(sqlite3_extended_errcode(m_db)), text);
    }
}

QueryResult Database::query(const QString& sql, const QVariantList& params)
{
    QueryResult r;
    forEachRow(sql, &params, nullptr, [&](const QVector<QVariant>& row) { r.rows.append(row); },
               &r.columns);
    return r;
}

QueryResult Database::query(const QString& sql, const QVariantMap& params)
{
    QueryResult r;
    forEachRow(sql, nullptr, &params, [&](const QVector<QVariant>& row) { r.rows.append(row); },
               &r.columns);
    return r;
}

// The first column of the first row; no row gives an invalid QVariant. A NULL there becomes a null
// QString variant, so callers can tell "NULL" from "no row". The remaining rows are still stepped
// through.
QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    QVariant out;
    bool first = true;
    forEachRow(sql, &params, nullptr,
               [&](const QVector<QVariant>& row) {
                   if (first && !row.isEmpty()) {
                       out = row[0];
                       if (!out.isValid())
                           out = QVariant(QMetaType::fromType<QString>()); // a NULL value
                   }
                   first = false;
               },
               nullptr);
    return out;
}

qint64 Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }
// Rows changed by the most recent INSERT, UPDATE or DELETE on this connection.
int Database::changes() const { return sqlite3_changes(m_db); }

QStringList Database::tableColumns(const QString& table)
{
    QStringList cols;
    QString t = table;
    // Double quotes are removed so the name cannot end the quoted identifier.
    t.replace('"', QString());
    forEach(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t), {},
            [&](const QVector<QVariant>& row) { cols.append(row[1].toString()); });
    return cols;
}

bool Database::tableExists(const QString& table)
{
    // Tables and views both count, and the name matches without regard to ASCII case.
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN "
                                 "('table','view') AND name = ? COLLATE NOCASE"),
                  {table})
               .toInt() > 0;
}

void Database::begin(bool immediate)
{
    // IMMEDIATE takes the write lock at BEGIN, so any lock wait happens there rather than at the
    // first write.
    exec(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}
void Database::commit() { exec(QStringLiteral("COMMIT")); }
void Database::rollback()
{
    // Rolls back only when a transaction is open, and ignores errors, so it can run from a
    // destructor during stack unwinding.
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

Transaction::Transaction(Database& db, bool immediate) : m_db(db) { db.begin(immediate); }
Transaction::~Transaction()
{
    // Reached without commit when an exception leaves the scope, which undoes the whole
    // transaction.
    if (!m_done)
        m_db.rollback();
}
void Transaction::commit()
{
    m_db.commit();
    // Set only after COMMIT succeeded. A failing COMMIT throws, and the destructor then rolls
    // back.
    m_done = true;
}

void setLockQuestion(std::function<bool()> question) { g_lockQuestion = std::move(question); }
bool lockQuestionOpen() { return g_lockAsking; }
// Lets the window layer end a give-up before its 6000 ms have passed.
void endLockGiveUp() { g_lockGaveUp = false; }

// An invalid date becomes a null string.
QString toDbDate(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }
QString toDbDateTime(const QDateTime& dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}
QDate dateFromDb(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    const QString s = v.toString();
    // Only the first 10 characters are read, so a stored "yyyy-MM-dd HH:mm:ss" text yields its
    // date part.
    return QDate::fromString(s.left(10), Qt::ISODate);
}
QDateTime dateTimeFromDb(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString s = v.toString();
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s.left(10), Qt::ISODate), QTime(0, 0));
    return dt;
}

} // namespace zrv
