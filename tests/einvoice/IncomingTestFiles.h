/*
 * Helpers for the incoming e-invoice tests: finding the official e-invoice folder, listing its XML
 * files in a fixed order, and building PDFs in memory with optional embedded files for the ZUGFeRD
 * and refusal cases. The PDF builder draws one page with Qt. Only when attachments are asked for
 * does it reopen those bytes with qpdf, add the files and write a new PDF.
 */
#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>
#include <QtTest>

#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4 // qpdf: no PointerHolder any more, only std::shared_ptr
#endif
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

// The official e-invoice files lie beside the project (shared/einvoice), both for
// a developer's worktree and for CI's clone; empty when they are not there.
inline QString sharedEinvoiceDir() {
    // Candidates are tried in this order, so the environment variable wins when it is set; an
    // unset variable yields an empty string, which the loop skips.
    const QStringList candidates = {qEnvironmentVariable("ZRV_SHARED_EINVOICE"),
                                    QCoreApplication::applicationDirPath() +
                                        QStringLiteral("/../../shared/einvoice"),
                                    QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                                        QStringLiteral("/../../../shared/einvoice"),
                                    QDir::currentPath() + QStringLiteral("/../../shared/einvoice"),
                                    QDir::currentPath() + QStringLiteral("/../shared/einvoice")};
    // A candidate counts only if it holds a testsuite folder; the canonical path resolves the ".."
    // steps, so row names built from it stay short.
    for (const QString& c : candidates)
        if (!c.isEmpty() && QFileInfo(c + QStringLiteral("/testsuite")).isDir())
            return QDir(c).canonicalPath();
    return {};
}

inline QStringList xmlFilesBelow(const QString& dir) {
    QStringList out;
    // Only regular files named *.xml, in every subfolder.
    QDirIterator it(dir, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    // Sorted so the data rows come in the same order on every run and platform.
    out.sort();
    return out;
}

// A one-page PDF as Qt writes it, optionally with files embedded (name, bytes).
inline QByteArray pdfWithAttachments(const QList<QPair<QString, QByteArray>>& files) {
    QByteArray plain;
    {
        QBuffer buf(&plain);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter w(&buf);
        w.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&w);
        p.drawText(QPointF(100, 100), QStringLiteral("Rechnung"));
    }
    if (files.isEmpty())
        return plain;
    QPDF q;
    // qpdf parses the Qt output from memory; the name given only labels it.
    q.processMemoryFile("rechnung.pdf", plain.constData(), size_t(plain.size()));
    QPDFEmbeddedFileDocumentHelper helper(q);
    for (const auto& [name, bytes] : files) {
        // Every attachment gets the XML subtype, a text one too. replaceEmbeddedFile is keyed by
        // name, so a repeated name keeps only the last bytes.
        auto ef = QPDFEFStreamObjectHelper::createEFStream(q, bytes.toStdString());
        ef.setSubtype("text/xml");
        auto spec = QPDFFileSpecObjectHelper::createFileSpec(q, name.toStdString(), ef);
        helper.replaceEmbeddedFile(name.toStdString(), spec);
    }
    QPDFWriter out(q);
    out.setOutputMemory();
    out.write();
    auto b = out.getBufferSharedPointer();
    // The QByteArray constructor copies the bytes out of qpdf's buffer.
    return QByteArray(reinterpret_cast<const char*>(b->getBuffer()), qsizetype(b->getSize()));
}
