// Postal codes, places, area codes and countries of the customer window.
#include "frmKunden.h"

#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "data/StoredQueries.h"
#include "ui/FormChecks.h"
#include "ui/ListFillers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

namespace zrv {

void frmKunden::cmdEinlesenClick() {
    QList<QComboBox*> boxes{m_plz[0], m_plz[1], m_ort[0], m_ort[1]};
    QStringList shown;
    QList<bool> enabled;
    for (QComboBox* b : boxes) {
        shown << b->currentText();
        enabled << b->isEnabled();
        b->setEnabled(false);
    }
    bool read = true;
    try {
        PLZOrtEinlesen(m_plz[0], m_plz[1], m_ort[0], m_ort[1]);
    } catch (const DbError& e) {
        read = false;
        LogError(e, QStringLiteral("Fehler beim Einlesen der Postleitzahlen"), QStringLiteral("cmdEinlesen_Click;Formular=Kunden"));
    }
    for (int i = 0; i < boxes.size(); ++i) {
        boxes[i]->setEnabled(enabled[i]);
        boxes[i]->setCurrentText(shown[i]);
    }
    if (!read)
        return;
    // An address that has a postal code keeps it; an empty one starts with the
    // first code of the list.
    for (int i = 0; i < 2; ++i) {
        if (shown[i].isEmpty() && m_plz[i]->count() > 0) {
            m_plz[i]->setCurrentIndex(0);
            plzGewaehlt(i);
        }
    }
    for (QComboBox* b : boxes)
        setFieldColor(b, Qt::white);
}

void frmKunden::plzGewaehlt(int i) {
    m_ort[i]->setCurrentText(FindeOrt(m_plz[i]->currentText()));
    vorwahlVorbelegen(i);
}

void frmKunden::ortGewaehlt(int i) {
    const QString ort = m_ort[i]->currentText();
    // A postal code that belongs to the place stays; places have many.
    bool belongs = false;
    try {
        belongs =
            !ort.isEmpty() &&
            OpenDataFile()
                    ->scalar(QStringLiteral("SELECT COUNT(*) FROM PLZ WHERE plz = ? AND Ort = ?"),
                             {m_plz[i]->currentText(), ort})
                    .toInt() > 0;
    } catch (const DbError&) {
        belongs = false;
    }
    if (!belongs)
        m_plz[i]->setCurrentText(FindePLZ(ort));
    vorwahlVorbelegen(i);
}

// Telephone boxes that are still empty start with the area code.
void frmKunden::vorwahlVorbelegen(int i) {
    const QString vorwahl = FindeVorwahl(m_plz[i]->currentText());
    if (vorwahl.isEmpty())
        return;
    for (int box : {4, 5, 6, 11})
        if (m_txt[box]->text().isEmpty())
            m_txt[box]->setText(vorwahl);
}

// An area code the window filled in, with no number typed after it, is no
// telephone number: it is neither stored nor counts as one.
void frmKunden::vorwahlOhneRufnummerLeeren(std::initializer_list<int> boxes) {
    static const QRegularExpression nurVorwahl(QStringLiteral("^[\\d ]*/$"));
    for (int box : boxes)
        if (nurVorwahl.match(m_txt[box]->text().trimmed()).hasMatch())
            m_txt[box]->clear();
}

QVariant frmKunden::laenderID(int i) const {
    const StoredQuery* q = findStoredQuery(QStringLiteral("qryprmLaenderCode"));
    const QueryResult r = OpenDataFile()->query(
        q->sql, QVariantMap{{QStringLiteral("prmLaenderCode"), m_land[i]->currentText()}});
    return r.isEmpty() ? QVariant() : r.value(0, QStringLiteral("LaenderID"));
}

QString frmKunden::laendercode(const QString& query, const QVariant& LaenderID) const {
    if (LaenderID.isNull())
        return {};
    const StoredQuery* q = findStoredQuery(query);
    const QueryResult r =
        OpenDataFile()->query(q->sql, QVariantMap{{QStringLiteral("prmLaenderID"), LaenderID}});
    return r.isEmpty() ? QString() : r.value(0, QStringLiteral("Laendercode")).toString();
}

} // namespace zrv
