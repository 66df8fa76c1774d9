#pragma once

#include <QString>

// Menu and action titles made from text the user wrote or copied (a copied
// text, a file or folder name): every "&" shown as it is, never taken as a
// keyboard mnemonic.
namespace MenuTitle {

QString literal(const QString& text);

} // namespace MenuTitle
