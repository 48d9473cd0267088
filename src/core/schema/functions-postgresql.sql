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

-- Searches compare texts with case and accents aside, as the program's own
-- foldForSearch does on a SQLite file: the Latin letters with accents written
-- plainly (ø, ł, đ, ħ, æ, œ, ß included), then lower case. "Müller" LIKE '%muller%'.
CREATE OR REPLACE FUNCTION search_fold(t TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  -- Plain ASCII (most names, every number) takes the short way.
  SELECT CASE WHEN octet_length(t) = length(t) THEN lower(t) ELSE lower(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(translate(t, 'ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜÝàáâãäåçèéêëìíîïñòóôõöøùúûüýÿĀāĂăĄąĆćĈĉĊċČčĎďĐđĒēĔĕĖėĘęĚěĜĝĞğĠġĢģĤĥĦħĨĩĪīĬĭĮįİıĴĵĶķĹĺĻļĽľŁłŃńŅņŇňŌōŎŏŐőŔŕŖŗŘřŚśŜŝŞşŠšŢţŤťŨũŪūŬŭŮůŰűŲųŴŵŶŷŸŹźŻżŽžſƠơƯưǍǎǏǐǑǒǓǔǕǖǗǘǙǚǛǜǞǟǠǡǦǧǨǩǪǫǬǭǰǴǵǸǹǺǻȀȁȂȃȄȅȆȇȈȉȊȋȌȍȎȏȐȑȒȓȔȕȖȗȘșȚțȞȟȦȧȨȩȪȫȬȭȮȯȰȱȲȳ', 'aaaaaaceeeeiiiinoooooouuuuyaaaaaaceeeeiiiinoooooouuuuyyaaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiijjkkllllllllnnnnnnoooooorrrrrrssssssssttttuuuuuuuuuuuuwwyyyzzzzzzsoouuaaiioouuuuuuuuuuaaaaggkkoooojggnnaaaaaaeeeeiiiioooorrrruuuusstthhaaeeooooooooyy'), 'Æ', 'ae'), 'ß', 'ss'), 'æ', 'ae'), 'Ĳ', 'ij'), 'ĳ', 'ij'), 'Œ', 'oe'), 'œ', 'oe'), 'Ǆ', 'dz'), 'ǅ', 'dz'), 'ǆ', 'dz'), 'Ǉ', 'lj'), 'ǈ', 'lj'), 'ǉ', 'lj'), 'Ǌ', 'nj'), 'ǋ', 'nj'), 'ǌ', 'nj'), 'Ǳ', 'dz'), 'ǲ', 'dz'), 'ǳ', 'dz'), 'ẞ', 'ss')) END $$;
-- Inlined into each search (no STRICT): two plain ASCII texts compare as ILIKE,
-- which is the same rule and three times cheaper over a clinic's patients.
CREATE OR REPLACE FUNCTION search_like(t TEXT, p TEXT) RETURNS BOOLEAN LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
  $$ SELECT CASE WHEN octet_length(t) = length(t) AND octet_length(p) = length(p) THEN t ILIKE p
                 ELSE search_fold(t) LIKE search_fold(p) END $$;
-- text ~@~ pattern: what LIKE means in the program's statements (DbConnection::dialect).
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '~@~') THEN
    CREATE OPERATOR ~@~ (LEFTARG = text, RIGHTARG = text, FUNCTION = search_like);
  END IF;
END $$;
