/*
 * Describes five small lookup tables as ReferenceTableDef values, each turned into an editing
 * window by the one generic ReferenceWindow. A definition names the table with its identifier and
 * value fields, the widget names, labels and tool tips by box position, how a new identifier is
 * obtained, and the German texts for each outcome. An empty message field switches off the step it
 * belongs to, such as the check before storing or the confirmation after it.
 */
#include "ReferenceTables.h"

namespace zrv {

namespace {
const QString kKontoTip = QStringLiteral("Geben Sie hier die Erlöskontonummer ein!");
const QString kZahlungsartTip = QStringLiteral("Geben Sie hier die eine Zahlungsart ein!");
} // namespace

ReferenceTableDef anredenDef() {
    ReferenceTableDef d;
    d.windowName = QStringLiteral("frmAnreden");
    d.caption = QStringLiteral("Anreden");
    d.table = QStringLiteral("Anreden");
    d.idField = QStringLiteral("AnredeID");
    d.valueField = QStringLiteral("Anrede");
    d.boxName = QStringLiteral("txtAnrede");
    d.labelName = QStringLiteral("lblAnrede");
    // Label object names take these suffixes, giving lblAnrede_0 and lblAnrede_1.
    d.labelIndex = {0, 1};
    d.labels = {QStringLiteral("Anrede-ID:"), QStringLiteral("Bezeichnung:")};
    d.toolTips = {kKontoTip, kKontoTip};
    // Identifiers come from this number range instead of from the highest stored one.
    d.numberRange = QStringLiteral("Anrede");
    // The execute button is not enabled by Aufruf when the window opens.
    d.executeEnabledAtOpen = false;
    d.addedMessage = QStringLiteral("Daten erfolgreich gespeichert!");
    // After adding, the window switches to changing the new record instead of clearing the boxes.
    d.keepFieldsAfterAdd = true;
    // Creation and change dates are written with the time of day; where this flag is not set, only
    // the date.
    d.withTimeOfDay = true;
    d.changeUserField = QStringLiteral("AenderungsAnwender");
    d.canDelete = true;
    // Without duplicateOnAdd nothing is checked before storing; a duplicate shows up only as the
    // store's key error, answered with this text.
    d.storeRefusedAdd = QStringLiteral("Diese Anrede wurde schon angelegt!");
    d.storeRefusedChange =
        QStringLiteral("Änderung nicht möglich, da diese Anrede schon vorhanden ist!");
    d.deletedMessage = QStringLiteral("Daten wurden aus dem System entfernt!");
    d.inUseMessage = QStringLiteral("Der Datensatz kann nicht gelöscht werden, da diese "
                                    "Anredeform bereits verwendet wird!");
    return d;
}

ReferenceTableDef branchenDef() {
    ReferenceTableDef d;
    d.windowName = QStringLiteral("frmBranchen");
    d.caption = QStringLiteral("Branchen");
    d.table = QStringLiteral("Branchen");
    d.idField = QStringLiteral("BranchenID");
    d.valueField = QStringLiteral("Bezeichnung");
    d.boxName = QStringLiteral("txtBranchen");
    d.labelName = QStringLiteral("lblNummernkreise");
    // The second label takes index 2, giving lblNummernkreise_0 and lblNummernkreise_2.
    d.labelIndex = {0, 2};
    d.labels = {QStringLiteral("Branchen-ID:"), QStringLiteral("Bezeichnung:")};
    d.toolTips = {kKontoTip, kZahlungsartTip};
    d.numberRange = QStringLiteral("Branche");
    // Checked with ValueExists before storing; the change text is checked before a change in the
    // same way.
    d.duplicateOnAdd = QStringLiteral("Diese Branche wurde schon angelegt!");
    d.duplicateOnChange =
        QStringLiteral("Änderung nicht möglich, da diese Branche schon vorhanden ist!");
    // The same texts answer a key error from the store itself.
    d.storeRefusedAdd = d.duplicateOnAdd;
    d.storeRefusedChange = d.duplicateOnChange;
    d.addedMessage = QStringLiteral("Branche erfolgreich angelegt!");
    // Each change writes the signed-in user into this field.
    d.changeUserField = QStringLiteral("Anwender");
    return d;
}

ReferenceTableDef zahlungsartenDef() {
    ReferenceTableDef d;
    d.windowName = QStringLiteral("frmZahlungsarten");
    d.caption = QStringLiteral("Zahlungsarten");
    d.table = QStringLiteral("Zahlungsarten");
    d.idField = QStringLiteral("ZahlungsartID");
    d.valueField = QStringLiteral("Zahlungsart");
    d.boxName = QStringLiteral("txtZahlungsarten");
    d.labelName = QStringLiteral("lblNummernkreise");
    d.labelIndex = {0, 2};
    d.labels = {QStringLiteral("Zahlungs-ID:"), QStringLiteral("Bezeichnung:")};
    d.toolTips = {QString(), kZahlungsartTip};
    d.numberRange = QStringLiteral("ZahlArt");
    d.duplicateOnAdd = QStringLiteral("Diese Zahlungsart wurde schon angelegt!");
    // No duplicateOnChange, so a changed value meets only the store's key check.
    d.storeRefusedAdd = d.duplicateOnAdd;
    d.storeRefusedChange =
        QStringLiteral("Änderung nicht möglich, da diese Zahlungsart schon vorhanden ist!");
    d.addedMessage = QStringLiteral("Zahlungsart erfolgreich angelegt!");
    d.changeUserField = QStringLiteral("Anwender");
    return d;
}

ReferenceTableDef ustDef() {
    ReferenceTableDef d;
    d.windowName = QStringLiteral("frmUst");
    d.caption = QStringLiteral("Mehrwertsteuer");
    d.table = QStringLiteral("Mwst");
    d.idField = QStringLiteral("MwStID");
    d.valueField = QStringLiteral("MwSt");
    d.boxName = QStringLiteral("txtUst");
    d.labelName = QStringLiteral("lblNummernkreise");
    d.labelIndex = {0, 2};
    d.labels = {QStringLiteral("Mehrwertsteuer-ID:"), QStringLiteral("Mehrwertsteuer:")};
    d.toolTips = {QStringLiteral(" "),
                  QStringLiteral("Geben Sie den Prozentsatz der Mehrwertsteuer an.")};
    // Rate: the value must be numeric, is shown through germanNumber and stored as a number.
    d.kind = ReferenceTableDef::Kind::Rate;
    d.numberRange = QStringLiteral("MwSt");
    // No storeRefused texts here, so a key error while storing goes to reportFailure with the
    // general error message.
    d.duplicateOnAdd = QStringLiteral("Diese Mehrwertsteuer wurde schon angelegt!");
    d.addedMessage = QStringLiteral("Mehrwertsteuer erfolgreich angelegt!");
    d.changeUserField = QStringLiteral("Anwender");
    return d;
}

ReferenceTableDef erloeskontenDef() {
    ReferenceTableDef d;
    d.windowName = QStringLiteral("frmErloeskonten");
    d.caption = QStringLiteral("Erlöskonten");
    d.table = QStringLiteral("Erloeskonten");
    d.idField = QStringLiteral("ErloeskontoID");
    d.valueField = QStringLiteral("Erloeskonto");
    d.remarkField = QStringLiteral("Bemerkung");
    d.boxName = QStringLiteral("txtErloeskonto");
    d.labelName = QStringLiteral("lblErleskonto");
    // Three labels; the remark box's label takes suffix 1.
    d.labelIndex = {0, 2, 1};
    d.labels = {QStringLiteral("Erlöskonto-ID:"), QStringLiteral("Erlöskonto:"),
                QStringLiteral("Bemerkungen:")};
    d.toolTips = {QStringLiteral("Erlöskonto-ID wird automatisch vergeben."), kKontoTip,
                  QStringLiteral("Geben Sie zusätzliche Bemerkungen zum Erlöskonto ein")};
    // Account: one to nine digits, right aligned, checked whenever one of the three boxes is left,
    // and stored as an integer.
    d.kind = ReferenceTableDef::Kind::Account;
    // The identifier box is enabled but stays read-only; without a number range the new identifier
    // is the highest stored one plus one.
    d.idBoxEnabled = true;
    d.canDelete = true;
    // Deleting asks first, with the account value appended to this text.
    d.deleteQuestion = QStringLiteral("Erlöskonto: ");
    d.inUseMessage = QStringLiteral("Das Erlöskonto kann nicht gelöscht werden, da es bereits im "
                                    "Buchungsjournal verwendet wird!");
    return d;
}

} // namespace zrv
