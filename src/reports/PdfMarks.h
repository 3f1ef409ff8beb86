#pragma once
#include <QByteArray>
#include <QString>

namespace zrv {

// A reprint of an issued document: a copy of its stored PDF with the marks laid
// over every page, "Kopie" and "Rechnung storniert", in the top margin where the
// issued page has nothing. The stored bytes themselves are never touched; without
// a mark they are handed back unchanged. Throws ReportError when the PDF cannot be
// read.
QByteArray withReprintMarks(const QByteArray& pdf, bool kopie, bool storniert);

extern const QString kCopyMark;      // "Kopie"
extern const QString kCancelledMark; // "Rechnung storniert"

} // namespace zrv
