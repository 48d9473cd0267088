#pragma once
// Reads the text of an RTF document (the ICD-9-CM reference beside the database):
// groups, control words, \par and \line as line breaks, \tab, \'hh bytes in the
// document's code page (\ansicpgN, Windows-1252 by default), \uN with the \ucN
// fallback characters skipped, and the usual symbols. Destinations that hold no
// running text (font, colour and style tables, document information, pictures,
// objects, headers and footers, and every "\*" group) are skipped. Formatting is
// dropped: the screen shows the words, searches them and copies from them.

#include <QByteArray>
#include <QString>

namespace Rtf {

// The document's text. Never fails: what cannot be read is left out. A text
// that does not start with "{\rtf" is taken as plain Windows-1252 text.
QString toPlainText(const QByteArray& rtf);

}  // namespace Rtf
