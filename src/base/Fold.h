#pragma once

#include <QString>

// A sentence folded for matching spoken or typed phrases: lower case the
// Turkish way ("I" → "ı", "İ" → "i"), diacritics removed and "ı" read as
// "i", so "Su İçtim" and "su ictim" meet; the typographic apostrophe a
// recogniser may write ("gif’e") reads as "'".
QString fold(const QString& text);
