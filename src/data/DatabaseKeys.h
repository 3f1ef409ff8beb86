#pragma once
#include <QByteArray>
#include <QString>

namespace zrv {

// The raw key Database::open uses for an existing encrypted file: the pass
// phrase derived with that file's own salt, from the per-process cache. Empty
// when the file has no salt to read. For attaching further files of the same
// pass phrase to a connection ("ATTACH ... KEY").
QByteArray derivedKeyForFile(const QString& path, const QString& password);

} // namespace zrv
