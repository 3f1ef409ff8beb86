-- Issued documents and cancellation invoices.

-- ArchivDokumentID: the PDF stored when the invoice or credit note was issued, a
-- row of the archive of its year (Archiv-<RechnungsJahr>.mdb). Every later output
-- of it is that document. Empty for documents not issued yet and for those issued
-- before documents were stored, which are printed from their data as before.
ALTER TABLE RechnungsKopf ADD COLUMN ArchivDokumentID INTEGER;

-- A cancellation invoice names the invoice it cancels; it is an invoice of its own
-- (own number, negative amounts) and never booked, dunned or cancelled.
ALTER TABLE RechnungsKopf ADD COLUMN StornoZuNr INTEGER;
ALTER TABLE RechnungsKopf ADD COLUMN StornoZuJahr INTEGER;
CREATE UNIQUE INDEX RechnungsKopf_StornoZu ON RechnungsKopf (StornoZuJahr, StornoZuNr)
    WHERE StornoZuNr IS NOT NULL;
