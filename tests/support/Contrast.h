#pragma once
// Whether a person can read the texts of a window: the WCAG contrast ratio of each
// text's colour against the background it is painted on, from the palettes the
// widgets actually paint with (style sheets included, once polished).

#include <QColor>
#include <QStringList>

class QWidget;

// (L1 + 0.05) / (L2 + 0.05) of the relative luminances, the lighter one on top.
double contrastRatio(const QColor& a, const QColor& b);

// The visible, enabled texts under root (itself included) whose ratio is below
// minimum, one line each naming the widget, its text and the ratio.
QStringList lowContrastTexts(QWidget* root, double minimum = 4.5);
