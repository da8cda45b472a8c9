#pragma once

#include "shared/StringExtensions.h"

#include <QString>

#include <optional>

class QFont;
class QLabel;

// Texts that come from the daemon or a server (location names, banners, errors, user names,
// support entries): shown literally, never as markup, and cut before any layout so that a huge
// text neither widens a window nor stalls the GUI thread.
namespace daemontext {

// Longest text a label lays out; a longer one is cut first (laying out a megabyte takes seconds).
inline constexpr qsizetype kMaxShownLength = 1000;
// Longest text of a menu item (a location's name is cut as the command line's messages cut it).
inline constexpr qsizetype kMaxMenuLength = kMaxShownNameLength;
// Longest text a tooltip shows.
inline constexpr qsizetype kMaxToolTipLength = 4000;

// The text wrapped in a first-strong isolate (U+2068 ... U+2069) when it holds anything that
// can change the direction of text (right-to-left letters, embeddings, overrides, isolates), so
// that it cannot reorder the application's text beside it; its own unmatched isolate ends are
// dropped and open isolates closed first. Any other text comes back as it is.
QString isolated(const QString &text);

// The text cut to at most maxLength characters, the last of them an ellipsis; a surrogate pair
// is never split.
QString bounded(const QString &text, qsizetype maxLength = kMaxShownLength);

// A tooltip showing the text literally. Qt takes a tooltip that looks like markup as rich text,
// so such a text goes in escaped inside a paragraph (new lines kept); any other stays as it is.
QString toolTip(const QString &text);

// The text of a menu item: an ampersand shows as itself instead of marking a shortcut key, and a
// tab does not start a shortcut column; cut to maxLength characters, then isolated.
QString menuText(const QString &text, qsizetype maxLength = kMaxMenuLength);

// The text on one line, cut with an ellipsis to width pixels in font, then isolated.
QString elided(const QString &text, const QFont &font, int width);

// Shows the text in the label as plain text on one line (isolated), cut with an ellipsis to the label's
// width (again whenever its size or font changes), the full text in its tooltip when cut. The
// label no longer asks its layout for the width of its text.
void setElidedText(QLabel *label, const QString &text);
// The text last given to setElidedText, else the label's text.
QString fullText(const QLabel *label);

// The side menu's "<user name> - <version>" line: the name cut to fit width pixels of the label's
// text (inside its margins), so that a long one cannot widen the window; the whole name in the
// tooltip when cut; the name is isolated so that its direction cannot reach the version. Without
// a name the version alone.
void setUserAndVersion(QLabel *label, const std::optional<QString> &name, const QString &version, int width);

} // namespace daemontext
