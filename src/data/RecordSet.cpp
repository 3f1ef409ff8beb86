/*
 * Implements the cursor-based record set. open runs a query and keeps every row in memory;
 * openTable keeps only the rowids of the matching rows, and row() fills those rows lazily, up to
 * 64 at a time. load() is shared by both openers and by requery, and it rebuilds the column index
 * that every field lookup uses. Changes follow the sequence addNew or edit, then setField, then
 * update: setField collects column/value pairs in m_pending, and update turns them into one
 * INSERT, or one UPDATE by rowid, then reads the written row back into m_rows.
 */
#include "RecordSet.h"

namespace zrv {

namespace {
const QString kRowId = QStringLiteral("zrv_rowid");
// Upper bound on the unread rows fetched by one IN (...) statement in row(); each fetched row
// binds one parameter.
constexpr int kBlock = 64; // rows read at once

// Double-quotes an identifier and doubles any embedded quote, so my"tab becomes "my""tab".
QString quoted(const QString& ident)
{
    QString s = ident;
    s.replace('"', QStringLiteral("\"\""));
    return '"' + s + '"';
}
} // namespace

// The query runs at once in load(). m_table stays empty, so the set is not updatable and all of
// its rows are held in full.
RecordSet RecordSet::open(DatabasePtr db, const QString& sql, const QVariantList& params)
{
    RecordSet rs;
    rs.m_db = std::move(db);
    rs.m_sql = sql;
    rs.m_params = params;
    rs.load();
    return rs;
}

// Only rowids are selected here. where and orderBy are pasted into the SQL text unchanged, so they
// must be valid SQL fragments, and params bind their placeholders.
RecordSet RecordSet::openTable(DatabasePtr db, const QString& table, const QString& where,
                               const QVariantList& params, const QString& orderBy)
{
    RecordSet rs;
    rs.m_db = std::move(db);
    QString sql = QStringLiteral("SELECT rowid FROM %1").arg(quoted(table));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    rs.m_sql = sql;
    rs.m_params = params;
    rs.m_table = table;
    rs.load();
    return rs;
}

// A table set takes its rowids from m_sql and its columns from the table definition, and starts
// each row as an empty vector that marks it unread. A query set takes its columns and rows
// straight from the result. Columns are keyed in lower case, so lookups ignore case; a later
// duplicate name replaces the earlier index. The cursor returns to 0 and any pending edit is
// dropped.
void RecordSet::load()
{
    m_rowIds.clear();
    if (!m_table.isEmpty()) {
        m_db->forEach(m_sql, m_params,
                      [&](const QVector<QVariant>& row) { m_rowIds.append(row[0].toLongLong()); });
        m_columns = m_db->tableColumns(m_table);
        m_rows = QVector<QVector<QVariant>>(m_rowIds.size());
    } else {
        QueryResult r = m_db->query(m_sql, m_params);
        m_columns = r.columns;
        m_rows = std::move(r.rows);
    }
    m_index.clear();
    for (int i = 0; i < m_columns.size(); ++i)
        m_index.insert(m_columns[i].toLower(), i);
    m_open = true;
    m_pos = 0;
    m_mode = Mode::None;
    m_pending.clear();
}

// Releases the rows and the database handle. Columns, index and table name stay as they are.
void RecordSet::close()
{
    m_rows.clear();
    m_rowIds.clear();
    m_db.reset();
    m_open = false;
}

// The cursor may reach m_rows.size(), the EOF position; only a step beyond it throws.
void RecordSet::moveNext()
{
    if (m_pos < m_rows.size())
        ++m_pos;
    else
        throw DbError(Err::NoCurrentRecord, systemErrorText(Err::NoCurrentRecord));
}

// The cursor may reach -1, the BOF position; a step back from -1 throws.
void RecordSet::movePrevious()
{
    if (m_pos >= 0)
        --m_pos;
    else
        throw DbError(Err::NoCurrentRecord, systemErrorText(Err::NoCurrentRecord));
}

// Out-of-range targets are clamped rather than refused: with 10 rows, moveTo(25) lands on 10 (EOF)
// and moveTo(-5) lands on -1 (BOF).
void RecordSet::moveTo(int row) { m_pos = qBound(-1, row, static_cast<int>(m_rows.size())); }

// An empty vector marks a table row that has not been read yet. A row that is already read is
// returned directly.
const QVector<QVariant>& RecordSet::row(int i) const
{
    if (!m_rows[i].isEmpty())
        return m_rows[i];
    // The block of unread rows from here on, in one statement.
    QVariantList ids;
    // Maps each requested rowid to its index, so results are placed correctly in whatever order
    // the engine returns them.
    QHash<qint64, int> at;
    // Collects up to kBlock unread rows from i onwards and skips rows already read. If row 5 is
    // read, a request for row 3 gathers 3, 4, 6, 7 and so on.
    for (int j = i; j < m_rows.size() && ids.size() < kBlock; ++j)
        if (m_rows[j].isEmpty()) {
            ids.append(m_rowIds[j]);
            at.insert(m_rowIds[j], j);
        }
    const QString sql = QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid IN (%2)")
                            .arg(quoted(m_table),
                                 QStringList(ids.size(), QStringLiteral("?")).join(','));
    // take removes each id that is found, so at ends up holding only the rows whose rowid no
    // longer exists.
    m_db->forEach(sql, ids, [&](const QVector<QVariant>& values) {
        const int j = at.take(values[0].toLongLong());
        // Drops the leading rowid column, which leaves the values in table column order.
        m_rows[j] = values.mid(1);
    });
    // Rows that were not returned get a vector of nulls sized to the columns, so they are not
    // treated as unread again.
    for (int j : std::as_const(at)) // deleted meanwhile
        m_rows[j] = QVector<QVariant>(m_columns.size());
    return m_rows[i];
}

// The scan starts at row 0, not at the current row, and for a table set it may read every block on
// the way. When either side is text, both are compared as case-insensitive strings, so the number
// 5 matches the text "5"; otherwise QVariant equality decides. When nothing matches, the cursor
// stays where it was.
bool RecordSet::findFirst(const QString& name, const QVariant& value)
{
    const int c = columnIndex(name);
    if (c < 0)
        throw DbError(Err::InvalidCall, QStringLiteral("Feld %1 unbekannt").arg(name));
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariant& v = row(i)[c];
        const bool same = (v.typeId() == QMetaType::QString || value.typeId() == QMetaType::QString)
                              ? v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0
                              : v == value;
        if (same) {
            m_pos = i;
            return true;
        }
    }
    return false;
}

// Returns -1 for an unknown name; callers turn that into an error.
int RecordSet::columnIndex(const QString& name) const { return m_index.value(name.toLower(), -1); }

void RecordSet::requireCurrent() const
{
    if (bof() || eof())
        throw DbError(Err::NoCurrentRecord, systemErrorText(Err::NoCurrentRecord));
}

// During addNew or edit, a value given to setField wins. In add mode, a field not yet set reads as
// a null QVariant and needs no current row. In every other case the stored value of the current
// row is returned, after its block is read if needed.
QVariant RecordSet::field(const QString& name) const
{
    const int c = columnIndex(name);
    if (c < 0)
        throw DbError(3265, QStringLiteral("Element in dieser Auflistung nicht gefunden: %1")
                                .arg(name));
    if (m_mode != Mode::None) {
        for (const auto& p : m_pending)
            if (p.first == c)
                return p.second;
        if (m_mode == Mode::Add)
            return {};
    }
    requireCurrent();
    return row(m_pos)[c];
}

// Only a table set may add rows. Values from an earlier unfinished edit are dropped, and no
// current row is required.
void RecordSet::addNew()
{
    if (!isUpdatable())
        throw DbError(3027, QStringLiteral("Aktualisieren nicht möglich. Datenbank oder Objekt ist "
                                           "schreibgeschützt."));
    m_mode = Mode::Add;
    m_pending.clear();
}

// The current row is checked here because update() uses m_pos as the row to change.
void RecordSet::edit()
{
    if (!isUpdatable())
        throw DbError(3027, QStringLiteral("Aktualisieren nicht möglich. Datenbank oder Objekt ist "
                                           "schreibgeschützt."));
    requireCurrent();
    m_mode = Mode::Edit;
    m_pending.clear();
}

// Setting the same column twice keeps one pending entry holding the last value, so update writes
// each column once.
void RecordSet::setField(const QString& name, const QVariant& value)
{
    if (m_mode == Mode::None)
        throw DbError(3020, QStringLiteral("Aktualisieren ohne AddNew oder Edit."));
    const int c = columnIndex(name);
    if (c < 0)
        throw DbError(3265, QStringLiteral("Element in dieser Auflistung nicht gefunden: %1")
                                .arg(name));
    for (auto& p : m_pending)
        if (p.first == c) {
            p.second = value;
            return;
        }
    m_pending.append({c, value});
}

void RecordSet::cancelUpdate()
{
    m_mode = Mode::None;
    m_pending.clear();
}

// Pending columns become a list of quoted names and a list of values in matching order.
void RecordSet::update()
{
    if (m_mode == Mode::None)
        throw DbError(3020, QStringLiteral("Aktualisieren ohne AddNew oder Edit."));
    QStringList names;
    QVariantList values;
    for (const auto& p : m_pending) {
        names.append(quoted(m_columns[p.first]));
        values.append(p.second);
    }
    qint64 rowId = 0;
    if (m_mode == Mode::Add) {
        QString sql;
        // With nothing set, the added row takes the default of every column.
        if (names.isEmpty())
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table));
        else
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoted(m_table), names.join(','),
                           QStringList(names.size(), QStringLiteral("?")).join(','));
        m_db->exec(sql, values);
        // The new row's rowid is used for the re-read and is appended to m_rowIds.
        rowId = m_db->lastInsertRowId();
    } else {
        requireCurrent();
        rowId = m_rowIds[m_pos];
        // An edit with no pending values writes nothing, but the row is still read back.
        if (!names.isEmpty()) {
            QStringList sets;
            for (const auto& n : names)
                sets.append(n + QStringLiteral(" = ?"));
            // The rowid binds the WHERE placeholder, which comes after all the SET placeholders.
            values.append(rowId);
            m_db->exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                           .arg(quoted(m_table), sets.join(',')),
                       values);
        }
    }
    // Re-read the written row so that defaults and the key are visible.
    const QueryResult r = m_db->query(
        QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoted(m_table)), {rowId});
    // Values are matched by column name, so the row keeps m_columns order. A row that is not found
    // stays all null.
    QVector<QVariant> row(m_columns.size());
    if (!r.isEmpty())
        for (int i = 0; i < m_columns.size(); ++i)
            row[i] = r.rows[0].value(r.column(m_columns[i]));
    // An added row goes to the end of the set and becomes current, whatever order the set has.
    if (m_mode == Mode::Add) {
        m_rows.append(row);
        m_rowIds.append(rowId);
        m_pos = m_rows.size() - 1;
    } else {
        m_rows[m_pos] = row;
    }
    m_mode = Mode::None;
    m_pending.clear();
}

// After removeAt, m_pos indexes the row that followed the deleted one, or EOF when the last row
// was deleted.
void RecordSet::deleteCurrent()
{
    if (!isUpdatable())
        throw DbError(3027, QStringLiteral("Aktualisieren nicht möglich. Datenbank oder Objekt ist "
                                           "schreibgeschützt."));
    requireCurrent();
    m_db->exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_table)),
               {m_rowIds[m_pos]});
    m_rows.removeAt(m_pos);
    m_rowIds.removeAt(m_pos);
}

// Restores the old position, clamped to the new row range. At 7 with 5 rows left, the cursor goes
// to 4; an empty set, or a position of -1, gives 0.
void RecordSet::requery()
{
    const int pos = m_pos;
    load();
    m_pos = qBound(0, pos, qMax(0, static_cast<int>(m_rows.size()) - 1));
}

} // namespace zrv
