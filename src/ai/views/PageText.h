#pragma once

class QLabel;
class QString;

// The AI page's two text styles, shared with its edit card.
namespace PageText {

// 10-pixel semibold, muted: group titles.
QLabel* caption(const QString& text);
// 12-pixel, muted, wrapping onto as many lines as it needs.
QLabel* note(const QString& text);

} // namespace PageText
