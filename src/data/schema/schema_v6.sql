-- The form a customer's invoices go out in: 'Papier' (paper or PDF), 'ZUGFeRD',
-- 'XRechnung-CII' or 'XRechnung-UBL'. Empty: what the customer type suggests
-- (private customers paper or PDF, business customers ZUGFeRD).
ALTER TABLE Kunden ADD COLUMN RechnungsFormat TEXT;
