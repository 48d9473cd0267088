-- The invoice figures of core/InvoiceFigures.h on the server: amounts rounded half
-- away from zero to the cent, factors read to four decimal places. NUMERIC rounds
-- exactly so; the SQLite side registers the same two functions from the C++ rule.
CREATE OR REPLACE FUNCTION line_amount(qty NUMERIC, price NUMERIC) RETURNS NUMERIC
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT round(round(price, 2) * round(qty, 4), 2) $$;
CREATE OR REPLACE FUNCTION net_fee(fees NUMERIC, discount NUMERIC) RETURNS NUMERIC
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT round(fees, 2) - round(round(fees, 2) * round(discount, 4) / 100, 2) $$;
-- Double precision arguments (bound values) are read as the decimal they print as.
CREATE OR REPLACE FUNCTION line_amount(qty DOUBLE PRECISION, price DOUBLE PRECISION) RETURNS NUMERIC
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT line_amount(qty::NUMERIC, price::NUMERIC) $$;
CREATE OR REPLACE FUNCTION net_fee(fees DOUBLE PRECISION, discount DOUBLE PRECISION) RETURNS NUMERIC
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT net_fee(fees::NUMERIC, discount::NUMERIC) $$;
