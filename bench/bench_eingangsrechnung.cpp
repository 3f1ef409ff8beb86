// zrv-bench-eingangsrechnung: reading and checking one incoming e-invoice.
//   zrv-bench-eingangsrechnung [folder of the official test suite] [rounds]
// Each round reads every file of the suite from disk (XRechnung CII and UBL) and
// runs the program's own check on it; then the same for one ZUGFeRD PDF made of
// the largest file. Prints, per file: min / median / max wall-clock milliseconds.
#include "einvoice/IncomingCheck.h"
#include "einvoice/IncomingReader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4 // qpdf: no PointerHolder any more, only std::shared_ptr
#endif
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace zrv;

namespace {
// Tries the given folder first, then the suite path relative to the executable, then relative to
// the working directory. The first one that is an existing folder is answered with its ".." parts
// removed. An empty answer means none of them exists.
QString suiteFolder(const QString& given) {
    QStringList dirs;
    if (!given.isEmpty())
        dirs << given;
    dirs << QCoreApplication::applicationDirPath() +
                QStringLiteral("/../../shared/einvoice/testsuite")
         << QDir::currentPath() + QStringLiteral("/../shared/einvoice/testsuite");
    for (const QString& d : dirs)
        if (QFileInfo(d).isDir())
            return QDir::cleanPath(d);
    return {};
}

QByteArray zugferd(const QByteArray& xml) {
    QByteArray plain;
    {
        QBuffer buf(&plain);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter w(&buf);
        QPainter p(&w);
        p.drawText(QPointF(100, 100), QStringLiteral("Rechnung"));
    }
    QPDF q;
    q.processMemoryFile("r.pdf", plain.constData(), size_t(plain.size()));
    auto ef = QPDFEFStreamObjectHelper::createEFStream(q, xml.toStdString());
    // Attaches the invoice XML under the name factur-x.xml, replacing any attachment of that name,
    // so the reader meets it as the PDF's embedded file.
    QPDFEmbeddedFileDocumentHelper(q).replaceEmbeddedFile(
        "factur-x.xml", QPDFFileSpecObjectHelper::createFileSpec(q, "factur-x.xml", ef));
    QPDFWriter out(q);
    out.setOutputMemory();
    // Writes the whole document to a memory buffer, which the next lines copy into a QByteArray.
    out.write();
    auto b = out.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(b->getBuffer()), qsizetype(b->getSize()));
}

struct Stats {
    double min, median, max;
};
// Takes the times by value, so sorting leaves the caller's vector unchanged. The median is the
// upper middle element, e.g. index 2 of four sorted values.
Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// Reads from disk and checks; answers the milliseconds, or -1 when not an invoice.
double readAndCheck(const QString& path, int* findings) {
    QElapsedTimer t;
    t.start();
    // The timer started before the read, so the answer covers the disk read plus the check.
    const IncomingReadResult r = readIncomingFile(path);
    if (!r.ok)
        return -1;
    *findings += int(checkIncomingInvoice(r.invoice).size());
    return t.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    // QPdfWriter and QPainter need a GUI application; the offscreen platform lets that run without
    // a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = suiteFolder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    // A missing rounds argument gives 20. Zero, negative or non-numeric input gives 1.
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    if (folder.isEmpty()) {
        std::fprintf(stderr, "test suite not found (give its folder as first argument)\n");
        return 2;
    }
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // Sorting keeps the file order the same across rounds and runs.
    files.sort();
    QString largest;
    qint64 largestSize = 0;
    // Strictly greater keeps the first of equally large files in sorted order. largest stays empty
    // when no XML file was found.
    for (const QString& f : files)
        if (QFileInfo(f).size() > largestSize) {
            largestSize = QFileInfo(f).size();
            largest = f;
        }

    std::vector<double> perFile;
    int findings = 0;
    for (int r = 0; r < rounds; ++r)
        for (const QString& f : files) {
            const double ms = readAndCheck(f, &findings);
            // A single unreadable file ends the run with exit code 1 before any timing is printed.
            if (ms < 0) {
                std::fprintf(stderr, "not read: %s\n", qPrintable(f));
                return 1;
            }
            perFile.push_back(ms);
        }

    QTemporaryDir tmp;
    QFile xml(largest);
    xml.open(QIODevice::ReadOnly);
    const QString pdfPath = tmp.filePath(QStringLiteral("zugferd.pdf"));
    QFile pdf(pdfPath);
    pdf.open(QIODevice::WriteOnly);
    pdf.write(zugferd(xml.readAll()));
    pdf.close();
    std::vector<double> perPdf;
    // The PDF is read five times as often as each XML file, e.g. 100 reads for the default 20
    // rounds.
    for (int r = 0; r < rounds * 5; ++r) {
        const double ms = readAndCheck(pdfPath, &findings);
        if (ms < 0)
            return 1;
        perPdf.push_back(ms);
    }

    const Stats a = stats(perFile), b = stats(perPdf);
    std::printf("read + check, %d files x %d rounds: min %.2f ms, median %.2f ms, max %.2f ms\n",
                int(files.size()), rounds, a.min, a.median, a.max);
    std::printf("largest file (%s, %lld bytes) as ZUGFeRD PDF: min %.2f ms, median %.2f ms, max "
                "%.2f ms\n",
                qPrintable(QFileInfo(largest).fileName()), largestSize, b.min, b.median, b.max);
    std::printf("findings over all reads: %d\n", findings);
    return 0;
}
