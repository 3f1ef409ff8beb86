#pragma once
#include <QString>

namespace zrv {

// Account and tax identifiers a German invoice carries. All checks accept the
// usual spacing ("DE89 3704 ...") and lower case; what is stored is the compact,
// upper-case form.

// "de89 3704 0044 ..." -> "DE89370400440532013000".
QString compactId(const QString& text);

// Country code, length for that country and the mod-97 check digits (ISO 13616).
// Only the SEPA countries are known by their length; with anyCountry an IBAN of
// another country passes on its shape and check digits alone.
bool ibanIsValid(const QString& iban, bool anyCountry = false);
// Groups of four for print and display: "DE89 3704 0044 0532 0130 00".
QString ibanFormatted(const QString& iban);
// The IBAN a German bank code and account number usually give. Some banks map
// accounts differently, so this is a suggestion the user confirms, never a fact.
// Empty when the bank code is not eight digits or the account not 1-10 digits.
QString ibanAusBlzKonto(const QString& blz, const QString& konto);

// 8 or 11 characters: bank, country, location, optional branch.
bool bicIsValid(const QString& bic);

// A VAT identification number of an EU member state (or XI for Northern Ireland):
// the country prefix and that country's pattern.
bool ustIdNrIsValid(const QString& ustIdNr);

// The Leitweg-ID of a German public buyer: coarse address (2-12 digits),
// optional fine address, and two check digits (ISO 7064 MOD 97-10).
bool leitwegIdIsValid(const QString& leitwegId);

} // namespace zrv
